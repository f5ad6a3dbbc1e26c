// The folder tree's rules: names of new folders, renames among siblings,
// where drags may drop, where the navigation commands go, and how folders are
// drawn and ordered.

#include "organizer/core/FolderTree.h"

#include <QtTest>

using namespace FolderTree;

namespace {

// A document built from an outline: each line is a depth (0 for the root)
// followed by a name; IDs are handed out in order from 0.
//
//   Bookmarks
//     A
//       A1
//         A1a
//       A2
//     B
//       a1
//     C
struct TOutline {
    TBookmarkDocument Document;
    // Refers to this object's own Document. A copied or moved outline would keep a Tree that
    // points into the source's Document, so the factories return a temporary that C++17 builds
    // directly in the caller's variable.
    TFolderTree& Tree = Document.Folders;

    // Builds the tree in one pass, with last[d] holding the newest node at depth d. After A1a at
    // depth 3 it holds Bookmarks, A, A1 and A1a; the next line, A2 at depth 2, then takes last[1],
    // which is A, as its parent. A line may be at most one level deeper than the line before it,
    // or the lookup runs past the end of last.
    explicit TOutline(const QList<QPair<int, QByteArray>>& lines) {
        std::vector<TNode*> last;
        qint32 id = 0;
        for (const auto& [depth, name] : lines) {
            TFolderData record;
            record.FolderID = id++;
            record.FolderName = name;
            TNode* parent = depth == 0 ? nullptr : last[size_t(depth - 1)];
            // Forgets the nodes at this depth and deeper, so that a later line cannot be hung
            // under a branch that has ended. The parent was read before this, while its slot was
            // certain to be there.
            last.resize(size_t(depth));
            last.push_back(Tree.AddChild(parent, record));
        }
        // The counter holds the last ID handed out, not the next free one. For the standard
        // outline that is 7, the ID of C, and the next new folder gets 8.
        Document.FolderIDCounter = id - 1;
    }
    static TOutline Standard() {
        return TOutline(
            {{0, "Bookmarks"}, {1, "A"}, {2, "A1"}, {3, "A1a"}, {2, "A2"}, {1, "B"}, {2, "a1"}, {1, "C"}});
    }

    // Finds the first folder with exactly this name, case included, since the standard outline
    // holds both A1 and a1. An empty name gives null, which lets a data row say "no folder".
    TNode* Node(const QByteArray& name) const {
        if (name.isEmpty()) return nullptr;
        for (TNode* node = Tree.GetFirst(); node; node = Tree.GetNext(node))
            if (Tree.GetNodeData(node)->FolderName == name) return node;
        // Ends the whole run on a misspelled name. Returning null here would look like the
        // deliberate "no folder" and could let a wrong row pass.
        qFatal("no folder %s", name.constData());
    }
    // The name must not be empty: Node answers null for that, and the record found is dereferenced
    // here at once.
    TFolderData& Data(const QByteArray& name) const { return *Tree.GetNodeData(Node(name)); }
    // Turns null back into an empty name, the reverse of Node, so a result of "no folder" can be
    // compared as an empty byte array.
    QByteArray Name(const TNode* node) const {
        return node ? Tree.GetNodeData(node)->FolderName : QByteArray();
    }
    // Gives the direct children in sibling order, without their sub-folders, so that one
    // comparison checks both membership and order.
    QList<QByteArray> Children(const QByteArray& name) const {
        QList<QByteArray> names;
        for (TNode* child = Tree.GetFirstChild(Node(name)); child; child = Tree.GetNextSibling(child))
            names << Name(child);
        return names;
    }
};

TOutline Standard() {
    return TOutline::Standard();
}

} // namespace

// Lets the enum values travel through QVariant, which is how QTest stores the columns of a data
// row and how QFETCH reads them back.
Q_DECLARE_METATYPE(TFolderDragKind)
Q_DECLARE_METATYPE(TDropMode)
Q_DECLARE_METATYPE(TRenameOutcome)

