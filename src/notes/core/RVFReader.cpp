// Reading a note's document from its RVF stream: a state machine over the
// stream held in memory. Every length and count read from the stream is
// checked against the bytes that remain and a fixed limit before it is used;
// damage ends the reading with a message and the items read before it stay.

#include "notes/core/RVData.h"
#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVFStyleCodec.h"
#include "platform/AnsiCodec.h"

#include <QBuffer>
#include <QtEndian>

namespace {

// Limits beyond anything a note holds; stored values above them are damage.
// Every item costs far more memory than the bytes of an empty line, so the
// number of items is bounded as well as the bytes.
constexpr int MaxLineCount = 1 << 21;
// That is 2,097,152 items. AddRVFItem compares the document's whole count with it, so items that
// were there before an insertion count too.
constexpr int MaxItemCount = 1 << 21;
// That is 536,870,912 bytes, a quarter of what the stored i32 length could state.
constexpr qint64 MaxBinaryLength = qint64(512) * 1024 * 1024;

} // namespace

// Reads one stream into one document and serves for a single Run. A header line fills Header,
// BeginRecord chooses how the record's data lines are handled, ReadDataLine takes each of them and
// EndRecord closes the record. Finished items pass through AddRVFItem, which settles their
// paragraph, style and checkpoint. The data is held by reference and must outlive the reader.
class TRVFReader {
public:
    TRVFReader(TCustomRVData& document, const QByteArray& data, bool inserting, int insertIndex)
        : Doc(document), Data(data), Inserting(inserting), InsertIndex(insertIndex) {}

    void Run(TRVFReadReport& report);

private:
    // Header expects the first line of a record. Lines and Skip both run to the record's line
    // count; Skip marks a record whose content is not used.
    enum class TState { Header, Lines, Skip };
    enum class TRecord { Text, KindItem, Checkpoint, DocRecord, Background, Layout, DocProperties, Passed };

    bool Fail(const QString& message, qint64 offset = -1);
    void Lose(const QString& what);

    bool ReadLine(QByteArray& line);
    bool FinishLine();
    bool ParseRVFHeaderLine(const QByteArray& line);
    bool BeginRecord();
    bool ReadDataLine(const QByteArray& line);
    bool EndRecord();
    bool AddRVFItem(std::unique_ptr<TCustomRVItemInfo> item);
    bool ReadRVFDocumentRecord(const QByteArray& body);
    template <typename S>
    bool ApplyRVFStyleCollection(QList<S>& table, QList<S>& scratch, std::optional<QList<int>>& map,
                                 TRVFReaderStyleMode mode, bool fitsItems, const char* what);

    // How many text styles a number in the stream may refer to. Once a table has been mapped, this
    // is the size of the stream's own table: after 2 stored styles were mapped into a document
    // with 10, number 2 is refused although the document has it.
    int TextTableSize() const { return int(TextMap ? TextMap->size() : Doc.Styles.TextStyles.size()); }
    int ParaTableSize() const { return int(ParaMap ? ParaMap->size() : Doc.Styles.ParaStyles.size()); }
    const TCustomRVItemInfo* PreviousItem() const;

    TCustomRVData& Doc;
    const QByteArray& Data;
    qsizetype Pos = 0;
    // Where the current line began; Fail reports this position when it is given no closer one.
    qsizetype LineStart = 0;
    // Tells FinishLine whether a line end is still to be taken. Binary blocks and UTF-16 lines are
    // read whole, with nothing left behind them.
    bool LastLineSingleByte = true;

    TState State = TState::Header;
    // How the next line is read. The two Next values ask for a switch, which FinishLine makes once
    // the end of the present line is taken.
    TRVFLineSyntax Syntax = TRVFLineSyntax::SingleByte;
    // A stream without a version line is read as version 1.0, whose headers have no options field.
    int VersionMajor = 1;
    int VersionMinor = 0;

    TRVFHeader Header;
    TRecord Record = TRecord::Passed;
    std::unique_ptr<TCustomRVItemInfo> RecordItem; // kind item, or the prototype of text lines
    // Index of the data line, from 0. Run raises it after each line, and the record ends when it
    // equals the line count.
    int LineNo = 0;
    // A checkpoint stands before its item in the stream, so it waits here for the next item that
    // is added.
    std::optional<TRVCPInfo> PendingCheckpoint;
    TRVBackgroundRecord PendingBackground;
    QList<QByteArray> PendingProperties;
    bool LastAddedMarker = false;

