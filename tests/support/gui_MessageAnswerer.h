#pragma once
// Scripted answers to the program's modal windows, so that no test ever
// waits on one. While an answerer lives, every window shown through
// ExecModal (every message box, the password dialog, the tips window, the
// About box) is handed to it: it records what was asked and answers with the
// next scripted answer, in order, by pressing the real buttons. A window
// that no answer was scripted for fails the test and is cancelled; answers
// left over when the answerer ends fail the test too.
//
//   TMessageAnswerer answerer;
//   answerer.Expect(mkWarning, "delete the selected", brFirst);
//   ... run the command that asks ...
//   QCOMPARE(answerer.Asked().size(), 1);

#include "app/ui/MessageBoxes.h"
#include "app/ui/ModalRunner.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TMessageAnswerer {
public:
    enum TFailMode {
        fmFailTest, // a window without an answer, or answers left over, fail the running test
        fmRecord    // they are only recorded in Failures() (for testing the answerer itself)
    };

    explicit TMessageAnswerer(TFailMode failMode = fmFailTest);
    ~TMessageAnswerer();
    TMessageAnswerer(const TMessageAnswerer&) = delete;
    TMessageAnswerer& operator=(const TMessageAnswerer&) = delete;

    // Message boxes. Answer presses the button that gives the result (6, 7
    // or 2); a 2 on a box without a Cancel button closes it by its close box.
    TMessageAnswerer& Answer(int result);
    TMessageAnswerer& CloseBox();
    // The same, and the box must be of this kind with this text in its message.
    TMessageAnswerer& Expect(TMessageKind kind, const QString& textPart, int result);

    // The password dialog: types the password (and the repeat, in set-password
    // mode) and presses OK. When the dialog stays open after an answer, the
    // next scripted password answer goes to the same dialog.
    TMessageAnswerer& AnswerPassword(const QString& password, const QString& repeat = QString());
    TMessageAnswerer& CancelPassword();

    // Any other window of the given class: the action answers it.
    template <class TDialog> TMessageAnswerer& AnswerWith(std::function<void(TDialog&)> action) {
        return AnswerDialog(TDialog::staticMetaObject.className(),
                            [action](QDialog& dialog) { action(static_cast<TDialog&>(dialog)); });
    }
    TMessageAnswerer& AnswerDialog(const QString& className, std::function<void(QDialog&)> action);

    struct TAsked {
        QString ClassName;                 // "TteDynaMess", "TInputForm", ...
        QString Title;                     // the window title
        TMessageKind Kind = mkInformation; // message boxes only
        QString Text;                      // the message, or the password dialog's prompt
        QString HelpTopic;                 // message boxes only
        QStringList Captions;              // the answer buttons shown, in order (message boxes)
        QList<QRect> ButtonRects;          // their places in the client area
        QList<bool> OpenAfter;             // per scripted answer: the window was still open after it
        int Result = 0;                    // what the window returned
    };
    const QList<TAsked>& Asked() const { return AskedWindows; }
    // The message boxes alone.
    QList<TAsked> AskedBoxes() const;
    int PendingAnswers() const { return int(Script.size()); }
    const QStringList& Failures() const { return FailureList; }

private:
    struct TStep {
        QString ClassName;
        std::function<void(QDialog&)> Action;
        QString Description;
    };

    void Answer(QDialog& dialog);
    void Fail(const QString& message);
    TMessageAnswerer& Push(TStep step);

    TFailMode FailMode;
    TModalAnswerer Previous;
    QList<TStep> Script;
    QList<TAsked> AskedWindows;
    QStringList FailureList;
};
