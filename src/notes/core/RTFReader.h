#pragma once
// A small reader of RTF into a note's document model: old notes stored as
// RTF, and RTF pasted or dropped into the editor. It takes text (code pages
// and Unicode), paragraphs and line breaks, bold, italic, underline,
// strike-out, capitals, raised and lowered text, fonts, sizes, text and
// background colours, paragraph alignment, indents, spacing and shading,
// page breaks, links (HYPERLINK fields) and pictures: PNG, JPEG and device-
// independent bitmaps held in the document, enhanced metafiles kept as they
// are, and pictures named by location (INCLUDEPICTURE fields), which are
// asked of the caller.
//
// What the reader passes over and that held something of the document (a
// table's layout, a footnote, an embedded object, a picture it cannot
// read) is reported, so that a caller never writes the document back over
// its source unasked.

#include "notes/core/RVData.h"
#include "notes/core/RVPicture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct TRTFReadReport {
    bool Success = false;    // false: not RTF, or too damaged to read (Error says why)
    bool Complete = false;   // read whole, nothing passed over
    QString Error;           // why it could not be read
    qint64 ErrorOffset = -1; // byte of the text where it failed
    QStringList Losses;      // what was passed over, each named once
};

// Asked for a picture the document names by its location; none when it
// could not be brought in.
using TRTFImportPicture = std::function<std::optional<TRVPicture>(const QString& location)>;

// Whether the bytes begin as RTF ("{\rtf", blanks before it allowed).
bool LooksLikeRTF(const QByteArray& bytes);

// Reads RTF and adds its items to document, whose style tables are kept and
// extended: every text and paragraph style the RTF uses is found among them
// or added. Returns the report's Success; on failure the items read before
// the damage stay in document.
bool ReadRTF(const QByteArray& rtf, TCustomRVData& document, TRTFReadReport* report = nullptr,
             const TRTFImportPicture& importPicture = {});