class TestFolderTree : public QObject {
    Q_OBJECT
private slots:
    // QTest calls the function with the _data suffix first and then runs the test of the same name
    // once per row, so the two names must stay in step.
    void newFolderNames_data();
    void newFolderNames();
    void newFolderNumbersStopAt100000();
    void newFolderTakesTheNextID();
    void rename_data();
    void rename();
    void dragAcceptance_data();
    void dragAcceptance();
    void droppedFolderNameIsCheckedAmongItsNewSiblings_data();
    void droppedFolderNameIsCheckedAmongItsNewSiblings();
    void nextAndPreviousFolderDoNotWrap();
    void nextNonEmptyFolderNeedsStoredBookmarks();
    void markerSearchComesRound();
    void moveAmongSiblings();
    void pictures();
    void nameColours();
    void sortingByNameOnlyWhileAutoSortIsOn();
    void messages();
};

// ---------------------------------------------------------------- names

void TestFolderTree::newFolderNames_data() {
    // The values of a row are matched to the columns by position, and QFETCH finds them by column
    // name and type. A column moved here must move in the rows too.
    QTest::addColumn<QList<QByteArray>>("children"); // of the root
    QTest::addColumn<QByteArray>("focused");
    QTest::addColumn<bool>("subFolder");
    QTest::addColumn<bool>("allowDuplicates");
    QTest::addColumn<QByteArray>("parent");
    QTest::addColumn<QByteArray>("expected");

    // With these two children a sub folder starts from 2 + 1 = 3. A folder beside the focused one
    // is already among the children when they are counted, so it starts from 3 + 1 = 4.
    const QList<QByteArray> two{"One", "Two"};
    // A sub folder counts the children before it is added; a folder beside
    // the focused one counts itself too.
    QTest::newRow("sub folder of the root") << two << QByteArray("Bookmarks") << true << false
                                            << QByteArray("Bookmarks") << QByteArray("New Folder 3");
    QTest::newRow("beside a child") << two << QByteArray("One") << false << false << QByteArray("Bookmarks")
                                    << QByteArray("New Folder 4");
    // The root can have no sibling, so the new folder becomes its child. It is still numbered like
    // a folder beside another one: 4, not the 3 that a sub folder would get.
    QTest::newRow("new folder with the root focused goes under it")
        << two << QByteArray("Bookmarks") << false << false << QByteArray("Bookmarks")
        << QByteArray("New Folder 4");
    // The folder Two has no children of its own, so the number is 0 + 1 = 1. The two folders under
    // the root play no part.
    QTest::newRow("sub folder of an empty folder")
        << two << QByteArray("Two") << true << false << QByteArray("Two") << QByteArray("New Folder 1");
    // Three children and the new folder itself make the starting number 5. That is taken by "new
    // folder 5" in small letters, so 6 is tried and found free; "New Folder 7" is not reached and
    // 4 lies below the start.
    QTest::newRow("names taken are skipped, in any case")
        << QList<QByteArray>{"New Folder 4", "new folder 5", "New Folder 7"} << QByteArray("Bookmarks")
        << false << false << QByteArray("Bookmarks") << QByteArray("New Folder 6");
    // The start is again 5, from three children plus the new one. The name exists, but with
    // duplicates allowed no search takes place and the starting number stands.
    QTest::newRow("taken names are kept when duplicates are allowed")
        << QList<QByteArray>{"One", "Two", "New Folder 5"} << QByteArray("One") << false << true
        << QByteArray("Bookmarks") << QByteArray("New Folder 5");
    // The parent itself is called "New Folder 2", which neither counts nor clashes, because names
    // are compared among its children and it has none.
    QTest::newRow("only the parent's children count")
        << QList<QByteArray>{"New Folder 2"} << QByteArray("New Folder 2") << true << false
        << QByteArray("New Folder 2") << QByteArray("New Folder 1");
}

