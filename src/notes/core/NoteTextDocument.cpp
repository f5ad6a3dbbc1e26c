/*
 * Turns a note's list of items into a QTextDocument for editing, and turns the edited text back
 * into items. Load writes each item as characters whose formats carry its style number, tag and
 * paragraph number, and keeps a clone under a key for whatever characters alone cannot hold.
 * Commit walks the frames and blocks and rebuilds the items from those properties, not from the
 * visible look, so an edit must carry the properties along to survive. Places maps item numbers to
 * character positions and is renewed by Load, Commit and ApplyTextStyles, so after other edits it
 * is stale until Commit. The layout calls back for the size and drawing of items shown as one
 * object character.
 */
#include "notes/core/NoteTextDocument.h"

#include "notes/core/RVFurtherItems.h"
#include "notes/core/RVTable.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

namespace {

// Pictures are shown at most this large; larger ones are scaled down.
constexpr double MaxShownPictureSide = 4000;

bool IsMarker(const TCustomRVItemInfo& item) {
    return item.StyleNo == rvsListMarker;
}

// The characters an item takes in the shown document.
int ShownLength(const TCustomRVItemInfo& item) {
    // These lengths have to match what InsertItems writes. Text takes its own characters, a marker
    // takes none because the block's list draws it, and any other item is one object character.
    if (item.IsText()) return static_cast<const TRVTextItemInfo&>(item).Length();
    return IsMarker(item) ? 0 : 1;
}

// This affects the display only. The list number goes back to the note through nfpListNo, so a
// type shown as a plain disc keeps its real definition.
QTextListFormat::Style ListStyleOf(TRVListType type) {
    switch (type) {
    case rvlstDecimal:
    case rvlstImageListCounter:
        return QTextListFormat::ListDecimal;
    case rvlstLowerAlpha:
        return QTextListFormat::ListLowerAlpha;
    case rvlstUpperAlpha:
        return QTextListFormat::ListUpperAlpha;
    case rvlstLowerRoman:
        return QTextListFormat::ListLowerRoman;
    case rvlstUpperRoman:
        return QTextListFormat::ListUpperRoman;
    default:
        return QTextListFormat::ListDisc;
    }
}

// intrinsicSize measures this text and drawObject draws it, so both must get the same string for
// an item or the text would not fit its box.
QString PlaceholderText(const TCustomRVItemInfo& item) {
    switch (item.StyleNo) {
    case rvsTable:
        return QStringLiteral("[Table: kept as stored, not shown here]");
    case rvsControl:
        return QStringLiteral("[Control %1: kept as stored]")
            .arg(QString::fromLatin1(static_cast<const TRVControlItemInfo&>(item).ControlClass));
    case rvsHotspot:
        return QStringLiteral("[Hotspot: kept as stored]");
    case rvsBullet:
        return QStringLiteral("[Bullet: kept as stored]");
    case rvsPicture:
    case rvsHotPicture:
        return QStringLiteral("[Picture that cannot be shown: kept as stored]");
    default:
        return QStringLiteral("[Item kept as stored]");
    }
}

} // namespace

