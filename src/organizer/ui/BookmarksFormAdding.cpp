// Adding and editing bookmarks: the duplicate check every adding road
// passes, "Add a &new URL" and the add flow around the Add/Edit URL dialog,
// "&Edit URL", quick add, addresses dropped on the folder tree and the URL
// list, page pictures, and the page description fetched for "Get Desc".

#include "app/ui/BookmarksForm.h"

#include "app/core/FrameCommands.h"
#include "app/core/HelpTopics.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "base/DateFunctions.h"
#include "base/ExternalBrowsers.h"
#include "browser/core/HttpFetch.h"
#include "browser/core/MetaDescription.h"
#include "controls/core/DropData.h"
#include "organizer/core/AddBookmarks.h"
#include "organizer/core/DuplicateFinder.h"
#include "organizer/ui/ImageViewForm.h"
#include "organizer/ui/ReposURLForm.h"
#include "organizer/ui/URLListView.h"
#include "platform/AnsiCodec.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

using namespace AddBookmarks;

namespace {

// Joins the help file's path, "::/" and the page name, so Topic("Pages\\General Information.html")
// ends in "::/Pages\General Information.html". The page is read as Latin-1, so a name with letters
// outside that set would come out wrong.
QString Topic(const char* page) {
    return HelpFilePath() + QStringLiteral("::/") + QLatin1String(page);
}

// Ends every waiting web fetch when the main window is asked to close, so a
// slow server never holds the close up.
class TFetchCloseWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) AbortHttpFetches();
        // The base filter returns false, so the close event still reaches the window and runs its
        // usual course. Returning true here would swallow it and the window would stay open.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Meant to run once for each form: the connections are not unique ones, so a second call would
// make one click run its handler twice and would install a second close watch.
void TBookmarksForm::ConnectAdding() {
    using namespace FrameCommands;
    connect(Command(QString::fromLatin1(NewURL)), &QAction::triggered, this, &TBookmarksForm::New1Click);
    connect(Command(QStringLiteral("TBItem18")), &QAction::triggered, this, &TBookmarksForm::TBItem18Click);
    QAction* capture = Command(QStringLiteral("TBItem290"));
    connect(capture, &QAction::triggered, this, &TBookmarksForm::TBItem290Click);
    // The default key is given only when the command has none, so a shortcut set earlier is kept.
    // The action is added to the form because Qt listens for a shortcut only on widgets that hold
    // its action.
    if (capture->shortcut().isEmpty()) {
        capture->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
        addAction(capture);
    }
    QAction* edit = Command(QStringLiteral("TBItem18"));
    if (edit->shortcut().isEmpty()) {
        edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        addAction(edit);
    }
    // Drops on the list go to the folder focused in the tree. This asks for the same things
    // DropComboTarget1Drop checks first, a folder with a positive ID and some text, so the drag is
    // not offered where the drop would be turned down at once.
    vdtListView->OnForeignDragOver = [this](const QMimeData& data) {
        const TFolderData* folder = vst.GetNodeData(vst.FocusedNode());
        return folder && folder->FolderID > 0 && !DropComboTarget1Text(data).isEmpty();
    };
    vdtListView->OnForeignDrop = [this](const QMimeData& data) {
        return DropComboTarget1Drop(data, vst.FocusedNode());
    };
    // The watch is a child of the form, so Qt deletes it along with the form.
    installEventFilter(new TFetchCloseWatch(this));
    ConnectSiteIcons();
}

// ---------------------------------------------------------------------------
// Duplicates

TNode* TBookmarksForm::FindFolderContainingURL(const QByteArray& url, TNode* skip) {
    // The shown rows can be newer than the focused folder's stored entries, and the search reads
    // stored entries, so the rows are written back first. CheckURLNotDuplicate avoids this cost by
    // calling the AddBookmarks function directly.
    StoreFocusedFolderURLs();
    return AddBookmarks::FindFolderContainingURL(vst, url, skip);
}

int TBookmarksForm::CountURLOccurrences(const QByteArray& url) const {
    // The leading :: is needed: without it the name would find this one-argument member first and
    // the call would not compile.
    return ::CountURLOccurrences(Document, url);
}

