#include "ImportConverters.h"

#include "base/FileFunctions.h"
#include "platform/AnsiCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

// Whether the first bytes of the source declare UTF-8 after keyword
// ("charset" in an HTML file's META line, "encoding" in a hotlist's options).
bool DeclaresUtf8(const QByteArray& source, const char* keyword) {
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
            return value.startsWith("utf-8") || value.startsWith("utf8");
        }
        at = head.indexOf(keyword, at + 1);
    }
    return false;
}

QString Decode(const QByteArray& bytes, bool utf8) {
    return utf8 ? QString::fromUtf8(bytes) : AnsiCodec::ToUnicode(bytes);
}

// The outline form of a text: Windows-1252, control characters as spaces.
QByteArray OutlineText(const QString& text) {
    QByteArray bytes = AnsiCodec::FromUnicode(text);
    for (char& c : bytes)
        if (uchar(c) < 0x20 || uchar(c) == 0x7F) c = ' ';
    return bytes;
}

// Builds the outline text line by line.
class TOutlineWriter {
public:
    explicit TOutlineWriter(const QByteArray& topFolder) { Line(0, topFolder); }
    void Folder(int depth, const QByteArray& name) {
        Line(depth, name);
        ++Folders;
    }
    void Bookmark(int depth, const QByteArray& url, const QByteArray& title) {
        Line(depth, url + " | " + title);
        ++Bookmarks;
    }
    QByteArray Text;
    int Folders = 0;
    int Bookmarks = 0;

private:
    void Line(int depth, const QByteArray& text) {
        // A depth below 0 writes no TABs; the cap keeps the outline within a
        // bound of the source's size however deep a damaged file nests.
        Text.append(QByteArray(std::clamp(depth, 0, MaxOutlineDepth), '\t'));
        Text.append(text);
        Text.append("\r\n");
    }
};

// A hotlist line that gives the address: its key, before the first '=', is
// "URL". Other keys whose line merely holds "URL=" (a "DISPLAY URL=" line,
// a description that quotes one) would otherwise add a second, broken
// bookmark.
bool IsUrlLine(const QByteArray& line) {
    const qsizetype equals = line.indexOf('=');
    return equals >= 0 && line.contains("URL=") && line.left(equals).trimmed() == "URL";
}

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

// The value of the first HREF attribute in the tag's inside text.
bool FindHref(const QByteArray& tag, QByteArray& value) {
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
        if (name.compare("href", Qt::CaseInsensitive) == 0) {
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
    QDir dir(folder);
    const QFileInfoList files =
        dir.entryInfoList(QStringList{QStringLiteral("*.url")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (file.isSymLink()) continue;
        const QString url = AnsiCodec::ToUnicode(ReadInternetShortcutURL(file.filePath()));
        if (!TakesAddress(url)) continue;
        QString title = file.fileName();
        title.chop(4); // ".url"
        out.Bookmark(k, OutlineText(url), OutlineText(title));
    }
    if (k >= MaxFavoritesDepth) return;
    const QFileInfoList folders = dir.entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : folders) {
        const QString name = sub.fileName();
        if (name.startsWith(QLatin1Char('.')) || sub.isSymLink()) continue;
        // Never leave the chosen folder, whatever the file system holds.
        const QString canonical = sub.canonicalFilePath();
        if (canonical.isEmpty() || !canonical.startsWith(rootCanonical + QLatin1Char('/'))) continue;
        out.Folder(k + 1, OutlineText(name));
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
            if (FindHref(line.mid(open + 1, close - open - 1), href)) {
                result.HasHref = true;
                result.Href = DecodeHtmlEntities(Decode(href, utf8));
            }
        }
        i = close + 1;
    }
    result.Text = DecodeHtmlEntities(Decode(text, utf8));
    return result;
}

