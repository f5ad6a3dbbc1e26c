#pragma once
// The record of one browser page in the main window's BrowserPageList. A
// record lives as long as the window; a closed page keeps its record,
// marked closed, while its view is freed at once (a closed page shows
// nothing and never becomes live again, so it keeps no engine process
// alive). Title and address are whole: tabs cut them for show only.

#include <QString>

class TWebView;

struct TWBData {
    qint32 PageNumber = 0;             // the record's index when it was made
    QString Title = QStringLiteral("No Title");
    QString Address;                   // of the last completed top-level document
    TWebView* Control = nullptr;       // null once closed and freed
    bool NavigationInProgress = false; // a top-level load has begun and not completed
    bool Closed = false;

    bool Live() const { return Control && !Closed; }
};