    bool Inserting;
    // Where the next item goes when inserting. It moves on with each item, which keeps the items
    // in the stream's order.
    int InsertIndex;
    // From a style's number in the stream to its number in the document. A map is set only when
    // inserting; without one, numbers are used as they are.
    std::optional<QList<int>> TextMap, ParaMap, ListMap;

    QString Error;
    qint64 ErrorOffset = -1;
    QStringList Losses;
};

// Keeps the first message and its place, so a later failure cannot hide the cause. Returns false
// so that callers can leave with one statement.
bool TRVFReader::Fail(const QString& message, qint64 offset) {
    if (Error.isEmpty()) {
        Error = message;
        ErrorOffset = offset >= 0 ? offset : LineStart;
    }
    return false;
}

// A loss does not stop the reading, but a single one clears Complete in the report. Equal texts
// are kept once, so a hundred unknown items of one style give one entry.
void TRVFReader::Lose(const QString& what) {
    if (!Losses.contains(what)) Losses.append(what);
}

// When inserting, the item before the insertion point may be one the document already had, so the
// first item read can continue its paragraph. Null at the start of the document.
const TCustomRVItemInfo* TRVFReader::PreviousItem() const {
    const int index = Inserting ? InsertIndex - 1 : Doc.ItemCount() - 1;
    return index >= 0 ? &Doc.Item(index) : nullptr;
}

// Reads one line in the current syntax. A single-byte line ends at CR or LF,
// whose end is taken afterwards by FinishLine (the line's use may change what
// must follow it). A binary block is an i32 length and the bytes. A UTF-16
// line ends at U+2029. A line that runs into the end of the data is a record
// cut short. A zero byte (or unit) would end a line without being taken, so
// every later line and header would be empty and the reading would fail
// anyway: it fails at once.
bool TRVFReader::ReadLine(QByteArray& line) {
    LineStart = Pos;
    const qsizetype size = Data.size();
    switch (Syntax) {
    case TRVFLineSyntax::Binary: {
        LastLineSingleByte = false;
        // The binary syntax holds for one block; whoever expects another has to ask for it again.
        Syntax = TRVFLineSyntax::SingleByte;
        if (size - Pos < 4) return Fail(QStringLiteral("the document ends inside a binary block"));
        const qint32 length = qFromLittleEndian<qint32>(Data.constData() + Pos);
        // At least four bytes are left here, so the subtraction cannot go below zero. With 10
        // bytes left, 6 is the largest length accepted.
        if (length < 0 || length > MaxBinaryLength || length > size - Pos - 4)
            return Fail(QStringLiteral("a binary block's length (%1) runs beyond the document").arg(length));
        line = Data.mid(Pos + 4, length);
        Pos += 4 + length;
        return true;
    }
    case TRVFLineSyntax::Utf16: {
        LastLineSingleByte = false;
        qsizetype p = Pos;
        for (;;) {
            // A single byte left over has to be caught before the read below, which needs two.
            if (size - p == 1) return Fail(QStringLiteral("UTF-16 text ends in half a character"), p);
            if (p >= size) return Fail(QStringLiteral("the document ends inside a line of UTF-16 text"));
            const quint16 unit = qFromLittleEndian<quint16>(Data.constData() + p);
            if (unit == 0) return Fail(QStringLiteral("a line of UTF-16 text holds a zero character"), p);
            if (unit == 0x2029) {
                line = Data.mid(Pos, p - Pos);
                Pos = p + 2;
                return true;
            }
            p += 2;
        }
    }
    default: {
        LastLineSingleByte = true;
        qsizetype p = Pos;
        while (p < size && Data[p] != '\r' && Data[p] != '\n' && Data[p] != '\0')
            ++p;
        if (p >= size) return Fail(QStringLiteral("the document ends inside a record"));
        if (Data[p] == '\0') return Fail(QStringLiteral("a line holds a zero byte"), p);
        line = Data.mid(Pos, p - Pos);
        Pos = p;
        return true;
    }
    }
}

bool TRVFReader::FinishLine() {
    if (!LastLineSingleByte) return true;
    if (Syntax == TRVFLineSyntax::BinaryNext || Syntax == TRVFLineSyntax::Utf16Next) {
        // The switch needs exactly CR LF, because a looser rule could eat data: a block of length
        // 10 begins with the byte 10, which is also LF.
        if (Data.size() - Pos < 2 || Data[Pos] != '\r' || Data[Pos + 1] != '\n')
            return Fail(Syntax == TRVFLineSyntax::BinaryNext
                            ? QStringLiteral("a line end is missing before a binary block")
                            : QStringLiteral("a line end is missing before UTF-16 text"),
                        Pos);
        Pos += 2;
        Syntax = Syntax == TRVFLineSyntax::BinaryNext ? TRVFLineSyntax::Binary : TRVFLineSyntax::Utf16;
        return true;
    }
    // Takes CR, LF or CR LF, but one line end at most, so an empty line that follows remains a
    // line of its own.
    if (Pos < Data.size() && Data[Pos] == '\r') ++Pos;
    if (Pos < Data.size() && Data[Pos] == '\n') ++Pos;
    return true;
}

