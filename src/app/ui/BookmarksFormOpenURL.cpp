// Opening an address from anywhere in the program. Until the built-in
// browser exists every address goes to the external browsers, as it does in
// the organizer alone.

#include "app/ui/BookmarksForm.h"

#include "app/ui/ExternalLinks.h"

void TBookmarksForm::OpenURL(const QString& address) {
    // A link that nothing could open is said so, never dropped.
    OpenURLOutside(address);
}
