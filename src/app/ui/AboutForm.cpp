/*
 * Builds the About dialog entirely in its constructor: a tab page with product, memory and legal
 * groups, and a row of buttons below it. The buttons and the web link lead to two methods that
 * pass an address to ShellOpen, a replaceable callable that opens it outside the program. Memory
 * figures are read once, at the end of construction, and put into labels created earlier.
 * ShowAboutBox creates the dialog, runs it modally and discards it.
 */
#include "AboutForm.h"

#include "app/core/MakerInfo.h"
#include "base/TextFunctions.h"
#include "app/ui/DialogResources.h"
#include "app/ui/ExternalLinks.h"
#include "app/ui/ModalRunner.h"

#include "controls/DialogKeys.h"
#include "controls/MFButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QFont VerdanaFont(int pointSize, bool bold = false) {
    QFont font(QStringLiteral("Verdana"));
    // The hint lets Qt choose another sans-serif font where Verdana is not installed.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// Made without a parent; the layout it is added to gives it one, which then owns and deletes it.
QLabel* WrappedLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfAbout::TfAbout(QWidget* parent) : QDialog(parent) {
    // Called before the pictures below are loaded from ":/orvelle/dialogs/". QPixmap reports no
    // error for a path it cannot find and just stays empty.
    EnsureDialogResources();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Orvelle - About"));
    // Set before the child widgets are made, as they inherit it and the buttons are measured with
    // it.
    setFont(VerdanaFont(8));
    setFixedSize(540, 420);
    // Set here as a default that can be replaced, so the links can be followed without starting an
    // outside program.
    ShellOpen = [](const QString& address) { OpenURLOutside(address); };

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("  About  "));

    SidePicture = new QLabel;
    SidePicture->setObjectName(QStringLiteral("SidePicture"));
    SidePicture->setPixmap(QPixmap(QStringLiteral(":/orvelle/dialogs/about-side.png")));
    SidePicture->setFixedSize(110, 318);
    SidePicture->setFrameStyle(QFrame::Box | QFrame::Plain);

    // The product, its maker and the maker's address.
    auto* productGroup = new QGroupBox;
    ProductIcon = new QLabel;
    ProductIcon->setObjectName(QStringLiteral("ProductIcon"));
    ProductIcon->setPixmap(QPixmap(QStringLiteral(":/orvelle/dialogs/product-icon.png")));
    ProductIcon->setFixedSize(40, 40);
    ProductLabel = new QLabel(
        QStringLiteral("%1 version %2").arg(QLatin1String(ProductName), QLatin1String(ProductVersion)));
    ProductLabel->setObjectName(QStringLiteral("ProductLabel"));
    ProductLabel->setFont(VerdanaFont(10, true));
    // arg replaces every "%1", so the one address serves as both the link target and the visible
    // text.
    WebLink = new QLabel(
        QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%1</a>").arg(QLatin1String(MakerWebSite)));
    WebLink->setObjectName(QStringLiteral("WebLink"));
    WebLink->setCursor(Qt::PointingHandCursor);
    WebLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel emits linkActivated because it is not told to open external links itself. The lambda
    // ignores the link text, so the label and the website button take the same path.
    connect(WebLink, &QLabel::linkActivated, this, [this] { OpenMakerWebSite(); });
    auto* productGrid = new QGridLayout(productGroup);
    // The icon spans the rows of the product name and the description; the link sits in the third
    // row, in the text column.
    productGrid->addWidget(ProductIcon, 0, 0, 2, 1, Qt::AlignTop);
    productGrid->addWidget(ProductLabel, 0, 1);
    productGrid->addWidget(
        WrappedLabel(QStringLiteral("Bookmarks, a tabbed web browser and notes in one program.\n"
                                    "Copyright \u00A9 Trel. All rights reserved.")),
        1, 1);
    productGrid->addWidget(WebLink, 2, 1);
    productGrid->setColumnStretch(1, 1);

    // The machine's memory.
    auto* memoryGroup = new QGroupBox;
    TotalRamValue = new QLabel;
    TotalRamValue->setObjectName(QStringLiteral("TotalRamValue"));
    AvailRamValue = new QLabel;
    AvailRamValue->setObjectName(QStringLiteral("AvailRamValue"));
    auto* memoryGrid = new QGridLayout(memoryGroup);
    memoryGrid->addWidget(new QLabel(QStringLiteral("Total RAM (Physical Mem):")), 0, 0);
    memoryGrid->addWidget(TotalRamValue, 0, 1);
    memoryGrid->addWidget(new QLabel(QStringLiteral("Available RAM (Physical Mem):")), 1, 0);
    memoryGrid->addWidget(AvailRamValue, 1, 1);
    memoryGrid->setColumnStretch(1, 1);

    // The legal notice.
    auto* legalGroup = new QGroupBox;
    auto* legalLayout = new QVBoxLayout(legalGroup);
    legalLayout->addWidget(WrappedLabel(
        QStringLiteral("Warning: this program is protected by copyright law and international treaties. "
                       "Copying or distributing it, or any part of it, without the maker's permission may "
                       "lead to civil and criminal penalties.")));

    auto* column = new QVBoxLayout;
    column->addWidget(productGroup);
    column->addWidget(memoryGroup);
    column->addWidget(legalGroup);
    // Takes up the spare height, so the three groups stay together at the top.
    column->addStretch();
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addWidget(SidePicture, 0, Qt::AlignTop);
    pageLayout->addLayout(column, 1);

    const auto button = [this](const char* name, const QString& caption) {
        auto* made = new TMFButton(this); // measured in the window's own font
        made->setObjectName(QLatin1String(name));
        made->SetCaption(caption);
        made->SetTabStop(true);
        made->SetFramed3d(true);
        // At least 112 pixels wide, more for a long caption: a text of 60 pixels gives 100 and is
        // raised to 112, one of 90 gives 130. This leaves room for translated or larger text.
        made->setFixedSize(qMax(112, made->fontMetrics().horizontalAdvance(caption) + 40), 25);
        return made;
    };
    WebsiteButton = button("WebsiteButton", QStringLiteral("&Trel Website"));
    EmailButton = button("EmailButton", QStringLiteral("Send &E.mail"));
    CloseButton = button("CloseButton", QStringLiteral("&Close"));
    // Must follow the creation of CloseButton, which is passed for both key roles.
    SetDialogKeyButtons(this, CloseButton, CloseButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(WebsiteButton);
    buttons->addWidget(EmailButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(WebsiteButton, &QAbstractButton::clicked, this, &TfAbout::OpenMakerWebSite);
    connect(EmailButton, &QAbstractButton::clicked, this, &TfAbout::SendEmail);
    connect(CloseButton, &QAbstractButton::clicked, this, &TfAbout::reject);
    // Asked for before the window is shown; Qt remembers it and gives Close the focus when the
    // window becomes active.
    CloseButton->setFocus();

    // Comes after the value labels exist, since ShowMemoryStatus writes to them at once. The
    // figures do not change while the window stays open.
    ShowMemoryStatus({GetTotalPhysMem(), GetAvailPhysMem(), GetAvailVirtualMem()});
}

// Takes the figures as a parameter and does not query the system, so it can show any given values.
// The available line holds two of them, physical memory first and virtual memory in brackets.
void TfAbout::ShowMemoryStatus(const TMemoryStatus& status) {
    TotalRamValue->setText(FormatByteSize(status.TotalPhys));
    AvailRamValue->setText(FormatByteSize(status.AvailPhys) + QStringLiteral("  ") +
                           QStringLiteral("( Virt. RAM: ") + FormatByteSize(status.AvailVirtual) +
                           QStringLiteral(")"));
}

void TfAbout::OpenMakerWebSite() {
    // "&Trel Website" and the web link
    if (ShellOpen) ShellOpen(QString::fromLatin1(MakerWebSite));
}

// The "mailto:" prefix makes the address a URL, so mail goes through the same ShellOpen as the
// website. An empty ShellOpen makes the button do nothing.
void TfAbout::SendEmail() {
    // "Send &E.mail"
    if (ShellOpen) ShellOpen(QStringLiteral("mailto:") + QString::fromLatin1(DirectSupportEmail));
}

void ShowAboutBox(QWidget* owner) {
    // Lives on the stack, so it is destroyed when ExecModal returns, and each call builds a new
    // window with fresh memory figures.
    TfAbout about(owner);
    ExecModal(about);
}
