#include "ImportConverters.h"

#include "base/DateFunctions.h"
#include "base/FileFunctions.h"
#include "platform/AnsiCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QStringDecoder>
#include <QTimeZone>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

namespace Imports {

namespace {

const char kNetscapeHeader[] = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";
const char kOperaHeader[] = "Opera Hotlist version 2.0";

char AsciiLowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Lower-case ASCII copy, for the searches that ignore case.
QByteArray AsciiLower(QByteArray text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

enum class TDeclared { dNone, dUtf8, dOther };

// What the first bytes of the source declare after keyword ("charset" in an
// HTML file's META line, "encoding" in a hotlist's options).
TDeclared DeclaredCharset(const QByteArray& source, const char* keyword) {
    const QByteArray head = AsciiLower(source.left(4096));
    qsizetype at = head.indexOf(keyword);
    while (at >= 0) {
        qsizetype i = at + qsizetype(std::strlen(keyword));
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t'))
            ++i;
        if (i < head.size() && head[i] == '=') {
            ++i;
            while (i < head.size() &&
                   (head[i] == ' ' || head[i] == '\t' || head[i] == '"' || head[i] == '\''))
                ++i;
            const QByteArray value = head.mid(i, 5);
            return value.startsWith("utf-8") || value.startsWith("utf8") ? TDeclared::dUtf8 : TDeclared::dOther;
        }
        at = head.indexOf(keyword, at + 1);
    }
    return TDeclared::dNone;
}

const char kUtf8Mark[] = "\xEF\xBB\xBF";

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF
// (what QString::fromUtf8 takes without a replacement character). Runs of
// ASCII are stepped over eight bytes at a time.
bool IsValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length) return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        p += length;
    }
    return true;
}

QString Decode(const QByteArray& bytes, bool utf8) {
    return utf8 ? QString::fromUtf8(bytes) : AnsiCodec::ToUnicode(bytes);
}

// Control characters as spaces: a TAB or a line break would shift a line's
// depth or start a line of its own.
void BlankControls(QByteArray& bytes) {
    for (char& c : bytes)
        if (uchar(c) < 0x20 || uchar(c) == 0x7F) c = ' ';
}

// The outline form of a title or name: Windows-1252; one the code page
// cannot hold whole is counted.
QByteArray OutlineText(const QString& text, TImportCounts& counts) {
    bool lossless = true;
    QByteArray bytes = AnsiCodec::FromUnicode(text, &lossless);
    if (!lossless) ++counts.NotWhole;
    BlankControls(bytes);
    return bytes;
}

QByteArray OutlineAddress(const QString& address) {
    QByteArray bytes = StoredAddress(address.trimmed());
    BlankControls(bytes);
    return bytes;
}

// A date as the outline carries it: fixed with eight decimals, "0" for none.
void AppendOutlineDate(QByteArray& out, double date) {
    if (!(date > 0)) {
        out.append('0');
        return;
    }
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, date, std::chars_format::fixed, 8);
    out.append(buffer, written.ptr - buffer);
}

bool ContainsNoCaseAscii(QByteArrayView text, QByteArrayView lowerFind) {
    const qsizetype n = lowerFind.size();
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype j = 0;
        while (j < n && AsciiLowerChar(text[i + j]) == lowerFind[j])
            ++j;
        if (j == n) return true;
    }
    return false;
}

// Builds the outline text line by line.
class TOutlineWriter {
public:
    explicit TOutlineWriter(const QByteArray& topFolder) { Line(0, topFolder); }
    void Folder(int depth, QByteArrayView name) {
        Line(depth, name);
        ++Folders;
    }
    // An address the outline would not read back as a bookmark (it holds
    // neither "://" nor "www.") is left out and counted: it would turn into a
    // folder and take the entries after it.
    void Bookmark(int depth, QByteArrayView url, QByteArrayView title, double added = 0,
                  double visited = 0) {
        if (url.isEmpty() || !(url.contains("://") || ContainsNoCaseAscii(url, "www."))) {
            ++Counts.Skipped;
            return;
        }
        Tabs(depth);
        Text.append(url);
        Text.append(" | ");
        Text.append(title);
        if (added > 0 || visited > 0) {
            Text.append('\t');
            AppendOutlineDate(Text, added);
            Text.append(';');
            AppendOutlineDate(Text, visited);
        }
        Text.append("\r\n");
        ++Bookmarks;
    }
    QByteArray Text;
    int Folders = 0;
    int Bookmarks = 0;
    TImportCounts Counts;

private:
    void Tabs(int depth) {
        // A depth below 0 writes no TABs; the cap keeps the outline within a
        // bound of the source's size however deep a damaged file nests, and
        // every line kept at it is counted.
        if (depth > MaxOutlineDepth) ++Counts.Flattened;
        Text.append(std::clamp(depth, 0, MaxOutlineDepth), '\t');
    }
    void Line(int depth, QByteArrayView text) {
        Tabs(depth);
        Text.append(text);
        Text.append("\r\n");
    }
};

