// The Add/Edit URL dialog on its own: its save and cancel rules, the rating
// controls, the title buttons, pictures and drops.

#include "app/ui/BookmarksForm.h"
#include "controls/MultiEdit.h"
#include "organizer/core/AddBookmarks.h"
#include "organizer/core/ImageViewScale.h"
#include "organizer/ui/ImageViewForm.h"
#include "organizer/ui/ReposURLForm.h"
#include "platform/SettingsStore.h"

#include "support/HttpTestServer.h"
#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QBuffer>
#include <QPainter>
#include <QScrollBar>
#include "controls/MFButton.h"
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

namespace {

// Drives the dialog through its own edits, buttons and handlers and reads the outcome from
// Fields(), Changed and result(). Most tests start from this fixture, which shows the dialog with
// an address and a title filled in and no parent form. Its members are destroyed in reverse order,
// so the dialog goes before the answerer and the environment it runs in. Expected boxes are queued
// on the answerer before the click that raises them. The description test builds its own dialog on
// a bookmarks form instead, with a local HTTP server to fetch from.
struct TShownDialog {
    TTestEnvironment Environment;
    TMessageAnswerer Answerer;
    TReposURLForm Dialog{nullptr};
    TShownDialog() {
        AddBookmarks::TBookmarkFields fields;
        fields.URL = "http://www.example.com/page";
        fields.Title = "Example";
        // Filling in the fields changes the edits just as typing does. With Updating set
        // meanwhile, Changed stays false, so a cancel straight after opening has nothing to ask.
        Dialog.Updating = true;
        Dialog.SetFields(fields);
        Dialog.Updating = false;
        Dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Dialog));
    }
};


} // namespace

class TestReposURLForm : public QObject {
    Q_OBJECT
private slots:
    void saveNeedsAnAddress();
    void saveIsOffWhileTheAddressHasNoScheme();
    void cancelAfterAnEditAsks();
    void trackBarMovesTheRating();
    void titleButtons();
    void tooWidePictureChangesNothing();
    void pictureGivesBothJpegs();
    void droppedTextIsCutToTheField();
    void getDescTakesThePagesDescription();
};

void TestReposURLForm::saveNeedsAnAddress() {
    TShownDialog shown;
    TReposURLForm& dialog = shown.Dialog;
    // The bare beginning of an address counts as no address at all.
    dialog.RzMultiEdit2->setText("http://www.");
    shown.Answerer.Expect(mkError, "Please enter the URL address.", brFirst);
    dialog.SaveButton->click();
    QCOMPARE(shown.Answerer.PendingAnswers(), 0);
    QCOMPARE(shown.Answerer.AskedBoxes().constFirst().HelpTopic.endsWith("Pages\\Must have a URL.html"), true);
    QVERIFY(dialog.isVisible());
    // Rejected is 0 as well, so it is the check of isVisible() that shows the dialog was not
    // closed.
    QCOMPARE(dialog.result(), 0);
    dialog.RzMultiEdit2->setText("http://ok.example/");
    dialog.SaveButton->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Saving takes back the mark that the new address had set.
    QVERIFY(!dialog.Changed);
}

void TestReposURLForm::saveIsOffWhileTheAddressHasNoScheme() {
    TShownDialog shown;
    TReposURLForm& dialog = shown.Dialog;
    dialog.RzMultiEdit2->clear();
    QVERIFY(dialog.SaveButton->isEnabled()); // empty: "&Save" says why
    // Typed key by key, so the button follows the text as it grows.
    QTest::keyClicks(dialog.RzMultiEdit2, "www.example");
    QVERIFY(!dialog.SaveButton->isEnabled());
    QTest::keyClicks(dialog.RzMultiEdit2, "://x");
    QVERIFY(dialog.SaveButton->isEnabled());
}

