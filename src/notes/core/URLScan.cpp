#include "notes/core/URLScan.h"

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

// Joins neighbouring text items of one paragraph where nothing tells them
// apart, from the end of the document. True when something was joined.
bool NormalizeTextItems(TCustomRVData& document) {
    bool changed = false;
    for (int i = document.ItemCount() - 1; i >= 1; --i) {
        auto& second = document.Item(i);
        auto& first = document.Item(i - 1);
        if (!first.IsText() || !second.IsText() || !second.SameAsPrev()) continue;
        auto& a = static_cast<TRVTextItemInfo&>(first);
        auto& b = static_cast<TRVTextItemInfo&>(second);
        if (b.Length() == 0 && !b.Checkpoint) {
            document.TakeItem(i);
            changed = true;
            continue;
        }
        if (a.Length() == 0 && !a.Checkpoint && !b.Checkpoint) {
            // The empty first goes; the second takes its place in the paragraph.
            b.ItemOptions = quint8((b.ItemOptions & rvioUnicode) | (a.ItemOptions & ~rvioUnicode));
            document.TakeItem(i - 1);
            changed = true;
            continue;
        }
        const TFontInfo& style = document.TextStyleOf(a);
        if (a.StyleNo != b.StyleNo || a.Tag != b.Tag || b.Checkpoint || (style.Protection & rvprConcateProtect))
            continue;
        if (SameForm(a, b))
            a.ItemText += b.ItemText;
        else
            a.SetText(a.Text() + b.Text(), true);
        document.TakeItem(i);
        changed = true;
    }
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

QList<TLinkRange> FindLinks(QStringView text) {
    QList<TLinkRange> links;
    qsizetype p = 0;
    qsizetype r = text.size();
    while (r > 0) {
        qsizetype k = NextPieceLength(text.mid(p, r));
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

bool ClearAutoLinks(TCustomRVData& document, const TNoteLinkStyleFunc& style) {
    bool changed = false;
    bool taggedLink = false;
    for (int i = document.ItemCount() - 1; i >= 0; --i) {
        TCustomRVItemInfo& item = document.Item(i);
        if (!item.IsText()) continue;
        const TFontInfo& font = document.TextStyleOf(item);
        // UTF-16 text is scanned like any other: an address next to a
        // character the code page lacks is still an address.
        if (!font.Jump) continue;
        if (!item.Tag.isEmpty()) {
            taggedLink = true;
            continue;
        }
        const int plain = style(item.StyleNo, false);
        if (plain != item.StyleNo) {
            item.StyleNo = plain;
            changed = true;
        }
    }
    if (changed || taggedLink) changed = NormalizeTextItems(document) || changed;
    return changed;
}

bool LinkifyTextItem(TCustomRVData& document, int itemNo, bool, const TNoteLinkStyleFunc& style) {
    auto& item = static_cast<TRVTextItemInfo&>(document.Item(itemNo));
    const QString text = item.Text();
    const QList<TLinkRange> links = URLScan::FindLinks(text);
    if (links.isEmpty()) return false;
    const int linkStyle = style(item.StyleNo, true);
    auto& again = static_cast<TRVTextItemInfo&>(document.Item(itemNo)); // the table may have grown
    if (linkStyle == again.StyleNo) return false;

    // The pieces in order: plain text between links, the links.
    struct TPiece {
        QString Text;
        bool Link;
    };
    std::vector<TPiece> pieces;
    int done = 0;
    for (const TLinkRange& link : links) {
        if (link.Start > done) pieces.push_back({text.mid(done, link.Start - done), false});
        pieces.push_back({text.mid(link.Start, link.Length), true});
        done = link.Start + link.Length;
    }
    if (done < text.size()) pieces.push_back({text.mid(done), false});

    const int plainStyle = again.StyleNo;
    const bool unicode = again.IsUnicode();
    const auto prototype = again.Clone();
    again.SetText(pieces[0].Text, unicode);
    if (pieces[0].Link) again.StyleNo = linkStyle;
    for (size_t n = 1; n < pieces.size(); ++n) {
        auto piece = prototype->Clone();
        auto& textPiece = static_cast<TRVTextItemInfo&>(*piece);
        textPiece.Checkpoint.reset();
        textPiece.SetSameAsPrev(true);
        textPiece.SetText(pieces[n].Text, unicode);
        textPiece.StyleNo = pieces[n].Link ? linkStyle : plainStyle;
        document.InsertItem(itemNo + int(n), std::move(piece));
    }
    return true;
}

bool DetectLinks(TCustomRVData& document, bool checkDomain, const TNoteLinkStyleFunc& style) {
    bool changed = false;
    for (int i = document.ItemCount() - 1; i >= 0; --i) {
        TCustomRVItemInfo& item = document.Item(i);
        if (!item.IsText()) continue;
        if (!item.Tag.isEmpty()) {
            const int linkStyle = style(item.StyleNo, true);
            if (linkStyle != document.Item(i).StyleNo) {
                document.Item(i).StyleNo = linkStyle;
                changed = true;
            }
            continue;
        }
        changed = LinkifyTextItem(document, i, checkDomain, style) || changed;
    }
    return changed;
}