bool TakesAddress(const QString& url) {
    const QString address = url.trimmed().toLower();
    for (const char* scheme : TakenSchemes)
        if (address.startsWith(QLatin1String(scheme))) return true;
    return false;
}

struct TEntity {
    const char* Name;
    char16_t Code;
};
// Sorted by name (byte order) for the binary search.
const TEntity kEntities[] = {
#include "ImportEntities.inc"
};

QChar EntityChar(const QByteArray& key, bool* found) {
    const auto* end = std::end(kEntities);
    const auto* hit =
        std::lower_bound(std::begin(kEntities), end, key, [](const TEntity& e, const QByteArray& k) {
            return std::strcmp(e.Name, k.constData()) < 0;
        });
    *found = hit != end && key == hit->Name;
    return *found ? QChar(hit->Code) : QChar();
}

// The start and end of the tag at pos ('<'), honouring quoted values.
qsizetype TagEnd(QByteArrayView line, qsizetype pos) {
    const char* data = line.data();
    const qsizetype n = line.size();
    for (qsizetype i = pos + 1; i < n; ++i) {
        const char c = data[i];
        if (c == '>') return i;
        if (c != '"' && c != '\'') continue;
        // Only a quote that opens an attribute value counts; a stray one
        // inside a name would otherwise swallow the rest of the line.
        qsizetype j = i - 1;
        while (j > pos && (data[j] == ' ' || data[j] == '\t'))
            --j;
        if (data[j] != '=') continue;
        // A value (a site icon can be kilobytes long) runs to its own quote.
        const void* close = std::memchr(data + i + 1, c, size_t(n - i - 1));
        if (!close) return n;
        i = static_cast<const char*>(close) - data;
    }
    return n;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Calls take(name, value) for each attribute of the tag's inside text, in
// order, until it returns false.
template <class TTake> void ForEachAttribute(QByteArrayView tag, TTake&& take) {
    qsizetype i = 0;
    const qsizetype n = tag.size();
    // The tag's name.
    while (i < n && !IsSpace(tag[i]))
        ++i;
    while (i < n) {
        while (i < n && (IsSpace(tag[i]) || tag[i] == '/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !IsSpace(tag[i]) && tag[i] != '=')
            ++i;
        const QByteArrayView name = tag.sliced(nameStart, i - nameStart);
        while (i < n && IsSpace(tag[i]))
            ++i;
        QByteArrayView attrValue;
        if (i < n && tag[i] == '=') {
            ++i;
            while (i < n && IsSpace(tag[i]))
                ++i;
            if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const qsizetype start = i;
                const void* close = std::memchr(tag.data() + i, quote, size_t(n - i));
                i = close ? static_cast<const char*>(close) - tag.data() : n;
                attrValue = tag.sliced(start, i - start);
                if (i < n) ++i;
            } else {
                const qsizetype start = i;
                while (i < n && !IsSpace(tag[i]))
                    ++i;
                attrValue = tag.sliced(start, i - start);
            }
        }
        if (!take(name, attrValue)) return;
        if (name.isEmpty() && i < n && tag[i] != '=') ++i; // never stall
    }
}

// The value of the first attribute named wanted (small letters) in the
// tag's inside text.
bool FindAttribute(QByteArrayView tag, const char* wanted, QByteArrayView& value) {
    bool found = false;
    ForEachAttribute(tag, [&](QByteArrayView name, QByteArrayView attrValue) {
        if (name.compare(wanted, Qt::CaseInsensitive) != 0) return true;
        value = attrValue;
        found = true;
        return false;
    });
    return found;
}

TConvertResult Fail(TConvertStatus status, const QString& message = QString()) {
    TConvertResult result;
    result.Status = status;
    result.Message = message;
    return result;
}

// Reads a source file whole; the result tells why it could not be.
bool ReadSource(const QString& fileName, QByteArray& bytes, TConvertResult& failure) {
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile()) {
        failure = Fail(TConvertStatus::csSourceMissing);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        failure =
            Fail(TConvertStatus::csReadFailed,
                 QStringLiteral("The file \"%1\" could not be read: %2").arg(fileName, file.errorString()));
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        failure =
            Fail(TConvertStatus::csReadFailed,
                 QStringLiteral("The file \"%1\" could not be read: %2").arg(fileName, file.errorString()));
        return false;
    }
    return true;
}

// The "temp" folder, made when missing; false when it still is not there.
bool PrepareTempFolder(const QString& tempFolder) {
    if (tempFolder.isEmpty()) return false;
    if (!FolderExists(tempFolder)) ForceFolders(tempFolder);
    return FolderExists(tempFolder);
}

TConvertResult WriteOutline(const QString& tempFolder, TImportSource source, const QByteArray& text,
                            int folders, int bookmarks) {
    if (!PrepareTempFolder(tempFolder)) return Fail(TConvertStatus::csNoTempFolder);
    const QString path = QDir(tempFolder).filePath(OutlineFileName(source));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return Fail(
            TConvertStatus::csWriteFailed,
            QStringLiteral("The import file \"%1\" could not be written: %2").arg(path, file.errorString()));
    }
    TConvertResult result;
    result.Status = TConvertStatus::csOk;
    result.OutlineFile = path;
    result.FolderLines = folders;
    result.BookmarkLines = bookmarks;
    return result;
}

