/*
 * Compiles an HTML template once and then renders it for a page and its rows. The constructor
 * splits the text into lines, replaces field tags by value tokens, cuts the lines into pieces of
 * literal text and value, and lets TContextScanner mark how each value must be escaped and whether
 * it needs an address check. Render and RenderTo then walk the finished items: plain lines once,
 * block lines once per row. TRenderer fetches the values, escapes them by the marked context and
 * writes through TWriter. The marks must be complete before rendering, which only reads them.
 */
#include "PublishTemplate.h"

#include "base/DateFunctions.h"
#include "base/FastStrings.h"
#include "base/TextFunctions.h"
#include "platform/AnsiCodec.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace {

// Where a value stands in the page, which decides how it is escaped.
enum class TContext : quint8 {
    Text,            // between tags
    QuotedAttribute, // inside a quoted attribute value
    InTag,           // elsewhere inside a tag: blanks, '=' and '`' escaped too
    TagName,         // straight after "<": every byte as a reference
};
// Sizes the tables that are indexed by context, so it has to equal the number of TContext values.
constexpr int ContextCount = 4;

// A stretch of literal text and the value that follows it. A line is a row of these, and its last
// piece has no value.
struct TPiece {
    QByteArray Literal; // written before the value
    bool HasValue = false;
    TPublishField Field = TPublishField::None;
    bool InListBlock = false;
    TContext Context = TContext::Text;
    // Set for a value that may decide the scheme of an address attribute: the
    // value is written only when the address it makes with the template text
    // around it passes IsPublishableURL.
    bool URLCheck = false;
    // The template text on either side of the value within the attribute, up to a neighbouring
    // value or the character that settles the scheme.
    QByteArray CheckBefore;
    QByteArray CheckAfter;
};

using TLine = std::vector<TPiece>;

// One step of rendering. A plain item holds exactly one line; a block item holds the lines that
// are repeated for each row.
struct TItem {
    bool IsBlock = false;
    std::vector<TLine> Lines;
};

// A template line while it is worked on: bytes 0..255, and values as tokens
// from ValueToken on, so a value is never read again as part of a tag.
using TTokens = std::vector<int>;
constexpr int ValueToken = 256;

// What a value token stands for: token 256 + i means entry i of the list of values built while
// compiling.
struct TValueRef {
    TPublishField Field;
    bool InListBlock;
};

const TCaseTable& Upper = UpperCaseTable;

// A value token matches no pattern character, so a tag is recognised only when the template spells
// it out in full. The test also keeps the index into Upper within 0..255.
bool MatchesNoCase(const TTokens& tokens, qsizetype at, const char* pattern, qsizetype length) {
    if (at + length > qsizetype(tokens.size())) return false;
    for (qsizetype k = 0; k < length; ++k) {
        const int t = tokens[at + k];
        if (t >= ValueToken || Upper[t] != Upper[static_cast<unsigned char>(pattern[k])]) return false;
    }
    return true;
}

qsizetype FindNoCase(const TTokens& tokens, const char* pattern, qsizetype from) {
    const qsizetype length = qsizetype(std::strlen(pattern));
    for (qsizetype i = from; i + length <= qsizetype(tokens.size()); ++i)
        if (MatchesNoCase(tokens, i, pattern, length)) return i;
    return -1;
}

// Unlike MatchesNoCase, the tag looked for may hold value tokens itself; those match only the very
// same token.
bool SameTagAt(const TTokens& tokens, qsizetype at, const TTokens& tag) {
    if (at + qsizetype(tag.size()) > qsizetype(tokens.size())) return false;
    for (size_t k = 0; k < tag.size(); ++k) {
        const int a = tokens[at + k];
        const int b = tag[k];
        if (a >= ValueToken || b >= ValueToken) {
            if (a != b) return false;
        } else if (Upper[a] != Upper[b]) {
            return false;
        }
    }
    return true;
}

// Every occurrence of find, left to right and without overlap, replaced by
// the replacement tokens, ignoring case.
void ReplaceAllTokens(TTokens& tokens, const TTokens& find, const TTokens& replacement) {
    if (find.empty()) return;
    TTokens out;
    out.reserve(tokens.size());
    qsizetype i = 0;
    const qsizetype n = qsizetype(tokens.size());
    while (i < n) {
        // Comparing the first token alone skips most positions cheaply before the whole tag is
        // compared.
        if (tokens[i] == find[0] ||
            (tokens[i] < ValueToken && find[0] < ValueToken && Upper[tokens[i]] == Upper[find[0]])) {
            if (SameTagAt(tokens, i, find)) {
                // The replacement goes to a separate list and is not searched again, so a
                // replacement containing the tag could not loop.
                out.insert(out.end(), replacement.begin(), replacement.end());
                i += qsizetype(find.size());
                continue;
            }
        }
        out.push_back(tokens[i]);
        ++i;
    }
    tokens.swap(out);
}

