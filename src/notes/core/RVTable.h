#pragma once
// A table inside a note's document: its properties, its grid of rows and
// columns, and its cells, each holding a document of its own whose items use
// the style tables of the document that holds the table. The table travels
// in its record as one body in the component streaming encoding: the
// serialising component TRVTableSW with the table's properties ("T."), the
// cells ("C": rows, columns, then for every uncovered cell its spans and a
// TD component with the cell's properties "C.", its document "C.Data" and
// its picture "C.BackgroundImg") and the rows' vertical alignments
// ("RowVAlign").

#include "notes/core/RVData.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

enum TRVTableOption : quint32 {
    rvtoEditing = 1 << 0,
    rvtoRowSizing = 1 << 1,
    rvtoColSizing = 1 << 2,
    rvtoRowSelect = 1 << 3,
    rvtoColSelect = 1 << 4,
    rvtoRTFSaveCellPixelBestWidth = 1 << 5,
    rvtoRTFAllowAutofit = 1 << 6,
    rvtoHideGridLines = 1 << 7,
    rvtoOverlappingCorners = 1 << 8,
    rvtoCellBelowBorders = 1 << 9,
};
enum TRVTablePrintOption : quint32 { rvtoHalftoneBorders = 1, rvtoRowsSplit = 2, rvtoWhiteBackground = 4 };
enum TRVItemBackgroundStyle { rvbsColor, rvbsStretched, rvbsTiled, rvbsCentered };
enum TRVTableBorderStyle { rvtbRaised, rvtbLowered, rvtbColor, rvtbRaisedColor, rvtbLoweredColor };
enum TRVCellVAlign { rvcTop, rvcMiddle, rvcBottom, rvcVDefault };

// A background picture of a table or a cell: its kind name (one of the
// picture kinds documents name) and its file bytes.
struct TRVTablePicture {
    QByteArray Kind;
    QByteArray Data;
    bool operator==(const TRVTablePicture&) const = default;
};

// The table's properties with the defaults a stored table leaves out.
struct TRVTableProperties {
    quint32 Options = rvtoEditing | rvtoRowSizing | rvtoColSizing | rvtoRowSelect | rvtoColSelect;
    quint32 PrintOptions = rvtoHalftoneBorders | rvtoRowsSplit;
    int BestWidth = 0;
    TColor Color = clWindow;
    int BackgroundStyle = rvbsColor;
    int HeadingRowCount = 0;
    QString TextRowSeparator;
    QString TextColSeparator;
    int BorderWidth = 0;
    TColor BorderColor = clWindowText;
    TColor BorderLightColor = clBtnHighlight;
    int BorderStyle = rvtbRaised;
    int BorderVSpacing = 2;
    int BorderHSpacing = 2;
    int CellBorderWidth = 0;
    TColor CellBorderColor = clWindowText;
    TColor CellBorderLightColor = clBtnHighlight;
    int CellPadding = 1;
    int CellBorderStyle = rvtbLowered;
    int VRuleWidth = 0;
    TColor VRuleColor = clWindowText;
    int HRuleWidth = 0;
    TColor HRuleColor = clWindowText;
    int CellVSpacing = 2;
    int CellHSpacing = 2;
    bool VOutermostRule = false;
    bool HOutermostRule = false;
    bool operator==(const TRVTableProperties&) const = default;
};

struct TRVTableCellProperties {
    TColor Color = clNone;
    TColor BorderColor = clNone;
    TColor BorderLightColor = clNone;
    int BestWidth = 0;
    int BestHeight = 0;
    bool VisibleLeft = true;
    bool VisibleRight = true;
    bool VisibleTop = true;
    bool VisibleBottom = true;
    int VAlign = rvcVDefault;
    int BackgroundStyle = rvbsColor;
    bool operator==(const TRVTableCellProperties&) const = default;
};

struct TRVTableCell {
    int Row = 0;
    int Col = 0;
    int ColSpan = 1; // as stored; 1 spans nothing
    int RowSpan = 1;
    QByteArray ComponentName; // the name its TD component was stored with
    TRVTableCellProperties Props;
    std::optional<TRVTablePicture> Background;
    // The cell's items; its style tables are those of the document that
    // holds the table. Never null once read.
    std::shared_ptr<const TCustomRVData> Document;
    // The cell's RVF as stored, written back while the cell is not edited;
    // none for a cell stored without a document.
    std::optional<QByteArray> Data;
    // The document no longer reads as Data: it is written from the items.
    bool Edited = false;

    // Whether the cell's items were all read.
    bool DocumentComplete = true;
    // The cell's document was stored with style tables of its own.
    bool OwnStyles = false;
};

class TRVTable {
public:
    // The cell that starts at the row and column, or null (a covered place,
    // or a cell the body did not reach).
    const TRVTableCell* CellAt(int row, int col) const;
    TRVTableCell* CellAt(int row, int col);
    // The spans a cell takes in the grid: its stored spans held inside the
    // table.
    int ShownColSpan(const TRVTableCell& cell) const;
    int ShownRowSpan(const TRVTableCell& cell) const;

    QByteArray ComponentName; // the name the component was stored with
    TRVTableProperties Props;
    std::optional<TRVTablePicture> Background;
    int RowCount = 0;
    int ColCount = 0;
    // In stored order: row by row, covered places left out.
    std::vector<TRVTableCell> Cells;
    // The rows' vertical alignments as stored; empty when not stored.
    QList<int> RowVAlign;

    // The body was read whole; else what was read stays and Error says where
    // it broke off.
    bool Complete = true;
    QString Error;
};

// The most tables nested inside one another that a reading takes.
constexpr int MaxRVTableNesting = 16;

// Reads a table body. Every cell's document is read with the style tables
// of owner. A body that breaks off keeps what was read before: the result
// is false, table.Error says why, and losses (when given) name what was
// passed over.
bool ReadRVTableBody(const QByteArray& body, const TCustomRVData& owner, TRVTable& table,
                     QStringList* losses = nullptr);
// Writes the body of a table: each cell's stored RVF unless the cell is
// edited, whose items are then written in the owner's form (binary or not).
QByteArray EncodeRVTableBody(const TRVTable& table, const TRVFOptions& options);

// Whether a cell's document is empty as the writer sees it: no item, or a
// single empty text in the first text and paragraph styles (stored without
// a document).
bool IsEmptyRVTableCell(const TCustomRVData& document);
// Whether two cell documents hold the same items (empty ones alike).
bool SameRVTableCellItems(const TCustomRVData& a, const TCustomRVData& b);
// Whether a cell's document uses the style tables of the document that
// holds the table (a cell stored with tables of its own does not).
bool SharesRVTableStyles(const TRVTable& table);