// Favorites: one folder's shortcuts, then its sub-folders.
void WriteFavoritesFolder(const QString& folder, const QString& rootCanonical, int k, TOutlineWriter& out) {
    TImportCounts& counts = out.Counts;
    QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(QStringList{QStringLiteral("*.url")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (file.isSymLink()) continue;
        const QString url = AnsiCodec::ToUnicode(ReadInternetShortcutURL(file.filePath()));
        if (!TakesAddress(url)) {
            ++counts.Skipped;
            continue;
        }
        QString title = file.fileName();
        title.chop(4); // ".url"
        out.Bookmark(k, OutlineAddress(url), OutlineText(title, counts));
    }
    const QFileInfoList folders = dir.entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    if (k >= MaxFavoritesDepth) {
        counts.Skipped += int(folders.size()); // not entered: said, never silently dropped
        return;
    }
    for (const QFileInfo& sub : folders) {
        const QString name = sub.fileName();
        if (name.startsWith(QLatin1Char('.')) || sub.isSymLink()) continue;
        // Never leave the chosen folder, whatever the file system holds.
        const QString canonical = sub.canonicalFilePath();
        if (canonical.isEmpty() || !canonical.startsWith(rootCanonical + QLatin1Char('/'))) continue;
        out.Folder(k + 1, OutlineText(name, counts));
        WriteFavoritesFolder(canonical, rootCanonical, k + 1, out);
    }
}

} // namespace

QList<QByteArray> SplitLines(const QByteArray& text) {
    QList<QByteArray> lines;
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r') continue;
        lines.append(QByteArray(data + start, i - start));
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < size) lines.append(QByteArray(data + start, size - start));
    return lines;
}

QByteArray TopFolderName(TImportSource source) {
    switch (source) {
    case TImportSource::isInternetExplorer:
        return "Internet Explorer Bookmarks";
    case TImportSource::isNetscape:
        return "Netscape/Mozilla Bookmarks";
    case TImportSource::isOpera:
        return "Opera Bookmarks";
    }
    return QByteArray();
}

QString OutlineFileName(TImportSource source) {
    switch (source) {
    case TImportSource::isInternetExplorer:
        return QStringLiteral("ie_bookmarks.txt");
    case TImportSource::isNetscape:
        return QStringLiteral("netscape_bookmarks.txt");
    case TImportSource::isOpera:
        return QStringLiteral("opera_bookmarks.txt");
    }
    return QString();
}

QString OverwriteQuestion(TImportSource source) {
    return QStringLiteral(
               "This will overwrite the folder called \"%1\". Are you sure you want to import URLs?")
        .arg(QString::fromLatin1(TopFolderName(source)));
}

QString InvalidNetscapeMessage() {
    return QStringLiteral("This doesn't appear to be a valid Netscape bookmarks file.");
}

QString InvalidOperaMessage() {
    return QStringLiteral("This doesn't appear to be a valid Opera Hotlist file.");
}

QString DecodeHtmlEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&'))) return text;
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            result.append(c);
            ++i;
            continue;
        }
        // The longest reference name is short; a ';' further away ends
        // nothing here.
        qsizetype semi = -1;
        for (qsizetype j = i + 1; j < n && j <= i + 12; ++j) {
            if (text[j] == QLatin1Char(';')) {
                semi = j;
                break;
            }
            if (!text[j].isLetterOrNumber() && text[j] != QLatin1Char('#')) break;
        }
        if (semi < 0) {
            result.append(c);
            ++i;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        bool decoded = false;
        if (name.startsWith(QLatin1Char('#')) && name.size() > 1) {
            bool ok = false;
            const bool hex = name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X');
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            if (ok) {
                if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    result.append(QChar(0xFFFD));
                else if (code == 0xA0)
                    result.append(QLatin1Char(' '));
                else
                    result.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
                decoded = true;
            }
        } else if (name == QLatin1String("nbsp")) {
            result.append(QLatin1Char(' '));
            decoded = true;
        } else {
            const QChar ch = EntityChar(name.toLatin1(), &decoded);
            if (decoded) result.append(ch);
        }
        if (decoded) {
            i = semi + 1;
        } else {
            result.append(c);
            ++i;
        }
    }
    return result;
}

