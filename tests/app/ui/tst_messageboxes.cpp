/*
 * Checks the program's message boxes in two ways: through the Show functions, whose boxes are
 * answered by a scripted TMessageAnswerer, and by building a TteDynaMess directly to measure its
 * layout without showing it. In the scripted tests the answers are queued first and used up in the
 * order the boxes open, so the order of the Show calls must match the order of the script. The
 * record left in Asked() then gives the captions, button places and help topic after the box has
 * gone. Most layout checks start from a design size of 393 by 216 with the buttons at height 185.
 */
#include "app/core/HelpTopics.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/TeDynaMess.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

// Lets a TMessageKind travel in a QVariant, which is how the test table hands its "kind" column to
// QFETCH.
Q_DECLARE_METATYPE(TMessageKind)

namespace {
// Buttons of the fixed layouts are 80 wide and start 88 apart, which leaves gaps of 8: 129 to 209,
// 217 to 297, 305 to 385. The last one also ends 8 short of the window's width of 393.
QRect ButtonRect(int left, int width = 80) {
    return QRect(left, 185, width, 23);
}

// The width a button gets for its caption: two blanks either side, plus 6.
int CaptionWidth(const QWidget& box, const QString& caption) {
    return QFontMetrics(box.font()).horizontalAdvance("  " + caption + "  ") + 6;
}
} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each row
// filled in there.
class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void buttonsAndResults_data();
    void buttonsAndResults();
    void choiceLayoutKeepsGapsAndMargin();
    void escapeOnlyWhileCancelIsShown();
    void enterPressesTheFirstButton();
    void longMessageGrowsTheWindow();
    void endlessMessageScrolls();
    void helpButtonOpensTheTopic();
    void answererReportsUnscriptedWindows();
    void screenshots();
};

void TestMessageBoxes::kinds_data() {
    QTest::addColumn<TMessageKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("picture");
    QTest::newRow("warning") << mkWarning << "Orvelle - Warning"
                             << "Warning" << QColor(255, 0, 0) << "ImageExclamation";
    QTest::newRow("error") << mkError << "Orvelle - Error"
                           << "Error" << QColor(255, 128, 0) << "ImageError";
    QTest::newRow("information") << mkInformation << "Orvelle - Information"
                                 << "Information" << QColor(47, 175, 29) << "ImageInformation";
    QTest::newRow("confirmation") << mkConfirmation << "Orvelle - Confirmation"
                                  << "Confirmation" << QColor(73, 141, 216) << "ImageQuestion";
}

void TestMessageBoxes::kinds() {
    QFETCH(TMessageKind, kind);
    QFETCH(QString, title);
    QFETCH(QString, heading);
    QFETCH(QColor, color);
    QFETCH(QString, picture);

    TMessageAnswerer answerer;
    // Capturing by reference is fine here because the lambda runs inside ShowMessageBox, while the
    // fetched values are still alive.
    answerer.AnswerWith<TteDynaMess>([&](TteDynaMess& box) {
        QCOMPARE(box.windowTitle(), title);
        QCOMPARE(box.LargeLabel->text(), heading);
        QCOMPARE(box.LargeLabel->palette().color(QPalette::WindowText), color);
        QCOMPARE(box.RzPanel1->palette().color(QPalette::Window), color);
        QCOMPARE(box.size(), QSize(393, 216));
        QCOMPARE(box.RzPanel1->geometry(), QRect(10, 63, 34, 100));
        for (QLabel* image :
             {box.ImageExclamation, box.ImageError, box.ImageInformation, box.ImageQuestion}) {
            // The fetched picture is an object name, so just the image with that name may be
            // visible. The size check below covers the hidden ones as well.
            QCOMPARE(image->isVisible(), image->objectName() == picture);
            QCOMPARE(image->pixmap().size(), QSize(76, 46));
        }
        box.Button2->click();
    });
    QCOMPARE(ShowMessageBox(kind, "Text of the box", "topic"), int(brFirst));
    QCOMPARE(answerer.Asked().size(), 1);
    QCOMPARE(answerer.Asked().first().Title, title);
    QCOMPARE(answerer.Asked().first().Kind, kind);
}