// The shown row with this address, letter case included first, then with
// ASCII case ignored.
static TNode* FindShownRow(const TNodeTree<TURLData>& list, const QByteArray& url) {
    // One pass serves both matches. An exact match returns at once, while the first caseless one
    // is only remembered. With rows "ABC" and "abc", a search for "abc" gives the second row, and
    // a search for "Abc" gives the first.
    TNode* caseless = nullptr;
    for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row)) {
        const TURLData* data = list.GetNodeData(row);
        if (!data) continue;
        if (data->SiteURL == url) return row;
        if (!caseless && SameSiteURL(data->SiteURL, url)) caseless = row;
    }
    return caseless;
}

void TBookmarksForm::FocusURLRow(TNode* row) {
    vdt.ClearSelection();
    vdt.SetSelected(row, true);
    vdt.SetFocusedNode(row);
    vdt.ScrollIntoView(row, true);
}

// True means the address was found nowhere and may be added. Every other way out is false, even
// after the user chose to go to the other folder, so a caller must stop on false. By then the
// focused folder and the selection may have changed.
bool TBookmarksForm::CheckURLNotDuplicate(const QString& url) {
    const QByteArray stored = StoredAddress(url);
    if (TNode* row = FindShownRow(vdt, stored)) {
        FocusURLRow(row);
        ShowMessageBox(mkError, AlreadyInFolderMessage(url), Topic("Pages\\Item already exists.html"));
        return false;
    }
    // The shown rows were looked at above and are newer than the focused
    // folder's stored entries, so those are left out; storing the rows back
    // first would rewrite the folder at every check. A folder whose rows
    // could not be shown is looked up by its stored entries.
    TNode* focused = vst.FocusedNode();
    // The second node is the folder to leave out. Null leaves none out, which is how a focused
    // folder that could not be shown still gets searched.
    TNode* folder = AddBookmarks::FindFolderContainingURL(vst, stored, focused == UnreadableFolder ? nullptr : focused);
    if (!folder) return true;
    if (folder == vst.FocusedNode()) {
        // Only when the shown rows could not be stored: say so all the same.
        ShowMessageBox(mkError, AlreadyInFolderMessage(url), Topic("Pages\\Item already exists.html"));
        return false;
    }
    const int answer = ShowChoiceBox(mkConfirmation, ExistsElsewhereQuestion(url), Topic("Pages\\Item already exists.html"),
                                     QStringLiteral("&Go To Folder"), QStringLiteral("&Stay Here"),
                                     QStringLiteral("&Cancel"));
    if (answer == brFirst) {
        const TFolderData* data = vst.GetNodeData(folder);
        if (data) SelectFolderByID(data->FolderID);
        // Searched again only after the folder is selected, because vdt then holds that folder's
        // rows and not the ones looked through at the start.
        if (TNode* row = FindShownRow(vdt, stored)) FocusURLRow(row);
    }
    return false;
}

// ---------------------------------------------------------------------------
// Adding

void TBookmarksForm::New1Click() {
    PendingURL.clear();
    PendingTitle.clear();
    QString url, title;
    if (OrvelleBrowserShown && ActivePageLocation && ActivePageLocation(url, title)) {
        // A blank page has no address to offer: the dialog starts empty.
        if (IsBlankPageAddress(url)) {
            url.clear();
            title.clear();
        }
    } else {
        // ActivePageLocation may have written to these before it returned false, so both start
        // empty again before the other browsers are asked.
        url.clear();
        title.clear();
        for (const char* service :
             {"IExplore", "Mozilla", "Mozilla Firebird", "Netscape", "Opera", "NetCaptor", "AvantBrowser"}) {
            const QString answer = DdeGetBrowserWindowInfo(QString::fromLatin1(service));
            if (answer.isEmpty()) continue;
            ParseBrowserWindowInfo(answer, url, title);
            break;
        }
    }
    AddURLWithDialog(url, title);
}

