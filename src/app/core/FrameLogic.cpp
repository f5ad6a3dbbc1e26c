/*
 * Turns a snapshot of the main window's state into plain values: counts, texts, enabled commands
 * and pane geometry. Enabling takes two steps: FrameConditions reduces the raw state to a few
 * flags, and CommandStates spreads those over command groups and buttons. ComputeViewLayout
 * corrects a stored slot's sizes against the client area and returns the result, leaving the slot
 * unchanged. Nothing is kept between calls, so each result depends on the arguments alone.
 */
#include "app/core/FrameLogic.h"

#include <QFileInfo>
#include <algorithm>

TStatusCounts CountFolderStatus(const TFolderTreeWalk& tree, TFolderTreeWalk::TNodeRef focused,
                                int urlListNodeCount) {
    TStatusCounts counts;
    if (!focused) return counts;
    // Two nodes make one bookmark, so 6 nodes give 3. A negative node count is read as 0.
    counts.FocusedFolderURLs = qMax(0, urlListNodeCount) / 2;
    counts.URLs = counts.FocusedFolderURLs;

    // Walking on from a missing first child would run over the focused
    // folder's siblings and everything after them: a folder without
    // sub-folders has nothing below it to count.
    const TFolderTreeWalk::TNodeRef firstChild = tree.FirstChild(focused);
    if (!firstChild) return counts;
    const int level = tree.Level(firstChild);
    // The walk ends at the first node shallower than the first child. With the focused folder at
    // level 1, nodes at level 2 and deeper are counted, and its next sibling at level 1 stops the
    // loop.
    for (auto node = firstChild; node && tree.Level(node) >= level; node = tree.Next(node)) {
        ++counts.Folders;
        counts.URLs += tree.URLCount(node);
    }
    return counts;
}

QString StatusFoldersText(int folders) {
    return QStringLiteral("Folders: ") + QString::number(folders);
}

QString StatusURLsText(int urls) {
    return QStringLiteral("URLs: ") + QString::number(urls);
}

QString PageTitleText(const QString& locationName) {
    constexpr qsizetype maxLength = 100;
    // The limit applies before the dots are added, so a shortened title has 103 characters.
    if (locationName.size() <= maxLength) return locationName;
    return locationName.left(maxLength) + QStringLiteral("...");
}

QString FrameCaption(int showAppCaptionType, bool browserShown, const QString& currentFileName,
                     const QString& pageTitle) {
    const QString prefix = QStringLiteral("Orvelle - ");
    const QString fileName = QFileInfo(currentFileName).fileName();
    // This test comes before the switch, so with the browser hidden even type 0 shows the file
    // name and type 2 never shows a leftover page title.
    if (!browserShown) return prefix + fileName;
    switch (showAppCaptionType) {
    case 0:
        return QStringLiteral("Orvelle");
    case 2:
        return prefix + pageTitle;
    default:
        return prefix + fileName;
    }
}

TFrameConditions FrameConditions(const TFrameState& state) {
    TFrameConditions c;
    c.A = state.FolderFocused && !state.FocusedFolderIsRoot;
    // B builds on A: with the root focused it stays false however many bookmarks the list shows.
    c.B = c.A && state.URLListBookmarks > 0;
    c.C = state.URLListHasFocusedRow && state.URLListSelectedRows > 0;
    c.S = state.BrowserShown;
    c.P = c.S && state.PageActive;
    c.L = state.LivePageCount > 1;
    c.M = state.Modified;
    c.N = state.NoteOpen;
    return c;
}

TCommandStates CommandStates(const TFrameState& state) {
    const TFrameConditions c = FrameConditions(state);
    TCommandStates states;
    states.Groups[cgAlways] = true;
    states.Groups[cgA] = c.A;
    states.Groups[cgB] = c.B;
    states.Groups[cgAC] = c.A && c.C;
    states.Groups[cgC] = c.C;
    states.Groups[cgL] = c.L;
    states.Groups[cgS] = c.S;
    states.Groups[cgM] = c.M;
    states.Groups[cgN] = c.N;
    for (size_t i = 0; i < states.ExternalBrowserButtons.size(); ++i)
        states.ExternalBrowserButtons[i] = c.C && state.ExternalBrowserFound[i];
    states.Back = c.P;
    states.Forward = c.P;
    // Stop and Refresh are never enabled together, and without an active page both are off.
    states.Stop = c.P && state.PageBusy;
    states.Refresh = c.P && !state.PageBusy;
    states.CloseBrowserVisible = c.S;
    states.OpenBrowserVisible = !c.S;
    states.HideBrowserToolbars = !c.S;
    return states;
}

TLayoutCommandTexts LayoutCommandTexts(bool browserShown) {
    if (browserShown)
        return {QStringLiteral("Vertical (Folders, URLs/Search/Notes and Browser)"), 96,
                QStringLiteral("Horizontal (Folders, URLs/Search/Notes and Browser)"), 97};
    return {QStringLiteral("Vertical (Folders, URLs/Search/Notes)"), 100,
            QStringLiteral("Horizontal (Folders, URLs/Search/Notes)"), 101};
}