void TestFolderTree::newFolderNames() {
    QFETCH(QList<QByteArray>, children);
    QFETCH(QByteArray, focused);
    QFETCH(bool, subFolder);
    QFETCH(bool, allowDuplicates);
    QFETCH(QByteArray, parent);
    QFETCH(QByteArray, expected);

    // A two-level outline is enough here: the root and the row's children directly below it.
    QList<QPair<int, QByteArray>> lines{{0, "Bookmarks"}};
    for (const QByteArray& child : children)
        lines.append({1, child});
    TOutline outline(lines);
    TNode* added = AddNewFolder(outline.Document, outline.Node(focused), subFolder, allowDuplicates);
    QVERIFY(added);
    QCOMPARE(outline.Name(added), expected);
    QCOMPARE(outline.Name(outline.Tree.GetParent(added)), parent);
    // The new folder goes to the end of the parent's children, even when it was asked for beside a
    // folder that stands further up.
    QCOMPARE(outline.Tree.GetLastChild(outline.Node(parent)), added);
}

void TestFolderTree::newFolderNumbersStopAt100000() {
    TOutline outline({{0, "Bookmarks"}, {1, "New Folder 99998"}, {1, "New Folder 99999"}});
    TNode* root = outline.Node("Bookmarks");
    // The search starts at 99998, finds that and 99999 taken, and stops at 100000, the highest
    // number it reaches.
    QCOMPARE(UniqueNewFolderName(outline.Tree, root, 99998, false), QByteArray("New Folder 100000"));
    // Past the last number nothing is tested any more.
    TOutline full({{0, "Bookmarks"}, {1, "New Folder 100000"}});
    // The name returned here is already in use. At the upper limit the search ends without a free
    // name, so a caller cannot take the result as unique in that one case.
    QCOMPARE(UniqueNewFolderName(full.Tree, full.Node("Bookmarks"), 100000, false),
             QByteArray("New Folder 100000"));
}

void TestFolderTree::newFolderTakesTheNextID() {
    TOutline outline = Standard();
    // Set far from the tree's own highest ID, 7, to show that the next ID comes from the
    // document's counter and not from looking through the folders.
    outline.Document.FolderIDCounter = 41;
    TNode* added = AddNewFolder(outline.Document, outline.Node("A1"), false, false);
    const TFolderData* data = outline.Tree.GetNodeData(added);
    QCOMPARE(data->FolderID, 42);
    QCOMPARE(outline.Document.FolderIDCounter, 42);
    // The marker, icon, colour and count of a new folder start at 0 and are not taken over from
    // the focused folder or the parent.
    QCOMPARE(data->Marker, 0);
    QCOMPARE(data->Icon, 0);
    QCOMPARE(data->TextColor, 0);
    QCOMPARE(data->URLCount, 0);
    // Without a focused folder nothing is added, and the check that follows makes sure the failed
    // attempt has not used up an ID.
    QVERIFY(!AddNewFolder(outline.Document, nullptr, false, false));
    QCOMPARE(outline.Document.FolderIDCounter, 42);
}

void TestFolderTree::rename_data() {
    QTest::addColumn<QByteArray>("folder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowDuplicates");
    QTest::addColumn<TRenameOutcome>("outcome");
    // The name to store. In the rows below it is filled for roRenamed and stays empty for the
    // other two outcomes.
    QTest::addColumn<QByteArray>("stored");

    const auto renamed = TRenameOutcome::roRenamed;
    const auto duplicate = TRenameOutcome::roDuplicate;
    const auto unchanged = TRenameOutcome::roUnchanged;
    QTest::newRow("new name") << QByteArray("A1") << "Recipes" << false << renamed << QByteArray("Recipes");
    // The folder itself takes part in the comparison: A1 matches "a1" without regard to case and
    // is reported as a duplicate of its own name. The other folder called a1 is under B and is no
    // sibling.
    QTest::newRow("own name in other case") << QByteArray("A1") << "a1" << false << duplicate << QByteArray();
    QTest::newRow("own name in other case, duplicates allowed")
        << QByteArray("A1") << "a1" << true << renamed << QByteArray("a1");
    QTest::newRow("sibling's name") << QByteArray("A1") << "A2" << false << duplicate << QByteArray();
    QTest::newRow("sibling's name in other case")
        << QByteArray("A1") << "a2" << false << duplicate << QByteArray();
    // C is a child of the root while A1 lives under A, so the two names do not meet.
    QTest::newRow("name of a folder elsewhere")
        << QByteArray("A1") << "C" << false << renamed << QByteArray("C");
    // An empty text is treated as a cancelled edit and does not clear the name.
    QTest::newRow("empty keeps the old name") << QByteArray("A1") << "" << false << unchanged << QByteArray();
    // The exact same text must be recognised before duplicates are looked for. Otherwise the
    // folder would be found to clash with itself, as it does with "a1" above.
    QTest::newRow("the name as it is") << QByteArray("A1") << "A1" << false << unchanged << QByteArray();
    QTest::newRow("cut to 80 characters")
        << QByteArray("A1") << QString(100, u'x') << false << renamed << QByteArray(80, 'x');
    // Names are stored with one byte per character in Windows-1252, where the accented e is 0xE9
    // and the euro sign is 0x80.
    QTest::newRow("code page") << QByteArray("A1") << QString::fromUtf8("Caf\u00e9 \u20ac") << false
                               << renamed << QByteArray("Caf\xe9 \x80");
    // The root has no siblings, so nothing is a duplicate of it.
    QTest::newRow("root") << QByteArray("Bookmarks") << "A" << false << renamed << QByteArray("A");
}