// Fills Header from one line and prepares RecordItem for text and for known kinds. The reads
// follow the order of the fields and cannot be rearranged. Style numbers are checked against the
// tables as they stand at this moment, so a style must be in the table before an item that uses
// it.
bool TRVFReader::ParseRVFHeaderLine(const QByteArray& line) {
    const QString bad = QStringLiteral("a record header does not parse");
    Header = TRVFHeader();
    RecordItem.reset();
    TRVFFieldCursor cursor(line);
    if (!RVFReadStyleNo(cursor, Doc.Styles, Header.StyleNo)) return Fail(bad);
    // A version line has no data lines and no further fields. Its numbers stay in force for the
    // headers after it and decide which fields those have.
    if (Header.StyleNo == rvsVersion) {
        if (!RVFReadInteger(cursor, VersionMajor) || !RVFReadInteger(cursor, VersionMinor)) return Fail(bad);
        Header.VersionMajor = VersionMajor;
        Header.VersionMinor = VersionMinor;
        return true;
    }
    if (!RVFReadInteger(cursor, Header.LineCount)) return Fail(bad);
    // Each data line takes up at least one byte, so a count above the number of bytes left cannot
    // be true.
    if (Header.LineCount < 0 || Header.LineCount > MaxLineCount || Header.LineCount > Data.size() - Pos)
        return Fail(QStringLiteral("a record's line count (%1) is out of range").arg(Header.LineCount));
    if (!RVFReadParaNo(cursor, Doc.Styles, Header.ParaNo)) return Fail(bad);
    // -1 is the one negative number with a meaning: the item continues the paragraph before it.
    if (Header.ParaNo < -1)
        return Fail(QStringLiteral("a paragraph number (%1) is out of range").arg(Header.ParaNo));
    if (VersionMajor > 0 && VersionMinor > 1) {
        int options = 0;
        if (!RVFReadInteger(cursor, options)) return Fail(bad);
        Header.Options = quint8(options & RVItemStoredOptionsMask);
    }
    if (!RVFReadInteger(cursor, Header.ReadMode)) return Fail(bad);
    if (!RVFReadTag(cursor, VersionMajor > 1 || VersionMinor > 2, Header.Tag)) return Fail(bad);
    Header.VersionMajor = VersionMajor;
    Header.VersionMinor = VersionMinor;

    switch (Header.StyleNo) {
    case rvsCheckpoint: {
        // Flags that are missing count as 0.
        int flag = 0;
        if (!cursor.AtEnd()) {
            if (!RVFReadInteger(cursor, flag)) return Fail(bad);
            Header.CPRaiseEvent = flag != 0;
        }
        if (!cursor.AtEnd()) {
            if (!RVFReadInteger(cursor, flag)) return Fail(bad);
            Header.CPPersistent = flag != 0;
        }
        return true;
    }
    case rvsDocRecord:
        if (!RVFReadInteger(cursor, Header.DocRecordKind)) return Fail(bad);
        return true;
    case rvsBackground:
        // The background style and colour; a header that ends before them
        // leaves the defaults.
        if (!cursor.AtEnd() && !RVFReadInteger(cursor, Header.BackgroundStyle)) return Fail(bad);
        if (!cursor.AtEnd() && !RVFReadInteger(cursor, Header.BackgroundColor)) return Fail(bad);
        return true;
    default:
        break;
    }

    if (Header.StyleNo >= 0) {
        if (Header.StyleNo >= TextTableSize())
            return Fail(QStringLiteral("text style %1 is not in the style table").arg(Header.StyleNo));
        auto prototype = std::make_unique<TRVTextItemInfo>(Header.StyleNo);
        prototype->ItemOptions = Header.Options;
        prototype->ParaNo = Header.ParaNo;
        prototype->Tag = Header.Tag;
        RecordItem = std::move(prototype);
    } else {
        RecordItem = CreateRVItemByStyleNo(Header.StyleNo);
        if (!RecordItem) return true; // an unknown kind: its record is passed over
        RecordItem->ItemOptions = Header.Options;
        RecordItem->ParaNo = Header.ParaNo;
        RecordItem->Tag = Header.Tag;
    }
    // Comes after unknown kinds have left, so a record that is going to be passed over does not
    // fail on its paragraph number.
    if (Header.ParaNo >= ParaTableSize())
        return Fail(QStringLiteral("paragraph style %1 is not in the style table").arg(Header.ParaNo));
    if (Header.StyleNo < 0) {
        QString error;
        if (!RecordItem->ReadRVFHeaderTail(cursor, Header, &error))
            return Fail(error.isEmpty() ? bad : error);
    }
    return true;
}