bool NetscapeToOutline(const QByteArray& source, QByteArray& outline, int* folders, int* bookmarks) {
    outline.clear();
    const QList<QByteArray> lines = SplitLines(source);
    if (lines.isEmpty() || lines.first() != kNetscapeHeader) return false;
    const bool utf8 = DeclaresUtf8(source, "charset");
    TOutlineWriter out(TopFolderName(TImportSource::isNetscape));
    int k = 0;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        if (line.contains("<DT><H3")) {
            out.Folder(k, OutlineText(ParseHtmlLine(line, utf8).Text.trimmed()));
        } else if (line.contains("<DT><A HREF")) {
            const THtmlLine parsed = ParseHtmlLine(line, utf8);
            if (TakesAddress(parsed.Href))
                out.Bookmark(k - 1, OutlineText(parsed.Href), OutlineText(parsed.Text.trimmed()));
        }
        // Bounded so that no count of lines can wrap it.
        if (line.contains("<DL>") && k < MaxOutlineDepth * 4) ++k;
        if (line.contains("</DL>") && k > -MaxOutlineDepth * 4) --k;
    }
    outline = std::move(out.Text);
    if (folders) *folders = out.Folders;
    if (bookmarks) *bookmarks = out.Bookmarks;
    return true;
}

bool OperaToOutline(const QByteArray& source, QByteArray& outline, int* folders, int* bookmarks) {
    outline.clear();
    const QList<QByteArray> lines = SplitLines(source);
    if (lines.isEmpty() || lines.first() != kOperaHeader) return false;
    const bool utf8 = DeclaresUtf8(source, "encoding");
    TOutlineWriter out(TopFolderName(TImportSource::isOpera));
    int k = 1;
    bool inBookmark = false;
    bool inFolder = false;
    QByteArray name;
    QByteArray url;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        qsizetype at;
        if (line.contains("#FOLDER")) {
            inFolder = true;
            inBookmark = false;
            if (k < MaxOutlineDepth * 4) ++k;
        } else if (line.contains("#URL")) {
            inBookmark = true;
            inFolder = false;
        } else if ((at = line.indexOf("\tNAME=")) >= 0) {
            url.clear();
            name = line.left(at) + line.mid(at + 6);
            if (inFolder) out.Folder(k - 1, OutlineText(Decode(name, utf8)));
        } else if (IsUrlLine(line)) {
            at = line.indexOf("\tURL=");
            url = at >= 0 ? line.left(at) + line.mid(at + 5) : line;
            if (inBookmark)
                out.Bookmark(k - 1, OutlineText(Decode(url, utf8)), OutlineText(Decode(name, utf8)));
        } else if (line.contains("\tSHORT NAME=")) {
            // The nickname has no field in a bookmark; its line was written
            // at "URL=" already.
        } else if (line == "-") {
            if (k > -MaxOutlineDepth * 4) --k;
        }
    }
    outline = std::move(out.Text);
    if (folders) *folders = out.Folders;
    if (bookmarks) *bookmarks = out.Bookmarks;
    return true;
}

TConvertResult ConvertNetscapeBookmarks(const QString& fileName, const QString& tempFolder) {
    QByteArray source;
    TConvertResult failure;
    if (!ReadSource(fileName, source, failure)) return failure;
    QByteArray outline;
    int folders = 0, bookmarks = 0;
    if (!NetscapeToOutline(source, outline, &folders, &bookmarks))
        return Fail(TConvertStatus::csNotValidSource, InvalidNetscapeMessage());
    return WriteOutline(tempFolder, TImportSource::isNetscape, outline, folders, bookmarks);
}

TConvertResult ConvertOperaHotlist(const QString& fileName, const QString& tempFolder) {
    QByteArray source;
    TConvertResult failure;
    if (!ReadSource(fileName, source, failure)) return failure;
    QByteArray outline;
    int folders = 0, bookmarks = 0;
    if (!OperaToOutline(source, outline, &folders, &bookmarks))
        return Fail(TConvertStatus::csNotValidSource, InvalidOperaMessage());
    return WriteOutline(tempFolder, TImportSource::isOpera, outline, folders, bookmarks);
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
    return WriteOutline(tempFolder, TImportSource::isInternetExplorer, out.Text, out.Folders, out.Bookmarks);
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
