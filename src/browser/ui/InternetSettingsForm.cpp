/*
 * Edits the browser's home page and offers to delete its browsing history. The home page is only
 * held in its box: accept() checks it, and the caller reads it from HomePage() afterwards. The
 * history is different, since its button runs the owner's callback at once and Cancel does not
 * bring anything back.
 */
#include "browser/ui/InternetSettingsForm.h"

#include "app/ui/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Stands for an empty box as well as for "Use Blank". accept() lets it through by its "about"
// scheme.
const QString BlankPage = QStringLiteral("about:blank");
} // namespace

TInternetSettingsForm::TInternetSettingsForm(const QString& homePage, const QString& currentPage, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("InternetSettingsForm"));
    setWindowTitle(QStringLiteral("Orvelle - Internet Settings"));
    auto* layout = new QVBoxLayout(this);

    auto* home = new QGroupBox(QStringLiteral("Home page"), this);
    auto* homeLayout = new QVBoxLayout(home);
    homeLayout->addWidget(new QLabel(QStringLiteral("The page that Home and New Home Page open:"), home));
    HomePageEdit = new QLineEdit(homePage, home);
    HomePageEdit->setObjectName(QStringLiteral("HomePageEdit"));
    HomePageEdit->setMinimumWidth(380);
    homeLayout->addWidget(HomePageEdit);
    auto* homeButtons = new QHBoxLayout;
    UseCurrentButton = new QPushButton(QStringLiteral("Use &Current"), home);
    UseBlankButton = new QPushButton(QStringLiteral("Use &Blank"), home);
    UseCurrentButton->setEnabled(!currentPage.isEmpty());
    // currentPage is captured by value: the parameter is a reference, and the click comes long
    // after the constructor has returned.
    connect(UseCurrentButton, &QPushButton::clicked, this, [this, currentPage] { HomePageEdit->setText(currentPage); });
    connect(UseBlankButton, &QPushButton::clicked, this, [this] { HomePageEdit->setText(BlankPage); });
    homeButtons->addStretch(1);
    homeButtons->addWidget(UseCurrentButton);
    homeButtons->addWidget(UseBlankButton);
    homeLayout->addLayout(homeButtons);
    layout->addWidget(home);

    auto* history = new QGroupBox(QStringLiteral("Browsing history"), this);
    auto* historyLayout = new QVBoxLayout(history);
    auto* historyText = new QLabel(
        QStringLiteral("Temporary files, cookies and the list of visited links of the built-in browser."), history);
    historyText->setWordWrap(true);
    historyLayout->addWidget(historyText);
    auto* historyButtons = new QHBoxLayout;
    HistoryStatus = new QLabel(history);
    HistoryStatus->setObjectName(QStringLiteral("HistoryStatus"));
    DeleteHistoryButton = new QPushButton(QStringLiteral("&Delete"), history);
    // The status text is set only after the callback has returned.
    connect(DeleteHistoryButton, &QPushButton::clicked, this, [this] {
        if (!DeleteBrowsingHistory) return;
        DeleteBrowsingHistory();
        HistoryStatus->setText(QStringLiteral("The browsing history was deleted."));
    });
    historyButtons->addWidget(HistoryStatus, 1);
    historyButtons->addWidget(DeleteHistoryButton);
    historyLayout->addLayout(historyButtons);
    layout->addWidget(history);

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    OkButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TInternetSettingsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TInternetSettingsForm::reject);
    layout->addWidget(buttons);
}

// The owner can assign DeleteBrowsingHistory only after construction, so the constructor cannot
// yet tell whether there is one. The button's state is therefore settled each time the dialog is
// shown; a callback assigned while it is open does not enable it.
void TInternetSettingsForm::showEvent(QShowEvent* event) {
    DeleteHistoryButton->setEnabled(bool(DeleteBrowsingHistory));
    QDialog::showEvent(event);
}

// A box holding only spaces counts as empty and gives the blank page.
QString TInternetSettingsForm::HomePage() const {
    const QString text = HomePageEdit->text().trimmed();
    return text.isEmpty() ? BlankPage : text;
}

void TInternetSettingsForm::accept() {
    // The page must be one the browser can load: a web address with a host,
    // a local file, or a blank page.
    const QString page = HomePage();
    // fromUserInput completes what was typed: a bare host name becomes an http address, and an
    // absolute path such as /srv/start.html becomes a file URL, so both pass. A mailto: or ftp:
    // address is valid but has none of the accepted schemes and is refused. The completed URL
    // serves only this check; HomePage() still returns the text as typed.
    const QUrl url = QUrl::fromUserInput(page);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    const bool loadable = url.isValid() && ((web && !url.host().isEmpty()) || url.isLocalFile() ||
                                            url.scheme() == QLatin1String("about"));
    // Returning without QDialog::accept() keeps the dialog open with the typed text in place to be
    // corrected.
    if (!loadable) {
        ShowMessageBox(mkError, QStringLiteral("The home page \"%1\" is not a valid address.").arg(page), QString());
        HomePageEdit->setFocus();
        return;
    }
    QDialog::accept();
}