void TestMessageBoxes::buttonsAndResults_data() {
    QTest::addColumn<QString>("function");
    // The answers are result codes: 6 for the first button, 7 for the second and 2 for cancel.
    // Closing the box gives 2 even where no cancel button is shown, as in the "message closed"
    // row.
    QTest::addColumn<int>("answer"); // 0 closes the box by its close box
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<QRect>>("rects");

    const QList<QRect> ok = {ButtonRect(305)};
    const QList<QRect> yesNo = {ButtonRect(217), ButtonRect(305)};
    const QList<QRect> three = {ButtonRect(129), ButtonRect(217), ButtonRect(305)};
    const QStringList yesNoCaptions = {"&Yes", "&No"};
    const QStringList threeCaptions = {"&Yes", "&No", "&Cancel"};

    QTest::newRow("message ok") << "message" << 6 << 6 << QStringList{"&OK"} << ok;
    QTest::newRow("message closed") << "message" << 0 << 2 << QStringList{"&OK"} << ok;
    QTest::newRow("yes/no yes") << "yesno" << 6 << 6 << yesNoCaptions << yesNo;
    QTest::newRow("yes/no no") << "yesno" << 7 << 7 << yesNoCaptions << yesNo;
    QTest::newRow("yes/no closed") << "yesno" << 0 << 2 << yesNoCaptions << yesNo;
    QTest::newRow("yes/no/cancel yes") << "yesnocancel" << 6 << 6 << threeCaptions << three;
    QTest::newRow("yes/no/cancel no") << "yesnocancel" << 7 << 7 << threeCaptions << three;
    QTest::newRow("yes/no/cancel cancel") << "yesnocancel" << 2 << 2 << threeCaptions << three;
    QTest::newRow("yes/no/cancel closed") << "yesnocancel" << 0 << 2 << threeCaptions << three;
    // The choice rows leave the places empty because those buttons are as wide as their captions,
    // which depends on the font. Their layout is checked in choiceLayoutKeepsGapsAndMargin.
    QTest::newRow("choice action") << "choice" << 6 << 6
                                   << QStringList{"&Delete", "Do &Not Delete", "&Cancel"} << QList<QRect>{};
    QTest::newRow("choice refusal") << "choice" << 7 << 7
                                    << QStringList{"&Delete", "Do &Not Delete", "&Cancel"} << QList<QRect>{};
    QTest::newRow("choice cancel") << "choice" << 2 << 2
                                   << QStringList{"&Delete", "Do &Not Delete", "&Cancel"} << QList<QRect>{};
    QTest::newRow("choice closed") << "choice" << 0 << 2
                                   << QStringList{"&Delete", "Do &Not Delete", "&Cancel"} << QList<QRect>{};
}

void TestMessageBoxes::buttonsAndResults() {
    QFETCH(QString, function);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(QStringList, captions);
    QFETCH(QList<QRect>, rects);

    TMessageAnswerer answerer;
    // The answer has to be queued before the box opens, because the Show function doesn't return
    // until the box is answered.
    if (answer == 0)
        answerer.CloseBox();
    else
        answerer.Answer(answer);
    const QString topic = HelpFilePath() + "::/Pages\\Deleting Item.html";
    int returned = -1;
    if (function == "message")
        returned = ShowMessageBox(mkInformation, "Done.", topic);
    else if (function == "yesno")
        returned = ShowYesNoBox(mkWarning, "Sure?", topic);
    else if (function == "yesnocancel")
        returned = ShowYesNoCancelBox(mkWarning, "Sure?", topic);
    else
        returned = ShowChoiceBox(mkWarning, "Sure?", topic, "&Delete", "Do &Not Delete", "&Cancel");
    QCOMPARE(returned, result);

    // With value(0) an empty record list gives a default record, so the comparisons fail instead
    // of reading past the end.
    const TMessageAnswerer::TAsked asked = answerer.Asked().value(0);
    QCOMPARE(asked.Captions, captions);
    QCOMPARE(asked.HelpTopic, topic);
    if (!rects.isEmpty()) QCOMPARE(asked.ButtonRects, rects);
}

