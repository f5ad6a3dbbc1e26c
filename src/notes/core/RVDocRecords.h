#pragma once
// The document records a note does not use but keeps: the background, the
// layout and the document properties. Notes neither show nor apply them (a
// note's colour and margins are the editor's own); a document read with them
// writes them back as they were read, so such a note stays editable and
// loses nothing.

#include "notes/core/RVStyles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The background record (style number -7). The header fields are kept as
// read; the picture, when there is one, is its class name and file bytes.
struct TRVBackgroundRecord {
    int ParaNo = 0;
    quint8 Options = 0;
    int ReadMode = 0; // as read, for a record without a picture (else 0)
    QByteArray Tag;
    int Style = 0;
    TColor Color = clNone;
    QByteArray PictureClass; // empty: no picture
    QByteArray PictureData;
    bool operator==(const TRVBackgroundRecord&) const = default;
};

// The layout record (document record of kind 3): margins, text widths and
// direction, and the fields a saved fragment adds.
class TRVLayoutInfo {
public:
    static constexpr int BaseSize = 25;     // six i32 values and the direction byte
    static constexpr int FragmentSize = 41; // and four i32 values of a fragment

    qint32 Lead = 0; // the i32 before the size, 0 as written
    qint32 LeftMargin = 0;
    qint32 RightMargin = 0;
    qint32 TopMargin = 0;
    qint32 BottomMargin = 0;
    qint32 MinTextWidth = 0;
    qint32 MaxTextWidth = 0;
    quint8 BiDiMode = 0;
    bool FirstParaAborted = false;
    bool LastParaAborted = false;
    qint32 FirstMarkerListNo = -1; // -1: no marker
    qint32 FirstMarkerLevel = 0;
    // Read from a block that held the fragment's fields although neither
    // flag was set; written the same way again.
    bool FragmentFieldsStored = false;
    QByteArray Extra; // bytes of a larger block beyond the known fields

    // The size written: 41 when either flag is set (or the fields were
    // read), else 25, plus what a larger block held beyond them.
    int Size() const;
    // The block: the lead, the size, then the fields.
    QByteArray SaveBinary() const;
    QByteArray SaveAsHexLine() const;
    // A block whose size is below 25, or that is not as long as its size
    // says, is refused with a reason.
    bool LoadBinary(const QByteArray& block, QString* error = nullptr);
    bool LoadFromHex(const QByteArray& line, QString* error = nullptr);

    bool operator==(const TRVLayoutInfo&) const = default;
};

struct TRVDocumentRecords {
    std::optional<TRVBackgroundRecord> Background;
    std::optional<QList<QByteArray>> Properties; // one text per line
    std::optional<TRVLayoutInfo> Layout;
    bool IsEmpty() const { return !Background && !Properties && !Layout; }
    bool operator==(const TRVDocumentRecords&) const = default;
};

// The kinds of document record (style number -9) beside the style tables.
enum TRVFDocRecordKind { rvfdrLayout = 3, rvfdrDocProperties = 5, rvfdrMarkerListState = 6 };

void RVFWriteBackgroundRecord(QByteArray& out, const TRVBackgroundRecord& record, bool binary);
void RVFWriteDocProperties(QByteArray& out, const QList<QByteArray>& properties);
void RVFWriteLayoutRecord(QByteArray& out, const TRVLayoutInfo& layout, bool binary);
