// The searches over all bookmarks: the matching rules, the Search tab's scan
// (fields, scope, damaged streams, the result list), Locate, the quick
// search over folders and rows, and the two histories.

#include "SearchFixtures.h"

#include "organizer/core/BookmarkSearch.h"

#include <QtTest>

// Checks what counts as a match in the bookmark searches and where each search finds it. The
// matching rules are tried first on bare byte strings, then through documents that
// BuildSearchDocument fills afresh for each test, and last on tree lists in which every bookmark
// row owns one detail row without a record. A slot ending in _data fills a table of cases, and Qt
// Test runs the slot of the same name once per case, fetching the columns by name. The match mode
// is such a column, so it needs the metatype declared here.
Q_DECLARE_METATYPE(TSearchMatchMode)

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void normalizeSearchText() {
        // The apostrophe vanishes without a gap, while the hyphen and the control byte each turn
        // into one blank. The literal is split before the 9 because a hex escape takes in every
        // hex digit that follows it.
        QCOMPARE(NormalizeSearchText("Don't-stop\x01\xe9"
                                     "9 ok"),
                 QByteArray("Dont stop \xe9" "9 ok"));
        // Each sign becomes its own blank, four in and four out, so runs are not squeezed
        // together. The first two bytes lie among the accented letters of Latin-1, so a plain
        // range test would wrongly keep them.
        QCOMPARE(NormalizeSearchText("\xd7\xf7\xa9\x80"), QByteArray("    ")); // signs, not letters
        QCOMPARE(NormalizeSearchText("'''"), QByteArray());
    }

    // The expected number is 0 for no match. The word modes give 1 for a match, and the phrase
    // mode gives the position of the phrase in the normalised text, counted from 1.
    void matchSearchText_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<TSearchMatchMode>("mode");
        QTest::addColumn<int>("expected");

        // The text normalises to three words, New, York and City, and both query words are among
        // them once case is folded.
        QTest::newRow("all words ignore case and hyphen")
            << QByteArray("new york") << QByteArray("New-York City") << false << smmAllWords << 1;
        QTest::newRow("all words case sensitive")
            << QByteArray("new york") << QByteArray("New-York City") << true << smmAllWords << 0;
        QTest::newRow("all words one missing")
            << QByteArray("new paris") << QByteArray("New-York City") << false << smmAllWords << 0;
        QTest::newRow("any words one present")
            << QByteArray("paris york") << QByteArray("New-York City") << false << smmAnyWords << 1;
        QTest::newRow("any words none present")
            << QByteArray("paris rome") << QByteArray("New-York City") << false << smmAnyWords << 0;
        // A query word must equal a whole word of the text, so "yor" does not match "York"
        // although it begins it.
        QTest::newRow("words are whole pieces")
            << QByteArray("yor") << QByteArray("New-York City") << false << smmAnyWords << 0;
        // The second blank leaves an empty piece between the two words, and no word of the text
        // equals it. All words therefore fails, while any words in the next case still succeeds.
        QTest::newRow("two blanks: all words never")
            << QByteArray("new  york") << QByteArray("New York") << false << smmAllWords << 0;
        QTest::newRow("two blanks: any words still")
            << QByteArray("new  york") << QByteArray("New York") << false << smmAnyWords << 1;
        // In "New York City" the first word takes places 1 to 3 and the blank place 4, so the
        // phrase starts at 5.
        QTest::newRow("exact gives position")
            << QByteArray("york") << QByteArray("New-York City") << false << smmExactPhrase << 5;
        QTest::newRow("exact case sensitive")
            << QByteArray("york") << QByteArray("New-York City") << true << smmExactPhrase << 0;
        QTest::newRow("exact phrase over punctuation")
            << QByteArray("york city") << QByteArray("New-York,City") << false << smmExactPhrase << 5;
        QTest::newRow("apostrophe dropped from text")
            << QByteArray("dont") << QByteArray("I don't know") << false << smmExactPhrase << 3;
        // Only the text is normalised. The query keeps its apostrophe, the text has lost every
        // one, and so the two can never meet.
        QTest::newRow("apostrophe in query never")
            << QByteArray("don't") << QByteArray("I don't know") << false << smmExactPhrase << 0;
        QTest::newRow("query trimmed")
            << QByteArray("  york\t") << QByteArray("New York") << false << smmExactPhrase << 5;
        QTest::newRow("blank query") << QByteArray("   ") << QByteArray("New York") << false << smmExactPhrase
                                     << 0;
        // The text becomes three blanks, which hold no exclamation mark for the query to find.
        QTest::newRow("punctuation only text")
            << QByteArray("!") << QByteArray("!!!") << false << smmExactPhrase << 0;
        QTest::newRow("letters outside ascii text")
            << QByteArray("caf\xe9") << QByteArray("caf\xe9") << false << smmExactPhrase << 1;
        QTest::newRow("letters outside ascii words")
            << QByteArray("caf\xe9") << QByteArray("caf\xe9") << false << smmAnyWords << 1;
        // 0xC9 folds to 0xE9 when case is ignored. The phrase then starts after "le " and so at
        // place 4.
        QTest::newRow("accented capital folded: phrase")
            << QByteArray("CAF\xc9") << QByteArray("le caf\xe9") << false << smmExactPhrase << 4;
        QTest::newRow("accented capital folded: words")
            << QByteArray("\xc9T\xc9 caf\xe9") << QByteArray("CAF\xc9 \xe9t\xe9") << false << smmAllWords << 1;
        QTest::newRow("accented capital kept apart when case counts")
            << QByteArray("CAF\xc9") << QByteArray("caf\xe9") << true << smmAnyWords << 0;
        // These capitals do not lie 0x20 below their small letters as the ASCII ones do: 0x8C
        // pairs with 0x9C, and 0x9F with 0xFF. Folding by a fixed distance would miss both.
        QTest::newRow("oe ligature and y diaeresis folded")
            << QByteArray("\x8cUVRE \x9f") << QByteArray("\x9cuvre \xff") << false << smmAllWords << 1;
        // The accented byte is a letter and belongs to the word. Were it treated as a separator,
        // "caf" would stand alone and match.
        QTest::newRow("part of such a word is not the word")
            << QByteArray("caf") << QByteArray("caf\xe9") << false << smmAnyWords << 0;
        QTest::newRow("empty field") << QByteArray("a") << QByteArray() << false << smmAnyWords << 0;
        // Fields passed over before normalising must give what normalising gives.
        QTest::newRow("apostrophe joins a word")
            << QByteArray("dont") << QByteArray("Don't") << false << smmAnyWords << 1;
        // The raw text does not contain the query's bytes, because the apostrophe stands between n
        // and t. A quick check on raw bytes that rejected this field would lose a match that
        // normalising finds at place 3.
        QTest::newRow("phrase across an apostrophe")
            << QByteArray("dont know") << QByteArray("I don't know") << false << smmExactPhrase << 3;
        QTest::newRow("every word there, phrase not")
            << QByteArray("york new") << QByteArray("New York") << false << smmExactPhrase << 0;
        QTest::newRow("phrase with punctuation never")
            << QByteArray("new-york") << QByteArray("New-York") << false << smmExactPhrase << 0;
        // "new-york" can equal no word of a text whose hyphens have become blanks, but "york"
        // still can, which is enough for this mode.
        QTest::newRow("any words: a piece with punctuation equals nothing")
            << QByteArray("new-york york") << QByteArray("New-York") << false << smmAnyWords << 1;
        QTest::newRow("any words: only such pieces")
            << QByteArray("new-york") << QByteArray("New-York") << false << smmAnyWords << 0;
        QTest::newRow("all words: such a piece fails all")
            << QByteArray("new-york york") << QByteArray("New-York") << false << smmAllWords << 0;
        QTest::newRow("case counts before normalising")
            << QByteArray("York") << QByteArray("new york") << true << smmExactPhrase << 0;
        QTest::newRow("case counts, found")
            << QByteArray("York") << QByteArray("New-York") << true << smmExactPhrase << 5;
    }
    void matchSearchText() {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, text);
        QFETCH(bool, caseSensitive);
        QFETCH(TSearchMatchMode, mode);
        QFETCH(int, expected);
        QCOMPARE(MatchSearchText(query, text, caseSensitive, mode), expected);
    }

    // Bit f of the mask switches on field f, and titles lists the expected hits in the order the
    // scan must return them. The last column names the hits that matched in their comments.
    void searchBookmarks_data() {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<TSearchMatchMode>("mode");
        QTest::addColumn<int>("fieldMask"); // bit per field; 0xFF all
        QTest::addColumn<qint32>("scope");  // -2: all folders
        QTest::addColumn<QByteArrayList>("titles");
        QTest::addColumn<QByteArrayList>("expanded");

        const QByteArrayList none;
        QTest::newRow("title in two folders, pre-order")
            << QByteArray("alpha") << smmExactPhrase << 0xFF << -2
            << QByteArrayList{"Project Alpha", "Other Alpha"} << none;
        // Folder 2 is Work, and the bookmark found sits in Projects below it, so a scope covers
        // its whole subtree. "Other Alpha" lies outside that subtree and drops out.
        QTest::newRow("scope takes sub-folders")
            << QByteArray("alpha") << smmExactPhrase << 0xFF << 2 << QByteArrayList{"Project Alpha"} << none;
        QTest::newRow("scope leaves siblings")
            << QByteArray("alpha") << smmExactPhrase << 0xFF << 1 << none << none;
        // No folder has the ID 99. The scan then falls back to the whole document and does not
        // come back empty.
        QTest::newRow("missing scope folder searches all")
            << QByteArray("alpha") << smmExactPhrase << 0xFF << 99
            << QByteArrayList{"Project Alpha", "Other Alpha"} << none;
        QTest::newRow("comments expand")
            << QByteArray("lofts") << smmExactPhrase << 0xFF << -2 << QByteArrayList{"New-York City"}
            << QByteArrayList{"New-York City"};
        // Clearing a single bit of the mask leaves the other fields on, which shows that the word
        // stands in the comments alone.
        QTest::newRow("comments unchecked")
            << QByteArray("lofts") << smmExactPhrase << (0xFF & ~(1 << sfComments)) << -2 << none << none;
        QTest::newRow("e-mail") << QByteArray("boss") << smmExactPhrase << (1 << sfEMail) << -2
                                << QByteArrayList{"Office"} << none;
        QTest::newRow("password") << QByteArray("s3cret") << smmExactPhrase << (1 << sfPassword) << -2
                                  << QByteArrayList{"Office"} << none;
        QTest::newRow("password unchecked")
            << QByteArray("s3cret") << smmExactPhrase << (0xFF & ~(1 << sfPassword)) << -2 << none << none;
        QTest::newRow("contact") << QByteArray("zed") << smmAnyWords << (1 << sfContact) << -2
                                 << QByteArrayList{"Project Alpha"} << none;
        QTest::newRow("username") << QByteArray("ZUSER") << smmAllWords << (1 << sfUsername) << -2
                                  << QByteArrayList{"Project Alpha"} << none;
        QTest::newRow("reference") << QByteArray("ref 42") << smmAllWords << (1 << sfReference) << -2
                                   << QByteArrayList{"Project Alpha"} << none;
        // The dot in the address normalises to a blank, so the host can be found as a phrase of
        // two words.
        QTest::newRow("url") << QByteArray("work example") << smmExactPhrase << (1 << sfURL) << -2
                             << QByteArrayList{"Office"} << none;
        QTest::newRow("picture bytes are not a field")
            << QByteArray("PIXELMAGIC") << smmExactPhrase << 0xFF << -2 << none << none;
    }
    void searchBookmarks() {
        QFETCH(QByteArray, query);
        QFETCH(TSearchMatchMode, mode);
        QFETCH(int, fieldMask);
        QFETCH(qint32, scope);
        QFETCH(QByteArrayList, titles);
        QFETCH(QByteArrayList, expanded);

        TBookmarkDocument document;
        BuildSearchDocument(document);
        TSearchOptions options;
        options.Query = query;
        options.Mode = mode;
        // The value -2 in the scope column is turned into the AllFolders flag, and any other value
        // is used as a folder ID.
        options.AllFolders = scope == -2;
        options.ScopeFolderID = scope;
        for (int f = 0; f < SearchFieldCount; ++f)
            options.Fields[f] = fieldMask & (1 << f);
        const TSearchOutcome outcome = SearchBookmarks(document, options);
        // Ran tells a search that found nothing from one that was refused, so it must be true even
        // in the cases that expect no titles.
        QVERIFY(outcome.Ran);
        QVERIFY(outcome.Damaged.isEmpty());
        QByteArrayList gotTitles, gotExpanded;
        for (const TSearchHit& hit : outcome.Hits) {
            gotTitles << hit.Row.SiteTitle;
            if (hit.MatchedInComments) gotExpanded << hit.Row.SiteTitle;
        }
        QCOMPARE(gotTitles, titles);
        QCOMPARE(gotExpanded, expanded);
    }

    void searchHitCarriesWholeEntryAndPlace() {
        TBookmarkDocument document;
        BuildSearchDocument(document);
        TSearchOptions options;
        // Only the query is set here. The test therefore leans on the defaults of TSearchOptions,
        // which must leave the field holding this word switched on and the folder Work in scope.
        options.Query = "office";
        const TSearchOutcome outcome = SearchBookmarks(document, options);
        QCOMPARE(outcome.Hits.size(), size_t(1));
        const TSearchHit& hit = outcome.Hits[0];
        QCOMPARE(hit.Folder, FolderNamed(document, "Work"));
        QCOMPARE(hit.FolderID, 2);
        QCOMPARE(hit.Entry, 0);
        // The picture is not searched, yet the hit carries it, since the result list shows the
        // complete bookmark.
        QCOMPARE(hit.Row.Thumbnail, QByteArray("\xff\xd8PIXELMAGIC"));
        QCOMPARE(hit.Row.Password, QByteArray("s3cret"));

        options.Query = "blog";
        const TSearchOutcome second = SearchBookmarks(document, options);
        QCOMPARE(second.Hits.size(), size_t(1));
        // Entry is the place inside the bookmark's own folder, counted from 0, and not the place
        // among the hits: Blog is the first hit here but the second entry of News.
        QCOMPARE(second.Hits[0].Entry, 1);
    }

    void searchDoesNothingWithoutQueryOrFields() {
        TBookmarkDocument document;
        BuildSearchDocument(document);
        TSearchOptions options;
        // Trimming leaves nothing of the blanks and the tab, so the search must refuse to run.
        options.Query = " \t ";
        QVERIFY(!SearchBookmarks(document, options).Ran);
        options.Query = "alpha";
        options.Fields.fill(false);
        QVERIFY(!SearchBookmarks(document, options).Ran);
    }

    void damagedStreamKeepsEarlierEntries() {
        TBookmarkDocument document;
        BuildSearchDocument(document);
        // The entry added below has a whole record, but the length after it runs past the end of
        // the stream. Decoding must stop there without giving up the two entries before it.
        TFolderData* news = document.Folder(FolderNamed(document, "News"));
        // A third entry whose description claims 50000 bytes.
        news->Entries.Edit() += EncodeURLRecord(SearchRow("http://x.example/", "Broken alpha")) + Int32Bytes(50000);
        TSearchOptions options;
        // The word occurs in the addresses, so with only that field on, the titles below show
        // exactly which entries were reached. The broken entry has it too and must stay out.
        options.Query = "example";
        options.Fields.fill(false);
        options.Fields[sfURL] = true;
        const TSearchOutcome outcome = SearchBookmarks(document, options);
        QCOMPARE(outcome.Damaged.size(), 1);
        QVERIFY(outcome.Damaged[0].contains("News"));
        QByteArrayList titles;
        for (const TSearchHit& hit : outcome.Hits)
            titles << hit.Row.SiteTitle;
        // Both whole entries of News, and every later folder, were searched.
        QCOMPARE(titles,
                 (QByteArrayList{"New-York City", "Blog", "Office", "Project Alpha", "Other Alpha", "!!!"}));
    }

    void fillSearchResults() {
        TBookmarkDocument document;
        BuildSearchDocument(document);
        TSearchOptions options;
        options.Query = "example";
        TSearchOutcome outcome = SearchBookmarks(document, options);
        QCOMPARE(outcome.Hits.size(), size_t(6));
        // The flag is set by hand because this query leaves it off. Hits come in folder order,
        // which puts Blog at index 1.
        outcome.Hits[1].MatchedInComments = true; // Blog

        TURLTree list;
        list.AddChild(nullptr, SearchRow("old", "old row"));
        // The lambda holds the list by reference and is kept in that same list, so the two live
        // equally long. It ignores the column and compares bytes, which puts "!!!" before the
        // letters.
        list.OnCompareNodes = [&](TNode* a, TNode* b, int) {
            return list.GetNodeData(a)->SiteTitle.compare(list.GetNodeData(b)->SiteTitle);
        };
        // The sort state is set before the fill. FillSearchResults must honour it and replace the
        // old row, as the titles at the end show.
        list.SetSortState(2, TSortDirection::sdAscending);
        FillSearchResults(list, std::move(outcome.Hits));

        QByteArrayList titles;
        for (TNode* n = list.GetFirstChild(nullptr); n; n = list.GetNextSibling(n)) {
            titles << list.GetNodeData(n)->SiteTitle;
            QCOMPARE(list.ChildCount(n), 1);
            QVERIFY(!list.GetNodeData(list.GetFirstChild(n))); // the detail row has no record
            QCOMPARE(list.IsExpanded(n), list.GetNodeData(n)->SiteTitle == "Blog");
        }
        QCOMPARE(titles,
                 (QByteArrayList{"!!!", "Blog", "New-York City", "Office", "Other Alpha", "Project Alpha"}));
    }

    void locate() {
        TBookmarkDocument document;
        BuildSearchDocument(document);
        const TStoredEntry found = FindStoredURL(document, "http://proj.example/");
        QCOMPARE(found.Folder, FolderNamed(document, "Projects"));
        QCOMPARE(found.Entry, 0);
        // Locating an address compares it exactly, unlike the searches by text, which fold case.
        QVERIFY(!FindStoredURL(document, "HTTP://proj.example/").Folder); // case counts
        QVERIFY(!FindStoredURL(document, "http://gone.example/").Folder);

        TURLTree list;
        std::vector<TURLData> rows;
        QVERIFY(URLEntryStream::Decode(document.Folder(FolderNamed(document, "News"))->Entries, rows));
        for (TURLData& row : rows)
            list.AddChildWithoutRecord(list.AddChild(nullptr, row));
        // The detail rows added above are nodes as well, but the lookup must return the bookmark
        // row, the second one at top level.
        QCOMPARE(FindURLRow(list, "http://blog.example/"), list.GetChild(nullptr, 1));
        QVERIFY(!FindURLRow(list, "http://BLOG.example/"));
    }

    void findFolderContainingText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("start");    // folder name; empty: from the top
        QTest::addColumn<QByteArray>("expected"); // empty: none

        QTest::newRow("root folder name")
            << QByteArray("bookmarks") << QByteArray() << QByteArray("Bookmarks");
        // Only what a row shows is searched: never pictures, passwords,
        // other fields, or bytes that run from one field into the next.
        QTest::newRow("picture bytes") << QByteArray("pixelmagic") << QByteArray() << QByteArray();
        QTest::newRow("password") << QByteArray("S3CRET") << QByteArray() << QByteArray();
        QTest::newRow("user name") << QByteArray("zuser") << QByteArray() << QByteArray();
        QTest::newRow("e-mail") << QByteArray("boss@") << QByteArray() << QByteArray();
        // The length is passed because the constructor would otherwise stop at the first zero
        // byte. The query is the six letters and two zeros.
        QTest::newRow("across two fields") << QByteArray("office\0\0", 8) << QByteArray() << QByteArray();
        // This search keeps punctuation, so the dot in the query must match the dot in the
        // address.
        QTest::newRow("address") << QByteArray("WORK.EXAMPLE") << QByteArray() << QByteArray("Work");
        QTest::newRow("description") << QByteArray("LOFTS") << QByteArray() << QByteArray("News");
        QTest::newRow("accented capital folded") << QByteArray("CAF\xc9") << QByteArray() << QByteArray("Other");
        QTest::newRow("folder name only") << QByteArray("PROJECTS") << QByteArray() << QByteArray("Projects");
        QTest::newRow("first of two") << QByteArray("alpha") << QByteArray() << QByteArray("Projects");
        // The start folder is itself searched, so starting at Other finds Other and not the folder
        // after it.
        QTest::newRow("from a later folder")
            << QByteArray("alpha") << QByteArray("Other") << QByteArray("Other");
        QTest::newRow("nothing") << QByteArray("zzzz") << QByteArray() << QByteArray();
        // The match lies in News, which comes before Work. The search runs to the end and does not
        // wrap round to the top.
        QTest::newRow("earlier folders not seen") << QByteArray("york") << QByteArray("Work") << QByteArray();
    }
    void findFolderContainingText() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, expected);
        TBookmarkDocument document;
        BuildSearchDocument(document);
        TNode* from = start.isEmpty() ? nullptr : FolderNamed(document, start);
        TNode* found = FindFolderContainingText(document, text, from);
        QCOMPARE(found, expected.isEmpty() ? nullptr : FolderNamed(document, expected));
    }

    void quickSearchRows() {
        TURLTree list;
        TNode* a = list.AddChild(nullptr, SearchRow("http://nyc.example/", "New-York City", "Apartments"));
        TNode* aDetail = list.AddChildWithoutRecord(a);
        TNode* b = list.AddChild(nullptr, SearchRow("http://blog.example/", "Blog", "I don't KNOW"));
        list.AddChildWithoutRecord(b);
        TURLData hidden = SearchRow("http://c.example/", "C");
        hidden.EMail = "know@example.com";
        TNode* c = list.AddChild(nullptr, hidden);
        list.AddChildWithoutRecord(c);

        TQuickRowHit hit = FindQuickSearchRow(list, "YORK");
        QCOMPARE(hit.Row, a);
        QVERIFY(!hit.Expand);
        hit = FindQuickSearchRow(list, "know");
        QCOMPARE(hit.Row, b);
        // Expand asks the caller to open the row, because the word would otherwise stay out of
        // sight in the closed detail row.
        QVERIFY(hit.Expand); // only in the description
        QCOMPARE(FindQuickSearchRow(list, "example", nullptr).Row, a);
        QCOMPARE(FindQuickSearchRow(list, "example", a).Row, b);
        // A detail row as the start counts as its bookmark row, so the search goes on with the row
        // after that one.
        QCOMPARE(FindQuickSearchRow(list, "example", aDetail).Row, b);
        QCOMPARE(FindQuickSearchRow(list, "example", c).Row, nullptr);
        // The e-mail made the folder match, but no row shows it.
        QCOMPARE(FindQuickSearchRow(list, "know@", nullptr).Row, nullptr);
    }

    void histories() {
        QStringList quick{"abc"};
        QVERIFY(!AddQuickSearchToHistory(quick, "abc"));
        QVERIFY(AddQuickSearchToHistory(quick, "ABC"));
        QVERIFY(AddQuickSearchToHistory(quick, " abc "));
        // New entries go to the front, and neither case nor outer blanks are evened out: only an
        // exact repeat is refused.
        QCOMPARE(quick, (QStringList{" abc ", "ABC", "abc"}));

        QStringList queries{"one"};
        QVERIFY(!AddQueryToHistory(queries, "one"));
        QVERIFY(AddQueryToHistory(queries, "two"));
        QVERIFY(!AddQueryToHistory(queries, ""));
        QCOMPARE(queries, (QStringList{"two", "one"}));

        QVERIFY(!QuickSearchCanFind(" \t "));
        QVERIFY(QuickSearchCanFind(" a "));
        QCOMPARE(QuickSearchNotFoundText("york"), QString("\"york\" was not found."));
        // The height switches between two values. Of the heights tried, 100 and 208 close to 30,
        // while 12 and 30 open to 208.
        QCOMPARE(ToggledOptionsHeight(208), 30);
        QCOMPARE(ToggledOptionsHeight(30), 208);
        QCOMPARE(ToggledOptionsHeight(12), 208);
        QCOMPARE(ToggledOptionsHeight(100), 30);
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
