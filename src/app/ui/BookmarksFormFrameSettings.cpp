// The frame's settings on its widgets: after reading they are applied to the
// window, its commands and panes; before writing they are taken back from
// them. The layout slots and the details panel need panes with real sizes,
// so what depends on them waits for the first view layout.

#include "app/ui/BookmarksForm.h"

#include "app/core/FrameCommands.h"
#include "controls/EdgeSnap.h"
#include "controls/ExSplitter.h"
#include "controls/Themes.h"

#include <QAction>
#include <QToolBar>

void TBookmarksForm::ApplyFrameSettings() {
    using namespace FrameCommands;
    if (MainWindowMaximized) MaximizeAtFirstLayout = true;

    ApplyStayOnTop(StayOnTop);
    ApplyEdgeSnap();
    ApplyTooltips(ShowHints);
    Command(QString::fromLatin1(NavigatorImages))->setChecked(ShowNavImages);
    TBItem538Click(false);

    MainToolbar->setVisible(MainToolbarVisible);
    QuickLinksToolbar->setVisible(QuickLinksToolbarVisible);
    BrowserToolbar->setVisible(BrowserToolbarVisible);

    SetLayoutCommandTexts();

    // A theme that cannot be applied leaves the look as it is.
    TeThemeEngine1->SetThemeIndex(ThemeIndex);
    if (!ThemeFile.isEmpty()) TeThemeEngine1->SetThemeFile(ThemeFile);

    // The window appears where its layout keeps it; the rest of the layout
    // is applied when it is first shown.
    if (!testAttribute(Qt::WA_WState_Created) && !CurrentViewLayout().Maximized) {
        const QRect bounds = PlacedWindowBounds();
        if (bounds.width() > 0 && bounds.height() > 0) {
            resize(bounds.size());
            move(bounds.topLeft());
        }
    }

    // The details panel's height and state need the laid-out window.
    FrameSettingsPending = true;
    if (FirstShowDone) ApplyViewLayout();
}

void TBookmarksForm::ApplyPendingFrameSettings() {
    FrameSettingsPending = false;
    ExSplitter1->SetCollapsed(false);
    const int total = ExSplitter1->height() - ExSplitter1->handleWidth();
    // A height stored by an older run from a squeezed window comes back usable.
    const int details = qBound(0, UsableDetailsHeight(MemoHeight), qMax(0, total));
    ExSplitter1->setSizes({total - details, details});
    ExSplitter1->SetCollapsed(SplitterMShrunken);
}

void TBookmarksForm::CaptureFrameSettings() {
    using namespace FrameCommands;
    // Layout and panes only once they were laid out from the settings:
    // before that the widgets hold the sizes they were built with.
    if (FirstShowDone && !FrameSettingsPending) {
        ToolbarsState = saveState();
        CaptureViewLayout();
        SplitterMShrunken = ExSplitter1->Collapsed();
        // A collapsed panel keeps the height it had, to have it back.
        MemoHeight =
            UsableDetailsHeight(SplitterMShrunken ? ExSplitter1->SavedSize() : PanelURLDetail->height());
        MainToolbarVisible = !MainToolbar->isHidden();
        QuickLinksToolbarVisible = !QuickLinksToolbar->isHidden();
        BrowserToolbarVisible = !BrowserToolbar->isHidden();
        ShowNavToolbar = !NavigatorToolbar->isHidden();
    }
    ShowBookmarksToolbar = !BookmarksToolbarPanel->isHidden();
    ShowHints = Command(QString::fromLatin1(Tooltips))->isChecked();
    StayOnTop = Command(QString::fromLatin1(FrameCommands::StayOnTopCommand))->isChecked();
    ShowNavImages = Command(QString::fromLatin1(NavigatorImages))->isChecked();
    ThemeIndex = TeThemeEngine1->ThemeIndex();
    ThemeFile = TeThemeEngine1->ThemeFile();
}

void TBookmarksForm::ApplyEdgeSnap() {
    if (!SkinSnap) SkinSnap = new TEdgeSnap(this);
    SkinSnap->SetSnapToDesk(SnapToDesk);
    SkinSnap->SetSnapThreshold(SnapThreshold);
}
