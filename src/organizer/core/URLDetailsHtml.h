#pragma once
// The details pane's text for one bookmark: an HTML page of labelled rows
// (address, title, e-mail, contact; user name, password, reference; the two
// dates; the description), optionally beside or under its thumbnail, which
// the page names "imgthumb".
//
// Titles and descriptions come from web pages, so every value and attribute
// is escaped, and only web, FTP and e-mail addresses become links. The title
// is a link to the bookmark's address unless it is an address itself.

#include "base/FormatSettings.h"
#include "organizer/core/BookmarkRecords.h"

#include <QString>

namespace URLDetails {

// The name under which the page asks for the thumbnail.
inline constexpr char ThumbnailName[] = "imgthumb";

// The eleven rows of the details pane's menu, and what else shapes the page.
struct TOptions {
    bool ShowSiteURL = true;
    bool ShowSiteTitle = true;
    bool ShowContactEMail = true;
    bool ShowContactName = true;
    bool ShowUserName = true;
    bool ShowPassword = true;
    bool ShowPasswordReference = true;
    bool ShowDateSubmitted = true;
    bool ShowDateLastVisit = true;
    bool ShowDescription = true;
    // The thumbnail is on the page: "Show Thumbnail Image" is checked and the
    // bookmark has a picture the caller can hand over.
    bool ShowThumbnail = false;
    bool WantHiddenPasswords = true;
    int CurrentViewIndex = 1; // 0: thumbnail beside the rows, else above them
};

// The page for a bookmark.
QString BuildHtml(const TURLData& row, const TOptions& options, const TFormatSettings& fs = FormatSettings());

// Text with &, <, >, " and ' written as entities.
QString EscapeHtml(const QString& text);
// A description as HTML: escaped, every line break (CR, LF or CR LF) as
// "<br>".
QString DescriptionToHtml(const QString& text);
// Addresses that may become links and be opened from the pane: http, https,
// ftp and mailto, in any letter case.
bool IsLinkableAddress(const QString& address);

} // namespace URLDetails