// The low byte is red, then green, then blue: 0x0000FF gives pure red and 0xFF0000 pure blue. With
// the top bit set the value is a system colour whose index is the low byte, so it must not be
// split into channels. clNone and clDefault are tested before that and give the caller's text
// colour; callers that fill a background pass white instead.
QColor NoteColor(qint32 value, const QColor& windowText) {
    const quint32 v = quint32(value);
    if (value == clNone || value == clDefault) return windowText;
    if (v & 0x80000000u) {
        switch (v & 0xFF) {
        case 5:  // window
        case 20: // button highlight
            return Qt::white;
        case 8: // window text
            return windowText;
        default:
            return windowText;
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TNoteTextDocument::TNoteTextDocument(QTextDocument* document, QObject* parent)
    : QObject(parent ? parent : document), Doc(document) {
    // The handler belongs to the layout the document has now. Characters whose format has
    // NoteObjectType are then measured by intrinsicSize and painted by drawObject.
    Doc->documentLayout()->registerHandler(NoteObjectType, this);
}

// Load restarts the keys at 1, which leaves 0 free to mean "no key". That is also what intProperty
// returns for a format without the property.
int TNoteTextDocument::AddKey(std::shared_ptr<TCustomRVItemInfo> item) {
    const int key = NextKey++;
    Items.insert(key, std::move(item));
    return key;
}

// Gives null for 0 and for unknown keys. The pointer refers to the clone held in Items, so it must
// not be kept across a Load, which clears them.
const TCustomRVItemInfo* TNoteTextDocument::ItemOfKey(int key) const {
    const auto it = Items.constFind(key);
    return it == Items.cend() ? nullptr : it->get();
}

// Fonts and colours set here are for the eye; Commit reads back only the properties at the end. A
// style number outside the table shows with a default TFontInfo, and the size is held within 1 to
// 400 because Qt refuses point sizes of zero or less. DisplayFontSize, when positive, replaces the
// size on screen without touching the stored style.
QTextCharFormat TNoteTextDocument::TextFormat(int styleNo, const QByteArray& tag, int itemKey) const {
    QTextCharFormat format;
    const TFontInfo style = Current.Styles.TextStyles.value(styleNo);
    format.setFontFamilies({style.FontName});
    format.setFontPointSize(DisplayFontSize > 0 ? DisplayFontSize : qBound(1, style.Size, 400));
    format.setFontWeight(style.Style & fsBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.Style & fsItalic);
    format.setFontUnderline(style.Style & fsUnderline);
    format.setFontStrikeOut(style.Style & fsStrikeOut);
    format.setFontOverline(style.StyleEx & rvfsOverline);
    if (style.StyleEx & rvfsAllCaps) format.setFontCapitalization(QFont::AllUppercase);
    format.setForeground(NoteColor(style.Color));
    if (style.BackColor != clNone) format.setBackground(NoteColor(style.BackColor, Qt::white));
    // Only the sign of the shift is shown, not its amount.
    if (style.VShift > 0) format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (style.VShift < 0) format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    format.setProperty(nfpStyleNo, styleNo);
    if (!tag.isEmpty()) format.setProperty(nfpTag, tag);
    if (itemKey) format.setProperty(nfpItemKey, itemKey);
    return format;
}

QTextCharFormat TNoteTextDocument::ObjectFormat(int key) const {
    QTextCharFormat format;
    format.setObjectType(NoteObjectType);
    format.setProperty(nfpItemKey, key);
    return format;
}

// The limits apply to the shown format alone. An indent of 3000 shows as 2000, but the paragraph
// is read back by nfpParaNo, so the stored 3000 stays. The first line indent may be negative, down
// to -2000, for a hanging first line.
QTextBlockFormat TNoteTextDocument::BlockFormat(int paraNo, int markerKey) const {
    QTextBlockFormat format;
    const TParaInfo para = Current.Styles.ParaStyles.value(paraNo);
    switch (para.Alignment) {
    case rvaRight:
        format.setAlignment(Qt::AlignRight);
        break;
    case rvaCenter:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case rvaJustify:
        format.setAlignment(Qt::AlignJustify);
        break;
    default:
        format.setAlignment(Qt::AlignLeft);
    }
    format.setLeftMargin(qBound(0, para.LeftIndent, 2000));
    format.setRightMargin(qBound(0, para.RightIndent, 2000));
    format.setTextIndent(qBound(-2000, para.FirstIndent, 2000));
    format.setTopMargin(qBound(0, para.SpaceBefore, 2000));
    format.setBottomMargin(qBound(0, para.SpaceAfter, 2000));
    if (para.LineSpacingType == rvlsPercent && para.LineSpacing != 100)
        format.setLineHeight(qBound(50, para.LineSpacing, 400), QTextBlockFormat::ProportionalHeight);
    if (para.Background.Color != clNone) format.setBackground(NoteColor(para.Background.Color, Qt::white));
    format.setProperty(nfpParaNo, paraNo);
    if (markerKey) format.setProperty(nfpMarkerKey, markerKey);
    return format;
}

// The characters a document takes where it is shown. A table shown inline
// (NoteTextTables.cpp) follows the character that begins its frame, which
// ends the block before it: the previous paragraph's, or an empty block
// that Qt keeps before a table at the start of its frame or right after
// another table. The table's last cell ends with the character that ends
// its frame, and an empty block follows it.
int TNoteTextDocument::ShownLengthOf(const TCustomRVData& model, std::vector<TItemPlace>* places) const {
    // The counting must follow InsertItems step for step, or caret positions and restyling land on
    // the wrong characters. For "abc", "de" in the same paragraph and "f" in a new one, the
    // positions are 0, 3 and 6: the extra step before "f" is the separator that ends the first
    // block.
    if (places) {
        places->clear();
        places->reserve(size_t(model.ItemCount()));
    }
    int position = 0;
    bool previousFullLine = false;
    bool previousTable = false;
    for (int i = 0; i < model.ItemCount(); ++i) {
        const TCustomRVItemInfo& item = model.Item(i);
        const bool table = ShowsInline(item);
        if (i > 0 ? (item.IsParaStart() || item.IsFullLine() || previousFullLine) : table) ++position;
        // Two tables in a row take two steps: one for the character that ends the first frame, one
        // for the character that begins the second and closes the empty block between them.
        if (table && previousTable) ++position;
        // The line separator is counted before the item's place, not inside it: after "ab" at 0, a
        // "cd" that begins a new line has position 3, not 2.
        if (item.IsBR() && !item.IsFullLine()) ++position;
        const int length = table ? TableShownLength(item) : ShownLength(item);
        if (places) places->push_back({position, length});
        position += length;
        previousFullLine = item.IsFullLine();
        previousTable = table;
    }
    // After a closing table no further item steps over the character that ends its frame, so it is
    // added here.
    return position + (previousTable ? 1 : 0);
}

std::vector<TNoteTextDocument::TItemPlace> TNoteTextDocument::PlacesOf(const TCustomRVData& model) const {
    std::vector<TItemPlace> places;
    ShownLengthOf(model, &places);
    return places;
}

// Undo is off while the text is built, so the user cannot undo the loading itself; switching it
// off also drops the history of the previous note. Items and Pictures are emptied together with
// the key counter, since the same key numbers are about to mean other items. Current is set before
// the items are inserted because the formats look up their styles in it.
void TNoteTextDocument::Load(const TCustomRVData& model) {
    Doc->setUndoRedoEnabled(false);
    Doc->clear();
    Items.clear();
    Pictures.clear();
    NextKey = 1;
    Current = model;

    QTextCursor cursor(Doc);
    // One edit: the layout hears of the new document once, not item by item.
    cursor.beginEditBlock();
    TSharedFormats formats;
    InsertItems(cursor, Current, formats);
    cursor.endEditBlock();
    Places = PlacesOf(Current);
    Doc->setUndoRedoEnabled(true);
    // Commit returns Current untouched while this flag is clear, so it is reset only after the
    // last change made by loading.
    Doc->setModified(false);
}

const QTextCharFormat& TNoteTextDocument::SharedFormat(TSharedFormats& formats, int styleNo,
                                                       const QByteArray& tag) const {
    // One format per style and tag: text items share them unless an item
    // needs its own key, so the document holds a few formats rather than one
    // per item.
    auto it = formats.Text.find({styleNo, tag});
    if (it == formats.Text.end()) it = formats.Text.insert({styleNo, tag}, TextFormat(styleNo, tag));
    return *it;
}

// Holds only formats without a marker key. A paragraph with a marker gets its own BlockFormat,
// because its key differs from that of other markers.
const QTextBlockFormat& TNoteTextDocument::SharedBlockFormat(TSharedFormats& formats, int paraNo) const {
    auto it = formats.Blocks.find(paraNo);
    if (it == formats.Blocks.end()) it = formats.Blocks.insert(paraNo, BlockFormat(paraNo, 0));
    return *it;
}

// The character format of a block that starts a table cell is the cell's own
// format (its spans among it): a block's text format is merged into it, never
// set over it.
void TNoteTextDocument::InsertItems(QTextCursor& cursor, const TCustomRVData& model, TSharedFormats& formats) {
    // Markers with the same list number and shown level join one QTextList within this call, even
    // with other paragraphs between them, so their numbering runs on.
    QHash<QPair<int, int>, QTextList*> lists;
    bool previousFullLine = false;
    // The cursor stands in the empty block that follows a table, which the
    // next paragraph takes.
    bool blockReady = false;
    for (int i = 0; i < model.ItemCount(); ++i) {
        const TCustomRVItemInfo& item = model.Item(i);
        // The clone is independent of the model's item, so it outlives Commit, which takes the
        // items out of Current while it still needs the keyed ones.
        const int key = NeedsKey(model, i) ? AddKey(std::shared_ptr<TCustomRVItemInfo>(item.Clone())) : 0;
        // An item after a full line one gets a new block even if it is marked as going on in the
        // same paragraph. ShownLengthOf applies the same rule.
        const bool newBlock = i > 0 && (item.IsParaStart() || item.IsFullLine() || previousFullLine);
        previousFullLine = item.IsFullLine();
        if (ShowsInline(item)) {
            // A table that opens the document leaves an empty block in front of it. The mark lets
            // ReadFrame skip that block instead of reading it as an empty paragraph.
            if (i == 0) MarkFiller(cursor, SharedFormat(formats, 0, {}));
            InsertTable(cursor, item, key, formats);
            MarkFiller(cursor, SharedFormat(formats, 0, {}));
            blockReady = true;
            continue;
        }
        QTextCharFormat textFormat =
            item.IsText() ? SharedFormat(formats, item.StyleNo, item.Tag) : SharedFormat(formats, 0, {});
        // textFormat is a copy, so the key does not leak into the shared format and from there
        // into other items.
        if (key && item.IsText()) textFormat.setProperty(nfpItemKey, key);
        if (i == 0 || newBlock) {
            const bool marker = IsMarker(item);
            const QTextBlockFormat blockFormat =
                marker ? BlockFormat(item.ParaNo, key) : SharedBlockFormat(formats, item.ParaNo);
            if (newBlock && !blockReady)
                cursor.insertBlock(blockFormat, textFormat);
            else {
                // This replaces the whole block format, so the filler mark on the empty block
                // after a table goes away once a paragraph takes that block over.
                cursor.setBlockFormat(blockFormat);
                // Text takes its own format; an empty paragraph gets it
                // below.
                if (!item.IsText()) cursor.mergeBlockCharFormat(textFormat);
            }
            if (marker) {
                const auto& m = static_cast<const TRVMarkerItemInfo&>(item);
                const int level = qBound(0, m.Level, MaxListLevel);
                QTextList*& list = lists[{m.ListNo, level}];
                if (!list) {
                    QTextListFormat format;
                    const TRVListInfo info = Current.Styles.ListStyles.value(m.ListNo);
                    const TRVListLevel levelInfo = info.Levels.value(level);
                    format.setStyle(ListStyleOf(levelInfo.ListType));
                    format.setIndent(level + 1);
                    format.setProperty(nfpListNo, m.ListNo);
                    // The list keeps the unclamped level of the marker that created it. A later
                    // marker with another stored level can share the list, for example 0 joining
                    // -1, as both show at level 0; ReadBlock allows for that when it compares
                    // levels.
                    format.setProperty(nfpListLevel, m.Level);
                    list = cursor.createList(format);
                } else {
                    list->add(cursor.block());
                }
            }
        }
        blockReady = false;
        // The separator goes in ahead of the item, so on reading back it marks the next item as
        // the start of a new line.
        if (item.IsBR() && !item.IsFullLine()) cursor.insertText(QString(QChar::LineSeparator), textFormat);
        if (item.IsText()) {
            const QString text = static_cast<const TRVTextItemInfo&>(item).Text();
            // An empty text puts no characters in the document, so at the start of a block its
            // style, tag and key are kept in the block's character format. ReadBlock takes them
            // from there when the block yields no item.
            if (!text.isEmpty())
                cursor.insertText(text, textFormat);
            else if (cursor.positionInBlock() == 0)
                cursor.mergeBlockCharFormat(textFormat);
        } else if (!IsMarker(item)) {
            // The object format holds just the type and the key. The paragraph number comes from
            // the block, so an object moved to another paragraph takes that paragraph's number.
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), ObjectFormat(key));
        }
    }
}

bool TNoteTextDocument::NeedsKey(const TCustomRVData& model, int itemNo) const {
    const TCustomRVItemInfo& item = model.Item(itemNo);
    if (!item.IsText()) return true;
    // A text item is read back from its characters, style and tag alone
    // unless it carries more than that: a checkpoint or a page break, a text
    // form its style does not give, or a neighbour it would run into.
    if (item.Checkpoint || item.PageBreakBefore()) return true;
    const auto& text = static_cast<const TRVTextItemInfo&>(item);
    if (text.IsUnicode() != Current.Styles.TextStyles.value(item.StyleNo).Unicode) return true;
    // Qt joins neighbouring characters of equal format into one fragment: "ab" and "cd" with the
    // same style and tag would come back as a single "abcd". A key on the second makes the formats
    // differ and keeps two items.
    if (itemNo > 0 && item.SameAsPrev()) {
        const TCustomRVItemInfo& previous = model.Item(itemNo - 1);
        if (previous.IsText() && previous.StyleNo == item.StyleNo && previous.Tag == item.Tag) return true;
    }
    return false;
}

bool TNoteTextDocument::IsModified() const {
    return Doc->isModified();
}

// Reads the shown document back into items: the root frame into the note's
// document, and each cell of a table into that cell's document.
class TNoteTextCommitter {
public:
    // The document must not change while a committer is in use, as its formats are copied here and
    // looked up by index. FormatInfos gets its full size at once, so the references InfoOf hands
    // out stay valid.
    explicit TNoteTextCommitter(TNoteTextDocument& owner) : Owner(owner), AllFormats(owner.Doc->allFormats()) {
        FormatInfos.resize(size_t(AllFormats.size()));
    }

    // What one document being read back holds: the items made so far and
    // the items it was shown from, whose unchanged text is taken as it is.
    struct TTarget {
        TCustomRVData& Out;
        // An entry becomes null once its item has been taken; a slot is not filled again.
        std::vector<std::unique_ptr<TCustomRVItemInfo>> Originals;
        int NextOriginal = 0;
        bool LastFullLine = false;
    };

    void ReadFrame(QTextFrame::iterator it, TTarget& target);

private:
    // What the formats of the shown text say, read once per format rather
    // than once per piece of text.
    struct TFormatInfo {
        bool Known = false;
        bool Object = false;
        int Key = 0;
        int StyleNo = 0;
        QByteArray Tag;
    };
    const TFormatInfo& InfoOf(int index, const TTarget& target);
    std::unique_ptr<TCustomRVItemInfo> CloneOf(int key);
    void AddItem(TTarget& target, std::unique_ptr<TCustomRVItemInfo> item, int paraNo, bool blockStart, bool br);
    std::unique_ptr<TCustomRVItemInfo> UnchangedOriginal(TTarget& target, int styleNo, const QByteArray& tag,
                                                         const QString& text);
    std::unique_ptr<TCustomRVItemInfo> TextItem(TTarget& target, const TFormatInfo& format, const QString& text);
    void ReadBlock(const QTextBlock& block, TTarget& target);
    void ReadTable(QTextTable* shown, TTarget& target);

    TNoteTextDocument& Owner;
    const QList<QTextFormat> AllFormats;
    std::vector<TFormatInfo> FormatInfos;
    QSet<int> Used; // keys whose checkpoint went out already
};

// An index outside the copied formats, such as -1, reads as style 0 without key or tag. The style
// number is checked once, against the target that first meets the format; this serves the others
// too, as ReadTable hands the style table into each cell and back out again.
const TNoteTextCommitter::TFormatInfo& TNoteTextCommitter::InfoOf(int index, const TTarget& target) {
    static const TFormatInfo noFormat{true, false, 0, 0, {}};
    if (index < 0 || index >= int(FormatInfos.size())) return noFormat;
    TFormatInfo& info = FormatInfos[size_t(index)];
    if (!info.Known) {
        const QTextFormat& format = AllFormats[index];
        info.Known = true;
        info.Object = format.objectType() == NoteObjectType;
        info.Key = format.intProperty(nfpItemKey);
        info.StyleNo = format.hasProperty(nfpStyleNo) ? format.intProperty(nfpStyleNo) : 0;
        if (info.StyleNo < 0 || info.StyleNo >= target.Out.Styles.TextStyles.size()) info.StyleNo = 0;
        info.Tag = format.property(nfpTag).toByteArray();
    }
    return info;
}

// One key can stand at several places, for instance when a paragraph is split and both halves keep
// its properties. The first use gets the item whole; later ones lose the checkpoint and a marker's
// Reset, so neither appears twice in the note. An unknown key gives null, which callers have to
// handle.
std::unique_ptr<TCustomRVItemInfo> TNoteTextCommitter::CloneOf(int key) {
    const auto it = Owner.Items.constFind(key);
    if (it == Owner.Items.cend()) return nullptr;
    auto item = (*it)->Clone();
    if (Used.contains(key)) {
        item->Checkpoint.reset();
        if (IsMarker(*item)) static_cast<TRVMarkerItemInfo&>(*item).Reset = false;
    }
    Used.insert(key);
    return item;
}

void TNoteTextCommitter::AddItem(TTarget& target, std::unique_ptr<TCustomRVItemInfo> item, int paraNo,
                                 bool blockStart, bool br) {
    item->ParaNo = paraNo;
    // Read before the mask below, which drops every option except the text form. The page break is
    // put back only if the item begins its block, so an item that moved into the middle of a line
    // loses it.
    const bool pageBreak = item->PageBreakBefore();
    // Besides the start of a block, a full line item, the item after one and the very first item
    // of a document must begin a paragraph, whatever the shown text says.
    if (blockStart || item->IsFullLine() || target.LastFullLine || target.Out.ItemCount() == 0) {
        item->ItemOptions &= rvioUnicode;
        if (pageBreak && blockStart) item->SetPageBreakBefore(true);
    } else if (br) {
        item->ItemOptions &= rvioUnicode;
        item->SetBR(true);
    } else {
        item->SetSameAsPrev(true);
    }
    target.LastFullLine = item->IsFullLine();
    target.Out.AddItem(std::move(item));
}

// Text that reads exactly as an item of the model it was shown from takes
// that item's stored text as it is, rather than encoding it again. The items
// are looked for a few ahead of the last one taken, so edits only cost the
// encoding of what they touched.
std::unique_ptr<TCustomRVItemInfo> TNoteTextCommitter::UnchangedOriginal(TTarget& target, int styleNo,
                                                                         const QByteArray& tag, const QString& text) {
    const auto sameText = [](const TRVTextItemInfo& item, const QString& text) {
        const QByteArray& bytes = item.ItemText;
        if (item.IsUnicode())
            return bytes.size() == text.size() * 2 &&
                   QStringView(reinterpret_cast<const char16_t*>(bytes.constData()), text.size()) == text;
        if (bytes.size() != text.size() || QStringView(text) != QLatin1StringView(bytes)) return false;
        // Bytes 0x80 to 0x9F are other characters in the code page than in Latin-1.
        return std::none_of(bytes.cbegin(), bytes.cend(),
                            [](char c) { return quint8(c) >= 0x80 && quint8(c) < 0xA0; });
    };
    // With NextOriginal at 5, entries 5 to 12 are tried. If 9 matches, the search goes on from 10
    // and 5 to 8 are passed over for good, so stored items go out in their old order and at most
    // once. A miss leaves NextOriginal where it is, and TextItem encodes the text anew.
    auto& originals = target.Originals;
    const int last = qMin(int(originals.size()), target.NextOriginal + 8);
    for (int m = target.NextOriginal; m < last; ++m) {
        if (!originals[size_t(m)]) continue;
        TCustomRVItemInfo& candidate = *originals[size_t(m)];
        // Items with a checkpoint or a page break were given a key and go out through CloneOf.
        // Taking them here as well would put the checkpoint into the note twice.
        if (!candidate.IsText() || candidate.StyleNo != styleNo || candidate.Tag != tag || candidate.Checkpoint ||
            candidate.PageBreakBefore())
            continue;
        const auto& t = static_cast<const TRVTextItemInfo&>(candidate);
        if (t.IsUnicode() != target.Out.Styles.TextStyles[styleNo].Unicode || !sameText(t, text)) continue;
        target.NextOriginal = m + 1;
        return std::move(originals[size_t(m)]);
    }
    return nullptr;
}

std::unique_ptr<TCustomRVItemInfo> TNoteTextCommitter::TextItem(TTarget& target, const TFormatInfo& format,
                                                                const QString& text) {
    const int styleNo = format.StyleNo;
    std::unique_ptr<TCustomRVItemInfo> item;
    const TCustomRVItemInfo* original = Owner.ItemOfKey(format.Key);
    // A key that leads to something other than text is ignored here, since the cast below needs a
    // text item.
    const bool keyed = original && original->IsText();
    if (keyed) {
        item = CloneOf(format.Key);
    } else if (auto same = UnchangedOriginal(target, styleNo, format.Tag, text)) {
        return same;
    } else {
        item = std::make_unique<TRVTextItemInfo>(styleNo);
    }
    auto& t = static_cast<TRVTextItemInfo&>(*item);
    t.Tag = format.Tag;
    // A keyed item with unchanged style and text keeps its stored bytes, even in a text form its
    // style does not give. Otherwise the text is set again, and if it does not fit the style's
    // code page the item moves to a Unicode style, so no characters are lost.
    if (!keyed || t.StyleNo != styleNo || t.Text() != text) {
        t.StyleNo = styleNo;
        if (target.Out.Styles.TextStyles[styleNo].Unicode || !t.SetText(text, false)) {
            t.StyleNo = target.Out.UnicodeStyleFor(styleNo);
            t.SetText(text, true);
        }
    }
    return item;
}

void TNoteTextCommitter::ReadFrame(QTextFrame::iterator it, TTarget& target) {
    for (; !it.atEnd(); ++it) {
        // Frames that are not tables leave no trace in the note; their blocks join the same target
        // in reading order.
        if (QTextFrame* frame = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(frame))
                ReadTable(table, target);
            else
                ReadFrame(frame->begin(), target);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // The empty blocks that Qt keeps around a table are not paragraphs
        // of the note, unless something was typed into them.
        if (block.length() <= 1 && block.blockFormat().boolProperty(nfpFiller)) continue;
        ReadBlock(block, target);
    }
}

void TNoteTextCommitter::ReadBlock(const QTextBlock& block, TTarget& target) {
    const QTextBlockFormat blockFormat = block.blockFormat();
    int paraNo = blockFormat.intProperty(nfpParaNo);
    if (paraNo < 0 || paraNo >= target.Out.Styles.ParaStyles.size()) paraNo = 0;
    // blockStart holds until an item has opened the paragraph, br says a line separator is waiting
    // to be put on the next item, and lineEmpty says the current line has no item yet.
    bool blockStart = true;
    bool br = false;
    bool lineEmpty = true;
    if (QTextList* list = block.textList()) {
        const QTextListFormat listFormat = list->format();
        // A list without this property was not made from the note's list styles, so its paragraphs
        // are read without a marker.
        if (listFormat.hasProperty(nfpListNo)) {
            std::unique_ptr<TCustomRVItemInfo> marker;
            const TCustomRVItemInfo* original = Owner.ItemOfKey(blockFormat.intProperty(nfpMarkerKey));
            if (original && IsMarker(*original)) marker = CloneOf(blockFormat.intProperty(nfpMarkerKey));
            if (!marker) marker = std::make_unique<TRVMarkerItemInfo>();
            auto& m = static_cast<TRVMarkerItemInfo&>(*marker);
            m.ListNo = listFormat.intProperty(nfpListNo);
            const int level = listFormat.intProperty(nfpListLevel);
            // Levels are compared as shown. A marker stored with level -1 in a list that says 0
            // keeps its -1, while one moved to a visibly different level takes the list's.
            if (qBound(0, m.Level, TNoteTextDocument::MaxListLevel) !=
                qBound(0, level, TNoteTextDocument::MaxListLevel))
                m.Level = level;
            AddItem(target, std::move(marker), paraNo, true, false);
            // The marker has opened the paragraph, so the text after it is added as going on in
            // the same one. A list paragraph without text then needs no empty item either.
            blockStart = false;
        }
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const TFormatInfo& format = InfoOf(fragment.charFormatIndex(), target);
        const QString text = fragment.text();
        if (format.Object) {
            // Copies of one object side by side share a format and arrive as one fragment, so each
            // character gives its own item. A separator carrying the object's format counts as a
            // line break, and a character whose key is unknown is dropped.
            for (int n = 0; n < text.size(); ++n) {
                if (text[n] == QChar::LineSeparator) {
                    br = true;
                    continue;
                }
                auto item = CloneOf(format.Key);
                if (!item) continue;
                AddItem(target, std::move(item), paraNo, blockStart, br);
                blockStart = br = lineEmpty = false;
            }
            continue;
        }
        const QStringList lines =
            text.contains(QChar::LineSeparator) ? text.split(QChar::LineSeparator) : QStringList{text};
        // For "ab", two separators and "cd" the lines are "ab", "" and "cd". "ab" is added first;
        // the second pass only sets br; the third finds the line still empty, adds an empty item
        // with a break, and then "cd" with another. This gives three items, and the blank line is
        // kept.
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (k > 0) {
                // A line that holds nothing keeps an empty item.
                if (lineEmpty) {
                    AddItem(target, TextItem(target, format, QString()), paraNo, blockStart, br);
                    blockStart = false;
                }
                br = true;
                lineEmpty = true;
            }
            if (lines[k].isEmpty()) continue;
            AddItem(target, TextItem(target, format, lines[k]), paraNo, blockStart, br);
            blockStart = br = lineEmpty = false;
        }
    }
    // Keeps an empty paragraph, and an empty last line after a separator, by adding an empty text
    // in the block's own character format.
    if (blockStart || (br && lineEmpty))
        AddItem(target, TextItem(target, InfoOf(block.charFormatIndex(), target), QString()), paraNo, blockStart,
                br);
}

