#pragma once
// The Help menu: one handler for all of its items, which chooses by the
// item's tag (the action's data). Tray-menu and toolbar copies of an item
// carry the same tag.

#include <QString>
#include <functional>

class QWidget;

enum THelpMenuTag : int {
    hmGettingStarted = 0, // "&Gettings started"
    hmHelpOnOrvelle = 1,  // "&Help on Orvelle" (F1)
    hmOtherProducts = 2,  // "&Other Trel Products"
    hmSupportEmail = 3,   // "Customer &Support EMail"
    hmAbout = 5,          // "&About Trel Orvelle"
    hmWebsite = 6,        // "T&rel Orvelle website"
    hmBrowserSupport = 7, // "Orvelle Browser Support"
};

struct THelpMenuContext {
    QWidget* Owner = nullptr;                            // owns the About box
    std::function<void(const QString&)> OpenURL;         // the built-in browser or an external one
    std::function<void(const QString&)> OpenURLExternal; // outside the program
};

void HelpMenuItemClick(int tag, const THelpMenuContext& context);
