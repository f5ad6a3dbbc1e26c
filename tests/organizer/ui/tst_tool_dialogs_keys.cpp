// The organizer's tool dialogs as a keyboard user meets them: Return does the
// dialog's own work (close the duplicate list, publish), never the help page
// behind the first button, and the duplicate list shows its dates whole.

#include "app/ui/BookmarksForm.h"
#include "organizer/ui/DupURLsForm.h"
#include "organizer/ui/PublishURLsForm.h"

#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Dates are counted in days with the time of day as the fraction, so the visit lies 1 day and 18
// hours after the entry: 46008.958 gives 46010.708, and the two date columns show different texts.
TURLData Bookmark(const QByteArray& url, const QByteArray& title, double entered) {
    TURLData record;
    record.SiteURL = url;
    record.SiteTitle = title;
    record.DateEntered = entered;
    record.DateVisited = entered + 1.75;
    return record;
}

// The folder is focused first because AddURLRow takes no folder; each new row is then selected, in
// addition to those before it.
void Fill(TBookmarksForm& form, TNode* folder, const std::vector<TURLData>& rows) {
    form.vst.SetFocusedNode(folder);
    for (const TURLData& row : rows)
        form.vdt.SetSelected(form.AddURLRow(row), true);
}

struct TShownForm : TShownWindow {
    TShownForm() : TShownWindow({900, 600}) {}
};

} // namespace

class TestToolDialogsKeys : public QObject {
    Q_OBJECT

private slots:
    void duplicateListShowsDatesWholeAndReturnCloses() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        TNode* root = form.vst.GetFirst();
        // A date and time of day, as wide as the list's dates get.
        const double entered = 46008.958;
        Fill(form, AddFolder(form, root, "A"), {Bookmark("http://dup.example/", "in A", entered)});
        // 20 characters of address and 200 of filling, 220 in all, far more than the dialog can
        // show in one column.
        const QByteArray longURL = "http://long.example/" + QByteArray(200, 'x');
        Fill(form, AddFolder(form, root, "B"),
             {Bookmark("http://dup.example/", "in B", entered), Bookmark(longURL, "long 1", entered),
              Bookmark(longURL, "long 2", entered)});
        // Starts at -1 so that a handler that never ran cannot pass for one that counted no help
        // requests.
        int helpPages = -1;
        bool closed = false;
        shown.Answers.AnswerWith<TDupURLsForm>([&](TDupURLsForm& dialog) {
            QCOMPARE(dialog.vstURLs->topLevelItemCount(), 4);
            QHeaderView* header = dialog.vstURLs->header();
            // Taken as the base class on purpose: sizeHintForColumn is public in QAbstractItemView
            // but protected in QTreeView.
            const QAbstractItemView* view = dialog.vstURLs;
            for (int column : {int(dcNumber), int(dcAdded)})
                QVERIFY2(header->sectionSize(column) >= view->sizeHintForColumn(column),
                         qPrintable(QStringLiteral("column %1 cuts its text").arg(column)));
            // A long address does not push the dates out of the dialog.
            QVERIFY(header->sectionViewportPosition(dcLastVisit) < dialog.vstURLs->viewport()->width());
            // The spy must exist before the key is sent. It lives only in this handler, so its
            // count is copied out for the check after the dialog has gone.
            QSignalSpy help(&dialog, &TDupURLsForm::HelpRequested);
            QTest::keyClick(dialog.vstURLs, Qt::Key_Return);
            helpPages = int(help.count());
            closed = !dialog.isVisible();
        });
        form.Command(QStringLiteral("TBItem390"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
        QCOMPARE(helpPages, 0);
        QVERIFY(closed);
    }

    void returnInThePublishDialogPublishes() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        // The template has to be on disk before the command opens the dialog, since the handler
        // picks row 0 of its list.
        shown.Environment.WriteResource("Export_Templates/Plain.htm",
                                        "<ul>|~ListStart.URLs~|<li>|~Field=SiteTitle|</li>|~ListEnd~|</ul>\n");
        Fill(form, AddFolder(form, form.vst.GetFirst(), "Links"), {Bookmark("http://a.example/", "a", 46000)});
        QTemporaryDir dir;
        int helpPages = -1;
        shown.Answers.AnswerWith<TPublishURLsForm>([&](TPublishURLsForm& dialog) {
            dialog.ExportFolder->setEditText(dir.path());
            dialog.TemplateList->setCurrentRow(0);
            // Return is meant to come from the template list and not from a button, so the list
            // gets the focus before the key.
            dialog.TemplateList->setFocus();
            QSignalSpy help(&dialog, &TPublishURLsForm::HelpRequested);
            QTest::keyClick(dialog.TemplateList, Qt::Key_Return);
            helpPages = int(help.count());
            dialog.MMButton1->click();
        });
        // This box comes up while the dialog's handler is still running, at the Return key, so its
        // answer has to be registered before the command is triggered.
        shown.Answers.Expect(mkInformation, QStringLiteral("Export completed succesfully."), brFirst);
        form.Command(QStringLiteral("TBItem429"))->trigger();
        QCOMPARE(shown.Answers.PendingAnswers(), 0);
        QCOMPARE(helpPages, 0);
        // The file is the proof that Return published: the handler clicks no publishing button,
        // only MMButton1 at its end.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Bookmarks.html"))));
    }
};

QTEST_MAIN(TestToolDialogsKeys)
#include "tst_tool_dialogs_keys.moc"
