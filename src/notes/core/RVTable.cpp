/*
 * Converts a table between its stored body and a TRVTable, in both directions. Reading checks the
 * signature, then takes properties by name until an end marker, sending pictures, cells and row
 * alignments to readers of their own and the rest to the two tables of property definitions. A
 * cell's document is loaded as a document in its own right, so tables can nest, and a per-thread
 * counter limits the depth. The first failure stops the reading, and its text goes from the value
 * reader into the table's Error. Writing mirrors that layout, but puts back a cell's stored bytes
 * unless the cell was edited.
 */
#include "notes/core/RVTable.h"

#include "notes/core/RVFPropDefs.h"
#include "notes/core/RVPicture.h"

#include <QtEndian>

using namespace RVFProps;

namespace {

const QByteArray Signature("TPF0");
const QByteArray TableClass("TRVTableSW");
const QByteArray CellClass("TD");

// A table never holds more places than this; a larger grid is damage.
constexpr qint64 MaxGridPlaces = 1 << 20;
// The first byte of a component that carries flags (inherited, child
// position, inline) before its class name.
constexpr quint8 ComponentFlagsMark = 0xF0;
constexpr quint8 ComponentFlagChildPos = 0x02;

// Counts the cell documents being loaded inside one another on this thread. It is per thread so
// that loads running in parallel do not use up each other's depth.
thread_local int TableNesting = 0;

// The position of a name is the value of its enumerator: rvbsTiled stands at index 2 and equals 2.
// A new style has to take the same place in the enum and here. The table and its cells share this
// list.
const TNames BackgroundStyleNames = {"rvbsColor", "rvbsStretched", "rvbsTiled", "rvbsCentered"};
const TNames BorderStyleNames = {"rvtbRaised", "rvtbLowered", "rvtbColor", "rvtbRaisedColor",
                                 "rvtbLoweredColor"};

// The default given with a property equals the initialiser of the same member in
// TRVTableProperties. Keep the two in step: a property absent from a body leaves the member at its
// initialiser.
const TPropDefs<TRVTableProperties>& TablePropDefs() {
    using S = TRVTableProperties;
    // Built on the first call and shared afterwards; the language makes the initialisation of a
    // local static happen once even with several threads.
    static const TPropDefs<S> defs = [] {
        TPropDefs<S> d;
        // The names follow the bits of TRVTableOption from the lowest up: rvtoColSelect is the
        // fifth name and has the value 1 << 4. The default is taken from a fresh structure, so it
        // cannot drift from the initialiser.
        d.push_back(SetProp<S>(
            "T.Options", [](auto& s) -> auto& { return s.Options; },
            {"rvtoEditing", "rvtoRowSizing", "rvtoColSizing", "rvtoRowSelect", "rvtoColSelect",
             "rvtoRTFSaveCellPixelBestWidth", "rvtoRTFAllowAutofit", "rvtoHideGridLines",
             "rvtoOverlappingCorners", "rvtoCellBelowBorders"},
            S().Options));
        d.push_back(SetProp<S>(
            "T.PrintOptions", [](auto& s) -> auto& { return s.PrintOptions; },
            {"rvtoHalftoneBorders", "rvtoRowsSplit", "rvtoWhiteBackground"}, S().PrintOptions));
        d.push_back(IntProp<S>(
            "T.BestWidth", [](auto& s) -> auto& { return s.BestWidth; }, 0));
        d.push_back(ColorProp<S>(
            "T.Color", [](auto& s) -> auto& { return s.Color; }, clWindow));
        d.push_back(EnumProp<S>(
            "T.BackgroundStyle", [](auto& s) -> auto& { return s.BackgroundStyle; }, BackgroundStyleNames, 0));
        d.push_back(IntProp<S>(
            "T.HeadingRowCount", [](auto& s) -> auto& { return s.HeadingRowCount; }, 0));
        d.push_back(StringProp<S>(
            "T.TextRowSeparator", [](auto& s) -> auto& { return s.TextRowSeparator; }));
        d.push_back(StringProp<S>(
            "T.TextColSeparator", [](auto& s) -> auto& { return s.TextColSeparator; }));
        d.push_back(IntProp<S>(
            "T.BorderWidth", [](auto& s) -> auto& { return s.BorderWidth; }, 0));
        d.push_back(ColorProp<S>(
            "T.BorderColor", [](auto& s) -> auto& { return s.BorderColor; }, clWindowText));
        d.push_back(ColorProp<S>(
            "T.BorderLightColor", [](auto& s) -> auto& { return s.BorderLightColor; }, clBtnHighlight));
        d.push_back(EnumProp<S>(
            "T.BorderStyle", [](auto& s) -> auto& { return s.BorderStyle; }, BorderStyleNames, rvtbRaised));
        d.push_back(IntProp<S>(
            "T.BorderVSpacing", [](auto& s) -> auto& { return s.BorderVSpacing; }, 2));
        d.push_back(IntProp<S>(
            "T.BorderHSpacing", [](auto& s) -> auto& { return s.BorderHSpacing; }, 2));
        d.push_back(IntProp<S>(
            "T.CellBorderWidth", [](auto& s) -> auto& { return s.CellBorderWidth; }, 0));
        d.push_back(ColorProp<S>(
            "T.CellBorderColor", [](auto& s) -> auto& { return s.CellBorderColor; }, clWindowText));
        d.push_back(ColorProp<S>(
            "T.CellBorderLightColor", [](auto& s) -> auto& { return s.CellBorderLightColor; }, clBtnHighlight));
        d.push_back(IntProp<S>(
            "T.CellPadding", [](auto& s) -> auto& { return s.CellPadding; }, 1));
        // Cell borders are lowered by default while the table's own border is raised, although
        // both use the same list of names.
        d.push_back(EnumProp<S>(
            "T.CellBorderStyle", [](auto& s) -> auto& { return s.CellBorderStyle; }, BorderStyleNames,
            rvtbLowered));
        d.push_back(IntProp<S>(
            "T.VRuleWidth", [](auto& s) -> auto& { return s.VRuleWidth; }, 0));
        d.push_back(ColorProp<S>(
            "T.VRuleColor", [](auto& s) -> auto& { return s.VRuleColor; }, clWindowText));
        d.push_back(IntProp<S>(
            "T.HRuleWidth", [](auto& s) -> auto& { return s.HRuleWidth; }, 0));
        d.push_back(ColorProp<S>(
            "T.HRuleColor", [](auto& s) -> auto& { return s.HRuleColor; }, clWindowText));
        d.push_back(IntProp<S>(
            "T.CellVSpacing", [](auto& s) -> auto& { return s.CellVSpacing; }, 2));
        d.push_back(IntProp<S>(
            "T.CellHSpacing", [](auto& s) -> auto& { return s.CellHSpacing; }, 2));
        d.push_back(BoolProp<S>(
            "T.VOutermostRule", [](auto& s) -> auto& { return s.VOutermostRule; }, false));
        d.push_back(BoolProp<S>(
            "T.HOutermostRule", [](auto& s) -> auto& { return s.HOutermostRule; }, false));
        return d;
    }();
    return defs;
}

// Works as the table's definitions do, with defaults equal to the initialisers in
// TRVTableCellProperties. The document and the background picture are missing here because
// ReadCell and WriteCell handle them by name.
const TPropDefs<TRVTableCellProperties>& CellPropDefs() {
    using S = TRVTableCellProperties;
    static const TPropDefs<S> defs = [] {
        TPropDefs<S> d;
        d.push_back(ColorProp<S>(
            "C.Color", [](auto& s) -> auto& { return s.Color; }, clNone));
        d.push_back(ColorProp<S>(
            "C.BorderColor", [](auto& s) -> auto& { return s.BorderColor; }, clNone));
        d.push_back(ColorProp<S>(
            "C.BorderLightColor", [](auto& s) -> auto& { return s.BorderLightColor; }, clNone));
        d.push_back(IntProp<S>(
            "C.BestWidth", [](auto& s) -> auto& { return s.BestWidth; }, 0));
        d.push_back(IntProp<S>(
            "C.BestHeight", [](auto& s) -> auto& { return s.BestHeight; }, 0));
        d.push_back(BoolProp<S>(
            "C.VisibleBorders.Left", [](auto& s) -> auto& { return s.VisibleLeft; }, true));
        d.push_back(BoolProp<S>(
            "C.VisibleBorders.Right", [](auto& s) -> auto& { return s.VisibleRight; }, true));
        d.push_back(BoolProp<S>(
            "C.VisibleBorders.Top", [](auto& s) -> auto& { return s.VisibleTop; }, true));
        d.push_back(BoolProp<S>(
            "C.VisibleBorders.Bottom", [](auto& s) -> auto& { return s.VisibleBottom; }, true));
        d.push_back(EnumProp<S>(
            "C.VAlign", [](auto& s) -> auto& { return s.VAlign; },
            {"rvcTop", "rvcMiddle", "rvcBottom", "rvcVDefault"}, rvcVDefault));
        d.push_back(EnumProp<S>(
            "C.BackgroundStyle", [](auto& s) -> auto& { return s.BackgroundStyle; }, BackgroundStyleNames, 0));
        return d;
    }();
    return defs;
}

// The byte order is fixed whatever the machine, as TakePiece expects it: 258 becomes the bytes 02
// 01 00 00.
QByteArray Le32(qint32 value) {
    char raw[4];
    qToLittleEndian<qint32>(value, raw);
    return QByteArray(raw, 4);
}

// A length-prefixed piece inside a binary value; false when it does not fit.
bool TakePiece(const QByteArray& value, qsizetype& pos, QByteArray& piece) {
    // This comes first so that the four length bytes can be read, and so that the subtraction in
    // the check of the length cannot go below zero.
    if (value.size() - pos < 4) return false;
    const qint32 length = qFromLittleEndian<qint32>(value.constData() + pos);
    // The length is compared with what remains instead of being added to the position, so a huge
    // length cannot overflow. With 11 bytes and pos 0, 7 is the largest length accepted.
    if (length < 0 || length > value.size() - pos - 4) return false;
    // On success pos moves past the length and the piece, ready for the next call: a piece of 3
    // bytes read at 0 leaves pos at 7. On failure both pos and piece stay as they were.
    piece = value.mid(pos + 4, length);
    pos += 4 + length;
    return true;
}

// A background picture: within one binary value, the kind name and the
// file bytes, each behind an i32 length.
void WritePicture(TRVFValueWriter& w, const char* name, const TRVTablePicture& picture) {
    w.WritePropName(name);
    w.WriteBinary(Le32(qint32(picture.Kind.size())) + picture.Kind + Le32(qint32(picture.Data.size())) +
                  picture.Data);
}

bool ReadPicture(TRVFValueReader& r, std::optional<TRVTablePicture>& picture) {
    QByteArray value;
    if (!r.ReadBinary(value)) return false;
    // Read into a local first, so a picture that fails leaves the caller's picture untouched.
    TRVTablePicture read;
    qsizetype pos = 0;
    if (!TakePiece(value, pos, read.Kind) || !TakePiece(value, pos, read.Data))
        return r.Fail(QStringLiteral("a background picture does not fit its value"));
    // A picture object without data is made just to ask whether the kind name is known. The name
    // comes from the body and may be long, so the message quotes at most 64 bytes of it.
    if (!TRVPicture(read.Kind, {}).IsStandardKind())
        return r.Fail(QStringLiteral("a background picture of the unknown kind %1")
                          .arg(QString::fromLatin1(read.Kind.left(64))));
    picture = std::move(read);
    return true;
}

// The start of a component: its flags, when it carries any, its class name
// (which must be the one expected) and its name.
bool ReadComponentStart(TRVFValueReader& r, const QByteArray& expectedClass, QByteArray& name) {
    quint8 first = 0;
    if (!r.PeekType(first)) return r.Fail(QStringLiteral("a component is missing"));
    // All four high bits must be set for the byte to count as flags. 0xF2 passes and also has the
    // child position bit, so an integer follows it; 0x0A does not pass and is left in place as the
    // start of the class name.
    if ((first & ComponentFlagsMark) == ComponentFlagsMark) {
        r.ReadType(first);
        // The position is read only to move past it. Neither it nor the flags are kept, so a table
        // written again carries none.
        qint32 position = 0;
        if ((first & ComponentFlagChildPos) && !r.ReadInteger(position)) return false;
    }
    QByteArray className;
    if (!r.ReadShortString(className)) return false;
    if (className != expectedClass)
        return r.Fail(QStringLiteral("a component of the class %1 where %2 belongs")
                          .arg(QString::fromLatin1(className), QString::fromLatin1(expectedClass)));
    return r.ReadShortString(name);
}

// The end of a component: the end of its properties has been read; it
// holds no components of its own.
bool ReadComponentEnd(TRVFValueReader& r) {
    quint8 type = 0;
    if (!r.ReadType(type)) return false;
    // Called after the loop over the properties has taken their own end marker, so this is the
    // second of the two markers that close a component.
    if (type != rvvaNull) return r.Fail(QStringLiteral("a table component holds components of its own"));
    return true;
}

// Takes the end marker when it is next and otherwise leaves the byte for the reader of the
// element. The result tells whether reading worked, and end tells whether the list is over;
// callers must test them in that order.
bool NextIsEnd(TRVFValueReader& r, bool& end) {
    quint8 type = 0;
    if (!r.PeekType(type)) return r.Fail(QStringLiteral("the table body is cut short"));
    end = type == rvvaNull;
    if (end) r.ReadType(type);
    return true;
}

bool ReadCellDocument(TRVFValueReader& r, const TCustomRVData& owner, TRVTableCell& cell,
                      QStringList* losses) {
    QByteArray value;
    if (!r.ReadBinary(value)) return false;
    QByteArray rvf;
    qsizetype pos = 0;
    if (!TakePiece(value, pos, rvf)) return r.Fail(QStringLiteral("a cell's document does not fit its value"));
    // Kept before the document is parsed, so a cell that reads only in part is still written back
    // with its full stored bytes while it is not edited. An empty piece is kept too, which differs
    // from a cell stored without a document, where Data stays unset.
    cell.Data = rvf;
    auto document = std::make_shared<TCustomRVData>();
    // The owner's styles go in before the load, since the items refer to styles by number, and the
    // comparison after the load relies on them as well.
    document->Styles = owner.Styles;
    document->RVFOptions = owner.RVFOptions;
    if (!rvf.isEmpty()) {
        // Passes for counts 0 to 15, so at most sixteen cell documents load inside one another.
        // Going deeper fails the reader and with it the table being read, while an empty document
        // does not count.
        if (TableNesting >= MaxRVTableNesting)
            return r.Fail(QStringLiteral("tables are nested more than %1 deep").arg(MaxRVTableNesting));
        ++TableNesting;
        TRVFReadReport report;
        document->LoadRVFFromBytes(rvf, &report);
        // Lowered before the report is looked at, so that the next cell of the same table starts
        // from the same depth.
        --TableNesting;
        // A cell stored with style tables of its own reads into them.
        cell.OwnStyles = !(document->Styles == owner.Styles);
        // A document read in part is noted on the cell and in losses, but does not fail the
        // reader: the value was taken whole, so the reader already stands at the next property and
        // the table can go on.
        if (!report.Complete) {
            cell.DocumentComplete = false;
            if (losses)
                losses->append(QStringLiteral("a table cell read only in part (%1)")
                                   .arg(report.Error.isEmpty() ? report.Losses.join(QStringLiteral("; "))
                                                               : report.Error));
        }
    }
    cell.Document = std::move(document);
    return true;
}

bool ReadCell(TRVFValueReader& r, const TCustomRVData& owner, TRVTableCell& cell, QStringList* losses) {
    if (!ReadComponentStart(r, CellClass, cell.ComponentName)) return false;
    for (;;) {
        bool end = false;
        if (!NextIsEnd(r, end)) return false;
        if (end) break;
        QByteArray name;
        if (!r.ReadPropName(name)) return false;
        bool ok = false;
        // The document and the picture are accepted with or without the "C." prefix; WriteCell
        // writes the prefixed names.
        if (name == "C.Data" || name == "Data")
            ok = ReadCellDocument(r, owner, cell, losses);
        else if (name == "C.BackgroundImg" || name == "BackgroundImg")
            ok = ReadPicture(r, cell.Background);
        else
            ok = ReadProp(CellPropDefs(), name, cell.Props, r, "cell");
        if (!ok) return false;
    }
    // A cell stored without a document gets an empty one with the owner's styles, so that callers
    // can use Document without a null check. Data stays unset, and the cell is written without a
    // document again.
    if (!cell.Document) {
        auto empty = std::make_shared<TCustomRVData>();
        empty->Styles = owner.Styles;
        empty->RVFOptions = owner.RVFOptions;
        cell.Document = std::move(empty);
    }
    return ReadComponentEnd(r);
}

// "C": the rows, the columns and the list of cells. Cells are kept as they
// are read, so a list that breaks off leaves the cells before the break.
bool ReadCells(TRVFValueReader& r, const TCustomRVData& owner, TRVTable& table, QStringList* losses) {
    qint32 rows = 0;
    if (!r.ReadInteger(rows)) return false;
    if (rows < 0) return r.Fail(QStringLiteral("a table of %1 rows").arg(rows));
    // Set before the columns are known, so a body that breaks off here leaves rows with a column
    // count of 0. ShownColSpan allows for that.
    table.RowCount = rows;
    // With no rows, neither a column count nor a list follows; EncodeRVTableBody leaves them out
    // under the same condition.
    if (rows == 0) return true;
    qint32 cols = 0;
    if (!r.ReadInteger(cols)) return false;
    // Checked before the grid is allocated, and multiplied in 64 bits: 65536 rows by 65536 columns
    // is 2^32, which does not fit in 32 bits. 1024 by 1024 is exactly the limit and passes.
    if (cols <= 0 || qint64(rows) * cols > MaxGridPlaces)
        return r.Fail(QStringLiteral("a table of %1 rows and %2 columns").arg(rows).arg(cols));
    table.ColCount = cols;
    if (!r.Expect(rvvaList, "the list of cells")) return false;
    // One flag for a place, row by row. Stored cells carry no position, so these flags decide
    // where the next one belongs.
    std::vector<bool> covered(size_t(rows) * size_t(cols), false);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // In a grid of 2 rows and 3 columns, a first cell spanning 2 by 2 covers the indexes
            // 0, 1, 3 and 4. The next stored cells then belong at index 2 and index 5, and the
            // list holds three cells.
            if (covered[size_t(row) * size_t(cols) + size_t(col)]) continue;
            bool end = false;
            if (!NextIsEnd(r, end)) return false;
            if (end) return r.Fail(QStringLiteral("Wrong end of cells list"));
            TRVTableCell cell;
            cell.Row = row;
            cell.Col = col;
            if (!r.ReadInteger(cell.ColSpan) || !r.ReadInteger(cell.RowSpan)) return false;
            if (cell.ColSpan < 1 || cell.RowSpan < 1)
                return r.Fail(QStringLiteral("a cell spans %1 columns and %2 rows").arg(cell.ColSpan).arg(cell.RowSpan));
            if (!ReadCell(r, owner, cell, losses)) return false;
            // The end is worked out in 64 bits and cut at the edge of the grid, so a huge stored
            // span neither overflows nor marks flags outside the vector. The cell itself keeps the
            // span as stored.
            const int lastRow = int(qMin<qint64>(rows, qint64(row) + cell.RowSpan));
            const int lastCol = int(qMin<qint64>(cols, qint64(col) + cell.ColSpan));
            for (int y = row; y < lastRow; ++y)
                for (int x = col; x < lastCol; ++x)
                    covered[size_t(y) * size_t(cols) + size_t(x)] = true;
            // Added only after it has been read whole, so the cell at which the reading breaks off
            // is not in the list.
            table.Cells.push_back(std::move(cell));
        }
    }
    bool end = false;
    if (!NextIsEnd(r, end)) return false;
    // Once all places are filled the list must end. A further cell is an error, though the cells
    // already read stay in the table.
    if (!end) return r.Fail(QStringLiteral("Wrong end of cells list"));
    return true;
}