void TestFolderTree::rename() {
    QFETCH(QByteArray, folder);
    QFETCH(QString, text);
    QFETCH(bool, allowDuplicates);
    QFETCH(TRenameOutcome, outcome);
    QFETCH(QByteArray, stored);
    // A fresh outline for each row, so that no row can depend on what an earlier one did to the
    // tree.
    TOutline outline = Standard();
    const TRenameCheck check = CheckFolderRename(outline.Tree, outline.Node(folder), text, allowDuplicates);
    QCOMPARE(check.Outcome, outcome);
    QCOMPARE(check.Name, stored);
}

// ---------------------------------------------------------------- dragging

void TestFolderTree::dragAcceptance_data() {
    QTest::addColumn<TFolderDragKind>("kind");
    // Filled for a dragged folder; the rows for other drag kinds leave it empty, which reaches the
    // function as null.
    QTest::addColumn<QByteArray>("dragged");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<TDropMode>("mode");
    QTest::addColumn<QByteArray>("focused");
    QTest::addColumn<bool>("accepted");

    const auto folder = TFolderDragKind::fdFolder;
    const auto rows = TFolderDragKind::fdURLRows;
    const auto other = TFolderDragKind::fdOther;
    const auto above = TDropMode::dmAbove;
    const auto on = TDropMode::dmOnNode;
    const auto below = TDropMode::dmBelow;
    // An empty name, which Node turns into a null node.
    const QByteArray none;
    // A dragged folder is the focused one: pressing it to drag focuses it.
    QTest::newRow("folder on another folder")
        << folder << QByteArray("A1") << QByteArray("B") << on << QByteArray("A1") << true;
    QTest::newRow("folder above a folder elsewhere")
        << folder << QByteArray("A1") << QByteArray("C") << above << QByteArray("A1") << true;
    QTest::newRow("folder below its sibling")
        << folder << QByteArray("A1") << QByteArray("A2") << below << QByteArray("A1") << true;
    QTest::newRow("folder on the root")
        << folder << QByteArray("A1") << QByteArray("Bookmarks") << on << QByteArray("A1") << true;
    QTest::newRow("folder above the root would be a second root")
        << folder << QByteArray("A1") << QByteArray("Bookmarks") << above << QByteArray("A1") << false;
    QTest::newRow("folder below the root would be a second root")
        << folder << QByteArray("A1") << QByteArray("Bookmarks") << below << QByteArray("A1") << false;
    // A1a is inside A1, so accepting this would make A1 its own descendant and cut the branch off
    // from the tree.
    QTest::newRow("folder on its own sub-folder")
        << folder << QByteArray("A1") << QByteArray("A1a") << on << QByteArray("A1") << false;
    // A2 is not the new parent here, A is: dropping below A2 would put A among its own children.
    // The test for a loop has to consider where the folder would end up, for beside-drops too.
    QTest::newRow("folder beside its own sub-folder")
        << folder << QByteArray("A") << QByteArray("A2") << below << QByteArray("A") << false;
    // No folder is focused in this row, so the refusal must come from the target being the dragged
    // folder and not from the focus rule of the next rows.
    QTest::newRow("folder on itself")
        << folder << QByteArray("A1") << QByteArray("A1") << on << none << false;
    // The same drop as in the first row, which was accepted with A1 focused. Only the focus
    // differs, so the focused folder is refused as a target by itself.
    QTest::newRow("folder on the focused folder")
        << folder << QByteArray("A1") << QByteArray("B") << on << QByteArray("B") << false;
    // The root does take folders, as a row above shows. It is refused here just because it has the
    // focus.
    QTest::newRow("folder on the root while the root is focused")
        << folder << QByteArray("A1") << QByteArray("Bookmarks") << on << QByteArray("Bookmarks") << false;
    QTest::newRow("the root cannot be dragged")
        << folder << QByteArray("Bookmarks") << QByteArray("B") << on << QByteArray("Bookmarks") << false;
    QTest::newRow("folder over no folder")
        << folder << QByteArray("A1") << none << on << QByteArray("A1") << false;
    QTest::newRow("folder nowhere") << folder << QByteArray("A1") << QByteArray("B") << TDropMode::dmNowhere
                                    << QByteArray("A1") << false;
    // Bookmark rows have no dragged folder and go into a folder, so among the modes tried below
    // this is the one they can use.
    QTest::newRow("rows on a folder") << rows << none << QByteArray("B") << on << QByteArray("A1") << true;
    // The root accepts folders but not bookmark rows, even when another folder has the focus.
    QTest::newRow("rows on the root")
        << rows << none << QByteArray("Bookmarks") << on << QByteArray("A1") << false;
    QTest::newRow("rows on the focused folder")
        << rows << none << QByteArray("B") << on << QByteArray("B") << false;
    QTest::newRow("rows above a folder")
        << rows << none << QByteArray("B") << above << QByteArray("A1") << false;
    QTest::newRow("rows below a folder")
        << rows << none << QByteArray("B") << below << QByteArray("A1") << false;
    QTest::newRow("rows over no folder") << rows << none << none << on << QByteArray("A1") << false;
    // Target, mode and focus equal those of the accepted rows case, so the kind of drag alone
    // decides.
    QTest::newRow("another source") << other << none << QByteArray("B") << on << QByteArray("A1") << false;
}

