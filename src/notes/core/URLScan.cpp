#include "notes/core/URLScan.h"

#include <QHash>
#include <array>
#include <memory>

namespace {

// Address beginnings that make a piece a web address (compared with the
// upper-cased piece).
const char* const LinkPrefixes[] = {"HTTP://", "FTP://",  "FILE:///", "GOPHER://", "MAILTO://",
                                    "HTTPS://", "WENDRILL://ID.", "MAILTO:", "NEWS:", "TELNET:",
                                    "WAIS:",    "WWW.",   "FTP."};
// Where a piece is cut before an address, searched in this order; the first
// one that occurs at all counts.
const char* const CutPrefixes[] = {"http:", "https:", "ftp:", "file:", "www."};

bool IsPieceDelimiter(QChar c) {
    switch (c.unicode()) {
    case ' ': case '"': case '\'': case '(': case ')': case ';': case '<': case '>': case '[': case ']':
        return true;
    default:
        return false;
    }
}
bool IsEmailDelimiter(QChar c) {
    return IsPieceDelimiter(c) || c == u',' || c == u':';
}
bool IsTrailing(QChar c) {
    return IsPieceDelimiter(c) || c == u',' || c == u'.' || c == u':';
}

bool SameForm(const TRVTextItemInfo& a, const TRVTextItemInfo& b) {
    return a.IsUnicode() == b.IsUnicode();
}

// Whether the second of two neighbouring items joins the first.
bool Joins(const TCustomRVData& document, const TCustomRVItemInfo& first, const TCustomRVItemInfo& second) {
    if (!first.IsText() || !second.IsText() || !second.SameAsPrev()) return false;
    const auto& a = static_cast<const TRVTextItemInfo&>(first);
    const auto& b = static_cast<const TRVTextItemInfo&>(second);
    if (b.Length() == 0 && !b.Checkpoint) return true;
    if (a.Length() == 0 && !a.Checkpoint && !b.Checkpoint) return true;
    return a.StyleNo == b.StyleNo && a.Tag == b.Tag && !b.Checkpoint &&
           !(document.TextStyleOf(a).Protection & rvprConcateProtect);
}

// Joins neighbouring text items of one paragraph where nothing tells them
// apart: an empty one goes, equal ones become one. True when something was
// joined.
bool NormalizeTextItems(TCustomRVData& document) {
    bool changed = false;
    auto items = document.TakeAllItems();
    std::vector<std::unique_ptr<TCustomRVItemInfo>> joined;
    joined.reserve(items.size());
    for (auto& item : items) {
        if (joined.empty() || !Joins(document, *joined.back(), *item)) {
            joined.push_back(std::move(item));
            continue;
        }
        changed = true;
        auto& a = static_cast<TRVTextItemInfo&>(*joined.back());
        auto& b = static_cast<TRVTextItemInfo&>(*item);
        if (b.Length() == 0 && !b.Checkpoint) continue;
        if (a.Length() == 0 && !a.Checkpoint) {
            // The empty first goes; the second takes its place in the paragraph.
            b.ItemOptions = quint8((b.ItemOptions & rvioUnicode) | (a.ItemOptions & ~rvioUnicode));
            joined.back() = std::move(item);
            continue;
        }
        if (SameForm(a, b))
            a.ItemText += b.ItemText;
        else
            a.SetText(a.Text() + b.Text(), true);
    }
    for (auto& item : joined) document.AddItem(std::move(item));
    return changed;
}

} // namespace

