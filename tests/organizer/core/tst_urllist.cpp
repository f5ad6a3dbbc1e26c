// The URL list without its widgets: cell texts, colours and order per
// column, the detail row's geometry, the hints, the details pane's page, and
// the rows filled from a folder, stored back, sorted, moved by hand and
// removed, each heard by a model as bulk work.

#include "BookmarkFixtures.h"

#include "organizer/core/BookmarkFile.h"
#include "organizer/core/ThumbnailCache.h"
#include "organizer/core/URLDetailsHtml.h"
#include "organizer/core/URLListCells.h"
#include "organizer/core/URLListRows.h"
#include "platform/NodeTreeModel.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

using namespace URLList;

// Checks the logic behind the bookmark list on plain values and trees, with no window: what a cell
// shows, how rows compare, what the details page contains and how rows travel between a folder's
// byte stream and the tree. Load turns a stream into bookmark rows, each with one detail row that
// has no record, and Store or Replace turns them back into bytes. Tests that need pixel sizes pass
// their own measuring functions. The edits run on the same kind of tree, and the last test
// attaches a model to count the signals they cause.
Q_DECLARE_METATYPE(TURLData)

namespace {

TURLData Row(const QByteArray& title, int rating = -1) {
    TURLData row;
    row.SiteTitle = title;
    row.SiteURL = "http://" + title.toLower() + ".example/";
    row.Rating = rating;
    return row;
}

// Walks the top level only. The detail rows are children and have no record, so reading a title
// from them would go through a null pointer.
QList<QByteArray> Titles(const TURLTree& list) {
    QList<QByteArray> titles;
    for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row))
        titles << list.GetNodeData(row)->SiteTitle;
    return titles;
}

TNode* RowAt(const TURLTree& list, int index) {
    return list.GetChild(nullptr, index);
}

// Counts every change signal a model sends to its views.
struct TSignalCount {
    // The connections have no receiver object that would end them, and the lambda holds this. The
    // counter must therefore stay where it is, and the model must send nothing once the counter is
    // gone.
    explicit TSignalCount(QAbstractItemModel& model) {
        auto count = [this] { ++Total; };
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, count);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, count);
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, count);
        QObject::connect(&model, &QAbstractItemModel::dataChanged, count);
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, count);
        QObject::connect(&model, &QAbstractItemModel::modelReset, count);
    }
    int Total = 0;
};

// The ten band colours differ from each other and from the default 0x111111, so a wrong band or a
// missed default shows up as a wrong colour.
const TRatingColours Colours{
    true,
    0x111111,
    {0x000000, 0x0000FF, 0x000080, 0x008080, 0x800000, 0x800080, 0x808000, 0x008000, 0xFF00FF, 0xFF0000}};

} // namespace

// Qt Test runs these slots in the order of their declaration. One whose name ends in _data is not
// a test itself but supplies the rows for the slot it is named after.
class TUrlListTest : public QObject {
    Q_OBJECT
private slots:
    void headers();
    void headersThirteenAndFourteenDoNotSort();
    void cellTexts_data();
    void cellTexts();
    void textIsCutWithAnEllipsis();
    void rowColours_data();
    void rowColours();
    void storedColours();
    void comparisons_data();
    void comparisons();
    void thumbnailDrawSizes_data();
    void thumbnailDrawSizes();
    void detailRowLayout();
    void hints();
    void thumbnailsDecodeOncePerRow();

    void detailsPageHasItsPiecesInOrder();
    void detailsPageEscapesWhatComesFromPages();
    void detailsPageLinksOnlyOpenableAddresses_data();
    void detailsPageLinksOnlyOpenableAddresses();
    void detailsPageLineBreaks_data();
    void detailsPageLineBreaks();
    void detailsPageLeavesOutUncheckedRows();
    void detailsPageThumbnailPlacement();

    void loadAndStoreRoundTrip();
    void leavingAFolderKeepsItsBytesOrItsChanges_data();
    void leavingAFolderKeepsItsBytesOrItsChanges();
    void saveAfterLeavingAFolderIsByteIdentical();
    void damagedStreamLeavesTheListEmpty();
    void sortIsStableAndKeepsDetailRows();
    void hiddenPasswordsKeepTheOrder();
    void sortAgreesWithTheComparisonForEveryColumn();
    void dropMovesOnlyTheFocusedRow();
    void moveUpAndDown();
    void removeSelectedRowsFocusesANeighbour_data();
    void removeSelectedRowsFocusesANeighbour();
    void bulkWorkIsHeardOnce();
};

void TUrlListTest::headers() {
    const QStringList expected = {"Hot",       "Rtg %",      "Title",      "URL Bookmark", "Last Visit",
                                  "Visits",    "Image Size", "Date Added", "E-mail",       "Contact Name",
                                  "User Name", "Password",   "Reference",  "Last Check",   "Status"};
    for (int i = 0; i < ColumnCount; ++i)
        QCOMPARE(ColumnHeader(i), expected[i]);
    // An index just past the last column gives an empty text and must not read beyond the table of
    // headers.
    QVERIFY(ColumnHeader(15).isEmpty());
    // The column menu names thirteen columns; "Last Check" and "Status" have no item.
    QSet<int> columns;
    for (const TColumnMenuItem& item : ColumnMenuItems())
        columns.insert(item.Column);
    QCOMPARE(columns.size(), 13);
    QVERIFY(!columns.contains(ucLastCheck) && !columns.contains(ucStatus));
    // The menu has its own order and captions: its item 6 leads to the Last Visit column, whose
    // header reads differently. Menu positions must not be used as column numbers.
    QCOMPARE(QString(ColumnMenuItems()[6].Caption), QString("Last Visited Date"));
    QCOMPARE(ColumnMenuItems()[6].Column, int(ucLastVisit));
}

void TUrlListTest::headersThirteenAndFourteenDoNotSort() {
    for (int column = 0; column <= 12; ++column)
        QVERIFY2(ColumnSortsOnClick(column), qPrintable(QString::number(column)));
    QVERIFY(!ColumnSortsOnClick(ucLastCheck));
    QVERIFY(!ColumnSortsOnClick(ucStatus));
    // No column at all is given as -1, and that must not count as sortable either.
    QVERIFY(!ColumnSortsOnClick(-1));
}