bool ReadRowVAlign(TRVFValueReader& r, TRVTable& table) {
    if (!r.Expect(rvvaList, "the list of row alignments")) return false;
    // Gathered apart and assigned at the end, so a list that breaks off leaves the table's
    // alignments as they were.
    QList<int> aligns;
    for (;;) {
        bool end = false;
        if (!NextIsEnd(r, end)) return false;
        if (end) break;
        qint32 value = 0;
        if (!r.ReadInteger(value)) return false;
        aligns.append(value);
    }
    table.RowVAlign = aligns;
    return true;
}

void WriteCell(TRVFValueWriter& w, const TRVTableCell& cell, const TRVFOptions& options) {
    // The spans stand in front of the component, where ReadCells takes them before it calls
    // ReadCell. They are written as stored, not as ShownColSpan and ShownRowSpan limit them.
    w.WriteInteger(cell.ColSpan);
    w.WriteInteger(cell.RowSpan);
    w.WritePropName(CellClass);
    w.WritePropName(cell.ComponentName);
    WriteProps(CellPropDefs(), cell.Props, w);
    std::optional<QByteArray> rvf = cell.Data;
    // An edited cell must have a document, because it is used here without a null check. Its
    // stored bytes are dropped, and when the document counts as empty nothing replaces them, so no
    // "C.Data" is written.
    if (cell.Edited) {
        rvf.reset();
        const TCustomRVData& document = *cell.Document;
        if (!IsEmptyRVTableCell(document)) {
            if (document.RVFOptions.SaveBinary == options.SaveBinary) {
                rvf = document.SaveEmbeddedRVF();
            } else {
                // The cell's document is shared and const, so the other form is set on a copy and
                // the cell keeps its own options.
                TCustomRVData copy = document;
                copy.RVFOptions.SaveBinary = options.SaveBinary;
                rvf = copy.SaveEmbeddedRVF();
            }
        }
    }
    if (rvf) {
        w.WritePropName("C.Data");
        w.WriteBinary(Le32(qint32(rvf->size())) + *rvf);
    }
    if (cell.Background) WritePicture(w, "C.BackgroundImg", *cell.Background);
    w.WriteType(rvvaNull); // end of the properties
    w.WriteType(rvvaNull); // no components inside
}

} // namespace

