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
#include <algorithm>
#include <cstring>
#include <iterator>

namespace Imports {

namespace {

const char kNetscapeHeader[] = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";
const char kOperaHeader[] = "Opera Hotlist version 2.0";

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

// Invalid sequences decode to U+FFFD; a source holding that character
// itself (EF BF BD) is checked the long way.
bool IsValidUtf8(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    if (!text.contains(QChar(QChar::ReplacementCharacter))) return true;
    return text.toUtf8() == bytes;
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

QByteArray OutlineDate(double date) {
    return date > 0 ? QByteArray::number(date, 'f', 8) : QByteArray("0");
}

// Builds the outline text line by line.
class TOutlineWriter {
public:
    explicit TOutlineWriter(const QByteArray& topFolder) { Line(0, topFolder); }
    void Folder(int depth, const QByteArray& name) {
        Line(depth, name);
        ++Folders;
    }
    // An address the outline would not read back as a bookmark (it holds
    // neither "://" nor "www.") is left out and counted: it would turn into a
    // folder and take the entries after it.
    void Bookmark(int depth, const QByteArray& url, const QByteArray& title, double added = 0,
                  double visited = 0) {
        if (url.isEmpty() || !(url.contains("://") || AsciiLower(url).contains("www."))) {
            ++Counts.Skipped;
            return;
        }
        QByteArray text = url + " | " + title;
        if (added > 0 || visited > 0) text += '\t' + OutlineDate(added) + ';' + OutlineDate(visited);
        Line(depth, text);
        ++Bookmarks;
    }
    QByteArray Text;
    int Folders = 0;
    int Bookmarks = 0;
    TImportCounts Counts;

private:
    void Line(int depth, const QByteArray& text) {
        // A depth below 0 writes no TABs; the cap keeps the outline within a
        // bound of the source's size however deep a damaged file nests, and
        // every line kept at it is counted.
        if (depth > MaxOutlineDepth) ++Counts.Flattened;
        Text.append(QByteArray(std::clamp(depth, 0, MaxOutlineDepth), '\t'));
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

QChar EntityChar(const QString& name, bool* found) {
    const QByteArray key = name.toLatin1();
    const auto* end = std::end(kEntities);
    const auto* hit =
        std::lower_bound(std::begin(kEntities), end, key, [](const TEntity& e, const QByteArray& k) {
            return std::strcmp(e.Name, k.constData()) < 0;
        });
    *found = hit != end && key == hit->Name;
    return *found ? QChar(hit->Code) : QChar();
}

// The start and end of the tag at pos ('<'), honouring quoted values.
qsizetype TagEnd(const QByteArray& line, qsizetype pos) {
    char quote = 0;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens an attribute value counts; a stray one
            // inside a name would otherwise swallow the rest of the line.
            qsizetype j = i - 1;
            while (j > pos && (line[j] == ' ' || line[j] == '\t'))
                --j;
            if (line[j] == '=') quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return line.size();
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The value of the first attribute named wanted (small letters) in the
// tag's inside text.
bool FindAttribute(const QByteArray& tag, const char* wanted, QByteArray& value) {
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
        const QByteArray name = tag.mid(nameStart, i - nameStart);
        while (i < n && IsSpace(tag[i]))
            ++i;
        QByteArray attrValue;
        if (i < n && tag[i] == '=') {
            ++i;
            while (i < n && IsSpace(tag[i]))
                ++i;
            if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const qsizetype start = i;
                while (i < n && tag[i] != quote)
                    ++i;
                attrValue = tag.mid(start, i - start);
                if (i < n) ++i;
            } else {
                const qsizetype start = i;
                while (i < n && !IsSpace(tag[i]))
                    ++i;
                attrValue = tag.mid(start, i - start);
            }
        }
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            value = attrValue;
            return true;
        }
        if (name.isEmpty() && i < n && tag[i] != '=') ++i; // never stall
    }
    return false;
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
            const QChar ch = EntityChar(name, &decoded);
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
            QByteArray href;
            if (FindAttribute(line.mid(open + 1, close - open - 1), "href", href)) {
                result.HasHref = true;
                result.Href = DecodeHtmlEntities(Decode(href, utf8));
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

double UnixTimeToDate(qint64 seconds) {
    // Some browsers write micro- or milliseconds: brought back to seconds.
    while (seconds > 100000000000LL)
        seconds /= 1000;
    if (seconds <= 0) return 0;
    return QDateTimeToDateTime(QDateTime::fromSecsSinceEpoch(seconds));
}

namespace {

double AttributeDate(const QByteArray& tag, const char* name) {
    QByteArray value;
    if (!FindAttribute(tag, name, value)) return 0;
    bool ok = false;
    const qint64 seconds = value.trimmed().toLongLong(&ok);
    return ok ? UnixTimeToDate(seconds) : 0;
}

// The tag's name in small letters, "/" first for a closing tag.
QByteArray TagName(const QByteArray& inside) {
    qsizetype i = 0;
    while (i < inside.size() && IsSpace(inside[i]))
        ++i;
    const qsizetype start = i;
    if (i < inside.size() && inside[i] == '/') ++i;
    while (i < inside.size() && !IsSpace(inside[i]) && inside[i] != '/' && inside[i] != '>')
        ++i;
    return AsciiLower(inside.mid(start, i - start));
}

} // namespace

bool NetscapeToOutline(const QByteArray& source, QByteArray& outline, int* folders, int* bookmarks,
                       TImportCounts* counts) {
    outline.clear();
    // The marks and blanks before the header are no part of it; the header's
    // letters may come in any case, and the file in any line layout.
    QByteArray bytes = source.startsWith(kUtf8Mark) ? source.mid(3) : source;
    qsizetype begin = 0;
    while (begin < bytes.size() && IsSpace(bytes[begin]))
        ++begin;
    const qsizetype headerLength = qsizetype(std::strlen(kNetscapeHeader));
    if (AsciiLower(bytes.mid(begin, headerLength)) != AsciiLower(QByteArray(kNetscapeHeader))) return false;
    const QString text = DecodeSource(source, "charset");
    // Tags are ASCII: the decoded text is walked as UTF-8 bytes, and every
    // text between tags decoded back from them.
    const QByteArray utf8 = text.toUtf8();
    const auto decodeText = [](const QByteArray& part) { return DecodeHtmlEntities(QString::fromUtf8(part)); };

    TOutlineWriter out(TopFolderName(TImportSource::isNetscape));
    enum class TPending { pNone, pFolder, pBookmark } pending = TPending::pNone;
    QByteArray pendingText, pendingTag;
    int k = 0;
    const auto flush = [&] {
        if (pending == TPending::pFolder) {
            out.Folder(k, OutlineText(decodeText(pendingText).trimmed(), out.Counts));
        } else if (pending == TPending::pBookmark) {
            QByteArray href;
            const bool hasHref = FindAttribute(pendingTag, "href", href);
            const QString address = hasHref ? DecodeHtmlEntities(QString::fromUtf8(href)) : QString();
            if (TakesAddress(address))
                out.Bookmark(k - 1, OutlineAddress(address), OutlineText(decodeText(pendingText).trimmed(), out.Counts),
                             AttributeDate(pendingTag, "add_date"), AttributeDate(pendingTag, "last_visit"));
            else
                ++out.Counts.Skipped;
        }
        pending = TPending::pNone;
        pendingText.clear();
        pendingTag.clear();
    };
    qsizetype pos = utf8.indexOf('>', utf8.indexOf('<')) + 1; // after the header
    while (pos < utf8.size()) {
        const qsizetype open = utf8.indexOf('<', pos);
        if (pending != TPending::pNone) pendingText += utf8.mid(pos, (open < 0 ? utf8.size() : open) - pos);
        if (open < 0) break;
        const qsizetype close = TagEnd(utf8, open);
        const QByteArray inside = utf8.mid(open + 1, close - open - 1);
        const QByteArray name = TagName(inside);
        if (name == "h3") {
            flush();
            pending = TPending::pFolder;
        } else if (name == "a") {
            flush();
            pending = TPending::pBookmark;
            pendingTag = inside;
        } else if (name == "/h3" || name == "/a") {
            flush();
        } else if (name == "dl") {
            flush();
            // Bounded so that no count of tags can wrap it.
            if (k < MaxOutlineDepth * 4) ++k;
        } else if (name == "/dl") {
            flush();
            if (k > -MaxOutlineDepth * 4) --k;
        } else if (name == "dt" || name == "dd" || name == "/dt" || name == "p" || name == "hr") {
            // A title left open by a damaged file ends at the next entry.
            flush();
        } else if (pending != TPending::pNone && !name.startsWith('/')) {
            // Inline tags inside a title (<b>, <span>) are not part of it.
        }
        pos = close + 1;
    }
    flush();
    outline = std::move(out.Text);
    if (folders) *folders = out.Folders;
    if (bookmarks) *bookmarks = out.Bookmarks;
    if (counts) *counts = out.Counts;
    return true;
}

bool OperaToOutline(const QByteArray& source, QByteArray& outline, int* folders, int* bookmarks,
                    TImportCounts* counts) {
    outline.clear();
    const QByteArray bytes = source.startsWith(kUtf8Mark) ? source.mid(3) : source;
    const QList<QByteArray> firstLines = SplitLines(bytes.left(256));
    if (firstLines.isEmpty() || firstLines.first().trimmed() != kOperaHeader) return false;
    const QStringList lines = DecodeSource(source, "encoding").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    TOutlineWriter out(TopFolderName(TImportSource::isOpera));
    enum class TBlock { bNone, bFolder, bURL, bOther } block = TBlock::bNone;
    QHash<QString, QString> keys;
    int k = 1, blockDepth = 0;
    const auto flush = [&] {
        if (block == TBlock::bFolder) {
            out.Folder(blockDepth, OutlineText(keys.value(QStringLiteral("NAME")).trimmed(), out.Counts));
        } else if (block == TBlock::bURL) {
            const QString url = keys.value(QStringLiteral("URL")).trimmed();
            const auto date = [&keys](const char* key) {
                bool ok = false;
                const qint64 seconds = keys.value(QLatin1String(key)).trimmed().toLongLong(&ok);
                return ok ? UnixTimeToDate(seconds) : 0.0;
            };
            out.Bookmark(blockDepth, OutlineAddress(url),
                         OutlineText(keys.value(QStringLiteral("NAME")).trimmed(), out.Counts), date("CREATED"),
                         date("VISITED"));
        }
        block = TBlock::bNone;
        keys.clear();
    };
    for (qsizetype n = 1; n < lines.size(); ++n) {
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
    outline = std::move(out.Text);
    if (folders) *folders = out.Folders;
    if (bookmarks) *bookmarks = out.Bookmarks;
    if (counts) *counts = out.Counts;
    return true;
}

TConvertResult ConvertNetscapeBookmarks(const QString& fileName, const QString& tempFolder) {
    QByteArray source;
    TConvertResult failure;
    if (!ReadSource(fileName, source, failure)) return failure;
    QByteArray outline;
    int folders = 0, bookmarks = 0;
    TImportCounts counts;
    if (!NetscapeToOutline(source, outline, &folders, &bookmarks, &counts))
        return Fail(TConvertStatus::csNotValidSource, InvalidNetscapeMessage());
    TConvertResult result = WriteOutline(tempFolder, TImportSource::isNetscape, outline, folders, bookmarks);
    result.Counts = counts;
    return result;
}

TConvertResult ConvertOperaHotlist(const QString& fileName, const QString& tempFolder) {
    QByteArray source;
    TConvertResult failure;
    if (!ReadSource(fileName, source, failure)) return failure;
    QByteArray outline;
    int folders = 0, bookmarks = 0;
    TImportCounts counts;
    if (!OperaToOutline(source, outline, &folders, &bookmarks, &counts))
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
