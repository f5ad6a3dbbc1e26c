/*
 * Turns image-list pictures, hotspots, list markers, controls and tables into RVF records and
 * back, and supplies their copying and comparison. Saving writes a header line that states how
 * many lines follow, then the lines in a fixed order. Reading takes the header tail first, then
 * hands the lines one by one to ReadRVFLine, which tells them apart by their number, counted from
 * 0, and by their distance from the last. Saving and reading therefore have to agree on count and
 * order. Control classes are checked against a mutex-guarded registry, which must be filled before
 * control records are read.
 */
#include "notes/core/RVFurtherItems.h"

#include "notes/core/RVData.h"
#include "notes/core/RVTable.h"

#include <QMutex>
#include <QSet>
#include <QtEndian>

namespace {

// The common start of a header line: style, line count, paragraph, options,
// read mode, tag.
QByteArray HeaderStart(const TCustomRVItemInfo& item, int lineCount, const QByteArray& paraNo,
                       bool forceContinue, int readMode) {
    // lineCount must equal the number of lines the caller writes after the header, because the
    // readers of controls and tables find the body as the last of them. The caller appends a space
    // and the item's own tail.
    return QByteArray::number(item.StyleNo) + ' ' + QByteArray::number(lineCount) + ' ' + paraNo + ' ' +
           QByteArray::number(RVItemOptionsForSave(item.ItemOptions, forceContinue)) + ' ' +
           QByteArray::number(readMode) + ' ' + RVFTagToString(item.Tag);
}

// The body line of a record: a binary block as it is, else hexadecimal.
bool ReadBody(const QByteArray& line, TRVFLineContext& context, QByteArray& body, const char* what) {
    // Callers must turn away records without a body first, since every mode other than binary is
    // taken as hexadecimal here.
    if (context.ReadMode == rvfrmBinary) {
        body = line;
        return true;
    }
    if (!RVFHexToString(line, body)) {
        context.Error = QStringLiteral("the body of %1 is not hexadecimal").arg(QLatin1String(what));
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- link picture

std::unique_ptr<TCustomRVItemInfo> TRVHotGraphicItemInfo::Clone() const {
    // Copies with the item's own type, so a caller that holds only a base pointer does not get a
    // sliced item.
    return std::unique_ptr<TCustomRVItemInfo>(new TRVHotGraphicItemInfo(*this));
}

// ---------------------------------------------------------------- bullet and hotspot

std::unique_ptr<TCustomRVItemInfo> TRVBulletItemInfo::Clone() const {
    return std::unique_ptr<TCustomRVItemInfo>(new TRVBulletItemInfo(*this));
}

bool TRVBulletItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    // The downcast below relies on the inherited comparison having refused items of another kind,
    // so this check has to stay first.
    if (!TRVRectItemInfo::SameAs(other)) return false;
    const auto& o = static_cast<const TRVBulletItemInfo&>(other);
    return ImageListTag == o.ImageListTag && ImageIndex == o.ImageIndex && HasImageList == o.HasImageList;
}

QString TRVBulletItemInfo::DropReason() const {
    return QStringLiteral("pictures from image lists, which notes do not have");
}

QByteArray TRVBulletItemInfo::GetRVFHeaderTail() const {
    return QByteArray::number(ImageListTag) + ' ' + QByteArray::number(ImageIndex);
}

void TRVBulletItemInfo::SaveRVF(QByteArray& out, const TCustomRVData&, bool, bool forceContinue) const {
    // The 1 added to the count is the name line, so two extra properties give 3. The mode is text
    // whatever the caller asks for, as there is no body to store in binary.
    RVFWriteLine(out, HeaderStart(*this, GetRVFExtraPropCount() + 1,
                                  RVFItemParaNoToString(*this, forceContinue), forceContinue, rvfrmText) +
                          ' ' + GetRVFHeaderTail());
    RVFWriteLine(out, RVFOneLine(ItemText));
    SaveRVFExtraProps(out);
}

bool TRVBulletItemInfo::ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader&, QString* error) {
    // When the second number fails, ImageListTag has already been overwritten, so a failed read
    // does not leave the item as it was.
    if (!RVFReadInteger(cursor, ImageListTag) || !RVFReadInteger(cursor, ImageIndex)) {
        if (error) *error = QStringLiteral("a picture from an image list needs the list and the index");
        return false;
    }
    // The image list would be asked of the application by its tag; the notes
    // editor has none, so the item stays without one.
    HasImageList = false;
    return true;
}

bool TRVBulletItemInfo::ReadRVFLine(const QByteArray& line, TRVFLineContext& context) {
    if (context.LineNo == 0) {
        ItemText = line;
        return true;
    }
    return TCustomRVItemInfo::ReadRVFLine(line, context);
}

std::unique_ptr<TCustomRVItemInfo> TRVHotspotItemInfo::Clone() const {
    return std::unique_ptr<TCustomRVItemInfo>(new TRVHotspotItemInfo(*this));
}

bool TRVHotspotItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    return TRVBulletItemInfo::SameAs(other) &&
           HotImageIndex == static_cast<const TRVHotspotItemInfo&>(other).HotImageIndex;
}

