/*
 * Turns the document records that a note keeps into RVF records, and converts the layout block
 * between bytes and fields. A layout block is little-endian: the lead and the size, then the
 * fields, then whatever a larger block held beyond them. SaveBinary and LoadBinary mirror each
 * other field by field, so they must change together, and Size must state exactly what SaveBinary
 * appends. The three write functions add a header line to the caller's buffer, then the lines or
 * the body that its line count announces.
 */
#include "notes/core/RVDocRecords.h"

#include "notes/core/RVFStream.h"

#include <QtEndian>

namespace {

void AppendInt(QByteArray& out, qint32 value) {
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    out.append(bytes, 4);
}

// Precondition: four bytes lie in the block from this position. LoadBinary meets it by checking
// the lengths first.
qint32 IntAt(const QByteArray& block, qsizetype at) {
    return qFromLittleEndian<qint32>(block.constData() + at);
}

} // namespace

int TRVLayoutInfo::Size() const {
    const bool fragment = FirstParaAborted || LastParaAborted || FragmentFieldsStored;
    return int((fragment ? FragmentSize : BaseSize) + Extra.size());
}

QByteArray TRVLayoutInfo::SaveBinary() const {
    QByteArray block;
    block.reserve(8 + Size());
    AppendInt(block, Lead);
    AppendInt(block, Size());
    for (qint32 value : {LeftMargin, RightMargin, TopMargin, BottomMargin, MinTextWidth, MaxTextWidth})
        AppendInt(block, value);
    block.append(char(BiDiMode));
    // This test must stay the same as the one in Size. The four values make the fields 25 + 16 =
    // 41 bytes long, and a mismatch would make LoadBinary refuse the block.
    if (FirstParaAborted || LastParaAborted || FragmentFieldsStored) {
        AppendInt(block, FirstParaAborted ? 1 : 0);
        AppendInt(block, LastParaAborted ? 1 : 0);
        AppendInt(block, FirstMarkerListNo);
        AppendInt(block, FirstMarkerLevel);
    }
    block.append(Extra);
    return block;
}

QByteArray TRVLayoutInfo::SaveAsHexLine() const {
    return RVFStringToHex(SaveBinary());
}

bool TRVLayoutInfo::LoadBinary(const QByteArray& block, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (block.size() < 8) return fail(QStringLiteral("the layout block is cut short"));
    const qint32 size = IntAt(block, 4);
    if (size < BaseSize) return fail(QStringLiteral("the layout block's size (%1) is below 25").arg(size));
    // The size does not count the lead or itself, hence the 8: a block of size 25 is 33 bytes
    // long. Widening before the addition keeps a huge stored size from overflowing.
    if (qsizetype(size) + 8 != block.size())
        return fail(QStringLiteral("the layout block holds %1 bytes where its size says %2")
                        .arg(block.size() - 8)
                        .arg(size));
    // The fields are gathered in a separate object, so a refused block leaves this one as it was.
    TRVLayoutInfo read;
    read.Lead = IntAt(block, 0);
    qint32* fields[] = {&read.LeftMargin, &read.RightMargin, &read.TopMargin,
                        &read.BottomMargin, &read.MinTextWidth, &read.MaxTextWidth};
    qsizetype at = 8;
    for (qint32* field : fields) {
        *field = IntAt(block, at);
        at += 4;
    }
    read.BiDiMode = quint8(block[at++]);
    if (size >= FragmentSize) {
        const qint32 first = IntAt(block, at);
        const qint32 last = IntAt(block, at + 4);
        // Flags other than 0 and 1 would not be written back as read.
        if ((first != 0 && first != 1) || (last != 0 && last != 1))
            return fail(QStringLiteral("the layout block's fragment flags are not 0 or 1"));
        read.FirstParaAborted = first == 1;
        read.LastParaAborted = last == 1;
        read.FirstMarkerListNo = IntAt(block, at + 8);
        read.FirstMarkerLevel = IntAt(block, at + 12);
        // Set only when both flags are 0, since a set flag already makes Size choose 41.
        read.FragmentFieldsStored = !read.FirstParaAborted && !read.LastParaAborted;
        at += 16;
    }
    // A block of size 30 is below 41, so its 5 bytes past the base land here and Size gives 25 + 5
    // again.
    read.Extra = block.mid(at);
    *this = read;
    return true;
}

bool TRVLayoutInfo::LoadFromHex(const QByteArray& line, QString* error) {
    QByteArray block;
    if (!RVFHexToString(line, block)) {
        if (error) *error = QStringLiteral("the layout block is not hexadecimal");
        return false;
    }
    return LoadBinary(block, error);
}

// With a picture the record has two data lines, the class name and the body, and the read mode
// follows the body's form instead of the mode that was read.
void RVFWriteBackgroundRecord(QByteArray& out, const TRVBackgroundRecord& record, bool binary) {
    const bool picture = !record.PictureClass.isEmpty();
    const int readMode = picture ? (binary ? rvfrmBinary : rvfrmText) : record.ReadMode;
    RVFWriteLine(out, "-7 " + QByteArray::number(picture ? 2 : 0) + ' ' + QByteArray::number(record.ParaNo) + ' ' +
                          QByteArray::number(record.Options) + ' ' + QByteArray::number(readMode) + ' ' +
                          RVFTagToString(record.Tag) + ' ' + QByteArray::number(record.Style) + ' ' +
                          QByteArray::number(record.Color));
    if (!picture) return;
    RVFWriteLine(out, RVFOneLine(record.PictureClass));
    RVFWriteBody(out, record.PictureData, binary);
}

// An empty list still writes its header, with the count 0, so it stays distinct from having no
// properties.
void RVFWriteDocProperties(QByteArray& out, const QList<QByteArray>& properties) {
    RVFWriteLine(out, "-9 " + QByteArray::number(properties.size()) + " 0 0 0 0 " +
                          QByteArray::number(int(rvfdrDocProperties)));
    for (const QByteArray& property : properties)
        RVFWriteLine(out, RVFOneLine(property));
}

void RVFWriteLayoutRecord(QByteArray& out, const TRVLayoutInfo& layout, bool binary) {
    RVFWriteLine(out, "-9 2 0 0 " + QByteArray::number(binary ? rvfrmBinary : rvfrmText) + " 0 " +
                          QByteArray::number(int(rvfdrLayout)));
    // The first of the two data lines stays empty; the reader reports a layout whose first line
    // holds text as lost.
    RVFWriteLine(out, QByteArray());
    RVFWriteBody(out, layout.SaveBinary(), binary);
}
