/*
 * Answers the small questions of the browser's tabs, popups, menu lines and engine start with
 * plain functions of their arguments. No call leaves anything behind that changes a later one, so
 * they may be called in any order. Odd input such as an empty list, a zero letter width or a text
 * size out of range gets a usable answer, not an error.
 */
#include "browser/core/BrowserPageRules.h"

#include <QStringList>

#include <algorithm>

namespace BrowserPages {

int NextLivePageIndex(const QList<bool>& live, int closed) {
    if (live.size() == 1) return 0;
    for (int i = std::max(closed, 0); i < live.size(); ++i)
        if (live[i]) return i;
    // With nothing live from closed upwards, the nearest live page below it is taken: with pages 0
    // and 1 live out of three and closed 2, the answer is 1.
    for (int i = int(live.size()) - 1; i >= 0; --i)
        if (i < closed && live[i]) return i;
    // 0 also comes back when no page is live at all, so it does not prove that page 0 can be
    // shown.
    return 0;
}

int NextTabIndex(const QList<bool>& live, int from, int step) {
    const int count = int(live.size());
    if (count == 0) return from;
    for (int n = 1; n <= count; ++n) {
        // The remainder of a negative number is negative in C++, hence the added count: from 0
        // with step -1 and 4 pages gives -1, then 3. At n equal to count the search is back at
        // from itself.
        const int i = ((from + step * n) % count + count) % count;
        if (live[i]) return i;
    }
    return from;
}

QString PageLimitText(int count) {
    return QStringLiteral("A new page tab cannot be created because there is already %1 browser page tabs in "
                          "Orvelle. The maximum number of allowed page tabs can be changed in the Orvelle "
                          "Settings.")
        .arg(count);
}

QString PageWarningText(int count) {
    return QStringLiteral(
               "There are %1 browser page tabs in Orvelle. This warning level can be adjusted in the Orvelle "
               "Settings.")
        .arg(count);
}

int CaptionBudget(int barWidth, int items, bool showPageIcons, int letterWidth) {
    const int n = std::max(items, 1);
    const int k = showPageIcons ? 27 : 11;
    if (letterWidth <= 0) return 0;
    // Both divisions round down: a bar of 800 with 4 items, icons shown and a letter width of 8
    // gives 908 / 4 = 227, then a budget of 28.
    return ((barWidth + k * n) / n) / letterWidth;
}

QString TabCaption(const QString& title, const QString& address, int budget) {
    if (budget <= 0) return QString();
    QString text = !title.isEmpty() ? title : address;
    if (text.isEmpty()) return QStringLiteral("Blank");
    if (text.size() > budget) return text.left(budget + 2) + QStringLiteral("...");
    return text;
}

QString TabHint(const QString& title, const QString& address) {
    // Trimming removes the line break that would be left over when the title or the address is
    // empty.
    return (title + QStringLiteral("\r\n") + address).trimmed();
}

bool IsNotFoundTitle(const QString& documentName) {
    return documentName.contains(QStringLiteral("404 Not Found"), Qt::CaseSensitive);
}

// The order of the tests decides: a closing program refuses even with Shift held, while Shift
// overrides both a loading requester and the mode.
TPopupDecision DecidePopup(bool closing, bool shiftHeld, bool requesterLoading, int popupNewPageMode) {
    if (closing) return pdCancel;
    if (shiftHeld) return pdNewPage;
    if (requesterLoading) return pdCancel;
    switch (popupNewPageMode) {
    case 0:
        return pdAsk;
    case 2:
        return pdNewPage;
    // Mode 1 and any unknown value refuse.
    default:
        return pdCancel;
    }
}

bool ClearsTarget(const QString& targetName, int popupNewPageMode) {
    return popupNewPageMode == 1 && targetName.contains(QLatin1String(NoNameTarget), Qt::CaseSensitive);
}

QString PopupQuestion(const QString& requester) {
    QString first = requester;
    if (first.size() > 35) first = first.left(35) + QStringLiteral("...");
    return first + QStringLiteral("\n\nThis is requesting to open a new page.");
}

QString LinkLineText(const QString& link) {
    if (!link.contains(QStringLiteral("://"), Qt::CaseInsensitive)) return QString();
    const QString shown = link.size() <= 40 ? link : link.left(50) + QStringLiteral("....");
    return QStringLiteral("Links to:  ") + shown;
}

QString ImageUrlFileName(const QString& address) {
    QString text = address;
    text.replace(u'/', u'\\');
    // A separator that is missing counts as -1, so an address with neither is returned whole from
    // position 0.
    const int cut = std::max(text.lastIndexOf(u'\\'), text.lastIndexOf(u':'));
    return text.mid(cut + 1);
}

QString ImageLineText(const QString& imageAddress, const QString& fileSize) {
    return ImageUrlFileName(imageAddress) + QStringLiteral("     Filesize: ") + fileSize +
           QStringLiteral(" bytes");
}

bool IsCopyableImageName(const QString& fileName) {
    const int dot = fileName.lastIndexOf(u'.');
    if (dot < 0) return false;
    // The extension keeps its dot and loses its case, so "Photo.JPG" passes, while "b.png?x=1"
    // yields ".png?x=1" and is refused.
    const QString extension = fileName.mid(dot).toLower();
    static const QStringList allowed{QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".jpeg"),
                                     QStringLiteral(".gif"), QStringLiteral(".bmp")};
    return allowed.contains(extension);
}

int AddressBoxWidth(int barWidth) {
    return std::max(barWidth - 230, 50);
}

bool WebEngineCanStart(bool runningAsRoot, const QByteArray& disableSandbox, const QByteArray& chromiumFlags) {
    if (!runningAsRoot) return true;
    if (!disableSandbox.isEmpty() && disableSandbox != "0") return true;
    // The flag must stand as a whole piece between spaces; a longer word that merely contains it
    // does not count.
    return chromiumFlags.split(' ').contains("--no-sandbox");
}

QString WebEngineRefusedText() {
    return QStringLiteral("The built-in browser cannot show web pages while Orvelle runs as the root user: "
                          "the web engine refuses to run there with its sandbox on. Start Orvelle as an "
                          "ordinary user to browse inside it.");
}

double TextSizeZoom(int size) {
    static constexpr double zooms[] = {0.7, 0.85, 1.0, 1.2, 1.5};
    // Sizes outside the table take its nearest end: -1 gives 0.7 and 9 gives 1.5.
    return zooms[std::clamp(size, 0, 4)];
}

} // namespace BrowserPages