void TBookmarksForm::AddURLWithDialog(const QString& givenURL, const QString& givenTitle) {
    TNode* folderNode = vst.FocusedNode();
    const TFolderData* folder = vst.GetNodeData(folderNode);
    if (!folder || folder->FolderID <= 0 || !Command(QString::fromLatin1(FrameCommands::NewURL))->isEnabled()) return;
    // Copied out before the dialog runs its own event loop. The ID is compared afterwards with the
    // folder chosen in the dialog.
    const qint32 folderID = folder->FolderID;
    const QString folderName = AnsiCodec::ToUnicode(folder->FolderName);

    QString url = givenURL;
    QString title = givenTitle;
    QImage capture;
    bool wantFull = false;
    QString pageURL, pageTitle;
    // A picture makes sense only if the browser shows the very page being added, so both addresses
    // must be equal. The page's own title then replaces the one passed in.
    if (OrvelleBrowserShown && ActivePageLocation && ActivePageLocation(pageURL, pageTitle) && pageURL == url) {
        title = pageTitle;
        if (!CheckURLNotDuplicate(url)) return;
        int mode = GetBrowserImagefromWindowType;
        if (mode == 3) {
            const int answer = ShowChoiceBox(mkConfirmation, QStringLiteral("Do you want to capture an image of the web site?"),
                                             Topic("Pages\\General Information.html"),
                                             QStringLiteral("&Image and Thumb"), QStringLiteral("Only &Thumbnail"),
                                             QStringLiteral("&None"));
            // The answer becomes one of the modes used below: 1 takes the picture and keeps it in
            // full, 4 takes it for the thumbnail only, and 2 takes none. Any answer but the first
            // two counts as 2.
            mode = answer == brFirst ? 1 : answer == brSecond ? 4 : 2;
            repaint();
        }
        wantFull = mode == 1;
        if ((mode == 1 || mode == 4) && BrowserCaptureArea) capture = CaptureWindowToFile(BrowserCaptureArea());
    }
    if (url.isEmpty()) url = QStringLiteral("http://www.");

    TReposURLForm dialog(this);
    TBookmarkFields fields;
    fields.URL = url;
    fields.Title = title;
    fields.DateAdded = DateToText(NowDateTime());
    dialog.Updating = true;
    dialog.SetFields(fields);
    dialog.SetFolder(folderName, folderID);
    dialog.SetPasswordMasked(WantHiddenPasswords);
    if (!capture.isNull()) dialog.SetPicture(capture, wantFull);
    dialog.Updating = false;
    if (ExecModal(dialog) != QDialog::Accepted) return;

    // The new row goes into the shown list, so a different folder chosen in the dialog must be
    // focused before AddURLRow. An ID of 0 or less keeps the present folder.
    if (dialog.FolderID() > 0 && dialog.FolderID() != folderID) {
        StoreFocusedFolderURLs();
        SelectFolderByID(dialog.FolderID());
    }
    TNode* row = AddURLRow(NewBookmarkRecord(dialog.Fields()));
    ShowAddedRow(row);
    if (SaveAfterAddingBookmarks) MMButton11Click();
}

void TBookmarksForm::ShowAddedRow(TNode* row) {
    vdt.ClearSelection();
    vdt.SetSelected(row, true);
    vdt.SetFocusedNode(row);
    if (AlwaysExpandedComments) vdt.SetExpanded(row, true);
    // Sorting comes before scrolling because it can move the new row. Scrolling first would bring
    // its old place into view.
    SortURLList();
    vdt.ScrollIntoView(row, true);
    DocumentChanged(); // the focused folder's count follows its rows
    ShowURLDetails(row);
}

void TBookmarksForm::WMAddPendingURL() {
    // Copies, because AddURLWithDialog takes references and its dialog runs an event loop: another
    // drop in that time could overwrite the pending strings. DropComboTarget1Drop calls this
    // method by name, so it must stay invokable under this name.
    const QString url = PendingURL, title = PendingTitle;
    AddURLWithDialog(url, title);
}

