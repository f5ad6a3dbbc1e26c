// What the pages do: opening an address for every subsystem, the handlers
// of each page's events, the popup policy, and the commands that act on the
// active page or on all pages (navigation, text size, download options,
// find, save, print).

#include "app/ui/BookmarksForm.h"

#include "app/ui/ExternalLinks.h"

#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "base/ExternalBrowsers.h"
#include "browser/core/BrowserPageRules.h"
#include "browser/core/SiteIcons.h"
#include "browser/ui/WebControl.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineSettings>

using namespace BrowserPages;

void TBookmarksForm::OpenURL(const QString& address) {
    if (address.isEmpty()) return;
    if (!OrvelleBrowserShown) {
        // A link that nothing could open is said so, never dropped.
        OpenURLOutside(address);
        return;
    }
    if (AlwaysLaunchInNewPage) {
        NewBrowserPage(QStringLiteral("about:blank"), false);
        RebuildPageTabs();
    }
    SetAddressText(address);
    BrowserGoClick();
}

static TWBData* RecordOf(QList<TWBData>& list, TWebView* sender) {
    if (!sender || sender->Closed || sender->Tag < 0 || sender->Tag >= list.size()) return nullptr;
    TWBData& record = list[sender->Tag];
    return record.Control == sender ? &record : nullptr;
}

void TBookmarksForm::ConnectPageEvents(TWebView* control) {
    TWebPage* page = control->Page();
    page->OnBeforeNavigate = [this, control](const QUrl& url, QWebEnginePage::NavigationType, bool) {
        return WBBeforeNavigate2(control, url);
    };
    page->OnNewWindow = [this, control](QWebEnginePage::WebWindowType) { return WBNewWindow2(control); };
    page->OnScriptError = [this, control](const QString& message, int line, const QString& source) {
        WBScriptError(control, message, line, source);
    };
    control->OnContextMenu = [this, control](const QPoint& point) { WBShowContextMenu(control, point); };
    connect(page, &QWebEnginePage::urlChanged, this, [this, control](const QUrl& url) {
        WBNavigateComplete2(control, url);
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this, control] {
        if (TWBData* record = RecordOf(BrowserPageList, control)) record->NavigationInProgress = true;
        if (!Closing) QueueTabRebuild();
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this, control](bool ok) { WBDocumentComplete(control, ok); });
    connect(page, &QWebEnginePage::loadProgress, this, [this, control](int progress) {
        WBProgressChange(control, progress);
    });
    connect(page, &QWebEnginePage::linkHovered, this, [this, control](const QString& url) {
        WBStatusTextChange(control, url);
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this, control](const QString& title) {
        WBTitleChange(control, title);
    });
    connect(page, &QWebEnginePage::iconChanged, this, [this, control](const QIcon& icon) {
        WBIconChanged(control, icon);
    });
}

bool TBookmarksForm::WBBeforeNavigate2(TWebView* sender, const QUrl& url) {
    // The page refuses over-long addresses itself; nothing else is refused
    // here while the window lives.
    return !Closing && url.toString(QUrl::FullyEncoded).size() <= MaxAddressLength;
}

void TBookmarksForm::WBNavigateComplete2(TWebView* sender, const QUrl& url) {
    if (Closing) return;
    TWBData* record = RecordOf(BrowserPageList, sender);
    if (!record) return;
    if (!sender->isHidden()) SetAddressText(url.toString());
    if (!Timer3->isActive()) Timer3->start();
}

void TBookmarksForm::WBDocumentComplete(TWebView* sender, bool ok) {
    if (Closing) return;
    TWBData* record = RecordOf(BrowserPageList, sender);
    if (!record) return;
    record->NavigationInProgress = false;
    record->Address = sender->Address();
    const bool visible = !sender->isHidden();
    if (visible) {
        SetAddressText(record->Address);
        UpdateAddressBarIcon();
    }
    QueueTabRebuild();
}