// The cast to unsigned keeps bytes from 0x80 up at 128..255; a signed char would give negative
// tokens.
TTokens ToTokens(const QByteArray& bytes) {
    TTokens tokens(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        tokens[i] = static_cast<unsigned char>(bytes[i]);
    return tokens;
}

TTokens PatternTokens(const char* pattern) {
    return ToTokens(QByteArray(pattern));
}

// Replaces the field tags of a line by value tokens: each tag runs from
// "|~Field=" to the next "|" after the character that follows, and every
// occurrence of the same tag text in the line takes the same value.
void ExpandFieldTags(TTokens& line, bool inListBlock, std::vector<TValueRef>& values) {
    // In "<b>|~Field=Rating~|</b>" the hit is at 3 and close is the last '|', so the tag is the
    // text from bar to bar. If it is the third value of the template, it becomes the single token
    // 258.
    static const char fieldTag[] = "|~Field=";
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = FindNoCase(line, fieldTag, from);
        if (hit < 0) return;
        qsizetype close = -1;
        for (qsizetype i = hit + 2; i < qsizetype(line.size()); ++i)
            if (line[i] == '|') {
                close = i;
                break;
            }
        // A tag without a closing bar stays in the line as ordinary text.
        if (close < 0) return;
        const TTokens tag(line.begin() + hit, line.begin() + close + 1);
        QByteArray tagText(qsizetype(tag.size()), '\x01'); // values read as no name character
        for (size_t k = 0; k < tag.size(); ++k)
            if (tag[k] < ValueToken) tagText[qsizetype(k)] = char(tag[k]);
        const QByteArray name = GetHtmlAttribute(QByteArrayLiteral("Field"), tagText);
        const int token = ValueToken + int(values.size());
        // An unknown name is kept as TPublishField::None, so the tag still disappears and is
        // rendered as the text for a missing value.
        values.push_back({PublishFieldByName(name), inListBlock});
        ReplaceAllTokens(line, tag, TTokens{token});
        // The tag has shrunk to one token at hit, so the search goes on right behind it.
        from = hit + 1;
    }
}

// Only the two exact tags are taken out. Another "|~ListStart." tag also opens a block in the
// constructor, but its text stays in the line.
void RemoveListTags(TTokens& line) {
    static const TTokens listEnd = PatternTokens("|~ListEnd~|");
    static const TTokens listStart = PatternTokens("|~ListStart.URLs~|");
    ReplaceAllTokens(line, listEnd, {});
    ReplaceAllTokens(line, listStart, {});
}

// "a", a value and "b" give two pieces: "a" with the value, then "b" without one. An empty line
// gives one empty piece, so a line has at least one.
TLine ToPieces(const TTokens& tokens, const std::vector<TValueRef>& values) {
    TLine line;
    TPiece piece;
    for (const int t : tokens) {
        if (t < ValueToken) {
            piece.Literal.append(char(t));
            continue;
        }
        const TValueRef& ref = values[size_t(t - ValueToken)];
        piece.HasValue = true;
        piece.Field = ref.Field;
        piece.InListBlock = ref.InListBlock;
        line.push_back(std::move(piece));
        piece = TPiece();
    }
    line.push_back(std::move(piece)); // the rest of the line, without a value
    return line;
}

// Splits the template into lines at CR LF, LF or CR; a line break at the end
// makes no further empty line.
std::vector<QByteArray> SplitLines(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a further empty line.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.push_back(text.mid(start));
    return lines;
}