void TestFolderTree::dragAcceptance() {
    QFETCH(TFolderDragKind, kind);
    QFETCH(QByteArray, dragged);
    QFETCH(QByteArray, target);
    QFETCH(TDropMode, mode);
    QFETCH(QByteArray, focused);
    QFETCH(bool, accepted);
    TOutline outline = Standard();
    QCOMPARE(FolderDragAccepted(outline.Tree, kind, outline.Node(dragged), outline.Node(target), mode,
                                outline.Node(focused)),
             accepted);
}

void TestFolderTree::droppedFolderNameIsCheckedAmongItsNewSiblings_data() {
    QTest::addColumn<QByteArray>("dragged");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<TDropMode>("mode");
    QTest::addColumn<bool>("allowDuplicates");
    // The name of the folder already there that clashes, or empty when the drop is free to go
    // ahead.
    QTest::addColumn<QByteArray>("clash");

    // B holds "a1"; A holds "A1" and "A2".
    QTest::newRow("on a folder holding the name")
        << QByteArray("A1") << QByteArray("B") << TDropMode::dmOnNode << false << QByteArray("a1");
    QTest::newRow("beside a folder holding the name: its children are not the new siblings")
        << QByteArray("A1") << QByteArray("B") << TDropMode::dmAbove << false << QByteArray();
    // The new siblings are the children of the target's parent B, and the target a1 is itself one
    // of them. It equals A1 when case is ignored.
    QTest::newRow("beside a folder of the same name")
        << QByteArray("A1") << QByteArray("a1") << TDropMode::dmBelow << false << QByteArray("a1");
    // The dragged folder is left out of the comparison, unlike in a rename, where the folder's own
    // name in other case counts as a duplicate.
    QTest::newRow("among its own siblings it does not clash with itself")
        << QByteArray("A1") << QByteArray("A2") << TDropMode::dmBelow << false << QByteArray();
    // A already holds A1, but as the dragged folder, so it is skipped and A2 is the only name left
    // to compare.
    QTest::newRow("on its own parent")
        << QByteArray("A1") << QByteArray("A") << TDropMode::dmOnNode << false << QByteArray();
    QTest::newRow("duplicates allowed")
        << QByteArray("A1") << QByteArray("B") << TDropMode::dmOnNode << true << QByteArray();
}

