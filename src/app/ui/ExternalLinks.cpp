/*
 * Turns the outcomes of OpenURLExternal into a yes or no for the caller, and puts an error box in
 * front of the user for both failures before it returns false.
 */
#include "ExternalLinks.h"

#include "app/ui/MessageBoxes.h"
#include "base/ExternalBrowsers.h"

bool OpenURLOutside(const QString& address) {
    switch (OpenURLExternal(address)) {
    case TExternalOpenResult::eorOpened:
        return true;
    case TExternalOpenResult::eorNotAnAddress:
        ShowMessageBox(mkError,
                       QStringLiteral("\"%1\" is not a web or e-mail address, so it was not opened.")
                           .arg(address.trimmed()),
                       QString());
        return false;
    case TExternalOpenResult::eorNoProgram:
        break;
    }
    // Reached only through the break of eorNoProgram, since the other two cases return inside the
    // switch. The kind of address picks the advice: an e-mail program for mail, a web browser for
    // anything else.
    const bool mail = ClassifyExternalAddress(address).Kind == TExternalAddressKind::eakMail;
    ShowMessageBox(mkError,
                   QStringLiteral("No program could be started to open this address:\n\n%1\n\n%2")
                       .arg(address.trimmed(),
                            mail ? QStringLiteral("Install an e-mail program, or set your desktop's "
                                                  "program for e-mail, and try again.")
                                 : QStringLiteral("Install a web browser, or set your desktop's default "
                                                  "web browser, and try again.")),
                   QString());
    return false;
}