THtmlLine ParseHtmlLine(const QByteArray& line, bool utf8) {
    THtmlLine result;
    QByteArray text;
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype open = line.indexOf('<', i);
        if (open < 0) {
            text.append(line.mid(i));
            break;
        }
        text.append(line.mid(i, open - i));
        const qsizetype close = TagEnd(line, open);
        if (!result.HasHref) {
            QByteArrayView href;
            if (FindAttribute(QByteArrayView(line).sliced(open + 1, std::min(close, line.size()) - open - 1), "href",
                              href)) {
                result.HasHref = true;
                result.Href = DecodeHtmlEntities(Decode(href.toByteArray(), utf8));
            }
        }
        i = close + 1;
    }
    result.Text = DecodeHtmlEntities(Decode(text, utf8));
    return result;
}

QString DecodeSource(const QByteArray& source, const char* declaredBy) {
    if (source.startsWith(kUtf8Mark)) return QString::fromUtf8(source.mid(3));
    switch (DeclaredCharset(source, declaredBy)) {
    case TDeclared::dUtf8:
        return QString::fromUtf8(source);
    case TDeclared::dOther:
        return AnsiCodec::ToUnicode(source);
    case TDeclared::dNone:
        break;
    }
    return IsValidUtf8(source) ? QString::fromUtf8(source) : AnsiCodec::ToUnicode(source);
}

QByteArray StoredAddress(const QString& address) {
    bool ascii = true;
    for (QChar c : address)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) return address.toLatin1();
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty()) return url.toEncoded();
    QByteArray out;
    for (char c : address.toUtf8()) {
        if (uchar(c) < 0x80) {
            out += c;
        } else {
            out += '%';
            out += QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
        }
    }
    return out;
}

namespace {

// Some browsers write micro- or milliseconds: brought back to seconds.
qint64 SourceSeconds(qint64 seconds) {
    while (seconds > 100000000000LL)
        seconds /= 1000;
    return seconds;
}

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 UnixEpochDay = 25569; // 1970-01-01 as a stored day

} // namespace

double UnixTimeToDate(qint64 seconds) {
    seconds = SourceSeconds(seconds);
    if (seconds <= 0) return 0;
    return QDateTimeToDateTime(QDateTime::fromSecsSinceEpoch(seconds));
}

double TUnixDates::ToDate(qint64 seconds) {
    seconds = SourceSeconds(seconds);
    if (seconds <= 0) return 0;
    // The local time's day and second of the day, as QDateTime gives them.
    const qint64 local = seconds + OffsetAt(seconds);
    const qint64 day = local >= 0 ? local / SecondsPerDay : -((-local + SecondsPerDay - 1) / SecondsPerDay);
    const qint64 second = local - day * SecondsPerDay;
    const double stored = double(UnixEpochDay + day);
    const double fraction = double(second * 1000) / double(SecondsPerDay * 1000);
    return stored >= 0 ? stored + fraction : stored - fraction;
}

int TUnixDates::OffsetAt(qint64 seconds) {
    auto after = std::upper_bound(Spans.begin(), Spans.end(), seconds,
                                  [](qint64 s, const TSpan& span) { return s < span.From; });
    if (after != Spans.begin() && seconds < std::prev(after)->To) return std::prev(after)->Offset;
    // Asked of the local time itself, so every date agrees with QDateTime;
    // the zone's changes around it bound the stretch the answer holds for.
    const int offset = QDateTime::fromSecsSinceEpoch(seconds).offsetFromUtc();
    TSpan span{seconds, seconds + 1, offset};
    // The zone as it is now (the user may have changed it since the last
    // import); a zone that disagrees with the local time caches nothing.
    thread_local QTimeZone zone;
    thread_local QByteArray zoneId;
    if (const QByteArray id = QTimeZone::systemTimeZoneId(); id != zoneId || !zone.isValid()) {
        zone = QTimeZone::systemTimeZone();
        zoneId = id;
    }
    if (zone.isValid() && zone.hasTransitions() &&
        zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)) == offset) {
        const QTimeZone::OffsetData before =
            zone.previousTransition(QDateTime::fromSecsSinceEpoch(seconds + 1, Qt::UTC));
        const QTimeZone::OffsetData next = zone.nextTransition(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
        span.From = before.atUtc.isValid() ? before.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        span.To = next.atUtc.isValid() ? next.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        if (!(span.From <= seconds && seconds < span.To)) span = {seconds, seconds + 1, offset};
    }
    // Stretches never overlap: a new one is cut to the gap it falls in.
    after = std::upper_bound(Spans.begin(), Spans.end(), seconds,
                             [](qint64 s, const TSpan& other) { return s < other.From; });
    if (after != Spans.end()) span.To = std::min(span.To, after->From);
    if (after != Spans.begin()) span.From = std::max(span.From, std::prev(after)->To);
    Spans.insert(after, span);
    return offset;
}