bool IsEmptyRVTableCell(const TCustomRVData& document) {
    // A checkpoint at the end is content too: a document with one is not empty even without items,
    // as leaving the document out would lose it.
    if (document.ItemCount() == 0) return !document.EndCheckpoint;
    // Any second item makes the document not empty. The pointer is also tested for null below, so
    // a single item that is not text does not count as empty.
    const TRVTextItemInfo* only = document.ItemCount() == 1 ? document.TextItem(0) : nullptr;
    return only && only->ItemText.isEmpty() && only->StyleNo == 0 && only->ParaNo == 0 && !only->Checkpoint &&
           only->Tag.isEmpty() && !document.EndCheckpoint;
}

bool SameRVTableCellItems(const TCustomRVData& a, const TCustomRVData& b) {
    // Asked before the counts are compared, because a document without items and one with a single
    // plain empty text are both empty although their counts are 0 and 1.
    if (IsEmptyRVTableCell(a) && IsEmptyRVTableCell(b)) return true;
    if (a.ItemCount() != b.ItemCount() || a.EndCheckpoint != b.EndCheckpoint) return false;
    for (int i = 0; i < a.ItemCount(); ++i)
        if (!a.Item(i).SameAs(b.Item(i))) return false;
    return true;
}

bool SharesRVTableStyles(const TRVTable& table) {
    // A table without cells gives true.
    return std::all_of(table.Cells.cbegin(), table.Cells.cend(), [](const TRVTableCell& cell) { return !cell.OwnStyles; });
}

