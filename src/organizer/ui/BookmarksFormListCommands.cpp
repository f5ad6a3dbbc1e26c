// The commands on the URL list's rows: launching a bookmark, deleting the
// selected ones, selecting, hot icons, ratings, text colours, removing
// pictures, and printing the list as plain text.

#include "app/ui/BookmarksForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "app/ui/WinColor.h"
#include "base/DateFunctions.h"
#include "base/ExternalBrowsers.h"
#include "base/FlagGuard.h"
#include "organizer/core/ListCommands.h"
#include "organizer/core/URLListRows.h"
#include "organizer/ui/HotIcons.h"
#include "organizer/ui/ImageViewForm.h"
#include "platform/NodeTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QFontDatabase>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>

using namespace ListCommands;

namespace {

// The two sizes serve both HotIconPalette and TBXToolPalette1CellClick. They must stay shared,
// because a cell's position becomes an icon number by row times columns, and a different width in
// one place would pick the wrong icon.
constexpr int PaletteColumns = 15;
constexpr int PaletteRows = 10;

// Gives the members of a group of like commands separate object names: Family("MarkasQuality1", 7)
// yields "MarkasQuality1_7".
QString Family(const char* name, int tag) {
    return QString::fromLatin1(name) + u'_' + QString::number(tag);
}

// The Delete key released in the list deletes the selected rows; the key
// goes no further.
class TListKeyFilter : public QObject {
public:
    // The parent owns the filter, so Qt deletes it together with that object. The callback has to
    // stay valid for just as long.
    TListKeyFilter(QObject* parent, std::function<void()> onDelete)
        : QObject(parent), OnDelete(std::move(onDelete)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The modifiers must be exactly none. Shift+Delete passes through, and so does Delete
            // on the numeric keypad, which Qt reports with its keypad modifier.
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                // The press is swallowed too, so the view sees neither half of the keystroke.
                // Releases made by auto-repeat are ignored, so holding the key down deletes once,
                // when it is let go.
                if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) OnDelete();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> OnDelete;
};

// The 15 x 10 cells of hot icons 1 to 150.
QWidget* HotIconPalette(QWidget* parent, const std::function<void(int row, int column)>& onClick) {
    auto* palette = new QWidget(parent);
    palette->setObjectName(QStringLiteral("TBXToolPalette1"));
    auto* grid = new QGridLayout(palette);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(0);
    for (int row = 0; row < PaletteRows; ++row)
        for (int column = 0; column < PaletteColumns; ++column) {
            // Cells are numbered along the rows, starting from 1. Row 2, column 3 gives 2 * 15 + 3
            // + 1 = 34.
            const int icon = row * PaletteColumns + column + 1;
            auto* cell = new QToolButton(palette);
            cell->setObjectName(QStringLiteral("PaletteCell_%1").arg(icon));
            cell->setAutoRaise(true);
            cell->setIcon(HotIcon(icon));
            cell->setIconSize(QSize(HotIconSize, HotIconSize));
            cell->setFixedSize(HotIconSize + 6, HotIconSize + 6);
            cell->setToolTip(QStringLiteral("Hot icon %1").arg(icon));
            // The callback is captured by value because the reference parameter ends with this
            // call, while the cells live on. The palette is the context object, so the connections
            // end with it.
            QObject::connect(cell, &QToolButton::clicked, palette, [onClick, row, column] { onClick(row, column); });
            grid->addWidget(cell, row, column);
        }
    return palette;
}

} // namespace

