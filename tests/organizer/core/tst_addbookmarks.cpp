// Adding and editing bookmarks without widgets: the duplicate search over
// the stored folders, the records the dialog's fields give, the dialog's
// title helpers, the hot-icon numbering, the page pictures and the image
// viewer's scale rules.

#include "organizer/core/AddBookmarks.h"
#include "organizer/core/FolderClipboard.h"
#include "organizer/core/ImportConverters.h"
#include "organizer/core/ImportOutline.h"
#include "organizer/core/URLListRows.h"
#include "organizer/core/ImageViewScale.h"
#include "organizer/core/URLEntryStream.h"

#include "BookmarkFixtures.h"
#include "base/DateFunctions.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace AddBookmarks;

namespace {

// Appends one stored entry for each address, in the order given. The description is the same in
// each, so entries of one folder are equally long; DamagedStreamCountsUpToItsDamage relies on that
// to find the second one.
TNode* AddFolder(TFolderTree& tree, TNode* parent, qint32 id, const std::vector<QByteArray>& urls) {
    TFolderData folder;
    folder.FolderID = id;
    folder.FolderName = "F" + QByteArray::number(id);
    for (const QByteArray& url : urls) {
        TURLData row;
        row.SiteURL = url;
        row.SiteComments = "some description";
        URLEntryStream::AppendEntry(folder.Entries.Edit(), row);
    }
    return tree.AddChild(parent, std::move(folder));
}

} // namespace

// Qt Test runs the slots in the order declared, and a slot ending in _data fills the table for the
// slot of the same name. The class has no fields: each test builds its own trees, so none depends
// on another having run.
class TAddBookmarksTest : public QObject {
    Q_OBJECT
private slots:
    void SameAddress_data();
    void SameAddress();
    void FindFolderContainingURL();
    void DamagedStreamCountsUpToItsDamage();
    void IndexFollowsEveryChange();
    void NewAndEditedRecords();
    void StoredAddressNeverLosesCharacters();
    void HotIconCells();
    void Titles_data();
    void Titles();
    void BrowserWindowInfo();
    void Thumbnails_data();
    void Thumbnails();
    void CaptureImages();
    void ViewerScale();
};

void TAddBookmarksTest::SameAddress_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << QByteArray("http://a.example/") << QByteArray("http://a.example/") << true;
    QTest::newRow("ASCII case ignored") << QByteArray("HTTP://A.Example/") << QByteArray("http://a.example/") << true;
    // The whole address has to match. This row and the next would pass as equal if the comparison
    // looked only at the end or only at the start.
    QTest::newRow("tail of a longer address") << QByteArray("http://x.example/http://a.example/")
                                              << QByteArray("http://a.example/") << false;
    QTest::newRow("prefix of a longer address") << QByteArray("http://a.example/page")
                                                << QByteArray("http://a.example/") << false;
    // In Latin-1 these bytes are the small and the capital form of one letter. Case is ignored for
    // ASCII letters only, so they stay different.
    QTest::newRow("other case of a non-ASCII letter") << QByteArray("http://\xe9.example/")
                                                      << QByteArray("http://\xc9.example/") << false;
}

void TAddBookmarksTest::SameAddress() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, url);
    QFETCH(bool, same);
    QCOMPARE(SameSiteURL(stored, url), same);
}

void TAddBookmarksTest::FindFolderContainingURL() {
    TFolderTree tree;
    TNode* root = AddFolder(tree, nullptr, 0, {});
    TNode* a = AddFolder(tree, root, 1, {"http://one.example/", "http://long.example/http://tail.example/"});
    TNode* a1 = AddFolder(tree, a, 2, {"http://deep.example/"});
    TNode* b = AddFolder(tree, root, 3, {"http://deep.example/", "HTTP://Mixed.Example/"});
    // The namespace is spelled out because this test slot has the same name and would hide the
    // function.
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://one.example/"), a);
    // Pre-order: the sub-folder of A comes before B.
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://deep.example/"), a1);
    // The last argument names a folder to leave out. Without a1 the search goes on to the second
    // folder with the same address.
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://deep.example/", a1), b);
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://mixed.example/"), b);
    // The tail of a stored address is another address.
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://tail.example/"), nullptr);
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://none.example/"), nullptr);
}