const TRVTableCell* TRVTable::CellAt(int row, int col) const {
    // Searches the list from the front and compares only the starting place, so a place covered by
    // a span gives null. The pointer leads into Cells and is no longer valid once that vector
    // grows or is reordered.
    for (const TRVTableCell& cell : Cells)
        if (cell.Row == row && cell.Col == col) return &cell;
    return nullptr;
}

TRVTableCell* TRVTable::CellAt(int row, int col) {
    // std::as_const picks the const overload; without it this method would call itself without
    // end. Casting const away is allowed because this table is not const here.
    return const_cast<TRVTableCell*>(std::as_const(*this).CellAt(row, col));
}

int TRVTable::ShownColSpan(const TRVTableCell& cell) const {
    // With 4 columns, a cell at column 1 with a stored span of 5 shows 3, and a stored span of 0
    // shows 1. The inner qMax keeps the upper bound at 1 or more even when ColCount is 0, as
    // qBound needs bounds in order.
    return int(qBound(qint64(1), qint64(cell.ColSpan), qMax(qint64(1), qint64(ColCount) - cell.Col)));
}

int TRVTable::ShownRowSpan(const TRVTableCell& cell) const {
    return int(qBound(qint64(1), qint64(cell.RowSpan), qMax(qint64(1), qint64(RowCount) - cell.Row)));
}

