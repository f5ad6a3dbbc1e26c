#pragma once
// The first stage of an import: a converter turns another program's
// bookmarks into the import outline text, which ImportOutline.h then turns
// into a folder subtree.
//
// The outline text: lines in the Windows-1252 code page, each ended by CR LF.
// Line 1 is the name of the new top folder. Every further line is d TAB
// characters (its depth) and the line's text; a text holding "://" or "www."
// is a bookmark ("URL | title"), any other text names a folder. A bookmark
// line sits at the depth of the folder that holds it.
//
// Texts that come from the source never carry control characters into the
// outline (they become spaces): a TAB or line break inside a name would
// otherwise shift the line's depth or start a line of its own.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace Imports {

enum class TImportSource { isInternetExplorer, isNetscape, isOpera };

// "Internet Explorer Bookmarks", "Netscape/Mozilla Bookmarks", "Opera Bookmarks"
QByteArray TopFolderName(TImportSource source);
// "ie_bookmarks.txt", "netscape_bookmarks.txt", "opera_bookmarks.txt"
QString OutlineFileName(TImportSource source);
// The question asked before an existing folder of the top folder's name is
// overwritten.
QString OverwriteQuestion(TImportSource source);

// Only web addresses are taken from Netscape files and Favorites folders:
// those that begin (after trimming, in small letters) with one of these.
inline constexpr const char* TakenSchemes[] = {"http://", "https://"};

// The deepest depth an outline line is written or read at. Real bookmark
// trees are far shallower; a damaged or hostile source nesting further has
// its deeper lines kept at this depth.
constexpr int MaxOutlineDepth = 200;

enum class TConvertStatus {
    csOk,
    csSourceMissing,  // quietly refused: the file or folder does not exist
    csNotValidSource, // the first line is not the format's header (Message is for the user)
    csNoTempFolder,   // quietly refused: the "temp" folder could not be made
    csReadFailed,     // the source could not be read (Message)
    csWriteFailed,    // the outline file could not be written (Message)
};

// What a conversion could not carry over whole, for the closing message.
struct TImportCounts {
    int Flattened = 0; // entries nested deeper than the outline holds, kept at its deepest depth
    int Skipped = 0;   // entries left out: no web address, a folder too deep to enter, a broken block
    int NotWhole = 0;  // titles and names holding characters the code page cannot hold
    TImportCounts& operator+=(const TImportCounts& other) {
        Flattened += other.Flattened;
        Skipped += other.Skipped;
        NotWhole += other.NotWhole;
        return *this;
    }
};

struct TConvertResult {
    TConvertStatus Status = TConvertStatus::csReadFailed;
    QString OutlineFile; // full path of the written outline (csOk only)
    QString Message;     // for every status that the user is told of
    int FolderLines = 0; // lines written below line 1
    int BookmarkLines = 0;
    TImportCounts Counts;

    bool Ok() const { return Status == TConvertStatus::csOk; }
    // Missing sources and a temp folder that cannot be made end the import
    // without a word; everything else with a message.
    bool ShouldTell() const {
        return Status == TConvertStatus::csNotValidSource || Status == TConvertStatus::csReadFailed ||
               Status == TConvertStatus::csWriteFailed;
    }
};

// The message of a source whose first line is not the expected header.
QString InvalidNetscapeMessage(); // "This doesn't appear to be a valid Netscape bookmarks file."
QString InvalidOperaMessage();    // "This doesn't appear to be a valid Opera Hotlist file."

// How far a long step has come: done of total units (bytes or lines), told
// now and then and once more at the end (done == total). A window shows it
// and keeps painting; core never waits on it.
using TImportProgress = std::function<void(qint64 done, qint64 total)>;

// ---- In memory: the source's bytes to the outline text (with line 1 and
// CR LF endings). False, with nothing in outline, when the first line is not
// the format's header.
//
// Sources are read as UTF-8 when they start with its byte-order mark or
// declare it, in the code page when they declare another charset, and
// otherwise as UTF-8 when their bytes are valid UTF-8, else in the code page.
// Addresses with characters outside ASCII are percent-encoded as UTF-8 (the
// host in its ASCII form), so no character of an address is lost. Titles
// the code page cannot hold whole are counted in counts.
//
// Netscape files are read tag by tag, whatever their letter case and line
// layout. Opera hotlists are read block by block, by their keys, however the
// keys are indented; only a #FOLDER block makes a folder.
//
// The dates a source carries (ADD_DATE and LAST_VISIT, Opera's CREATED and
// VISITED) go into the outline behind the bookmark's text (see
// ImportOutline.h).
bool NetscapeToOutline(const QByteArray& source, QByteArray& outline, int* folders = nullptr,
                       int* bookmarks = nullptr, TImportCounts* counts = nullptr,
                       const TImportProgress& progress = {});