void TestFolderTree::droppedFolderNameIsCheckedAmongItsNewSiblings() {
    QFETCH(QByteArray, dragged);
    QFETCH(QByteArray, target);
    QFETCH(TDropMode, mode);
    QFETCH(bool, allowDuplicates);
    QFETCH(QByteArray, clash);
    TOutline outline = Standard();
    QCOMPARE(outline.Name(FolderDropNameClash(outline.Tree, outline.Node(dragged), outline.Node(target), mode,
                                              allowDuplicates)),
             clash);
}

// ---------------------------------------------------------------- navigation

void TestFolderTree::nextAndPreviousFolderDoNotWrap() {
    TOutline outline = Standard();
    QCOMPARE(outline.Name(NextFolder(outline.Tree, outline.Node("A1"))), QByteArray("A1a"));
    QCOMPARE(outline.Name(NextFolder(outline.Tree, outline.Node("A1a"))), QByteArray("A2"));
    // Folders are visited parent first and then branch by branch, so the one before B is the last
    // folder inside A and not A itself.
    QCOMPARE(outline.Name(PreviousFolder(outline.Tree, outline.Node("B"))), QByteArray("A2"));
    QVERIFY(!NextFolder(outline.Tree, outline.Node("C")));
    QVERIFY(!PreviousFolder(outline.Tree, outline.Node("Bookmarks")));
    // Without a starting folder the answer is null; the search does not begin at the top instead.
    QVERIFY(!NextFolder(outline.Tree, nullptr));
}

void TestFolderTree::nextNonEmptyFolderNeedsStoredBookmarks() {
    TOutline outline = Standard();
    // A count without stored entries, and entries with a count of 0, are
    // both passed over.
    outline.Data("A1a").URLCount = 3;
    // The contents are zeros and are not decoded in this test. What matters is that the entries
    // are not empty while URLCount is left as it was.
    outline.Data("A2").Entries = QByteArray(1144, '\0');
    outline.Data("a1").Entries = QByteArray(1144, '\0');
    outline.Data("a1").URLCount = 1;
    outline.Data("A").Entries = QByteArray(1144, '\0');
    outline.Data("A").URLCount = 1;
    QCOMPARE(outline.Name(NextNonEmptyFolder(outline.Tree, outline.Node("Bookmarks"))), QByteArray("A"));
    // From A the search passes A1, which has neither, A1a, which has a count alone, A2, which has
    // entries alone, and B, before a1 meets both conditions. A itself qualifies but is not
    // returned, as the search begins behind it.
    QCOMPARE(outline.Name(NextNonEmptyFolder(outline.Tree, outline.Node("A"))), QByteArray("a1"));
    // No wrap-around: nothing after a1 holds bookmarks.
    QVERIFY(!NextNonEmptyFolder(outline.Tree, outline.Node("a1")));
}