// Chooses the handling from Header. It runs before the end of the header line is taken, since it
// may ask for a binary or UTF-16 line next. A record without data lines is completed here, because
// Run calls EndRecord only after a data line.
bool TRVFReader::BeginRecord() {
    LineNo = 0;
    State = TState::Header;
    const int style = Header.StyleNo;
    if (style == rvsVersion) return true;

    if (style >= 0) {
        Record = TRecord::Text;
    } else if (style == rvsCheckpoint) {
        Record = TRecord::Checkpoint;
    } else if (style == rvsDocRecord) {
        const int kind = Header.DocRecordKind;
        if (kind == rvftkTextStyles || kind == rvftkParaStyles || kind == rvftkListStyles) {
            Record = TRecord::DocRecord;
        } else if (kind == rvfdrMarkerListState && !Inserting) {
            // Where a fragment starts inside a numbered list: read only when
            // the fragment is inserted; a whole document has no use for it.
            Record = TRecord::Passed;
        } else if (Inserting && (kind == rvfdrLayout || kind == rvfdrDocProperties)) {
            // The document read into keeps its own layout and properties.
            Record = TRecord::Passed;
        } else if (kind == rvfdrLayout && Header.LineCount == 2) {
            // The two lines are the empty one and the block. A layout with any other count falls
            // to the last branch and is reported as lost.
            Record = TRecord::Layout;
        } else if (kind == rvfdrDocProperties && Header.ReadMode == rvfrmText) {
            Record = TRecord::DocProperties;
            PendingProperties.clear();
        } else {
            Record = TRecord::Passed;
            Lose(QStringLiteral("document records of kind %1").arg(kind));
        }
    } else if (style == rvsBackground) {
        if (Inserting) {
            Record = TRecord::Passed;
        } else if (Header.LineCount == 0 || Header.LineCount == 2) {
            Record = TRecord::Background;
            // The read mode of a record with a picture follows the writer's
            // mode; only a record without one keeps it as read.
            PendingBackground = TRVBackgroundRecord{Header.ParaNo,          Header.Options,
                                                    Header.LineCount == 0 ? Header.ReadMode : 0,
                                                    Header.Tag,
                                                    Header.BackgroundStyle, Header.BackgroundColor,
                                                    {},                     {}};
        } else {
            Record = TRecord::Passed;
            Lose(QStringLiteral("the document's background"));
        }
    } else if (RecordItem && (Header.LineCount == 0 || RecordItem->ReadsRVFLines())) {
        // An item that reads no data lines is accepted only when the record has none; otherwise
        // the record is passed over and reported.
        Record = TRecord::KindItem;
    } else {
        Record = TRecord::Passed;
        Lose(QStringLiteral("items of a kind this program does not know (style %1)").arg(style));
    }

    if (Header.LineCount == 0) {
        switch (Record) {
        case TRecord::Text:
        case TRecord::KindItem:
            // A text record without lines still gives one item, with empty text.
            return AddRVFItem(std::move(RecordItem));
        case TRecord::Checkpoint:
            Lose(QStringLiteral("a checkpoint without its name"));
            return true;
        case TRecord::Background:
        case TRecord::DocProperties:
            // A background without a picture and an empty property list have nothing more to wait
            // for, so they are stored now.
            return EndRecord();
        default:
            return true;
        }
    }

    State = Record == TRecord::Passed ? TState::Skip : TState::Lines;
    // UTF-16 text written as hexadecimal is made of single-byte lines and needs no switch.
    if (Record == TRecord::Text && (Header.Options & rvioUnicode) && Header.ReadMode != rvfrmUnicodeHex)
        Syntax = TRVFLineSyntax::Utf16Next;
    // With a single data line, that line is the block, so the switch is asked for here. With more
    // lines, ReadDataLine asks for it just before the last.
    if (State == TState::Skip && Header.ReadMode == rvfrmBinary && Header.LineCount == 1)
        Syntax = TRVFLineSyntax::BinaryNext;
    return true;
}

