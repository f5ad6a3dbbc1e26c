/*
 * Builds two note documents in memory, item by item, for tests to show, edit and save. The style
 * lists come first, because text and markers name a style by its position there; the items then
 * follow in reading order. Text goes in through AddText, other items through Add, and the option
 * given with an item decides whether it opens a paragraph, continues one or starts a new line
 * inside it. Tests pick items by number, so an item added in between shifts the numbers after it.
 */
#pragma once
// Notes documents with every kind of item the notes keep, made by our own
// model and writer: styled text in paragraphs and lines, a link with a
// target, a checkpoint, UTF-16 text, a two-level list, a divider line,
// pictures, and (in the second) a table and a control the editor cannot show.

#include "notes/core/RVData.h"
#include "notes/core/RVFurtherItems.h"

#include <QBuffer>
#include <QImage>
#include <memory>

namespace NoteFixtures {

// The reference is taken before the move, because item is empty afterwards. Paragraph number and
// options are set before the document takes the item over; with the default options of 0 the item
// opens a new paragraph.
template <class T> T& Add(TCustomRVData& document, std::unique_ptr<T> item, quint8 options = 0, int paraNo = 0) {
    T& added = *item;
    item->ParaNo = paraNo;
    item->SetStoredOptions(options);
    document.AddItem(std::move(item));
    return added;
}

inline TRVPicture SmallPicture(QRgb colour) {
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(colour);
    return TRVPicture::FromImage(image);
}

inline TCustomRVData RichNote() {
    TCustomRVData d;
    ResetNotesStyles(d.Styles);
    TFontInfo heading = d.Styles.TextStyles[0];
    heading.FontName = QStringLiteral("Arial");
    heading.Size = 14;
    heading.Style = fsBold;
    heading.Color = 0x0000FF;
    heading.Standard = false;
    d.Styles.TextStyles.append(heading); // 1
    TFontInfo link = d.Styles.TextStyles[0];
    link.Color = clBlue;
    link.Style = fsUnderline;
    link.Jump = true;
    link.Standard = false;
    d.Styles.TextStyles.append(link); // 2
    TFontInfo italic = d.Styles.TextStyles[0];
    italic.Style = fsItalic;
    italic.Standard = false;
    d.Styles.TextStyles.append(italic); // 3
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    centred.SpaceAfter = 6;
    centred.Standard = false;
    d.Styles.ParaStyles.append(centred); // 1
    TRVListInfo list;
    TRVListLevel bullet;
    TRVListLevel numbered;
    numbered.ListType = rvlstDecimal;
    numbered.FormatString = "%0:s.";
    // Level 0 keeps the default values and level 1 counts in decimals; the nested marker below
    // picks the second with Level = 1.
    list.Levels = {bullet, numbered};
    d.Styles.ListStyles.append(list);

    d.AddText(QStringLiteral("Heading words here"), 1, 1);
    d.AddText(QStringLiteral("Plain "), 0, 0);
    // Continues the paragraph opened by "Plain ". With the tail and the rvioBR line after it, four
    // items make one paragraph of two lines.
    d.AddText(QStringLiteral("slanted"), 3, 0, rvioSameAsPrev);
    d.AddText(QStringLiteral(" tail text"), 0, 0, rvioSameAsPrev);
    d.AddText(QStringLiteral("a second line"), 0, 0, rvioBR);
    TRVTextItemInfo& marked = d.AddText(QStringLiteral("marked paragraph"), 0, 0);
    marked.Checkpoint = TRVCPInfo{"here", {}, false, true};
    d.AddText(QStringLiteral("Read "), 0, 0);
    d.AddText(QStringLiteral("the docs"), 2, 0, rvioSameAsPrev, "https://docs.example/");
    d.AddText(QStringLiteral("Grüße → ünïcödé"), 0, 0);
    auto& first = Add(d, std::make_unique<TRVMarkerItemInfo>());
    first.ListNo = 0;
    first.Level = 0;
    first.StartFrom = 1;
    first.Reset = true;
    d.AddText(QStringLiteral("first point"), 0, 0, rvioSameAsPrev);
    auto& second = Add(d, std::make_unique<TRVMarkerItemInfo>());
    second.ListNo = 0;
    d.AddText(QStringLiteral("second point"), 0, 0, rvioSameAsPrev);
    auto& nested = Add(d, std::make_unique<TRVMarkerItemInfo>());
    nested.ListNo = 0;
    nested.Level = 1;
    d.AddText(QStringLiteral("nested point"), 0, 0, rvioSameAsPrev);
    auto& line = Add(d, std::make_unique<TRVBreakItemInfo>());
    line.Width = 3;
    line.Color = clGray;
    auto& picture = Add(d, std::make_unique<TRVGraphicItemInfo>());
    picture.Picture = SmallPicture(qRgb(200, 30, 30));
    // The picture is 12 by 8 pixels, so this shows it at twice its own width; the height stays at
    // its default.
    picture.ImageWidth = 24;
    d.AddText(QStringLiteral(" beside the picture"), 0, 0, rvioSameAsPrev);
    auto& hot = Add(d, std::make_unique<TRVHotGraphicItemInfo>());
    hot.Picture = SmallPicture(qRgb(30, 30, 200));
    d.AddText(QString(), 0, 0); // an empty paragraph
    d.AddText(QStringLiteral("Last paragraph."), 0, 1);
    return d;
}

// Item numbers are fixed by the order here: 0 text, 1 table, 2 text, 3 control, 4 text. The last
// three share a paragraph.
inline TCustomRVData TableNote() {
    RegisterRVControlClass("TButton");
    TCustomRVData d;
    ResetNotesStyles(d.Styles);
    d.AddText(QStringLiteral("Above the table"), 0, 0);
    auto& table = Add(d, std::make_unique<TRVTableItemInfo>());
    table.ItemText = "tbl";
    // A table without rows: read whole, shown as one object.
    table.Body = QByteArray("TPF0\x0ATRVTableSW\x00\x01" "C\x02\x00\x00\x00", 22);
    d.AddText(QStringLiteral("Between them "), 0, 0);
    auto& control = Add(d, std::make_unique<TRVControlItemInfo>(), rvioSameAsPrev);
    control.ItemText = "btn";
    control.ControlClass = "TButton";
    // The length is spelled out because the data ends in zero bytes, which a plain C string would
    // lose: 4 + 1 + 7 + 2 = 14.
    control.ControlData = QByteArray("TPF0\x07TButton\x00\x00", 14);
    d.AddText(QStringLiteral(" and after"), 0, 0, rvioSameAsPrev);
    return d;
}

} // namespace NoteFixtures
