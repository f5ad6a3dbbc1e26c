#pragma once
// What the URL list's commands work out without widgets: which address a
// launch may open and how, and the plain text lines a printed list is made of.

#include "organizer/core/BookmarkRecords.h"

#include "base/Result.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

namespace ListCommands {

// How a bookmark's address is opened.
enum class TLaunchKind {
    lkWeb,  // http, https or ftp: the built-in browser, or the external ones
    lkMail, // mailto: the desktop's mail program
    lkFile  // a file: address, handed to the desktop's opener
};
struct TLaunchTarget {
    TLaunchKind Kind = TLaunchKind::lkWeb;
    QString Address; // lkWeb, lkMail: the address as the browsers get it
    QUrl File;       // lkFile
};
// The address of a bookmark as a launch opens it. Addresses of any other
// scheme, or that do not read as an address, are refused with the sentence
// that says why.
TResult<TLaunchTarget> LaunchTarget(const QByteArray& siteURL);

// ---------------------------------------------------------------- printing

inline constexpr int PrintLineWidth = 80;

// Text wrapped at width columns, breaking after blanks, hyphens or TABs
// (a word longer than the width is cut); line breaks of the text are kept.
QStringList WrapText(const QString& text, int width = PrintLineWidth);

struct TPrintRow {
    QString Title;
    QString URL;
    QString Comments;
};

// The printed list: the heading with the date, a rule, then per row its
// "Title: \t", "URL: \t" and "Comments:" lines (each only when there is such
// a text) and a rule, then an empty line and the total.
QStringList PrintLines(const std::vector<TPrintRow>& rows, const QString& date);

// A bookmark row as it is printed: texts from the code page.
TPrintRow PrintRow(const TURLData& row);

} // namespace ListCommands