void TAddBookmarksTest::DamagedStreamCountsUpToItsDamage() {
    TFolderTree tree;
    TNode* root = AddFolder(tree, nullptr, 0, {});
    TNode* a = AddFolder(tree, root, 1, {"http://before.example/", "http://after.example/"});
    // A negative length in the second entry's description.
    QByteArray& entries = tree.GetNodeData(a)->Entries.Edit();
    // Both entries have the same size, so the second starts at half the bytes. Its description
    // length lies URLRecordSize further on, and the four bytes there become FB FF FF FF.
    const qsizetype second = entries.size() / 2;
    entries.replace(second + BookmarkRecord::URLRecordSize, 4, Int32Bytes(-5));
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://before.example/"), a);
    // The address of the second entry is itself undamaged, yet the entry does not count, because
    // its description length cannot be used. The entry before it is still found.
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://after.example/"), nullptr);
    // An entry cut short by the end of the stream is padded: its address still counts.
    TNode* b = AddFolder(tree, root, 2, {"http://cut.example/"});
    // The 19 characters of the address lie within the first 100 bytes, so they survive the cut.
    tree.GetNodeData(b)->Entries.Edit().truncate(100);
    QCOMPARE(AddBookmarks::FindFolderContainingURL(tree, "http://cut.example/"), b);
}