// A table goes back as it was shown from, with each cell's document read
// back from the cell; a cell whose items came back as they were keeps its
// stored bytes, and a table none of whose cells changed keeps its body.
void TNoteTextCommitter::ReadTable(QTextTable* shown, TTarget& target) {
    const int key = shown->format().intProperty(nfpItemKey);
    const TCustomRVItemInfo* original = Owner.ItemOfKey(key);
    if (!original || original->StyleNo != rvsTable) {
        // Not a table of the note: what it shows is kept as paragraphs.
        for (int row = 0; row < shown->rows(); ++row)
            for (int col = 0; col < shown->columns(); ++col) {
                const QTextTableCell cell = shown->cellAt(row, col);
                // cellAt returns a merged cell for every grid position it covers, so it is read
                // only at its top left corner.
                if (cell.row() == row && cell.column() == col) ReadFrame(cell.begin(), target);
            }
        return;
    }
    auto item = CloneOf(key);
    auto& tableItem = static_cast<TRVTableItemInfo&>(*item);
    std::shared_ptr<TRVTable> edited;
    const TRVTable& table = *tableItem.Table;
    for (size_t c = 0; c < table.Cells.size(); ++c) {
        const TRVTableCell& cell = table.Cells[c];
        const QTextTableCell shownCell = shown->cellAt(cell.Row, cell.Col);
        // A stored cell that no longer has its own corner at this place in the shown table is left
        // as it was stored.
        if (!shownCell.isValid() || shownCell.row() != cell.Row || shownCell.column() != cell.Col) continue;
        TCustomRVData document;
        document.Styles = target.Out.Styles;
        document.RVFOptions = target.Out.RVFOptions;
        TTarget cellTarget{document, {}, 0, false};
        // Cloned rather than taken, because the comparison below needs the cell's stored document
        // complete.
        for (int i = 0; i < cell.Document->ItemCount(); ++i)
            cellTarget.Originals.push_back(cell.Document->Item(i).Clone());
        ReadFrame(shownCell.begin(), cellTarget);
        // Styles the cell's new text needed belong to the note's tables.
        target.Out.Styles = document.Styles;
        if (SameRVTableCellItems(document, *cell.Document)) continue;
        // The table is copied at the first cell that differs, and later changes go into that copy.
        // The loop still reads through the old table, so SetTable waits until the loop is done.
        if (!edited) edited = std::make_shared<TRVTable>(table);
        TRVTableCell& changed = edited->Cells[c];
        changed.Document = std::make_shared<TCustomRVData>(std::move(document));
        changed.Edited = true;
    }
    if (edited) tableItem.SetTable(edited, target.Out.RVFOptions);
    AddItem(target, std::move(item), original->ParaNo, true, false);
}