// Attributes whose value is an address a browser follows or loads.
bool IsAddressAttribute(const QByteArray& name) {
    static const char* const names[] = {
        "href",     "src",      "action", "formaction", "background", "cite",       "data",   "poster",
        "codebase", "longdesc", "usemap", "xlink:href", "srcset",     "lowsrc",     "dynsrc", "manifest",
        "icon",     "profile",  "ping",   "archive",    "classid",    "imagesrcset"};
    if (name.contains('\x01')) return true; // a name made partly of a value: assume the worst
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsNameStart(int t) {
    return (t >= 'a' && t <= 'z') || (t >= 'A' && t <= 'Z');
}

// Follows the template's own markup to tell where each value stands. Values
// are escaped, so they never open or close a tag or a quote; the scan reads
// them as name characters.
class TContextScanner {
public:
    // The state carries over from one call to the next, so lines have to be passed in template
    // order; a tag or a quoted value may run across several lines.
    void Scan(TLine& line) {
        for (TPiece& piece : line) {
            for (const char c : piece.Literal)
                Byte(c);
            if (piece.HasValue) Value(piece);
        }
        Byte('\r'); // the line break the output writes
        Byte('\n');
    }
    // Needed after the last line: a value in an attribute that the template does not close gets
    // its following text here.
    void Finish() { EndAttributeValue(); }

private:
    enum class TState { Text, Lt, Tag, BeforeValue, Quoted, Unquoted };

    // For <a href="V"> with V a value: '<' leads to Lt, 'a' to Tag, '=' stores "href" and leads to
    // BeforeValue, the quote to Quoted. Value() marks V there, and the second quote and '>' lead
    // back to Tag and Text.
    void Byte(char c) {
        switch (State) {
        case TState::Text:
            if (c == '<') State = TState::Lt;
            break;
        case TState::Lt:
            if (IsNameStart(static_cast<unsigned char>(c)) || c == '/' || c == '!' || c == '?') {
                StartTag();
                TagByte(c);
            } else {
                // The byte is read again as text, so that in "<<a" the second '<' can still open a
                // tag.
                State = TState::Text;
                Byte(c);
            }
            break;
        case TState::Tag:
            TagByte(c);
            break;
        case TState::BeforeValue:
            // Blanks and line breaks between '=' and the value do not end the attribute.
            if (IsBlank(c)) break;
            if (c == '>') {
                State = TState::Text;
            } else if (c == '"' || c == '\'') {
                Quote = c;
                StartAttributeValue(TState::Quoted);
            } else {
                // The first byte already belongs to an unquoted value, unlike a quote, so it is
                // passed on.
                StartAttributeValue(TState::Unquoted);
                ValueByte(c);
            }
            break;
        case TState::Quoted:
            // Only the quote that opened the value closes it; the other kind is content.
            if (c == Quote) {
                EndAttributeValue();
                StartName();
                State = TState::Tag;
            } else {
                ValueByte(c);
            }
            break;
        case TState::Unquoted:
            // A '/' does not end an unquoted value, so href=a/b is read as one value.
            if (IsBlank(c) || c == '>') {
                EndAttributeValue();
                StartName();
                State = c == '>' ? TState::Text : TState::Tag;
            } else {
                ValueByte(c);
            }
            break;
        }
    }

    void StartTag() {
        State = TState::Tag;
        StartName();
    }
    void StartName() {
        Name.clear();
        NameEnded = true;
    }

    void TagByte(char c) {
        if (c == '>') {
            State = TState::Text;
        } else if (IsBlank(c) || c == '/') {
            // The name is only marked as ended, not cleared, so in "href =" the '=' still finds
            // "href".
            NameEnded = true;
        } else if (c == '=') {
            Attribute = Name;
            State = TState::BeforeValue;
        } else {
            // The first character after a blank, a '/' or a finished value begins a new name.
            if (NameEnded) Name.clear();
            NameEnded = false;
            // Names are gathered in small letters because IsAddressAttribute compares exactly.
            Name.append(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
        }
    }

    // Clears what the previous attribute left behind. SchemeFixed in particular is reset only
    // here.
    void StartAttributeValue(TState state) {
        State = state;
        InAddress = IsAddressAttribute(Attribute);
        SchemeFixed = false;
        Pending = nullptr;
        Run.clear();
    }

    void ValueByte(char c) {
        if (!InAddress || SchemeFixed) return;
        Run.append(c);
        if (c == ':' || c == '/' || c == '?' || c == '#') {
            // The template text settles the scheme; later values cannot
            // change it. A value just before still sees this text.
            if (Pending) Pending->CheckAfter = Run;
            Pending = nullptr;
            SchemeFixed = true;
        }
    }

    // The text up to the end of the attribute belongs to the last value waiting for it.
    void EndAttributeValue() {
        if (Pending) Pending->CheckAfter = Run;
        Pending = nullptr;
        InAddress = false;
        Run.clear();
    }

    void Value(TPiece& piece) {
        switch (State) {
        case TState::Text:
            piece.Context = TContext::Text;
            break;
        case TState::Lt:
            // "<" and a value: escaped as references the value cannot make a
            // tag, and the "<" stays text.
            piece.Context = TContext::TagName;
            State = TState::Text;
            break;
        case TState::Tag:
            piece.Context = TContext::InTag;
            // The byte 1 stands for the value in the name. An attribute name containing it is
            // treated as an address attribute, since its real name is known only when rendering.
            if (NameEnded) Name.clear();
            NameEnded = false;
            Name.append('\x01');
            break;
        case TState::BeforeValue:
            // The attribute's value starts with this template value and no quote, so it has to be
            // set up here before the shared unquoted case runs.
            StartAttributeValue(TState::Unquoted);
            [[fallthrough]];
        case TState::Unquoted:
            piece.Context = TContext::InTag;
            AddressValue(piece);
            break;
        case TState::Quoted:
            piece.Context = TContext::QuotedAttribute;
            AddressValue(piece);
            break;
        }
    }

    // Text between two values serves both: with "x" between A and B, A gets "x" as CheckAfter and
    // B gets it as CheckBefore. Clearing Run then starts the text that follows this value.
    void AddressValue(TPiece& piece) {
        if (!InAddress || SchemeFixed) return;
        if (Pending) Pending->CheckAfter = Run;
        piece.URLCheck = true;
        piece.CheckBefore = Run;
        Pending = &piece;
        Run.clear();
    }

    TState State = TState::Text;
    QByteArray Name;
    bool NameEnded = true;
    // A copy of Name taken at the '=', as Name is restarted for the next attribute.
    QByteArray Attribute;
    char Quote = '"';
    bool InAddress = false;
    bool SchemeFixed = false;
    // Points into the compiled lines at the last value whose following text is not known yet, so
    // the pieces must not be moved or freed while a scan is going on.
    TPiece* Pending = nullptr;
    // Template bytes of the current address since its start or since the last value in it.
    QByteArray Run;
};

// Appends to a byte array through a raw pointer: the page of a large folder
// is millions of small pieces, and QByteArray::append checks sharing and
// room on every call. The array is cut to the written size by Finish().
class TWriter {
public:
    // Writing starts behind what the array already holds, so existing content is kept. The array
    // is made larger than its content until Finish() is called.
    explicit TWriter(QByteArray& out, qsizetype expected = 0) : Out(out), Pos(out.size()) {
        Out.resize(Pos + std::max<qsizetype>(expected, 64));
        Buffer = Out.data();
    }
    TWriter(const TWriter&) = delete;
    TWriter& operator=(const TWriter&) = delete;
    // A caller that reads the array while the writer still exists has to call Finish() itself.
    ~TWriter() { Finish(); }
    void Finish() {
        if (Out.size() != Pos) Out.resize(Pos);
    }

    // Room for n more bytes; the pointer returned is valid until the next call.
    char* Reserve(qsizetype n) {
        // At least doubling the size keeps the number of reallocations low when the estimate was
        // too small.
        if (Pos + n > Out.size()) {
            Out.resize(std::max(Pos + n, Out.size() * 2));
            // resize may move the bytes, so the old pointer must not be used after it.
            Buffer = Out.data();
        }
        return Buffer + Pos;
    }
    // Counts bytes already written through Reserve(); n must not be more than was reserved.
    void Advance(qsizetype n) { Pos += n; }
    // The data must not lie inside the target array, because Reserve() can move it before the
    // copy.
    void Append(const char* data, qsizetype n) {
        std::memcpy(Reserve(n), data, size_t(n));
        Pos += n;
    }
    void Append(const QByteArray& bytes) { Append(bytes.constData(), bytes.size()); }

private:
    QByteArray& Out;
    qsizetype Pos;
    char* Buffer = nullptr;
};

// Escapes, per context, for each byte of the program's code page: length 0
// for a byte written as it is.
struct TEscape {
    // Not ended by a zero byte; Length tells how much is used. A 16-bit character needs at most
    // "&#65535;", which fills the 8 places exactly.
    char Text[8];
    quint8 Length = 0;
};
constexpr qsizetype LongestEscape = 8; // "&#8364;" and the like

struct TEscapeTables {
    std::array<std::array<TEscape, 256>, ContextCount> Bytes{};
    TEscapeTables() {
        for (int context = 0; context < ContextCount; ++context) {
            auto& table = Bytes[context];
            auto set = [&](int b, const QByteArray& text) {
                std::memcpy(table[b].Text, text.constData(), size_t(text.size()));
                table[b].Length = quint8(text.size());
            };
            for (int b = 0; b < 256; ++b) {
                // Bytes from 0x80 up become references in every context, so values come out as
                // plain ASCII. Inside a tag a blank or '=' would end or split an unquoted value,
                // so "a b" is written as "a&#32;b".
                const bool reference =
                    b >= 0x80 || context == int(TContext::TagName) ||
                    (context == int(TContext::InTag) &&
                     (b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '\f' || b == '=' || b == '`'));
                if (reference)
                    set(b, "&#" +
                               QByteArray::number(
                                   AnsiCodec::ByteToChar(static_cast<unsigned char>(b)).unicode()) +
                               ';');
            }
            // For TagName the references set above stay, as there even letters must not appear as
            // such.
            if (context != int(TContext::TagName)) {
                set('&', "&amp;");
                set('<', "&lt;");
                set('>', "&gt;");
                set('"', "&quot;");
                set('\'', "&#39;");
            }
        }
    }
};

// Built on first use and shared from then on; nothing changes the tables afterwards.
const TEscapeTables& EscapeTables() {
    static const TEscapeTables tables;
    return tables;
}

void AppendEscaped(TWriter& out, const char* data, qsizetype length, TContext context) {
    const auto& table = EscapeTables().Bytes[int(context)];
    // Room for the worst case is taken once, so the loop needs no check per byte. Only the bytes
    // really written are then counted by Advance().
    char* to = out.Reserve(length * LongestEscape);
    char* const start = to;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        const TEscape& escape = table[b];
        if (escape.Length == 0) {
            *to++ = char(b);
        } else {
            std::memcpy(to, escape.Text, escape.Length);
            to += escape.Length;
        }
    }
    out.Advance(to - start);
}

void AppendEscaped(TWriter& out, const QString& text, TContext context) {
    const auto& table = EscapeTables().Bytes[int(context)];
    // toUcs4 joins surrogate pairs, so U+1F600 becomes the single reference "&#128512;" and not
    // two halves. This overload serves page values and dates, while row texts go through the byte
    // overload.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            const TEscape& escape = table[c];
            if (escape.Length == 0) {
                const char byte = char(c);
                out.Append(&byte, 1);
            } else {
                out.Append(escape.Text, escape.Length);
            }
        } else {
            out.Append("&#" + QByteArray::number(quint32(c)) + ';');
        }
    }
}

