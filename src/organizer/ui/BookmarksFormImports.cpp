// "&Import bookmarks from": the three imports of other browsers' bookmarks.
// A converter writes the outline text (organizer/core/ImportConverters), the
// outline is read into a new folder subtree (organizer/core/ImportOutline),
// and the window shows the new folder and says what could not come whole.

#include "app/ui/BookmarksForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "base/FlagGuard.h"
#include "organizer/core/ImportConverters.h"
#include "organizer/core/ImportOutline.h"
#include "platform/AnsiCodec.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

using namespace Imports;

namespace {

QString GeneralInformationTopic() {
    // The text after "::/" names a page inside the help file. The message boxes of this import
    // take the whole string as their help topic.
    return HelpFilePath() + QStringLiteral("::/Pages\\General Information.html");
}

// The user's Favorites folder when there is one, else the home folder.
QString FavoritesStart() {
    const QString favorites = QDir::home().filePath(QStringLiteral("Favorites"));
    return QDir(favorites).exists() ? favorites : QDir::homePath();
}

// One import in the window: its progress shown in the status bar, and the
// window painting now and then while the import works on the window's own
// thread. User input is not read meanwhile; the timed save is held, and a
// request to close the window waits until the import has ended.
class TImportRun : public QObject {
public:
    // TimedSaveWasOn is read in the initializer list, before the body stops the timer, so the
    // destructor restarts the timer only if it was running. The stop is needed because timers
    // still fire inside the processEvents call in Show.
    explicit TImportRun(TBookmarksForm& form) : Form(form), TimedSaveWasOn(form.Timer1->isActive()) {
        Form.Timer1->stop();
        Form.installEventFilter(this);
        auto* bar = new QProgressBar(&Form);
        bar->setObjectName(QStringLiteral("ImportProgressBar"));
        // Each stage owns half of the bar: stage 0 moves it from 0 to 1000, stage 1 from 1000 to
        // 2000.
        bar->setRange(0, 2 * StageSteps);
        bar->setFormat(QStringLiteral("Importing bookmarks: %p%"));
        bar->setMinimumWidth(bar->fontMetrics().horizontalAdvance(QStringLiteral("Importing bookmarks: 100%")) + 40);
        Form.statusBar()->addWidget(bar);
        bar->show();
        Form.ImportProgressBar = bar;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Clock.start();
    }
    // Runs when the block in ImportBookmarks ends, so the cursor, the timer and the status bar are
    // back to normal before a message box opens there.
    ~TImportRun() override {
        QApplication::restoreOverrideCursor();
        // The filter has to go before the close below is carried out, or it would swallow that
        // close as well.
        Form.removeEventFilter(this);
        delete Form.ImportProgressBar;
        Form.ImportProgressBar = nullptr;
        if (TimedSaveWasOn) Form.Timer1->start();
        // The close is queued for the event loop instead of being called from inside the
        // destructor. The lambda captures the form and not this object, which no longer exists
        // when it runs. Several requests during one import lead to a single close.
        if (CloseAsked) QTimer::singleShot(0, &Form, [form = &Form] { form->close(); });
    }
    // The progress of stage 0 (reading the source) or 1 (building folders).
    TImportProgress Stage(int stage) {
        // The returned function holds a pointer to this object, so it must not be called after the
        // run has ended.
        return [this, stage](qint64 done, qint64 total) { Show(stage, done, total); };
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &Form || event->type() != QEvent::Close) return false;
        // Ignoring the event tells Qt that the close was refused; returning true keeps it from
        // reaching the form's own close handling.
        event->ignore();
        CloseAsked = true;
        return true;
    }

private:
    static constexpr int StageSteps = 1000;
    void Show(int stage, qint64 done, qint64 total) {
        // A total of zero or less counts as a finished stage, which also avoids dividing by zero.
        // The clamp keeps a stage within its own half. For example, 30 of 120 in stage 1 gives
        // step 250 and bar value 1250 of 2000, about 62%.
        const qint64 step = total > 0 ? std::clamp<qint64>(done * StageSteps / total, 0, StageSteps) : StageSteps;
        if (Form.ImportProgressBar) Form.ImportProgressBar->setValue(stage * StageSteps + int(step));
        if (Clock.elapsed() < Form.ImportPaintIntervalMs) return;
        // Keyboard and mouse events stay queued and are delivered after the import. Restarting the
        // clock afterwards keeps the time spent here out of the next interval.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Clock.restart();
    }
    TBookmarksForm& Form;
    const bool TimedSaveWasOn;
    bool CloseAsked = false;
    QElapsedTimer Clock;
};

} // namespace