void TAddBookmarksTest::IndexFollowsEveryChange() {
    // Every check below follows one that built the folders' indexes, so a
    // stale index would answer from the folder as it was.
    const auto find = [](TBookmarkDocument& document, const QByteArray& url, const TNode* skip = nullptr) {
        // An address is looked up in the tree as it stands at the moment of the call. The skip
        // folder lets a check get past a known match to a copy of it.
        return AddBookmarks::FindFolderContainingURL(document.Folders, url, skip);
    };
    const auto folderNamed = [](TBookmarkDocument& document, const QByteArray& name) {
        return Imports::FindFolderByNameNoCase(document.Folders, name);
    };

    // Open: a file written and read back.
    TBookmarkDocument written;
    BuildNewFolderTree(written);
    AddFolder(written.Folders, written.Folders.GetFirst(), 101, {"http://open.example/", "http://keep.example/"});
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    QVERIFY(WriteBookmarkFile(written, file).Ok());
    TLoadResult loaded = LoadBookmarkFileFromBytes(file.data());
    QVERIFY(loaded.Ok());
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    // Searching before the replacement is deliberate: the old folders have been indexed by the
    // time their contents are exchanged.
    QCOMPARE(find(document, "http://open.example/"), nullptr);
    document.ReplaceWith(*loaded.Document);
    // Looked up only after ReplaceWith, so that the node belongs to the tree as loaded.
    TNode* a = folderNamed(document, "F101");
    QVERIFY(a);
    QCOMPARE(find(document, "http://OPEN.example/"), a);
    // A miss also builds the index, so the hit expected after the row is added cannot come from a
    // first-time build.
    QCOMPARE(find(document, "http://added.example/"), nullptr);

    // Add, edit and delete: the rows stored back into the folder.
    TURLTree list;
    QCOMPARE(URLListRows::Load(list, document.Folder(a)->Entries, false), 2);
    TURLData added;
    added.SiteURL = "http://added.example/";
    URLListRows::AddRow(list, added);
    // The list is a working copy: a row added, changed or deleted in it reaches the folder only
    // when Replace writes the rows into the entry bytes. Each of the three steps below therefore
    // ends with a Replace before the search.
    URLListRows::Replace(list, document.Folder(a)->Entries.Edit());
    QCOMPARE(find(document, "http://added.example/"), a);
    // The first row is the one for open.example, in stored order. The same row is deleted further
    // down, which leaves keep.example and added.example in the folder.
    list.GetNodeData(list.GetFirstChild(nullptr))->SiteURL = "http://edited.example/";
    URLListRows::Replace(list, document.Folder(a)->Entries.Edit());
    QCOMPARE(find(document, "http://open.example/"), nullptr);
    QCOMPARE(find(document, "http://edited.example/"), a);
    list.DeleteNode(list.GetFirstChild(nullptr));
    URLListRows::Replace(list, document.Folder(a)->Entries.Edit());
    QCOMPARE(find(document, "http://edited.example/"), nullptr);
    QCOMPARE(find(document, "http://keep.example/"), a);

    // Bytes changed in place, the size unchanged.
    QByteArray& entries = document.Folder(a)->Entries.Edit();
    const qsizetype at = entries.indexOf("http://added.example/");
    QVERIFY(at > 0);
    // Both addresses are 21 characters long, so the length byte in front and the size of the
    // stream stay valid. An index that noticed only a change of size would miss this.
    entries.replace(at, 21, "http://addex.example/");
    QCOMPARE(find(document, "http://added.example/"), nullptr);
    QCOMPARE(find(document, "http://addex.example/"), a);

    // Move: the folder keeps its index wherever it goes.
    TNode* b = AddFolder(document.Folders, document.Folders.GetFirst(), 102, {"http://b.example/"});
    // Gives b an index of its own before the move, so that both folders are indexed when one goes
    // into the other.
    QCOMPARE(find(document, "http://b.example/"), b);
    QVERIFY(document.Folders.MoveTo(a, b, TAttachMode::amAddChildLast));
    QCOMPARE(find(document, "http://keep.example/"), a);
    QCOMPARE(find(document, "http://b.example/"), b);

    // Paste: a copy of the folder holds the same addresses.
    FolderClipboard::InstallEvents(document);
    // CopyFolders is given no node, only the document, so the selection decides what is copied.
    // Clearing it first makes a the only folder selected.
    document.Folders.ClearSelection();
    document.Folders.SetSelected(a, true);
    const QByteArray copied = FolderClipboard::CopyFolders(document);
    // A failed paste gives -1 here, so it cannot pass for a paste of no folders.
    QCOMPARE(FolderClipboard::PasteFolders(document, copied, document.Folders.GetFirst()).ValueOr(-1), 1);
    // The original holds the same address, so it is left out; a hit can then only be the copy.
    TNode* pasted = find(document, "http://keep.example/", a);
    QVERIFY(pasted && pasted != a);

    // Import: a new folder with the imported addresses.
    QByteArray outline;
    QVERIFY(Imports::NetscapeToOutline("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><DT><A HREF=\"http://imported.example/\">i</A></DL>",
                              outline));
    // Indexes all folders without the address before the import adds one.
    QCOMPARE(find(document, "http://imported.example/"), nullptr);
    const Imports::TOutlineImportResult imported = Imports::ImportOutlineText(document, outline, 40000);
    QVERIFY(imported.TopFolder);
    // The bookmark has no folder around it in the imported text, so it lands in the top folder of
    // the import itself.
    QCOMPARE(find(document, "http://imported.example/"), imported.TopFolder);

    // Delete: folders removed with their bookmarks.
    document.Folders.DeleteNode(b); // with a inside
    document.Folders.DeleteNode(pasted);
    QCOMPARE(find(document, "http://keep.example/"), nullptr);
    QCOMPARE(find(document, "http://addex.example/"), nullptr);

    // A new folder in place of a deleted one starts without an index.
    TNode* c = AddFolder(document.Folders, document.Folders.GetFirst(), 103, {"http://c.example/"});
    QCOMPARE(find(document, "http://c.example/"), c);
}