void TBookmarksForm::ConnectListCommands() {
    // Names an action through Command and connects it with the form as context, so no handler runs
    // once the form is gone. The action is returned for the menus filled further down.
    const auto command = [this](const QString& name, const QString& caption, auto handler) {
        QAction* action = Command(name, caption);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction* launch = command(QStringLiteral("TBItem17"), QString(), [this] { TBItem17Click(); });
    QAction* remove = command(QStringLiteral("TBItem23"), QString(), [this] { TBItem23Click(); });
    QAction* selectAll = command(QStringLiteral("Selectall3"), QString(), [this] { Selectall3Click(); });
    QAction* selectNone = command(QStringLiteral("Deselectall1"), QString(), [this] { Deselectall1Click(); });
    QAction* normal = command(QStringLiteral("MarkasNormal1"), QString(), [this] { MarkasNormal1Click(); });
    QAction* color = command(QStringLiteral("TBItem172"), QString(), [this] { TBItem172Click(); });
    QAction* noColor = command(QStringLiteral("TBItem173"), QString(), [this] { TBItem173Click(); });
    // Tag 0 clears both pictures. The next command passes tag 1 and leaves the thumbnail.
    QAction* removeBoth = command(QStringLiteral("TBItem314"),
                                  QStringLiteral("Remove Image and Thumbnail from Selected..."),
                                  [this] { TBItem314Click(0); });
    QAction* removeFull = command(Family("TBItem314", 1), QStringLiteral("Remove Full Image from Selected..."),
                                  [this] { TBItem314Click(1); });
    QAction* setup = command(QStringLiteral("TBItem270"), QStringLiteral("Printer setup"),
                             [this] { TBItem270Click(); });
    QAction* printAll = command(QStringLiteral("TBItem269"), QString(), [this] { TBItem269Click(0); });
    QAction* printSelected = command(Family("TBItem269", 1), QString(), [this] { TBItem269Click(1); });
    command(QStringLiteral("TBItem277"), QString(), [this] { TBItem277Click(); });

    // "Mark as Hot or Important": the command applies the icon its picture
    // shows; its menu offers icons 1 to 20.
    QAction* hot = Command(QStringLiteral("MarkasQuality1"));
    // LastHotIcon is read when the command is triggered, not when it is connected, so a click
    // applies whichever icon was chosen last.
    connect(hot, &QAction::triggered, this, [this] { MarkasQuality1Click(LastHotIcon); });
    HotIconMenu = new QMenu(QStringLiteral("Mark as Hot or Important"), this);
    HotIconMenu->setObjectName(QStringLiteral("HotIconMenu"));
    for (int icon = 1; icon <= 20; ++icon) {
        QAction* item = command(Family("MarkasQuality1", icon), QStringLiteral("Hot icon %1").arg(icon),
                                [this, icon] { MarkasQuality1Click(icon); });
        item->setIcon(HotIcon(icon));
        HotIconMenu->addAction(item);
    }
    hot->setMenu(HotIconMenu);
    // Passing the field through its own setter brings an out-of-range value back to 1 and puts the
    // picture on the button. The command must exist by now, as the setter looks it up by name.
    SetHotIconButton(LastHotIcon);

    // The list menu's own submenu: the palette of all 150 icons.
    HotIconPaletteMenu = new QMenu(QStringLiteral("Mark as Hot or Important"), this);
    HotIconPaletteMenu->setObjectName(QStringLiteral("HotIconPaletteMenu"));
    HotIconPaletteMenu->setIcon(HotIcon(1));
    auto* paletteAction = new QWidgetAction(HotIconPaletteMenu);
    // A click on a widget embedded in a menu does not close the menu as an ordinary entry would,
    // so the callback closes the submenu and the list menu itself before it applies the icon.
    paletteAction->setDefaultWidget(HotIconPalette(HotIconPaletteMenu, [this](int row, int column) {
        HotIconPaletteMenu->close();
        vdtPopupMenu->close();
        TBXToolPalette1CellClick(row, column);
    }));
    HotIconPaletteMenu->addAction(paletteAction);

    // "Rated as": "Unrated" (tag -1) and "0%" to "100%" (tags 0 to 100).
    RatingMenu = Command(QStringLiteral("RatedAs1"))->menu();
    if (RatingMenu) {
        RatingMenu->addAction(
            command(QStringLiteral("Unrated1"), QStringLiteral("Unrated"), [this] { Unrated1Click(-1); }));
        // Eleven entries in steps of ten. The percentage is both the tag in the name and the
        // rating that is stored.
        for (int percent = 0; percent <= 100; percent += 10)
            RatingMenu->addAction(command(Family("Unrated1", percent), QStringLiteral("%1%").arg(percent),
                                          [this, percent] { Unrated1Click(percent); }));
    }

    // Double click and the Delete key in the list.
    connect(vdtView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        vdtDblClick(vdtModel->NodeAt(index));
    });
    // The key takes the same route as the menu command, with the same question before anything is
    // deleted. The filter sits on the view itself, which receives the key events, not on its
    // viewport.
    vdtView->installEventFilter(new TListKeyFilter(this, [this] { TBItem23Click(); }));

    // Menus and the bookmarks toolbar.
    if (URLsMenu) {
        QAction* before = FindCommand(QStringLiteral("TBItem290"));
        // Qt appends when the action to insert before is null. If TBItem290 is absent or sits in
        // another menu, the two entries therefore go to the end.
        if (!before || !URLsMenu->actions().contains(before)) before = nullptr;
        URLsMenu->insertActions(before, {removeBoth, removeFull});
        URLsMenu->insertSeparator(before);
        URLsMenu->addAction(setup);
    }
    if (vdtPopupMenu) {
        // The entry that was first stays the fixed insertion point, so the new items keep the
        // order of the list below and end up above the old ones. An empty menu yields null here,
        // which appends.
        QAction* first = vdtPopupMenu->actions().value(0);
        // A null pointer in this list stands for a separator. The last one divides the new entries
        // from those already in the menu.
        const QList<QAction*> items = {launch, remove, nullptr, selectAll, selectNone, nullptr,
                                       HotIconPaletteMenu->menuAction(), normal, Command(QStringLiteral("RatedAs1")),
                                       color, noColor, nullptr, removeBoth, removeFull, nullptr, printAll,
                                       printSelected, nullptr};
        for (QAction* item : items) {
            if (item)
                vdtPopupMenu->insertAction(first, item);
            else
                vdtPopupMenu->insertSeparator(first);
        }
    }
    if (BookmarksToolbar) {
        BookmarksToolbar->addSeparator();
        BookmarksToolbar->addAction(hot);
        // The button is split: its face applies the icon it shows, and its arrow opens the menu of
        // twenty.
        if (auto* button = qobject_cast<QToolButton*>(BookmarksToolbar->widgetForAction(hot)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
        BookmarksToolbar->addAction(printAll);
    }
}

// The common route for edits to the selected rows: change the data, repaint, refresh the details
// pane and report the document as changed. With no selection it returns first, so DocumentChanged
// is not called. The callback must leave the selection alone, because the loop is walking it.
void TBookmarksForm::ChangeSelectedRows(const std::function<void(TNode* row, TURLData& data)>& change) {
    if (vdt.SelectedCount() == 0) return;
    for (TNode* row = vdt.GetFirstSelected(); row; row = vdt.GetNextSelected(row))
        if (TURLData* data = vdt.GetNodeData(row); data && vdt.IsTopLevel(row)) change(row, *data);
    vdt.Repaint();
    ShowURLDetails(vdt.FocusedNode());
    DocumentChanged();
}

// "&Launch selected URL in browser"
void TBookmarksForm::TBItem17Click() {
    // The focused row is launched, not the whole selection. BookmarkRow leads from the focused
    // node to the bookmark it belongs to.
    TNode* row = URLListRows::BookmarkRow(vdt, vdt.FocusedNode());
    TURLData* data = vdt.GetNodeData(row);
    if (!data) return;
    // The address is checked before the visit is recorded, so a refused one leaves the date and
    // the count as they were.
    const auto target = LaunchTarget(data->SiteURL);
    if (!target) {
        ShowMessageBox(mkWarning, target.Error(), HelpFilePath() + QStringLiteral("::/Pages\\General Information.html"));
        return;
    }
    // The visit counts from here on, before the launch, and whatever comes of the launch does not
    // undo it.
    data->DateVisited = NowDateTime();
    ++data->NumOfVisits;
    vdt.RepaintNode(row);
    ShowURLDetails(row);
    DocumentChanged();
    // Files and mail addresses branch off first, so Shift and the built-in browser play no part
    // for them.
    if (target->Kind == TLaunchKind::lkFile) {
        ExternalLauncher().OpenWithDesktop(target->File);
    } else if (target->Kind == TLaunchKind::lkMail) {
        OpenURLExternal(target->Address);
    } else if (OrvelleBrowserShown &&
               (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier) || (ShiftHeld && ShiftHeld()))) {
        // Shift: a page of its own, through the address box.
        NewBrowserPage(QStringLiteral("about:blank"), false);
        RebuildPageTabs();
        SetAddressText(target->Address);
        BrowserGoClick();
    } else {
        OpenURL(target->Address);
    }
}

void TBookmarksForm::vdtDblClick(TNode* node) {
    TNode* row = URLListRows::BookmarkRow(vdt, node);
    if (!row) return;
    // TBItem17Click launches whatever has the focus, so the focus has to be on the bookmark first.
    // This matters when a detail row was double-clicked.
    if (vdt.FocusedNode() != row) vdt.SetFocusedNode(row);
    TBItem17Click();
}

// "&Delete selected URLs"
void TBookmarksForm::TBItem23Click() {
    if (vdt.SelectedCount() == 0) return;
    // Without WarnIfDeleting the question is skipped altogether. When it is asked, any answer but
    // the first button leaves the rows in place.
    if (WarnIfDeleting &&
        ShowChoiceBox(mkWarning, QStringLiteral("Are you sure you want to delete the selected URLs?"),
                      HelpFilePath() + QStringLiteral("::/Pages\\Deleting Item.html"), QStringLiteral("&Delete"),
                      QStringLiteral("Do &Not Delete"), QStringLiteral("&Cancel")) != brFirst)
        return;
    TNode* next = nullptr;
    {
        // The flag covers the removal alone. The block ends before FocusRowAfterRemoval, which
        // sets the flag again for its own changes.
        TFlagGuard bulk(BulkTreeUpdate);
        next = URLListRows::RemoveSelectedRows(vdt);
    }
    FocusRowAfterRemoval(next);
    DocumentChanged();
}

// Moves selection and focus to the row that takes over after a removal. Null means there is none:
// the selection step is skipped, the details stay cleared and the image viewer is told of null.
void TBookmarksForm::FocusRowAfterRemoval(TNode* next) {
    {
        TFlagGuard bulk(BulkTreeUpdate);
        if (next) {
            vdt.BeginUpdate();
            vdt.ClearSelection();
            vdt.SetSelected(next, true);
            vdt.SetFocusedNode(next);
            vdt.EndUpdate();
        }
    }
    // The removed rows may have been the ones shown: the details pane and
    // the image viewer show the row that has the focus now, or nothing.
    ClearURLDetails();
    if (next) ShowURLDetails(next);
    FollowImageViewer(next);
}

// "Se&lect all"
void TBookmarksForm::Selectall3Click() {
    vdt.BeginUpdate();
    // Clearing first drops any selected detail rows. The loop then selects bookmark rows only,
    // since it walks the top-level siblings.
    vdt.ClearSelection();
    for (TNode* row = vdt.GetFirstChild(nullptr); row; row = vdt.GetNextSibling(row))
        vdt.SetSelected(row, true);
    vdt.EndUpdate();
    vdt.Repaint();
    UpdateStatus();
}

// "D&e-select all"
void TBookmarksForm::Deselectall1Click() {
    vdt.ClearSelection();
    vdt.Repaint();
    UpdateStatus();
}

void TBookmarksForm::SetHotIconButton(int icon) {
    // An unusable number falls back to icon 1, so LastHotIcon holds a valid icon after each call.
    if (icon < 1 || icon > HotIconCount) icon = 1;
    LastHotIcon = icon;
    if (QAction* hot = FindCommand(QStringLiteral("MarkasQuality1"))) hot->setIcon(HotIcon(icon));
}

void TBookmarksForm::MarkasQuality1Click(int icon) {
    // An out-of-range icon is ignored here rather than turned into 1, so neither the button nor a
    // bookmark changes.
    if (icon < 1 || icon > HotIconCount) return;
    // The button takes the new icon even when no row is selected, as ChangeSelectedRows makes that
    // check later.
    SetHotIconButton(icon);
    ChangeSelectedRows([icon](TNode*, TURLData& data) { data.HotIcon = icon; });
}

void TBookmarksForm::TBXToolPalette1CellClick(int row, int column) {
    // Row and column are checked separately. Column 15 of row 0 would otherwise pass as icon 16,
    // which belongs to row 1, column 0. The last cell, row 9 and column 14, gives 150.
    if (row < 0 || row >= PaletteRows || column < 0 || column >= PaletteColumns) return;
    MarkasQuality1Click(row * PaletteColumns + column + 1);
}

// "Mark as Normal"
void TBookmarksForm::MarkasNormal1Click() {
    // Icon 0 means no hot icon. MarkasQuality1Click would refuse it, so it is written directly,
    // and the button keeps its last icon.
    ChangeSelectedRows([](TNode*, TURLData& data) { data.HotIcon = 0; });
}

void TBookmarksForm::Unrated1Click(int tag) {
    // -1 stands for unrated. Any whole number up to 100 is accepted, though the menu offers only
    // tens.
    if (tag < -1 || tag > 100) return;
    ChangeSelectedRows([tag](TNode*, TURLData& data) { data.Rating = tag; });
}

// "&Change bookmark text color to..."
void TBookmarksForm::TBItem172Click() {
    if (vdt.SelectedCount() == 0) return;
    const TURLData* first = vdt.GetNodeData(vdt.GetFirstSelected());
    // The dialog opens on the first selected row's colour. A TextColor of 0 means no custom colour
    // and starts it at black.
    QColorDialog dialog(first && first->TextColor > 0 ? WinColor(quint32(first->TextColor)) : QColor(Qt::black),
                        this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (ExecModal(dialog) != QDialog::Accepted) return;
    const QColor chosen = dialog.selectedColor();
    // Red goes in the lowest byte and blue in the highest of the three, the reverse of Qt's own
    // packed colours. Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. Black gives 0, the
    // value TBItem173Click writes.
    const qint32 value = qint32(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    ChangeSelectedRows([value](TNode*, TURLData& data) { data.TextColor = value; });
}

// "Re&move custom bookmark color"
void TBookmarksForm::TBItem173Click() {
    ChangeSelectedRows([](TNode*, TURLData& data) { data.TextColor = 0; });
}

void TBookmarksForm::TBItem314Click(int tag) {
    if (vdt.SelectedCount() == 0) return;
    const QString question =
        tag == 0 ? QStringLiteral("Are you sure you want to clear the Full Image and the Thumbnail from the "
                                  "selected Bookmarks?")
                 : QStringLiteral("Are you sure you want to clear the Full Image, leaving the thumbnail, from "
                                  "the selected Bookmarks?");
    if (ShowChoiceBox(mkWarning, question, HelpFilePath() + QStringLiteral("::/Pages\\General Information.html"),
                      QStringLiteral("&Remove"), QStringLiteral("Do &Not Remove"),
                      QStringLiteral("&Cancel")) != brFirst)
        return;
    ChangeSelectedRows([this, tag](TNode* row, TURLData& data) {
        data.PagePicture.clear();
        if (tag == 0) {
            data.Thumbnail.clear();
            // The thumbnail kept for this row in URLThumbnails is dropped along with the stored
            // one, so the two do not differ.
            URLThumbnails.Forget(row);
        }
    });
}

// "Show image"
void TBookmarksForm::TBItem277Click() {
    // The focused row's page picture in the one viewer; a detail row stands
    // for its bookmark, and a bookmark without a picture leaves it empty.
    TNode* row = vdt.FocusedNode();
    if (!row) return;
    // One step up is enough, because detail rows lie directly below their bookmark.
    if (!vdt.IsTopLevel(row)) row = vdt.GetParent(row);
    const TURLData* data = vdt.GetNodeData(row);
    if (!data) return;
    TImageViewForm::ShowPicture(data->PagePicture, this);
}

// "Printer setup"
void TBookmarksForm::TBItem270Click() {
    // The printer is made on first use and then kept, so what is chosen here also applies when
    // TBItem269Click prints. The dialog's answer needs no check: on acceptance it writes to the
    // printer itself.
    if (!Printer) Printer = std::make_shared<QPrinter>();
    QPageSetupDialog dialog(Printer.get(), this);
    ExecModal(dialog);
}

void TBookmarksForm::TBItem269Click(int tag) {
    const bool selectedOnly = tag == 1;
    if (selectedOnly && vdt.SelectedCount() == 0) return;
    if (!Printer) Printer = std::make_shared<QPrinter>();
    QPrintDialog dialog(Printer.get(), this);
    if (ExecModal(dialog) != QDialog::Accepted) return;
    PrintURLList(*Printer, selectedOnly);
}

// Turns the rows into text lines first, then paints them. It returns false, after a message, if
// painting cannot start, a page cannot be added or the job cannot be ended.
bool TBookmarksForm::PrintURLList(QPrinter& printer, bool selectedOnly) {
    std::vector<TPrintRow> rows;
    for (TNode* row = vdt.GetFirstChild(nullptr); row; row = vdt.GetNextSibling(row)) {
        // Top-level rows alone are visited, so a bookmark is printed if its own row is selected; a
        // selected detail row does not count.
        if (selectedOnly && !vdt.IsSelected(row)) continue;
        if (const TURLData* data = vdt.GetNodeData(row)) rows.push_back(PrintRow(*data));
    }
    const QStringList lines = PrintLines(rows, DateToText(NowDateTime()));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ok = false;
    } else {
        // The printer's default font, line by line; a line that does not fit
        // the page's width goes on below, and a full page starts the next.
        const QRect page = painter.viewport();
        // A plain text stream: a fixed-width font, 10 points or smaller so
        // that a line of 80 characters fits the page's width.
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(10);
        painter.setFont(font);
        // In a fixed-width font one letter can stand for all. The extra character leaves a little
        // room beyond the full line.
        const qreal lineWidth = painter.fontMetrics().horizontalAdvance(QString(PrintLineWidth + 1, QLatin1Char('M')));
        if (lineWidth > page.width()) {
            // The size shrinks in proportion: if the line measures 1200 and the page 1000, 10
            // points become about 8.3. It stops at 4 points, and longer lines then wrap.
            font.setPointSizeF(qMax(4.0, 10 * page.width() / lineWidth));
            painter.setFont(font);
        }
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // A TAB moves on to the next stop of eight digits' width.
        option.setTabStopDistance(painter.fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
        qreal y = 0;
        for (const QString& line : lines) {
            // An empty string would measure no height and the blank line would vanish, so a space
            // holds its place.
            const QString text = line.isEmpty() ? QStringLiteral(" ") : line;
            // Measuring uses the same width and options as the drawing below, so the height
            // includes every wrapped part of the line.
            const QRectF needed = painter.boundingRect(QRectF(0, 0, page.width(), page.height()), text, option);
            // With a page height of 1000, a line of 30 at y = 980 would end at 1010 and moves to a
            // new page. The test for y > 0 keeps a line taller than the page from leaving an empty
            // page before it.
            if (y > 0 && y + needed.height() > page.height()) {
                if (!printer.newPage()) {
                    ok = false;
                    break;
                }
                y = 0;
            }
            painter.drawText(QRectF(0, y, page.width(), needed.height()), text, option);
            y += needed.height();
        }
        if (!painter.end()) ok = false;
    }
    // The cursor is restored before the message, so the box does not appear under the hourglass.
    QApplication::restoreOverrideCursor();
    if (!ok)
        ShowMessageBox(mkWarning, QStringLiteral("Error Printing, please check your printer setup."),
                       HelpFilePath() + QStringLiteral("::/Pages\\Printing problem.html"));
    return ok;
}
