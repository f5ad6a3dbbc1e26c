/*
 * Turns a menu item's tag into a help page, the About box or an address, and leaves the opening of
 * addresses to the context's callbacks.
 */
#include "HelpMenu.h"

#include "app/core/MakerInfo.h"
#include "app/ui/AboutForm.h"
#include "app/ui/HelpViewer.h"

namespace {
// Calling an empty std::function throws, so without an opener the item does nothing.
void Open(const std::function<void(const QString&)>& opener, const char* address) {
    if (opener) opener(QString::fromLatin1(address));
}
} // namespace

void HelpMenuItemClick(int tag, const THelpMenuContext& context) {
    switch (tag) {
    case hmGettingStarted:
        ShowHelpTopic(QStringLiteral("Pages/Welcome.html"));
        break;
    case hmHelpOnOrvelle:
        ShowHelpTopic(QStringLiteral("Pages/Getting Started.html"));
        break;
    case hmOtherProducts:
        Open(context.OpenURL, MakerProductsPage);
        break;
    case hmSupportEmail:
        if (context.OpenURLExternal)
            context.OpenURLExternal(QStringLiteral("mailto:") + QString::fromLatin1(SupportEmail));
        break;
    case hmAbout:
        ShowAboutBox(context.Owner);
        break;
    case hmWebsite:
        Open(context.OpenURL, ProductPage);
        break;
    case hmBrowserSupport:
        Open(context.OpenURL, BrowserSupportPage);
        break;
    // A tag without a case, such as 4, is ignored.
    default:
        break;
    }
}