// Reads the text again on each call while the document is marked as modified, since the flag is
// not cleared here. Keys stay valid afterwards, so editing can go on without a new Load.
const TCustomRVData& TNoteTextDocument::Commit() {
    if (!Doc->isModified()) return Current;
    TCustomRVData out;
    // Everything but the items is copied first, because taking the items leaves Current incomplete
    // until it is replaced below. The committer gets its keyed items from Items, not from Current.
    out.Styles = Current.Styles;
    out.EndCheckpoint = Current.EndCheckpoint;
    out.Records = Current.Records;
    out.RVFOptions = Current.RVFOptions;
    TNoteTextCommitter committer(*this);
    // The shown model's items are taken over rather than copied: the new
    // model replaces it.
    TNoteTextCommitter::TTarget target{out, Current.TakeAllItems(), 0, false};
    committer.ReadFrame(Doc->rootFrame()->begin(), target);
    Current = std::move(out);
    Places = PlacesOf(Current);
    return Current;
}

// Text offsets count from 1: for a text of length 3 at position 10, offset 1 gives 10 and offset 4
// gives 13, its end. For other items 0 is before and anything above is after. Numbers out of range
// are moved to the nearest valid ones.
int TNoteTextDocument::PositionOf(int itemNo, int offset) const {
    if (Places.empty()) return 0;
    itemNo = qBound(0, itemNo, int(Places.size()) - 1);
    const TItemPlace& place = Places[size_t(itemNo)];
    if (Current.Item(itemNo).IsText()) return place.Position + qBound(0, offset - 1, place.Length);
    return place.Position + (offset > 0 ? place.Length : 0);
}

