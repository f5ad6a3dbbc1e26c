/*
 * Turns RTF text into items of a document model: runs of text, pictures, and the text and
 * paragraph styles they need. ReadRTF checks the opening and passes what follows the first "{" to
 * a parser, whose Run splits it into braces, control words, symbols and plain bytes. Each open
 * group has a state on a stack, copied from the group around it, so a setting made inside a group
 * ends with it. Text is gathered into a run until its style or link changes, and pending break
 * flags decide how the next item joins the paragraph. Content that is recognised but cannot be
 * carried over is listed as a loss, while broken structure stops the reading with an error.
 */
#include "notes/core/RTFReader.h"

#include "platform/AnsiCodec.h"

#include <QHash>
#include <QtEndian>
#include <QStringDecoder>
#include <QUrl>
#include <cctype>
#include <vector>

namespace {

// Counted inside the document's own group; Run adds 2 for the two states it puts on the stack
// before reading.
constexpr int MaxGroupDepth = 1000;
// Hex data takes two digits a byte, so Byte keeps at most 134,217,728 digits of one picture.
constexpr qint64 MaxPictureBytes = qint64(64) * 1024 * 1024;
// 24 half-points are 12 points, the size text has until "\fs" says otherwise and again after
// "\plain".
constexpr int DefaultHalfPoints = 24;

// Where the characters of a group go.
enum class TDest {
    Text,       // the document
    Skip,       // passed over: it holds nothing of the document (tables of the writer, ...)
    Lost,       // passed over, and it held something of the document
    FontTable,
    ColorTable,
    FieldInst,
    Picture,
};

// The defaults here are the state "\plain" returns to, so a new field needs a default that means
// "nothing set".
struct TCharProps {
    int Font = -1; // number in the font table; -1: the default font
    int HalfPoints = DefaultHalfPoints;
    quint32 Style = 0;   // TFontStyleBit
    quint32 StyleEx = 0; // TRVFontStyleExBit
    int Color = 0;       // index into the colour table; 0 and missing: automatic
    int Back = 0;
    int VShift = 0; // > 0 raised, < 0 lowered
    bool Hidden = false;
};

// "\pard" resets a paragraph to these defaults. Lengths stay in twips here and are converted and
// bounded in ParaStyle.
struct TParaProps {
    TRVAlignment Align = rvaLeft;
    int Left = 0, Right = 0, First = 0, Before = 0, After = 0; // twips
    int LineSpacing = 0;                                        // twips, 0 single
    bool LineMultiple = false;
    int Shading = 0; // colour index; 0 none
};

// A field or an embedded object: an instruction and a result.
struct TScope {
    // An object whose result brought no content is reported as lost when its group closes.
    bool IsObject = false;
    // Gathered piece by piece, as control words and escapes split the text, and read by
    // EndInstruction once the instruction's group closes.
    QString Instruction;
    // The target of a HYPERLINK; Text gives it to every run inside the field's result.
    QByteArray Link;
    bool HasPicture = false; // the named picture came: the result is passed over
    // Reported when the field closes, and then only if the field's own result showed nothing in
    // its place.
    QString MissingPicture;
    // Set once the result has put text or a picture into the document.
    bool ResultContent = false;
};

// Copied whole when a group opens and dropped when it closes, which is what restores the outer
// formatting and destination.
struct TGroupState {
    TDest Dest = TDest::Text;
    TCharProps Char;
    TParaProps Para;
    int UnicodeSkip = 1;
    int Scope = -1;        // the field or object the group belongs to
    // True just in the group where "\field" or "\object" stood. PushGroup clears it in the copy,
    // otherwise an inner group's end would close the scope too early.
    bool OpensScope = false;
    bool InResult = false; // inside the result of Scope
    // The wording for the loss report, used when the outermost lost group closes.
    QString LostWhat;
};

struct TFontEntry {
    QString Name;
    int CodePage = 0; // 0: the document's
};

// One builder serves the whole parser, since a "\pict" inside a picture is ignored and EndPicture
// empties the builder.
struct TPictureBuilder {
    QByteArray Kind; // "png", "jpeg", "emf", "dib", or what cannot be read
    QByteArray Hex;
    QByteArray Binary;
    int Width = 0, Height = 0;         // picw / pich
    int GoalWidth = 0, GoalHeight = 0; // twips
    int ScaleX = 100, ScaleY = 100;
};

// Maps a font's "\fcharset" to the code page its bytes are in, for example 204 to 1251. A charset
// not listed gives 0, which makes CodePage fall back to the document's.
int CodePageOfCharset(int charset) {
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

// Red goes into the lowest byte: (255, 128, 0) gives 255 + 128 * 256 = 33023. Components outside 0
// to 255 are clamped first so they cannot spill into a neighbour.
TColor ColorValue(int r, int g, int b) {
    return TColor(quint32(qBound(0, r, 255)) | quint32(qBound(0, g, 255)) << 8 | quint32(qBound(0, b, 255)) << 16);
}

// The words of a field instruction, quotes removed; switches keep their "\".
QStringList InstructionWords(const QString& text) {
    QStringList words;
    QString word;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            // A closing quote ends the word even when it is empty, so "" still counts as an
            // argument. Spaces inside quotes stay: HYPERLINK "a b" gives the two words HYPERLINK
            // and a b.
            if (quoted) {
                words << word;
                word.clear();
            }
            quoted = !quoted;
        } else if (!quoted && c.isSpace()) {
            if (!word.isEmpty()) words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty()) words << word;
    return words;
}

// The first argument of an instruction that is not a switch or a switch's
// own argument.
QString FirstArgument(const QStringList& words, const QStringList& switchesWithArgument) {
    // Starts at 1 because word 0 is the instruction's name. With "c" listed as taking an argument,
    // INCLUDEPICTURE \c filter a.png passes over both "\c" and "filter" and returns a.png.
    for (int i = 1; i < words.size(); ++i) {
        if (words[i].startsWith(u'\\')) {
            if (switchesWithArgument.contains(words[i].mid(1).toLower())) ++i;
            continue;
        }
        return words[i];
    }
    return {};
}

// Destinations that hold nothing of the document.
bool IsSkippedDestination(const QByteArray& word) {
    // "nonshppict" has to be here: it repeats, for older readers, the picture that "shppict"
    // holds, which would otherwise appear twice. An object's data is passed over too, as its
    // "result" group is what gets shown.
    static const QList<QByteArray> words = {
        "stylesheet", "info",     "listtable",  "listoverridetable", "revtbl",   "rsidtbl",   "generator",
        "xmlnstbl",   "filetbl",  "pgdsctbl",   "themedata",         "colorschememapping", "latentstyles",
        "datastore",  "nonshppict", "template", "docvar",            "userprops", "ftnsep",   "ftnsepc",
        "ftncn",      "aftnsep",  "aftnsepc",   "aftncn",            "pntxta",   "pntxtb",    "objdata",
        "objclass",   "objname",  "fldtype",    "bkmkstart",         "bkmkend",  "xe",        "tc",
        "mmathPr",    "blipuid",  "picprop",    "pn",                "falt",     "panose",
    };
    return words.contains(word);
}

// Returns the wording for the loss report, or an empty string when the word is not such a
// destination; Word relies on the empty string to go on with its other checks.
QString LostDestination(const QByteArray& word) {
    if (word == "footnote") return QStringLiteral("a footnote");
    if (word == "annotation" || word == "atnid" || word == "atnauthor") return QStringLiteral("a comment");
    static const QList<QByteArray> headers = {"header",  "headerl", "headerr", "headerf",
                                              "footer",  "footerl", "footerr", "footerf"};
    if (headers.contains(word)) return QStringLiteral("a page header or footer");
    if (word == "shpinst") return QStringLiteral("a drawing");
    return {};
}

class TRTFParser {
public:
    TRTFParser(const QByteArray& rtf, TCustomRVData& document, const TRTFImportPicture& importPicture)
        : Data(rtf), Doc(document), ImportPicture(importPicture) {}