// Control characters count as blank too, and empty data is blank.
bool IsBlankBytes(const char* data, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i)
        if (static_cast<unsigned char>(data[i]) > ' ') return false;
    return true;
}

bool IsBlankText(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > ' ') return false;
    return true;
}

// The pointer leads into row and is valid as long as row is. Null means the field is not a text
// field, and callers then try RowNumber and RowDate.
const QByteArray* RowText(TPublishField field, const TURLData& row) {
    switch (field) {
    case TPublishField::SiteURL:
        return &row.SiteURL;
    case TPublishField::SiteTitle:
        return &row.SiteTitle;
    case TPublishField::EMail:
        return &row.EMail;
    case TPublishField::ContactName:
        return &row.ContactName;
    case TPublishField::Username:
        return &row.Username;
    case TPublishField::Username2:
        return &row.Username2;
    case TPublishField::Password:
        return &row.Password;
    case TPublishField::otherref1:
        return &row.otherref1;
    case TPublishField::otherref2:
        return &row.otherref2;
    case TPublishField::SiteComments:
        return &row.SiteComments;
    default:
        return nullptr;
    }
}

bool IsPageField(TPublishField field) {
    return field == TPublishField::FullFileName || field == TPublishField::FileName ||
           field == TPublishField::FullFolderName || field == TPublishField::FolderName;
}