void TestFolderTree::markerSearchComesRound() {
    TOutline outline = Standard();
    outline.Data("A1").Marker = 3;
    outline.Data("a1").Marker = 3;
    outline.Data("C").Marker = 4;
    QCOMPARE(outline.Name(NextMarkedFolder(outline.Tree, outline.Node("Bookmarks"), 3)), QByteArray("A1"));
    // The folder with the focus is looked at last and not first, otherwise repeating the command
    // would stay on A1 for ever.
    QCOMPARE(outline.Name(NextMarkedFolder(outline.Tree, outline.Node("A1"), 3)), QByteArray("a1"));
    // After the last marked folder the search starts again from the top.
    QCOMPARE(outline.Name(NextMarkedFolder(outline.Tree, outline.Node("C"), 3)), QByteArray("A1"));
    // The only folder with the marker is found again when it has the focus.
    QCOMPARE(outline.Name(NextMarkedFolder(outline.Tree, outline.Node("C"), 4)), QByteArray("C"));
    // A marker that nobody carries ends the search after one round with null.
    QVERIFY(!NextMarkedFolder(outline.Tree, outline.Node("C"), 5));
    QVERIFY(AnyFolderMarked(outline.Tree, 4));
    QVERIFY(!AnyFolderMarked(outline.Tree, 5));
}

void TestFolderTree::moveAmongSiblings() {
    TOutline outline = Standard();
    // With true the folder moves one place towards the front, with false one place towards the
    // end. A is already first, so the call reports false and must leave the order alone.
    QVERIFY(!MoveNodeAmongSiblings(outline.Tree, outline.Node("A"), true));
    QCOMPARE(outline.Children("Bookmarks"), (QList<QByteArray>{"A", "B", "C"}));
    QVERIFY(MoveNodeAmongSiblings(outline.Tree, outline.Node("A"), false));
    QCOMPARE(outline.Children("Bookmarks"), (QList<QByteArray>{"B", "A", "C"}));
    // Sub-folders go with the folder.
    QCOMPARE(outline.Children("A"), (QList<QByteArray>{"A1", "A2"}));
    // One step per call: C passes A and stops behind B.
    QVERIFY(MoveNodeAmongSiblings(outline.Tree, outline.Node("C"), true));
    QCOMPARE(outline.Children("Bookmarks"), (QList<QByteArray>{"B", "C", "A"}));
    QVERIFY(!MoveNodeAmongSiblings(outline.Tree, outline.Node("A"), false));
    // The root has no siblings to move among.
    QVERIFY(!MoveNodeAmongSiblings(outline.Tree, outline.Node("Bookmarks"), true));
}

// ---------------------------------------------------------------- display

void TestFolderTree::pictures() {
    TFolderData folder;
    // A number of its own is needed because a record left at its default ID is drawn as the root,
    // as the second record below shows.
    folder.FolderID = 7;
    // Icons 1 to 79 are shown as they are. 0, 80 and negative values fall back to picture 1, since
    // picture 0 is kept for the root.
    const QList<QPair<int, int>> icons{{0, 1}, {1, 1}, {5, 5}, {79, 79}, {80, 1}, {-3, 1}};
    for (const auto& [icon, shown] : icons) {
        folder.Icon = icon;
        QCOMPARE(FolderStateImageIndex(folder), shown);
    }
    TFolderData root;
    root.Icon = 12;
    // The root keeps its own picture even though an icon in the valid range is stored in it.
    QCOMPARE(FolderStateImageIndex(root), 0);

    // Markers count from 1 and pictures from 0, so marker 20 shows picture 19. No marker and
    // values outside 1 to 20 give -1, which means no picture.
    const QList<QPair<int, int>> markers{{0, -1}, {1, 0}, {20, 19}, {21, -1}, {-1, -1}};
    for (const auto& [marker, shown] : markers) {
        folder.Marker = marker;
        QCOMPARE(FolderImageIndex(folder), shown);
    }

    QSet<QByteArray> names;
    for (int i = 0; i < FolderIconCount; ++i) {
        QVERIFY(FolderIconName(i));
        names.insert(FolderIconName(i));
    }
    // The set drops repeated names, so equal sizes prove that no two icons share a name.
    QCOMPARE(names.size(), FolderIconCount);
    QVERIFY(!FolderIconName(FolderIconCount));
    QVERIFY(!FolderIconName(-1));

    folder.URLCount = 12;
    QCOMPARE(FolderStaticText(folder), QString("(12)"));
    QCOMPARE(FolderStaticText(root), QString());
}

