// The searches in the main window: the quick-search bar stepping through the
// matches folder by folder and round to the top, and the Search tab with its
// modes, case, scope and fields over one fixture, its result list, Locate
// and Clear.

#include "app/ui/BookmarksForm.h"
#include "organizer/ui/ChooseNodeForm.h"
#include "organizer/ui/URLListView.h"
#include "platform/NodeTreeModel.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// Text fields hold raw single-byte text, so an accented letter is one byte, \xe9 for é, and not a
// UTF-8 pair. Fields not passed keep their defaults; Build sets the further ones of Office on the
// returned record.
TURLData Bookmark(const QByteArray& url, const QByteArray& title, const QByteArray& comments = {}) {
    TURLData record;
    record.SiteURL = url;
    record.SiteTitle = title;
    record.SiteComments = comments;
    return record;
}

// An empty name stands for no focused folder data, so a comparison with an expected name fails in
// the ordinary way instead of reading through null.
QByteArray FocusedFolderName(TBookmarksForm& form) {
    const TFolderData* data = form.vst.GetNodeData(form.vst.FocusedNode());
    return data ? data->FolderName : QByteArray();
}

// Reads vdt, the list of the focused folder's rows, so it says something about a match only
// together with FocusedFolderName, which reads the folder tree vst.
QByteArray FocusedRowTitle(TBookmarksForm& form) {
    const TURLData* row = form.vdt.GetNodeData(form.vdt.FocusedNode());
    return row ? row->SiteTitle : QByteArray();
}

//   Bookmarks
//     Folder 1
//     News      New-York City; Blog (york only in its description)
//     Work      Office: york in its e-mail, password, picture and reference only
//       Projects  York Project
//     Other     Caf\xe9 Paris; Shouting (punctuation only)
void Build(TBookmarksForm& form) {
    TNode* root = form.vst.GetFirst();
    // AddURLRow is given no folder, so the target has to be focused first; without that the rows
    // would land in whichever folder had the focus before.
    const auto fill = [&form](TNode* folder, const std::vector<TURLData>& rows) {
        form.vst.SetFocusedNode(folder);
        for (const TURLData& row : rows)
            form.AddURLRow(row);
    };
    TNode* news = AddFolder(form, root, "News");
    TNode* work = AddFolder(form, root, "Work");
    TNode* projects = AddFolder(form, work, "Projects");
    TNode* other = AddFolder(form, root, "Other");
    fill(news, {Bookmark("http://nyc.example/", "New-York City"),
                Bookmark("http://blog.example/", "Blog", "I don't know York at all")});
    // Office has york in four fields but not in its address, title or description. That lets the
    // tests tell a search that reads those fields from one that does not: the quick search must
    // pass it over, the Search tab with all fields on must list it.
    TURLData office = Bookmark("http://work.example/", "Office");
    office.EMail = "york@corp.example";
    office.Password = "yorkpass";
    office.Username2 = "york-ref";
    // The length is passed explicitly: the two bytes \xff\xd8 and the 12 characters of "york
    // picture" make 14.
    office.Thumbnail = QByteArray("\xff\xd8york picture", 14);
    fill(work, {office});
    fill(projects, {Bookmark("http://proj.example/", "York Project")});
    fill(other, {Bookmark("http://cafe.example/", "Caf\xe9 Paris"), Bookmark("http://shout.example/", "!!!")});
    form.vst.FullExpand();
    form.vst.SetFocusedNode(root);
    // The focus ends on News, so every test starts with that folder's two rows in the list.
    form.vst.SetFocusedNode(news);
    // Building the fixture must not count as an edit: later checks of Modified are about the
    // search alone.
    form.Modified = false;
    form.UpdateStatus();
}

