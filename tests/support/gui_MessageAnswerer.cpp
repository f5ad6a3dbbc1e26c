/*
 * Keeps a queue of scripted steps and plays them against the modal windows handed to the installed
 * answerer. The scripting calls append steps, each holding a window class, an action and a
 * description for failure messages. When a window is shown, it is recorded first, then steps for
 * its class are run until it closes. A missing or mismatched step is reported through Fail, and
 * the window is rejected so that the code waiting on it goes on.
 */
#include "gui_MessageAnswerer.h"

#include "app/ui/InputForm.h"
#include "app/ui/TeDynaMess.h"
#include "controls/MMButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString KindName(TMessageKind kind) {
    return TteDynaMess::KindHeading(kind);
}

QString Describe(const TMessageAnswerer::TAsked& asked) {
    QString text = asked.ClassName + QStringLiteral(" \"") + asked.Title + u'"';
    if (!asked.Text.isEmpty()) text += QStringLiteral(": ") + asked.Text;
    if (!asked.Captions.isEmpty())
        text += QStringLiteral(" [") + asked.Captions.join(QStringLiteral(" | ")) + u']';
    return text;
}

// Gives null for a result that has no button. A hidden button is still returned, so the caller has
// to check for that.
QAbstractButton* ButtonForResult(TteDynaMess& box, int result) {
    switch (result) {
    case brFirst:
        return box.Button2;
    case brSecond:
        return box.MMButton1;
    case brCancel:
        return box.Button3;
    default:
        return nullptr;
    }
}

} // namespace

TMessageAnswerer::TMessageAnswerer(TFailMode failMode) : FailMode(failMode) {
    // The installed function holds this object's address, so it must be taken out before the
    // object goes. The one it replaces is kept to put back then, which means nested answerers must
    // end in reverse order.
    Previous = SetModalAnswerer([this](QDialog& dialog) { Answer(dialog); });
}

TMessageAnswerer::~TMessageAnswerer() {
    SetModalAnswerer(std::move(Previous));
    if (Script.isEmpty()) return;
    QStringList left;
    for (const TStep& step : Script)
        left.append(step.Description);
    // After an earlier failure the test stopped early; that failure says enough.
    if (FailMode == fmFailTest && QTest::currentTestFailed()) return;
    Fail(QStringLiteral("Scripted answers were never asked for: ") + left.join(QStringLiteral("; ")));
}