int TNoteTextDocument::ItemNoAt(int position) const {
    if (Places.empty()) return -1;
    // Finds the last item that starts at or before the position. With items at 0, 3 and 6,
    // position 3 belongs to the second, and so does 5, the end of its paragraph. A marker has no
    // length and shares its position with the text after it, so the text is found.
    const auto it = std::upper_bound(Places.begin(), Places.end(), position,
                                     [](int pos, const TItemPlace& place) { return pos < place.Position; });
    if (it == Places.begin()) return 0;
    int itemNo = int(it - Places.begin()) - 1;
    // At the boundary of two items the one that ends there holds the caret
    // when the next one starts a new paragraph.
    return itemNo;
}

// The reverse of PositionOf: position 4 in a text starting at 3 gives offset 2, which leads back
// to 4. A position beyond the item's end, such as a table's closing character, is moved to its
// end.
void TNoteTextDocument::ItemAt(int position, int& itemNo, int& offset) const {
    itemNo = ItemNoAt(position);
    if (itemNo < 0) {
        itemNo = 0;
        offset = 0;
        return;
    }
    const TItemPlace& place = Places[size_t(itemNo)];
    const int inside = qBound(0, position - place.Position, place.Length);
    offset = Current.Item(itemNo).IsText() ? inside + 1 : (inside > 0 ? 1 : 0);
}

