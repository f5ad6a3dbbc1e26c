#pragma once
// The rules of the built-in browser's pages that need no page: which page
// shows after a close, the page-limit texts, the tab captions, the popup
// decision, and the texts of the page menu. The window's pages follow them;
// tests check them without a display.

#include <QList>
#include <QString>

namespace BrowserPages {

// Addresses longer than this are refused before they load.
inline constexpr int MaxAddressLength = 2500;
// The record's title and the status text are cut for show only.
inline constexpr int StatusTextMax = 100;

// The page to show after the page at closed was closed; live[i] tells
// whether record i is live (has a control and is not closed).
int NextLivePageIndex(const QList<bool>& live, int closed);
// "Next Tab Page" (step +1) and "Previous Tab Page" (step -1) from the page
// at from, wrapping; from itself when it is the only live page.
int NextTabIndex(const QList<bool>& live, int from, int step);

// The warning when no page may be made (count: the live pages), and the one
// when the warning level is passed.
QString PageLimitText(int count);
QString PageWarningText(int count);

// The caption budget in characters: items are the bar's tabs and
// separators, barWidth its width and letterWidth the width of "A". A bar
// without items gives a budget as though it held one.
int CaptionBudget(int barWidth, int items, bool showPageIcons, int letterWidth);
// A tab's caption: the title, else the address, else "Blank"; cut to
// budget + 2 characters and "..." when longer than budget; empty for a
// budget of 0 or less.
QString TabCaption(const QString& title, const QString& address, int budget);
// The tab's hint: title, line break, address, trimmed.
QString TabHint(const QString& title, const QString& address);
// A page whose document name says so counts as not found.
bool IsNotFoundTitle(const QString& documentName);

// What a page's request for a new window comes to.
enum TPopupDecision {
    pdCancel,  // refused without a word
    pdNewPage, // opened in a new page
    pdAsk,     // the user decides: "&New Page", "&Never Allow", "&Cancel"
};
TPopupDecision DecidePopup(bool closing, bool shiftHeld, bool requesterLoading, int popupNewPageMode);
// A navigation whose target frame name holds NoNameTarget (exact case)
// loads where a link without a target would, while popups are never allowed
// (mode 1); in the other modes the target stays.
inline constexpr char NoNameTarget[] = "_No__Name";
bool ClearsTarget(const QString& targetName, int popupNewPageMode);
// The question of the popup box; requester may be empty.
QString PopupQuestion(const QString& requester);

// The page menu's link line for a link address; empty for no link (an
// address without "://").
QString LinkLineText(const QString& link);
// The last part of an image's address ("/" read as "\", after the last "\"
// or drive colon); a query part stays attached.
QString ImageUrlFileName(const QString& address);
// The page menu's image line.
QString ImageLineText(const QString& imageAddress, const QString& fileSize);
// "Copy Image" takes only these picture files (by their file name).
bool IsCopyableImageName(const QString& fileName);

// The address box's width on an address bar barWidth pixels wide: the bar
// less the room of its label, icon and buttons, never below 50 pixels.
int AddressBoxWidth(int barWidth);

// The text size items' sizes 0 (smallest) to 4 (largest) as zoom factors.
double TextSizeZoom(int size);

// The web engine refuses to start for the root user while its sandbox is on
// (it then ends the whole program). The sandbox is off only when the
// environment says so: QTWEBENGINE_DISABLE_SANDBOX set to a non-empty value
// other than "0", or "--no-sandbox" among QTWEBENGINE_CHROMIUM_FLAGS.
bool WebEngineCanStart(bool runningAsRoot, const QByteArray& disableSandbox, const QByteArray& chromiumFlags);
// What the user is told when it cannot.
QString WebEngineRefusedText();

} // namespace BrowserPages
