/*
 * Exercises the quick link list functions and the list manager built on the same records, with no
 * window involved. The free functions work on plain lists whose state is compared after each call.
 * The manager tests fill a TQuickLinksManager, make a run of calls and check rows, focus,
 * selection and the modified flag in between, so each step inside a slot starts from the state the
 * previous one left. Lists and managers are local to their slot, so the tests do not depend on
 * each other.
 */
#include "browser/core/QuickLinks.h"

#include <QTest>

namespace {

// The caption is derived from the address ("a" gets "c a"), so two lists built from the same
// addresses compare equal as whole records.
TQuickLinkList Links(std::initializer_list<const char*> urls) {
    TQuickLinkList list;
    for (const char* url : urls)
        list.append({QStringLiteral("c ") + QLatin1String(url), QLatin1String(url)});
    return list;
}

QStringList URLs(const TQuickLinkList& list) {
    QStringList urls;
    for (const auto& link : list)
        urls.append(link.URL);
    return urls;
}

QStringList RowURLs(const TQuickLinksManager& manager) {
    QStringList urls;
    for (const auto& row : manager.Rows())
        urls.append(row.URL);
    return urls;
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test itself
// but fills the table for the slot of the same name, and its column names and types must match the
// QFETCH lines there.
class TQuickLinksTest : public QObject {
    Q_OBJECT
private slots:
    void AddPlacesFirstOrLast_data();
    void AddPlacesFirstOrLast();
    void TextsCutTo255();
    void DuplicateCheck_data();
    void DuplicateCheck();
    void RemoveAndEditIgnoreBadIndex();
    void Drop_data();
    void Drop();
    void ButtonFace_data();
    void ButtonFace();
    void EntryURL_data();
    void EntryURL();
    void ManagerSortAndSave();
    void ManagerMoves();
    void ManagerNewEditDelete();
};

void TQuickLinksTest::AddPlacesFirstOrLast_data() {
    QTest::addColumn<int>("placeOnStart");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<int>("index");
    QTest::newRow("start") << 1 << QStringList{"new", "a", "b"} << 0;
    QTest::newRow("any nonzero is start") << -3 << QStringList{"new", "a", "b"} << 0;
    QTest::newRow("end") << 0 << QStringList{"a", "b", "new"} << 2;
}

void TQuickLinksTest::AddPlacesFirstOrLast() {
    QFETCH(int, placeOnStart);
    QFETCH(QStringList, urls);
    QFETCH(int, index);
    TQuickLinkList list = Links({"a", "b"});
    // The return value is the position the new link landed on: 0 at the start, 2 behind the two
    // existing links.
    QCOMPARE(QuickLinks::AddQuickLink(list, "caption", "new", placeOnStart), index);
    QCOMPARE(URLs(list), urls);
    QCOMPARE(list[index].Caption, QStringLiteral("caption"));
    // Adding the defaults one by one to the front gives the product's page first.
    TQuickLinkList defaults;
    QuickLinks::AddQuickLink(defaults, "Trel Home Page", "maker", 1);
    QuickLinks::AddQuickLink(defaults, "Orvelle Home Page", "product", 1);
    QCOMPARE(defaults[0].Caption, QStringLiteral("Orvelle Home Page"));
}

void TQuickLinksTest::TextsCutTo255() {
    TQuickLinkList list;
    QuickLinks::AddQuickLink(list, QString(300, 'c'), QString(256, 'u'), 1);
    QCOMPARE(list[0].Caption, QString(255, 'c'));
    // The address stays whole: a cut one would open another page.
    QCOMPARE(list[0].URL, QString(256, 'u'));
    // Editing follows the same rule as adding: a caption of exactly 255 fits, and a 400-character
    // address is stored whole.
    QVERIFY(QuickLinks::EditQuickLink(list, 0, QString(255, 'e'), QString(400, 'f')));
    QCOMPARE(list[0].Caption.size(), 255);
    QCOMPARE(list[0].URL.size(), 400);
    // A cut never leaves half a character behind.
    const QString emoji = QString(254, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80");
    // QString counts UTF-16 units, and the emoji takes two, so the text is 256 long. A plain cut
    // at 255 would keep the first half of the pair; the result steps back to 254 instead.
    QCOMPARE(QuickLinks::CutToRecord(emoji), QString(254, 'a'));
}

void TQuickLinksTest::DuplicateCheck_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("found");
    QTest::newRow("same") << "http://b.org/" << 2;
    QTest::newRow("case of letters") << "HTTP://B.ORG/" << 2;
    QTest::newRow("final slash differs") << "http://b.org" << -1;
    QTest::newRow("only part of it") << "http://b.org/x" << -1;
    // The list holds the lower-case form of this letter at index 3, so a comparison that folds
    // Unicode case would return 3 here.
    QTest::newRow("non-ASCII case is not folded") << QString::fromUtf8("http://\xC3\x89.org/") << -1;
}

void TQuickLinksTest::DuplicateCheck() {
    QFETCH(QString, url);
    QFETCH(int, found);
    // The search runs from the end, so the later of two equal links is found.
    TQuickLinkList list{{"a", "http://a.org/"},
                        {"b", "http://b.org/"},
                        {"b again", "http://B.org/"},
                        {"e", QString::fromUtf8("http://\xC3\xA9.org/")}};
    QCOMPARE(QuickLinks::FindDuplicateURL(list, url), found);
    // The copy lets a refused duplicate be checked against the full earlier contents, not just the
    // size.
    const TQuickLinkList before = list;
    QCOMPARE(QuickLinks::AddQuickLinkChecked(list, "new", url, 1), found < 0);
    if (found >= 0)
        QCOMPARE(list, before);
    else
        QCOMPARE(list.size(), before.size() + 1);
    QCOMPARE(QuickLinks::DuplicateURLMessage("http://x/"),
             QStringLiteral("http://x/\r\nThis URL is already in your Quick Links Toolbar"));
}

void TQuickLinksTest::RemoveAndEditIgnoreBadIndex() {
    TQuickLinkList list = Links({"a", "b", "c"});
    // In a list of three, 3 is the first index past the end. Bad indexes return false and leave
    // the list untouched.
    QVERIFY(!QuickLinks::RemoveQuickLink(list, 3));
    QVERIFY(!QuickLinks::RemoveQuickLink(list, -1));
    QVERIFY(!QuickLinks::EditQuickLink(list, 3, "x", "y"));
    QCOMPARE(list, Links({"a", "b", "c"}));
    QVERIFY(QuickLinks::RemoveQuickLink(list, 1));
    QCOMPARE(URLs(list), (QStringList{"a", "c"}));
    // The removal moved "c" from index 2 to 1, so this edit hits "c". An empty caption is accepted
    // and stored as it is.
    QVERIFY(QuickLinks::EditQuickLink(list, 1, "", "z"));
    QCOMPARE(list[1], (TQuickLinkRecord{"", "z"}));
}

// The column button is the index of the link dropped on, or -1 for none, and changed is the
// expected return value. The result is the whole list, so a row also proves that the other links
// were left alone.
void TQuickLinksTest::Drop_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("placeOnStart");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<TQuickLinkList>("result");
    using A = QuickLinks::TDropAnswer;
    const TQuickLinkRecord dropped{"Title", "http://new/"};
    // With no button under the drop the answer is not consulted: even daCancel adds the link, and
    // placeOnStart picks the end it goes to.
    QTest::newRow("empty part of the bar, start")
        << -1 << int(A::daCancel) << 1 << true << TQuickLinkList{dropped, {"A", "a"}, {"B", "b"}};
    QTest::newRow("empty part of the bar, end")
        << -1 << int(A::daCancel) << 0 << true << TQuickLinkList{{"A", "a"}, {"B", "b"}, dropped};
    QTest::newRow("index past the list counts as empty")
        << 5 << int(A::daReplace) << 0 << true << TQuickLinkList{{"A", "a"}, {"B", "b"}, dropped};
    // The dropped title is not taken over: link 1 ends with an empty caption, and placeOnStart has
    // no effect on a replacement.
    QTest::newRow("replace keeps the place, loses the caption")
        << 1 << int(A::daReplace) << 1 << true << TQuickLinkList{{"A", "a"}, {"", "http://new/"}};
    QTest::newRow("add new") << 1 << int(A::daAddNew) << 1 << true
                             << TQuickLinkList{dropped, {"A", "a"}, {"B", "b"}};
    QTest::newRow("cancel") << 0 << int(A::daCancel) << 1 << false << TQuickLinkList{{"A", "a"}, {"B", "b"}};
    // The address "a" is already in the list, yet it is added again.
    QTest::newRow("no duplicate check")
        << -1 << int(A::daCancel) << 0 << true << TQuickLinkList{{"A", "a"}, {"B", "b"}, {"Title", "a"}};
}

void TQuickLinksTest::Drop() {
    QFETCH(int, button);
    QFETCH(int, answer);
    QFETCH(int, placeOnStart);
    QFETCH(bool, changed);
    QFETCH(TQuickLinkList, result);
    TQuickLinkList list{{"A", "a"}, {"B", "b"}};
    // The row name acts as a switch here, so renaming that row in Drop_data must be matched in
    // this line.
    const QString url =
        QString::fromLatin1(QTest::currentDataTag()) == "no duplicate check" ? "a" : "http://new/";
    QCOMPARE(QuickLinks::ApplyDrop(list, button, QuickLinks::TDropAnswer(answer), "Title", url, placeOnStart),
             changed);
    QCOMPARE(list, result);
    QCOMPARE(
        QuickLinks::DropQuestion("Shown..."),
        QStringLiteral("Do you wish to replace this QuickLink (Shown...) with your new URL or do you want "
                       "to add a new QuickLink"));
}

void TQuickLinksTest::ButtonFace_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("siteRoot");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hint");
    QTest::newRow("15 whole") << "123456789012345"
                              << "http://x"
                              << "123456789012345"
                              << "123456789012345\r\nhttp://x/page";
    QTest::newRow("16 cut") << "1234567890123456"
                            << "http://x"
                            << "123456789012345..."
                            << "1234567890123456\r\nhttp://x/page";
    QTest::newRow("empty, short root") << ""
                                       << "http://a.b.c"
                                       << "http://a.b.c"
                                       << "http://x/page";
    QTest::newRow("empty, long root") << ""
                                      << "http://longhost9"
                                      << "http://longhost..."
                                      << "http://x/page";
}