    // Meant for one call per parser: the stack, tables and open run are not reset at the start.
    bool Run(TRTFReadReport& report);

private:
    TGroupState& Top() { return Stack.back(); }
    // Setting Error is what stops the loop in Run, so the message must not be empty.
    void Fail(const QString& error, qint64 offset) {
        Error = error;
        ErrorOffset = offset;
    }
    // Each wording is listed once, however often the loss occurs.
    void Lose(const QString& what) {
        if (!Losses.contains(what)) Losses << what;
    }

    // ---- tokens
    void Word(const QByteArray& word, bool hasParam, int param);
    void Symbol(char c);
    void Byte(char c);
    void FlushBytes();
    void Text(const QString& text);
    void PushGroup();
    void PopGroup();

    // ---- the document
    int CodePage() const;
    int TextStyle(const TCharProps& props, const QByteArray& link);
    int ParaStyle(const TParaProps& props);
    TColor ColorAt(int index, TColor automatic) const;
    quint8 NextOptions();
    void FlushRun();
    void AddEmptyItem();
    void EndParagraph(bool keepEmpty);
    void AddPicture(TRVPicture picture, int width, int height);
    void EndPicture();
    void EndInstruction();

    // The parser keeps references, so the bytes, the document and the import function must outlive
    // it.
    const QByteArray& Data;
    TCustomRVData& Doc;
    const TRTFImportPicture& ImportPicture;
    // The next unread byte. Word also moves it, to jump over the data of a "\bin".
    qsizetype Pos = 0;
    // Never empty while reading: Run puts two states on it and PopGroup refuses to remove the
    // last, so Top is valid even after surplus closing braces.
    std::vector<TGroupState> Stack;
    QString Error;
    qint64 ErrorOffset = -1;
    QStringList Losses;

    int DocCodePage = 1252;
    int DefaultFont = -1;
    QHash<int, TFontEntry> Fonts;
    // The font entry being built; it enters Fonts at its ";" or at the end of its group.
    int FontNo = 0;
    QString FontName;
    int FontCodePage = 0;
    QList<TColor> Colors; // clNone: automatic
    // -1 means the component was not given in the current entry, which tells an automatic colour
    // from black.
    int Red = -1, Green = -1, Blue = -1;
    // Open fields and objects, innermost last. Groups refer to them by index, as growing the
    // vector may move its elements.
    std::vector<TScope> Scopes;
    TPictureBuilder Picture;
    QHash<QString, std::optional<TRVPicture>> Asked; // pictures by location, as they came
    bool Ignorable = false; // "\*" came: an unknown destination is passed over
    int SkipPending = 0;    // characters still to pass over after "\u"
    // Bytes not yet decoded. They are held together because in code pages such as 932 one
    // character may take two bytes, each written as its own "\'" escape.
    QByteArray PendingBytes;