QByteArray TRVHotspotItemInfo::GetRVFHeaderTail() const {
    // List tag 5, index 2 and hot index 3 give "5 2 3". The hot index has to stay last because the
    // reader treats it as optional.
    return TRVBulletItemInfo::GetRVFHeaderTail() + ' ' + QByteArray::number(HotImageIndex);
}

void TRVHotspotItemInfo::SaveRVF(QByteArray& out, const TCustomRVData&, bool, bool forceContinue) const {
    // A hotspot's record holds its name alone.
    RVFWriteLine(
        out, HeaderStart(*this, 1, RVFItemParaNoToString(*this, forceContinue), forceContinue, rvfrmText) +
                 ' ' + GetRVFHeaderTail());
    RVFWriteLine(out, RVFOneLine(ItemText));
}

bool TRVHotspotItemInfo::ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header,
                                           QString* error) {
    if (!TRVBulletItemInfo::ReadRVFHeaderTail(cursor, header, error)) return false;
    // Set before the optional third number is looked for: a tail of "5 2" leaves the hot index at
    // 2, while "5 2 3" replaces it with 3. A third field that is present but not a number fails
    // the record.
    HotImageIndex = ImageIndex;
    if (!cursor.AtEnd() && !RVFReadInteger(cursor, HotImageIndex)) {
        if (error) *error = QStringLiteral("the hot picture's index of a hotspot is not a number");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- list marker

std::unique_ptr<TCustomRVItemInfo> TRVMarkerItemInfo::Clone() const {
    return std::unique_ptr<TCustomRVItemInfo>(new TRVMarkerItemInfo(*this));
}

bool TRVMarkerItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    if (!TRVRectItemInfo::SameAs(other)) return false;
    const auto& o = static_cast<const TRVMarkerItemInfo&>(other);
    return ListNo == o.ListNo && Level == o.Level && StartFrom == o.StartFrom && Reset == o.Reset;
}

QByteArray TRVMarkerItemInfo::GetRVFHeaderTail() const {
    // List 2, level 0, start value 1 and a set reset flag give "2 0 1 1"; ReadRVFHeaderTail takes
    // the four in this order and requires them all.
    return QByteArray::number(ListNo) + ' ' + QByteArray::number(Level) + ' ' +
           QByteArray::number(StartFrom) + ' ' + QByteArray(Reset ? "1" : "0");
}

void TRVMarkerItemInfo::SaveRVF(QByteArray& out, const TCustomRVData&, bool, bool forceContinue) const {
    // No name line: the lines are the extra properties alone.
    RVFWriteLine(out, HeaderStart(*this, GetRVFExtraPropCount(), RVFItemParaNoToString(*this, forceContinue),
                                  forceContinue, rvfrmText) +
                          ' ' + GetRVFHeaderTail());
    SaveRVFExtraProps(out);
}

bool TRVMarkerItemInfo::ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader&, QString* error) {
    int reset = 0;
    if (!RVFReadInteger(cursor, ListNo) || !RVFReadInteger(cursor, Level) ||
        !RVFReadInteger(cursor, StartFrom) || !RVFReadInteger(cursor, reset)) {
        if (error) *error = QStringLiteral("a list marker needs its list, level, start value and reset flag");
        return false;
    }
    // Any non-zero number counts as set, though saving writes only 0 or 1.
    Reset = reset != 0;
    return true;
}

// ---------------------------------------------------------------- control

namespace {

// Lock guards Names; the three functions below hold it for as long as they touch the set.
struct TControlClassRegistry {
    QMutex Lock;
    QSet<QByteArray> Names;
};

TControlClassRegistry& ControlClasses() {
    // Built on the first call, so a class can be registered while other static objects are still
    // being initialised.
    static TControlClassRegistry registry;
    return registry;
}

} // namespace