void TNoteTextDocument::InsertItem(QTextCursor& cursor, std::unique_ptr<TCustomRVItemInfo> item) {
    // Asked before the item is moved into Items, where it stays under its key. Current and Places
    // do not know of it until the next Commit.
    const bool fullLine = item->IsFullLine();
    const int key = AddKey(std::shared_ptr<TCustomRVItemInfo>(std::move(item)));
    cursor.beginEditBlock();
    if (fullLine) {
        if (cursor.positionInBlock() > 0) cursor.insertBlock();
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), ObjectFormat(key));
        // What follows the line goes on in a paragraph of its own.
        const bool atBlockEnd = cursor.atBlockEnd();
        cursor.insertBlock();
        // With the caret inside "abcd" after "ab", the blocks are now "ab", the line, and "cd"
        // with the caret in front of it. One step back puts it at the end of the line's block, and
        // NextBlock then returns it to the start of "cd".
        if (!atBlockEnd) cursor.movePosition(QTextCursor::PreviousCharacter);
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.movePosition(QTextCursor::StartOfBlock);
    } else {
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), ObjectFormat(key));
    }
    cursor.endEditBlock();
}

// The model must have the same characters as the shown document and differ only in styles and
// tags, as its own places are used to address the text.
void TNoteTextDocument::ApplyTextStyles(const TCustomRVData& model) {
    const std::vector<TItemPlace> places = PlacesOf(model);
    // TextFormat looks styles up in Current, so the new table has to be in place before the first
    // restyling.
    Current.Styles = model.Styles;
    QTextCursor cursor(Doc);
    cursor.beginEditBlock();
    for (int i = 0; i < model.ItemCount(); ++i) {
        const TCustomRVItemInfo& item = model.Item(i);
        const TItemPlace& place = places[size_t(i)];
        if (!item.IsText() || place.Length == 0) continue;
        // Does every character of the range show the style already?
        bool same = true;
        const int end = place.Position + place.Length;
        for (QTextBlock block = Doc->findBlock(place.Position); block.isValid() && same;
             block = block.next()) {
            if (block.position() >= end) break;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.position() + f.length() <= place.Position || f.position() >= end) continue;
                if (f.charFormat().intProperty(nfpStyleNo) != item.StyleNo ||
                    f.charFormat().property(nfpTag).toByteArray() != item.Tag) {
                    same = false;
                    break;
                }
            }
        }
        // Ranges that already match are left alone, so they add nothing to the undo step or to the
        // layout's work.
        if (same) continue;
        // A cursor reports the format of the character before it, so it has to stand after the
        // first character to read that one's key.
        cursor.setPosition(place.Position + 1);
        const int key = cursor.charFormat().intProperty(nfpItemKey);
        cursor.setPosition(place.Position);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // Sets the whole format instead of merging: TextFormat leaves the tag out when it is
        // empty, and a merge would keep the old one.
        cursor.setCharFormat(TextFormat(item.StyleNo, item.Tag, key));
    }
    cursor.endEditBlock();
    Current = model;
    Places = places;
}