    // The text of the open run and the paragraph it goes into.
    QString RunText;
    int RunStyle = -1;
    QByteArray RunLink;
    // Counts items already in the document; text still waiting in RunText does not set it.
    bool ParaHasItems = false;
    // Chosen when a paragraph's first item is added and kept for the rest of its items.
    int ParaNo = 0;
    // A "\line" came, and the next item has to start the new line.
    bool PendingBR = false;
    bool PendingPageBreak = false;
};

bool TRTFParser::Run(TRTFReadReport& report) {
    const qsizetype n = Data.size();
    // Outside the document, and the document's own group.
    Stack.push_back(TGroupState());
    Stack.push_back(TGroupState());
    bool closed = false;
    while (Pos < n && Error.isEmpty()) {
        const char c = Data[Pos];
        if (c == '{') {
            FlushBytes();
            if (SkipPending > 0) SkipPending = 0;
            PushGroup();
            if (int(Stack.size()) > MaxGroupDepth + 2) {
                Fail(QStringLiteral("The RTF nests its groups more than %1 deep (at byte %2).")
                         .arg(MaxGroupDepth)
                         .arg(Pos),
                     Pos);
                break;
            }
            ++Pos;
        } else if (c == '}') {
            // Must come before PopGroup, because the bytes belong to the closing group's font and
            // destination.
            FlushBytes();
            SkipPending = 0;
            ++Pos;
            PopGroup();
            // Just the state outside the document is left, so its own group has closed; bytes
            // after it are not read.
            if (Stack.size() == 1) {
                closed = true;
                break;
            }
        } else if (c == '\\') {
            ++Pos;
            if (Pos >= n) break;
            const char d = Data[Pos];
            if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                const qsizetype start = Pos;
                while (Pos < n && Pos - start < 32 &&
                       ((Data[Pos] >= 'a' && Data[Pos] <= 'z') || (Data[Pos] >= 'A' && Data[Pos] <= 'Z')))
                    ++Pos;
                const QByteArray word = Data.mid(start, Pos - start);
                bool hasParam = false;
                qint64 param = 0;
                bool negative = false;
                // A "-" belongs to the number only when a digit follows. In "\par-x" it stays in
                // the input and is read as text.
                if (Pos < n && Data[Pos] == '-' && Pos + 1 < n && Data[Pos + 1] >= '0' && Data[Pos + 1] <= '9') {
                    negative = true;
                    ++Pos;
                }
                int digits = 0;
                while (Pos < n && Data[Pos] >= '0' && Data[Pos] <= '9') {
                    // Digits after the tenth are passed over without being added, which keeps the
                    // sum within 64 bits; the clamp below then brings it into the range of int.
                    if (digits++ < 10) param = param * 10 + (Data[Pos] - '0');
                    hasParam = true;
                    ++Pos;
                }
                // One space after a control word is part of the word; a second one would be text.
                if (Pos < n && Data[Pos] == ' ') ++Pos;
                param = qBound(qint64(-2147483647), negative ? -param : param, qint64(2147483647));
                // Waiting bytes must be decoded before the word can change the font or
                // destination. "\bin" changes neither, so they can wait.
                if (word != "bin") FlushBytes();
                Word(word, hasParam, int(param));
            } else if (d == '\'') {
                // Pos stands on the quote, and both hex digits must exist. An escape cut off by
                // the end of the data ends the reading.
                if (Pos + 2 < n) {
                    bool ok = false;
                    const int value = Data.mid(Pos + 1, 2).toInt(&ok, 16);
                    Pos += 3;
                    if (!ok) continue;
                    // An escaped byte counts as one fallback character.
                    if (SkipPending > 0) {
                        --SkipPending;
                        continue;
                    }
                    if (Top().Dest == TDest::Picture) continue;
                    PendingBytes += char(value);
                } else {
                    Pos = n;
                }
            } else {
                FlushBytes();
                ++Pos;
                Symbol(d);
            }
        } else {
            ++Pos;
            if (c == '\r' || c == '\n' || c == '\0') continue;
            Byte(c);
        }
    }
    // These steps run after an error too, so the text read before it still reaches the document.
    FlushBytes();
    FlushRun();
    // A "\line" at the very end needs an item after it, or the last, empty line would vanish.
    if (PendingBR) AddEmptyItem();

    report.Success = Error.isEmpty();
    report.Error = Error;
    report.ErrorOffset = ErrorOffset;
    // Input that ends early is still a success, but the added loss keeps the report from being
    // complete.
    if (report.Success && !closed)
        Lose(QStringLiteral("the end of the document, which breaks off before its last group is closed"));
    report.Losses = Losses;
    report.Complete = report.Success && Losses.isEmpty();
    return report.Success;
}

void TRTFParser::PushGroup() {
    // Copied before push_back, since a reference into the vector could be left dangling when it
    // grows.
    TGroupState state = Top();
    state.OpensScope = false;
    Stack.push_back(state);
}