namespace URLScan {

int NextPieceLength(QStringView text) {
    // b: where the first cut prefix (in the order above) stands, from 1.
    qsizetype b = 0;
    for (const char* prefix : CutPrefixes) {
        const qsizetype at = text.indexOf(QLatin1String(prefix), 0, Qt::CaseInsensitive);
        if (at >= 0) {
            b = at + 1;
            break;
        }
    }
    qsizetype delimiter = 0; // the first delimiter, from 1
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsPieceDelimiter(text[i])) {
            delimiter = i + 1;
            break;
        }
    // Text before an address is a piece of its own; its last character
    // counts as its delimiter. A delimiter before it ends the piece first:
    // "www.a.example and http://..." holds two addresses, not one.
    if (b >= 2) return int(delimiter > 0 && delimiter < b - 1 ? delimiter : b - 1);
    if (delimiter > 0) return int(delimiter);
    if (b == 1) return 0;
    // An e-mail address ends the piece before it at the last delimiter in
    // front of its at-sign. The first character counts too: a delimiter
    // there is cut off like any other, so that an address right after it
    // is found whole.
    const qsizetype at = text.indexOf(u'@');
    if (at < 0) return 0;
    for (qsizetype j = qMin(at + 1, text.size() - 1); j >= 0; --j)
        if (IsEmailDelimiter(text[j])) return int(j + 1);
    return 0;
}

bool HasLinkPrefix(QStringView text, bool) {
    // No check of top-level domains is asked for anywhere.
    for (const char* prefix : LinkPrefixes)
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) return true;
    return false;
}

bool LooksLikeEmail(QStringView text) {
    const qsizetype at = text.indexOf(u'@');
    return at >= 1 && text.lastIndexOf(u'.') > at;
}

namespace {

// Where the next match stands at or after a position that only moves
// forward: every position is tried at most once, so a whole text is cut in
// one linear pass instead of searching the rest of the text again at every
// piece.
template <typename Matches>
class TForwardFinder {
public:
    explicit TForwardFinder(Matches matches) : MatchesAt(matches) {}
    // The first match at or after from, or -1.
    qsizetype From(qsizetype from, qsizetype end) {
        if (Exhausted) return -1;
        if (Found >= from) return Found;
        for (qsizetype i = qMax(from, Tried); i < end; ++i)
            if (MatchesAt(i)) {
                Tried = i + 1;
                return Found = i;
            }
        Exhausted = true;
        return -1;
    }

private:
    Matches MatchesAt;
    qsizetype Found = -1;
    qsizetype Tried = 0;
    bool Exhausted = false;
};

// A cut prefix at a position, compared as QString::indexOf compares without
// regard to case: both sides case-folded (the prefixes are ASCII).
struct TPrefixAt {
    QStringView Text;
    QLatin1StringView Prefix;
    bool operator()(qsizetype i) const {
        if (i + Prefix.size() > Text.size()) return false;
        for (qsizetype k = 0; k < Prefix.size(); ++k)
            if (Folded(Text[i + k]) != Folded(QChar(QLatin1Char(Prefix[k])))) return false;
        return true;
    }
    static char16_t Folded(QChar c) {
        const char16_t u = c.unicode();
        if (u < 0x80) return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
        return c.toCaseFolded().unicode();
    }
};

} // namespace