void TUrlListTest::cellTexts_data() {
    QTest::addColumn<TURLData>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("text");

    TURLData full = FullURLRow(3);
    // Dates are day numbers with the time as a fraction: 45000 is 15 March 2023, and the half adds
    // twelve hours. The whole number in the next line has no time, so its cell shows the date
    // alone.
    full.DateVisited = 45000.5;
    full.DateEntered = 45000;
    full.DateChecked = 0;
    // 5000 bytes are 4.88 times 1024, and the cell shows 4 KB, so the size is cut and not rounded.
    full.PagePicture = QByteArray(5000, 'x');
    TURLData unrated;
    unrated.Rating = -1;
    unrated.NumOfVisits = -2;
    unrated.PagePicture = "ab";
    TURLData failed;
    failed.Status = 1000;

    QTest::newRow("hot draws no text") << full << 0 << true << "";
    QTest::newRow("rating") << full << 1 << true << "30 %";
    // An unrated row gives one blank and not an empty text, while a rating of zero is a real
    // rating and shows as 0 %.
    QTest::newRow("unrated") << unrated << 1 << true << " ";
    QTest::newRow("rating zero") << Row("x", 0) << 1 << true << "0 %";
    // The text cells end in one extra blank, which belongs to the expected text. The euro sign
    // shows that the stored bytes are converted and not taken as plain ASCII.
    QTest::newRow("title") << full << 2 << true << QString("Title 3 \u20ac ");
    QTest::newRow("url") << full << 3 << true << QString("http://example.com/3/\u00e9t\u00e9 ");
    QTest::newRow("last visit") << full << 4 << true << "3/15/2023 12:00:00 PM";
    QTest::newRow("date added at midnight") << full << 7 << true << "3/15/2023";
    QTest::newRow("never checked") << full << 13 << true << "";
    QTest::newRow("visits") << full << 5 << true << "1003";
    QTest::newRow("negative visits") << unrated << 5 << true << " ";
    QTest::newRow("image size") << full << 6 << true << "4 KB";
    QTest::newRow("image of two bytes") << unrated << 6 << true << "";
    QTest::newRow("e-mail") << full << 8 << true << "someone3@example.com ";
    QTest::newRow("contact") << full << 9 << true << "Contact 3 ";
    QTest::newRow("user") << full << 10 << true << "user3 ";
    QTest::newRow("hidden password") << full << 11 << true << "******* ";
    QTest::newRow("shown password") << full << 11 << false << "secret3 ";
    QTest::newRow("reference") << full << 12 << true << "reference 3 ";
    // The fixture row with number 3 has status 407. Known codes give their phrase with the number
    // in brackets.
    QTest::newRow("status") << full << 14 << true << "Proxy Authentication Required (407)";
    QTest::newRow("status 404") << [] {
        TURLData r;
        r.Status = 404;
        return r;
    }() << 14 << true << "Not Found (404)";
    // A code without a phrase falls into one of two groups: 307 reads as an unknown response, and
    // 1000, further down, as an unknown error.
    QTest::newRow("status without a phrase") << [] {
        TURLData r;
        r.Status = 307;
        return r;
    }() << 14 << true << "Unknown Response (307)";
    QTest::newRow("failed check") << failed << 14 << true << "Unknown Error (1000)";
    QTest::newRow("never checked status") << unrated << 14 << true << "";
}

void TUrlListTest::cellTexts() {
    QFETCH(TURLData, row);
    QFETCH(int, column);
    QFETCH(bool, hidden);
    QFETCH(QString, text);
    TCellTextOptions options;
    options.WantHiddenPasswords = hidden;
    // Style 0 with default format settings gives the month, day and year form that the table
    // expects. Both are fixed here so that the user's own settings cannot change the result.
    options.DateStyle = 0;
    QCOMPARE(CellText(row, column, options, TFormatSettings()), text);
}

void TUrlListTest::textIsCutWithAnEllipsis() {
    // Every character counts 10 pixels, so a width of 80 has room for eight: five of the title and
    // the three dots. At 30 only the dots fit, and at 20 not even those, which gives an empty
    // text.
    const auto measure = [](const QString& text) { return int(text.size()) * 10; };
    QCOMPARE(FitTextToWidth("Short", 50, measure), QString("Short"));
    QCOMPARE(FitTextToWidth("A long title", 80, measure), QString("A lon..."));
    QCOMPARE(FitTextToWidth("A long title", 30, measure), QString("..."));
    QCOMPARE(FitTextToWidth("A long title", 20, measure), QString());
}

void TUrlListTest::rowColours_data() {
    QTest::addColumn<TURLData>("row");
    QTest::addColumn<bool>("useRating");
    QTest::addColumn<qint32>("colour");

    // The defaults leave the status and the own colour at zero, so each case names only what it is
    // about.
    auto rated = [](int rating, int status = 0, int own = 0) {
        TURLData row;
        row.Rating = rating;
        row.Status = status;
        row.TextColor = own;
        return row;
    };
    QTest::newRow("unrated keeps the default") << rated(-1) << true << qint32(0x111111);
    // A band covers ten ratings and is found from the tens, so 0 and 9 share band 0 while 10 opens
    // band 1. The last band also takes 100, which would otherwise need an eleventh colour.
    QTest::newRow("0 is band 00") << rated(0) << true << qint32(0x000000);
    QTest::newRow("9 is band 00") << rated(9) << true << qint32(0x000000);
    QTest::newRow("10 is band 01") << rated(10) << true << qint32(0x0000FF);
    QTest::newRow("55 is band 05") << rated(55) << true << qint32(0x800080);
    QTest::newRow("89 is band 08") << rated(89) << true << qint32(0xFF00FF);
    QTest::newRow("90 is band 09") << rated(90) << true << qint32(0xFF0000);
    QTest::newRow("100 is band 09") << rated(100) << true << qint32(0xFF0000);
    // With rating colours off, a rated row gets the stored marker for the system's text colour,
    // not the list's own default 0x111111.
    QTest::newRow("rating colours off") << rated(50) << false << StoredWindowText;
    QTest::newRow("own colour") << rated(50, 0, 0x123456) << true << qint32(0x123456);
    // Zero means that no own colour was chosen, so black cannot be set this way, and the rating of
    // 50 decides with band 5.
    QTest::newRow("own colour of zero is none") << rated(50, 0, 0) << true << qint32(0x800080);
    QTest::newRow("failed check is red over its own colour")
        << rated(50, 1000, 0x123456) << true << StoredRed;
    // A failed check wins over everything else: it is red although rating colours are off and the
    // row is unrated. The limit is 400, as the next case with 399 shows.
    QTest::newRow("status 400 is red") << rated(-1, 400) << false << StoredRed;
    QTest::newRow("status 399 is not") << rated(-1, 399) << true << qint32(0x111111);
}

void TUrlListTest::rowColours() {
    QFETCH(TURLData, row);
    QFETCH(bool, useRating);
    QFETCH(qint32, colour);
    // The shared table is constant, so each case switches the flag in a copy and the next case
    // starts from the same values.
    TRatingColours colours = Colours;
    colours.UseListRatingTextColor = useRating;
    QCOMPARE(RowTextColour(row, colours), colour);
    QCOMPARE(RatingBand(-1), -1);
    QCOMPARE(RatingBand(100), 9);
}

void TUrlListTest::storedColours() {
    const QRgb text = qRgb(1, 2, 3);
    const QRgb window = qRgb(250, 251, 252);
    // A stored colour has red in its lowest byte and blue in its third, the reverse of QRgb. Thus
    // 0x0000FF is red, and 0x808000 has green and blue at 128.
    QCOMPARE(StoredColourToRgb(0x0000FF, text, window), qRgb(255, 0, 0));
    QCOMPARE(StoredColourToRgb(0xFF0000, text, window), qRgb(0, 0, 255));
    QCOMPARE(StoredColourToRgb(0x808000, text, window), qRgb(0, 128, 128));
    // The two markers are not colours themselves. Each is replaced by the colour passed in for it,
    // and the odd values above show which of the two was taken.
    QCOMPARE(StoredColourToRgb(StoredWindowText, text, window), text);
    QCOMPARE(StoredColourToRgb(StoredWindow, text, window), window);
}