void TAddBookmarksTest::NewAndEditedRecords() {
    TBookmarkFields fields;
    // The texts are longer than a record takes, to show where each is cut: this address has 19 +
    // 300 = 319 characters and keeps 254. The title goes from 300 to 254, the description from
    // 25000 to 20000, the e-mail address from 200 to 128 and the contact from 100 to 64.
    fields.URL = "http://new.example/" + QString(300, 'u');
    fields.Title = QString(300, 't');
    fields.Description = QString(25000, 'd');
    fields.DateAdded = DateToText(45000);
    // Text that is no date is stored as 0 and does not make the record fail.
    fields.LastVisited = "not a date";
    fields.EMail = QString(200, 'e');
    fields.Contact = QString(100, 'c');
    fields.Password = "secret";
    fields.Rated = true;
    fields.Rating = 40;
    fields.Hot = true;
    fields.HotIcon = 35;
    // The flag decides, not the bytes: FullPicture is filled, yet the record stores no picture
    // until the flag is set further down.
    fields.HasPicture = false;
    fields.FullPicture = "\xff\xd8picture";
    TURLData added = NewBookmarkRecord(fields);
    QCOMPARE(added.SiteURL.size(), 254);
    QCOMPARE(added.SiteTitle.size(), 254);
    QCOMPARE(added.SiteComments.size(), 20000);
    QCOMPARE(added.DateEntered, 45000.0);
    QCOMPARE(added.DateVisited, 0.0);
    QCOMPARE(added.EMail.size(), 128);
    QCOMPARE(added.ContactName.size(), 64);
    QCOMPARE(added.Rating, 40);
    QCOMPARE(added.HotIcon, 35);
    QVERIFY(added.PagePicture.isEmpty()); // no picture shown, none stored
    QCOMPARE(added.NumOfVisits, 0);

    // Rating and HotIcon keep their 40 and 35 in the fields. With the flags off the record must
    // still get -1 for unrated and 0 for no hot icon.
    fields.Rated = false;
    fields.Hot = false;
    fields.HasPicture = true;
    TURLData edited = FullURLRow(3);
    // ApplyBookmarkFields changes the row in place, so a copy is needed to tell what it kept.
    const TURLData before = edited;
    ApplyBookmarkFields(edited, fields);
    QCOMPARE(edited.Rating, -1);
    QCOMPARE(edited.HotIcon, 0);
    QCOMPARE(edited.PagePicture, fields.FullPicture);
    // The row started with a thumbnail of its own, which must not outlive a change of the picture.
    QVERIFY(edited.Thumbnail.isEmpty());
    // What an edit keeps, and what it clears.
    QCOMPARE(edited.Selected, before.Selected);
    QCOMPARE(edited.ReservedByte, before.ReservedByte);
    QCOMPARE(edited.NumOfVisits, before.NumOfVisits);
    QCOMPARE(edited.Reserved2, before.Reserved2);
    QCOMPARE(edited.TextColor, before.TextColor);
    QCOMPARE(edited.DateChecked, before.DateChecked);
    QCOMPARE(edited.Status, before.Status);
    // Seed 3 had put 0x04040404 here, so the 0 comes from the edit. The same holds for the two
    // references, customdate1 and Reserved3 below.
    QCOMPARE(edited.Reserved1, 0);
    QVERIFY(edited.otherref1.isEmpty() && edited.otherref2.isEmpty());
    QCOMPARE(edited.customdate1, 0.0);
    QCOMPARE(edited.Reserved3, (std::array<qint32, 7>{}));

    // The dialog's fields of a record give the record back.
    const TBookmarkFields again = FieldsOfRecord(added);
    TURLData roundTrip = NewBookmarkRecord(again);
    QCOMPARE(roundTrip.SiteURL, added.SiteURL);
    QCOMPARE(roundTrip.Rating, 40);
    QCOMPARE(roundTrip.HotIcon, 35);
    QCOMPARE(roundTrip.DateEntered, 45000.0);

    // A quick add takes one date for both entered and visited, leaves the check date at 0 and
    // starts unrated.
    const TURLData quick = QuickAddRecord("http://q.example/", "", 45001.5);
    QCOMPARE(quick.Rating, -1);
    QCOMPARE(quick.DateEntered, 45001.5);
    QCOMPARE(quick.DateVisited, 45001.5);
    QCOMPARE(quick.DateChecked, 0.0);
}