namespace {

// The tag's name, "/" first for a closing tag, as it stands.
QByteArrayView TagName(QByteArrayView inside) {
    qsizetype i = 0;
    while (i < inside.size() && IsSpace(inside[i]))
        ++i;
    const qsizetype start = i;
    if (i < inside.size() && inside[i] == '/') ++i;
    while (i < inside.size() && !IsSpace(inside[i]) && inside[i] != '/' && inside[i] != '>')
        ++i;
    return inside.sliced(start, i - start);
}

bool IsAsciiAlnum(uchar c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

enum class TReference {
    rNone,  // no reference starts here: the '&' stays as it is
    rByte,  // one of ASCII or Latin-1, in byte
    rOther, // anything else: the careful path decides
};

// The reference at text[i] ('&') read as DecodeHtmlEntities reads it, for
// texts in ASCII up to the reference's end.
TReference AsciiReference(QByteArrayView text, qsizetype i, uchar& byte, qsizetype& next) {
    const qsizetype n = text.size();
    qsizetype semi = -1;
    for (qsizetype j = i + 1; j < n && j <= i + 12; ++j) {
        const uchar c = uchar(text[j]);
        if (c >= 0x80) return TReference::rOther; // a letter outside ASCII may belong to the name
        if (c == ';') {
            semi = j;
            break;
        }
        if (!IsAsciiAlnum(c) && c != '#') break;
    }
    if (semi < 0) return TReference::rNone;
    const QByteArrayView name = text.sliced(i + 1, semi - i - 1);
    uint code = 0;
    if (name.size() > 1 && name[0] == '#') {
        bool ok = false;
        const bool hex = name[1] == 'x' || name[1] == 'X';
        code = hex ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
        if (!ok) return TReference::rNone;
        if (code == 0xA0) code = ' ';
    } else if (name == "nbsp") {
        code = ' ';
    } else if (name == "amp") { // the references every exporter writes
        code = '&';
    } else if (name == "quot") {
        code = '"';
    } else if (name == "lt") {
        code = '<';
    } else if (name == "gt") {
        code = '>';
    } else {
        bool found = false;
        code = EntityChar(name.toByteArray(), &found).unicode();
        if (!found) return TReference::rNone;
    }
    if (code == 0 || (code >= 0x80 && code < 0xA0) || code > 0xFF) return TReference::rOther;
    byte = uchar(code);
    next = semi + 1;
    return TReference::rByte;
}

// The quick path of OutlineTextFromHtml and of addresses: the text decoded
// straight into Latin-1 bytes (which Windows-1252 shares from 0xA0 up).
// False when it holds anything else; the careful path takes those texts.
bool DecodeLatin1Html(QByteArrayView text, QByteArray& out) {
    // Nothing decodes to more bytes than it takes.
    out.resize(text.size());
    char* o = out.data();
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        if (c == '&') {
            uchar byte = 0;
            qsizetype next = 0;
            switch (AsciiReference(text, i, byte, next)) {
            case TReference::rNone:
                *o++ = '&';
                ++i;
                break;
            case TReference::rByte:
                *o++ = char(byte);
                i = next;
                break;
            case TReference::rOther:
                return false;
            }
        } else if (c < 0x80) {
            *o++ = char(c);
            ++i;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            const uchar byte = uchar(((c & 0x1F) << 6) | (p[i + 1] & 0x3F));
            if (byte < 0xA0) return false;
            *o++ = char(byte);
            i += 2;
        } else {
            return false;
        }
    }
    out.truncate(o - out.constData());
    return true;
}

// Whitespace as QString::trimmed sees it, for Latin-1 bytes.
bool IsLatin1Space(char c) {
    return QChar::fromLatin1(c).isSpace();
}

// A Netscape bookmark's address: its HREF decoded, and whether it is a web
// address the import takes.
bool HrefAddress(QByteArrayView href, QByteArray& address, QByteArray& scratch) {
    if (DecodeLatin1Html(href, scratch)) {
        bool plain = !scratch.isEmpty();
        for (char c : scratch)
            plain = plain && uchar(c) > ' ' && uchar(c) < 0x7F;
        if (plain) {
            // ASCII without blanks is stored as it is.
            bool taken = false;
            for (const char* scheme : TakenSchemes) {
                const qsizetype length = qsizetype(std::strlen(scheme));
                taken = taken || (scratch.size() >= length &&
                                  QByteArrayView(scratch).first(length).compare(scheme, Qt::CaseInsensitive) == 0);
            }
            if (taken) address.swap(scratch); // both buffers stay for the next one
            return taken;
        }
    }
    const QString decoded = DecodeHtmlEntities(QString::fromUtf8(href));
    if (!TakesAddress(decoded)) return false;
    address = OutlineAddress(decoded);
    return true;
}

// How often the converters tell their progress: every so many bytes.
constexpr qsizetype ProgressStepBytes = 256 * 1024;

// The source as UTF-8 bytes: a UTF-8 source (by its mark, its declaration,
// or, undeclared, its valid bytes) is used where it lies, without a copy;
// any other is converted from the code page once.
QByteArray SourceAsUtf8(const QByteArray& source, const char* declaredBy) {
    const auto inPlace = [&source](qsizetype skip) {
        return QByteArray::fromRawData(source.constData() + skip, source.size() - skip);
    };
    if (source.startsWith(kUtf8Mark)) return inPlace(3);
    switch (DeclaredCharset(source, declaredBy)) {
    case TDeclared::dUtf8:
        return inPlace(0);
    case TDeclared::dOther:
        return AnsiCodec::ToUnicode(source).toUtf8();
    case TDeclared::dNone:
        break;
    }
    return IsValidUtf8(source) ? inPlace(0) : AnsiCodec::ToUnicode(source).toUtf8();
}

} // namespace