// Members are constructed in the order written and destroyed in reverse. The environment is
// therefore in place before the form is built and outlasts it, and the answerer exists only while
// there is a form to raise boxes. Keep this order when adding members.
struct TShownForm {
    TTestEnvironment Environment;
    TBookmarksForm Form{{}};
    TMessageAnswerer Unexpected; // a box no test expects fails the test
    TShownForm() {
        Form.ShowAppTipsOnStartup = false;
        // Rows have to start collapsed, because the quick-search test reads IsExpanded to tell a
        // match in the description from one in the title.
        Form.AlwaysExpandedComments = false;
        Build(Form);
        Form.resize(1000, 800);
        Form.show();
    }
    // setEditText changes the edit field without adding a list item, so the item count of the box
    // shows only what the form itself put into the history.
    void Type(const QString& text) { Form.RzComboBox1->setEditText(text); }
    // A failed QVERIFY returns from this helper only. On a disabled command the failure is
    // recorded and the action is not triggered, but the calling test runs on.
    void Trigger(const char* command) {
        QAction* action = Form.Command(QString::fromLatin1(command));
        QVERIFY(action->isEnabled());
        action->trigger();
    }
};

// "Choose folder" answered by the folder chooser: it must come with the held
// folder preselected; name picks the folder (empty: Cancel).
void ChooseSearchFolder(TShownForm& shown, const QByteArray& name, qint32 preselected = -1) {
    // The answer is registered before MMButton14Click brings up the chooser, and asked proves
    // afterwards that the chooser really came. Without it, a click that opened nothing would pass
    // unnoticed.
    bool asked = false;
    shown.Unexpected.AnswerWith<TChooseNodeForm>([&](TChooseNodeForm& chooser) {
        asked = true;
        // Shown, the chooser holds the preselected folder (-99: none).
        QCOMPARE(chooser.ChosenFolderID, preselected > 0 ? preselected : -99);
        if (name.isEmpty()) {
            chooser.MMButton9Click();
            return;
        }
        // The loop does not stop at a hit, so of several folders with one name the last would be
        // taken; the names in the fixture are unique. A name that matches nothing leaves the
        // chooser's own focus as it was.
        for (TNode* node = chooser.vstCateg.GetFirst(); node; node = chooser.vstCateg.GetNext(node))
            if (chooser.vstCateg.GetNodeData(node)->FolderName == name) chooser.vstCateg.SetFocusedNode(node);
        chooser.MMButton8Click();
    });
    shown.Form.MMButton14Click();
    QVERIFY(asked);
}

// Walks the top-level rows only, since each result also has a child row for its details. The
// titles are sorted by bytes so that tests do not depend on the order of the result list; expected
// lists must be written in that same order, as in Blog, New-York City, Office, York Project.
QList<QByteArray> ResultTitles(TBookmarksForm& form) {
    QList<QByteArray> titles;
    for (TNode* row = form.vdtSearch.GetFirstChild(nullptr); row; row = form.vdtSearch.GetNextSibling(row))
        titles << form.vdtSearch.GetNodeData(row)->SiteTitle;
    std::sort(titles.begin(), titles.end());
    return titles;
}

} // namespace

// Each test slot makes its own TShownForm, so no focus, history or option carries over from one
// test, or one data row, to the next.
class TestSearchWindow : public QObject {
    Q_OBJECT

private slots:
    void quickSearchStepsThroughFoldersAndWraps() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        QVERIFY(!form.Command(QStringLiteral("MMButton16"))->isEnabled()); // empty box
        // Blanks alone count as an empty query, so the command stays disabled.
        shown.Type(QStringLiteral("  "));
        QVERIFY(!form.Command(QStringLiteral("MMButton18"))->isEnabled());
        // Typed in capitals while the fixture has "York": the match must ignore case.
        shown.Type(QStringLiteral("YORK"));
        shown.Trigger("MMButton16");
        QCOMPARE(FocusedFolderName(form), QByteArray("News"));
        QCOMPARE(FocusedRowTitle(form), QByteArray("New-York City"));
        // The match is in the title, which the collapsed row already shows, so the row is not
        // opened.
        QVERIFY(!form.vdt.IsExpanded(form.vdt.FocusedNode()));

        shown.Trigger("MMButton18"); // found only in the description: shown expanded
        QCOMPARE(FocusedRowTitle(form), QByteArray("Blog"));
        QVERIFY(form.vdt.IsExpanded(form.vdt.FocusedNode()));

        // Work holds york only in the e-mail, password, reference and
        // picture: it is passed over.
        shown.Trigger("MMButton18");
        QCOMPARE(FocusedFolderName(form), QByteArray("Projects"));
        QCOMPARE(FocusedRowTitle(form), QByteArray("York Project"));