QList<TLinkRange> FindLinks(QStringView text) {
    // The rules of NextPieceLength, applied to the rest of the text at p with
    // the occurrences found once for the whole text.
    QList<TLinkRange> links;
    const qsizetype n = text.size();
    std::array<TForwardFinder<TPrefixAt>, std::size(CutPrefixes)> cuts{
        TForwardFinder(TPrefixAt{text, QLatin1StringView(CutPrefixes[0])}),
        TForwardFinder(TPrefixAt{text, QLatin1StringView(CutPrefixes[1])}),
        TForwardFinder(TPrefixAt{text, QLatin1StringView(CutPrefixes[2])}),
        TForwardFinder(TPrefixAt{text, QLatin1StringView(CutPrefixes[3])}),
        TForwardFinder(TPrefixAt{text, QLatin1StringView(CutPrefixes[4])})};
    TForwardFinder delimiters([text](qsizetype i) { return IsPieceDelimiter(text[i]); });
    TForwardFinder atSigns([text](qsizetype i) { return text[i] == u'@'; });
    const auto nextPieceLength = [&](qsizetype p) -> qsizetype {
        qsizetype b = 0;
        for (auto& cut : cuts) {
            const qsizetype at = cut.From(p, n);
            if (at >= 0) {
                b = at - p + 1;
                break;
            }
        }
        const qsizetype d = delimiters.From(p, n);
        const qsizetype delimiter = d >= 0 ? d - p + 1 : 0;
        if (b >= 2) return delimiter > 0 && delimiter < b - 1 ? delimiter : b - 1;
        if (delimiter > 0) return delimiter;
        if (b == 1) return 0;
        const qsizetype at = atSigns.From(p, n);
        if (at < 0) return 0;
        for (qsizetype j = qMin(at + 1, n - 1); j >= p; --j)
            if (IsEmailDelimiter(text[j])) return j - p + 1;
        return 0;
    };
    qsizetype p = 0;
    qsizetype r = n;
    while (r > 0) {
        qsizetype k = nextPieceLength(p);
        if (k == 1) {
            ++p;
            --r;
            continue;
        }
        if (k == 0) k = r + 1;
        QStringView piece = text.mid(p, k - 1);
        if (!piece.isEmpty() && IsTrailing(piece.back())) piece.chop(1);
        if ((piece.contains(u'.') && HasLinkPrefix(piece)) || LooksLikeEmail(piece))
            links.append({int(p), int(piece.size())});
        p += k - 1;
        r -= k - 1;
    }
    return links;
}

} // namespace URLScan

int NoteLinkStyle(TRVStyleSheet& styles, int styleNo, bool link) {
    if (styleNo < 0 || styleNo >= styles.TextStyles.size()) styleNo = 0;
    TFontInfo copy = styles.TextStyles.value(styleNo);
    copy.FontName = QStringLiteral("Verdana");
    copy.Size = 8;
    copy.Color = link ? clBlue : clWindowText;
    copy.Style = link ? fsUnderline : 0;
    copy.HoverColor = clNone;
    copy.HoverBackColor = clNone;
    copy.Jump = link;
    if (styleNo < styles.TextStyles.size() && styles.TextStyles[styleNo] == copy) return styleNo;
    const int found = styles.TextStyles.indexOf(copy);
    if (found >= 0) return found;
    copy.Standard = false;
    const int again = styles.TextStyles.indexOf(copy);
    if (again >= 0) return again;
    styles.TextStyles.append(copy);
    return int(styles.TextStyles.size() - 1);
}

namespace {

// The style function asked once per style and form during one scan: the
// answer cannot change while the scan runs (styles are only added).
TNoteLinkStyleFunc Remembered(const TNoteLinkStyleFunc& style) {
    auto known = std::make_shared<QHash<qint64, int>>();
    return [style, known](int styleNo, bool link) {
        const qint64 key = qint64(styleNo) * 2 + (link ? 1 : 0);
        const auto it = known->constFind(key);
        if (it != known->cend()) return *it;
        const int answer = style(styleNo, link);
        known->insert(key, answer);
        return answer;
    };
}

} // namespace

bool HasLinkText(const TCustomRVData& document) {
    for (int i = 0; i < document.ItemCount(); ++i) {
        const TCustomRVItemInfo& item = document.Item(i);
        if (item.IsText() && document.TextStyleOf(item).Jump) return true;
    }
    return false;
}

bool ClearAutoLinks(TCustomRVData& document, const TNoteLinkStyleFunc& style) {
    // Every automatic link changes back to plain text, and link text with a
    // target is met as it is: either way the text is joined afterwards.
    return ClearAutoLinks(document, style, HasLinkText(document));
}

bool ClearAutoLinks(TCustomRVData& document, const TNoteLinkStyleFunc& givenStyle, bool joinText) {
    const TNoteLinkStyleFunc style = Remembered(givenStyle);
    bool changed = false;
    for (int i = document.ItemCount() - 1; i >= 0; --i) {
        TCustomRVItemInfo& item = document.Item(i);
        if (!item.IsText()) continue;
        const TFontInfo& font = document.TextStyleOf(item);
        // UTF-16 text is scanned like any other: an address next to a
        // character the code page lacks is still an address.
        if (!font.Jump || !item.Tag.isEmpty()) continue;
        const int plain = style(item.StyleNo, false);
        if (plain != item.StyleNo) {
            item.StyleNo = plain;
            changed = true;
        }
    }
    if (joinText) changed = NormalizeTextItems(document) || changed;
    return changed;
}