void TestReposURLForm::cancelAfterAnEditAsks() {
    TShownDialog shown;
    TReposURLForm& dialog = shown.Dialog;
    QVERIFY(!dialog.Changed);
    // Updating is off by now, so setting the text counts as an edit.
    dialog.RzMultiEdit4->setText("Edited");
    QVERIFY(dialog.Changed);
    // The same question is raised in three ways, by the button, by Escape and by closing the
    // window, and each gets a different answer. Only the first button lets the dialog go.
    shown.Answerer.Expect(mkWarning, "Do you want to cancel your changes to this item.", brCancel); // "&Abort"
    dialog.CancelButton->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(shown.Answerer.AskedBoxes().constFirst().Captions,
             (QStringList{"&Cancel Changes", "Do &Not Cancel", "&Abort"}));
    shown.Answerer.Expect(mkWarning, "cancel your changes", brSecond); // "Do &Not Cancel"
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    shown.Answerer.Expect(mkWarning, "cancel your changes", brFirst);
    // The close request asks too, and once confirmed it ends as a rejection, like the Cancel
    // button.
    dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestReposURLForm::trackBarMovesTheRating() {
    TShownDialog shown;
    TReposURLForm& dialog = shown.Dialog;
    // The track bar has the focus before its value changes, as it would when the user moves it.
    dialog.TeTrackBar1->setFocus();
    QTRY_VERIFY(dialog.TeTrackBar1->hasFocus());
    // A value from 0 up selects the second radio button, writes the number into the box and
    // enables it.
    dialog.TeTrackBar1->setValue(40);
    QVERIFY(dialog.RzRadioButton2->isChecked());
    QCOMPARE(dialog.RzMultiEdit1->text(), QString("40"));
    QVERIFY(dialog.RzMultiEdit1->isEnabled());
    QCOMPARE(dialog.Fields().Rating, 40);
    // -1 stands for unrated: the first radio button is selected, and the number box is emptied and
    // disabled.
    dialog.TeTrackBar1->setValue(-1);
    QVERIFY(dialog.RzRadioButton1->isChecked());
    QVERIFY(dialog.RzMultiEdit1->text().isEmpty());
    QVERIFY(!dialog.RzMultiEdit1->isEnabled());
    QVERIFY(dialog.Changed);
    QCOMPARE(dialog.Fields().Rating, -1);
}

void TestReposURLForm::titleButtons() {
    TShownDialog shown;
    TReposURLForm& dialog = shown.Dialog;
    // The buttons are looked up by a text key, which is a caption for some and a longer
    // description for others.
    dialog.Buttons.value("Domain")->click();
    QCOMPARE(dialog.RzMultiEdit4->text(), QString("Example"));
    dialog.RzMultiEdit4->setText("kept");
    dialog.RzMultiEdit2->setText("www.example.com");
    dialog.Buttons.value("Domain")->click(); // no "/": unchanged
    QCOMPARE(dialog.RzMultiEdit4->text(), QString("kept"));
    // Blanks at both ends go, and the line break and the double blank each become one blank.
    dialog.RzMultiEdit4->setText("  two\r\nlines  here ");
    dialog.Buttons.value("Tidy Up")->click();
    QCOMPARE(dialog.RzMultiEdit4->text(), QString("two lines here"));
    // Works on the tidied text and raises only its first letter; "lines" and "here" stay as they
    // are.
    dialog.Buttons.value("Proper")->click();
    QCOMPARE(dialog.RzMultiEdit4->text(), QString("Two lines here"));
    dialog.Buttons.value("Clears the URL edit box")->click();
    QVERIFY(dialog.RzMultiEdit2->text().isEmpty());
}

void TestReposURLForm::tooWidePictureChangesNothing() {
    TShownDialog shown;
    TReposURLForm& dialog = shown.Dialog;
    // Only the width is out of bounds. The file is a readable JPEG, so it is not refused for its
    // format.
    QImage wide(3000, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    const QString path = shown.Environment.DataDir() + "/wide.jpg";
    QVERIFY(wide.save(path, "JPEG"));
    dialog.LoadPictureFile(path, true);
    QVERIFY(!dialog.PictureShown());
    QVERIFY(dialog.FullJpeg.isEmpty() && dialog.ThumbJpeg.isEmpty());
    // A file that is not there ends the same way, with no picture and no box to answer.
    dialog.LoadPictureFile(shown.Environment.DataDir() + "/missing.jpg", true);
    QVERIFY(!dialog.PictureShown());
}

void TestReposURLForm::pictureGivesBothJpegs() {
    TShownDialog shown;
    TReposURLForm& dialog = shown.Dialog;
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    dialog.SetPictureBitmap(picture);
    QVERIFY(dialog.PictureShown());
    // 640 by 480 is scaled by one fifth to 128 by 96, which keeps the proportions of 4 to 3.
    QCOMPARE(dialog.Image321->pixmap().size(), QSize(128, 96));
    QVERIFY(AddBookmarks::IsJpegData(dialog.FullJpeg));
    AddBookmarks::TBookmarkFields fields = dialog.Fields();
    QVERIFY(fields.HasPicture);
    // Removing the picture shows in HasPicture, so that flag and not the presence of JPEG data
    // tells whether there is a picture to store.
    dialog.Buttons.value("Removes image")->click();
    QVERIFY(!dialog.Fields().HasPicture); // the JPEGs stay, but none is stored
    QVERIFY(!dialog.FullJpeg.isEmpty());
}

void TestReposURLForm::droppedTextIsCutToTheField() {
    TShownDialog shown;
    TReposURLForm& dialog = shown.Dialog;
    // 45 characters more than the 255 that the title takes.
    const QString text(300, 'x');
    shown.Answerer.Expect(mkError, "The maximum number of characters that is accepted is 255. The text has been "
                                   "truncated to fit this field.", brFirst);
    dialog.DropTextAt(dialog.RzMultiEdit4, text);
    QCOMPARE(dialog.RzMultiEdit4->text().size(), 255);
    dialog.DropTextAt(dialog.RzMultiEdit3, text); // a date box has no maximum
    QCOMPARE(dialog.RzMultiEdit3->text(), text);
    dialog.Memo1->setPlainText("Start ");
    // setPlainText leaves the cursor at the start. The drop goes in at the cursor, so it is moved
    // to the end first; the dropped text is tidied to "dropped text" on its way in.
    dialog.Memo1->moveCursor(QTextCursor::End);
    dialog.DropTextAt(dialog.Memo1, "  dropped\r\n  text  ");
    QCOMPARE(dialog.Memo1->toPlainText(), QString("Start dropped text"));
    // Through the window's drop: only over the fields.
    QMimeData mime;
    mime.setText("http://dropped.example/");
    // DropTargetAt and the drop handler take screen positions, so the centre of the edit is
    // converted.
    const QPoint onURL = dialog.RzMultiEdit2->mapToGlobal(dialog.RzMultiEdit2->rect().center());
    QCOMPARE(dialog.DropTargetAt(onURL), dialog.RzMultiEdit2);
    QCOMPARE(dialog.DropTargetAt(dialog.SaveButton->mapToGlobal(QPoint(2, 2))), nullptr);
    // The handler is given a position but no data, so the data has to be read before it is called.
    dialog.ReadDropData(&mime);
    int effect = deCopy;
    dialog.DropComboTarget1Drop(&dialog, {}, onURL, effect);
    // The drop replaces the address that was there, while in the memo above it was added to the
    // text.
    QCOMPARE(dialog.RzMultiEdit2->text(), QString("http://dropped.example/"));
}



// "Get Desc": the page's meta description replaces the description; a page
// that cannot be fetched leaves it as it was, one without a description
// empties it.
void TestReposURLForm::getDescTakesThePagesDescription() {
    TTestEnvironment environment;
    THttpTestServer server;
    QVERIFY(server.IsListening());
    // The tag is in capitals, is broken over two lines and has blanks around its text. The
    // description must be found all the same and come out trimmed.
    server.SetReply("/described", 200,
                    "<html><head><title>t</title>\r\n<META name=\"description\"\r\n content=\"  A page about"
                    " tests.  \"></head><body>x</body></html>",
                    {{"Content-Type", "text/html"}});
    server.SetRedirect("/moved", 302, server.Url("/described").toEncoded());
    server.SetReply("/plain", 200, "<html><body>nothing here</body></html>", {{"Content-Type", "text/html"}});
    server.SetReply("/missing", 404);
    TBookmarksForm form({});
    TReposURLForm dialog(&form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The memo is read as soon as GetDescClick returns, so the fetch has to be finished by then.
    const auto getDesc = [&](const char* path) {
        dialog.RzMultiEdit2->setText(server.Url(path).toString());
        dialog.GetDescClick();
        return dialog.Memo1->toPlainText();
    };
    QCOMPARE(getDesc("/described"), QString("A page about tests."));
    // A text of its own, so that a failed fetch can be told from one that emptied the memo or
    // brought the earlier description again.
    dialog.Memo1->setPlainText("kept");
    QCOMPARE(getDesc("/missing"), QString("kept"));
    // The redirect has to be followed to the described page. Its text also fills the memo again,
    // so the next check sees it emptied.
    QCOMPARE(getDesc("/moved"), QString("A page about tests."));
    QCOMPARE(getDesc("/plain"), QString());
    // The failing page was asked for once; the fetch is not repeated.
    QCOMPARE(server.Hits("/missing"), 1);
}

QTEST_MAIN(TestReposURLForm)
#include "tst_repos_url_form.moc"