void TUrlListTest::comparisons_data() {
    QTest::addColumn<TURLData>("a");
    QTest::addColumn<TURLData>("b");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("sign");

    // The two fixture rows differ in their numbered fields, and the second is higher in every one
    // compared here except the icon.
    TURLData a = FullURLRow(1);
    TURLData b = FullURLRow(2);
    QTest::newRow("hot icon as number") << a << b << 0 << true << 1; // 149 against 148
    QTest::newRow("rating") << a << b << 1 << true << -1;
    QTest::newRow("title") << a << b << 2 << true << -1;
    QTest::newRow("url") << b << a << 3 << true << 1;
    QTest::newRow("last visit") << a << b << 4 << true << -1;
    QTest::newRow("visits") << b << a << 5 << true << 1;
    QTest::newRow("date added") << a << b << 7 << true << -1;
    QTest::newRow("e-mail") << a << b << 8 << true << -1;
    QTest::newRow("contact") << a << b << 9 << true << -1;
    QTest::newRow("user name") << a << b << 10 << true << -1;
    QTest::newRow("shown password") << a << b << 11 << false << -1;
    // Passwords shown as stars compare as equal whatever they hold, so sorting by that column
    // leaves the rows where they are.
    QTest::newRow("hidden passwords are equal") << a << b << 11 << true << 0;
    QTest::newRow("reference") << a << b << 12 << true << -1;
    QTest::newRow("last check") << a << b << 13 << true << -1;
    QTest::newRow("status") << b << a << 14 << true << 1;

    TURLData upper = Row("ALPHA");
    TURLData lower = Row("alpha");
    QTest::newRow("titles ignore ASCII case") << upper << lower << 2 << true << 0;
    TURLData beta = Row("Beta");
    QTest::newRow("case ignored in order") << lower << beta << 2 << true << -1;
    TURLData accented = Row("\xc9t\xe9");
    TURLData plain = Row("\xe9t\xe9");
    // The accented capital is byte 0xC9 and the small letter 0xE9. They are compared unfolded and
    // as unsigned values, 201 before 233. The searches over bookmarks do fold this pair, so the
    // two rules must not be mixed up.
    QTest::newRow("only ASCII letters fold") << accented << plain << 2 << true << -1;
    TURLData prefix = Row("Alph");
    QTest::newRow("shorter text first") << prefix << upper << 2 << true << -1;

    TURLData small;
    small.PagePicture = QByteArray(10, 'x');
    TURLData large;
    large.PagePicture = QByteArray(2000, 'x');
    QTest::newRow("image sizes in bytes") << large << small << 6 << true << 1;
}

void TUrlListTest::comparisons() {
    QFETCH(TURLData, a);
    QFETCH(TURLData, b);
    QFETCH(int, column);
    QFETCH(bool, hidden);
    QFETCH(int, sign);
    const int result = CompareRows(a, b, column, hidden);
    // Only the sign of the result is promised, not its size, so it is reduced to -1, 0 or 1.
    QCOMPARE((result > 0) - (result < 0), sign);
    // Swapping the rows must turn the sign round. A comparison that broke this rule could make a
    // sort give any order.
    const int reverse = CompareRows(b, a, column, hidden);
    QCOMPARE((reverse > 0) - (reverse < 0), -sign);
}

void TUrlListTest::thumbnailDrawSizes_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("display");
    QTest::addColumn<QSize>("drawn");
    // At 128 the picture is not scaled at all, even when it is larger than that, as here with 200
    // by 150.
    QTest::newRow("128 draws at its own size") << QSize(200, 150) << 128 << QSize(200, 150);
    QTest::newRow("fits") << QSize(60, 40) << 64 << QSize(60, 40);
    // The longer side is brought to the display size and the other follows: 128 by 96 at 64 gives
    // 64 by 48. A tall picture goes by its height.
    QTest::newRow("wide") << QSize(128, 96) << 64 << QSize(64, 48);
    QTest::newRow("tall") << QSize(96, 128) << 32 << QSize(24, 32);
    // 97 times 96 divided by 128 is 72.75, which must round to 73 and not be cut to 72.
    QTest::newRow("rounded") << QSize(128, 97) << 96 << QSize(96, 73);
    QTest::newRow("thumbnails off") << QSize(128, 96) << 0 << QSize();
}

void TUrlListTest::thumbnailDrawSizes() {
    QFETCH(QSize, picture);
    QFETCH(int, display);
    QFETCH(QSize, drawn);
    QCOMPARE(ThumbnailDrawSize(picture, display), drawn);
}

void TUrlListTest::detailRowLayout() {
    const QRect cell(100, 40, 300, 18); // L 100, T 40, R 400
    int measuredWidth = -1;
    // The width asked for is recorded, because the height of wrapped text depends on it: measuring
    // at another width than the one drawn would cut the text or leave a gap.
    const auto textHeight = [&](int width) {
        measuredWidth = width;
        return 30;
    };
    // No picture: the text from L - 28 to R - 2, the row max(18, H + 4).
    TDetailRowLayout layout = LayoutDetailRow(cell, 128, QSize(), textHeight);
    QVERIFY(layout.Picture.isEmpty());
    QCOMPARE(measuredWidth, 400 - 2 - 72);
    // The text runs from 72 to 398, which is 326 wide, and starts two pixels below the top of the
    // cell. Its height of 30 plus two pixels above and below gives the row height of 34.
    QCOMPARE(layout.Text, QRect(72, 42, 326, 30));
    QCOMPARE(layout.Height, 34);
    // A short description still gets 18 pixels.
    layout = LayoutDetailRow(cell, 0, QSize(128, 96), [](int) { return 5; });
    // Five pixels of text and four of margin make only 9, so the minimum applies. The display size
    // of 0 turns the picture off although a picture size is given.
    QCOMPARE(layout.Height, 18);
    QVERIFY(layout.Picture.isEmpty());
    // With a picture at 64: drawn at (L - 33, T + 2), the row P + 8 high, the
    // text after the picture.
    layout = LayoutDetailRow(cell, 64, QSize(128, 96), textHeight);
    // 128 by 96 scaled to 64 is 64 by 48, placed at 100 less 33 and 40 plus 2. The row height then
    // comes from the picture: 48 plus 8 is 56.
    QCOMPARE(layout.Picture, QRect(67, 42, 64, 48));
    QCOMPARE(layout.Height, 56);
    QCOMPARE(layout.Text.left(), 100 - 28 + 64);
    // QRect counts its right edge as the last pixel inside, one less than left plus width, hence
    // the extra 1.
    QCOMPARE(layout.Text.right(), 400 - 2 - 1);
    QCOMPARE(layout.Text.top(), 42);
    // Beside a picture the text box fills the row less four pixels, 56 minus 4, whatever height
    // the text itself measured.
    QCOMPARE(layout.Text.height(), 52);
    // A tiny picture keeps 18.
    layout = LayoutDetailRow(cell, 32, QSize(8, 6), textHeight);
    // The picture asks for 6 plus 8, which is 14, so the minimum of 18 holds. The text's 30 pixels
    // do not raise a row that has a picture.
    QCOMPARE(layout.Height, 18);
}