bool ReadRVTableBody(const QByteArray& body, const TCustomRVData& owner, TRVTable& table, QStringList* losses) {
    // Starts from a fresh table, so nothing from an earlier reading remains. The losses list is
    // not cleared, only added to.
    table = TRVTable();
    TRVFValueReader r(body);
    r.What = QStringLiteral("table body");
    // The single way out on failure: it copies the reader's message into the table and returns
    // false, while the properties and cells read so far stay.
    const auto brokeOff = [&] {
        table.Complete = false;
        table.Error = r.Error;
        if (losses) losses->append(QStringLiteral("a table read only in part (%1)").arg(r.Error));
        return false;
    };
    if (!body.startsWith(Signature)) {
        r.Fail(QStringLiteral("a table body does not begin with its signature"));
        return brokeOff();
    }
    r.Skip(Signature.size());
    if (!ReadComponentStart(r, TableClass, table.ComponentName)) return brokeOff();
    for (;;) {
        bool end = false;
        if (!NextIsEnd(r, end)) return brokeOff();
        if (end) break;
        QByteArray name;
        if (!r.ReadPropName(name)) return brokeOff();
        bool ok = false;
        if (name == "T.BackgroundImg")
            ok = ReadPicture(r, table.Background);
        else if (name == "C")
            ok = ReadCells(r, owner, table, losses);
        else if (name == "RowVAlign")
            ok = ReadRowVAlign(r, table);
        else
            ok = ReadProp(TablePropDefs(), name, table.Props, r, "table");
        if (!ok) return brokeOff();
    }
    if (!ReadComponentEnd(r)) return brokeOff();
    // Bytes left over are reported as a loss, but the table still counts as complete. The same
    // holds for cells whose documents read only in part, so check DocumentComplete on the cells as
    // well.
    if (!r.AtEnd() && losses) losses->append(QStringLiteral("bytes after the end of a table"));
    return true;
}