void TQuickLinksTest::ButtonFace() {
    QFETCH(QString, caption);
    QFETCH(QString, siteRoot);
    QFETCH(QString, shown);
    QFETCH(QString, hint);
    const auto face = QuickLinks::ButtonFace({caption, "http://x/page"}, siteRoot);
    QCOMPARE(face.Caption, shown);
    QCOMPARE(face.Hint, hint);
}

void TQuickLinksTest::EntryURL_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << false;
    // None of these characters lies above the ordinary space, so nothing counts as text.
    QTest::newRow("blanks and controls") << " \t\r\n\x01 " << false;
    QTest::newRow("address") << "  x  " << true;
    // Qt treats U+00A0 as white space, so a check based on QString::trimmed would reject this row.
    QTest::newRow("non-breaking space is text") << QString(QChar(0xA0)) << true;
}

void TQuickLinksTest::EntryURL() {
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    QCOMPARE(QuickLinks::EntryURLAccepted(url), accepted);
}

void TQuickLinksTest::ManagerSortAndSave() {
    TQuickLinksManager manager;
    const TQuickLinkList list{{"beta", "http://c/"}, {"Alpha", "http://b/"}, {"alpha", "http://a/"}};
    manager.Fill(list, TQuickLinksManager::qcTitle);
    QCOMPARE(manager.CountText(), QStringLiteral("3 items"));
    // Sorting during Fill does not count as a modification.
    QVERIFY(!manager.Modified);
    QCOMPARE(manager.Focused(), -1);
    // Title ascending, ASCII case ignored, equal titles keep their order.
    QCOMPARE(RowURLs(manager), (QStringList{"http://b/", "http://a/", "http://c/"}));
    manager.HeaderClick(TQuickLinksManager::qcTitle); // same column flips
    QVERIFY(!manager.SortAscending());
    // Descending order is not the ascending rows reversed: "beta" comes first, but the equal
    // titles still stand as b, a.
    QCOMPARE(RowURLs(manager), (QStringList{"http://c/", "http://b/", "http://a/"}));
    manager.HeaderClick(TQuickLinksManager::qcURL);
    QCOMPARE(manager.SortColumn(), int(TQuickLinksManager::qcURL));
    QVERIFY(!manager.SortAscending()); // a new column keeps the direction
    // An ascending sort by address would give a, b, c, so the unchanged order shows the kept
    // direction.
    QCOMPARE(RowURLs(manager), (QStringList{"http://c/", "http://b/", "http://a/"}));
    manager.HeaderClick(TQuickLinksManager::qcNum); // compares nothing
    QCOMPARE(RowURLs(manager), (QStringList{"http://c/", "http://b/", "http://a/"}));
    // Saved links follow the shown order.
    QCOMPARE(URLs(manager.Links()), RowURLs(manager));

    // A stored sort column outside the three columns means none.
    manager.Fill(list, 7);
    QCOMPARE(manager.SortColumn(), int(TQuickLinksManager::qcNone));
    QCOMPARE(manager.Links(), list);
}