void TRTFParser::PopGroup() {
    if (Stack.size() <= 1) return;
    const TGroupState closing = Stack.back();
    Stack.pop_back();
    // Inner groups inherit the destination, so comparing with the outer one makes the steps below
    // run once, at the group where the destination began.
    const TDest outer = Top().Dest;
    if (closing.Dest == TDest::FontTable) {
        // An entry may end with its group instead of a ";".
        if (!FontName.trimmed().isEmpty()) Fonts.insert(FontNo, {FontName.trimmed(), FontCodePage});
        FontName.clear();
    }
    // Runs while the field is still open and normally before its result group is read, so the link
    // or fetched picture is known when the result's text arrives.
    if (closing.Dest == TDest::FieldInst && outer != TDest::FieldInst) EndInstruction();
    if (closing.Dest == TDest::Picture && outer != TDest::Picture) EndPicture();
    if (closing.Dest == TDest::Lost && outer != TDest::Lost) Lose(closing.LostWhat);
    if (closing.OpensScope && !Scopes.empty()) {
        const TScope scope = Scopes.back();
        Scopes.pop_back();
        if (!scope.ResultContent) {
            if (scope.IsObject) Lose(QStringLiteral("an embedded object"));
            if (!scope.MissingPicture.isEmpty())
                Lose(QStringLiteral("the picture at %1, which could not be brought in").arg(scope.MissingPicture));
        }
    }
}

int TRTFParser::CodePage() const {
    const auto font = Fonts.constFind(Stack.back().Char.Font >= 0 ? Stack.back().Char.Font : DefaultFont);
    if (font != Fonts.cend() && font->CodePage > 0) return font->CodePage;
    return DocCodePage;
}

void TRTFParser::FlushBytes() {
    if (PendingBytes.isEmpty()) return;
    const QByteArray bytes = PendingBytes;
    PendingBytes.clear();
    // A font's name is in the code page of the entry being built, as that font is not in the table
    // yet.
    const int codePage = Top().Dest == TDest::FontTable && FontCodePage > 0 ? FontCodePage : CodePage();
    if (codePage == 1252 || codePage <= 0) {
        Text(AnsiCodec::ToUnicode(bytes));
        return;
    }
    // The codec may be known under either name, so both are tried before the bytes are read as
    // Western text and a loss is noted.
    QStringDecoder decoder(QStringLiteral("windows-%1").arg(codePage).toLatin1().constData());
    if (!decoder.isValid()) decoder = QStringDecoder(QStringLiteral("cp%1").arg(codePage).toLatin1().constData());
    if (!decoder.isValid()) {
        Lose(QStringLiteral("text in code page %1, read as Western text").arg(codePage));
        Text(AnsiCodec::ToUnicode(bytes));
        return;
    }
    Text(decoder.decode(bytes));
}

void TRTFParser::Byte(char c) {
    if (SkipPending > 0) {
        --SkipPending;
        return;
    }
    if (Top().Dest == TDest::Picture) {
        // Spaces and other characters between the hex digits are dropped here.
        if (std::isxdigit(static_cast<unsigned char>(c)) && Picture.Hex.size() < 2 * MaxPictureBytes)
            Picture.Hex += c;
        return;
    }
    PendingBytes += c;
}

void TRTFParser::Text(const QString& text) {
    TGroupState& state = Top();
    switch (state.Dest) {
    case TDest::FontTable:
        for (const QChar c : text) {
            if (c == u';') {
                if (!FontName.trimmed().isEmpty()) Fonts.insert(FontNo, {FontName.trimmed(), FontCodePage});
                FontName.clear();
            } else {
                FontName += c;
            }
        }
        return;
    case TDest::ColorTable:
        for (const QChar c : text) {
            // Only the ";" matters, as Word has already stored the components. A table starting
            // with ";" thus gets an automatic colour at index 0.
            if (c != u';') continue;
            Colors << (Red < 0 && Green < 0 && Blue < 0 ? clNone : ColorValue(Red, Green, Blue));
            Red = Green = Blue = -1;
        }
        return;
    case TDest::FieldInst:
        if (state.Scope >= 0 && state.Scope < int(Scopes.size())) Scopes[size_t(state.Scope)].Instruction += text;
        return;
    case TDest::Text:
        break;
    default:
        return;
    }
    TScope* scope = state.InResult && state.Scope >= 0 ? &Scopes[size_t(state.Scope)] : nullptr;
    // The fetched picture already stands for the field, so its stored result would show it a
    // second time.
    if (scope && scope->HasPicture) return;
    if (state.Char.Hidden) {
        // Hidden blanks are dropped without a report.
        if (!text.trimmed().isEmpty()) Lose(QStringLiteral("hidden text"));
        return;
    }
    const QByteArray link = scope ? scope->Link : QByteArray();
    const int style = TextStyle(state.Char, link);
    // Text of equal style and link joins the open run, so a control word that changes nothing does
    // not split it into more items.
    if (style != RunStyle || link != RunLink) {
        FlushRun();
        RunStyle = style;
        RunLink = link;
    }
    RunText += text;
    if (scope && !text.isEmpty()) scope->ResultContent = true;
}

TColor TRTFParser::ColorAt(int index, TColor automatic) const {
    if (index < 0 || index >= Colors.size() || Colors[index] == clNone) return automatic;
    return Colors[index];
}

