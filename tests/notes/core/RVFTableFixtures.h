#pragma once
// Table bodies written byte by byte in the component streaming encoding, and
// a document around them: the table tests of the document stream and of the
// editor read the same bytes.

#include "RVFTestSupport.h"

namespace RVFTableFixtures {

// The pieces of the component streaming encoding, by hand.
inline QByteArray Str(const QByteArray& text) {
    return char(quint8(text.size())) + text;
}
inline QByteArray Int8(int value) {
    return QByteArray(1, '\x02') + char(qint8(value));
}
inline QByteArray Ident(const QByteArray& ident) {
    return QByteArray(1, '\x07') + Str(ident);
}
inline QByteArray Set(const QList<QByteArray>& members) {
    QByteArray out(1, '\x0B');
    for (const QByteArray& member : members)
        out += Str(member);
    return out + QByteArray(1, '\0');
}
inline QByteArray Binary(const QByteArray& bytes) {
    return QByteArray(1, '\x0A') + Le32(qint32(bytes.size())) + bytes;
}
inline QByteArray Piece(const QByteArray& bytes) {
    return Le32(qint32(bytes.size())) + bytes;
}
inline const QByteArray End(1, '\0');

inline QByteArray Picture(const QByteArray& kind, const QByteArray& data) {
    return Binary(Piece(kind) + Piece(data));
}

// A cell: its spans, then the TD component with its properties.
inline QByteArray Cell(int colSpan, int rowSpan, const QByteArray& props) {
    return Int8(colSpan) + Int8(rowSpan) + Str("TD") + Str("") + props + End + End;
}
inline QByteArray CellData(const QByteArray& rvf) {
    return Str("C.Data") + Binary(Piece(rvf));
}

inline QByteArray TableBody(const QByteArray& props, int rows, int cols, const QByteArray& cells,
                     const QByteArray& after = {}) {
    QByteArray body = "TPF0" + Str("TRVTableSW") + Str("") + props + Str("C") + Int8(rows);
    if (rows != 0) body += Int8(cols) + QByteArray(1, '\x01') + cells + End;
    return body + after + End + End;
}

inline QByteArray TableRecord(const QByteArray& body, bool binary = true) {
    if (binary) return "-60 3 0 0 2 0 \r\ntbl\r\n1\r\n" + Le32(qint32(body.size())) + body;
    return "-60 3 0 0 0 0 \r\ntbl\r\n1\r\n" + RVFStringToHex(body) + "\r\n";
}

// A 1 x 1 table whose cell holds the text, as a cell document.
inline QByteArray SmallTable(const QByteArray& text) {
    return TableBody({}, 1, 1, Cell(1, 1, CellData("-8 1 3\r\n0 1 0 0 0 0\r\n" + text + "\r\n")));
}

// The notes' reset styles and a bold text style 1, which the cells use.
inline TCustomRVData TwoStyleDocument() {
    TCustomRVData document = ResetDocument();
    TFontInfo bold = document.Styles.TextStyles[0];
    bold.Style = fsBold;
    document.Styles.TextStyles.append(bold);
    return document;
}

// The version line and the style tables of TwoStyleDocument, then "before".
inline QByteArray DocumentStart(bool binary) {
    TCustomRVData document = TwoStyleDocument();
    document.RVFOptions.SaveBinary = binary;
    document.AddText(QStringLiteral("before"), 0, 0);
    return document.SaveRVFToBytes();
}

inline const QByteArray After = "0 1 0 0 0 0\r\nafter\r\n";

// A 2 x 2 table: the first row one cell spanning both columns (red, middle
// aligned, with text); the second row a cell with bold text and a table
// inside it, and an empty cell without its left border and with a picture.
inline QByteArray FullBody() {
    const QByteArray props = Str("T.Options") + Set({"rvtoEditing", "rvtoHideGridLines"}) + Str("T.Color") +
                             Ident("clWhite") + Str("T.BorderWidth") + Int8(1) + Str("T.CellPadding") +
                             Int8(4) + Str("T.BackgroundImg") + Picture("TJPEGImage", Bytes("\xFF\xD8\xFF\xD9"));
    const QByteArray first = Cell(2, 1,
                                  Str("C.Color") + Ident("clRed") + Str("C.VAlign") + Ident("rvcMiddle") +
                                      CellData("-8 1 3\r\n0 1 0 0 0 0\r\ncell text\r\n"));
    const QByteArray inner = SmallTable("inner");
    const QByteArray second = Cell(
        1, 1, CellData("-8 1 3\r\n1 1 0 0 0 0\r\nbold\r\n-60 3 0 0 2 0 \r\nin\r\n1\r\n" + Le32(inner.size()) + inner));
    const QByteArray third = Cell(1, 1,
                                  Str("C.VisibleBorders.Left") + QByteArray(1, '\x08') + Str("C.BackgroundImg") +
                                      Picture("TBitmap", "BM-bytes"));
    const QByteArray rowAlign = Str("RowVAlign") + QByteArray(1, '\x01') + Int8(0) + Int8(2) + End;
    return TableBody(props, 2, 2, first + second + third, rowAlign);
}

} // namespace RVFTableFixtures
