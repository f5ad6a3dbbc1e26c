#include "DialogResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterOrvelleResources() {
    Q_INIT_RESOURCE(orvelle);
}

void EnsureDialogResources() {
    static const bool registered = [] {
        RegisterOrvelleResources();
        return true;
    }();
    Q_UNUSED(registered);
}