// The first positive width wins: the text width, UnwrappedWidth, the page width, else 600. With
// 600 and a document margin of 4, 600 - 8 - 8 leaves 584. The result is at least 40, so a very
// narrow view still shows something.
double TNoteTextDocument::AvailableWidth() const {
    double width = Doc->textWidth() > 0 ? Doc->textWidth() : UnwrappedWidth;
    if (width <= 0) width = Doc->pageSize().width();
    return qMax(40.0, (width > 0 ? width : 600.0) - 2 * Doc->documentMargin() - 8);
}

void TNoteTextDocument::SetUnwrappedWidth(double width) {
    // qFuzzyCompare does not work against zero, hence the 1 added to both sides.
    if (qFuzzyCompare(width + 1, UnwrappedWidth + 1)) return;
    UnwrappedWidth = width;
    // Only an unwrapped layout asks for this width.
    if (Doc->textWidth() <= 0) Doc->markContentsDirty(0, Doc->characterCount());
}

QImage TNoteTextDocument::PictureOf(int key, const TCustomRVItemInfo& item) {
    const auto it = Pictures.constFind(key);
    if (it != Pictures.cend()) return *it;
    QImage image;
    if (item.StyleNo == rvsPicture || item.StyleNo == rvsHotPicture) {
        const auto& picture = static_cast<const TRVGraphicItemInfo&>(item);
        if (picture.Picture) image = picture.Picture->Image();
    }
    // A null image is stored too, so a picture that cannot be shown is not tried again at every
    // layout and paint.
    Pictures.insert(key, image);
    return image;
}

