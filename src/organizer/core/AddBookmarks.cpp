/*
 * Checks addresses for duplicates, converts bookmarks between dialog text and stored bytes, and
 * prepares titles and pictures. A duplicate search hashes the address once, looks the key up in
 * each folder's sorted index and compares real addresses on a hit. That index is cached in the
 * folder itself, so even a look-up through a const folder may write to it. Records from the dialog
 * and from a quick add pass through the same address conversion, which keeps them comparable.
 */
#include "AddBookmarks.h"

#include "URLEntryStream.h"
#include "base/DateFunctions.h"
#include "base/TextFunctions.h"
#include "platform/AnsiCodec.h"

#include <QBuffer>
#include <QImageWriter>
#include <QUrl>

#include <algorithm>

namespace AddBookmarks {

// ---------------------------------------------------------------- duplicates

bool SameSiteURL(QByteArrayView a, QByteArrayView b) {
    // Equal lengths are also what lets one index run over both buffers below.
    if (a.size() != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    for (qsizetype i = 0, n = a.size(); i < n; ++i) {
        char x = p[i], y = q[i];
        if (x == y) continue;
        // Upper and lower case ASCII letters lie 32 apart, as 'A' 65 and 'a' 97. Bytes outside
        // A..Z have to match exactly.
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

quint64 CaselessURLKey(QByteArrayView url) {
    // FNV-1a over the bytes with A..Z taken as a..z.
    quint64 key = 14695981039346656037ull;
    for (const char c : url) {
        // The folding must stay the same as in SameSiteURL: if equal addresses got different keys,
        // the binary search would miss a stored duplicate. The multiplication below wraps at 64
        // bits, as the hash intends.
        const quint8 byte = (c >= 'A' && c <= 'Z') ? quint8(c + 32) : quint8(c);
        key = (key ^ byte) * 1099511628211ull;
    }
    return key;
}

static bool SameBuffer(const QByteArray& a, const QByteArray& b) {
    // Compares the pointers and not the contents, so the check costs the same for a folder of any
    // size. constData is used because data() could detach the array and change its address.
    return a.size() == b.size() && a.constData() == b.constData();
}

const TFolderURLIndex& FolderURLIndex(const TFolderData& folder) {
    // The returned reference belongs to the cached index; don't hold it across a change to the
    // folder, since the next call may replace the index.
    if (folder.URLIndex && SameBuffer(folder.URLIndex->Indexed, folder.Entries)) return *folder.URLIndex;
    auto index = std::make_shared<TFolderURLIndex>();
    // The keys are read from this held copy, which ties them to the very bytes SameBuffer compares
    // later.
    index->Indexed = folder.Entries;
    URLEntryStream::TReader reader(index->Indexed);
    QByteArrayView stored;
    while (reader.NextSiteURL(stored))
        index->Keys.push_back(CaselessURLKey(stored));
    // FolderHoldsURL searches by halves and depends on this order. Repeated addresses leave
    // repeated keys, which do no harm.
    std::sort(index->Keys.begin(), index->Keys.end());
    folder.URLIndex = std::move(index);
    return *folder.URLIndex;
}

bool FolderHoldsURL(const TFolderData& folder, QByteArrayView url, quint64 key) {
    if (folder.Entries.isEmpty()) return false;
    const std::vector<quint64>& keys = FolderURLIndex(folder).Keys;
    // A missing key proves the address is absent, so most folders without it can be passed over
    // without reading their entries again.
    if (!std::binary_search(keys.begin(), keys.end(), key)) return false;
    // Two addresses may share a key: the stored fields decide.
    URLEntryStream::TReader reader(folder.Entries);
    QByteArrayView stored;
    while (reader.NextSiteURL(stored))
        if (SameSiteURL(stored, url)) return true;
    return false;
}

TNode* FindFolderContainingURL(const TFolderTree& tree, const QByteArray& url, const TNode* skip) {
    const QByteArrayView wanted(url);
    // Worked out once here, since the key is the same for every folder visited.
    const quint64 key = CaselessURLKey(wanted);
    for (TNode* node = tree.GetFirst(); node; node = tree.GetNext(node)) {
        // With skip null nothing is passed over and the whole tree is searched.
        if (node == skip) continue;
        const TFolderData* folder = tree.GetNodeData(node);
        if (folder && FolderHoldsURL(*folder, wanted, key)) return node;
    }
    return nullptr;
}

QString AlreadyInFolderMessage(const QString& url) {
    return QStringLiteral("The URL, \r\n") + url + QStringLiteral("\r\nis already in this folder.");
}

QString ExistsElsewhereQuestion(const QString& url) {
    return url + QStringLiteral("\r\nalready exists in a folder within the Bookmarks. \r\n\r\n") +
           QStringLiteral("Would you like to go to that folder?");
}

bool IsBlankPageAddress(const QString& url) {
    const QString trimmed = url.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0;
}

bool ParseBrowserWindowInfo(const QString& answer, QString& url, QString& title) {
    QString text = answer;
    text.remove(QLatin1Char('"'));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // Both outputs are still untouched at this point. As an example, "page.htm","News, today"
    // loses its quotes, gives page.htm as the address, and the title keeps two spaces where the
    // comma and its space stood.
    if (comma < 0) return false;
    url = text.left(comma);
    title = text.mid(comma + 1);
    title.replace(QLatin1Char(','), QLatin1Char(' '));
    return true;
}

// ---------------------------------------------------------------- records

int HotIconOfCell(int row, int column) {
    // Row 2, column 3 gives 2 * 15 + 3 + 1 = 34; the added 1 leaves 0 free to mean no icon.
    return row * HotIconColumns + column + 1;
}

bool CellOfHotIcon(int hotIcon, int& row, int& column) {
    if (hotIcon < 1 || hotIcon > HotIconCount) return false;
    // Undoes HotIconOfCell: 34 becomes 33, whose remainder by 15 is column 3 and whose quotient is
    // row 2. A number out of range has already returned with row and column unchanged.
    column = (hotIcon - 1) % HotIconColumns;
    row = ((hotIcon - 1) / HotIconColumns) % HotIconRows;
    return true;
}

QByteArray StoredAddress(const QString& url) {
    bool lossless = true;
    QByteArray bytes = AnsiCodec::FromUnicode(url, &lossless);
    // An address the code page holds in full bypasses QUrl and keeps its spelling. If QUrl finds
    // the address invalid, the codec's bytes are kept.
    if (!lossless) {
        const QUrl parsed(url);
        if (parsed.isValid()) bytes = parsed.toEncoded();
    }
    // The cut comes last because encoding lengthens the address: a character of two UTF-8 bytes
    // turns into six, such as %D0%96.
    return bytes.left(MaxStoredURLChars);
}

namespace {

QByteArray Cut(const QString& text, int chars) {
    return AnsiCodec::FromUnicodeCut(text, chars);
}

// The fields the dialog edits, from the dialog; pictures only with a shown
// picture.
void PutFields(TURLData& record, const TBookmarkFields& fields) {
    record.SiteURL = StoredAddress(fields.URL);
    record.SiteTitle = Cut(fields.Title, MaxStoredURLChars);
    record.SiteComments = Cut(fields.Description, MaxStoredDescriptionChars);
    record.DateEntered = TextToDate(fields.DateAdded);
    record.DateVisited = TextToDate(fields.LastVisited);
    // -1 marks an unrated bookmark, so a rated one is held within 0..100: 130 is stored as 100,
    // and a rated -1 as 0.
    record.Rating = fields.Rated ? qBound(0, fields.Rating, 100) : -1;
    // A number outside the grid, such as 151, is stored as 0 instead of being moved to the nearest
    // icon.
    record.HotIcon = fields.Hot && fields.HotIcon >= 1 && fields.HotIcon <= HotIconCount ? fields.HotIcon : 0;
    record.EMail = Cut(fields.EMail, BookmarkRecord::EMailCapacity);
    record.ContactName = Cut(fields.Contact, BookmarkRecord::ShortTextCapacity);
    record.Username = Cut(fields.Username, BookmarkRecord::ShortTextCapacity);
    record.Username2 = Cut(fields.Reference, BookmarkRecord::ShortTextCapacity);
    record.Password = Cut(fields.Password, BookmarkRecord::ShortTextCapacity);
    record.PagePicture = fields.HasPicture ? fields.FullPicture : QByteArray();
    record.Thumbnail = fields.HasPicture ? fields.Thumbnail : QByteArray();
}

} // namespace

TURLData NewBookmarkRecord(const TBookmarkFields& fields) {
    TURLData record;
    PutFields(record, fields);
    return record;
}

void ApplyBookmarkFields(TURLData& record, const TBookmarkFields& fields) {
    // PutFields assigns just the dialog's fields, which is how the rest survives an edit; the
    // record passed in must therefore be the stored one and not a fresh one.
    PutFields(record, fields);
    record.Reserved1 = 0;
    record.otherref1.clear();
    record.otherref2.clear();
    record.customdate1 = 0;
    record.Reserved3 = {};
}

TBookmarkFields FieldsOfRecord(const TURLData& record) {
    TBookmarkFields fields;
    fields.URL = AnsiCodec::ToUnicode(record.SiteURL);
    fields.Title = AnsiCodec::ToUnicode(record.SiteTitle);
    fields.Description = AnsiCodec::ToUnicode(record.SiteComments);
    // Dates of 1 or less leave the text empty, so an unset date is not shown as a real day.
    if (record.DateEntered > 1) fields.DateAdded = DateToText(record.DateEntered);
    if (record.DateVisited > 1) fields.LastVisited = DateToText(record.DateVisited);
    // A rating of 0 counts as rated; a negative one means unrated, matching what PutFields writes.
    fields.Rated = record.Rating >= 0;
    fields.Rating = record.Rating;
    fields.Hot = record.HotIcon > 0;
    fields.HotIcon = record.HotIcon;
    fields.EMail = AnsiCodec::ToUnicode(record.EMail);
    fields.Contact = AnsiCodec::ToUnicode(record.ContactName);
    fields.Username = AnsiCodec::ToUnicode(record.Username);
    fields.Reference = AnsiCodec::ToUnicode(record.Username2);
    fields.Password = AnsiCodec::ToUnicode(record.Password);
    // Bytes without a JPEG start are left out here, so applying these fields to the record again
    // clears them there. One usable picture is enough to set HasPicture.
    if (IsJpegData(record.PagePicture)) fields.FullPicture = record.PagePicture;
    if (IsJpegData(record.Thumbnail)) fields.Thumbnail = record.Thumbnail;
    fields.HasPicture = !fields.Thumbnail.isEmpty() || !fields.FullPicture.isEmpty();
    return fields;
}

TURLData QuickAddRecord(const QString& url, const QString& title, double now) {
    TURLData record;
    // Converted and cut as in PutFields, so the duplicate check can match bookmarks added either
    // way.
    record.SiteURL = StoredAddress(url);
    record.SiteTitle = Cut(title, MaxStoredURLChars);
    record.DateEntered = now;
    record.DateVisited = now;
    record.Rating = -1;
    return record;
}

// ---------------------------------------------------------------- dialog text

QChar LowerAsciiChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

QString ProperCaseText(const QString& text, const QString& delimiters) {
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t u = result.at(i).unicode();
        // With "." as delimiter, "heLLO.wORLD" becomes "Hello.World". Letters outside a..z and
        // A..Z stay as they are in either position.
        const bool upper = i == 0 || delimiters.contains(result.at(i - 1));
        if (upper && u >= u'a' && u <= u'z')
            result[i] = QChar(char16_t(u - 32));
        else if (!upper)
            result[i] = LowerAsciiChar(result.at(i));
    }
    return result;
}

QString ProperTitle(const QString& text) {
    // A space is not among these, so "my site" becomes "My site" with its second word in lower
    // case.
    return ProperCaseText(text, QStringLiteral(".;,(){}\"\\"));
}

QString CapitalizeTitle(const QString& text) {
    QByteArray delimiters;
    // Runs over codes 32 to 34: the space, the exclamation mark and the double quote.
    for (char c = ' '; c <= '"'; ++c)
        delimiters.append(c);
    delimiters.append(".?");
    bool lossless = true;
    const QByteArray bytes = AnsiCodec::FromUnicode(text, &lossless);
    if (!lossless) return text; // only what the code page holds is changed safely
    return AnsiCodec::ToUnicode(CapitalizeWords(bytes, delimiters, QByteArray(" ,")));
}

QString TidyUpText(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    result = result.trimmed();
    // One pass does not finish a long run: five spaces become three, then two, then one. Each pass
    // shortens the text, so the loop ends.
    while (result.contains(QStringLiteral("  ")))
        result.replace(QStringLiteral("  "), QStringLiteral(" "));
    return result.trimmed();
}

QString DomainTitle(const QString& url) {
    const auto cutBeforeLast = [](QString& text, QChar c) {
        const qsizetype at = text.lastIndexOf(c);
        // A missing separator empties the text instead of leaving it whole; the test for empty
        // text further down relies on this.
        text = at < 0 ? QString() : text.left(at);
    };
    const auto cutBeforeFirst = [](QString& text, QChar c) {
        const qsizetype at = text.indexOf(c);
        text = at < 0 ? QString() : text.left(at);
    };
    const auto withoutSchemes = [&url] {
        QString text = url;
        for (const char* scheme : {"http://", "https://", "ftp://", "news://"})
            text.remove(QLatin1String(scheme), Qt::CaseInsensitive);
        return text;
    };
    // The schemes go first, since their own slashes would otherwise be found when the path is cut
    // off.
    QString text = withoutSchemes();
    cutBeforeLast(text, QLatin1Char('/'));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    text = dot < 0 ? QString() : text.mid(dot + 1);
    cutBeforeFirst(text, QLatin1Char('.'));
    if (text.isEmpty()) {
        // Every scheme goes here too: "https://name.org/x" gives "Name", not
        // "Https://name".
        text = withoutSchemes();
        // An address with no slash after its host comes out empty here as well, and so gives no
        // title.
        cutBeforeLast(text, QLatin1Char('/'));
        cutBeforeFirst(text, QLatin1Char('.'));
    }
    return ProperTitle(text);
}

// ---------------------------------------------------------------- pictures

QImage MakeThumbnail(const QImage& source) {
    if (source.isNull()) return {};
    const int w = source.width(), h = source.height();
    if (w <= ThumbnailSide && h <= ThumbnailSide) return source;
    // 400 by 300 gives 128 by 96. For 2000 by 5 the height rounds to 0, and qMax raises it to 1
    // because an image with a zero side would be null.
    QSize size;
    if (w >= h)
        size = QSize(ThumbnailSide, qMax(1, qRound(double(h) * ThumbnailSide / w)));
    else
        size = QSize(qMax(1, qRound(double(w) * ThumbnailSide / h)), ThumbnailSide);
    // The size already carries the proportions, so the scaling must fill it exactly and not fit
    // inside it.
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray EncodeJpeg(const QImage& picture, int quality) {
    if (picture.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(qBound(5, quality, 95));
    writer.setProgressiveScanWrite(true);
    // JPEG holds no transparency, so the picture is first brought to a format without it. A failed
    // write returns empty and drops any bytes already in the buffer.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) return {};
    return bytes;
}

bool IsJpegData(const QByteArray& data) {
    // The casts matter where char is signed: the byte FF would read as -1 and not equal 0xFF.
    return data.size() > 2 && quint8(data.at(0)) == 0xFF && quint8(data.at(1)) == 0xD8;
}

TCaptureImages MakeCaptureImages(const QImage& picture, bool withFull, int fullQuality, int thumbnailQuality) {
    TCaptureImages images;
    // A refused picture leaves all three members empty, the thumbnail image included.
    if (picture.isNull() || picture.width() > MaxPictureWidth) return images;
    images.ThumbnailImage = MakeThumbnail(picture);
    // Encodes the reduced image made just above, while the full JPEG comes from the original
    // picture. If encoding fails, ThumbnailImage is still set, so test the bytes before storing
    // them.
    images.Thumbnail = EncodeJpeg(images.ThumbnailImage, thumbnailQuality);
    if (withFull) images.Full = EncodeJpeg(picture, fullQuality);
    return images;
}

} // namespace AddBookmarks