bool TRVFReader::ReadDataLine(const QByteArray& line) {
    // True on the last line but one: in a record of 3 lines, at LineNo 1.
    const bool beforeLast = LineNo == Header.LineCount - 2;
    switch (Record) {
    case TRecord::Text: {
        // Each line becomes an item of its own. Three lines with paragraph number 0 start three
        // paragraphs; with -1 each continues the item before it where AddRVFItem allows that.
        auto item = RecordItem->Clone();
        auto& text = static_cast<TRVTextItemInfo&>(*item);
        if (Header.Options & rvioUnicode) {
            if (Header.ReadMode == rvfrmUnicodeHex) {
                QString wide;
                if (!RVFHexToWide(line, wide))
                    return Fail(QStringLiteral("a line of UTF-16 text is not hexadecimal"));
                text.SetText(wide, true);
            } else {
                text.ItemText = line;
            }
        } else {
            text.ItemText = line;
        }
        return AddRVFItem(std::move(item));
    }
    case TRecord::Checkpoint:
        // The first checkpoint is kept. A further line of the same checkpoint record ends up here
        // as well.
        if (PendingCheckpoint) {
            Lose(QStringLiteral("a second checkpoint before the same item"));
            return true;
        }
        PendingCheckpoint = TRVCPInfo{line, Header.Tag, Header.CPRaiseEvent, Header.CPPersistent};
        return true;
    case TRecord::DocRecord:
        if (LineNo == 0) {
            // The first line names the style sheet; the body follows.
            if (Header.ReadMode == rvfrmBinary && Header.LineCount >= 2) Syntax = TRVFLineSyntax::BinaryNext;
            return true;
        }
        if (LineNo == 1) return ReadRVFDocumentRecord(line);
        Lose(QStringLiteral("lines of a document record that are not known"));
        return true;
    case TRecord::KindItem: {
        TRVFLineContext context;
        context.LineNo = LineNo;
        context.LineCount = Header.LineCount;
        context.ReadMode = Header.ReadMode;
        context.Syntax = &Syntax;
        context.Document = &Doc;
        // The item can set Syntax through the context, and FinishLine acts on it afterwards. The
        // item's losses are copied before the result is tested, so they reach the report even when
        // the line fails.
        const bool ok = RecordItem->ReadRVFLine(line, context);
        for (const QString& loss : context.Losses)
            Lose(loss);
        if (!ok)
            return Fail(context.Error.isEmpty() ? QStringLiteral("an item's data line does not parse")
                                                : context.Error);
        return true;
    }
    case TRecord::Background:
        if (LineNo == 0) {
            // If the class name is empty, EndRecord does not store the record.
            PendingBackground.PictureClass = line;
            if (Header.ReadMode == rvfrmBinary) Syntax = TRVFLineSyntax::BinaryNext;
            // A picture without a class name could not be written back.
            if (line.isEmpty()) Lose(QStringLiteral("the document's background"));
        } else if (Header.ReadMode == rvfrmBinary) {
            PendingBackground.PictureData = line;
        } else if (Header.ReadMode != rvfrmText || !RVFHexToString(line, PendingBackground.PictureData)) {
            // Backgrounds are not loaded, so the reading goes on; the
            // picture cannot be kept.
            PendingBackground.PictureClass.clear();
            Lose(QStringLiteral("the document's background"));
        }
        return true;
    case TRecord::Layout: {
        if (LineNo == 0) {
            // The layout is written with an empty first line, so text here could not be kept. The
            // loss noted now also stops the block on the next line from being stored.
            if (!line.isEmpty()) Lose(QStringLiteral("the document's layout"));
            if (Header.ReadMode == rvfrmBinary) Syntax = TRVFLineSyntax::BinaryNext;
            return true;
        }
        // Layouts are not loaded into notes: a block that cannot be kept
        // does not fail the reading, it is reported.
        TRVLayoutInfo layout;
        const bool read = Header.ReadMode == rvfrmBinary ? layout.LoadBinary(line)
                          : Header.ReadMode == rvfrmText ? layout.LoadFromHex(line)
                                                         : false;
        if (read && !Losses.contains(QStringLiteral("the document's layout")))
            Doc.Records.Layout = layout;
        else
            Lose(QStringLiteral("the document's layout"));
        return true;
    }
    case TRecord::DocProperties:
        PendingProperties.append(line);
        return true;
    case TRecord::Passed:
        // The content is not used, but a binary last line must still be read by its length;
        // otherwise its bytes would be taken for lines and headers.
        if (Header.ReadMode == rvfrmBinary && beforeLast) Syntax = TRVFLineSyntax::BinaryNext;
        return true;
    }
    return true;
}