namespace {

// OutlineTextFromHtml into a buffer reused from one text to the next.
void OutlineTextFromHtml(QByteArrayView utf8Text, TImportCounts& counts, QByteArray& out) {
    if (!DecodeLatin1Html(utf8Text, out)) {
        out = OutlineText(DecodeHtmlEntities(QString::fromUtf8(utf8Text)).trimmed(), counts);
        return;
    }
    qsizetype first = 0, last = out.size();
    while (first < last && IsLatin1Space(out[first]))
        ++first;
    while (last > first && IsLatin1Space(out[last - 1]))
        --last;
    if (first > 0) std::memmove(out.data(), out.constData() + first, size_t(last - first));
    out.truncate(last - first);
    BlankControls(out);
}

// Tag names the Netscape reader acts on, told apart by their small letters.
enum class TTag { tOther, tH3, tA, tEndH3, tEndA, tDL, tEndDL, tEntryBreak };

TTag ClassifyTag(QByteArrayView name) {
    if (name.size() > 3) return TTag::tOther;
    char lower[4] = {};
    for (qsizetype i = 0; i < name.size(); ++i)
        lower[i] = AsciiLowerChar(name[i]);
    const QByteArrayView tag(lower, name.size());
    if (tag == "a") return TTag::tA;
    if (tag == "h3") return TTag::tH3;
    if (tag == "/a") return TTag::tEndA;
    if (tag == "/h3") return TTag::tEndH3;
    if (tag == "dl") return TTag::tDL;
    if (tag == "/dl") return TTag::tEndDL;
    if (tag == "dt" || tag == "dd" || tag == "/dt" || tag == "p" || tag == "hr") return TTag::tEntryBreak;
    return TTag::tOther;
}

bool NameIs(QByteArrayView name, QByteArrayView lower) {
    return name.size() == lower.size() && name.compare(lower, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray OutlineTextFromHtml(QByteArrayView utf8Text, TImportCounts& counts) {
    QByteArray out;
    OutlineTextFromHtml(utf8Text, counts, out);
    return out;
}

bool NetscapeToOutline(const QByteArray& source, QByteArray& outline, int* folders, int* bookmarks,
                       TImportCounts* counts, const TImportProgress& progress) {
    outline.clear();
    // The marks and blanks before the header are no part of it; the header's
    // letters may come in any case, and the file in any line layout.
    const QByteArrayView bytes = QByteArrayView(source).sliced(source.startsWith(kUtf8Mark) ? 3 : 0);
    qsizetype begin = 0;
    while (begin < bytes.size() && IsSpace(bytes[begin]))
        ++begin;
    const qsizetype headerLength = qsizetype(std::strlen(kNetscapeHeader));
    if (bytes.size() - begin < headerLength ||
        bytes.sliced(begin, headerLength).compare(kNetscapeHeader, Qt::CaseInsensitive) != 0)
        return false;
    // Tags are ASCII: the source is walked as UTF-8 bytes, and every text
    // between tags decoded from them.
    const QByteArray utf8 = SourceAsUtf8(source, "charset");
    const QByteArrayView text(utf8);

    TOutlineWriter out(TopFolderName(TImportSource::isNetscape));
    out.Text.reserve(text.size()); // an outline line is shorter than its source
    TUnixDates dates;
    enum class TPending { pNone, pFolder, pBookmark } pending = TPending::pNone;
    QByteArray pendingText, address, scratch, title;
    QByteArrayView pendingTag;
    int k = 0;
    const auto date = [&dates](QByteArrayView value) {
        bool ok = false;
        const qint64 seconds = value.trimmed().toLongLong(&ok);
        return ok ? dates.ToDate(seconds) : 0.0;
    };
    const auto flush = [&] {
        if (pending == TPending::pFolder) {
            OutlineTextFromHtml(pendingText, out.Counts, title);
            out.Folder(k, title);
        } else if (pending == TPending::pBookmark) {
            // The first of each attribute counts.
            QByteArrayView href, added, visited;
            bool hasHref = false, hasAdded = false, hasVisited = false;
            ForEachAttribute(pendingTag, [&](QByteArrayView name, QByteArrayView value) {
                if (!hasHref && NameIs(name, "href")) {
                    href = value;
                    hasHref = true;
                } else if (!hasAdded && NameIs(name, "add_date")) {
                    added = value;
                    hasAdded = true;
                } else if (!hasVisited && NameIs(name, "last_visit")) {
                    visited = value;
                    hasVisited = true;
                }
                return true;
            });
            if (hasHref && HrefAddress(href, address, scratch)) {
                OutlineTextFromHtml(pendingText, out.Counts, title);
                out.Bookmark(k - 1, address, title, hasAdded ? date(added) : 0, hasVisited ? date(visited) : 0);
            } else {
                ++out.Counts.Skipped;
            }
        }
        pending = TPending::pNone;
        pendingText.resize(0);
        pendingTag = {};
    };
    qsizetype pos = text.indexOf('>', text.indexOf('<')) + 1; // after the header
    qsizetype told = 0;
    while (pos < text.size()) {
        if (progress && pos - told >= ProgressStepBytes) {
            told = pos;
            progress(pos, text.size());
        }
        const qsizetype open = text.indexOf('<', pos);
        if (pending != TPending::pNone) pendingText.append(text.sliced(pos, (open < 0 ? text.size() : open) - pos));
        if (open < 0) break;
        const qsizetype close = TagEnd(text, open);
        const QByteArrayView inside = text.sliced(open + 1, close - open - 1);
        switch (ClassifyTag(TagName(inside))) {
        case TTag::tH3:
            flush();
            pending = TPending::pFolder;
            break;
        case TTag::tA:
            flush();
            pending = TPending::pBookmark;
            pendingTag = inside;
            break;
        case TTag::tEndH3:
        case TTag::tEndA:
        case TTag::tEntryBreak: // a title left open by a damaged file ends at the next entry
            flush();
            break;
        case TTag::tDL:
            flush();
            // Bounded so that no count of tags can wrap it.
            if (k < MaxOutlineDepth * 4) ++k;
            break;
        case TTag::tEndDL:
            flush();
            if (k > -MaxOutlineDepth * 4) --k;
            break;
        case TTag::tOther:
            break; // inline tags inside a title (<b>, <span>) are not part of it
        }
        pos = close + 1;
    }
    flush();
    if (progress) progress(text.size(), text.size());
    outline = std::move(out.Text);
    if (folders) *folders = out.Folders;
    if (bookmarks) *bookmarks = out.Bookmarks;
    if (counts) *counts = out.Counts;
    return true;
}

bool OperaToOutline(const QByteArray& source, QByteArray& outline, int* folders, int* bookmarks,
                    TImportCounts* counts, const TImportProgress& progress) {
    outline.clear();
    const QByteArray bytes = source.startsWith(kUtf8Mark) ? source.mid(3) : source;
    const QList<QByteArray> firstLines = SplitLines(bytes.left(256));
    if (firstLines.isEmpty() || firstLines.first().trimmed() != kOperaHeader) return false;
    const QStringList lines = DecodeSource(source, "encoding").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    TOutlineWriter out(TopFolderName(TImportSource::isOpera));
    TUnixDates dates;
    enum class TBlock { bNone, bFolder, bURL, bOther } block = TBlock::bNone;
    QHash<QString, QString> keys;
    int k = 1, blockDepth = 0;
    const auto flush = [&] {
        if (block == TBlock::bFolder) {
            out.Folder(blockDepth, OutlineText(keys.value(QStringLiteral("NAME")).trimmed(), out.Counts));
        } else if (block == TBlock::bURL) {
            const QString url = keys.value(QStringLiteral("URL")).trimmed();
            const auto date = [&keys, &dates](const char* key) {
                bool ok = false;
                const qint64 seconds = keys.value(QLatin1String(key)).trimmed().toLongLong(&ok);
                return ok ? dates.ToDate(seconds) : 0.0;
            };
            out.Bookmark(blockDepth, OutlineAddress(url),
                         OutlineText(keys.value(QStringLiteral("NAME")).trimmed(), out.Counts), date("CREATED"),
                         date("VISITED"));
        }
        block = TBlock::bNone;
        keys.clear();
    };
    const qsizetype step = std::max<qsizetype>(1, lines.size() / 32);
    for (qsizetype n = 1; n < lines.size(); ++n) {
        if (progress && n % step == 0) progress(n, lines.size());
        const QString line = lines[n].trimmed();
        if (line.startsWith(QLatin1Char('#'))) {
            flush();
            const QString kind = line.section(QLatin1Char(' '), 0, 0).toUpper();
            if (kind == QLatin1String("#FOLDER")) {
                block = TBlock::bFolder;
                if (k < MaxOutlineDepth * 4) ++k;
                blockDepth = k - 1;
            } else if (kind == QLatin1String("#URL")) {
                block = TBlock::bURL;
                blockDepth = k - 1;
            } else {
                block = TBlock::bOther; // notes, separators: nothing of ours
            }
        } else if (line == QLatin1String("-")) {
            flush();
            if (k > 1) --k;
        } else if (block != TBlock::bNone) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0) {
                const QString key = line.left(equals).trimmed().toUpper();
                if (!keys.contains(key)) keys.insert(key, line.mid(equals + 1));
            }
        }
    }
    flush();
    if (progress) progress(lines.size(), lines.size());
    outline = std::move(out.Text);
    if (folders) *folders = out.Folders;
    if (bookmarks) *bookmarks = out.Bookmarks;
    if (counts) *counts = out.Counts;
    return true;
}

TConvertResult ConvertNetscapeBookmarks(const QString& fileName, const QString& tempFolder,
                                        const TImportProgress& progress) {
    QByteArray source;
    TConvertResult failure;
    if (!ReadSource(fileName, source, failure)) return failure;
    QByteArray outline;
    int folders = 0, bookmarks = 0;
    TImportCounts counts;
    if (!NetscapeToOutline(source, outline, &folders, &bookmarks, &counts, progress))
        return Fail(TConvertStatus::csNotValidSource, InvalidNetscapeMessage());
    TConvertResult result = WriteOutline(tempFolder, TImportSource::isNetscape, outline, folders, bookmarks);
    result.Counts = counts;
    return result;
}

TConvertResult ConvertOperaHotlist(const QString& fileName, const QString& tempFolder,
                                   const TImportProgress& progress) {
    QByteArray source;
    TConvertResult failure;
    if (!ReadSource(fileName, source, failure)) return failure;
    QByteArray outline;
    int folders = 0, bookmarks = 0;
    TImportCounts counts;
    if (!OperaToOutline(source, outline, &folders, &bookmarks, &counts, progress))
        return Fail(TConvertStatus::csNotValidSource, InvalidOperaMessage());
    TConvertResult result = WriteOutline(tempFolder, TImportSource::isOpera, outline, folders, bookmarks);
    result.Counts = counts;
    return result;
}

TConvertResult ConvertIEFavorites(const QString& favoritesFolder, const QString& tempFolder) {
    const QFileInfo root(favoritesFolder);
    const QString rootCanonical = root.canonicalFilePath();
    if (favoritesFolder.isEmpty() || !root.isDir() || rootCanonical.isEmpty())
        return Fail(TConvertStatus::csSourceMissing);
    // The temp folder first, as the import always has: nothing is walked
    // when the outline has nowhere to go.
    if (!PrepareTempFolder(tempFolder)) return Fail(TConvertStatus::csNoTempFolder);
    TOutlineWriter out(TopFolderName(TImportSource::isInternetExplorer));
    WriteFavoritesFolder(rootCanonical, rootCanonical == QLatin1String("/") ? QString() : rootCanonical, 0,
                         out);
    TConvertResult result =
        WriteOutline(tempFolder, TImportSource::isInternetExplorer, out.Text, out.Folders, out.Bookmarks);
    result.Counts = out.Counts;
    return result;
}

QByteArray InternetShortcutURLFromText(const QByteArray& text) {
    bool inSection = false;
    for (const QByteArray& rawLine : SplitLines(text)) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            inSection =
                close > 0 &&
                line.mid(1, close - 1).trimmed().compare("InternetShortcut", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) continue;
        if (line.left(equals).trimmed().compare("URL", Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return QByteArray();
}

QByteArray ReadInternetShortcutURL(const QString& fileName) {
    // Regular files only: a pipe or device named like a shortcut would
    // block the read or never end.
    if (!QFileInfo(fileName).isFile()) return QByteArray();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return InternetShortcutURLFromText(file.read(MaxShortcutBytes));
}

} // namespace Imports
