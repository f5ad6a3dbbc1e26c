#include "notes/core/NoteLinkScan.h"

#include "notes/core/NoteTextDocument.h"

#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace {

// What a paragraph's block state says. Blocks start at -1, so a block that
// was never scanned, or was edited since, is neither of these.
enum TBlockScan {
    bsScannedPlain = 0x4C6E0, // scanned, no link text in it
    bsScannedLinks = 0x4C6E1, // scanned, holds link text
};

bool IsScanned(const QTextBlock& block) {
    const int state = block.userState();
    return state == bsScannedPlain || state == bsScannedLinks;
}

// A run of text of the part being scanned: where it is shown and its style.
struct TStyledRange {
    int Position = 0;
    int Length = 0;
    int StyleNo = 0;
    QByteArray Tag;
    int Block = 0; // index among the blocks being scanned
};

// The changed paragraphs as a document of their own, read from their shown
// text as committing the note would read them: a text item per run of one
// format, a new line or an object between runs ends the run's joining.
class TPartReader {
public:
    TPartReader(const TNoteTextDocument& shown, TCustomRVData& part) : Shown(shown), Part(part) {}

    void ReadBlock(const QTextBlock& block, int blockIndex) {
        bool lineStart = true;
        bool blockStart = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == NoteObjectType) {
                lineStart = true;
                continue;
            }
            const QString text = fragment.text();
            for (qsizetype at = 0; at < text.size();) {
                qsizetype end = text.indexOf(QChar::LineSeparator, at);
                if (end < 0) end = text.size();
                if (end > at) {
                    AddRun(format, text.mid(at, end - at), fragment.position() + int(at), blockIndex,
                           lineStart ? (blockStart ? 0 : rvioBR) : rvioSameAsPrev);
                    lineStart = blockStart = false;
                }
                if (end < text.size()) lineStart = true;
                at = end + 1;
            }
        }
    }

    // Where each run of joinable text starts, for every item that begins one.
    std::vector<int> RunStarts;
    std::vector<int> RunBlocks;

private:
    void AddRun(const QTextCharFormat& format, const QString& text, int position, int blockIndex, quint8 options) {
        const int styleCount = int(Part.Styles.TextStyles.size());
        int styleNo = format.hasProperty(nfpStyleNo) ? format.intProperty(nfpStyleNo) : 0;
        if (styleNo < 0 || styleNo >= styleCount) styleNo = 0;
        const QByteArray tag = format.property(nfpTag).toByteArray();
        const int key = format.intProperty(nfpItemKey);
        const TCustomRVItemInfo* original = Shown.ItemOfKey(key);
        std::unique_ptr<TCustomRVItemInfo> item;
        if (original && original->IsText() && original->StyleNo == styleNo &&
            static_cast<const TRVTextItemInfo&>(*original).Text() == text) {
            // Unchanged text of an item that carries more than its style
            // says keeps its form, as the commit keeps it.
            item = original->Clone();
        } else {
            auto textItem = std::make_unique<TRVTextItemInfo>(styleNo);
            if (original) textItem->Checkpoint = original->Checkpoint;
            if (Part.Styles.TextStyles[styleNo].Unicode || !textItem->SetText(text, false)) {
                textItem->StyleNo = Part.UnicodeStyleFor(styleNo);
                textItem->SetText(text, true);
            }
            item = std::move(textItem);
        }
        // A checkpoint belongs to the first piece of its item only.
        if (key && !KeysSeen.contains(key))
            KeysSeen.insert(key);
        else
            item->Checkpoint.reset();
        item->Tag = tag;
        item->ItemOptions = quint8((item->ItemOptions & rvioUnicode) | options);
        if (!(options & rvioSameAsPrev)) {
            RunStarts.push_back(position);
            RunBlocks.push_back(blockIndex);
        }
        Part.AddItem(std::move(item));
    }

    const TNoteTextDocument& Shown;
    TCustomRVData& Part;
    QSet<int> KeysSeen;
};

