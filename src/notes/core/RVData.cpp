/*
 * Holds a document as a list of owned items plus the style tables their numbers index, and turns
 * it into RVF records. AddText chooses between 8-bit and Unicode storage for each piece of text.
 * Saving funnels into WriteRVF, which writes version, records and style tables, then leaves the
 * items to WriteRVFItems; there, alike text items are gathered in a group and written under one
 * header. A selection is saved by copying its part into a temporary document and writing that
 * whole. Item style numbers are plain indexes, so items and Styles have to travel together.
 */
#include "notes/core/RVData.h"

#include "notes/core/RVFStyleCodec.h"

#include <QBuffer>
#include <QtEndian>

// ---------------------------------------------------------------- model

TCustomRVData::TCustomRVData(const TCustomRVData& other)
    : Styles(other.Styles), EndCheckpoint(other.EndCheckpoint), Records(other.Records), RVFOptions(other.RVFOptions),
      Selection(other.Selection) {
    // Items are held by unique_ptr, so each one is cloned; the two documents share no item
    // afterwards.
    Items.reserve(other.Items.size());
    for (const auto& item : other.Items)
        Items.push_back(item->Clone());
}

TCustomRVData& TCustomRVData::operator=(const TCustomRVData& other) {
    if (this != &other) {
        // The copy is finished before anything here changes, so an exception while cloning leaves
        // this document as it was. The last step needs the move assignment; without one it would
        // call this operator again without end.
        TCustomRVData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Compares content only: Selection and RVFOptions are left out, so two documents that differ just
// in those count as equal.
bool TCustomRVData::operator==(const TCustomRVData& other) const {
    if (!(Styles == other.Styles) || EndCheckpoint != other.EndCheckpoint || !(Records == other.Records) ||
        Items.size() != other.Items.size())
        return false;
    for (size_t i = 0; i < Items.size(); ++i)
        if (!Items[i]->SameAs(*other.Items[i])) return false;
    return true;
}

const TRVTextItemInfo* TCustomRVData::TextItem(int index) const {
    const TCustomRVItemInfo& item = Item(index);
    return item.IsText() ? static_cast<const TRVTextItemInfo*>(&item) : nullptr;
}

void TCustomRVData::AddItem(std::unique_ptr<TCustomRVItemInfo> item) {
    Items.push_back(std::move(item));
}

void TCustomRVData::InsertItem(int index, std::unique_ptr<TCustomRVItemInfo> item) {
    // The index is clamped: -1 inserts at the front, and anything past the end appends.
    Items.insert(Items.begin() + qBound(0, index, ItemCount()), std::move(item));
}

std::vector<std::unique_ptr<TCustomRVItemInfo>> TCustomRVData::TakeAllItems() {
    std::vector<std::unique_ptr<TCustomRVItemInfo>> items;
    items.swap(Items);
    return items;
}

// Unlike InsertItem, the index is not clamped, so it must name an existing item. Later items move
// down by one.
std::unique_ptr<TCustomRVItemInfo> TCustomRVData::TakeItem(int index) {
    auto item = std::move(Items[size_t(index)]);
    Items.erase(Items.begin() + index);
    return item;
}

// Styles and RVFOptions stay, so style numbers held by a caller still fit when new items are
// added.
void TCustomRVData::Clear() {
    Items.clear();
    EndCheckpoint.reset();
    Records = {};
    Selection.reset();
}

int TCustomRVData::UnicodeStyleFor(int styleNo) {
    const TFontInfo& style = Styles.TextStyles[styleNo];
    if (style.Unicode) return styleNo;
    // Work on a copy, since other items may use the original style and adding to the table could
    // move its elements.
    TFontInfo copy = style;
    copy.Unicode = true;
    copy.Standard = false;
    return Styles.FindOrAddTextStyle(copy);
}

TRVTextItemInfo& TCustomRVData::AddText(const QString& text, int styleNo, int paraNo, quint8 options,
                                        const QByteArray& tag) {
    auto item = std::make_unique<TRVTextItemInfo>(styleNo);
    item->ParaNo = paraNo;
    // The Unicode bit is dropped from the caller's options because the storage form is settled
    // below by SetText, not by the caller.
    item->SetStoredOptions(quint8(options & ~rvioUnicode));
    item->Tag = RVFOneLine(tag);
    // 8-bit storage is tried only when the style is not Unicode. If SetText refuses the text, the
    // item moves to the Unicode twin of its style, so style and storage agree.
    if (Styles.TextStyles[styleNo].Unicode || !item->SetText(text, false)) {
        item->StyleNo = UnicodeStyleFor(styleNo);
        item->SetText(text, true);
    }
    // The reference stays good when Items grows, because the vector moves pointers and not the
    // items; it ends when the item is removed.
    TRVTextItemInfo& added = *item;
    Items.push_back(std::move(item));
    return added;
}

std::vector<TRVParagraph> TCustomRVData::Paragraphs() const {
    std::vector<TRVParagraph> paragraphs;
    for (int i = 0; i < ItemCount(); ++i) {
        // The first item opens a paragraph even if it is not marked as a start. With starts at
        // items 0 and 2 of three, the result is {0, 2} and {2, 1} as first index and count.
        if (paragraphs.empty() || Item(i).IsParaStart())
            paragraphs.push_back({i, 1, Item(i).ParaNo});
        else
            ++paragraphs.back().ItemCount;
    }
    return paragraphs;
}

const TFontInfo& TCustomRVData::TextStyleOf(const TCustomRVItemInfo& item) const {
    return Styles.TextStyles[item.StyleNo];
}

const TParaInfo& TCustomRVData::ParaStyleOf(const TCustomRVItemInfo& item) const {
    return Styles.ParaStyles[item.ParaNo];
}

// ---------------------------------------------------------------- writer

namespace {

void RVFWriteVersionLine(QByteArray& out) {
    RVFWriteLine(out, "-8 1 3");
}

void RVFWriteStyleCollection(QByteArray& out, TRVFStyleTableKind kind, const QByteArray& body,
                             const TRVFOptions& options) {
    // The mode in the header tells a reader how the body is encoded, so it must follow the same
    // SaveBinary flag that is given to RVFWriteBody.
    const int readMode = options.SaveBinary ? rvfrmBinary : rvfrmText;
    RVFWriteLine(out, "-9 2 0 0 " + QByteArray::number(readMode) + " 0 " + QByteArray::number(int(kind)));
    RVFWriteLine(out, RVFOneLine(options.StyleSheetName));
    RVFWriteBody(out, body, options.SaveBinary);
}

void RVFWriteCheckpoint(QByteArray& out, const TRVCPInfo& checkpoint) {
    RVFWriteLine(out, "-2 1 0 0 0 " + RVFTagToString(checkpoint.Tag) + ' ' +
                          QByteArray::number(checkpoint.RaiseEvent ? 1 : 0) + ' ' +
                          QByteArray::number(checkpoint.Persistent ? 1 : 0));
    RVFWriteLine(out, RVFOneLine(checkpoint.Name));
}

void RVFWriteTextLine(QByteArray& out, const TRVTextItemInfo& item, bool binary) {
    if (!item.IsUnicode()) {
        RVFWriteLine(out, RVFOneLine(item.ItemText));
    } else if (binary) {
        // Clearing the lowest bit drops an odd last byte, so 7 bytes become 6 and only whole
        // UTF-16 units are written.
        QByteArray units = item.ItemText.left(item.ItemText.size() & ~qsizetype(1));
        for (qsizetype i = 0; i + 1 < units.size(); i += 2) {
            const quint16 u = qFromLittleEndian<quint16>(units.constData() + i);
            // U+2029 is the end mark written below (bytes 29 20 in little-endian order), so one
            // inside the text would end the item early. The change is made in the local copy, not
            // in the item.
            if (u == 0x2029 || u == 0) qToLittleEndian<quint16>(' ', units.data() + i);
        }
        out.append(units);
        out.append("\x29\x20", 2);
    } else {
        RVFWriteLine(out, RVFWideToHex(item.Text()));
    }
}

// The paragraph number a text record carries for its first item.
int WrittenParaNo(const TCustomRVItemInfo& item) {
    return item.SameAsPrev() ? -1 : item.ParaNo;
}

struct TTextGroup {
    // Borrowed pointers: the document must not change until the group is written.
    std::vector<const TRVTextItemInfo*> Items;
};

// A text item joins the open record when it starts a paragraph (or a line)
// alike in style, written paragraph number, options and tag, and carries no
// checkpoint.
bool RVFCanJoinTextRecord(const TTextGroup& group, const TRVTextItemInfo& item) {
    if (group.Items.empty()) return false;
    const TRVTextItemInfo& first = *group.Items.front();
    // A checkpoint is written ahead of a record header, so an item that has one must open its own
    // record. A group opened by a continuing item carries -1 as its paragraph number, which keeps
    // a following item with an ordinary number from joining it.
    return !item.SameAsPrev() && !item.Checkpoint && item.StyleNo == first.StyleNo &&
           WrittenParaNo(item) == WrittenParaNo(first) &&
           RVItemOptionsForSave(item.ItemOptions, false) == RVItemOptionsForSave(first.ItemOptions, false) &&
           item.Tag == first.Tag;
}

void RVFWritePendingTextRecord(QByteArray& out, TTextGroup& group, bool binary) {
    if (group.Items.empty()) return;
    const TRVTextItemInfo& first = *group.Items.front();
    // One mode serves the whole group, taken from its first item. Binary Unicode text is also
    // marked rvfrmText; only the hex form has a mode of its own here.
    const int readMode = first.IsUnicode() && !binary ? rvfrmUnicodeHex : rvfrmText;
    RVFWriteLine(out, RVFStyleNoToString(first.StyleNo) + ' ' +
                          QByteArray::number(qsizetype(group.Items.size())) + ' ' +
                          RVFParaNoToString(WrittenParaNo(first)) + ' ' +
                          QByteArray::number(RVItemOptionsForSave(first.ItemOptions, false)) + ' ' +
                          QByteArray::number(readMode) + ' ' + RVFTagToString(first.Tag));
    for (const TRVTextItemInfo* item : group.Items)
        RVFWriteTextLine(out, *item, binary);
    // Emptying the group makes a repeated call harmless and lets the next text item open a new
    // record.
    group.Items.clear();
}

void RVFWriteNonTextItem(QByteArray& out, const TCustomRVData& document, const TCustomRVItemInfo& item,
                         bool binary, bool forceContinue) {
    // An item that could not be read back (a picture without a picture) is
    // not written.
    if (!item.IsValid()) return;
    item.SaveRVF(out, document, binary, forceContinue);
}

// The part of a text item between two character offsets (from 0).
void CutText(TRVTextItemInfo& item, int from, int to) {
    const int length = item.Length();
    from = qBound(0, from, length);
    // The lower bound is from, so a reversed range gives empty text. For a Unicode item, 1 to 3
    // becomes mid(2, 4) in bytes.
    to = qBound(from, to, length);
    const int unit = item.IsUnicode() ? 2 : 1;
    item.ItemText = item.ItemText.mid(qsizetype(from) * unit, qsizetype(to - from) * unit);
}

} // namespace

QByteArray TCustomRVData::WriteRVF(TRVFSaveKind kind, bool embedded) const {
    if (kind == rvfskSelection) {
        if (!Selection || Items.empty()) return {};
        TRVSelection s = *Selection;
        // A selection made backwards is turned round, offsets along with items, so the loop below
        // can run forward.
        if (s.StartItem > s.EndItem || (s.StartItem == s.EndItem && s.StartOffset > s.EndOffset)) {
            std::swap(s.StartItem, s.EndItem);
            std::swap(s.StartOffset, s.EndOffset);
        }
        s.StartItem = qBound(0, s.StartItem, ItemCount() - 1);
        s.EndItem = qBound(0, s.EndItem, ItemCount() - 1);
        TCustomRVData part;
        // The whole tables are copied so that the cloned items' style numbers still fit. Records
        // and EndCheckpoint are not, so a saved selection carries neither.
        part.Styles = Styles;
        part.RVFOptions = RVFOptions;
        for (int i = s.StartItem; i <= s.EndItem; ++i) {
            const TCustomRVItemInfo& source = Item(i);
            if (source.IsText()) {
                auto copy = source.Clone();
                auto& text = static_cast<TRVTextItemInfo&>(*copy);
                // Selection offsets in text count from 1 and CutText's from 0: offsets 2 to 4 in
                // "Hello" give 1 to 3, which is "el". Items between the ends are kept whole.
                const int from = i == s.StartItem ? s.StartOffset - 1 : 0;
                const int to = i == s.EndItem ? s.EndOffset - 1 : text.Length();
                CutText(text, from, to);
                part.Items.push_back(std::move(copy));
            } else if (!(i == s.StartItem && s.StartOffset >= 1 && s.StartItem != s.EndItem) &&
                       !(i == s.EndItem && s.EndOffset <= 0)) {
                // For a non-text item, offset 0 lies before it and 1 after it. It is left out when
                // a longer selection starts after it or when the selection ends before it.
                part.Items.push_back(source.Clone());
            }
        }
        if (part.Items.empty()) return {};
        // A selection that begins inside a paragraph continues the paragraph
        // it is read into.
        const TCustomRVItemInfo& first = Item(s.StartItem);
        if (!first.IsFullLine() && (!first.IsParaStart() || (first.IsText() && s.StartOffset > 1)))
            part.Items.front()->SetSameAsPrev(true);
        return part.WriteRVF(rvfskWhole);
    }

    if (Items.empty() && !EndCheckpoint) return {};
    const bool binary = RVFOptions.SaveBinary;
    QByteArray out;
    RVFWriteVersionLine(out);
    // Embedded output has style numbers but no tables, so it can be understood only alongside the
    // tables of this document.
    if (embedded) return WriteRVFItems(out);
    // The records a document was read with go back where a writer puts them:
    // the background after the version, the document properties and the
    // layout after the style tables.
    if (Records.Background) RVFWriteBackgroundRecord(out, *Records.Background, binary);
    RVFWriteStyleCollection(out, rvftkTextStyles, EncodeRVFStyleCollection(Styles.TextStyles), RVFOptions);
    RVFWriteStyleCollection(out, rvftkParaStyles, EncodeRVFStyleCollection(Styles.ParaStyles), RVFOptions);
    RVFWriteStyleCollection(out, rvftkListStyles, EncodeRVFStyleCollection(Styles.ListStyles), RVFOptions);
    if (Records.Properties) RVFWriteDocProperties(out, *Records.Properties);
    if (Records.Layout) RVFWriteLayoutRecord(out, *Records.Layout, binary);
    return WriteRVFItems(out);
}

QByteArray& TCustomRVData::WriteRVFItems(QByteArray& out) const {
    const bool binary = RVFOptions.SaveBinary;
    TTextGroup group;
    for (const auto& itemPtr : Items) {
        const TCustomRVItemInfo& item = *itemPtr;
        if (item.IsText()) {
            const auto& text = static_cast<const TRVTextItemInfo&>(item);
            if (RVFCanJoinTextRecord(group, text)) {
                group.Items.push_back(&text);
                continue;
            }
            // The open group comes earlier in the document, so it must go out before this item's
            // checkpoint or record.
            RVFWritePendingTextRecord(out, group, binary);
            if (item.Checkpoint) RVFWriteCheckpoint(out, *item.Checkpoint);
            group.Items.push_back(&text);
        } else {
            RVFWritePendingTextRecord(out, group, binary);
            // An invalid item is not written, so its checkpoint is held back too; otherwise it
            // would stand before the next item's record.
            if (item.Checkpoint && item.IsValid()) RVFWriteCheckpoint(out, *item.Checkpoint);
            RVFWriteNonTextItem(out, *this, item, binary, false);
        }
    }
    // The loop writes a group only when a later item closes it, so text at the end of the document
    // would be lost without this call.
    RVFWritePendingTextRecord(out, group, binary);
    if (EndCheckpoint) RVFWriteCheckpoint(out, *EndCheckpoint);
    return out;
}

bool TCustomRVData::SaveRVFToStreamEx(QIODevice& stream, TRVFSaveKind kind) const {
    const QByteArray bytes = WriteRVF(kind);
    // A short write or an error result of -1 gives false; part of the data may then already be in
    // the stream.
    return stream.write(bytes) == bytes.size();
}

bool TCustomRVData::SaveRVFToStream(QIODevice& stream, bool selectionOnly) const {
    return SaveRVFToStreamEx(stream, RVFSaveKind(selectionOnly));
}

QByteArray TCustomRVData::SaveRVFToBytes() const {
    return WriteRVF(rvfskWhole);
}

QByteArray TCustomRVData::SaveEmbeddedRVF() const {
    return WriteRVF(rvfskWhole, true);
}

bool TCustomRVData::LoadRVFFromBytes(const QByteArray& bytes, TRVFReadReport* report) {
    QBuffer buffer;
    // The data must be set before opening, as QBuffer ignores setData while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoadRVFFromStream(buffer, report);
}