void TAddBookmarksTest::StoredAddressNeverLosesCharacters() {
    // The accented letter fits into one byte, so the host is stored as typed and not turned into
    // its ASCII form.
    QCOMPARE(StoredAddress("http://caf\u00e9.example/"), QByteArray("http://caf\xe9.example/"));
    // The host is Cyrillic and the path holds a Chinese character. A plain conversion puts '?' for
    // what it cannot store, which would make another address; the host takes its xn-- form
    // instead.
    const QByteArray stored = StoredAddress(QString::fromUtf8("http://\xd0\xbf\xd1\x80.example/\xe2\x82\xac\xe4\xb8\xad"));
    QVERIFY2(!stored.contains('?'), stored.constData());
    QVERIFY(stored.startsWith("http://xn--"));
}

void TAddBookmarksTest::HotIconCells() {
    QCOMPARE(HotIconOfCell(2, 4), 35);
    // Values that are no cell, so a call that returns true without setting them fails the
    // comparisons.
    int row = -1, column = -1;
    QVERIFY(CellOfHotIcon(35, row, column));
    QCOMPARE(row, 2);
    QCOMPARE(column, 4);
    // The last icon is checked by going to its cell and back. Numbers outside 1 to 150 have no
    // cell, and 0 is what a record without a hot icon stores.
    QVERIFY(CellOfHotIcon(150, row, column));
    QCOMPARE(HotIconOfCell(row, column), 150);
    QVERIFY(!CellOfHotIcon(0, row, column));
    QVERIFY(!CellOfHotIcon(151, row, column));
}

void TAddBookmarksTest::Titles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // A capital goes to the first letter and to letters after '.' and '(', but not to one after a
    // space; the rest become small.
    QTest::newRow("proper") << "proper" << "hELLO wORLD.new (cASE)" << "Hello world.New (Case)";
    // Only the ASCII letter T changes. The accented capitals stay as they are, even inside the
    // word.
    QTest::newRow("proper, accents stay") << "proper" << "\u00c9T\u00c9" << "\u00c9t\u00c9";
    // Line breaks and runs of spaces become one space each, and both ends are trimmed.
    QTest::newRow("tidy") << "tidy" << "  one\r\ntwo   three \n" << "one two three";
    QTest::newRow("domain with www") << "domain" << "http://www.example.com/page" << "Example";
    QTest::newRow("domain without www") << "domain" << "https://name.org/x/y" << "Name";
    // No slash follows the host, so no domain is recognised and the title is empty.
    QTest::newRow("domain without slash") << "domain" << "www.example.com" << "";
    // A leading news label is passed over just as www is, and the scheme may be in capitals.
    QTest::newRow("domain of news") << "domain" << "NEWS://news.group.net/" << "Group";
    QTest::newRow("capitalize") << "capitalize" << "the QUICK brown, fox" << "The Quick Brown, Fox";
}

void TAddBookmarksTest::Titles() {
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // A kind that is none of the first three goes to CapitalizeTitle, so a misspelt one in the
    // table would test the wrong function.
    const QString result = kind == "proper" ? ProperTitle(input)
                           : kind == "tidy" ? TidyUpText(input)
                           : kind == "domain" ? DomainTitle(input)
                                              : CapitalizeTitle(input);
    QCOMPARE(result, expected);
}

void TAddBookmarksTest::BrowserWindowInfo() {
    QString url, title;
    QVERIFY(ParseBrowserWindowInfo("\"http://a.example/\",\"A, B, C\"", url, title));
    QCOMPARE(url, QString("http://a.example/"));
    // The first comma ends the address. In the rest quotes are dropped and commas become spaces,
    // so a comma followed by a space leaves two.
    QCOMPARE(title, QString("A  B  C"));
    QVERIFY(ParseBrowserWindowInfo("\"http://a.example/\",\"Title\",\"\"", url, title));
    // The empty third part loses its quotes, and the comma before it becomes the space at the end.
    QCOMPARE(title, QString("Title "));
    // Still filled by the call before; emptied so that the last check shows a failed parse leaves
    // it alone.
    url.clear();
    QVERIFY(!ParseBrowserWindowInfo("no comma", url, title));
    QVERIFY(url.isEmpty());
}