void TMessageAnswerer::Fail(const QString& message) {
    FailureList.append(message);
    // qFail marks the test as failed but does not leave the function, so each caller still has to
    // get the window closed.
    if (FailMode == fmFailTest) QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

TMessageAnswerer& TMessageAnswerer::Push(TStep step) {
    Script.append(std::move(step));
    return *this;
}

TMessageAnswerer& TMessageAnswerer::Answer(int result) {
    return Push({QStringLiteral("TteDynaMess"),
                 [this, result](QDialog& dialog) {
                     // The cast relies on the class name check made before a step is run.
                     auto& box = static_cast<TteDynaMess&>(dialog);
                     QAbstractButton* button = ButtonForResult(box, result);
                     // This case comes first because a hidden Button3 would otherwise count as a
                     // missing answer in the next branch.
                     if (result == brCancel && box.Button3->isHidden()) {
                         box.close(); // no Cancel button: the close box
                     } else if (!button || button->isHidden()) {
                         Fail(QStringLiteral("The box offers no button for the answer %1").arg(result));
                         box.close();
                     } else {
                         button->click();
                     }
                 },
                 QStringLiteral("message box answered %1").arg(result)});
}

TMessageAnswerer& TMessageAnswerer::CloseBox() {
    return Push({QStringLiteral("TteDynaMess"), [](QDialog& dialog) { dialog.close(); },
                 QStringLiteral("message box closed by its close box")});
}

// Queues a plain answer, then wraps its action in a check of the kind and text. A mismatch is
// reported but the box is still answered, so the command under test can finish. The text is
// compared with case, and an empty textPart fits every message.
TMessageAnswerer& TMessageAnswerer::Expect(TMessageKind kind, const QString& textPart, int result) {
    Answer(result);
    TStep& step = Script.last();
    step.Description =
        QStringLiteral("%1 box with \"%2\" answered %3").arg(KindName(kind), textPart).arg(result);
    // The old action is moved into the new one before the assignment replaces it.
    step.Action = [this, kind, textPart, answer = std::move(step.Action)](QDialog& dialog) {
        auto& box = static_cast<TteDynaMess&>(dialog);
        if (box.Kind() != kind || !box.Message().contains(textPart))
            Fail(QStringLiteral("Expected a %1 box with \"%2\", but a %3 box said: %4")
                     .arg(KindName(kind), textPart, KindName(box.Kind()), box.Message()));
        answer(dialog);
    };
    return *this;
}

TMessageAnswerer& TMessageAnswerer::AnswerPassword(const QString& password, const QString& repeat) {
    return Push({QStringLiteral("TInputForm"),
                 [password, repeat](QDialog& dialog) {
                     auto& form = static_cast<TInputForm&>(dialog);
                     form.ValueEdit->setText(password);
                     // The repeat is typed only in set-password mode; otherwise it is ignored.
                     // Both fields must be filled before OK is clicked.
                     if (form.InSetPasswordMode()) form.Edit1->setText(repeat);
                     form.OkButton->click();
                 },
                 QStringLiteral("password dialog answered with OK")});
}

TMessageAnswerer& TMessageAnswerer::CancelPassword() {
    return Push({QStringLiteral("TInputForm"),
                 [](QDialog& dialog) { static_cast<TInputForm&>(dialog).CancelButton->click(); },
                 QStringLiteral("password dialog cancelled")});
}

TMessageAnswerer& TMessageAnswerer::AnswerDialog(const QString& className,
                                                 std::function<void(QDialog&)> action) {
    return Push({className, std::move(action), className + QStringLiteral(" answered")});
}

QList<TMessageAnswerer::TAsked> TMessageAnswerer::AskedBoxes() const {
    QList<TAsked> boxes;
    for (const TAsked& asked : AskedWindows)
        if (asked.ClassName == QLatin1String("TteDynaMess")) boxes.append(asked);
    return boxes;
}

// Runs while the window is up, and may be entered again if a step's action brings up another modal
// window.
void TMessageAnswerer::Answer(QDialog& dialog) {
    TAsked asked;
    asked.ClassName = QString::fromLatin1(dialog.metaObject()->className());
    asked.Title = dialog.windowTitle();
    if (auto* box = qobject_cast<TteDynaMess*>(&dialog)) {
        asked.Kind = box->Kind();
        asked.Text = box->Message();
        asked.HelpTopic = box->HelpTopic;
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(box->Button2),
                                        static_cast<QAbstractButton*>(box->MMButton1),
                                        static_cast<QAbstractButton*>(box->Button3)}) {
            // Skipping hidden buttons in one place keeps Captions and ButtonRects in step: the
            // same index means the same button.
            if (button->isHidden()) continue;
            asked.Captions.append(button->text());
            asked.ButtonRects.append(button->geometry());
        }
    } else if (auto* form = qobject_cast<TInputForm*>(&dialog)) {
        asked.Text = form->Label4->text();
    }
    // An index is kept, not a reference, because a nested window appends to AskedWindows and may
    // move its entries.
    const qsizetype index = AskedWindows.size();
    AskedWindows.append(asked);

    for (;;) {
        if (Script.isEmpty()) {
            Fail(QStringLiteral("A window was shown that no answer was scripted for: ") + Describe(asked));
            break;
        }
        // The step that did not fit stays in the script, for a later window or for the report of
        // unused answers.
        if (Script.first().ClassName != asked.ClassName) {
            Fail(QStringLiteral("Expected %1, but this was shown: %2")
                     .arg(Script.first().Description, Describe(asked)));
            break;
        }
        // The step leaves the script before it runs, so a window opened by its action meets the
        // following step. With two passwords scripted and the first refused, OpenAfter becomes
        // true, false.
        const TStep step = Script.takeFirst();
        step.Action(dialog);
        const bool open = dialog.isVisible();
        AskedWindows[index].OpenAfter.append(open);
        if (!open) break;
        // A window that stays open (a refused password) takes the next answer
        // scripted for a window of its class.
        if (Script.isEmpty() || Script.first().ClassName != asked.ClassName) {
            Fail(QStringLiteral("The window stayed open after its answer: ") + Describe(asked));
            break;
        }
    }
    // Only a window still open is rejected, so one closed by its step keeps its own result. The
    // result is read last to cover both cases.
    if (dialog.isVisible()) dialog.reject();
    AskedWindows[index].Result = dialog.result();
}