namespace {

// The tree panels' width in both layouts: at most a third of the client
// width, and a third when it is too narrow to be seen.
int NavigatorWidthFor(int stored, int clientWidth) {
    int width = stored;
    // The upper limit is applied first. At a client width of 900, a stored 500 becomes 300, and a
    // stored 10 also becomes 300. In a very narrow window the result can still be 20 or less,
    // since a third is all there is.
    if (width > clientWidth / 3) width = clientWidth / 3;
    if (width <= 20) width = clientWidth / 3;
    return width;
}

} // namespace

TViewLayoutGeometry ComputeViewLayout(int layout, bool browserShown, const TViewLayout& slot,
                                      QSize clientSize) {
    TViewLayoutGeometry g;
    g.MainSplitterHShrunken = slot.MainSplitterHShrunken;
    g.MainSplitterVShrunken = slot.MainSplitterVShrunken;
    // An unknown layout returns with Arranged false and only the slot's splitter flags copied, so
    // check Arranged before using the sizes.
    if (layout != 0 && layout != 1) return g;

    const int clientWidth = clientSize.width();
    const int clientHeight = clientSize.height();
    g.Arranged = true;
    g.BrowserVisible = browserShown;
    g.NavigatorWidth = NavigatorWidthFor(slot.NavigatorWidth, clientWidth);

    if (layout == 0) {
        g.ViewButtonPicture = browserShown ? 96 : 100;
        g.MainOrientation = Qt::Vertical;
        g.NavigatorOrientation = Qt::Horizontal;
        g.MainSplitterVVisible = browserShown;
        g.TreeSplittersHVisible = true;
        int height = slot.MainTabControlHeight;
        // At a client height of 800, a stored 300 is cut to 200, while a stored 15 becomes 400 and
        // sets the flag. Below a client height of 84 a quarter is at most 20, so the second test
        // then applies to any stored height.
        if (height > clientHeight / 4) height = clientHeight / 4;
        if (height <= 20) {
            height = clientHeight / 2;
            g.MainSplitterVShrunken = true;
        }
        g.TabAreaSize = height;
        // The correction only ever sets the flag; one already set in the slot stays set and
        // collapses the splitter even when the height was fine.
        g.MainSplitterCollapsed = g.MainSplitterVShrunken;
    } else {
        g.ViewButtonPicture = browserShown ? 97 : 101;
        g.MainOrientation = Qt::Horizontal;
        g.NavigatorOrientation = Qt::Vertical;
        g.MainSplitterHVisible = browserShown;
        g.TreeSplittersVVisible = true;
        int width = slot.MainTabControlWidth;
        // The limit is a half but the replacement a third: at a client width of 1200, a stored 600
        // stays and 601 becomes 400.
        if (width > clientWidth / 2) width = clientWidth / 3;
        if (width <= 20) {
            width = clientWidth / 3;
            g.MainSplitterHShrunken = true;
        }
        g.TabAreaSize = width;
        g.MainSplitterCollapsed = g.MainSplitterHShrunken;
        int navigatorHeight = slot.NavigatorHeight;
        if (navigatorHeight > clientHeight / 4) navigatorHeight = clientHeight / 4;
        // Unlike the tab area, a navigator height that is too small is replaced without marking a
        // splitter as shrunken.
        if (navigatorHeight <= 20) navigatorHeight = clientHeight / 2;
        g.NavigatorHeight = navigatorHeight;
    }
    return g;
}

QRect LayoutWindowBounds(const TViewLayout& slot) {
    return QRect(slot.Left, slot.Top, slot.Width, slot.Height);
}

QRect FirstStartWindowBounds(const QRect& workArea, const QSize& least) {
    if (workArea.isEmpty()) return QRect(QPoint(0, 0), least);
    // The order of the two bounds matters: the work area is applied last and wins over the least
    // size. An 800 by 600 area with a least size of 900 by 500 goes from 640 by 540 to 900 by 540,
    // then to 800 by 540.
    const QSize size = QSize(workArea.width() * 4 / 5, workArea.height() * 9 / 10)
                           .expandedTo(least)
                           .boundedTo(workArea.size());
    QRect bounds(QPoint(0, 0), size);
    bounds.moveCenter(workArea.center());
    return bounds;
}

int CorrectedDetailsHeight(int detailsHeight, int urlListPanelHeight) {
    // For a panel of 200 the limit is 175: a height of 175 stays, 176 becomes 100.
    if (detailsHeight > urlListPanelHeight - 25) return urlListPanelHeight / 2;
    return detailsHeight;
}

int UsableDetailsHeight(int storedHeight) {
    return std::max(storedHeight, DetailsMinimumHeight);
}

QRect ColumnButtonRect(int urlListPanelWidth, int vScrollBarWidth) {
    return QRect(urlListPanelWidth - vScrollBarWidth - 2, 1, 20, vScrollBarWidth);
}