int TRTFParser::TextStyle(const TCharProps& props, const QByteArray& link) {
    TFontInfo style;
    const auto font = Fonts.constFind(props.Font >= 0 ? props.Font : DefaultFont);
    // Text in no named font takes the document's first font.
    style.FontName = font != Fonts.cend() ? font->Name : Doc.Styles.TextStyles.first().FontName;
    // Half-points are rounded up to whole points: "\fs21" gives (21 + 1) / 2 = 11.
    style.Size = qBound(1, int((qint64(props.HalfPoints) + 1) / 2), 400);
    style.Style = props.Style;
    style.StyleEx = props.StyleEx;
    style.Color = ColorAt(props.Color, clWindowText);
    style.BackColor = ColorAt(props.Back, clNone);
    style.VShift = props.VShift > 0 ? 50 : props.VShift < 0 ? -50 : 0;
    style.Jump = !link.isEmpty();
    return Doc.Styles.FindOrAddTextStyle(style);
}

int TRTFParser::ParaStyle(const TParaProps& props) {
    TParaInfo para;
    para.Alignment = props.Align;
    // There are 1440 twips to the inch, so dividing by 15 gives units of 1/96 inch: "\li720"
    // becomes 48. Negative values end at 0, except for the first line, which may hang to the left.
    para.LeftIndent = qBound(0, props.Left / 15, 2000);
    para.RightIndent = qBound(0, props.Right / 15, 2000);
    para.FirstIndent = qBound(-2000, props.First / 15, 2000);
    para.SpaceBefore = qBound(0, props.Before / 15, 2000);
    para.SpaceAfter = qBound(0, props.After / 15, 2000);
    // With "\slmult1", 240 twips are single spacing: "\sl360" gives 360 * 100 / 240 = 150 percent.
    // Otherwise the default spacing stays.
    if (props.LineMultiple && props.LineSpacing > 0)
        para.LineSpacing = qBound(50, props.LineSpacing * 100 / 240, 400);
    para.Background.Color = ColorAt(props.Shading, clNone);
    // Equal settings share one style, so the list does not grow with every paragraph.
    const int found = Doc.Styles.ParaStyles.indexOf(para);
    if (found >= 0) return found;
    Doc.Styles.ParaStyles.append(para);
    return int(Doc.Styles.ParaStyles.size() - 1);
}

// Uses up the pending break flags and fixes ParaNo for a paragraph's first item, so each call must
// be followed by adding exactly one item.
quint8 TRTFParser::NextOptions() {
    quint8 options = 0;
    if (!ParaHasItems) {
        ParaNo = ParaStyle(Top().Para);
        options = PendingPageBreak ? rvioPageBreakBefore : 0;
    } else {
        options = PendingBR ? rvioBR : rvioSameAsPrev;
    }
    ParaHasItems = true;
    PendingBR = false;
    PendingPageBreak = false;
    return options;
}

void TRTFParser::FlushRun() {
    if (RunText.isEmpty()) return;
    // A statement of its own because NextOptions sets ParaNo, which is then passed to AddText;
    // inside the argument list the order would not be certain.
    const quint8 options = NextOptions();
    Doc.AddText(RunText, RunStyle, ParaNo, options, RunLink);
    RunText.clear();
}

// Gives an empty paragraph or line an item, since breaks are stored as options of items.
void TRTFParser::AddEmptyItem() {
    const quint8 options = NextOptions();
    Doc.AddText(QString(), TextStyle(Top().Char, {}), ParaNo, options);
}

// "\par" keeps an empty paragraph; "\row" and "\page" do not. After a pending "\line" an empty
// item is added either way.
void TRTFParser::EndParagraph(bool keepEmpty) {
    FlushRun();
    if ((keepEmpty && !ParaHasItems) || PendingBR) AddEmptyItem();
    ParaHasItems = false;
    PendingBR = false;
}

void TRTFParser::AddPicture(TRVPicture picture, int width, int height) {
    // Text gathered before the picture must enter the document first.
    FlushRun();
    auto item = std::make_unique<TRVGraphicItemInfo>();
    // Read before the picture is moved into the item. A size is stored only where it differs from
    // the picture's own; 0 stands for no override.
    const QSize own = picture.Size();
    item->ImageWidth = width > 0 && width != own.width() ? width : 0;
    item->ImageHeight = height > 0 && height != own.height() ? height : 0;
    item->Picture = std::move(picture);
    const quint8 options = NextOptions();
    item->ParaNo = ParaNo;
    item->SetStoredOptions(options);
    Doc.AddItem(std::move(item));
    TGroupState& state = Top();
    if (state.InResult && state.Scope >= 0) Scopes[size_t(state.Scope)].ResultContent = true;
}