bool OperaToOutline(const QByteArray& source, QByteArray& outline, int* folders = nullptr,
                    int* bookmarks = nullptr, TImportCounts* counts = nullptr,
                    const TImportProgress& progress = {});

// A source's text to Unicode by the rules above; declaredBy names the
// declaration's keyword ("charset", "encoding").
QString DecodeSource(const QByteArray& source, const char* declaredBy);
// An address as it is stored: ASCII as it is, anything else percent-encoded
// as UTF-8 (an international host name in its ASCII form).
QByteArray StoredAddress(const QString& address);
// Seconds since 1970 (a browser's ADD_DATE) as a stored date; 0 for none.
double UnixTimeToDate(qint64 seconds);

// The same for many dates: the local time's offset from UTC is asked once
// per stretch between two of the zone's changes (summer time, a new offset),
// not once per date, and each date is then converted by arithmetic. Gives
// exactly what UnixTimeToDate gives.
class TUnixDates {
public:
    double ToDate(qint64 seconds);

private:
    struct TSpan {
        qint64 From = 0; // first second (UTC) of the stretch
        qint64 To = 0;   // first second after it
        int Offset = 0;  // local time minus UTC, in seconds
    };
    int OffsetAt(qint64 seconds);
    std::vector<TSpan> Spans; // sorted by From, never overlapping
};

// ---- Files. tempFolder is the program's "temp" folder (created when
// missing); the outline goes there under OutlineFileName, replacing the old
// one only once the new one is complete.
// progress counts the source's bytes.
TConvertResult ConvertNetscapeBookmarks(const QString& fileName, const QString& tempFolder,
                                        const TImportProgress& progress = {});
TConvertResult ConvertOperaHotlist(const QString& fileName, const QString& tempFolder,
                                   const TImportProgress& progress = {});
// favoritesFolder is the Favorites folder the user chose: a folder tree of
// "*.url" Internet shortcut files. Symbolic links are never followed and no
// path leaves the folder; folders nested deeper than MaxFavoritesDepth are
// not entered.
TConvertResult ConvertIEFavorites(const QString& favoritesFolder, const QString& tempFolder);
constexpr int MaxFavoritesDepth = 64;

// The value of "URL" in the section "InternetShortcut" of an Internet
// shortcut file (INI format; names compared ignoring case, the value
// trimmed). Empty when the file or the value is missing. Only the first
// MaxShortcutBytes of the file are read.
QByteArray ReadInternetShortcutURL(const QString& fileName);
QByteArray InternetShortcutURLFromText(const QByteArray& text);
constexpr int MaxShortcutBytes = 64 * 1024;

// ---- Pieces, for the converters, the outline reader and their tests.

// Every line of the text, each ended by CR LF, LF or a lone CR (the ending
// is not part of the line); a last line without an ending counts too.
QList<QByteArray> SplitLines(const QByteArray& text);

// The outline form of the text between two tags of a UTF-8 bookmark file:
// references decoded, trimmed, Windows-1252, control characters as spaces;
// one the code page cannot hold whole is counted in counts.notWhole.
QByteArray OutlineTextFromHtml(QByteArrayView utf8Text, TImportCounts& counts);

// The text with its HTML character references decoded once: the named
// references of Latin-1 and a few common others, and numeric ones (&#39;
// &#x27;). "&nbsp;" becomes a plain space so that trimming removes it.
// Unknown or unterminated references stay as they are.
QString DecodeHtmlEntities(const QString& text);

// One line of a bookmark HTML file, split into its parts: the text outside
// tags (entities decoded) and the value of the first HREF attribute of any
// of its tags (entities decoded; hasHref false when there is none). Quoted
// attribute values may hold '<' and '>'.
struct THtmlLine {
    QString Text;
    QString Href;
    bool HasHref = false;
};
THtmlLine ParseHtmlLine(const QByteArray& line, bool utf8);

} // namespace Imports