void TBookmarksForm::ConnectImports() {
    QAction* importMenu = Command(QStringLiteral("ImportBookmarksFrom1"), QStringLiteral("&Import bookmarks from"));
    if (!importMenu->menu()) importMenu->setMenu(new QMenu(importMenu->text(), this));
    // The order must match captions below, because the loop pairs the two arrays by index.
    const std::pair<const char*, TImportSource> items[] = {
        {"TBItem14", TImportSource::isInternetExplorer},
        {"TBItem8", TImportSource::isNetscape},
        {"TBItem15", TImportSource::isOpera},
    };
    const char* const captions[] = {"Microsoft &Internet Explorer", "&Netscape / Mozilla", "&Opera"};
    for (int i = 0; i < 3; ++i) {
        QAction* item = Command(QString::fromLatin1(items[i].first), QString::fromLatin1(captions[i]));
        // A copy for this pass of the loop, so that each action keeps its own source after the
        // loop ends.
        const TImportSource source = items[i].second;
        connect(item, &QAction::triggered, this, [this, source] { ImportBookmarks(source); });
        importMenu->menu()->addAction(item);
    }
    // In "&File", ahead of "E&xit" and its separator.
    QAction* before = FileMenu->actions().value(FileMenu->actions().indexOf(Exit1) - 1, Exit1);
    // With Exit1 at index 7, the action at index 6 is taken and the import menu goes ahead of it.
    // If nothing stands before Exit1, the lookup falls back to Exit1 itself.
    FileMenu->insertAction(before, importMenu);
}

void TBookmarksForm::TBItem14Click() {
    ImportBookmarks(TImportSource::isInternetExplorer);
}

void TBookmarksForm::TBItem8Click() {
    ImportBookmarks(TImportSource::isNetscape);
}

void TBookmarksForm::TBItem15Click() {
    ImportBookmarks(TImportSource::isOpera);
}

// Returns an empty string when the dialog is cancelled, which ImportBookmarks takes as the end of
// the command.
QString TBookmarksForm::ChooseImportSource(TImportSource source) {
    QFileDialog od(this);
    od.setObjectName(QStringLiteral("od"));
    od.setAcceptMode(QFileDialog::AcceptOpen);
    if (source == TImportSource::isInternetExplorer) {
        // No shell folder to ask here: the user points at the Favorites
        // folder (a tree of .url files).
        od.setWindowTitle(QStringLiteral("Choose the Favorites folder"));
        od.setFileMode(QFileDialog::Directory);
        od.setOption(QFileDialog::ShowDirsOnly);
        od.setDirectory(FavoritesStart());
    } else {
        od.setFileMode(QFileDialog::ExistingFile);
        od.setDefaultSuffix(QStringLiteral("htm"));
        if (source == TImportSource::isNetscape) {
            od.setNameFilter(QStringLiteral("Netscape and Mozilla bookmarks (*.htm *.html)"));
            od.selectFile(QStringLiteral("bookmark.htm"));
        } else {
            od.setNameFilter(QStringLiteral("Opera bookmarks (*.adr)"));
            od.selectFile(QStringLiteral("Opera5.adr"));
        }
        od.setDirectory(QDir::homePath());
    }
    if (ExecModal(od) != QDialog::Accepted || od.selectedFiles().isEmpty()) return {};
    // Redraws the window at once where the dialog stood, since the import that follows keeps this
    // thread busy.
    repaint();
    return od.selectedFiles().constFirst();
}

