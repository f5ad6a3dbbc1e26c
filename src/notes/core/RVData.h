#pragma once
// A note's document: its items in order, its three style tables and its end
// checkpoint, read from and written to the RVF stream. The model is the
// source of truth for a note; an editor is fed from it and writes back into
// it. Text keeps the form it was stored in, so what was read is written back
// unchanged.

#include "notes/core/RVDocRecords.h"
#include "notes/core/RVFStream.h"
#include "notes/core/RVItems.h"
#include "notes/core/RVStyles.h"

#include <QIODevice>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// What the reading of the style tables does with a stored table.
enum TRVFReaderStyleMode {
    rvf_sIgnore,      // the stored table is not read
    rvf_sInsertMerge, // loading a whole document replaces the table; inserting merges it
};

struct TRVFOptions {
    bool SaveBinary = true; // bodies as binary blocks and UTF-16 text as UTF-16 lines
    TRVFReaderStyleMode TextStylesReadMode = rvf_sInsertMerge;
    TRVFReaderStyleMode ParaStylesReadMode = rvf_sInsertMerge;
    QByteArray StyleSheetName = "rvsNotes"; // written before each table
};

// How a reading went. Success is the reading's own result: the stream was
// read to its end without damage. Complete says in addition that nothing was
// passed over or dropped, so writing the document back loses nothing.
struct TRVFReadReport {
    bool Success = false;
    bool Complete = false;
    QString Error;           // why the reading failed
    qint64 ErrorOffset = -1; // byte of the stream where it failed
    QStringList Losses;      // what was passed over or dropped
};

enum TRVFSaveKind { rvfskWhole = 0, rvfskSelection = 1 };

// A range of the document: from an offset in one item to an offset in
// another. Offsets inside a text item run from 1 (before its first
// character) to its length + 1; for any other item 0 is before it, 1 after.
struct TRVSelection {
    int StartItem = 0;
    int StartOffset = 0;
    int EndItem = 0;
    int EndOffset = 0;
};

// A paragraph: its items are Items[FirstItem .. FirstItem + ItemCount - 1].
struct TRVParagraph {
    int FirstItem = 0;
    int ItemCount = 0;
    int ParaNo = 0;
};

class TCustomRVData {
public:
    TCustomRVData() = default;
    TCustomRVData(const TCustomRVData& other);
    TCustomRVData& operator=(const TCustomRVData& other);
    TCustomRVData(TCustomRVData&&) = default;
    TCustomRVData& operator=(TCustomRVData&&) = default;

    // Equal items, style tables, end checkpoint and document records.
    bool operator==(const TCustomRVData& other) const;

    // ---- items
    int ItemCount() const { return int(Items.size()); }
    const TCustomRVItemInfo& Item(int index) const { return *Items[size_t(index)]; }
    TCustomRVItemInfo& Item(int index) { return *Items[size_t(index)]; }
    // The item as text, or nullptr when it is not a text item.
    const TRVTextItemInfo* TextItem(int index) const;
    void AddItem(std::unique_ptr<TCustomRVItemInfo> item);
    void InsertItem(int index, std::unique_ptr<TCustomRVItemInfo> item);
    std::unique_ptr<TCustomRVItemInfo> TakeItem(int index);
    // Every item, in order, taken out of the document (which is left without
    // items; the style tables stay).
    std::vector<std::unique_ptr<TCustomRVItemInfo>> TakeAllItems();
    // Removes every item, the end checkpoint and the document records; the
    // style tables stay.
    void Clear();

    // A new text item at the end. The text is stored single-byte when the
    // style is a code-page style and the code page holds it; otherwise as
    // UTF-16 in the style, or in a UTF-16 copy of the style that is added to
    // the table when needed. Returns the item.
    TRVTextItemInfo& AddText(const QString& text, int styleNo, int paraNo, quint8 options = 0,
                             const QByteArray& tag = {});
    // The number of a UTF-16 style that equals the given style in everything
    // else: the style itself when it is one, else the first equal copy, added
    // to the table when there is none.
    int UnicodeStyleFor(int styleNo);

    // ---- paragraphs and styles, for the editor
    std::vector<TRVParagraph> Paragraphs() const;
    const TFontInfo& TextStyleOf(const TCustomRVItemInfo& item) const; // a text item's style
    const TParaInfo& ParaStyleOf(const TCustomRVItemInfo& item) const;

    // ---- RVF
    // Clears the document and reads it from the stream's position to its end.
    // Items read before a failure stay. The report says whether everything
    // was read.
    bool LoadRVFFromStream(QIODevice& stream, TRVFReadReport* report = nullptr);
    bool LoadRVFFromBytes(const QByteArray& bytes, TRVFReadReport* report = nullptr);
    // Reads RVF from the stream's position to its end, adding its items.
    bool ReadRVFStream(QIODevice& stream, TRVFReadReport* report = nullptr);
    // Reads RVF into the document before the item at the index: stored styles
    // are mapped onto the document's (equal styles reused, others added), and
    // text in styles protected against insertion is dropped.
    bool ReadRVFAt(QIODevice& stream, int itemIndex, TRVFReadReport* report = nullptr);

    // Writes the whole document, or the selection, as RVF. A document without
    // items (and without an end checkpoint) writes nothing.
    bool SaveRVFToStream(QIODevice& stream, bool selectionOnly) const;
    bool SaveRVFToStreamEx(QIODevice& stream, TRVFSaveKind kind) const;
    QByteArray SaveRVFToBytes() const;
    // The document written inside another one (a table cell): the version
    // line and the items, without style tables or document records; its
    // style numbers are those of the document that holds it.
    QByteArray SaveEmbeddedRVF() const;
    TRVFSaveKind RVFSaveKind(bool selectionOnly) const { return selectionOnly ? rvfskSelection : rvfskWhole; }

    TRVStyleSheet Styles;
    std::optional<TRVCPInfo> EndCheckpoint;
    TRVDocumentRecords Records; // background, layout, properties: kept as read
    TRVFOptions RVFOptions;
    std::optional<TRVSelection> Selection; // what a selection save writes

private:
    friend class TRVFReader;
    QByteArray WriteRVF(TRVFSaveKind kind, bool embedded = false) const;
    QByteArray& WriteRVFItems(QByteArray& out) const;
    std::vector<std::unique_ptr<TCustomRVItemInfo>> Items;
};
