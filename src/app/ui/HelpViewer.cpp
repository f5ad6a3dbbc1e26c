/*
 * Shows help pages from a local folder in a single window that is reused while it is open. A topic
 * address is split into folder and page, the page is looked up, and either the file or a not-found
 * notice is displayed; the window is then tied to its current owner and brought to the front.
 * Clicked links go through LinkClicked, which sends web and mail addresses outside and looks up
 * the others in the help folder. SourceChanged records the page that was loaded, and relative
 * links start from that record.
 */
#include "HelpViewer.h"

#include "app/ui/ModalRunner.h"
#include "app/ui/ExternalLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Closing the viewer deletes it, which sets this QPointer to null, so the next Instance call makes
// a new window instead of returning a dangling one.
QPointer<THelpViewer>& TheViewer() {
    static QPointer<THelpViewer> viewer;
    return viewer;
}

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}
} // namespace

void DisplayHelpTopic(const QString& topicAddress) {
    if (topicAddress.isEmpty()) return;
    THelpViewer::Instance()->ShowTopic(topicAddress);
}

bool ShowHelpTopic(const QString& page) {
    // Joins folder and page with "::/", so the page Pages/Welcome.html ends up behind the help
    // path and that mark. ShowTopic splits the address again.
    DisplayHelpTopic(HelpFilePath() + QStringLiteral("::/") + page);
    return true;
}

THelpViewer* THelpViewer::Instance() {
    if (!TheViewer()) TheViewer() = new THelpViewer;
    return TheViewer();
}

THelpViewer* THelpViewer::Existing() {
    return TheViewer();
}

// A dialog-type window, so that the window manager is told whose window it
// is, with the buttons of an ordinary window.
THelpViewer::THelpViewer()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Help open beside the main window must not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Orvelle Help"));
    resize(680, 540);

    BackButton = new QToolButton(this);
    BackButton->setText(QStringLiteral("&Back"));
    BackButton->setEnabled(false);
    ForwardButton = new QToolButton(this);
    ForwardButton->setText(QStringLiteral("&Forward"));
    ForwardButton->setEnabled(false);

    PageView = new QTextBrowser(this);
    PageView->setObjectName(QStringLiteral("HelpPage"));
    // QTextBrowser then only reports a click through anchorClicked and does not follow the link
    // itself, which leaves the choice to LinkClicked.
    PageView->setOpenLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(buttons);
    layout->addWidget(PageView);

    connect(BackButton, &QToolButton::clicked, PageView, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, PageView, &QTextBrowser::forward);
    connect(PageView, &QTextBrowser::backwardAvailable, BackButton, &QToolButton::setEnabled);
    connect(PageView, &QTextBrowser::forwardAvailable, ForwardButton, &QToolButton::setEnabled);
    connect(PageView, &QTextBrowser::anchorClicked, this, &THelpViewer::LinkClicked);
    connect(PageView, &QTextBrowser::sourceChanged, this, &THelpViewer::SourceChanged);
}

void THelpViewer::ShowTopic(const QString& topicAddress) {
    const THelpTopic topic = SplitHelpTopic(topicAddress);
    // Kept in the member, not a local, because links clicked later are searched for in the same
    // folder.
    HelpFolder = topic.HelpFolder.isEmpty() ? HelpFilePath() : topic.HelpFolder;
    const QString file = FindHelpPage(HelpFolder, topic.PagePath);
    if (file.isEmpty())
        ShowMissing(HelpFolder, topic.PagePath);
    else
        ShowFile(file);
    // Attached before show, so that a new window already has its owner when the window manager
    // first sees it.
    AttachTo(OwnerWindow(this));
    show();
    raise();
    activateWindow();
}