void TRTFParser::EndPicture() {
    // The builder is emptied before any of the returns below, so nothing carries over into the
    // next picture.
    TPictureBuilder picture = std::move(Picture);
    Picture = TPictureBuilder();
    // A picture fetched from its location stands for the field's own result.
    const TGroupState& state = Top();
    if (state.InResult && state.Scope >= 0 && Scopes[size_t(state.Scope)].HasPicture) return;
    QByteArray bytes = picture.Binary;
    if (bytes.isEmpty()) bytes = QByteArray::fromHex(picture.Hex);
    if (bytes.isEmpty()) return;
    // The goal is in twips and the scale in percent: 1500 twips at 50 percent give 1500 * 50 / 100
    // / 15 = 50. The bounds set in Word keep the product at 1,000,000,000 at most, which fits an
    // int.
    const int width = picture.GoalWidth > 0 ? picture.GoalWidth * picture.ScaleX / 100 / 15 : 0;
    const int height = picture.GoalHeight > 0 ? picture.GoalHeight * picture.ScaleY / 100 / 15 : 0;
    if (picture.Kind == "dib" && bytes.size() >= 40) {
        // A device-independent bitmap is a BMP file without its file header.
        const quint32 header = qFromLittleEndian<quint32>(bytes.constData());
        const quint16 bits = qFromLittleEndian<quint16>(bytes.constData() + 14);
        quint32 colors = qFromLittleEndian<quint32>(bytes.constData() + 32);
        // A colour count of 0 means the full palette for up to 8 bits per pixel.
        if (colors == 0 && bits <= 8) colors = 1u << bits;
        QByteArray file("BM");
        file.resize(14);
        qToLittleEndian<quint32>(quint32(14 + bytes.size()), file.data() + 2);
        qToLittleEndian<quint32>(0, file.data() + 6);
        // The pixels follow the file header, bitmap header and palette of 4 bytes per colour. With
        // a 40-byte header, 8 bits and a count of 0, that is 14 + 40 + 256 * 4 = 1078.
        qToLittleEndian<quint32>(14 + qMin<quint32>(header, 1024) + qMin<quint32>(colors, 256) * 4, file.data() + 10);
        bytes.prepend(file);
    }
    if (picture.Kind == "png" || picture.Kind == "jpeg" || picture.Kind == "dib" || picture.Kind == "emf") {
        std::optional<TRVPicture> made = TRVPicture::FromFileBytes(bytes);
        if (made) {
            AddPicture(std::move(*made), width, height);
            return;
        }
        Lose(QStringLiteral("a picture that could not be decoded"));
        return;
    }
    Lose(QStringLiteral("a picture of a kind Orvelle cannot read (%1)")
             .arg(QString::fromLatin1(picture.Kind.isEmpty() ? QByteArray("unknown") : picture.Kind)));
}

void TRTFParser::EndInstruction() {
    // The instruction's group is already off the stack, so Top is the group around it, which holds
    // the field's index.
    const int index = Top().Scope;
    if (index < 0 || index >= int(Scopes.size())) return;
    TScope& scope = Scopes[size_t(index)];
    const QStringList words = InstructionWords(scope.Instruction);
    if (words.isEmpty()) return;
    const QString kind = words.first().toUpper();
    if (kind == QLatin1String("HYPERLINK")) {
        const QString target = FirstArgument(words, {QStringLiteral("l"), QStringLiteral("o"), QStringLiteral("t")});
        if (target.isEmpty()) return;
        // A tag is single-byte text: other characters travel percent-encoded.
        const QUrl url(target);
        scope.Link = url.isValid() ? url.toEncoded() : target.toLatin1();
    } else if (kind == QLatin1String("INCLUDEPICTURE")) {
        const QString location = FirstArgument(words, {QStringLiteral("c")});
        if (location.isEmpty()) return;
        // Each location is asked for once: a fetch may take its time.
        auto asked = Asked.find(location);
        // A failed fetch is remembered as well, so a missing picture named many times is asked for
        // once.
        if (asked == Asked.end())
            asked = Asked.insert(location, ImportPicture ? ImportPicture(location) : std::nullopt);
        std::optional<TRVPicture> picture = *asked;
        if (picture) {
            AddPicture(std::move(*picture), 0, 0);
            scope.HasPicture = true;
            // Set by hand, because AddPicture marks content only inside a result and this is still
            // the instruction.
            scope.ResultContent = true;
        } else {
            scope.MissingPicture = location;
        }
    }
}

void TRTFParser::Symbol(char c) {
    if (c == '*') {
        // Holds until the next control word, which takes the flag and clears it.
        Ignorable = true;
        return;
    }
    if (SkipPending > 0) {
        --SkipPending;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}':
        PendingBytes += c;
        FlushBytes();
        return;
    case '~':
        Text(QString(QChar(0x00A0)));
        return;
    case '_':
        Text(QString(QChar(0x2011)));
        return;
    case '\r':
    case '\n':
        // A backslash before a line end means "\par". With "\r\n" the "\n" is then passed over as
        // a raw line end, so one paragraph ends, not two.
        if (Top().Dest == TDest::Text) EndParagraph(true);
        return;
    default:
        return; // "\-" optional hyphen, "\:" and the rest show nothing
    }
}

