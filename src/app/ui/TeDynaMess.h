#pragma once
// The message window behind the four box functions: a white heading band
// with the kind's picture and heading, a strip in the kind's colour, the
// message, the Help button and up to three answer buttons. A message longer
// than its place makes the window taller, up to the screen's height, and
// scrolls beyond that, so the question and its buttons always stay in view.

#include "app/ui/MessageBoxes.h"

#include <QColor>
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
#include "controls/MMButton.h"

class TteDynaMess : public QDialog {
    Q_OBJECT
public:
    explicit TteDynaMess(QWidget* parent = nullptr);

    // The kind's title, heading, colour and picture. Kinds outside the four
    // are never passed.
    void SetKind(TMessageKind kind);
    TMessageKind Kind() const { return MessageKind; }
    // The message; the window grows to show it whole where the screen allows.
    // Message() gives it back as it was set.
    void SetMessage(const QString& text);
    QString Message() const;

    // Places the visible answer buttons from the right: each as wide as two
    // blanks, its caption and two blanks, plus 6 pixels; 10 pixels from the
    // client edge and 10 pixels apart. The Help button keeps its place.
    void LayoutButtons();

    // The window's title, heading and colour of each kind.
    static QString KindTitle(TMessageKind kind);
    static QString KindHeading(TMessageKind kind);
    static QColor KindColor(TMessageKind kind);

    // The text handed to the Help button: a full topic address, or empty.
    QString HelpTopic;

    QFrame* Panel1;
    QLabel* ImageExclamation;
    QLabel* ImageError;
    QLabel* ImageInformation;
    QLabel* ImageQuestion;
    QLabel* LargeLabel;
    QFrame* RzPanel1;
    QScrollArea* MessageScroll;
    QLabel* MessageLabel;
    // The Help and the second answer are the program's picture buttons, which
    // never take the focus (clicked with the mouse or their Alt letter); the
    // first answer is the default button Enter presses, the cancel button
    // the one Esc presses.
    TMMButton* MMButton4;   // "&Help"
    QPushButton* Button2;   // first answer: "&Yes", "&OK" or the caller's action
    TMMButton* MMButton1;   // second answer: "&No" or the caller's refusal
    QPushButton* Button3;   // "&Cancel" or the caller's cancel caption

public slots:
    void reject() override; // the close box, and Esc while Cancel is shown: result 2

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override; // centred on the screen

private:
    void MMButton4Click();
    void FitMessage();

    TMessageKind MessageKind = mkInformation;
    QString MessageText;
};
