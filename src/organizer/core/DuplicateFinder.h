#pragma once
// The duplicate finder: every stored bookmark, in all folders, whose address
// is held by more than one stored entry. Addresses are compared whole and
// exactly: letter case counts and nothing is normalised, so
// "http://a.com/" and "HTTP://a.com/" are two different addresses.
//
// The caller writes the shown rows back into the focused folder first.

#include "BookmarkFile.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TDuplicateScan {
    // Copies of the records (no description or pictures), one per occurrence
    // of a duplicated address, folders in pre-order and entries in stream
    // order; not sorted.
    std::vector<TURLData> Rows;
    // One line per folder whose stream is damaged; its entries before the
    // damage took part.
    QStringList Damaged;
};

TDuplicateScan FindDuplicates(const TBookmarkDocument& document);

// The number of stored entries in all folders whose SiteURL equals url
// exactly.
int CountURLOccurrences(const TBookmarkDocument& document, const QByteArray& url);

// The duplicate list's columns.
enum TDupColumn { dcNumber, dcTitle, dcURL, dcAdded, dcLastVisit, DupColumnCount };
inline constexpr const char* DupColumnCaptions[DupColumnCount] = {"Number", "Title", "URL", "Added",
                                                                  "Last Visit"};
inline constexpr int DupColumnWidths[DupColumnCount] = {-1, 150, 150, 75, 75}; // -1: the default
inline constexpr char DupURLsCaption[] = "Orvelle - Duplicated URLs";
inline constexpr char DupURLsSettingsKey[] = "DupURLsForm";

// The text of a cell: number is the row's position from 1; dates in the
// user's date-time display style, empty for 1.0 or less.
QString DuplicateColumnText(const TURLData& row, int column, int number, int dateDisplayStyle);