bool TRVFReader::EndRecord() {
    State = TState::Header;
    // ReadLine leaves UTF-16 on from one line to the next, so it is switched off here. Otherwise
    // the next header would be read as UTF-16.
    if (Syntax == TRVFLineSyntax::Utf16) Syntax = TRVFLineSyntax::SingleByte;
    if (Record == TRecord::KindItem) return AddRVFItem(std::move(RecordItem));
    RecordItem.reset();
    if (Record == TRecord::Background) {
        const bool picture = Header.LineCount == 2;
        // An empty class name in a record with a picture means that the picture was lost, so the
        // whole record is left out rather than kept in part.
        if (!picture || !PendingBackground.PictureClass.isEmpty()) Doc.Records.Background = PendingBackground;
    } else if (Record == TRecord::DocProperties) {
        Doc.Records.Properties = PendingProperties;
    }
    return true;
}

// Fits an item to the document and puts it in. The order matters: numbers are mapped before the
// document's tables are looked up with them, and the checkpoint is attached after the last return
// that drops an item. A checkpoint that stood before a dropped item therefore goes to the next one
// that is kept.
bool TRVFReader::AddRVFItem(std::unique_ptr<TCustomRVItemInfo> item) {
    if (!item) return true;
    if (!item->IsValid()) {
        Lose(item->DropReason());
        return true;
    }

    // Paragraph: -1 continues the previous item's paragraph, unless there is
    // none or one side occupies a whole line; then a paragraph starts in
    // style 0. Any other number starts a paragraph in that style.
    const quint8 options = item->ItemOptions;
    const TCustomRVItemInfo* previous = PreviousItem();
    if (item->ParaNo == -1 && previous && !previous->IsFullLine() && !item->IsFullLine()) {
        item->ParaNo = previous->ParaNo;
        item->SetStoredOptions(quint8(options | rvioSameAsPrev));
    } else {
        // The map is indexed with the stream's number, which the header check has bounded. With
        // the map 1, 2 a stored 0 becomes 1, while a -1 that has to start a paragraph takes the
        // document's own style 0, unmapped.
        item->ParaNo = item->ParaNo == -1 ? 0 : (ParaMap ? (*ParaMap)[item->ParaNo] : item->ParaNo);
        item->SetStoredOptions(quint8(options & ~rvioSameAsPrev));
    }
    // This also covers the 0 chosen above when the document has no paragraph styles at all.
    if (item->ParaNo >= Doc.Styles.ParaStyles.size())
        return Fail(QStringLiteral("paragraph style %1 is not in the style table").arg(item->ParaNo));

    if (item->IsText()) {
        auto& text = static_cast<TRVTextItemInfo&>(*item);
        if (TextMap) text.StyleNo = (*TextMap)[text.StyleNo];
        // The reference points into the table. UnicodeStyleFor below may append a style and so
        // move the table's storage, so the reference must not be used after that call.
        const TFontInfo& style = Doc.Styles.TextStyles[text.StyleNo];
        if (Inserting && (style.Protection & rvprRVFInsertProtect)) {
            Lose(QStringLiteral("text in styles protected against insertion"));
            return true;
        }
        if (text.IsUnicode() && !style.Unicode) {
            // Single-byte text only when the code page holds every character;
            // otherwise the text stays UTF-16 in a UTF-16 copy of the style.
            // A UTF-16 line may hold line ends, which single-byte text cannot.
            const QString wide = text.Text();
            const bool oneLine = !wide.contains(QLatin1Char('\r')) && !wide.contains(QLatin1Char('\n'));
            if (!oneLine || !text.SetText(wide, false)) {
                text.StyleNo = Doc.UnicodeStyleFor(text.StyleNo);
                text.SetRawText(text.ItemText, true);
            }
        } else if (!text.IsUnicode() && style.Unicode) {
            // Text in a UTF-16 style is held as UTF-16, so single-byte text is widened here. The
            // test that a later text style table fits the items compares the same two flags.
            text.SetText(text.Text(), true);
        }
    }

    if (item->StyleNo == rvsListMarker) {
        // The list number is mapped onto the document's lists when inserting;
        // one beyond the list table becomes the first list, or none.
        auto& marker = static_cast<TRVMarkerItemInfo&>(*item);
        // With the map 1, 2 a marker of stored list 0 moves to list 1 of the document. A negative
        // number is left as it is.
        if (ListMap && marker.ListNo >= 0 && marker.ListNo < ListMap->size()) marker.ListNo = (*ListMap)[marker.ListNo];
        if (marker.ListNo >= Doc.Styles.ListStyles.size()) marker.ListNo = Doc.Styles.ListStyles.isEmpty() ? -1 : 0;
    }
    LastAddedMarker = item->StyleNo == rvsListMarker;

    if (Doc.ItemCount() >= MaxItemCount)
        return Fail(QStringLiteral("the document holds more than %1 items").arg(MaxItemCount));
    if (PendingCheckpoint) {
        item->Checkpoint = std::move(PendingCheckpoint);
        PendingCheckpoint.reset();
    }
    if (Inserting)
        Doc.Items.insert(Doc.Items.begin() + InsertIndex++, std::move(item));
    else
        Doc.Items.push_back(std::move(item));
    return true;
}