void TUrlListTest::hints() {
    TURLData row = Row("Site");
    // The arguments after the row are the column under the mouse, the column that carries the
    // picture hint, and whether the row is expanded.
    QCOMPARE(HintKind(row, ucTitle, ucTitle, false), THintKind::hkURL);
    QCOMPARE(HintKind(row, ucURL, ucTitle, false), THintKind::hkNone);
    QCOMPARE(HintKind(row, ucRating, ucTitle, false), THintKind::hkNone);
    row.Thumbnail = JpegBytes(40, 30);
    QCOMPARE(HintKind(row, ucTitle, ucTitle, false), THintKind::hkPicture);
    QCOMPARE(HintKind(row, ucTitle, ucTitle, true), THintKind::hkURL); // expanded rows show it already
    QCOMPARE(HintKind(row, ucURL, ucURL, false), THintKind::hkPicture);
    // Away from the picture column the title still offers the address, even though the row has a
    // picture.
    QCOMPARE(HintKind(row, ucTitle, ucURL, false), THintKind::hkURL);
    // Two bytes of a JPEG header are not yet a picture, so the hint falls back to the address.
    row.Thumbnail = "\xff\xd8";
    QCOMPARE(HintKind(row, ucTitle, ucTitle, false), THintKind::hkURL);
    // A picture hint is 7 pixels larger each way, so 40 by 30 becomes 47 by 37. A text hint adds
    // 16 to the measured width, 120 to 136, and is 28 high.
    QCOMPARE(HintSize(THintKind::hkPicture, QSize(40, 30), 0), QSize(47, 37));
    QCOMPARE(HintSize(THintKind::hkURL, QSize(), 120), QSize(136, 28));
    QCOMPARE(HintText(row), QString("http://site.example/ "));
}

void TUrlListTest::thumbnailsDecodeOncePerRow() {
    TThumbnailCache cache;
    const QByteArray jpeg = JpegBytes(40, 30);
    // The cache uses the address of the owner as its key and nothing else about it, so a plain int
    // can stand in for a row.
    int owner = 0;
    QCOMPARE(cache.Picture(&owner, jpeg).size(), QSize(40, 30));
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(cache.Picture(&owner, jpeg).size(), QSize(40, 30));
        QCOMPARE(cache.Scaled(&owner, jpeg, QSize(20, 15)).size(), QSize(20, 15));
    }
    // Eleven calls, five of them for a scaled copy, cost one decode: scaling works from the
    // picture already kept.
    QCOMPARE(cache.Decodes(), 1);
    // A new thumbnail of the same row is decoded again.
    const QByteArray other = JpegBytes(50, 20);
    QCOMPARE(cache.Picture(&owner, other).size(), QSize(50, 20));
    QCOMPARE(cache.Decodes(), 2);
    // No JPEG, or a damaged one: no picture, and no retry on every paint.
    int second = 0;
    QVERIFY(cache.Picture(&second, "GIF89a").isNull());
    QByteArray damaged = jpeg.left(20);
    QVERIFY(cache.Picture(&second, damaged).isNull());
    QVERIFY(cache.Picture(&second, damaged).isNull());
    // The three calls for the second owner add a single decode together, so a null result is
    // remembered like a picture.
    QCOMPARE(cache.Decodes(), 3);
    cache.Forget(&owner);
    cache.Picture(&owner, other);
    // The bytes are the same as before, so the extra decode shows that Forget really dropped the
    // entry.
    QCOMPARE(cache.Decodes(), 4);
}

void TUrlListTest::detailsPageHasItsPiecesInOrder() {
    TURLData row = FullURLRow(4);
    row.SiteTitle = "Plain title";
    row.DateEntered = 45000.5;
    // A date of zero leaves its cell empty, but the row with its label is still written.
    row.DateVisited = 0;
    row.SiteComments = "One\rTwo";
    URLDetails::TOptions options;
    options.WantHiddenPasswords = false;
    // The places take the label colour, the caption and the value. The form of arg with three
    // texts fills them in one pass, so a percent sign inside a value is not taken for a place.
    const QString label =
        "<tr><td width=\"85\" align=\"right\" valign=\"middle\"><font color=%1>%2&nbsp;</font></td>"
        "<td align=\"left\" valign=\"middle\"><font color=#000000>%3</font></td></tr>";
    const QString separator = "<tr><td bgcolor=#999999 colspan=\"2\" height=\"1\"></td></tr>";
    const QString url = QString::fromUtf8("http://example.com/4/\u00e9t\u00e9");
    const QString expected =
        "<HTML><HEAD></HEAD><BODY bgcolor=#FFFFFF leftmargin=5 topmargin=0 rightmargin=5 bottommargin=5>"
        "<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"0\">" +
        label.arg("#800000", "URL:", "<a href=\"" + url + "\">" + url + "</a>") +
        label.arg("#800000", "Title:", "<a href=\"" + url + "\">Plain title</a>") +
        label.arg("#800000", "E-mail:", "<a href=\"mailto:someone4@example.com\">someone4@example.com</a>") +
        label.arg("#800000", "Contact:", "Contact 4") + separator +
        label.arg("#FF0000", "User Name:", "user4") + label.arg("#FF0000", "Password:", "secret4") +
        label.arg("#FF0000", "Reference:", "reference 4") + separator +
        label.arg("#990099", "Date Added:", "Wednesday 15 Mar 23, 12:00:00") +
        label.arg("#990099", "Last Visited:", "") + separator +
        "<tr><td colspan=\"2\" align=\"left\" valign=\"middle\"><FONT "
        "color=#9900CC><B>Description:</B></FONT><br>"
        "One<br>Two</td></tr></table></BODY></HTML>";
    // The whole page is compared, so the order of the groups, the separators between them and each
    // attribute are all fixed here.
    QCOMPARE(URLDetails::BuildHtml(row, options, TFormatSettings()), expected);

    options.WantHiddenPasswords = true;
    QVERIFY(URLDetails::BuildHtml(row, options, TFormatSettings())
                .contains(label.arg("#FF0000", "Password:", "*******")));
}

