/*
 * Builds a modal choice window whose answer is the number passed to done, with one "Welcome" tab
 * holding two large choice buttons and a check box. The constructor creates the widgets, lays them
 * out and then settles which button the keyboard reaches first. Three buttons and reject end the
 * window, while Help leaves it open. The check box takes no part in the result: the caller reads
 * it through AlwaysShow, whichever way the window was closed.
 */
#include "StartmodeForm.h"

#include "app/core/HelpTopics.h"
#include "app/ui/HelpViewer.h"

#include "controls/DialogKeys.h"
#include "controls/MFButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A large button with a picture, a heading and a description. The labels let
// the clicks through to the button.
TMFButton* ChoiceButton(const QIcon& icon, const QString& heading, const QString& description,
                        QWidget* parent) {
    auto* button = new TMFButton(parent);
    button->SetTabStop(true);
    button->SetFramed3d(true);
    // The button itself gets no text, only labels on top of it, so a screen reader needs the
    // heading given here.
    button->setAccessibleName(heading);
    button->setMinimumHeight(96);
    // The layout sits on the button, which makes the labels its children: they move, resize and
    // are deleted with it.
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(14);
    auto* picture = new QLabel(button);
    picture->setPixmap(icon.pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    // Heading and description are plain text set into markup, so both are escaped: a "<" or "&" in
    // them shows as typed.
    auto* text = new QLabel(
        QStringLiteral("<b>%1</b><br>%2").arg(heading.toHtmlEscaped(), description.toHtmlEscaped()), button);
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    for (QWidget* label : {static_cast<QWidget*>(picture), static_cast<QWidget*>(text)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(picture);
    // The text takes all width the picture leaves: in a button 500 wide with a picture of 48, that
    // is 500 - 12 - 12 - 14 - 48 = 414.
    layout->addWidget(text, 1);
    return button;
}

} // namespace

TStartmodeForm::TStartmodeForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Orvelle Startup Mode"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumWidth(520);

    PageControl = new QTabWidget(this);
    auto* welcome = new QWidget(PageControl);
    PageControl->addTab(welcome, QStringLiteral(" Welcome "));

    auto* intro = new QLabel(
        QStringLiteral("Orvelle can be used either as a stand-alone bookmark manager or a combination "
                       "of a bookmark manager and browser. Please choose which mode you would like "
                       "to use by clicking on the appropriate option below."),
        welcome);
    intro->setWordWrap(true);
    ManagerButton = ChoiceButton(
        QIcon(QStringLiteral(":/orvelle/orvelle-icon.png")), QStringLiteral("Bookmark Manager"),
        QStringLiteral(
            "Choose this option to use Orvelle to collect URLs and Notes from other browsers. Launching "
            "bookmarks in this mode will launch the URL in your default web browser."),
        welcome);
    ManagerAndBrowserButton = ChoiceButton(
        QIcon(QStringLiteral(":/orvelle/icons/internet-web-browser.svg")), QStringLiteral("Bookmark Manager and Browser"),
        QStringLiteral(
            "Selecting this option enables you to all the facilities of the above option and enables the "
            "built in web browser. Launching bookmarks in this mode will only be opened within Orvelle's "
            "basic browser."),
        welcome);
    auto* note = new QLabel(
        QStringLiteral("This option can be changed at any time within the Orvelle Settings."), welcome);
    note->setWordWrap(true);
    AlwaysShowCheck =
        new QCheckBox(QStringLiteral("Always show this window every time Orvelle is started"), welcome);
    // Starts checked, so AlwaysShow() is true unless the user clears it, even when the window ends
    // with 2.
    AlwaysShowCheck->setChecked(true);

    auto* page = new QVBoxLayout(welcome);
    page->addWidget(intro);
    page->addWidget(ManagerButton);
    page->addWidget(ManagerAndBrowserButton);
    page->addWidget(note);
    page->addWidget(AlwaysShowCheck);

    TeButton1 = new QPushButton(QStringLiteral("&Help"), this);
    CloseButton = new QPushButton(QStringLiteral("&Close Orvelle"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(TeButton1);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    // The manager choice is the one given to the key handling here, and it also gets the focus
    // below.
    SetDialogKeyButtons(this, ManagerButton, nullptr);
    ManagerButton->setFocus();
    // A QPushButton in a QDialog is auto-default from the start and would answer Enter once it has
    // the focus or no other default exists. Help and Close give that up.
    for (QPushButton* button : {TeButton1, CloseButton})
        button->setAutoDefault(false);
    // The results are plain numbers that the caller compares with, not QDialog's Accepted (1) and
    // Rejected (0), so they must change together with the caller.
    connect(ManagerButton, &QAbstractButton::clicked, this, [this] { done(6); });
    connect(ManagerAndBrowserButton, &QAbstractButton::clicked, this, [this] { done(7); });
    connect(CloseButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(TeButton1, &QPushButton::clicked, this, &TStartmodeForm::TeButton1Click);
}

bool TStartmodeForm::AlwaysShow() const {
    return AlwaysShowCheck->isChecked();
}

// The close box ends the program like "&Close Orvelle".
void TStartmodeForm::reject() {
    // QDialog's own reject would end with 0, which is none of this window's results. Esc comes
    // through here too.
    done(2);
}

// "&Help"
void TStartmodeForm::TeButton1Click() {
    // The part before "::" is the help file, the part after it the page inside that file.
    DisplayHelpTopic(HelpFilePath() + QStringLiteral("::/Pages/Welcome.html"));
}