// Puts a fully read table to use: a reading that does not insert replaces the document's table,
// while inserting adds the styles it lacks and leaves a map. Once a map exists, a further table of
// that sort changes nothing, as items may already have been numbered by the first.
template <typename S>
bool TRVFReader::ApplyRVFStyleCollection(QList<S>& table, QList<S>& scratch, std::optional<QList<int>>& map,
                                         TRVFReaderStyleMode mode, bool fitsItems, const char* what) {
    if (scratch.isEmpty() || mode == rvf_sIgnore || map) return true;
    if (!Inserting) {
        // Items read before the table keep their numbers; a table that does
        // not hold them, or whose styles no longer match their text, would
        // leave them pointing nowhere.
        if (!fitsItems)
            return Fail(QStringLiteral("a %1 table comes after items that it does not hold")
                            .arg(QLatin1String(what)));
        table = scratch;
        return true;
    }
    QList<int> numbers;
    // With A and B in the document and B and C stored, B is found at 1, C is added at 2, and the
    // map becomes 1, 2. Styles are only appended, so the numbers of items already in the document
    // stay valid.
    for (const S& style : scratch) {
        qsizetype found = table.indexOf(style);
        if (found < 0) {
            table.append(style);
            found = table.size() - 1;
        }
        numbers.append(int(found));
    }
    map = numbers;
    return true;
}

// Turns the body line of a style table into bytes and reads them into a scratch list. The
// document's table is touched only after the whole list has been read, so a damaged one leaves it
// unchanged.
bool TRVFReader::ReadRVFDocumentRecord(const QByteArray& line) {
    const int kind = Header.DocRecordKind;
    QByteArray body;
    if (Header.ReadMode == rvfrmBinary) {
        body = line;
    } else if (Header.ReadMode == rvfrmText) {
        if (!RVFHexToString(line, body)) return Fail(QStringLiteral("a style table is not hexadecimal"));
    }
    // List styles have no mode of their own and follow that of the paragraph styles.
    const TRVFReaderStyleMode mode =
        kind == rvftkTextStyles ? Doc.RVFOptions.TextStylesReadMode : Doc.RVFOptions.ParaStylesReadMode;
    if (body.isEmpty() || mode == rvf_sIgnore) return true;
    if (quint8(body[0]) != rvvaCollection)
        return Fail(QStringLiteral("a style table does not begin with the byte 14"));

    QString error;
    qsizetype trailing = 0;
    auto checkTrailing = [&] {
        if (trailing > 0) Lose(QStringLiteral("bytes after the end of a style table"));
    };
    switch (kind) {
    case rvftkTextStyles: {
        TFontInfos scratch;
        if (!ReadRVFStyleCollection(body, scratch, &error, &trailing)) return Fail(error);
        checkTrailing();
        // Items already present must find their style in the new table, with the same encoding. A
        // UTF-16 text in style 2 needs at least 3 entries, of which entry 2 is a UTF-16 style.
        bool fits = true;
        for (int i = 0; i < Doc.ItemCount() && fits; ++i) {
            const TRVTextItemInfo* text = Doc.TextItem(i);
            fits = !text ||
                   (text->StyleNo < scratch.size() && scratch[text->StyleNo].Unicode == text->IsUnicode());
        }
        return ApplyRVFStyleCollection(Doc.Styles.TextStyles, scratch, TextMap, mode, fits, "text style");
    }
    case rvftkParaStyles: {
        TParaInfos scratch;
        if (!ReadRVFStyleCollection(body, scratch, &error, &trailing)) return Fail(error);
        checkTrailing();
        // For paragraphs the number alone decides: an item in style 2 needs a table of at least 3.
        bool fits = true;
        for (int i = 0; i < Doc.ItemCount() && fits; ++i)
            fits = Doc.Item(i).ParaNo < scratch.size();
        return ApplyRVFStyleCollection(Doc.Styles.ParaStyles, scratch, ParaMap, mode, fits,
                                       "paragraph style");
    }
    // List styles, since BeginRecord lets just the three table kinds reach this method.
    default: {
        TRVListInfos scratch;
        if (!ReadRVFStyleCollection(body, scratch, &error, &trailing)) return Fail(error);
        checkTrailing();
        return ApplyRVFStyleCollection(Doc.Styles.ListStyles, scratch, ListMap, mode, true, "list style");
    }
    }
}