void TestMessageBoxes::choiceLayoutKeepsGapsAndMargin() {
    TMessageAnswerer answerer;
    // One answer for each of the two boxes below. The first differs from the second in its action
    // caption alone.
    answerer.Answer(brFirst).Answer(brFirst);
    ShowChoiceBox(mkConfirmation, "Replace?", "", "&Replace Link", "&Add New Link", "&Cancel");
    ShowChoiceBox(mkConfirmation, "Replace?", "", "&Replace this link with the new address", "&Add New Link",
                  "&Cancel");
    QCOMPARE(answerer.Asked().size(), 2);

    // Never shown: it only lends its font to CaptionWidth.
    TteDynaMess measure;
    for (const TMessageAnswerer::TAsked& asked : answerer.Asked()) {
        const QList<QRect>& rects = asked.ButtonRects;
        QCOMPARE(rects.size(), 3);
        // The row is built from the right edge: the last button ends at 383, and the others end 10
        // before the start of their right neighbour. A wider caption can therefore push buttons
        // only to the left.
        QCOMPARE(rects[2].x() + rects[2].width(), 393 - 10); // right margin
        QCOMPARE(rects[1].x() + rects[1].width(), rects[2].x() - 10);
        QCOMPARE(rects[0].x() + rects[0].width(), rects[1].x() - 10);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rects[i].width(), CaptionWidth(measure, asked.Captions[i]));
            QCOMPARE(rects[i].y(), 185);
        }
    }
    // The long action caption widens its own button and moves it left; the
    // other two keep their places.
    const QList<QRect>& shortRects = answerer.Asked()[0].ButtonRects;
    const QList<QRect>& longRects = answerer.Asked()[1].ButtonRects;
    QVERIFY(longRects[0].width() > shortRects[0].width());
    QVERIFY(longRects[0].x() < shortRects[0].x());
    QCOMPARE(longRects[1], shortRects[1]);
    QCOMPARE(longRects[2], shortRects[2]);
}

void TestMessageBoxes::escapeOnlyWhileCancelIsShown() {
    TMessageAnswerer answerer;
    bool stillOpenAfterEscape = false;
    // A yes/no box has no cancel button, so Escape must leave it open. The visibility is noted
    // inside the lambda, while the box exists, and the second button then ends the call.
    answerer.AnswerWith<TteDynaMess>([&](TteDynaMess& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        stillOpenAfterEscape = box.isVisible();
        box.MMButton1->click();
    });
    // Here Escape is the whole answer: with Cancel shown it closes the box, and the call returns
    // brCancel.
    answerer.AnswerWith<TteDynaMess>([](TteDynaMess& box) { QTest::keyClick(&box, Qt::Key_Escape); });

    QCOMPARE(ShowYesNoBox(mkWarning, "Sure?", ""), int(brSecond));
    QVERIFY(stillOpenAfterEscape);
    QCOMPARE(ShowYesNoCancelBox(mkWarning, "Sure?", ""), int(brCancel));
}