void TUrlListTest::detailsPageEscapesWhatComesFromPages() {
    TURLData row;
    row.SiteTitle = "<script>alert('x')</script> & \"more\"";
    // The quote in this address would close the href attribute early if it were copied as it
    // stands, and the rest would become markup of its own.
    row.SiteURL = "http://evil.example/\"><script>alert(1)</script>";
    row.ContactName = "<b>bold</b>";
    row.SiteComments = "<img src=x onerror=alert(1)>";
    row.EMail = "a@b.example\"><script>";
    const QString html = URLDetails::BuildHtml(row, URLDetails::TOptions(), TFormatSettings());
    // The title, the address and the e-mail each carry this tag, so one field written without
    // escaping is enough to fail the check.
    QVERIFY(!html.contains("<script>"));
    QVERIFY(!html.contains("<b>bold"));
    QVERIFY(!html.contains("<img src=x"));
    // The five characters with a meaning in HTML all appear here: both angle brackets, the
    // ampersand, the double quote and the apostrophe.
    QVERIFY(html.contains("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;more&quot;"));
    QVERIFY(
        html.contains("<a href=\"http://evil.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">"));
    QVERIFY(html.contains("<a href=\"mailto:a@b.example&quot;&gt;&lt;script&gt;\">"));
}

void TUrlListTest::detailsPageLinksOnlyOpenableAddresses_data() {
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<bool>("linked");
    QTest::newRow("http") << QByteArray("http://a.example/") << true;
    // Schemes are compared without regard to case, so capitals do not cost an address its link.
    QTest::newRow("https upper case") << QByteArray("HTTPS://a.example/") << true;
    QTest::newRow("ftp") << QByteArray("ftp://files.example/") << true;
    QTest::newRow("mailto") << QByteArray("mailto:a@b.example") << true;
    QTest::newRow("javascript") << QByteArray("javascript:alert(1)") << false;
    QTest::newRow("file") << QByteArray("file:///etc/passwd") << false;
    QTest::newRow("data") << QByteArray("data:text/html,hi") << false;
    QTest::newRow("bare host") << QByteArray("www.example.com") << false;
    // A scheme that opens is not enough: something must follow it.
    QTest::newRow("scheme alone") << QByteArray("http://") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TUrlListTest::detailsPageLinksOnlyOpenableAddresses() {
    QFETCH(QByteArray, url);
    QFETCH(bool, linked);
    TURLData row;
    row.SiteURL = url;
    // Both the address and the title are texts of the page that can become links, so an openable
    // value is expected to give two and another value none.
    row.SiteTitle = url; // a link of its own when it is an address, else to the bookmark's
    QCOMPARE(URLDetails::IsLinkableAddress(QString::fromLatin1(url)), linked);
    QString html = URLDetails::BuildHtml(row, URLDetails::TOptions(), TFormatSettings());
    QCOMPARE(html.count("<a href="), linked ? 2 : 0);
    row.SiteTitle = "A page's title";
    html = URLDetails::BuildHtml(row, URLDetails::TOptions(), TFormatSettings());
    // With an ordinary title there are still two links, since the title now leads to the
    // bookmark's own address. When that address may not be opened, the title stays plain text too.
    QCOMPARE(html.count("<a href="), linked ? 2 : 0);
    if (linked)
        QVERIFY(html.contains("<a href=\"" + URLDetails::EscapeHtml(QString::fromLatin1(url)) +
                              "\">A page&#39;s title</a>"));
}

void TUrlListTest::detailsPageLineBreaks_data() {
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("html");
    QTest::newRow("CR") << QByteArray("a\rb") << "a<br>b";
    QTest::newRow("LF") << QByteArray("a\nb") << "a<br>b";
    // The pair counts as one break. Replacing each character by itself would double every line end
    // of a Windows text.
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << "a<br>b";
    QTest::newRow("blank lines") << QByteArray("a\r\n\r\nb\n\nc\r\rd") << "a<br><br>b<br><br>c<br><br>d";
    // In this order the two characters are not a pair, so each gives a break of its own.
    QTest::newRow("LF CR is two") << QByteArray("a\n\rb") << "a<br><br>b";
    QTest::newRow("escaped too") << QByteArray("1 < 2\r\n") << "1 &lt; 2<br>";
}

void TUrlListTest::detailsPageLineBreaks() {
    QFETCH(QByteArray, description);
    QFETCH(QString, html);
    QCOMPARE(URLDetails::DescriptionToHtml(QString::fromLatin1(description)), html);
}

void TUrlListTest::detailsPageLeavesOutUncheckedRows() {
    TURLData row = FullURLRow(1);
    URLDetails::TOptions options;
    // With these three off the middle group has no rows left, and its separator must go as well:
    // the contact group and the dates keep theirs, which makes the two counted below.
    options.ShowUserName = options.ShowPassword = options.ShowPasswordReference = false;
    options.ShowDescription = false;
    options.ShowSiteTitle = false;
    QString html = URLDetails::BuildHtml(row, options, TFormatSettings());
    QVERIFY(!html.contains("User Name:") && !html.contains("Password:") && !html.contains("Reference:"));
    QVERIFY(!html.contains("Title:") && !html.contains("Description:"));
    QVERIFY(html.contains("URL:") && html.contains("Date Added:"));
    // Two groups written, two separators.
    QCOMPARE(html.count("colspan=\"2\" height=\"1\""), 2);

    // With every row off, no separator and no empty row may remain, only the bare table. This also
    // needs the thumbnail to be off by default.
    URLDetails::TOptions none;
    none.ShowSiteURL = none.ShowSiteTitle = none.ShowContactEMail = none.ShowContactName = false;
    none.ShowUserName = none.ShowPassword = none.ShowPasswordReference = false;
    none.ShowDateSubmitted = none.ShowDateLastVisit = none.ShowDescription = false;
    html = URLDetails::BuildHtml(row, none, TFormatSettings());
    QCOMPARE(html, QString("<HTML><HEAD></HEAD><BODY bgcolor=#FFFFFF leftmargin=5 topmargin=0 rightmargin=5 "
                           "bottommargin=5><table width=\"100%\" border=\"0\" cellspacing=\"2\" "
                           "cellpadding=\"0\"></table></BODY></HTML>"));
}

void TUrlListTest::detailsPageThumbnailPlacement() {
    TURLData row = Row("Pictured");
    URLDetails::TOptions options;
    options.ShowThumbnail = true;
    options.CurrentViewIndex = 0;
    QString html = URLDetails::BuildHtml(row, options, TFormatSettings());
    // View 0 wraps the page in an outer table: the picture in the first cell, a grey line, then
    // the usual table. Both tables must be closed, which the ending checks.
    const QString beside = "<table width=\"100%\" border=\"0\" cellspacing=\"4\" cellpadding=\"0\"><tr><td "
                           "valign=top width=1><img src=\"imgthumb\" border=\"1\"></td><td bgcolor=#999999 "
                           "width=\"1\"></td><td><table width=\"100%\" border=\"0\" cellspacing=\"2\"";
    QVERIFY(html.contains(beside));
    QVERIFY(html.endsWith("</table></td></tr></table></BODY></HTML>"));

    options.CurrentViewIndex = 1;
    html = URLDetails::BuildHtml(row, options, TFormatSettings());
    // In view 1 the picture stands before the table and needs no outer one, so just one table is
    // counted.
    QVERIFY(html.contains("bottommargin=5><img src=\"imgthumb\" border=\"1\"><table width=\"100%\""));
    QVERIFY(html.endsWith("</td></tr></table></BODY></HTML>"));
    QCOMPARE(html.count("<table"), 1);

    options.ShowThumbnail = false;
    QVERIFY(!URLDetails::BuildHtml(row, options, TFormatSettings()).contains("imgthumb"));
}

void TUrlListTest::loadAndStoreRoundTrip() {
    std::vector<TURLData> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(FullURLRow(i));
    rows[2].Thumbnail = JpegBytes(20, 10);
    const QByteArray stream = URLEntryStream::Encode(rows);

    TURLTree list;
    // Several rows of the stream may be marked as selected, and a list for a single selection
    // could not show them all.
    list.MultiSelect = true;
    QString error;
    QCOMPARE(URLListRows::Load(list, stream, true, &error), 5);
    // Five bookmarks and their five detail rows.
    QCOMPARE(list.TotalCount(), 10);
    for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row)) {
        QCOMPARE(list.ChildCount(row), 1);
        QVERIFY(!list.GetFirstChild(row)->HasRecord());
        QVERIFY(list.IsExpanded(row));
        // The selection is kept twice, in the tree and in the record, and loading must bring both
        // to the same state.
        QCOMPARE(list.IsSelected(row), list.GetNodeData(row)->Selected);
    }
    QByteArray stored;
    URLListRows::Store(list, stored);
    QCOMPARE(stored, stream);

    // The selection on show is what is stored.
    list.ClearSelection();
    // Only the tree's selection is changed here, not the records. The reload below shows that
    // Store goes by the tree.
    list.SetSelected(RowAt(list, 4), true);
    stored.clear();
    URLListRows::Store(list, stored);
    TURLTree again;
    again.MultiSelect = true;
    QCOMPARE(URLListRows::Load(again, stored, false, &error), 5);
    QCOMPARE(again.SelectedCount(), 1);
    QVERIFY(again.IsSelected(RowAt(again, 4)));
    // The third argument of Load decides whether the rows start open, and this time it was false.
    QVERIFY(!again.IsExpanded(RowAt(again, 0)));
    QCOMPARE(again.GetNodeData(RowAt(again, 2))->Thumbnail, rows[2].Thumbnail);
}

// Leaving a folder writes its rows back. Rows shown and left as they were
// give back the very bytes (and memory) they came from; any change, however
// small, is stored as a fresh store of the rows would store it.
using TRowEdit = std::function<void(TURLTree&)>;
Q_DECLARE_METATYPE(TRowEdit)

void TUrlListTest::leavingAFolderKeepsItsBytesOrItsChanges_data() {
    QTest::addColumn<TRowEdit>("edit");
    QTest::addColumn<bool>("passedThrough");
    // The edits run later, when this function has returned, so they hold the helper by copy. A
    // reference to it would then point nowhere.
    auto row = [](TURLTree& list, int i) { return list.GetNodeData(RowAt(list, i)); };
    QTest::newRow("unchanged") << TRowEdit([](TURLTree&) {}) << true;
    QTest::newRow("selection") << TRowEdit([](TURLTree& list) { list.SetSelected(RowAt(list, 0), true); })
                               << false;
    QTest::newRow("title") << TRowEdit([row](TURLTree& list) { row(list, 2)->SiteTitle = "Renamed"; }) << false;
    QTest::newRow("rating") << TRowEdit([row](TURLTree& list) { row(list, 3)->Rating = 55; }) << false;
    // The length stays the same, so comparing sizes alone would miss this edit and lose it.
    QTest::newRow("description, same length")
        << TRowEdit([row](TURLTree& list) { row(list, 1)->SiteComments[0] = 'd'; }) << false;
    // Writing through the index makes the row's byte array detach from the memory it shares, so
    // the change reaches the row and not the stream.
    QTest::newRow("picture changed in place")
        << TRowEdit([row](TURLTree& list) { row(list, 2)->PagePicture[5] = 'x'; }) << false;
    // A picture the row owns a copy of is stored again, to the same bytes.
    QTest::newRow("picture, same bytes elsewhere") << TRowEdit([row](TURLTree& list) {
        TURLData* data = row(list, 4);
        // Building the array from a pointer and a length copies the bytes. The picture is then
        // equal but lies elsewhere, which is enough for the rows to be stored anew.
        data->Thumbnail = QByteArray(data->Thumbnail.constData(), data->Thumbnail.size());
    }) << false;
    // This block is not shown in any column, yet it belongs to the stored entry, so a change to it
    // must be noticed.
    QTest::newRow("spare block cleared") << TRowEdit([row](TURLTree& list) { row(list, 0)->SpareBlock.clear(); })
                                         << false;
    QTest::newRow("sorted") << TRowEdit([](TURLTree& list) {
        URLListRows::Sort(list, URLList::ucTitle, TSortDirection::sdDescending, false);
    }) << false;
    QTest::newRow("row removed") << TRowEdit([](TURLTree& list) { list.DeleteNode(RowAt(list, 1)); }) << false;
    QTest::newRow("row added") << TRowEdit([](TURLTree& list) { URLListRows::AddRow(list, FullURLRow(9)); })
                               << false;
}

void TUrlListTest::leavingAFolderKeepsItsBytesOrItsChanges() {
    QFETCH(TRowEdit, edit);
    QFETCH(bool, passedThrough);
    std::vector<TURLData> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(FullURLRow(i));
    rows[1].Thumbnail.clear(); // empty blocks among full ones
    rows[3].PagePicture.clear();
    QByteArray entries = URLEntryStream::Encode(rows);
    // This is a real copy. An ordinary assignment would share the memory with entries and could
    // hide a change made in place.
    const QByteArray original(entries.constData(), entries.size());

    TURLTree list;
    list.MultiSelect = true;
    QCOMPARE(URLListRows::Load(list, entries, false), 5);
    edit(list);
    QByteArray expected;
    // Store always writes the rows afresh, so its result is the measure for Replace, whichever way
    // Replace takes.
    URLListRows::Store(list, expected);
    const char* before = entries.constData();
    URLListRows::Replace(list, entries);
    QCOMPARE(entries, expected);
    if (passedThrough) QCOMPARE(entries, original);
    // Equal addresses mean that the old bytes were handed back, different ones that they were
    // written again. Comparing contents could not tell the two apart.
    QCOMPARE(entries.constData() == before, passedThrough);
    // The rows shared the old bytes: they still read as they did.
    list.Clear();
    // Clearing the list lets go of the pictures that shared memory with the stream. The stored
    // bytes must not have depended on those rows.
    QCOMPARE(entries, expected);
}

void TUrlListTest::saveAfterLeavingAFolderIsByteIdentical() {
    TBookmarkDocument document;
    BuildNewFolderTree(document);
    TFolderData* folder = document.Folder(document.Folders.GetFirstChild(document.Folders.GetFirst()));
    for (int i = 0; i < 4; ++i)
        URLEntryStream::AppendEntry(folder->Entries.Edit(), FullURLRow(2 * i)); // none selected
    // AppendEntry works on the byte stream alone, so the count kept beside it has to be set by
    // hand to agree with the four entries.
    folder->URLCount = 4;
    document.Folders.SetFocusedNode(nullptr);
    QByteArray file;
    {
        // The inner block ends the buffer's life before the bytes are used for loading.
        QBuffer out(&file);
        out.open(QIODevice::WriteOnly);
        QVERIFY(WriteBookmarkFile(document, out));
    }
    TLoadResult loaded = LoadBookmarkFileFromBytes(file);
    QVERIFY(loaded.Ok());
    // The reference points into the load result, which must therefore live until the second save
    // is done.
    TBookmarkDocument& reopened = *loaded.Document;
    TFolderData* shown = reopened.Folder(reopened.Folders.GetFirstChild(reopened.Folders.GetFirst()));
    TURLTree list;
    list.MultiSelect = true;
    // The list is filled from the read-only bytes. Edit is asked for only when the rows are
    // written back in the next line.
    QCOMPARE(URLListRows::Load(list, shown->Entries.Bytes(), true), 4);
    URLListRows::Replace(list, shown->Entries.Edit());
    list.Clear();
    QByteArray saved;
    {
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        QVERIFY(WriteBookmarkFile(reopened, out));
    }
    QCOMPARE(saved, file);
}

void TUrlListTest::damagedStreamLeavesTheListEmpty() {
    TURLTree list;
    // A row is there beforehand, so the count of zero at the end shows that a failed load also
    // removes what was shown before.
    URLListRows::AddRow(list, Row("Old"));
    QByteArray damaged = URLEntryStream::Encode({FullURLRow(1)});
    damaged.chop(3); // the spare block's length cut inside its four bytes
    QString error;
    // Failure is -1 and not 0, since an empty stream is valid and gives no rows.
    QCOMPARE(URLListRows::Load(list, damaged, true, &error), -1);
    QVERIFY(!error.isEmpty());
    QCOMPARE(list.TotalCount(), 0);
}

void TUrlListTest::sortIsStableAndKeepsDetailRows() {
    TURLTree list;
    // The ratings rise with the original place, so sorting by rating later brings back this very
    // order. Two titles differ only in case and therefore tie.
    const QList<QByteArray> titles = {"delta", "Alpha", "charlie", "alpha", "Bravo"};
    for (int i = 0; i < titles.size(); ++i)
        URLListRows::AddRow(list, Row(titles[i], i * 10));
    URLListRows::Sort(list, ucTitle, TSortDirection::sdAscending, true);
    QCOMPARE(Titles(list), QList<QByteArray>({"Alpha", "alpha", "Bravo", "charlie", "delta"}));
    URLListRows::Sort(list, ucTitle, TSortDirection::sdDescending, true);
    // Descending is not the ascending list turned round: the tied "Alpha" and "alpha" keep their
    // order in both directions.
    QCOMPARE(Titles(list), QList<QByteArray>({"delta", "charlie", "Bravo", "Alpha", "alpha"}));
    URLListRows::Sort(list, ucRating, TSortDirection::sdAscending, true);
    QCOMPARE(Titles(list), titles);
    for (TNode* row = list.GetFirstChild(nullptr); row; row = list.GetNextSibling(row))
        QCOMPARE(list.ChildCount(row), 1);

    // The compare event the list keeps sorts the same way.
    bool hidden = true;
    // The setting is read through the callback, so the list can follow a later change of it. The
    // variable is held by reference and must outlive the sorting.
    URLListRows::SetCompare(list, [&hidden] { return hidden; });
    list.SortTree(ucTitle, TSortDirection::sdAscending);
    QCOMPARE(Titles(list), QList<QByteArray>({"Alpha", "alpha", "Bravo", "charlie", "delta"}));
}

void TUrlListTest::hiddenPasswordsKeepTheOrder() {
    TURLTree list;
    const QList<QByteArray> passwords = {"zeta", "alpha", "mu"};
    for (const QByteArray& password : passwords) {
        // The title repeats the password, so the order of the titles shows where each password
        // went.
        TURLData row = Row(password);
        row.Password = password;
        URLListRows::AddRow(list, row);
    }
    URLListRows::Sort(list, ucPassword, TSortDirection::sdAscending, true);
    // With hidden passwords all rows tie, and a stable sort leaves ties alone, so neither
    // direction may move anything.
    QCOMPARE(Titles(list), passwords);
    URLListRows::Sort(list, ucPassword, TSortDirection::sdDescending, true);
    QCOMPARE(Titles(list), passwords);
    URLListRows::Sort(list, ucPassword, TSortDirection::sdAscending, false);
    QCOMPARE(Titles(list), QList<QByteArray>({"alpha", "mu", "zeta"}));
}

void TUrlListTest::sortAgreesWithTheComparisonForEveryColumn() {
    // Few distinct values, so ties (which must keep their order) are common;
    // texts differ in case and beyond ASCII, a date is no number.
    const QList<QByteArray> texts = {"b", "B", "a", "\xe9", "\xc9", "", "ab", "Ab", "a b"};
    std::vector<TURLData> rows;
    for (int i = 0; i < 60; ++i) {
        TURLData row;
        row.SiteTitle = texts[(i * 7) % texts.size()] + QByteArray::number(i % 2);
        row.SiteURL = texts[(i * 5) % texts.size()];
        row.EMail = texts[(i * 4) % texts.size()];
        row.ContactName = texts[i % texts.size()];
        row.Username = texts[(i * 2) % texts.size()];
        row.Password = texts[(i * 3) % texts.size()];
        row.Username2 = texts[(i * 8) % texts.size()];
        row.HotIcon = i % 4;
        // The ratings run from -1 over 19 up to 99 in steps of 20, so unrated rows take part in
        // the sort as well.
        row.Rating = (i % 6) * 20 - 1;
        row.NumOfVisits = i % 3 - 1;
        row.PagePicture = QByteArray(i % 5, 'p');
        // Every seventh row has a date that is not a number. Ordinary comparisons with it are all
        // false, so both ways of sorting need the same rule for where it belongs.
        row.DateVisited = (i % 7 == 0) ? std::nan("") : 40000 + i % 4;
        row.DateEntered = 40000.5 * (i % 3);
        row.DateChecked = i % 2 ? 0 : 41000 + i % 5;
        row.Status = (i % 4) * 200;
        row.NumOfVisits = i; // the original place, to tell ties apart
        rows.push_back(row);
    }
    // Fifteen columns, two password settings and two directions make 60 passes, each on two new
    // lists so that no earlier order carries over.
    for (int column = 0; column < ColumnCount; ++column)
        for (bool hidden : {false, true})
            for (auto direction : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
                TURLTree keyed;
                TURLTree compared;
                for (const TURLData& row : rows) {
                    URLListRows::AddRow(keyed, row);
                    URLListRows::AddRow(compared, row);
                }
                // One list is sorted by URLListRows::Sort, the other through its compare event and
                // SortTree. The two must agree down to the order of ties.
                URLListRows::Sort(keyed, column, direction, hidden);
                URLListRows::SetCompare(compared, [hidden] { return hidden; });
                compared.SortTree(column, direction);
                QList<int> a, b;
                for (TNode* row = keyed.GetFirstChild(nullptr); row; row = keyed.GetNextSibling(row))
                    a << keyed.GetNodeData(row)->NumOfVisits;
                for (TNode* row = compared.GetFirstChild(nullptr); row; row = compared.GetNextSibling(row))
                    b << compared.GetNodeData(row)->NumOfVisits;
                QVERIFY2(a == b, qPrintable(QString("column %1").arg(column)));
            }
}

void TUrlListTest::dropMovesOnlyTheFocusedRow() {
    TURLTree list;
    list.MultiSelect = true;
    for (const char* title : {"A", "B", "C", "D", "E"})
        URLListRows::AddRow(list, Row(title));
    // A sort column is set first so that the test can see the drop clear it. A list still marked
    // as sorted would contradict an order made by hand.
    list.SetSortState(ucTitle, TSortDirection::sdAscending);
    // B, C and D selected, C focused; dropped above E.
    for (int i : {1, 2, 3})
        list.SetSelected(RowAt(list, i), true);
    list.SetFocusedNode(RowAt(list, 2));
    // The node is kept by pointer because its index changes with every move. The move shifts the
    // node itself, so the pointer stays good.
    TNode* focused = RowAt(list, 2);
    QVERIFY(URLListRows::MoveFocusedRowTo(list, RowAt(list, 4), false));
    // The last argument puts the row below the target when true and above it when false. B and D
    // are selected too, but only the focused C moves.
    QCOMPARE(Titles(list), QList<QByteArray>({"A", "B", "D", "C", "E"}));
    QCOMPARE(list.SortColumn(), -1);
    QCOMPARE(list.ChildCount(focused), 1);
    QCOMPARE(list.SelectedCount(), 3);

    // Below the first row; then onto a detail row, which stands for its row.
    QVERIFY(URLListRows::MoveFocusedRowTo(list, RowAt(list, 0), true));
    QCOMPARE(Titles(list), QList<QByteArray>({"A", "C", "B", "D", "E"}));
    QVERIFY(URLListRows::MoveFocusedRowTo(list, list.GetFirstChild(RowAt(list, 4)), true));
    // The target is the detail row of E, so C goes after E at the top level and does not become a
    // child there.
    QCOMPARE(Titles(list), QList<QByteArray>({"A", "B", "D", "E", "C"}));

    // Onto itself, or without a selection: nothing moves.
    QVERIFY(!URLListRows::MoveFocusedRowTo(list, focused, false));
    list.ClearSelection();
    QVERIFY(!URLListRows::MoveFocusedRowTo(list, RowAt(list, 0), false));
    QCOMPARE(Titles(list), QList<QByteArray>({"A", "B", "D", "E", "C"}));
}

void TUrlListTest::moveUpAndDown() {
    TURLTree list;
    for (const char* title : {"A", "B", "C"})
        URLListRows::AddRow(list, Row(title));
    // With no focused row there is nothing to move, and the call returns false.
    QVERIFY(!URLListRows::MoveFocusedRowBy(list, -1)); // no focus
    list.SetSortState(ucRating, TSortDirection::sdDescending);
    list.SetFocusedNode(RowAt(list, 0));
    QVERIFY(URLListRows::MoveFocusedRowBy(list, -1)); // already first: order stays, sorting stops
    QCOMPARE(Titles(list), QList<QByteArray>({"A", "B", "C"}));
    QCOMPARE(list.SortColumn(), -1);
    QVERIFY(URLListRows::MoveFocusedRowBy(list, 1));
    QCOMPARE(Titles(list), QList<QByteArray>({"B", "A", "C"}));
    QVERIFY(URLListRows::MoveFocusedRowBy(list, 1));
    // This second step finds A already last. The call still returns true, and the order stays B,
    // C, A.
    QVERIFY(URLListRows::MoveFocusedRowBy(list, 1));
    QCOMPARE(Titles(list), QList<QByteArray>({"B", "C", "A"}));
    QVERIFY(URLListRows::MoveFocusedRowBy(list, -1));
    QCOMPARE(Titles(list), QList<QByteArray>({"B", "A", "C"}));
    QCOMPARE(list.ChildCount(RowAt(list, 1)), 1);
    // A focused detail row moves its bookmark.
    list.SetFocusedNode(list.GetFirstChild(RowAt(list, 2)));
    QVERIFY(URLListRows::MoveFocusedRowBy(list, -1));
    // The focus was on the detail row of C, so C with its detail row moved up past A.
    QCOMPARE(Titles(list), QList<QByteArray>({"B", "C", "A"}));
}

void TUrlListTest::removeSelectedRowsFocusesANeighbour_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<QByteArray>>("left");
    QTest::addColumn<QByteArray>("focused");
    // The focus goes to the row after the removed one, here D. When none follows, as in the next
    // case, it goes to the row before.
    QTest::newRow("rows 2 and 3 of five")
        << QList<int>{1, 2} << QList<QByteArray>{"A", "D", "E"} << QByteArray("D");
    QTest::newRow("the last two") << QList<int>{3, 4} << QList<QByteArray>{"A", "B", "C"} << QByteArray("C");
    // The row right after the focused A remains, so it takes the focus although rows further down
    // go as well.
    QTest::newRow("apart") << QList<int>{0, 2, 4} << QList<QByteArray>{"B", "D"} << QByteArray("B");
    QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << QList<QByteArray>{} << QByteArray();
}