void TRTFParser::Word(const QByteArray& word, bool hasParam, int param) {
    // Stays valid throughout, since nothing called from here opens or closes a group. Changes made
    // through it last until the group closes.
    TGroupState& state = Top();
    const bool ignorable = Ignorable;
    Ignorable = false;

    // Binary data: passed over, or the picture's body.
    if (word == "bin") {
        // Handled before the fallback check, as the raw bytes must be jumped over in every case;
        // read as RTF, their braces would upset the groups. The whole block counts as one fallback
        // character.
        const qint64 length = hasParam ? param : 0;
        if (length < 0 || length > Data.size() - Pos) {
            Fail(QStringLiteral("A binary block at byte %1 runs past the end of the RTF.").arg(Pos), Pos);
            return;
        }
        if (state.Dest == TDest::Picture && SkipPending == 0) Picture.Binary = Data.mid(Pos, length);
        Pos += length;
        if (SkipPending > 0) --SkipPending;
        return;
    }
    if (SkipPending > 0) {
        --SkipPending;
        return;
    }

    // ---- destinations
    if (word == "fonttbl") {
        state.Dest = TDest::FontTable;
        return;
    }
    if (word == "colortbl") {
        state.Dest = TDest::ColorTable;
        return;
    }
    if (word == "field") {
        Scopes.push_back(TScope());
        state.Scope = int(Scopes.size()) - 1;
        state.OpensScope = true;
        // The field's group may lie inside another field's result; text is not part of this
        // field's result until its own "\fldrslt".
        state.InResult = false;
        return;
    }
    if (word == "object") {
        TScope scope;
        scope.IsObject = true;
        Scopes.push_back(scope);
        state.Scope = int(Scopes.size()) - 1;
        state.OpensScope = true;
        state.InResult = false;
        return;
    }
    if (word == "fldinst") {
        // An instruction inside another instruction or a dropped destination is passed over, so
        // its words do not mix with the outer ones.
        state.Dest = state.Dest == TDest::Text ? TDest::FieldInst : TDest::Skip;
        return;
    }
    if (word == "fldrslt" || word == "result") {
        state.InResult = true;
        return;
    }
    if (word == "pict") {
        // In a destination that is passed over the picture is passed over too.
        if (state.Dest == TDest::Text) {
            state.Dest = TDest::Picture;
            Picture = TPictureBuilder();
        }
        return;
    }
    // Returns before the check for "\*", which usually precedes "\shppict": the group stays in its
    // current destination, so the picture and the written-out list numbers are read.
    if (word == "shppict" || word == "shprslt" || word == "listtext" || word == "pntext") return;
    if (const QString lost = LostDestination(word); !lost.isEmpty()) {
        // The outermost lost destination keeps its wording: a footnote inside a page header is
        // reported as the header.
        if (state.Dest != TDest::Lost) {
            state.Dest = TDest::Lost;
            state.LostWhat = lost;
        }
        return;
    }
    if (IsSkippedDestination(word)) {
        // Lost must not become Skip, or PopGroup would no longer report the loss when this group
        // closes.
        if (state.Dest != TDest::Lost) state.Dest = TDest::Skip;
        return;
    }

    if (ignorable) {
        // An unknown destination marked as one a reader may pass over.
        if (state.Dest != TDest::Lost) state.Dest = TDest::Skip;
        return;
    }

    // ---- the font and colour tables
    if (state.Dest == TDest::FontTable) {
        if (word == "f") {
            // A new number starts a new entry: "\f0\fcharset204 Arial;" stores Arial under 0 with
            // code page 1251.
            FontNo = param;
            FontName.clear();
            FontCodePage = 0;
        } else if (word == "fcharset") {
            FontCodePage = CodePageOfCharset(param);
        } else if (word == "cpg") {
            FontCodePage = param;
        }
        return;
    }
    if (state.Dest == TDest::ColorTable) {
        if (word == "red") Red = param;
        if (word == "green") Green = param;
        if (word == "blue") Blue = param;
        // One component given makes the missing ones 0, so "\red255;" is pure red and not
        // automatic.
        if (Red >= 0 || Green >= 0 || Blue >= 0) {
            Red = qMax(Red, 0);
            Green = qMax(Green, 0);
            Blue = qMax(Blue, 0);
        }
        return;
    }
    if (state.Dest == TDest::Picture) {
        if (word == "pngblip") Picture.Kind = "png";
        else if (word == "jpegblip") Picture.Kind = "jpeg";
        else if (word == "emfblip") Picture.Kind = "emf";
        else if (word == "dibitmap") Picture.Kind = "dib";
        else if (word == "wmetafile") Picture.Kind = "Windows metafile";
        else if (word == "macpict") Picture.Kind = "Macintosh picture";
        else if (word == "wbitmap") Picture.Kind = "device-dependent bitmap";
        else if (word == "picw") Picture.Width = param;
        else if (word == "pich") Picture.Height = param;
        else if (word == "picwgoal") Picture.GoalWidth = qBound(0, param, 1000000);
        else if (word == "pichgoal") Picture.GoalHeight = qBound(0, param, 1000000);
        else if (word == "picscalex") Picture.ScaleX = qBound(1, param, 1000);
        else if (word == "picscaley") Picture.ScaleY = qBound(1, param, 1000);
        return;
    }
    // ---- the document's settings
    TCharProps& ch = state.Char;
    TParaProps& para = state.Para;
    // A switch without a number or with one other than 0 turns on: "\b" and "\b1" set bold, "\b0"
    // clears it.
    const bool on = !hasParam || param != 0;
    // The settings in this chain apply in passed-over groups as well; the check of Dest further
    // down holds back only what would add content. DocCodePage and DefaultFont belong to the
    // parser and outlast the group.
    if (word == "ansi") DocCodePage = 1252;
    else if (word == "mac") DocCodePage = 10000;
    else if (word == "pc") DocCodePage = 437;
    else if (word == "pca") DocCodePage = 850;
    else if (word == "ansicpg") DocCodePage = param;
    else if (word == "deff") DefaultFont = param;
    else if (word == "uc") state.UnicodeSkip = qBound(0, param, 10);
    else if (word == "u") {
        Text(QString(QChar(char16_t(param < 0 ? param + 65536 : param))));
        SkipPending = state.UnicodeSkip;
    }
    // ---- characters
    else if (word == "plain") ch = TCharProps();
    else if (word == "b") ch.Style = on ? ch.Style | fsBold : ch.Style & ~fsBold;
    else if (word == "i") ch.Style = on ? ch.Style | fsItalic : ch.Style & ~fsItalic;
    else if (word == "ulnone") ch.Style &= ~fsUnderline;
    else if (word.startsWith("ul") && word != "ulc") ch.Style = on ? ch.Style | fsUnderline : ch.Style & ~fsUnderline;
    else if (word == "strike" || word == "striked") ch.Style = on ? ch.Style | fsStrikeOut : ch.Style & ~fsStrikeOut;
    else if (word == "caps" || word == "scaps") ch.StyleEx = on ? ch.StyleEx | rvfsAllCaps : ch.StyleEx & ~rvfsAllCaps;
    else if (word == "f") ch.Font = param;
    else if (word == "fs") ch.HalfPoints = hasParam && param > 0 ? param : DefaultHalfPoints;
    else if (word == "cf") ch.Color = param;
    else if (word == "cb" || word == "chcbpat") ch.Back = param;
    else if (word == "highlight") ch.Back = param > 0 ? param : -1;
    else if (word == "super") ch.VShift = 1;
    else if (word == "sub") ch.VShift = -1;
    else if (word == "nosupersub") ch.VShift = 0;
    else if (word == "up") ch.VShift = on ? 1 : 0;
    else if (word == "dn") ch.VShift = on ? -1 : 0;
    else if (word == "v") ch.Hidden = on;
    // ---- paragraphs
    else if (word == "pard") para = TParaProps();
    else if (word == "ql") para.Align = rvaLeft;
    else if (word == "qr") para.Align = rvaRight;
    else if (word == "qc") para.Align = rvaCenter;
    else if (word == "qj" || word == "qd") para.Align = rvaJustify;
    else if (word == "li" || word == "lin") para.Left = param;
    else if (word == "ri" || word == "rin") para.Right = param;
    else if (word == "fi") para.First = param;
    else if (word == "sb") para.Before = param;
    else if (word == "sa") para.After = param;
    else if (word == "sl") para.LineSpacing = param;
    else if (word == "slmult") para.LineMultiple = on;
    else if (word == "cbpat") para.Shading = param;
    // ---- what the text holds
    else if (state.Dest != TDest::Text) return;
    else if (word == "par" || word == "sect") EndParagraph(true);
    else if (word == "line") {
        FlushRun();
        // In "a\line\line b" the second "\line" finds the first still pending and adds an empty
        // item, giving three lines: a, an empty one, and b.
        if (!ParaHasItems || PendingBR) AddEmptyItem();
        PendingBR = true;
    } else if (word == "page") {
        // RunText is tested too, since a paragraph's first run may not be in the document yet.
        if (ParaHasItems || !RunText.isEmpty()) EndParagraph(false);
        // Kept until the next paragraph's first item, which carries the break as an option.
        PendingPageBreak = true;
    } else if (word == "tab") Text(QStringLiteral("\t"));
    else if (word == "cell" || word == "nestcell") {
        Lose(QStringLiteral("a table, whose cells are shown as text"));
        // The tab keeps neighbouring cells apart, and "\row" ends the paragraph, so each table row
        // becomes one line of text.
        Text(QStringLiteral("\t"));
    } else if (word == "row" || word == "nestrow") EndParagraph(false);
    else if (word == "emdash") Text(QString(QChar(0x2014)));
    else if (word == "endash") Text(QString(QChar(0x2013)));
    else if (word == "bullet") Text(QString(QChar(0x2022)));
    else if (word == "lquote") Text(QString(QChar(0x2018)));
    else if (word == "rquote") Text(QString(QChar(0x2019)));
    else if (word == "ldblquote") Text(QString(QChar(0x201C)));
    else if (word == "rdblquote") Text(QString(QChar(0x201D)));
    else if (word == "emspace" || word == "enspace" || word == "qmspace") Text(QStringLiteral(" "));
}

} // namespace

