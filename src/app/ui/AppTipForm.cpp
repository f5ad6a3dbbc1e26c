/*
 * Builds the fixed-size tips window, steps through a list of tips and keeps the reader's place
 * between openings. The constructor lays out the widgets, loads the tips, takes the stored index
 * and shows that tip. The Previous and Next handlers then only move TipIndex and leave the drawing
 * to ShowCurrentTip. Closing runs through done, which stores TipIndex before the dialog ends.
 * ShowAppTips wraps one modal run and carries the start-up setting in and out through the check
 * box.
 */
#include "AppTipForm.h"

#include "app/core/TipsFile.h"
#include "app/ui/DialogResources.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"
#include "platform/SettingsStore.h"

#include "controls/DialogKeys.h"
#include "controls/MFButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>

namespace {
// The style hint makes Qt choose another sans-serif face where Verdana is not installed.
QFont VerdanaFont(int pointSize, bool bold = false) {
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
} // namespace

TAppTipForm::TAppTipForm(QWidget* parent, const QString& tipsFile) : QDialog(parent) {
    // Comes before the pictures under ":/orvelle/dialogs/" are loaded below; a QPixmap or QImage
    // whose path is not found is just empty, with no error to catch.
    EnsureDialogResources();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Orvelle - Tips"));
    setFont(VerdanaFont(8));
    // Nothing here uses a layout: every child has a fixed place inside these 380 x 268 pixels, so
    // a change of size means moving the children by hand.
    setFixedSize(380, 268);

    HeadingPanel = new QFrame(this);
    HeadingPanel->setObjectName(QStringLiteral("HeadingPanel"));
    HeadingPanel->setGeometry(0, 0, 380, 54);
    HeadingPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // A plain child widget shows its parent's background; this makes the panel paint the Window
    // colour set just below.
    HeadingPanel->setAutoFillBackground(true);
    QPalette headingPalette = HeadingPanel->palette();
    headingPalette.setColor(QPalette::Window, headingPalette.color(QPalette::ToolTipBase));
    headingPalette.setColor(QPalette::WindowText, headingPalette.color(QPalette::ToolTipText));
    HeadingPanel->setPalette(headingPalette);

    HeadingIcon = new QLabel(HeadingPanel);
    HeadingIcon->setObjectName(QStringLiteral("HeadingIcon"));
    HeadingIcon->setGeometry(10, 7, 40, 40);
    HeadingIcon->setPixmap(QPixmap(QStringLiteral(":/orvelle/dialogs/tips.png")));
    HeadingIcon->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(QStringLiteral("Orvelle Tips"), HeadingPanel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(60, 6, 300, 24);
    Label1->setFont(VerdanaFont(12, true));

    Label2 = new QLabel(HeadingPanel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(61, 31, 300, 16);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(10, 62, 360, 148);
    Memo1->setReadOnly(true);
    Memo1->setFont(VerdanaFont(10));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    CheckBox1 = new QCheckBox(QStringLiteral("Do not show this window on startup"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(10, 215, 360, 18);

    // The window owns each button as its parent, so none is deleted by hand.
    const auto button = [this](const char* name, const QString& caption, const QRect& place) {
        auto* made = new TMFButton(this);
        made->setObjectName(QLatin1String(name));
        made->SetCaption(caption);
        made->setGeometry(place);
        made->SetTabStop(true);
        made->SetFramed3d(true); // a raised face like the window's other buttons
        return made;
    };
    HelpButton = button("HelpButton", QString(), QRect(10, 238, 26, 24));
    HelpButton->SetBitmapUp(QImage(QStringLiteral(":/orvelle/dialogs/help.png"))
                                .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    HelpButton->setToolTip(QStringLiteral("Help"));
    PreviousButton = button("PreviousButton", QStringLiteral("&Previous Tip"), QRect(112, 239, 92, 23));
    NextButton = button("NextButton", QStringLiteral("&Next Tip"), QRect(210, 239, 80, 23));
    CloseButton = button("CloseButton", QStringLiteral("&Close"), QRect(296, 239, 74, 23));
    SetDialogKeyButtons(this, NextButton, CloseButton);

    // Each call puts its second widget right after its first, so the chain has to be built in this
    // order: Next, Previous, Close, check box, Help, text.
    setTabOrder(NextButton, PreviousButton);
    setTabOrder(PreviousButton, CloseButton);
    setTabOrder(CloseButton, CheckBox1);
    setTabOrder(CheckBox1, HelpButton);
    setTabOrder(HelpButton, Memo1);
    NextButton->setFocus();

    connect(PreviousButton, &QAbstractButton::clicked, this, &TAppTipForm::PreviousButtonClick);
    connect(NextButton, &QAbstractButton::clicked, this, &TAppTipForm::NextButtonClick);
    connect(CloseButton, &QAbstractButton::clicked, this, [this] { done(brCancel); });
    connect(HelpButton, &QAbstractButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("Welcome.htm")); });

    // The order matters: loading sets TipCount and puts TipIndex back to 0, and the stored index
    // can only be checked against a known TipCount.
    LoadTipsFile(tipsFile.isEmpty() ? TipsFilePath() : tipsFile);
    ReadLastTipIndex();
    ShowCurrentTip();
}

void TAppTipForm::LoadTipsFile(const QString& path) {
    // The leading :: picks the free function; without it the name would mean this member.
    Tips = ::LoadTipsFile(path);
    TipCount = int(Tips.size());
    TipIndex = 0;
    if (TipCount == 0) {
        Label2->setText(QStringLiteral("No tips"));
        Memo1->setPlainText(QStringLiteral("No tips could be read from the file \"Tips.txt\"."));
    }
}

void TAppTipForm::ReadLastTipIndex() {
    const std::optional<qint32> stored =
        TSettingsStore::Instance().ReadInteger(AppTipFormKey(), QString::fromLatin1(LastTipIndexValue));
    if (!stored) return;
    // The tips file may have become shorter since the index was stored: 40 stored with 30 tips
    // gives 0, the first tip.
    TipIndex = (*stored >= 0 && *stored < TipCount) ? *stored : 0;
}

void TAppTipForm::WriteLastTipIndex() {
    TSettingsStore& store = TSettingsStore::Instance();
    store.WriteInteger(AppTipFormKey(), QString::fromLatin1(LastTipIndexValue), TipIndex);
    // Kept at once, as the window's other state is; a tip index that could
    // not be kept only means the next window starts elsewhere.
    if (!store.Flush())
        qWarning("The tips window could not keep its place: %s", qPrintable(store.LastError()));
}

void TAppTipForm::ShowCurrentTip() {
    // With no tips this leaves the "No tips" texts from LoadTipsFile in place.
    if (TipIndex < 0 || TipIndex >= TipCount) return;
    QString tip = Tips.at(TipIndex);
    tip.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Memo1->setPlainText(tip);
    // TipIndex counts from 0 and the reader from 1: index 0 of 12 shows "Tip 1 of 12".
    Label2->setText(QStringLiteral("Tip %1 of %2").arg(TipIndex + 1).arg(TipCount));
}

// From the first tip it wraps to the last: with 12 tips, index 0 becomes 11. Without the check for
// an empty list, TipIndex would become -1 and be stored on closing.
void TAppTipForm::PreviousButtonClick() {
    // "&Previous Tip"
    if (TipCount == 0) return;
    TipIndex = TipIndex <= 0 ? TipCount - 1 : TipIndex - 1;
    ShowCurrentTip();
}

void TAppTipForm::NextButtonClick() {
    // "&Next Tip"
    if (TipCount == 0) return;
    // The last tip wraps to the first: with 12 tips, index 11 becomes 0.
    TipIndex = TipIndex >= TipCount - 1 ? 0 : TipIndex + 1;
    ShowCurrentTip();
}

void TAppTipForm::done(int result) {
    WriteLastTipIndex();
    QDialog::done(result);
}

// QDialog's own reject would end with Rejected, which is 0; this gives the same result as
// CloseButton and still stores the index through done.
void TAppTipForm::reject() {
    done(brCancel);
}

void TAppTipForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, not over the window that opened it.
    if (!event->spontaneous()) CentreOnScreen(*this);
}

void ShowAppTips(QWidget* owner, bool& showAppTipsOnStartup) {
    TAppTipForm form(owner);
    form.CheckBox1->setChecked(!showAppTipsOnStartup);
    ExecModal(form);
    // The form lives on the stack, so its check box can still be read after the modal run, however
    // the window was closed.
    showAppTipsOnStartup = !form.CheckBox1->isChecked();
}