void TUrlListTest::removeSelectedRowsFocusesANeighbour() {
    QFETCH(QList<int>, selected);
    QFETCH(QList<QByteArray>, left);
    QFETCH(QByteArray, focused);
    TURLTree list;
    list.MultiSelect = true;
    for (const char* title : {"A", "B", "C", "D", "E"})
        URLListRows::AddRow(list, Row(title));
    for (int i : selected)
        list.SetSelected(RowAt(list, i), true);
    // The row with the focus is among those removed, so the function has to choose a new one
    // before that node is gone.
    list.SetFocusedNode(RowAt(list, selected.first()));
    TNode* next = URLListRows::RemoveSelectedRows(list);
    QCOMPARE(Titles(list), left);
    // Each remaining bookmark still counts twice, so no detail row was left behind or lost.
    QCOMPARE(list.TotalCount(), int(left.size()) * 2);
    if (focused.isEmpty()) {
        QVERIFY(!next);
        QVERIFY(!list.FocusedNode());
    } else {
        QCOMPARE(list.GetNodeData(list.FocusedNode())->SiteTitle, focused);
        QCOMPARE(list.FocusedNode(), next);
        // The neighbour is also selected, and it alone, so a second delete would act on that
        // single row.
        QCOMPARE(list.SelectedCount(), 1);
        QVERIFY(list.IsSelected(next));
    }
}

