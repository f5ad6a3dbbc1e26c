#pragma once
// Line, field and hexadecimal operations of the RVF document stream, shared
// by the reader, the writer and the item kinds.
//
// A stream is a sequence of records: a header line of fields separated by one
// space, then as many data lines as the header's line count says. Lines are
// single-byte text ended by CR LF; a binary block (an i32 length and the
// bytes) or UTF-16 lines (each ended by U+2029) stand where a record needs them.

#include "notes/core/RVStyles.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

class TCustomRVItemInfo;

// How the data lines of a record are stored.
enum TRVFReadMode {
    rvfrmText = 0,       // text lines, hexadecimal where a body needs it
    rvfrmNoBody = 1,     // no body: the application supplies the object
    rvfrmBinary = 2,     // the body is a binary block
    rvfrmUnicodeHex = 3, // UTF-16 text as hexadecimal lines
};

// The syntax of the coming lines while reading.
enum class TRVFLineSyntax {
    SingleByte,
    BinaryNext, // after the coming CR LF the next line is a binary block
    Binary,
    Utf16Next, // after the coming CR LF the lines are UTF-16
    Utf16,
};

// Style numbers of the record kinds.
enum TRVFRecordStyle {
    rvsBreak = -1,
    rvsCheckpoint = -2,
    rvsPicture = -3,
    rvsHotspot = -4,
    rvsControl = -5,
    rvsBullet = -6,
    rvsBackground = -7,
    rvsVersion = -8,
    rvsDocRecord = -9,
    rvsHotPicture = -10,
    rvsListMarker = -11,
    rvsTable = -60,
};

// The fields the reader takes from one header line.
struct TRVFHeader {
    int StyleNo = 0;
    int LineCount = 0;
    int ParaNo = 0;
    quint8 Options = 0;
    int ReadMode = rvfrmText;
    QByteArray Tag;
    int DocRecordKind = 0;
    int VersionMajor = 1;
    int VersionMinor = 0;
    bool CPRaiseEvent = false;
    bool CPPersistent = false;
    int BackgroundStyle = 0;
    qint32 BackgroundColor = 0;
};

// A cursor over the fields of one header line.
class TRVFFieldCursor {
public:
    explicit TRVFFieldCursor(const QByteArray& line) : Line(line) {}
    bool AtEnd() const { return Pos >= Line.size(); }
    // Takes the space that separates two fields; true at the end of the line.
    bool SkipSeparator();
    const QByteArray& Line;
    qsizetype Pos = 0;
};

// An integer: an optional minus sign and decimal digits, ended by a space or
// the end of the line. Values beyond 32 bits fail.
bool RVFReadInteger(TRVFFieldCursor& cursor, int& value);
bool RVFReadToken(TRVFFieldCursor& cursor, QByteArray& token);
// A double-quoted text with inner quotes doubled.
bool RVFReadQuotedString(TRVFFieldCursor& cursor, QByteArray& text);
// "0" (no tag), a quoted text when quotedAllowed, or a bare token.
bool RVFReadTag(TRVFFieldCursor& cursor, bool quotedAllowed, QByteArray& tag);
// A number, or a quoted style name looked up in the table (an unknown name
// gives 0).
bool RVFReadStyleNo(TRVFFieldCursor& cursor, const TRVStyleSheet& styles, int& styleNo);
bool RVFReadParaNo(TRVFFieldCursor& cursor, const TRVStyleSheet& styles, int& paraNo);

QByteArray RVFTagToString(const QByteArray& tag);
QByteArray RVFStyleNoToString(int styleNo);
QByteArray RVFParaNoToString(int paraNo);
// -1 for an item that continues its paragraph (or is forced to), else its
// paragraph number.
QByteArray RVFItemParaNoToString(const TCustomRVItemInfo& item, bool forceContinue = false);

// The text with every character that would end its line (CR, LF, zero)
// turned into a space: names, tags and single-byte text are one line each.
QByteArray RVFOneLine(QByteArray text);

void RVFWriteString(QByteArray& out, const QByteArray& text); // without line end
void RVFWriteLine(QByteArray& out, const QByteArray& text);   // followed by CR LF
// A record's body: a binary block (an i32 length and the bytes, no line end)
// in binary mode, else one hexadecimal line.
void RVFWriteBody(QByteArray& out, const QByteArray& body, bool binary);

// Hexadecimal: each byte as two upper-case digits; read back in either case.
// An odd length or a character that is not a digit ends the conversion with
// failure, keeping the bytes converted before it.
QByteArray RVFStringToHex(const QByteArray& bytes);
bool RVFHexToString(const QByteArray& hex, QByteArray& bytes);
QByteArray RVFStreamToHex(QIODevice& stream);
bool RVFHexToStream(const QByteArray& hex, QIODevice& stream);
// Each UTF-16 unit as four digits, most significant first.
QByteArray RVFWideToHex(const QString& text);
bool RVFHexToWide(const QByteArray& hex, QString& text);