// Makes no duplicate check itself. DropComboTarget1Drop runs CheckURLNotDuplicate before calling
// it.
TNode* TBookmarksForm::QuickAddURL(const QString& url, const QString& title) {
    TNode* row = AddURLRow(QuickAddRecord(url, title, NowDateTime()));
    ShowAddedRow(row);
    return row;
}

// ---------------------------------------------------------------------------
// Editing

void TBookmarksForm::TBItem18Click() {
    TNode* row = vdt.FocusedNode();
    // The focus may be on a detail row, which has no record, so its bookmark row is used instead.
    if (row && !vdt.IsTopLevel(row)) row = vdt.GetParent(row);
    TURLData* record = vdt.GetNodeData(row);
    TNode* folderNode = vst.FocusedNode();
    const TFolderData* folder = vst.GetNodeData(folderNode);
    if (!record || !folder) return;
    const qint32 folderID = folder->FolderID;

    TReposURLForm dialog(this);
    dialog.SetFields(FieldsOfRecord(*record));
    dialog.SetFolder(AnsiCodec::ToUnicode(folder->FolderName), folderID);
    dialog.SetPasswordMasked(WantHiddenPasswords);
    if (ExecModal(dialog) != QDialog::Accepted) return;

    record = vdt.GetNodeData(row); // still the same row: the dialog changes nothing
    // Edited as a copy, which outlives the row: when the bookmark moves to another folder, the row
    // and its record are deleted before the copy is added there.
    TURLData edited = *record;
    ApplyBookmarkFields(edited, dialog.Fields());
    const bool moved = dialog.FolderID() > 0 && dialog.FolderID() != folderID;
    if (moved) {
        // The row must go before the old folder is stored, or that folder would keep the bookmark
        // as well. The old count drops by one but never below zero. From here row is invalid until
        // AddURLRow gives the new one.
        vdt.DeleteNode(row);
        if (TFolderData* old = vst.GetNodeData(folderNode)) old->URLCount = qMax(0, old->URLCount - 1);
        StoreFocusedFolderURLs();
        SelectFolderByID(dialog.FolderID());
        row = AddURLRow(std::move(edited));
        vdt.ClearSelection();
        vdt.SetSelected(row, true);
        vdt.SetFocusedNode(row);
    } else {
        *record = std::move(edited);
        // Pictures are looked up by row, and the row stays the same while its record is replaced,
        // so the one held for it is dropped.
        URLThumbnails.Forget(row);
        vdt.RepaintNode(row);
    }
    SortURLList();
    vdt.ScrollIntoView(row, true);
    DocumentChanged();
    ShowURLDetails(row);
    if (SaveAfterAddingBookmarks) MMButton11Click();
}

// ---------------------------------------------------------------------------
// Drops

QString TBookmarksForm::DropComboTarget1Text(const QMimeData& data) {
    // The offered address first, else the offered plain text.
    if (data.hasFormat(QStringLiteral("text/x-moz-url"))) {
        const QStringList addresses = MozUrlAddresses(data.data(QStringLiteral("text/x-moz-url")));
        if (!addresses.isEmpty()) return addresses.constFirst();
    }
    if (data.hasUrls()) {
        // Takes the first valid address that is not empty. If there is none, the plain text below
        // is tried.
        for (const QUrl& url : data.urls())
            if (url.isValid() && !url.isEmpty()) return url.toString();
    }
    // Text made only of spaces trims to nothing, which both the drag-over test and the drop
    // refuse.
    if (data.hasText()) return data.text().trimmed();
    return {};
}

bool TBookmarksForm::DropComboTarget1Drop(const QMimeData& data, TNode* target) {
    const QString text = DropComboTarget1Text(data);
    const TFolderData* folder = vst.GetNodeData(target);
    if (text.isEmpty() || !folder || folder->FolderID <= 0) return false;
    // The duplicate check and the adding both work on the focused folder, so the target has to be
    // focused first.
    if (target != vst.FocusedNode()) {
        StoreFocusedFolderURLs();
        SelectFolderByID(folder->FolderID);
    }
    ForceForegroundWindow();
    if (!CheckURLNotDuplicate(text)) return false;
    if (LaunchEditOnDragDrop) {
        PendingURL = text;
        PendingTitle.clear();
        // Queued so that the drop ends before the dialog opens, and the program the drag came from
        // is not kept waiting. True therefore means the drop was taken, not that a bookmark was
        // added.
        QMetaObject::invokeMethod(this, "WMAddPendingURL", Qt::QueuedConnection);
        return true;
    }
    QuickAddURL(text, QString());
    LastDropTargetFolder = vst.FocusedNode();
    if (SaveAfterAddingBookmarks) MMButton11Click();
    return true;
}