void TAddBookmarksTest::Thumbnails_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("thumbnail");
    QTest::newRow("small kept") << QSize(128, 100) << QSize(128, 100);
    // The longer side becomes 128 and the other follows in proportion, rounded: 333 * 128 / 1000 =
    // 42.6 gives 43.
    QTest::newRow("wide") << QSize(1000, 333) << QSize(128, 43);
    QTest::newRow("tall") << QSize(300, 900) << QSize(43, 128);
    // In proportion the height would be 0.064. It is held at 1, since an image without height
    // would be empty.
    QTest::newRow("thin line") << QSize(2000, 1) << QSize(128, 1);
}

void TAddBookmarksTest::Thumbnails() {
    QFETCH(QSize, source);
    QFETCH(QSize, thumbnail);
    QImage picture(source, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QCOMPARE(MakeThumbnail(picture).size(), thumbnail);
}

void TAddBookmarksTest::CaptureImages() {
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const TCaptureImages both = MakeCaptureImages(picture, true, 50, 35);
    QVERIFY(IsJpegData(both.Full));
    QVERIFY(IsJpegData(both.Thumbnail));
    QCOMPARE(QImage::fromData(both.Full, "JPEG").size(), QSize(800, 600));
    // 600 * 128 / 800 = 96, the same proportion rule as for MakeThumbnail.
    QCOMPARE(QImage::fromData(both.Thumbnail, "JPEG").size(), QSize(128, 96));
    QVERIFY(MakeCaptureImages(picture, false, 50, 35).Full.isEmpty());
    // Wider than 2000 pixels: nothing.
    const TCaptureImages wide = MakeCaptureImages(QImage(2001, 10, QImage::Format_RGB32), true, 50, 35);
    QVERIFY(wide.Full.isEmpty() && wide.Thumbnail.isEmpty());
    // The two opening bytes of a JPEG are not enough by themselves.
    QVERIFY(!IsJpegData("\xff\xd8"));
}

void TAddBookmarksTest::ViewerScale() {
    using namespace ImageViewScale;
    // 2000 x 1000 in a 620 x 420 view: rx 0.3, ry 0.4, N = 300.
    QCOMPARE(FitScale(QSize(620, 420), QSize(2000, 1000)), 0.3f);
    // A small picture is not blown up past 100 % unless asked.
    QCOMPARE(FitScale(QSize(620, 420), QSize(100, 100)), 1.0f);
    // Here the ratios are 6 and 4; the smaller applies once enlarging is allowed.
    QCOMPARE(FitScale(QSize(620, 420), QSize(100, 100), true), 4.0f);
    // An invalid size gives 100 % and not a ratio worked out from its sides.
    QCOMPARE(FitScale(QSize(620, 420), QSize()), 1.0f);
    // One step takes off 0.1. The next would fall below zero, so the scale stays at 0.05, as the
    // line after shows.
    QVERIFY(qAbs(ZoomOut(0.15f) - 0.05f) < 1e-6f);
    QCOMPARE(ZoomOut(ZoomOut(0.15f)), ZoomOut(0.15f));
    // At this scale zooming in changes nothing.
    QCOMPARE(ZoomIn(2000.0f), 2000.0f);
    // The 50 pixels between the two positions add 0.5. In the second call 200 pixels the other way
    // would take off 2, and the old scale is kept.
    QCOMPARE(DragZoom(1.0f, 100, 50), 1.5f);
    QCOMPARE(DragZoom(1.0f, 0, 200), 1.0f); // would go below 0.01
}

// Starts without a GUI application. QImage works that way, but a test that needs a widget or a
// QPixmap cannot go in here.
QTEST_GUILESS_MAIN(TAddBookmarksTest)
#include "tst_addbookmarks.moc"