// Works in two steps: a converter turns the chosen source into an outline file, then
// ImportOutlineFile builds folders from it. Each step that fails ends the command before
// DocumentChanged is called.
void TBookmarksForm::ImportBookmarks(TImportSource source) {
    const QByteArray topName = TopFolderName(source);
    if (FindFolderByNameNoCase(vst, topName)) {
        const int answer = ShowChoiceBox(mkWarning, OverwriteQuestion(source), GeneralInformationTopic(),
                                         QStringLiteral("&Overwrite"), QStringLiteral("Do &Not Overwrite"),
                                         QStringLiteral("&Cancel"));
        // Only the first button goes on; any other answer leaves before a source is chosen.
        if (answer != brFirst) return;
    }
    const QString chosen = ChooseImportSource(source);
    if (chosen.isEmpty()) return;

    const QString tempFolder = AppPaths::DataFile(QStringLiteral("temp"));
    // Both results are declared outside the block because the messages and the report need them
    // after the run has ended.
    TConvertResult converted;
    TOutlineImportResult imported;
    {
        TImportRun run(*this);
        switch (source) {
        case TImportSource::isInternetExplorer:
            // This converter takes no progress function, so the bar stays at 0 until stage 1
            // starts in its second half.
            converted = ConvertIEFavorites(chosen, tempFolder);
            break;
        case TImportSource::isNetscape:
            converted = ConvertNetscapeBookmarks(chosen, tempFolder, run.Stage(0));
            break;
        case TImportSource::isOpera:
            converted = ConvertOperaHotlist(chosen, tempFolder, run.Stage(0));
            break;
        }
        if (converted.Ok()) {
            // The shown rows are stored first; the import's own focus change
            // then has nothing to store, and the new folder's rows load below.
            StoreFocusedFolderURLs();
            // While the flag is set, vstFocusChanging and vstFocusChanged return early, so list
            // rows are neither stored nor loaded while folders are being replaced.
            const TFlagGuard bulk(BulkTreeUpdate);
            imported = ImportOutlineFile(Document, converted.OutlineFile, run.Stage(1));
        }
    }
    if (!converted.Ok()) {
        // A file of the wrong kind is reported as information, other failures as errors, and those
        // for which ShouldTell is false end silently.
        if (converted.Status == TConvertStatus::csNotValidSource)
            ShowMessageBox(mkInformation, converted.Message, GeneralInformationTopic());
        else if (converted.ShouldTell())
            ShowMessageBox(mkError, converted.Message, GeneralInformationTopic());
        return;
    }
    if (!imported.Error.isEmpty()) {
        ShowMessageBox(mkError, imported.Error, GeneralInformationTopic());
        return;
    }
    // A folder that was replaced is gone: nothing may point at it.
    bool unreadableKept = false;
    // Compares pointers only and never reads through UnreadableFolder, whose node may already be
    // deleted.
    for (TNode* node = vst.GetFirst(); node && !unreadableKept; node = vst.GetNext(node))
        unreadableKept = node == UnreadableFolder;
    if (!unreadableKept) UnreadableFolder = nullptr;
    if (imported.TopFolder) {
        // Called by hand because the flag held back the handler during the import. It replaces the
        // old rows, which StoreFocusedFolderURLs would otherwise write into whichever folder has
        // the focus by then.
        vstFocusChanged(imported.TopFolder);
        vst.ScrollIntoView(imported.TopFolder, true);
    }
    DocumentChanged();

    const QString report = ImportReport(converted.Counts, imported);
    if (!report.isEmpty()) ShowMessageBox(mkInformation, report, GeneralInformationTopic());
}

QString TBookmarksForm::ImportReport(const TImportCounts& counts, const TOutlineImportResult& imported) {
    QStringList lines;
    // Entries can be lost in either step, so the counts are added up: 2 skipped by the converter
    // and 3 by the outline reader are reported as 5.
    const int flattened = counts.Flattened + imported.Flattened;
    const int skipped = counts.Skipped + imported.SkippedLines;
    const int notWhole = counts.NotWhole + imported.CutTexts;
    if (flattened > 0)
        lines << QStringLiteral("%1 entries were nested deeper than Orvelle keeps folders and were placed "
                                "at the deepest level.")
                     .arg(flattened);
    if (skipped > 0)
        lines << QStringLiteral("%1 entries were skipped: they hold no web address, or could not be read.")
                     .arg(skipped);
    if (notWhole > 0)
        lines << QStringLiteral("%1 titles, names or addresses could not be stored whole: they hold "
                                "characters this file cannot keep, or are longer than a bookmark holds.")
                     .arg(notWhole);
    // An import that lost nothing gives an empty report, and the caller then shows no box.
    if (lines.isEmpty()) return {};
    return QStringLiteral("Imported %1 bookmarks in %2 folders.\n\n")
               .arg(imported.Bookmarks)
               .arg(imported.Folders) +
           lines.join(u'\n');
}