// ---------------------------------------------------------------------------
// Page pictures and the page description

QImage TBookmarksForm::CaptureWindowToFile(QWidget* window) {
    // Kept in memory: no file another user could read or swap in between.
    if (!window || window->size().isEmpty()) return {};
    window->repaint();
    // Qt's grab renders the widget and its children rather than copying the screen, so windows
    // lying over it do not show in the picture.
    return window->grab().toImage();
}

void TBookmarksForm::TBItem290Click() {
    TNode* row = vdt.FocusedNode();
    if (row && !vdt.IsTopLevel(row)) row = vdt.GetParent(row);
    TURLData* record = vdt.GetNodeData(row);
    QString url, title;
    if (!record || !ActivePageLocation || !ActivePageLocation(url, title) || url.isEmpty() || !BrowserCaptureArea)
        return;
    // The comparison is exact, so a difference in letter case alone also asks. Any answer but the
    // first leaves the bookmark as it was.
    if (url != AnsiCodec::ToUnicode(record->SiteURL) &&
        ShowChoiceBox(mkWarning,
                      QStringLiteral("The URL found in the browser is different to the selected item. Are you sure "
                                     "you want to capture the image of the web site?"),
                      Topic("Pages\\General Information.html"), QStringLiteral("Capture &Image"),
                      QStringLiteral("Do &Not Capture"), QStringLiteral("&Cancel")) != brFirst)
        return;
    const QImage picture = CaptureWindowToFile(BrowserCaptureArea());
    const TCaptureImages images = MakeCaptureImages(picture, true, JpgImageCapQuality, JpgThumbnailCapQuality);
    if (images.Thumbnail.isEmpty()) {
        // Nothing usable (no picture, or one wider than 2000 pixels): the
        // bookmark keeps the pictures it has.
        ShowMessageBox(mkInformation,
                       QStringLiteral("No picture could be taken of the page (it may be wider than %1 pixels). The "
                                      "bookmark keeps its pictures.")
                           .arg(MaxPictureWidth),
                       Topic("Pages\\General Information.html"));
        return;
    }
    // Both pictures are replaced together, and only once a thumbnail exists, so the two come from
    // the same capture.
    record->PagePicture = images.Full;
    record->Thumbnail = images.Thumbnail;
    URLThumbnails.Forget(row);
    vdt.SetExpanded(row, true);
    vdt.RepaintNode(row);
    DocumentChanged();
}

// Waits for the server's answer, though closing the main window ends the wait through
// TFetchCloseWatch. Any status but 200, such as 404, gives false and leaves description as it was.
bool TBookmarksForm::FetchPageDescription(const QString& url, QString& description) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QByteArray page;
    const int status = HttpGetToBytes(page, url, true);
    // Override cursors stack in Qt, so each one set needs its own restore. It comes before the
    // status test so that a failed fetch does not leave the wait cursor on.
    QGuiApplication::restoreOverrideCursor();
    if (status != 200) return false;
    description = PageBytesToText(ExtractMetaDescription(page));
    return true;
}

void TBookmarksForm::FollowImageViewer(TNode* row) {
    if (!TImageViewForm::Instance()) return;
    if (row && !vdt.IsTopLevel(row)) row = vdt.GetParent(row);
    const TURLData* data = vdt.GetNodeData(row);
    // A row without a record sends the open viewer an empty picture, so it does not go on
    // following the previous bookmark's.
    TImageViewForm::FollowPicture(data ? data->PagePicture : QByteArray());
}