// isNumber is needed beside the result because 0 is also a valid number.
int RowNumber(TPublishField field, const TURLData& row, int itemNum, bool& isNumber) {
    isNumber = true;
    switch (field) {
    case TPublishField::Status:
        return row.Status;
    case TPublishField::Rating:
        return row.Rating;
    case TPublishField::NumOfVisits:
        return row.NumOfVisits;
    case TPublishField::ItemNum:
        return itemNum;
    default:
        isNumber = false;
        return 0;
    }
}

double RowDate(TPublishField field, const TURLData& row) {
    switch (field) {
    case TPublishField::DateEntered:
        return row.DateEntered;
    case TPublishField::DateVisited:
        return row.DateVisited;
    case TPublishField::DateChecked:
        return row.DateChecked;
    case TPublishField::customdate1:
        return row.customdate1;
    default:
        return 0;
    }
}

constexpr int PublishDateStyle = 5; // "ddd d mmm yy"

const QByteArray NoValue = QByteArrayLiteral("&nbsp;");
// Written in place of a whole value whose address is refused. A lone '#' refers to the page
// itself.
const QByteArray BlockedAddress = QByteArrayLiteral("#");

} // namespace

// Each name is followed by a backslash, the last one too: "A" and "B" give "A\B\", and an empty
// list gives an empty path.
QByteArray PublishFolderPath(const QList<QByteArray>& namesBelowRoot) {
    QByteArray path;
    for (const QByteArray& name : namesBelowRoot)
        path.append(name).append('\\');
    return path;
}