namespace {

// The item cut at its addresses: the item itself holds the first piece,
// the others follow it, continuing its paragraph. Empty when the item stays
// as it is.
std::vector<std::unique_ptr<TCustomRVItemInfo>> CutAtLinks(TCustomRVData& document, TRVTextItemInfo& item,
                                                            const TNoteLinkStyleFunc& style) {
    std::vector<std::unique_ptr<TCustomRVItemInfo>> pieces;
    const QString text = item.Text();
    const QList<TLinkRange> links = URLScan::FindLinks(text);
    if (links.isEmpty()) return pieces;
    const int linkStyle = style(item.StyleNo, true);
    if (linkStyle == item.StyleNo) return pieces;

    struct TPiece {
        QString Text;
        bool Link;
    };
    std::vector<TPiece> parts;
    int done = 0;
    for (const TLinkRange& link : links) {
        if (link.Start > done) parts.push_back({text.mid(done, link.Start - done), false});
        parts.push_back({text.mid(link.Start, link.Length), true});
        done = link.Start + link.Length;
    }
    if (done < text.size()) parts.push_back({text.mid(done), false});

    const int plainStyle = item.StyleNo;
    const bool unicode = item.IsUnicode();
    for (size_t n = 1; n < parts.size(); ++n) {
        auto piece = item.Clone();
        auto& textPiece = static_cast<TRVTextItemInfo&>(*piece);
        textPiece.Checkpoint.reset();
        textPiece.SetSameAsPrev(true);
        textPiece.SetText(parts[n].Text, unicode);
        textPiece.StyleNo = parts[n].Link ? linkStyle : plainStyle;
        pieces.push_back(std::move(piece));
    }
    item.SetText(parts[0].Text, unicode);
    if (parts[0].Link) item.StyleNo = linkStyle;
    return pieces;
}

} // namespace

bool LinkifyTextItem(TCustomRVData& document, int itemNo, bool, const TNoteLinkStyleFunc& style) {
    auto& item = static_cast<TRVTextItemInfo&>(document.Item(itemNo));
    const int before = item.StyleNo;
    auto pieces = CutAtLinks(document, item, style);
    const bool changed = !pieces.empty() || item.StyleNo != before;
    for (size_t n = 0; n < pieces.size(); ++n) document.InsertItem(itemNo + 1 + int(n), std::move(pieces[n]));
    return changed;
}

bool DetectLinks(TCustomRVData& document, bool, const TNoteLinkStyleFunc& givenStyle) {
    const TNoteLinkStyleFunc style = Remembered(givenStyle);
    bool changed = false;
    auto items = document.TakeAllItems();
    // From the last item to the first, as styles are added in that order;
    // the pieces are gathered and the document rebuilt once.
    std::vector<std::vector<std::unique_ptr<TCustomRVItemInfo>>> after(items.size());
    for (size_t i = items.size(); i-- > 0;) {
        TCustomRVItemInfo& item = *items[i];
        if (!item.IsText()) continue;
        if (!item.Tag.isEmpty()) {
            const int linkStyle = style(item.StyleNo, true);
            if (linkStyle != item.StyleNo) {
                item.StyleNo = linkStyle;
                changed = true;
            }
            continue;
        }
        const int before = item.StyleNo;
        const QByteArray text = item.ItemText;
        after[i] = CutAtLinks(document, static_cast<TRVTextItemInfo&>(item), style);
        changed = changed || !after[i].empty() || item.StyleNo != before || item.ItemText != text;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        document.AddItem(std::move(items[i]));
        for (auto& piece : after[i]) document.AddItem(std::move(piece));
    }
    return changed;
}