void THelpViewer::AttachTo(QWidget* owner) {
    // Nothing to do for the same owner, unless the native window that carries the relation does
    // not exist yet.
    if (owner == OwnerWidget && (!owner || windowHandle())) return;
    if (OwnerWidget) disconnect(OwnerWidget, &QObject::destroyed, this, nullptr);
    OwnerWidget = owner;
    // The window it was opened from may go first (a message box): it then
    // belongs to the window that is left.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] {
            // Cleared first, so that the AttachTo call below does not try to disconnect from the
            // object being destroyed. A hidden viewer waits for the next ShowTopic to get an
            // owner.
            OwnerWidget = nullptr;
            if (isVisible()) AttachTo(OwnerWindow(this));
        });
    // Read before setWindowFlags, which hides the window: afterwards isVisible would be false and
    // the window would not be shown again.
    const bool shown = isVisible();
    const QRect bounds = geometry();
    // The viewer stays on top exactly when its owner does; otherwise it could open beneath such an
    // owner.
    Qt::WindowFlags flags = windowFlags() & ~Qt::WindowStaysOnTopHint;
    if (owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint)) flags |= Qt::WindowStaysOnTopHint;
    if (flags != windowFlags()) setWindowFlags(flags); // hides the window
    // winId forces the native window into being. Without it windowHandle could be null, here and
    // for the owner.
    winId();
    if (owner) owner->window()->winId();
    windowHandle()->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
    // The window manager hears of a new owner when the window is shown.
    if (shown) {
        hide();
        setGeometry(bounds);
        show();
    }
}

void THelpViewer::ShowFile(const QString& filePath) {
    MissingPagePath.clear();
    PageView->setSource(QUrl::fromLocalFile(filePath));
}

// Runs for Back and Forward too, not just for ShowFile, so ShownFile and the title follow the page
// on display.
void THelpViewer::SourceChanged(const QUrl& url) {
    if (!url.isLocalFile()) return;
    ShownFile = url.toLocalFile();
    MissingPagePath.clear();
    const QString title = PageView->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Orvelle Help")
                                   : QStringLiteral("Orvelle Help - ") + title);
}

void THelpViewer::ShowMissing(const QString& helpFolder, const QString& pagePath) {
    ShownFile.clear();
    MissingPagePath = pagePath;
    // Also disables Back and Forward, through the availability signals connected in the
    // constructor.
    PageView->clearHistory();
    PageView->setHtml(
        QStringLiteral("<h2>Help page not found</h2>"
                       "<p>The help page &ldquo;%1&rdquo; could not be found in the help folder "
                       "&ldquo;%2&rdquo;.</p>"
                       "<p>The program's help may not be installed completely.</p>")
            .arg(Escaped(pagePath), Escaped(QDir::toNativeSeparators(helpFolder))));
    setWindowTitle(QStringLiteral("Orvelle Help"));
}

void THelpViewer::LinkClicked(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto")) {
        OpenURLOutside(url.toString());
        return;
    }
    // An empty scheme is a relative link and goes on; any other scheme is ignored without a
    // message.
    if (!scheme.isEmpty() && scheme != QLatin1String("file")) return;

    // A link to a part of the page shown.
    if (url.path().isEmpty() && url.hasFragment()) {
        PageView->scrollToAnchor(url.fragment());
        return;
    }
    // A link to another page, found inside the help folder only.
    const QString base = ShownFile.isEmpty() ? HelpFolder : QFileInfo(ShownFile).absolutePath();
    // A file address is taken whole, while a relative path starts from the folder of the page
    // shown, or from HelpFolder when a notice is shown.
    const QString target = url.isLocalFile() ? url.toLocalFile() : QDir(base).filePath(url.path());
    // With HelpFolder /help, the target /help/Pages/../Images/a.html is cleaned to
    // /help/Images/a.html and becomes Images/a.html, a path counted from the help folder like the
    // one ShowTopic looks up.
    const QString relative = QDir(HelpFolder).relativeFilePath(QDir::cleanPath(target));
    const QString file = FindHelpPage(HelpFolder, relative);
    if (file.isEmpty()) {
        ShowMissing(HelpFolder, relative);
        return;
    }
    QUrl source = QUrl::fromLocalFile(file);
    // The lookup used the path alone, so the fragment is put back to open the page at the linked
    // part.
    source.setFragment(url.fragment());
    PageView->setSource(source);
}