        shown.Trigger("MMButton18"); // none further down: round to the top
        QCOMPARE(FocusedFolderName(form), QByteArray("News"));
        QCOMPARE(FocusedRowTitle(form), QByteArray("New-York City"));

        // The text as typed went to the history once.
        QCOMPARE(form.RzComboBox1->count(), 1);
        QCOMPARE(form.RzComboBox1->itemText(0), QStringLiteral("YORK"));
        QVERIFY(!form.Modified);
    }

    void quickSearchFoldsAccentsAndSaysNotFound() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        // The typed É is a Unicode capital, the stored é the single byte \xe9; they meet only if
        // the query is brought to the stored encoding and both are folded.
        shown.Type(QStringLiteral("CAFÉ"));
        shown.Trigger("MMButton16");
        QCOMPARE(FocusedFolderName(form), QByteArray("Other"));
        QCOMPARE(FocusedRowTitle(form), QByteArray("Caf\xe9 Paris"));

        // A box has to be announced before the command that raises it. PendingAnswers falling to 0
        // afterwards proves that it was shown; the text alone would not.
        shown.Unexpected.Expect(mkInformation, QStringLiteral("\"pixel\" was not found."), brFirst);
        shown.Type(QStringLiteral("pixel"));
        shown.Trigger("MMButton16");
        QCOMPARE(shown.Unexpected.PendingAnswers(), 0);
        // This text exists only as Office's password, so "not found" shows that the quick search
        // does not read passwords.
        shown.Unexpected.Expect(mkInformation, QStringLiteral("\"yorkpass\" was not found."), brFirst);
        shown.Type(QStringLiteral("yorkpass"));
        shown.Trigger("MMButton16");
        QCOMPARE(shown.Unexpected.PendingAnswers(), 0);
        // Root's name "Bookmarks" holds the text: the root is focused.
        shown.Type(QStringLiteral("bookm"));
        shown.Trigger("MMButton16");
        QCOMPARE(FocusedFolderName(form), QByteArray("Bookmarks"));
    }

    void quickSearchHistorySurvivesSettingsAndClears() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        // "york" comes twice and must give one entry. "office " keeps its trailing blank in the
        // history, yet the blank may not take part in the match: no fixture text has it, and a
        // "not found" box would fail the test, as none is announced.
        for (const char* text : {"york", "office ", "york"}) {
            shown.Type(QString::fromLatin1(text));
            form.MMButton16Click();
        }
        form.CaptureSearchSettings();
        QCOMPARE(form.QuickSearchHistory, (QStringList{QStringLiteral("office "), QStringLiteral("york")}));
        // The list is emptied between capturing and applying, so the two entries counted next can
        // only come from QuickSearchHistory.
        form.RzComboBox1->clear();
        form.ApplySearchSettings();
        QCOMPARE(form.RzComboBox1->count(), 2);

        // Answers are given by button position: the second button declines and leaves both
        // entries, the first one, below, confirms and empties the list and the edit field.
        shown.Unexpected.Expect(mkWarning, QStringLiteral("clear the search edit box"), brSecond);
        form.MMButton1Click();
        QCOMPARE(form.RzComboBox1->count(), 2);
        shown.Unexpected.Expect(mkWarning, QStringLiteral("clear the search edit box"), brFirst);
        form.MMButton1Click();
        QCOMPARE(form.RzComboBox1->count(), 0);
        QVERIFY(form.RzComboBox1->currentText().isEmpty());
    }

    // Qt Test runs searchTab once for each row added here. The values of a row are streamed in the
    // order of the columns, and their types must match the column types, so a new column means a
    // new value in every row.
    void searchTab_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("mode"); // 0 exact, 1 any words, 2 all words
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QByteArray>("scope"); // empty: all folders
        QTest::addColumn<int>("fields");       // bit per check-list item
        QTest::addColumn<QList<QByteArray>>("expected");
        // Bit i stands for item i of the field list. Password is item 6, so noPassword is 0xFF
        // without 0x40, that is 0xBF; the title is item 1, so titleOnly is 0x02.
        const int all = 0xFF, noPassword = 0xFF & ~(1 << 6), titleOnly = 1 << 1;
        using L = QList<QByteArray>;

        QTest::newRow("exact, all fields: passwords, e-mail, reference count")
            << "york" << 0 << false << QByteArray() << all
            << L{"Blog", "New-York City", "Office", "York Project"};
        QTest::newRow("password unchecked: picture bytes never match")
            << "pass" << 0 << false << QByteArray() << noPassword << L{};
        QTest::newRow("password checked") << "pass" << 0 << false << QByteArray() << all << L{"Office"};
        QTest::newRow("title only") << "york" << 0 << false << QByteArray() << titleOnly
                                    << L{"New-York City", "York Project"};
        QTest::newRow("case sensitive") << "York" << 0 << true << QByteArray() << titleOnly
                                        << L{"New-York City", "York Project"};
        QTest::newRow("case sensitive misses") << "YORK" << 0 << true << QByteArray() << all << L{};
        // "York Project" has only one of the two words and stays out.
        QTest::newRow("all words") << "york city" << 2 << false << QByteArray() << all << L{"New-York City"};
        QTest::newRow("any words") << "city project" << 1 << false << QByteArray() << all
                                   << L{"New-York City", "York Project"};
        // "yor" is part of "York" and the exact mode would find it there; in the any-words mode a
        // part of a word is no match.
        QTest::newRow("any words need whole words")
            << "yor" << 1 << false << QByteArray() << all << L{};
        QTest::newRow("accent folded") << "CAFÉ" << 0 << false << QByteArray() << all << L{"Caf\xe9 Paris"};
        QTest::newRow("accent kept apart with case")
            << "CAFÉ" << 1 << true << QByteArray() << all << L{};
        // The euro sign may not simply be dropped from the query: the remaining "caf" would match
        // the title with the accent.
        QTest::newRow("outside the code page finds nothing")
            << "caf\u20ac" << 0 << false << QByteArray() << all << L{};
        // Office lies in Work itself and York Project one level below; the two matches in News are
        // outside the scope. The next row starts one level deeper and so loses Office, which
        // belongs to the parent.
        QTest::newRow("scope: folder and its sub-folders")
            << "york" << 0 << false << QByteArray("Work") << all << L{"Office", "York Project"};
        QTest::newRow("scope: no sibling") << "york" << 0 << false << QByteArray("Projects") << all
                                           << L{"York Project"};
    }
    // The names fetched here must be those of the columns in searchTab_data. The options are set
    // first and the button clicked last, so one click works on the whole combination.
    void searchTab() {
        QFETCH(QString, query);
        QFETCH(int, mode);
        QFETCH(bool, caseSensitive);
        QFETCH(QByteArray, scope);
        QFETCH(int, fields);
        QFETCH(QList<QByteArray>, expected);
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        form.UsersFindText->setEditText(query);
        (mode == 0 ? form.rbExactPhrase : mode == 1 ? form.rbAnyWords : form.rbAllWords)->setChecked(true);
        form.cbCaseSensitive->setChecked(caseSensitive);
        if (!scope.isEmpty()) {
            // Choosing a single folder is what enables the folder button; rows with an empty scope
            // leave the scope options untouched.
            form.rbSpecificFolder->click();
            QVERIFY(form.MMButton14->isEnabled());
            ChooseSearchFolder(shown, scope);
            QCOMPARE(form.eb_ItemFolder->text(), QString::fromLatin1(scope));
        }
        // Copies the bits to the eight check boxes: with 0xBF, item 6 gives (0xBF >> 6) & 1 = 0
        // and is unchecked, while the other seven give 1.
        for (int i = 0; i < 8; ++i)
            form.CheckListBox1->item(i)->setCheckState((fields >> i) & 1 ? Qt::Checked : Qt::Unchecked);
        // Only rows that expect nothing announce the box, so a box in a run with results fails the
        // test as well.
        if (expected.isEmpty()) shown.Unexpected.Expect(mkInformation, QStringLiteral("No results were found."), brFirst);
        form.FindButton->click();
        QCOMPARE(ResultTitles(form), expected);
        QCOMPARE(shown.Unexpected.PendingAnswers(), 0);
        // Every result row has its one detail row; results are copies.
        for (TNode* row = form.vdtSearch.GetFirstChild(nullptr); row; row = form.vdtSearch.GetNextSibling(row))
            QCOMPARE(form.vdtSearch.ChildCount(row), 1);
        QVERIFY(!form.Modified);
    }

    void chooseFolderUsesTheFolderChooser() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        form.rbSpecificFolder->click();
        ChooseSearchFolder(shown, "Projects");
        // The ID is read from the folder tree, so the check ties the name shown in the edit box to
        // the folder really held for the search.
        const qint32 projects = form.vst.GetNodeData(FolderNamed(form, "Projects"))->FolderID;
        QCOMPARE(form.SearchFolderID, projects);
        QCOMPARE(form.eb_ItemFolder->text(), QStringLiteral("Projects"));
        // Opened again, it preselects the held folder; Cancel keeps it.
        ChooseSearchFolder(shown, {}, projects);
        QCOMPARE(form.SearchFolderID, projects);
        QCOMPARE(form.eb_ItemFolder->text(), QStringLiteral("Projects"));
        // Another folder replaces it.
        ChooseSearchFolder(shown, "Other", projects);
        QCOMPARE(form.eb_ItemFolder->text(), QStringLiteral("Other"));
        QCOMPARE(form.SearchFolderID, form.vst.GetNodeData(FolderNamed(form, "Other"))->FolderID);
    }

    // Covers two reasons for doing nothing: a blank query, then a usable query with every field
    // unchecked. No box is announced, so any message would fail the test, and neither query may
    // enter the history.
    void searchTabNoFieldOrBlankQueryDoesNothing() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        form.UsersFindText->setEditText(QStringLiteral("   "));
        form.FindButton->click(); // no box
        for (int i = 0; i < 8; ++i)
            form.CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
        form.UsersFindText->setEditText(QStringLiteral("york"));
        form.FindButton->click();
        QCOMPARE(form.vdtSearch.ChildCount(nullptr), 0);
        QCOMPARE(form.UsersFindText->count(), 0);
    }

    void locateFocusesFolderAndRowAndLaunchLeavesBookmark() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        form.MainTabBar->setCurrentIndex(1);
        form.UsersFindText->setEditText(QStringLiteral("project"));
        form.FindButton->click();
        QCOMPARE(form.UsersFindText->itemText(0), QStringLiteral("project"));
        // A result being there is not enough: Locate becomes available only once a result row has
        // the focus.
        QVERIFY(!form.Command(QStringLiteral("TBXItem2"))->isEnabled());
        TNode* result = form.vdtSearch.GetFirstChild(nullptr);
        QVERIFY(result);
        form.vdtSearch.SetFocusedNode(result);
        QVERIFY(form.Command(QStringLiteral("TBXItem2"))->isEnabled());
        QVERIFY(form.Command(QStringLiteral("TBXItem3"))->isEnabled());
        // Locate works from the Search tab, index 1, and has to bring the Bookmarks tab, index 0,
        // to the front as well as focus the folder and select the row.
        form.Command(QStringLiteral("TBXItem2"))->trigger();
        QCOMPARE(form.MainTabBar->currentIndex(), 0);
        QCOMPARE(FocusedFolderName(form), QByteArray("Projects"));
        QCOMPARE(FocusedRowTitle(form), QByteArray("York Project"));
        QVERIFY(form.vdt.IsSelected(form.vdt.FocusedNode()));

        // A bookmark deleted since the search: Locate does nothing.
        form.vdt.DeleteNode(form.vdt.FocusedNode());
        // The focus is moved to News first, so that a Locate which still jumped to Projects would
        // show. The result row itself is a copy and outlives the deleted bookmark.
        form.vst.SetFocusedNode(FolderNamed(form, "News"));
        form.Command(QStringLiteral("TBXItem2"))->trigger();
        QCOMPARE(FocusedFolderName(form), QByteArray("News"));

        form.Command(QStringLiteral("TBXItem4"))->trigger(); // "Clear"
        QCOMPARE(form.vdtSearch.ChildCount(nullptr), 0);
        QVERIFY(form.UsersFindText->currentText().isEmpty());
        QCOMPARE(form.UsersFindText->count(), 1); // the history stays
        QVERIFY(!form.Command(QStringLiteral("TBXItem2"))->isEnabled());
    }

    // Choosing the Search tab never widens the tab area: the panes beside it
    // (the browser's address box among them) keep their room.
    void searchTabKeepsTheTabAreaWidth() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        form.MainTabBar->setCurrentIndex(0);
        // Layout changes are posted as events; they are handled here so that the width is read
        // from a settled layout.
        QCoreApplication::processEvents();
        const int navigator = form.MainTabControl->minimumSizeHint().width();
        form.MainTabBar->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY(!form.SearchPanel->isHidden());
        // The results are copies: no drag starts from them, nothing drops on them.
        QCOMPARE(form.vdtSearchView->dragDropMode(), QAbstractItemView::NoDragDrop);
        QVERIFY(!form.vdtSearchView->viewport()->acceptDrops());
        QVERIFY2(form.MainTabControl->minimumSizeHint().width() <= navigator,
                 qPrintable(QStringLiteral("%1 > %2").arg(form.MainTabControl->minimumSizeHint().width()).arg(navigator)));
        // In a narrow tab area the options scroll sideways: none is cut.
        form.Panel2->resize(200, form.Panel2->height());
        form.Panel2->layout()->activate();
        auto* groups = form.Panel2->findChild<QWidget*>(QStringLiteral("SearchOptionsGroups"));
        QVERIFY(groups);
        QCoreApplication::processEvents();
        QVERIFY(groups->width() >= groups->minimumSizeHint().width());
        // The panel is 200 wide, so a wider content shows that the options keep their size and
        // overflow into the scroll area instead of being squeezed.
        QVERIFY(groups->width() > 200);
    }

    void optionsPanelAndBarToggle() {
        TShownForm shown;
        TBookmarksForm& form = shown.Form;
        // The panel is 208 high at most when open and 30 when folded; TBXItem1 is checked while it
        // is open.
        QCOMPARE(form.Panel2->maximumHeight(), 208);
        form.Command(QStringLiteral("TBXItem1"))->trigger();
        QCOMPARE(form.Panel2->maximumHeight(), 30);
        QVERIFY(!form.Command(QStringLiteral("TBXItem1"))->isChecked());
        // The short panel holds the query row whole, and nothing else.
        form.MainTabBar->setCurrentIndex(1);
        QCoreApplication::processEvents();
        auto* groups = form.Panel2->findChild<QWidget*>(QStringLiteral("SearchOptionsArea"));
        // isHidden reads the widget's own flag, whatever its parents do, so it tells that the area
        // was hidden on purpose. The null test in front keeps a failed lookup from being
        // dereferenced.
        QVERIFY(groups && groups->isHidden());
        QVERIFY(form.Panel2->height() >= form.UsersFindText->minimumSizeHint().height());
        QVERIFY(form.UsersFindText->height() >= form.UsersFindText->minimumSizeHint().height());
        form.Command(QStringLiteral("TBXItem1"))->trigger();
        QCOMPARE(form.Panel2->maximumHeight(), 208);
        QVERIFY(!groups->isHidden());

        // The state is remembered instead of assumed, so the toggle is tested whichever way the
        // bar starts.
        const bool shownBefore = !form.QuickSearchURLsPanel->isHidden();
        form.Command(QStringLiteral("TBItem7"))->trigger();
        QCOMPARE(!form.QuickSearchURLsPanel->isHidden(), !shownBefore);
        QCOMPARE(form.Command(QStringLiteral("TBItem7"))->isChecked(), !shownBefore);
        // The bar is hidden behind the command's back; Searchfortext1 must then both show it and
        // leave TBItem7 checked.
        form.QuickSearchURLsPanel->hide();
        form.Command(QStringLiteral("Searchfortext1"))->trigger();
        QVERIFY(!form.QuickSearchURLsPanel->isHidden());
        QVERIFY(form.Command(QStringLiteral("TBItem7"))->isChecked());
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestSearchWindow)
#include "tst_search_window.moc"