void TBookmarksForm::WBIconChanged(TWebView* sender, const QIcon& icon) {
    // The engine fetched the site's icon in the background; it is kept in
    // the cache once per site, so tabs and the address box show it later
    // without fetching again.
    if (Closing || icon.isNull() || !RecordOf(BrowserPageList, sender)) return;
    const QString name = SiteIcons::IconFileName(sender->Address());
    if (name.size() <= 4) return;
    const QString folder = AppPaths::DataFile(QStringLiteral("favicons"));
    const QString path = folder + u'/' + name;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(folder);
        QSaveFile file(path);
        const QImage image = icon.pixmap(QSize(16, 16)).toImage();
        const QByteArray format = QImageWriter::supportedImageFormats().contains("ico") ? "ico" : "png";
        if (!image.isNull() && file.open(QIODevice::WriteOnly) && image.save(&file, format.constData()))
            file.commit();
    }
    if (!sender->isHidden()) UpdateAddressBarIcon();
    QueueTabRebuild();
}

void TBookmarksForm::WBProgressChange(TWebView* sender, int progress) {
    if (Closing || !RecordOf(BrowserPageList, sender)) return;
    ProgressBar->setMaximum(100);
    ProgressBar->setValue(progress >= 100 ? 0 : progress);
}

void TBookmarksForm::WBStatusTextChange(TWebView* sender, const QString& text) {
    if (Closing || !RecordOf(BrowserPageList, sender)) return;
    if (isVisible() && !sender->isHidden()) StatusText->setText(text.left(StatusTextMax));
}

void TBookmarksForm::WBTitleChange(TWebView* sender, const QString& title) {
    if (Closing) return;
    if (TWBData* record = RecordOf(BrowserPageList, sender)) record->Title = sender->Title();
    BrowserPagesToolbarResize();
    QueueTabRebuild();
}

void TBookmarksForm::WBScriptError(TWebView* sender, const QString& message, int line, const QString& source) {
    // The script goes on; the error shows only when asked for, in a window
    // that never holds up the program.
    if (Closing || !ShowBrowserScriptErrors) return;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Orvelle - Script Error"),
                                QStringLiteral("Line %1 of %2:\n%3").arg(line).arg(source, message),
                                QMessageBox::Close, this);
    box->setModal(false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("ScriptErrorBox"));
    box->show();
}

// ---- Commands on the active page

QString TBookmarksForm::HomePageAddress() const {
    return BrowserHomePage.trimmed().isEmpty() ? QStringLiteral("about:blank") : BrowserHomePage.trimmed();
}

// "Home"
void TBookmarksForm::BrowserHomeButtonClick() {
    if (TWebView* active = ActiveBrowser()) (void)active->Navigate(HomePageAddress());
    UpdateStatus();
}

// "Back"
void TBookmarksForm::BrowserBackClick() {
    if (TWebView* active = ActiveBrowser()) active->back();
    UpdateStatus();
}

// "Forward"
void TBookmarksForm::BrowserForwardClick() {
    if (TWebView* active = ActiveBrowser()) active->forward();
    UpdateStatus();
}

// "Refresh"
void TBookmarksForm::BrowserRefreshClick() {
    if (TWebView* active = ActiveBrowser()) active->reload();
    UpdateStatus();
}

// "Stop": the engine stops at once; nothing waits for it.
void TBookmarksForm::BrowserStopClick() {
    if (TWebView* active = ActiveBrowser()) active->stop();
    UpdateStatus();
}

void TBookmarksForm::SetPopupMode(int mode) {
    PopupNewPageMode = mode;
    Command(QStringLiteral("PopupAskUser1"))->setChecked(mode == 0);
    Command(QStringLiteral("PopupDisallowAll1"))->setChecked(mode == 1);
    Command(QStringLiteral("PopupNewPage1"))->setChecked(mode == 2);
    UpdateNoNameRule();
}

namespace {
// The "Document Download Settings" items.
const char* const DownloadOptionNames[] = {"DownloadImages1", "AllowVideos1", "AllowBackgroundSounds1",
                                           "AllowScripting1", "AllowJava1",   "AllowActiveX1"};
} // namespace

void TBookmarksForm::ApplyDownloadOptions(TWebView* control) {
    const auto checked = [this](const char* name) { return Command(QString::fromLatin1(name))->isChecked(); };
    QWebEngineSettings* settings = control->page()->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, checked("DownloadImages1"));
    // Videos play only when the user starts them; background sounds are
    // the page's sound as a whole.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !checked("AllowVideos1"));
    control->page()->setAudioMuted(!checked("AllowBackgroundSounds1"));
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, checked("AllowScripting1"));
    // Java applets and ActiveX controls do not exist in this engine; its
    // plug-ins (the PDF viewer) stand for them.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled,
                           checked("AllowJava1") && checked("AllowActiveX1"));
}