TPublishField PublishFieldByName(const QByteArray& name) {
    static const struct {
        const char* Name;
        TPublishField Field;
    } fields[] = {
        {"FullFileName", TPublishField::FullFileName},
        {"FileName", TPublishField::FileName},
        {"FullFolderName", TPublishField::FullFolderName},
        {"FolderName", TPublishField::FolderName},
        {"SiteURL", TPublishField::SiteURL},
        {"SiteTitle", TPublishField::SiteTitle},
        {"EMail", TPublishField::EMail},
        {"ContactName", TPublishField::ContactName},
        {"Username", TPublishField::Username},
        {"Username2", TPublishField::Username2},
        {"Password", TPublishField::Password},
        {"otherref1", TPublishField::otherref1},
        {"otherref2", TPublishField::otherref2},
        {"SiteComments", TPublishField::SiteComments},
        {"Status", TPublishField::Status},
        {"Rating", TPublishField::Rating},
        {"NumOfVisits", TPublishField::NumOfVisits},
        {"DateEntered", TPublishField::DateEntered},
        {"DateVisited", TPublishField::DateVisited},
        {"DateChecked", TPublishField::DateChecked},
        {"customdate1", TPublishField::customdate1},
        {"ItemNum", TPublishField::ItemNum},
    };
    // Letter case counts here, although the tags around the names are found without regard to it.
    for (const auto& f : fields)
        if (name == f.Name) return f.Field;
    return TPublishField::None;
}

// Gives the plain, unescaped text of a value. The renderer uses it for the page fields; row fields
// take the same helpers in the same order as TRenderer::Value, so both routes have to agree on a
// field's kind.
QString PublishFieldValue(TPublishField field, bool inListBlock, const TPublishPage& page,
                          const TURLData* row, int itemNum) {
    switch (field) {
    case TPublishField::None:
        return QString();
    case TPublishField::FullFileName:
        return page.FullFileName;
    case TPublishField::FileName:
        return QFileInfo(page.FullFileName).fileName();
    case TPublishField::FullFolderName:
        return AnsiCodec::ToUnicode(page.FullFolderName);
    case TPublishField::FolderName:
        return AnsiCodec::ToUnicode(page.FolderName);
    default:
        break;
    }
    // Row fields are empty outside a list block, even when a row is given.
    if (!inListBlock || !row) return QString();
    if (const QByteArray* text = RowText(field, *row)) return AnsiCodec::ToUnicode(*text);
    bool isNumber = false;
    const int number = RowNumber(field, *row, itemNum, isNumber);
    if (isNumber) return QString::number(number);
    return FormatDateStyle(PublishDateStyle, RowDate(field, *row));
}

bool TemplateLineContains(const QByteArray& tag, const QByteArray& line) {
    return TextPosNoCase(line, tag) > 0;
}

bool IsPublishableURL(const QByteArray& url) {
    // Read the scheme as a browser does: leading blanks and control
    // characters skipped, tabs and line breaks anywhere dropped.
    qsizetype i = 0;
    while (i < url.size() && static_cast<unsigned char>(url[i]) <= ' ')
        ++i;
    QByteArray scheme;
    for (; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '/' || c == '?' || c == '#') return true; // relative: no scheme
        if (c == ':') {
            const QByteArray lower = scheme.toLower();
            return lower == "http" || lower == "https" || lower == "ftp" || lower == "mailto";
        }
        scheme.append(c);
    }
    return true; // no ':' at all: a relative address
}

struct TPublishTemplate::TCompiled {
    std::vector<TItem> Items;
    int Blocks = 0;
};

