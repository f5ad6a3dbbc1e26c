/*
 * Builds each message box from a fresh TteDynaMess. SetUpBox fills in what they share, the calling
 * function then relabels, moves or hides buttons, and the result of ExecModal is returned
 * unchanged.
 */
#include "MessageBoxes.h"

#include "app/ui/ModalRunner.h"
#include "app/ui/TeDynaMess.h"

#include "controls/MMButton.h"

#include <QPushButton>

namespace {

// The steps every box shares: the help topic, the text, the kind.
void SetUpBox(TteDynaMess& box, TMessageKind kind, const QString& text, const QString& helpTopic) {
    box.HelpTopic = helpTopic;
    box.SetMessage(text);
    box.SetKind(kind);
}

} // namespace

int ShowMessageBox(TMessageKind kind, const QString& text, const QString& helpTopic) {
    TteDynaMess box;
    SetUpBox(box, kind, text, helpTopic);
    box.Button2->setText(QStringLiteral("&OK"));
    // The single button takes the right-hand place, the x of 305 that the second button has in
    // ShowYesNoBox.
    box.Button2->move(305, box.Button2->y());
    box.MMButton1->hide();
    box.Button3->hide();
    return ExecModal(box);
}

int ShowYesNoBox(TMessageKind kind, const QString& text, const QString& helpTopic) {
    TteDynaMess box;
    SetUpBox(box, kind, text, helpTopic);
    // Two buttons 80 wide, 8 pixels apart: the first ends at 217 + 80 = 297 and the second starts
    // at 305.
    box.Button2->setGeometry(217, box.Button2->y(), 80, box.Button2->height());
    box.MMButton1->setGeometry(305, box.MMButton1->y(), 80, box.MMButton1->height());
    box.Button3->hide();
    return ExecModal(box);
}

int ShowYesNoCancelBox(TMessageKind kind, const QString& text, const QString& helpTopic) {
    TteDynaMess box;
    // All three buttons stay as the box was constructed.
    SetUpBox(box, kind, text, helpTopic);
    return ExecModal(box);
}

int ShowChoiceBox(TMessageKind kind, const QString& text, const QString& helpTopic,
                  const QString& actionCaption, const QString& refusalCaption, const QString& cancelCaption) {
    TteDynaMess box;
    SetUpBox(box, kind, text, helpTopic);
    box.Button2->setText(actionCaption);
    box.MMButton1->setText(refusalCaption);
    box.Button3->setText(cancelCaption);
    box.LayoutButtons();
    return ExecModal(box);
}