// A "Document Download Settings" item: both copies are one command.
void TBookmarksForm::DownloadOptionClick() {
    for (int i = int(BrowserPageList.size()) - 1; i >= 0; --i)
        if (BrowserPageList[i].Live()) ApplyDownloadOptions(BrowserPageList[i].Control);
}

// A "Text Font Size" item
void TBookmarksForm::TextSizeClick(int size) {
    BrowserTextSize = std::clamp(size, 0, 4);
    static const char* const names[] = {"TextSmallest1", "TextSmall1", "TextMedium1", "TextLarge1",
                                        "TextLargest1"};
    for (int i = 0; i < 5; ++i)
        Command(QString::fromLatin1(names[i]))->setChecked(i == BrowserTextSize);
    for (int i = int(BrowserPageList.size()) - 1; i >= 0; --i)
        if (BrowserPageList[i].Live()) BrowserPageList[i].Control->SetTextSize(BrowserTextSize);
}

// "Find Text In Web Page": the "Web Page Find Text" tool window
void TBookmarksForm::FindTextInWebPageClick() {
    if (!ActiveBrowser()) return;
    if (!FindTextForm) {
        FindTextForm = new QDialog(this, Qt::Tool);
        FindTextForm->setObjectName(QStringLiteral("FindTextForm"));
        FindTextForm->setWindowTitle(QStringLiteral("Web Page Find Text"));
        auto* layout = new QHBoxLayout(FindTextForm);
        FindTextBox = new QLineEdit(FindTextForm);
        FindTextBox->setObjectName(QStringLiteral("FindTextBox"));
        auto* find = new QPushButton(QStringLiteral("Find"), FindTextForm);
        find->setAutoDefault(false);
        layout->addWidget(FindTextBox, 1);
        layout->addWidget(find);
        connect(find, &QPushButton::clicked, this, [this] { FindInPage(FindTextBox->text()); });
        connect(FindTextBox, &QLineEdit::returnPressed, this, [this] { FindInPage(FindTextBox->text()); });
    }
    FindTextForm->show();
    FindTextForm->raise();
    // The user types the text next: the tool window takes the keys, also
    // when it was already open behind the page that had them.
    FindTextForm->activateWindow();
    FindTextBox->setFocus();
    FindTextBox->selectAll();
    UpdateStatus();
}

void TBookmarksForm::FindInPage(const QString& text) {
    TWebView* active = ActiveBrowser();
    if (!active || text.isEmpty()) return;
    // Each search starts again at the top: the previous match is dropped
    // first, so the first match is found and scrolled into view.
    active->page()->findText(QString());
    active->page()->findText(text);
}

// "Scroll Top" / "Bottom"
void TBookmarksForm::ScrollPageClick(bool bottom) {
    TWebView* active = ActiveBrowser();
    if (!active) return;
    if (bottom)
        active->ReadDocument(psScrollBottom, {}, this, {});
    else
        active->ReadDocument(psScrollTo, {0, 0}, this, {});
    UpdateStatus();
}

// "Save Current Web Page as..." / "Save Web Page as..."
void TBookmarksForm::SavePageClick() {
    TWebView* active = ActiveBrowser();
    if (!active) return;
    QPointer<TWebView> page(active);
    QFileDialog dialog(this, QStringLiteral("Save Web Page"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Web page, complete (*.html *.htm)"),
                           QStringLiteral("Web archive (*.mhtml)")});
    dialog.selectFile(active->Title().isEmpty() ? QStringLiteral("page.html") : active->Title() + ".html");
    if (ExecModal(dialog) != QDialog::Accepted || !page || page->Closed) return;
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty()) return;
    page->page()->save(path, path.endsWith(QStringLiteral(".mhtml"), Qt::CaseInsensitive)
                                 ? QWebEngineDownloadRequest::MimeHtmlSaveFormat
                                 : QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
}