void RegisterRVControlClass(const QByteArray& className) {
    QMutexLocker locker(&ControlClasses().Lock);
    ControlClasses().Names.insert(className);
}

bool IsRVControlClassRegistered(const QByteArray& className) {
    QMutexLocker locker(&ControlClasses().Lock);
    // The lookup finishes before the locker releases the mutex. Names are compared byte for byte,
    // so case matters.
    return ControlClasses().Names.contains(className);
}

void UnregisterRVControlClasses() {
    QMutexLocker locker(&ControlClasses().Lock);
    // After this, a control record with a body fails at its class line until that class is
    // registered again.
    ControlClasses().Names.clear();
}

std::unique_ptr<TCustomRVItemInfo> TRVControlItemInfo::Clone() const {
    return std::unique_ptr<TCustomRVItemInfo>(new TRVControlItemInfo(*this));
}

bool TRVControlItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    if (!TRVRectItemInfo::SameAs(other)) return false;
    const auto& o = static_cast<const TRVControlItemInfo&>(other);
    return ControlClass == o.ControlClass && ControlData == o.ControlData && Resizable == o.Resizable;
}

QString TRVControlItemInfo::DropReason() const {
    return QStringLiteral("controls stored without their control");
}

int TRVControlItemInfo::GetRVFExtraPropCount() const {
    // The two conditions add 0 or 1 each: a MinHeightOnPage of 40 with Resizable set adds 2. They
    // must match those in SaveRVFExtraProps, or the header would state a wrong line count and the
    // reader would take the wrong line for the body.
    return TRVRectItemInfo::GetRVFExtraPropCount() + (MinHeightOnPage > 0) + Resizable;
}

void TRVControlItemInfo::SaveRVFExtraProps(QByteArray& out) const {
    TRVRectItemInfo::SaveRVFExtraProps(out);
    if (MinHeightOnPage > 0) RVFWriteExtraProp(out, rvepMinHeightOnPage, MinHeightOnPage);
    if (Resizable) RVFWriteExtraProp(out, rvepResizable, 1);
}

bool TRVControlItemInfo::SetExtraIntProperty(TRVExtraItemProperty id, int value) {
    switch (id) {
    case rvepMinHeightOnPage:
        // A negative value is stored as 0, which is also the value that is not saved.
        MinHeightOnPage = qMax(0, value);
        return true;
    case rvepResizable:
        Resizable = value != 0;
        return true;
    default:
        return TRVRectItemInfo::SetExtraIntProperty(id, value);
    }
}

bool TRVControlItemInfo::GetExtraIntProperty(TRVExtraItemProperty id, int& value) const {
    switch (id) {
    case rvepMinHeightOnPage:
        value = MinHeightOnPage;
        return true;
    case rvepResizable:
        value = Resizable ? 1 : 0;
        return true;
    default:
        return TRVRectItemInfo::GetExtraIntProperty(id, value);
    }
}

void TRVControlItemInfo::SaveRVF(QByteArray& out, const TCustomRVData&, bool binary,
                                 bool forceContinue) const {
    // The 3 added lines are name, class and body. With two extra properties the count is 5: name
    // at 0, class at 1, properties at 2 and 3, body at 4.
    RVFWriteLine(out,
                 HeaderStart(*this, GetRVFExtraPropCount() + 3, RVFItemParaNoToString(*this, forceContinue),
                             forceContinue, binary ? rvfrmBinary : rvfrmText) +
                     ' ' + GetRVFHeaderTail());
    RVFWriteLine(out, RVFOneLine(ItemText));
    RVFWriteLine(out, RVFOneLine(ControlClass));
    SaveRVFExtraProps(out);
    RVFWriteBody(out, ControlData, binary);
}

bool TRVControlItemInfo::ReadRVFHeaderTail(TRVFFieldCursor& cursor, const TRVFHeader& header,
                                           QString* error) {
    if (!TRVRectItemInfo::ReadRVFHeaderTail(cursor, header, error)) return false;
    // With fewer than 3 lines, the class and the body would fall on the same line or be absent.
    // Records without a body are exempt, as ReadRVFLine handles them in a branch of their own.
    if (header.ReadMode != rvfrmNoBody && header.LineCount < 3) {
        if (error) *error = QStringLiteral("a control record holds no control");
        return false;
    }
    return true;
}