TPublishTemplate::TPublishTemplate(const QByteArray& text) : Compiled(std::make_unique<TCompiled>()) {
    // Shared by the lines of the whole template, because tokens are indexes into it. The pieces
    // copy what they need, so it can go when the constructor ends.
    std::vector<TValueRef> values;
    std::vector<TTokens> block;
    bool inBlock = false;
    for (const QByteArray& raw : SplitLines(text)) {
        if (TemplateLineContains(QByteArrayLiteral("|~ListStart."), raw)) {
            inBlock = true;
            // A second start tag before the end tag throws away the lines gathered so far and
            // begins the block anew.
            block.clear();
        }
        // The markers are looked for in the raw line, since RemoveListTags takes them out below. A
        // line with both markers is a block of its own.
        const bool endsBlock = TemplateLineContains(QByteArrayLiteral("|~ListEnd~|"), raw);
        TTokens line = ToTokens(raw);
        if (!inBlock) ExpandFieldTags(line, false, values);
        RemoveListTags(line);
        if (inBlock) {
            // Block lines wait here until the end tag comes; a block that is still open at the end
            // of the template adds no item.
            block.push_back(std::move(line));
            if (endsBlock) {
                TItem item;
                item.IsBlock = true;
                for (TTokens& blockLine : block) {
                    // Tags are expanded with the list flag set, which is what lets row fields have
                    // a value.
                    ExpandFieldTags(blockLine, true, values);
                    item.Lines.push_back(ToPieces(blockLine, values));
                }
                Compiled->Items.push_back(std::move(item));
                ++Compiled->Blocks;
                block.clear();
                inBlock = false;
            }
        } else {
            TItem item;
            item.Lines.push_back(ToPieces(line, values));
            Compiled->Items.push_back(std::move(item));
        }
    }
    // The pieces no longer move from here on: the scanner keeps pointers.
    TContextScanner scanner;
    // One scanner goes through plain and block lines alike in template order, each block line
    // once, whatever the number of rows will be.
    for (TItem& item : Compiled->Items)
        for (TLine& line : item.Lines)
            scanner.Scan(line);
    scanner.Finish();
}

// Defined here because destroying the unique_ptr needs the complete TCompiled.
TPublishTemplate::~TPublishTemplate() = default;

int TPublishTemplate::BlockCount() const {
    return Compiled->Blocks;
}

QByteArray TPublishTemplate::Render(const TPublishPage& page, const std::vector<TURLData>& rows) const {
    QByteArray out;
    RenderTo(out, page, rows);
    return out;
}

namespace {

// A close guess of the page's size, so a large folder's page is not copied
// over and over as it grows: the template's own text, every row's texts as
// they are and a few bytes for each other value.
qsizetype EstimatedSize(const std::vector<TItem>& items, const std::vector<TURLData>& rows) {
    // An empty row is enough to learn from RowText whether a field is a text field.
    static const TURLData noRow;
    qsizetype size = 0;
    for (const TItem& item : items)
        for (const TLine& line : item.Lines) {
            qsizetype lineSize = 2;
            for (const TPiece& piece : line) {
                lineSize += piece.Literal.size();
                if (!piece.HasValue) continue;
                lineSize += 16;
                // Row texts are added straight to size, being already summed over the rows, while
                // lineSize is multiplied further down. "<li>", a title and "</li>" make 2 + 4 + 16
                // + 5 = 27 bytes per row besides the titles.
                if (item.IsBlock && RowText(piece.Field, noRow))
                    for (const TURLData& row : rows)
                        size += RowText(piece.Field, row)->size();
            }
            size += item.IsBlock ? lineSize * qsizetype(rows.size()) : lineSize;
        }
    return size;
}

// Lives for one rendering: its stored page values belong to a single TPublishPage.
struct TRenderer {
    TWriter Out;
    // The page values, worked out once: raw text and each context's escape.
    std::array<QString, 4> PageText;
    std::array<std::array<QByteArray, ContextCount>, 4> PageEscaped;
    // Dates of the same day are written alike: their texts, per context.
    std::array<std::unordered_map<qint64, QByteArray>, ContextCount> DateTexts;

    TRenderer(QByteArray& out, qsizetype expected, const TPublishPage& page) : Out(out, expected) {
        // The order has to be the one PageIndex relies on.
        const TPublishField fields[4] = {TPublishField::FullFileName, TPublishField::FileName,
                                         TPublishField::FullFolderName, TPublishField::FolderName};
        for (int f = 0; f < 4; ++f) {
            PageText[f] = PublishFieldValue(fields[f], false, page, nullptr, 0);
            for (int c = 0; c < ContextCount; ++c)
                PageEscaped[f][c] = Escaped(PageText[f], TContext(c));
        }
    }

    static QByteArray Escaped(const QString& text, TContext context) {
        if (IsBlankText(text)) return NoValue;
        QByteArray bytes;
        TWriter writer(bytes);
        AppendEscaped(writer, text, context);
        // Cuts off the spare room before bytes is handed back.
        writer.Finish();
        return bytes;
    }