bool LooksLikeRTF(const QByteArray& bytes) {
    qsizetype i = 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
    // Bytes shorter than the mark simply do not match, so empty input gives false.
    return bytes.mid(i, 5) == "{\\rtf";
}

// The report is reset even when the check fails. After a parse error false is returned, but the
// document may already hold the items read before it.
bool ReadRTF(const QByteArray& rtf, TCustomRVData& document, TRTFReadReport* report,
             const TRTFImportPicture& importPicture) {
    TRTFReadReport local;
    TRTFReadReport& out = report ? *report : local;
    out = TRTFReadReport();
    if (!LooksLikeRTF(rtf)) {
        out.Error = QStringLiteral("The text is not RTF: it does not begin with \"{\\rtf\".");
        out.ErrorOffset = 0;
        return false;
    }
    // The parser takes the first text style's font for text in no known font, so the list must not
    // be empty.
    if (document.Styles.TextStyles.isEmpty()) document.Styles.TextStyles.append(TFontInfo());
    if (document.Styles.ParaStyles.isEmpty()) document.Styles.ParaStyles.append(TParaInfo());
    // The skipping loop needs no length check, because LooksLikeRTF has found a "{" after the
    // white space.
    qsizetype start = 0;
    while (std::isspace(static_cast<unsigned char>(rtf[start]))) ++start;
    // The parser starts inside the outer group, after its "{".
    const QByteArray body = rtf.mid(start + 1);
    TRTFParser parser(body, document, importPicture);
    const bool read = parser.Run(out);
    // The parser counts from the start of body; adding the white space and the "{" gives the
    // position in rtf. With no white space, 10 becomes 11.
    if (out.ErrorOffset >= 0) out.ErrorOffset += start + 1;
    return read;
}