void TQuickLinksTest::ManagerMoves() {
    TQuickLinksManager manager;
    manager.Fill(Links({"a", "b", "c"}), TQuickLinksManager::qcURL);
    QVERIFY(!manager.MoveUp());                                      // nothing focused
    // The refused move still switched sorting off.
    QCOMPARE(manager.SortColumn(), int(TQuickLinksManager::qcNone)); // sorting is off anyway
    manager.SetFocused(0);
    QVERIFY(!manager.MoveUp());
    QVERIFY(manager.MoveDown());
    QVERIFY(manager.MoveDown());
    QVERIFY(!manager.MoveDown());
    QCOMPARE(manager.Focused(), 2);
    // The focus travels with the moved row: a, b, c becomes b, a, c, then b, c, a, and the third
    // step down is refused at the last row.
    QCOMPARE(RowURLs(manager), (QStringList{"b", "c", "a"}));
    QVERIFY(manager.MoveUp());
    QCOMPARE(RowURLs(manager), (QStringList{"b", "a", "c"}));
    QCOMPARE(manager.Focused(), 1);
    // Sorting keeps the focus on the same row.
    manager.HeaderClick(TQuickLinksManager::qcURL);
    // The row is looked up through the focus index, so the check holds for either sort direction.
    QCOMPARE(manager.Rows()[manager.Focused()].URL, QStringLiteral("a"));
}