    // Works only while the four page fields follow one another in TPublishField, starting with
    // FullFileName.
    static int PageIndex(TPublishField field) { return int(field) - int(TPublishField::FullFileName); }

    // Judges the address as the browser will see it, with the template's text around the value.
    // raw is the unescaped value.
    static bool AddressAllowed(const TPiece& piece, const QByteArray& raw) {
        if (piece.CheckBefore.isEmpty() && piece.CheckAfter.isEmpty()) return IsPublishableURL(raw);
        return IsPublishableURL(piece.CheckBefore + raw + piece.CheckAfter);
    }

    void Date(const TPiece& piece, double date) {
        // The style shows the day alone, so the text is that of the day.
        const bool cacheable = date > 1.0 && date < 3000000.0;
        // A checked value is not cached, because the outcome depends on the text around this piece
        // and not on the day alone.
        if (!cacheable || piece.URLCheck) {
            const QString text = FormatDateStyle(PublishDateStyle, date);
            if (!IsBlankText(text) && piece.URLCheck && !AddressAllowed(piece, AnsiCodec::FromUnicode(text)))
                Out.Append(BlockedAddress);
            else
                Out.Append(Escaped(text, piece.Context));
            return;
        }
        auto& texts = DateTexts[int(piece.Context)];
        // The time of day is cut off: 45000.25 and 45000.75 share the entry 45000.
        const qint64 day = qint64(date);
        auto found = texts.find(day);
        if (found == texts.end())
            found = texts.emplace(day, Escaped(FormatDateStyle(PublishDateStyle, date), piece.Context)).first;
        Out.Append(found->second);
    }

    // Tries page fields, then missing values, row texts, numbers and dates, in that order. RowDate
    // comes last because it does not report a field that is no date.
    void Value(const TPiece& piece, const TURLData* row, int itemNum) {
        const TPublishField field = piece.Field;
        if (IsPageField(field)) {
            const int f = PageIndex(field);
            // Blank values are not checked, as their stored text is the fixed one for a missing
            // value.
            if (piece.URLCheck && !IsBlankText(PageText[f]) &&
                !AddressAllowed(piece, AnsiCodec::FromUnicode(PageText[f]))) {
                Out.Append(BlockedAddress);
                return;
            }
            Out.Append(PageEscaped[f][int(piece.Context)]);
            return;
        }
        if (field == TPublishField::None || !piece.InListBlock || !row) {
            Out.Append(NoValue);
            return;
        }
        if (const QByteArray* text = RowText(field, *row)) {
            if (IsBlankBytes(text->constData(), text->size())) {
                Out.Append(NoValue);
            } else if (piece.URLCheck && !AddressAllowed(piece, *text)) {
                // The check reads the raw bytes; after escaping, a reference such as "&#58;" would
                // hide a ':' from it.
                Out.Append(BlockedAddress);
            } else {
                AppendEscaped(Out, text->constData(), text->size(), piece.Context);
            }
            return;
        }
        bool isNumber = false;
        const int number = RowNumber(field, *row, itemNum, isNumber);
        if (isNumber) {
            // Enough for a 32-bit number with its sign, at most 11 characters. to_chars adds no
            // zero byte, so the length comes from result.ptr.
            char digits[16];
            const auto result = std::to_chars(digits, digits + sizeof digits, number);
            AppendEscaped(Out, digits, result.ptr - digits, piece.Context);
            return;
        }
        Date(piece, RowDate(field, *row));
    }

    void Line(const TLine& line, const TURLData* row, int itemNum) {
        for (const TPiece& piece : line) {
            Out.Append(piece.Literal);
            if (piece.HasValue) Value(piece, row, itemNum);
        }
        // Lines end in CR LF whatever line breaks the template has, the last line included.
        Out.Append("\r\n", 2);
    }
};

} // namespace

void TPublishTemplate::RenderTo(QByteArray& out, const TPublishPage& page,
                                const std::vector<TURLData>& rows) const {
    // The page is added behind what out already holds. out has its final size only when renderer
    // is destroyed at the end of this function.
    TRenderer renderer(out, EstimatedSize(Compiled->Items, rows), page);
    for (const TItem& item : Compiled->Items) {
        if (!item.IsBlock) {
            renderer.Line(item.Lines.front(), nullptr, 0);
            continue;
        }
        // Numbering starts at 0 again for each block, and without rows a block writes nothing.
        int itemNum = 0;
        for (const TURLData& row : rows) {
            for (const TLine& line : item.Lines)
                renderer.Line(line, &row, itemNum);
            ++itemNum;
        }
    }
}