// The text items of the part with the places they are shown at.
std::vector<TStyledRange> RangesOf(const TCustomRVData& part, const TPartReader& reader) {
    std::vector<TStyledRange> ranges;
    ranges.reserve(size_t(part.ItemCount()));
    int run = -1;
    int position = 0;
    for (int i = 0; i < part.ItemCount(); ++i) {
        const auto& item = static_cast<const TRVTextItemInfo&>(part.Item(i));
        if (!item.SameAsPrev()) position = reader.RunStarts[size_t(++run)];
        const int length = item.Length();
        ranges.push_back({position, length, item.StyleNo, item.Tag, reader.RunBlocks[size_t(run)]});
        position += length;
    }
    return ranges;
}

} // namespace

TNoteLinkScanner::TNoteLinkScanner(TNoteTextDocument* shown, QObject* parent)
    : QObject(parent ? parent : shown), Shown(shown) {
    connect(shown->Document(), &QTextDocument::contentsChange, this, &TNoteLinkScanner::Changed);
}

void TNoteLinkScanner::Changed(int position, int removed, int added) {
    if (Scanning || (!removed && !added)) return;
    // Every paragraph the change touched, the ones it made included.
    QTextDocument* document = Shown->Document();
    for (QTextBlock block = document->findBlock(position); block.isValid() && block.position() <= position + added;
         block = block.next())
        block.setUserState(-1);
}

int TNoteLinkScanner::ChangedParagraphs() const {
    int count = 0;
    for (QTextBlock block = Shown->Document()->begin(); block.isValid(); block = block.next())
        if (!IsScanned(block)) ++count;
    return count;
}

bool TNoteLinkScanner::Scan() {
    QTextDocument* document = Shown->Document();
    TCustomRVData part;
    part.Styles = Shown->Model().Styles;
    if (part.Styles.TextStyles.isEmpty()) return false;
    TPartReader reader(*Shown, part);
    std::vector<QTextBlock> blocks;
    // Paragraphs left as they were scanned count for the joining of text,
    // which a scan of the whole note does when link text stands anywhere.
    bool linksElsewhere = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (IsScanned(block)) {
            linksElsewhere = linksElsewhere || block.userState() == bsScannedLinks;
            continue;
        }
        reader.ReadBlock(block, int(blocks.size()));
        blocks.push_back(block);
    }
    if (blocks.empty()) return false;

    const std::vector<TStyledRange> before = RangesOf(part, reader);
    const TNoteLinkStyleFunc style = [&part](int styleNo, bool link) {
        return NoteLinkStyle(part.Styles, styleNo, link);
    };
    ClearAutoLinks(part, style, linksElsewhere || HasLinkText(part));
    DetectLinks(part, false, style);
    const std::vector<TStyledRange> after = RangesOf(part, reader);

    // Only the characters whose style the scan changed are restyled.
    Shown->AdoptStyles(part.Styles);
    std::vector<bool> holdsLinks(blocks.size(), false);
    bool changed = false;
    Scanning = true;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    size_t first = 0;
    for (const TStyledRange& range : after) {
        if (part.Styles.TextStyles[range.StyleNo].Jump) holdsLinks[size_t(range.Block)] = true;
        const int end = range.Position + range.Length;
        while (first < before.size() && before[first].Position + before[first].Length <= range.Position) ++first;
        bool same = true;
        for (size_t k = first; k < before.size() && before[k].Position < end && same; ++k)
            same = before[k].StyleNo == range.StyleNo;
        if (same || range.Length == 0) continue;
        cursor.setPosition(range.Position + 1);
        const int key = cursor.charFormat().intProperty(nfpItemKey);
        cursor.setPosition(range.Position);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(Shown->TextFormat(range.StyleNo, range.Tag, key));
        changed = true;
    }
    cursor.endEditBlock();
    Scanning = false;
    for (size_t b = 0; b < blocks.size(); ++b) blocks[b].setUserState(holdsLinks[b] ? bsScannedLinks : bsScannedPlain);
    return changed;
}
