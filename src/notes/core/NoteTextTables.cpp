// Tables of a note shown as tables: each cell a frame of the shown document
// holding the cell's items, shown as the note's own items are, so the cells
// are edited in place; merged cells for the stored spans.

#include "notes/core/NoteTextDocument.h"

#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVTable.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// Beyond this many places a table is shown as one object rather than cell by
// cell: the editor would crawl, and notes never hold such tables.
constexpr qint64 MaxInlinePlaces = 10000;

// A cell as it is shown: where it starts and the places it takes. A stored
// span that would run into a place another cell already takes is shown as
// one place.
struct TShownCell {
    const TRVTableCell* Cell = nullptr;
    int Rows = 1;
    int Cols = 1;
};

std::vector<TShownCell> ShownCells(const TRVTable& table, std::vector<int>& owner) {
    const int rows = table.RowCount;
    const int cols = table.ColCount;
    owner.assign(size_t(rows) * size_t(cols), -1);
    std::vector<TShownCell> shown;
    const auto place = [&](int row, int col) -> int& { return owner[size_t(row) * size_t(cols) + size_t(col)]; };
    for (const TRVTableCell& cell : table.Cells) {
        if (cell.Row < 0 || cell.Row >= rows || cell.Col < 0 || cell.Col >= cols || place(cell.Row, cell.Col) >= 0)
            continue;
        TShownCell s{&cell, table.ShownRowSpan(cell), table.ShownColSpan(cell)};
        bool free = true;
        for (int y = cell.Row; y < cell.Row + s.Rows && free; ++y)
            for (int x = cell.Col; x < cell.Col + s.Cols && free; ++x)
                free = place(y, x) < 0;
        if (!free) s.Rows = s.Cols = 1;
        const int index = int(shown.size());
        for (int y = cell.Row; y < cell.Row + s.Rows; ++y)
            for (int x = cell.Col; x < cell.Col + s.Cols; ++x)
                place(y, x) = index;
        shown.push_back(s);
    }
    return shown;
}

const TRVTable* TableOf(const TCustomRVItemInfo& item) {
    if (item.StyleNo != rvsTable) return nullptr;
    return static_cast<const TRVTableItemInfo&>(item).Table.get();
}

QTextCharFormat::VerticalAlignment CellAlignment(int align) {
    switch (align) {
    case rvcMiddle:
        return QTextCharFormat::AlignMiddle;
    case rvcBottom:
        return QTextCharFormat::AlignBottom;
    default:
        return QTextCharFormat::AlignTop;
    }
}

QTextTableFormat TableFormat(const TRVTableProperties& props) {
    QTextTableFormat format;
    const int border = qBound(0, qMax(props.BorderWidth, props.CellBorderWidth), 10);
    if (border > 0) {
        format.setBorder(border);
        format.setBorderBrush(NoteColor(props.CellBorderWidth > 0 ? props.CellBorderColor : props.BorderColor));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    } else if (!(props.Options & rvtoHideGridLines)) {
        // Tables without borders show their grid while they are edited.
        format.setBorder(1);
        format.setBorderBrush(QColor(Qt::lightGray));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Dotted);
    } else {
        format.setBorder(0);
    }
    format.setCellPadding(qBound(0, props.CellPadding, 50));
    format.setCellSpacing(qBound(0, props.CellHSpacing, 50));
    if (props.Color != clWindow && props.Color != clNone) format.setBackground(NoteColor(props.Color, Qt::white));
    if (props.BestWidth > 0)
        format.setWidth(QTextLength(QTextLength::FixedLength, qMin(props.BestWidth, 4000)));
    else if (props.BestWidth < 0)
        format.setWidth(QTextLength(QTextLength::PercentageLength, qMin(-props.BestWidth, 100)));
    format.setAlignment(Qt::AlignLeft);
    return format;
}

} // namespace

bool TNoteTextDocument::ShowsInline(const TCustomRVItemInfo& item) const {
    const TRVTable* table = TableOf(item);
    if (!table || table->RowCount <= 0 || table->ColCount <= 0) return false;
    return qint64(table->RowCount) * table->ColCount <= MaxInlinePlaces && SharesRVTableStyles(*table);
}

// Every place of the grid is a cell of the shown table: a stored cell takes
// its document's characters and the character that ends it; a place no
// stored cell reached shows an empty cell. The last cell's end is the end
// of the table's frame, which the item after the table counts.
int TNoteTextDocument::TableShownLength(const TCustomRVItemInfo& item) const {
    const TRVTable& table = *TableOf(item);
    std::vector<int> owner;
    const std::vector<TShownCell> shown = ShownCells(table, owner);
    int length = 0;
    for (int row = 0; row < table.RowCount; ++row) {
        for (int col = 0; col < table.ColCount; ++col) {
            const int index = owner[size_t(row) * size_t(table.ColCount) + size_t(col)];
            if (index < 0) {
                length += 1;
                continue;
            }
            const TShownCell& s = shown[size_t(index)];
            if (s.Cell->Row == row && s.Cell->Col == col) length += ShownLengthOf(*s.Cell->Document, nullptr) + 1;
        }
    }
    return length - 1;
}

void TNoteTextDocument::MarkFiller(QTextCursor& cursor, const QTextCharFormat& charFormat) const {
    QTextBlockFormat format;
    format.setProperty(nfpFiller, true);
    cursor.setBlockFormat(format);
    cursor.mergeBlockCharFormat(charFormat);
}

void TNoteTextDocument::InsertTable(QTextCursor& cursor, const TCustomRVItemInfo& item, int key,
                                    TSharedFormats& formats) {
    const TRVTable& table = *TableOf(item);
    std::vector<int> owner;
    const std::vector<TShownCell> shown = ShownCells(table, owner);
    QTextTableFormat format = TableFormat(table.Props);
    format.setProperty(nfpItemKey, key);
    QTextTable* shownTable = cursor.insertTable(table.RowCount, table.ColCount, format);
    // The cells' formats first: a cell's format carries its spans, which
    // the merges then set.
    for (const TShownCell& s : shown) {
        const TRVTableCell& cell = *s.Cell;
        const int align = cell.Props.VAlign != rvcVDefault ? cell.Props.VAlign : table.RowVAlign.value(cell.Row, rvcTop);
        // Most cells look as a new cell does: their format is left alone.
        if (cell.Props.Color == clNone && CellAlignment(align) == QTextCharFormat::AlignTop) continue;
        QTextTableCell shownCell = shownTable->cellAt(cell.Row, cell.Col);
        QTextTableCellFormat cellFormat = shownCell.format().toTableCellFormat();
        if (cell.Props.Color != clNone) cellFormat.setBackground(NoteColor(cell.Props.Color, Qt::white));
        cellFormat.setVerticalAlignment(CellAlignment(align));
        shownCell.setFormat(cellFormat);
    }
    for (const TShownCell& s : shown)
        if (s.Rows > 1 || s.Cols > 1) shownTable->mergeCells(s.Cell->Row, s.Cell->Col, s.Rows, s.Cols);
    for (const TShownCell& s : shown) {
        const TRVTableCell& cell = *s.Cell;
        QTextCursor inside = shownTable->cellAt(cell.Row, cell.Col).firstCursorPosition();
        if (cell.Document->ItemCount() == 0) {
            // Text typed into an empty cell takes the first styles.
            inside.setBlockFormat(SharedBlockFormat(formats, 0));
            inside.mergeBlockCharFormat(SharedFormat(formats, 0, {}));
        } else {
            InsertItems(inside, *cell.Document, formats);
        }
    }
    cursor.setPosition(shownTable->lastPosition() + 1);
}
