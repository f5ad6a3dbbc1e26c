#pragma once
// Web and e-mail addresses typed into a note become links by themselves.
// The recogniser cuts a text into pieces at the delimiters and at the known
// address beginnings and keeps the pieces that look like addresses; the
// document functions turn earlier automatic links (link text without a
// stored target) back into plain text and cut every address found out of its
// text item into an item of its own in a link style.

#include "notes/core/RVData.h"

#include <QList>
#include <QString>
#include <functional>

// A text style number and whether its link form (true) or plain form
// (false) is wanted -> the number of that style in the document.
using TNoteLinkStyleFunc = std::function<int(int styleNo, bool link)>;

// A range of characters of a text: zero-based start and length.
struct TLinkRange {
    int Start = 0;
    int Length = 0;
    bool operator==(const TLinkRange&) const = default;
};

namespace URLScan {

// The length to cut at the start of text (see the .cpp for the rules): 1 for
// a delimiter that stays plain, 0 for "the whole rest is one piece", else the
// piece's length + 1.
int NextPieceLength(QStringView text);
// The upper-cased text begins with a known address beginning.
bool HasLinkPrefix(QStringView text, bool checkDomain = false);
// An at-sign at the second character or later, and a full stop after it.
bool LooksLikeEmail(QStringView text);
// The addresses of a text, in order.
QList<TLinkRange> FindLinks(QStringView text);

} // namespace URLScan

// Automatic links back to plain text, over the whole document (from the last
// item to the first), then neighbouring text items joined where the
// document's rules allow. True when something changed.
bool ClearAutoLinks(TCustomRVData& document, const TNoteLinkStyleFunc& style);
// The same with the joining decided by the caller: a part of a note is
// joined when the whole note would be (when it holds link text anywhere).
bool ClearAutoLinks(TCustomRVData& document, const TNoteLinkStyleFunc& style, bool joinText);
// Some text item is in a link style, with a stored target or without: then
// ClearAutoLinks joins the document's neighbouring text items.
bool HasLinkText(const TCustomRVData& document);
// Addresses into links, from the last item to the first. Link text with a
// stored target only takes the link style.
bool DetectLinks(TCustomRVData& document, bool checkDomain, const TNoteLinkStyleFunc& style);
bool LinkifyTextItem(TCustomRVData& document, int itemNo, bool checkDomain, const TNoteLinkStyleFunc& style);

// The link (or plain) form of a notes text style: a copy in Verdana 8,
// blue and underlined, a jump (or in the window text colour without font
// style bits, no jump). The first equal style of the table, trying the given
// one first; added (not standard) when there is none.
int NoteLinkStyle(TRVStyleSheet& styles, int styleNo, bool link);