// A width of 2 for a break gives a height of 10, its bar plus 8 of space. An unknown key still
// gets a small box, for which drawObject paints nothing.
QSizeF TNoteTextDocument::intrinsicSize(QTextDocument*, int, const QTextFormat& format) {
    const int key = format.intProperty(nfpItemKey);
    const TCustomRVItemInfo* item = ItemOfKey(key);
    if (!item) return {8, 8};
    if (item->StyleNo == rvsBreak) {
        const auto& line = static_cast<const TRVBreakItemInfo&>(*item);
        return {AvailableWidth(), double(qBound(1, int(line.Width), 50) + 8)};
    }
    const QImage image = PictureOf(key, *item);
    if (!image.isNull()) {
        // The cast holds because PictureOf gives an image only for the two picture kinds.
        const auto& picture = static_cast<const TRVGraphicItemInfo&>(*item);
        QSizeF size(picture.ImageWidth > 0 ? picture.ImageWidth : image.width(),
                    picture.ImageHeight > 0 ? picture.ImageHeight : image.height());
        // The sides keep their ratio: 8000 by 2000 becomes 4000 by 1000.
        if (size.width() > MaxShownPictureSide || size.height() > MaxShownPictureSide)
            size.scale(MaxShownPictureSide, MaxShownPictureSide, Qt::KeepAspectRatio);
        return size;
    }
    const QFontMetricsF metrics(Doc->defaultFont());
    return {metrics.horizontalAdvance(PlaceholderText(*item)) + 12, metrics.height() + 6};
}

void TNoteTextDocument::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                   const QTextFormat& format) {
    const int key = format.intProperty(nfpItemKey);
    const TCustomRVItemInfo* item = ItemOfKey(key);
    if (!item) return;
    painter->save();
    if (item->StyleNo == rvsBreak) {
        const auto& line = static_cast<const TRVBreakItemInfo&>(*item);
        const double width = qBound(1, int(line.Width), 50);
        // Centres the bar in the height from intrinsicSize, which leaves 4 above and below it.
        const QRectF bar(rect.left(), rect.center().y() - width / 2, rect.width(), width);
        painter->fillRect(bar, line.Color == clNone ? QColor(Qt::gray) : NoteColor(line.Color));
    } else if (const QImage image = PictureOf(key, *item); !image.isNull()) {
        painter->drawImage(rect, image);
    } else {
        painter->setPen(QPen(Qt::gray, 1, Qt::DashLine));
        // The half pixel inset keeps the one pixel outline inside the item's rectangle.
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->setPen(Qt::darkGray);
        painter->drawText(rect, Qt::AlignCenter, PlaceholderText(*item));
    }
    painter->restore();
}