void TestMessageBoxes::enterPressesTheFirstButton() {
    TMessageAnswerer answerer;
    answerer.AnswerWith<TteDynaMess>([](TteDynaMess& box) {
        QVERIFY(box.Button2->isDefault());
        // The key goes to the box and not to a button, so the answer depends on which button is
        // the default.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    QCOMPARE(ShowChoiceBox(mkWarning, "Sure?", "", "&Go", "&Stay", "&Cancel"), int(brFirst));
    // The second answer is a picture button that never takes the focus: its
    // Alt letter answers, and Enter still presses the first.
    answerer.AnswerWith<TteDynaMess>([](TteDynaMess& box) {
        QCOMPARE(box.MMButton1->focusPolicy(), Qt::NoFocus);
        box.activateWindow(); // accelerators work in the active window
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // S is the marked letter of "&Stay", the second caption, so the box must return brSecond.
        QTest::keyClick(&box, Qt::Key_S, Qt::AltModifier);
    });
    QCOMPARE(ShowChoiceBox(mkWarning, "Sure?", "", "&Go", "&Stay", "&Cancel"), int(brSecond));
}

void TestMessageBoxes::longMessageGrowsTheWindow() {
    QString text;
    for (int i = 1; i <= 12; ++i)
        text += QString("Line %1 of a message that is long enough to wrap. ").arg(i);
    text += "Do you want to go on?";

    TteDynaMess box;
    box.SetMessage(text);
    // 299 is the width of the message area and 107 its design height. The check after this makes
    // sure that the text really needs more, or the growth below would not be tested.
    const int needed = box.MessageLabel->heightForWidth(299);
    QVERIFY(needed > 107);
    // The window grows by what the text needs beyond 107. If it needs 160, the window becomes 269
    // high and the buttons move from 185 to 238.
    QCOMPARE(box.height(), 216 + needed - 107);
    QCOMPARE(box.MessageScroll->geometry(), QRect(69, 60, 299, needed));
    QCOMPARE(box.MessageScroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The buttons moved down with the message and stay below it.
    for (QWidget* button :
         {(QWidget*)box.Button2, (QWidget*)box.MMButton1, (QWidget*)box.Button3, (QWidget*)box.MMButton4}) {
        QCOMPARE(button->y(), 185 + needed - 107);
        QVERIFY(button->y() > box.MessageScroll->geometry().bottom());
        QVERIFY(button->geometry().bottom() < box.height());
    }

    // Lines broken the Windows way break in the label too.
    TteDynaMess crlfBox;
    crlfBox.SetMessage("The URL, \r\nhttp://a.example/\r\nis already in this folder.");
    // The carriage returns are dropped for display alone: Message() still returns the text exactly
    // as it was set.
    QCOMPARE(crlfBox.MessageLabel->text(),
             QString("The URL, \nhttp://a.example/\nis already in this folder."));
    QCOMPARE(crlfBox.Message(), QString("The URL, \r\nhttp://a.example/\r\nis already in this folder."));

    // A short message keeps the design size.
    TteDynaMess shortBox;
    shortBox.SetMessage("Short.");
    QCOMPARE(shortBox.size(), QSize(393, 216));
    QCOMPARE(shortBox.Button2->y(), 185);
}

void TestMessageBoxes::endlessMessageScrolls() {
    QString text;
    for (int i = 1; i <= 400; ++i)
        text += QString("Line %1 of a message far too long for any screen.\n").arg(i);

    TteDynaMess box;
    box.SetMessage(text);
    const int screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
    // At 400 lines the growth has to stop at the usable height of the screen, and the rest is
    // reached through the scroll bar.
    QVERIFY(box.height() <= screenHeight);
    QVERIFY(box.height() > 216);
    QCOMPARE(box.MessageScroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // All of the text can be scrolled to, and the buttons are in the window.
    QVERIFY(box.MessageLabel->height() >= box.MessageLabel->heightForWidth(box.MessageLabel->width()));
    QVERIFY(box.Button2->geometry().bottom() < box.height());
    QVERIFY(box.Button2->y() > box.MessageScroll->geometry().bottom());
}

void TestMessageBoxes::helpButtonOpensTheTopic() {
    TTestEnvironment environment;
    // The page is written below the environment's resource folder, so the test doesn't depend on
    // the help that comes with the program.
    environment.WriteResource(
        "help/Pages/Deleting Item.html",
        "<html><head><title>Deleting items</title></head><body>Deleting help</body></html>");
    // Existing() gives the one viewer the program keeps. One left open earlier would spoil the
    // check that an empty topic opens nothing.
    if (THelpViewer* viewer = THelpViewer::Existing()) delete viewer;

    TMessageAnswerer answerer;
    // Three answers for three calls: no topic, a topic with a page, and a topic whose page is
    // missing. Clicking the help button doesn't close a box, so each answer also clicks Button2.
    answerer.AnswerWith<TteDynaMess>([](TteDynaMess& box) {
        box.MMButton4->click(); // an empty topic opens nothing
        QVERIFY(!THelpViewer::Existing());
        box.Button2->click();
    });
    answerer.AnswerWith<TteDynaMess>([](TteDynaMess& box) {
        box.MMButton4->click();
        QVERIFY(box.isVisible()); // the box stays open beside the help
        box.Button2->click();
    });
    answerer.AnswerWith<TteDynaMess>([](TteDynaMess& box) {
        box.MMButton4->click();
        box.Button2->click();
    });
    ShowMessageBox(mkError, "No topic.", "");
    ShowMessageBox(mkError, "With topic.", HelpFilePath() + "::/Pages\\Deleting Item.html");

    THelpViewer* viewer = THelpViewer::Existing();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    // The part of the topic after "::/" is taken below the help folder and its backslash becomes a
    // slash: "Pages\\Deleting Item.html" is read from help/Pages/Deleting Item.html.
    QCOMPARE(viewer->CurrentFile(), environment.ResourceDir() + "/help/Pages/Deleting Item.html");
    QVERIFY(viewer->Browser()->toPlainText().contains("Deleting help"));

    // A page that is not there is named plainly in the same window.
    ShowMessageBox(mkError, "Missing topic.", HelpFilePath() + "::/Pages\\Not There.html");
    // The second topic reuses the open window. The current file is cleared, and the missing page
    // is named as the topic spelled it, with the backslash.
    QCOMPARE(THelpViewer::Existing(), viewer);
    QVERIFY(viewer->CurrentFile().isEmpty());
    QCOMPARE(viewer->MissingPage(), QString("Pages\\Not There.html"));
    QVERIFY(viewer->Browser()->toPlainText().contains("could not be found"));
    QVERIFY(viewer->Browser()->toPlainText().contains("Pages\\Not There.html"));
    // The viewer outlives the boxes that opened it, so it is removed here and isn't left for the
    // tests that follow.
    delete viewer;
}

void TestMessageBoxes::answererReportsUnscriptedWindows() {
    // In this mode the answerer collects its complaints in Failures(), so this test can provoke
    // them and still pass.
    TMessageAnswerer answerer(TMessageAnswerer::fmRecord);
    // Nothing is scripted, so the box is ended with brCancel and reported. The call returns
    // instead of waiting for ever.
    QCOMPARE(ShowYesNoBox(mkWarning, "Nobody expects this.", ""), int(brCancel));
    QCOMPARE(answerer.Failures().size(), 1);
    QVERIFY(answerer.Failures().first().contains("Nobody expects this."));

    answerer.Expect(mkError, "disk is full", brFirst);
    // Both the kind and the text differ from what was expected, yet this adds one failure, not
    // two, and the box still gets the scripted answer.
    QCOMPARE(ShowMessageBox(mkWarning, "Something else.", ""), int(brFirst));
    QCOMPARE(answerer.Failures().size(), 2);
    QVERIFY(answerer.Failures().last().contains("Something else."));
}

void TestMessageBoxes::screenshots() {
    const struct {
        TMessageKind Kind;
        const char* Name;
        const char* Text;
    } boxes[] = {
        {mkWarning, "box-warning", "Are you sure you want to delete the selected URLs?"},
        {mkError, "box-error", "The password you entered was incorrect."},
        {mkInformation, "box-information", "\"orvelle\" was not found."},
        {mkConfirmation, "box-confirmation",
         "Do you wish to replace this QuickLink (News) with your new URL or do you want to add a new "
         "QuickLink"},
    };
    TMessageAnswerer answerer;
    for (const auto& item : boxes) {
        // The reference to item stays good after the loop because it refers to an element of
        // boxes, which lives until the test ends. The lambdas run later, in the calls below.
        answerer.AnswerWith<TteDynaMess>([&item](TteDynaMess& box) {
            const QImage shot = WindowShot(box);
            QVERIFY(!shot.isNull());
            // The picture must be larger than the box in both directions, so it shows more than
            // the box's own area.
            QVERIFY(shot.width() > box.width() && shot.height() > box.height());
            const QString saved = SaveWindowShot(box, item.Name);
            // An empty path means that there is no saved file to report.
            if (!saved.isEmpty()) qInfo("%s", qPrintable(saved));
            box.Button2->click();
        });
    }
    // These four calls keep the order of the table, since each box takes the next queued lambda
    // and is saved under that entry's name.
    ShowChoiceBox(boxes[0].Kind, boxes[0].Text, "", "&Delete", "Do &Not Delete", "&Cancel");
    ShowMessageBox(boxes[1].Kind, boxes[1].Text, "");
    ShowMessageBox(boxes[2].Kind, boxes[2].Text, "");
    ShowChoiceBox(boxes[3].Kind, boxes[3].Text, "", "&Replace Link", "&Add New Link", "&Cancel");

    QString longText;
    for (int i = 1; i <= 14; ++i)
        longText += QString("Folder %1 holds bookmarks that will be lost. ").arg(i);
    longText += "Are you sure you want to remove all URLs?";
    // Queued after the four calls above have used up theirs, so it meets the long message.
    answerer.AnswerWith<TteDynaMess>([](TteDynaMess& box) {
        const QString saved = SaveWindowShot(box, "box-long-message");
        if (!saved.isEmpty()) qInfo("%s", qPrintable(saved));
        box.Button3->click();
    });
    ShowYesNoCancelBox(mkWarning, longText, "");
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
