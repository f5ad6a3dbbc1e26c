#pragma once
// What the page-properties window shows of a page, without the page: its
// title, address, referrer and source, and its images and links in document
// order. The browser's page class fills it from the page's document; tests
// fill it by hand. The rows of the window's lists are made from it here.

#include <QByteArray>
#include <QList>
#include <QString>

struct TPageImage {
    QString Src;
    qint64 FileSize = -1; // -1: the browser does not know it
    int Width = 0;
    int Height = 0;
    QString Alt;
};

struct TPageLink {
    QString Href;
    QString Text;
};

struct TPageDescription {
    QString Title;
    QString URL;
    QString Referrer;
    QByteArray Source; // the document's HTML
    QList<TPageImage> Images;
    QList<TPageLink> Links; // the <a> elements
};

// A row of the images list.
struct TPageImageRow {
    QString URL; // the first 250 characters of the address
    qint64 FileSize = -1;
    int Width = 0;
    int Height = 0;
    QString AltText; // the first 125 characters
};

// A row of the links list.
struct TPageLinkRow {
    QString URL;  // the first 250 characters
    QString Type; // the file name's extension, without the dot
    QString Text; // the first 250 characters
};

// A row of the download list.
struct TDownloadRow {
    quint8 Queued = 0;
    QString URL; // the first 250 characters of the link's address
    QString Type;
    QString Text;
    QString FileName; // the address's file name, cut before its first "?"
    qint32 State = 0; // 0 not started, 2 downloading, 1 ended
    qint64 Size = 0;
    qint64 Position = 0;
    quint32 LastEnd = 0;
    qint32 Attempts = 0;
    qint32 Code = 0;

    // The row's identity while jobs run: a refilled list never matches an
    // old job's row.
    quint64 Id = 0;
    QString FetchURL;        // what the job fetches: URL, or the https address it was redirected to
    bool Redirected = false; // the one http->https redirect on the same host was followed
    bool Stopped = false;    // "Stop" ended it before its job did
    QString Failure;         // why it ended without a file, when the code does not say
    QString SavedName;       // the name the file was written under
};

namespace PageProperties {

inline constexpr int MaxSourceBytes = 10'000'000;

// The file-name part of an address: every "/" becomes "\", then the text
// after the last "\" or ":" (empty when the address ends with "/").
QString UrlFileName(const QString& url);
// UrlFileName cut before its first "?".
QString RowFileName(const QString& url);
// The extension after the last ".", without it; empty without a dot.
QString FileExtension(const QString& fileName);

QList<TPageImageRow> ImageRows(const TPageDescription& page);
QList<TPageLinkRow> LinkRows(const TPageDescription& page);
// Every link whose address has a file-name part.
QList<TDownloadRow> DownloadRows(const TPageDescription& page);

// The source view's text: the document as lines, empty when it holds
// nothing or MaxSourceBytes or more.
QString SourceText(const QByteArray& source);

// Column texts.
QString ImageFileSizeText(qint64 size); // "1234 b", empty when unknown
// An image's file size from the text the browser reports: -1 for an empty
// text (the browser does not know it), 0 for one that is not a number.
qint64 ImageFileSizeFromText(const QString& text);

// Sorting. Images: 1 "Image URL" and 5 "Alternative Text" without regard to
// ASCII case, 2 "Height", 3 "Width" and 4 "File Size" as numbers; links: 1
// "URL" and 2 "Type"; downloads: 1 "URL", 2 "Filename", 3 "Type", 4 "Text".
// Other columns keep the order.
bool ImageColumnSorts(int column);
bool LinkColumnSorts(int column);
bool DownloadColumnSorts(int column);
void SortImageRows(QList<TPageImageRow>& rows, int column, bool ascending);
void SortLinkRows(QList<TPageLinkRow>& rows, int column, bool ascending);
void SortDownloadRows(QList<TDownloadRow>& rows, int column, bool ascending);

int CompareAscii(const QString& a, const QString& b);

} // namespace PageProperties

namespace PagePropertiesText {
inline constexpr char Caption[] = "Orvelle - Page Properties And Download Links";
} // namespace PagePropertiesText