// Drives the reading until the data ends or a step fails, then closes the document and fills the
// report. The closing steps run after a failure too, because the items read before it stay in the
// document.
void TRVFReader::Run(TRVFReadReport& report) {
    EnsureItemTypeRegistry();
    bool ok = true;
    while (ok && Pos < Data.size()) {
        QByteArray line;
        if (!ReadLine(line)) {
            ok = false;
            break;
        }
        if (State == TState::Header) {
            // FinishLine comes last because it takes the line's end according to the Syntax that
            // BeginRecord has just set.
            ok = ParseRVFHeaderLine(line) && BeginRecord() && FinishLine();
        } else {
            ok = ReadDataLine(line);
            // The count is raised after the line is handled, so ReadDataLine sees 0 for the first.
            // EndRecord runs before FinishLine, which still has to take the end of a single-byte
            // last line.
            if (ok && ++LineNo == Header.LineCount) ok = EndRecord();
            ok = ok && FinishLine();
        }
    }
    // The data can end neatly after a line although the header announced more, for example after 2
    // lines of 3. ReadLine has no reason to fail then, so it is caught here.
    if (ok && State != TState::Header) ok = Fail(QStringLiteral("the document ends inside a record"), Pos);

    // A list marker is never the last item: an empty text continues its
    // paragraph.
    if (LastAddedMarker && !Doc.Styles.TextStyles.isEmpty()) {
        // This is the marker itself, as it was the last item added.
        const TCustomRVItemInfo* marker = PreviousItem();
        auto text = std::make_unique<TRVTextItemInfo>(0);
        text->ParaNo = marker ? marker->ParaNo : 0;
        text->SetStoredOptions(rvioSameAsPrev);
        // This item does not go through AddRVFItem, so its encoding is matched to style 0 here.
        if (Doc.Styles.TextStyles[0].Unicode) text->SetRawText({}, true);
        if (Inserting)
            Doc.Items.insert(Doc.Items.begin() + InsertIndex++, std::move(text));
        else
            Doc.Items.push_back(std::move(text));
    }

    // A checkpoint that no item took belongs to the end of the document. It is kept there only if
    // the reading succeeded, reached that end and found no end checkpoint in place; after an
    // insertion in the middle it is reported as lost.
    if (PendingCheckpoint) {
        if (ok && (!Inserting || InsertIndex == Doc.ItemCount()) && !Doc.EndCheckpoint)
            Doc.EndCheckpoint = std::move(PendingCheckpoint);
        else
            Lose(QStringLiteral("a checkpoint at the end"));
    }
    report.Success = ok;
    report.Error = Error;
    report.ErrorOffset = ok ? -1 : ErrorOffset;
    report.Losses = Losses;
    report.Complete = ok && Losses.isEmpty();
}

// Adds to what the document already holds. Without a report from the caller a local one is filled,
// so the result can still be returned. An empty stream succeeds and adds nothing.
bool TCustomRVData::ReadRVFStream(QIODevice& stream, TRVFReadReport* report) {
    const QByteArray data = stream.readAll();
    TRVFReadReport own;
    TRVFReader(*this, data, false, ItemCount()).Run(report ? *report : own);
    return (report ? *report : own).Success;
}

// Clear leaves the style tables, so a stream that brings none is read against those already in the
// document.
bool TCustomRVData::LoadRVFFromStream(QIODevice& stream, TRVFReadReport* report) {
    Clear();
    return ReadRVFStream(stream, report);
}

// An index outside the document is brought to the nearest end: with 5 items, -3 inserts before the
// first and 9 after the last. After a failure, the items and styles added so far remain.
bool TCustomRVData::ReadRVFAt(QIODevice& stream, int itemIndex, TRVFReadReport* report) {
    const QByteArray data = stream.readAll();
    TRVFReadReport own;
    TRVFReader(*this, data, true, qBound(0, itemIndex, ItemCount())).Run(report ? *report : own);
    return (report ? *report : own).Success;
}