bool TRVControlItemInfo::ReadRVFLine(const QByteArray& line, TRVFLineContext& context) {
    const int lineNo = context.LineNo;
    const int last = context.LineCount - 1;
    if (lineNo == 0) {
        ItemText = line;
    } else if (context.ReadMode == rvfrmNoBody) {
        // Without a body the application would supply the control by name;
        // notes supply none, so the item is dropped when added.
        return TCustomRVItemInfo::ReadRVFLine(line, context);
    } else if (lineNo == 1) {
        // Checked before the body arrives, so an unregistered class stops the record before its
        // data is decoded. The message quotes at most 64 bytes of the name.
        if (!IsRVControlClassRegistered(line)) {
            context.Error = QStringLiteral("a control of the class \"%1\" cannot be made")
                                .arg(QString::fromLatin1(line.left(64)));
            return false;
        }
        ControlClass = line;
    } else if (lineNo == last) {
        if (!ReadBody(line, context, ControlData, "a control")) return false;
    } else if (!TCustomRVItemInfo::ReadRVFLine(line, context)) {
        return false;
    }
    // Raw bytes may contain line breaks, so the line reader has to be told before it fetches the
    // body. The test stands outside the branches because the preceding line varies: the class line
    // when the count is 3, otherwise an extra property.
    if (context.ReadMode == rvfrmBinary && lineNo == last - 1) *context.Syntax = TRVFLineSyntax::BinaryNext;
    return true;
}

// ---------------------------------------------------------------- table

std::unique_ptr<TCustomRVItemInfo> TRVTableItemInfo::Clone() const {
    return std::unique_ptr<TCustomRVItemInfo>(new TRVTableItemInfo(*this));
}

bool TRVTableItemInfo::SameAs(const TCustomRVItemInfo& other) const {
    // Compares the encoded bytes, not the decoded Table, so separately built tables with equal
    // encodings match.
    return TRVFullLineItemInfo::SameAs(other) && Body == static_cast<const TRVTableItemInfo&>(other).Body;
}

void TRVTableItemInfo::SaveRVF(QByteArray& out, const TCustomRVData&, bool binary, bool forceContinue) const {
    // The tail is empty: the header ends with a space after the tag.
    RVFWriteLine(out,
                 HeaderStart(*this, GetRVFExtraPropCount() + 3, RVFItemParaNoToString(*this, forceContinue),
                             forceContinue, binary ? rvfrmBinary : rvfrmText) +
                     ' ');
    RVFWriteLine(out, RVFOneLine(ItemText));
    SaveRVFExtraProps(out);
    // Has to stand directly before the body, the only place where ReadRVFLine accepts it as a
    // marker and not as an extra property.
    RVFWriteLine(out, "1");
    RVFWriteBody(out, Body, binary);
}

void TRVTableItemInfo::SetTable(std::shared_ptr<const TRVTable> table, const TRVFOptions& options) {
    // Encoding comes first because the move below empties the pointer, which must not be null.
    // Body and Table have to change together: saving and comparing use Body alone.
    Body = EncodeRVTableBody(*table, options);
    Table = std::move(table);
}

bool TRVTableItemInfo::ReadRVFHeaderTail(TRVFFieldCursor&, const TRVFHeader& header, QString* error) {
    // Two lines suffice, name and body, so a record that lacks the "1" line is still accepted.
    if (header.ReadMode == rvfrmNoBody || header.LineCount < 2) {
        if (error) *error = QStringLiteral("a table record holds no table");
        return false;
    }
    return true;
}

bool TRVTableItemInfo::ReadRVFLine(const QByteArray& line, TRVFLineContext& context) {
    const int lineNo = context.LineNo;
    const int last = context.LineCount - 1;
    if (lineNo == 0) {
        ItemText = line;
    } else if (lineNo == last) {
        if (!ReadBody(line, context, Body, "a table")) return false;
        // A body that breaks off inside keeps the table as far as it was
        // read, and the reading goes on with the next record.
        auto table = std::make_shared<TRVTable>();
        // An empty document used for the call below when the context supplies none.
        const TCustomRVData none;
        ReadRVTableBody(Body, context.Document ? *context.Document : none, *table, &context.Losses);
        Table = std::move(table);
    } else if (line != "1" || lineNo != last - 1) {
        // Between the name and the body: the extra properties, then "1".
        if (!TCustomRVItemInfo::ReadRVFLine(line, context)) return false;
    }
    if (context.ReadMode == rvfrmBinary && lineNo == last - 1) *context.Syntax = TRVFLineSyntax::BinaryNext;
    return true;
}