void TUrlListTest::bulkWorkIsHeardOnce() {
    constexpr int Rows = 2000;
    std::vector<TURLData> rows;
    for (int i = 0; i < Rows; ++i) {
        // 7919 shares no factor with 2000, so the remainders run through all values once. The
        // titles are distinct and well mixed, and the sort below has real work to do.
        TURLData row = Row("Title " + QByteArray::number((i * 7919) % Rows), i % 101);
        row.Selected = i % 3 == 0;
        rows.push_back(row);
    }
    const QByteArray stream = URLEntryStream::Encode(rows);
    TURLTree list;
    list.MultiSelect = true;
    // The model must exist before the list is filled, since it is through the model that the
    // changes are counted.
    TNodeTreeModel model(&list);
    model.SetColumnCount(ColumnCount);
    TSignalCount signalCount(model);

    QCOMPARE(URLListRows::Load(list, stream, true), Rows);
    // The limit is a small fixed number and not one that grows with the 2000 rows. The exact count
    // may vary a little, hence the upper bound.
    QVERIFY2(signalCount.Total <= 2, qPrintable(QString::number(signalCount.Total)));
    signalCount.Total = 0;
    URLListRows::Sort(list, ucTitle, TSortDirection::sdAscending, true);
    QCOMPARE(signalCount.Total, 1);
    signalCount.Total = 0;
    QByteArray stored;
    URLListRows::Store(list, stored);
    // Storing only reads the list, so views hear nothing at all.
    QCOMPARE(signalCount.Total, 0);
    QCOMPARE(URLEntryStream::CountEntries(stored), Rows);

    // Every other row removed: not one signal per row.
    list.ClearSelection();
    for (int i = 0; i < Rows; i += 2)
        list.SetSelected(RowAt(list, i), true);
    signalCount.Total = 0;
    URLListRows::RemoveSelectedRows(list);
    // 1000 of the 2000 bookmarks are left, and with their detail rows that is 2000 nodes again.
    QCOMPARE(list.TotalCount(), Rows);
    QVERIFY2(signalCount.Total <= 3, qPrintable(QString::number(signalCount.Total)));
    // A run of neighbours goes as one range.
    list.ClearSelection();
    for (int i = 10; i < 500; ++i)
        list.SetSelected(RowAt(list, i), true);
    signalCount.Total = 0;
    URLListRows::RemoveSelectedRows(list);
    // Rows 10 to 499 are 490 bookmarks. Of the 1000 that were left, 510 remain, which makes 1020
    // nodes.
    QCOMPARE(list.TotalCount(), (Rows / 2 - 490) * 2);
    QVERIFY2(signalCount.Total <= 2, qPrintable(QString::number(signalCount.Total)));
}

// This main starts Qt without a window system, which suffices because sizes and text widths are
// handed in by the tests. The moc file is included after it because the test class is declared in
// a source file and not in a header.
QTEST_GUILESS_MAIN(TUrlListTest)
#include "tst_urllist.moc"