void TestFolderTree::nameColours() {
    TFolderData plain;
    TFolderData coloured;
    // A TextColor other than 0 is what gives a folder a colour of its own; the plain record keeps
    // the default and falls back to the window text.
    coloured.TextColor = 0x0000FF;
    using C = TFolderNameColor;
    // The three flags are, in order: the folder is the focused one, the tree has the input focus,
    // the folder is the drop target. The first two together win over everything else; a drop
    // target that is not focused comes next, then the folder's own colour.
    QCOMPARE(FolderNameColor(plain, false, true, false), C::fcWindowText);
    QCOMPARE(FolderNameColor(coloured, false, true, false), C::fcOwn);
    QCOMPARE(FolderNameColor(coloured, false, false, true), C::fcDropTarget);
    // Entered, the drop target shows its own colour; with the input focus the
    // focused folder is drawn as highlighted text.
    QCOMPARE(FolderNameColor(coloured, true, false, true), C::fcOwn);
    QCOMPARE(FolderNameColor(coloured, true, true, true), C::fcHighlightText);
    QCOMPARE(FolderNameColor(plain, true, true, false), C::fcHighlightText);
}

void TestFolderTree::sortingByNameOnlyWhileAutoSortIsOn() {
    TOutline outline(
        {{0, "Bookmarks"}, {1, "beta"}, {1, "Alpha"}, {1, "alpha"}, {1, "Gamma"}, {2, "z"}, {2, "Y"}});
    // The comparison holds this variable by reference, so changing it later takes effect without
    // installing the function again.
    bool autoSort = false;
    outline.Tree.OnCompareNodes = [&](TNode* a, TNode* b, int) {
        return CompareFolders(*outline.Tree.GetNodeData(a), *outline.Tree.GetNodeData(b), autoSort);
    };
    outline.Tree.SortTree(0, TSortDirection::sdAscending);
    // With the switch off any two folders compare as equal, and a sort that keeps equal items in
    // place leaves the order untouched.
    QCOMPARE(outline.Children("Bookmarks"), (QList<QByteArray>{"beta", "Alpha", "alpha", "Gamma"}));
    // By plain bytes the capitals would come first: Alpha, Gamma, alpha, beta. The order expected
    // below shows that letters are folded before they are compared.
    autoSort = true;
    outline.Tree.SortTree(0, TSortDirection::sdAscending);
    // Letter case is ignored and equal names keep their order.
    QCOMPARE(outline.Children("Bookmarks"), (QList<QByteArray>{"Alpha", "alpha", "beta", "Gamma"}));
    // A single SortTree call reaches the sub-folders as well.
    QCOMPARE(outline.Children("Gamma"), (QList<QByteArray>{"Y", "z"}));
    // Only ASCII letters fold: bytes above 127 compare as they are.
    QVERIFY(CompareFolderNames("\xe9", "\xc9") != 0);
    // The letters C, a and f differ in case or not and still match, while 0xE9 matches because the
    // byte is the same on both sides.
    QVERIFY(SameFolderName("Caf\xe9", "CAF\xe9"));
}

void TestFolderTree::messages() {
    // The flag tells whether the folder has sub-folders and picks between two wordings that place
    // the name differently. The texts are compared character by character, line ends included.
    QCOMPARE(DeleteFolderQuestion("News", false),
             QString("News\r\n\r\nAre you sure you want to delete this folder?"));
    QCOMPARE(
        DeleteFolderQuestion("News", true),
        QString("This contains sub-folders that may have data. Are you sure you want to delete \"News\" ?"));
    QCOMPARE(DuplicateRenameMessage("News"),
             QString("\"News\"\n\r\n\rThere is already an item with this name. If you want to have duplicate "
                     "names, you need to adjust your settings in Orvelle."));
    QCOMPARE(
        DuplicateDropMessage("News"),
        QString("\"News\"\n\r\n\rThere is already an item with this name within this folder. If you want "
                "to have duplicate items, you need to adjust your settings in Orvelle."));
}

// Starts the tests with a core application only, so they run without a display. The generated moc
// code is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestFolderTree)
#include "tst_foldertree.moc"