void TQuickLinksTest::ManagerNewEditDelete() {
    TQuickLinksManager manager;
    manager.Fill({}, TQuickLinksManager::qcNone);
    QCOMPARE(manager.CountText(), QStringLiteral("0 items"));
    // "&New" works in an empty list with no focus, and marks the list modified
    // whatever the entry dialog's answer.
    manager.AppendRow("one", "http://1/");
    manager.NewFinished();
    QVERIFY(manager.Modified);
    manager.AppendRow("two", "http://2/");
    // A new row takes the focus and becomes the only selected one.
    QCOMPARE(manager.Focused(), 1);
    QCOMPARE(manager.Rows()[0].Selected, false);
    QCOMPARE(manager.Rows()[1].Selected, true);

    // Editing does not mark the list modified.
    manager.Modified = false;
    QVERIFY(manager.EditFocused(QString(300, 'x'), "http://2b/"));
    QCOMPARE(manager.Rows()[1].Caption.size(), 255);
    QVERIFY(!manager.Modified);
    // With no focused row there is nothing to edit, and the call returns false.
    manager.SetFocused(-1);
    QVERIFY(!manager.EditFocused("y", "z"));

    // Delete with nothing selected deletes nothing but marks the list modified.
    manager.ChangeSelection(1);
    manager.DeleteSelected();
    QCOMPARE(manager.Count(), 2);
    QVERIFY(manager.Modified);
    manager.ChangeSelection(2); // invert: all selected
    manager.SetSelected(0, false);
    manager.SetFocused(0);
    // Deletion goes by selection, not focus: row 0 is focused but unselected, so only row 1 goes.
    manager.DeleteSelected();
    QCOMPARE(RowURLs(manager), (QStringList{"http://1/"}));
    QCOMPARE(manager.Focused(), 0);
    // Empties the list although the remaining row is not selected.
    manager.DeleteAll();
    QCOMPARE(manager.Count(), 0);
    QVERIFY(manager.Links().isEmpty());
}

QTEST_GUILESS_MAIN(TQuickLinksTest)
#include "tst_quicklinks.moc"