QByteArray EncodeRVTableBody(const TRVTable& table, const TRVFOptions& options) {
    TRVFValueWriter w;
    w.Bytes = Signature;
    w.WritePropName(TableClass);
    w.WritePropName(table.ComponentName);
    WriteProps(TablePropDefs(), table.Props, w);
    if (table.Background) WritePicture(w, "T.BackgroundImg", *table.Background);
    w.WritePropName("C");
    w.WriteInteger(table.RowCount);
    if (table.RowCount != 0) {
        w.WriteInteger(table.ColCount);
        w.WriteType(rvvaList);
        // Cells are written in list order without their Row and Col. Code that adds, removes or
        // resizes cells must keep them row by row, with spans that leave exactly one cell for each
        // uncovered place, or ReadCells will put them elsewhere or fail.
        for (const TRVTableCell& cell : table.Cells)
            WriteCell(w, cell, options);
        w.WriteType(rvvaNull);
    }
    // The list is written only if some row departs from the default, and then in full: 3, 3 is
    // left out, while 3, 1 is written as both values. A table whose alignments are all default
    // therefore reads back with an empty RowVAlign.
    const bool alignments =
        std::any_of(table.RowVAlign.cbegin(), table.RowVAlign.cend(), [](int a) { return a != rvcVDefault; });
    if (alignments) {
        w.WritePropName("RowVAlign");
        w.WriteType(rvvaList);
        for (int align : table.RowVAlign)
            w.WriteInteger(align);
        w.WriteType(rvvaNull);
    }
    w.WriteType(rvvaNull); // end of the properties
    w.WriteType(rvvaNull); // no components inside
    return w.Bytes;
}
