#pragma once
// The publishing template: a text file of lines in which one block repeats
// for every bookmark of the focused folder, and field tags are replaced by
// values. The result is the text of "Bookmarks.html".
//
// Tags, all recognised ignoring the case of ASCII letters:
//   |~ListStart.URLs~|   begins the list block. Any line holding
//                        "|~ListStart." begins a block, but only this exact
//                        tag is removed from the output.
//   |~ListEnd~|          ends the list block; removed from the output.
//   |~Field=NAME|        replaced by the value of field NAME (the name may be
//                        quoted with ' or "; it is compared with case).
// The block runs from the line holding its start tag through the line holding
// the end tag, both included; a block that is never ended writes nothing, and
// a second start tag before the end starts the block afresh. Lines end in
// CR LF in the output.
//
// Values and safety. Titles, descriptions and addresses come from web pages,
// so every value is escaped for where it stands in the page:
//  - in text and quoted attribute values: & < > " ' as entities;
//  - elsewhere inside a tag (an unquoted attribute value, an attribute list):
//    also blanks, '=' and '`' as character references, so a value can never
//    add an attribute;
//  - bytes above 127 (the program's Windows-1252 texts) as character
//    references, so the page reads right whatever character set the template
//    declares.
// A value that opens the value of an address attribute (href, src, action
// and the like) is written only when it is a relative address or one of
// http, https, ftp and mailto; any other scheme (javascript:, data:, file:
// ...) is written as "#", and the same value still shows as text wherever
// the template writes it between tags.
// A value put into a line is never read again as part of a tag: a title that
// holds "|~Field=Password|" or "|~ListEnd~|" is written as text.
// Values inside <script> or <style> elements cannot be made safe by escaping;
// the templates the program ships have none.
//
// Every value that is empty or only blanks is written as "&nbsp;".

#include "BookmarkRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The page values: the open bookmark file and the focused folder.
struct TPublishPage {
    QString FullFileName;      // the open bookmark file's full path
    QByteArray FolderName;     // the focused folder's name
    QByteArray FullFolderName; // PublishFolderPath of the focused folder
};

// The folder's path as the "FullFolderName" field writes it: the names of the
// folder and its ancestors below the root, outermost first, each followed by
// "\"; empty for the root folder (no names).
QByteArray PublishFolderPath(const QList<QByteArray>& namesBelowRoot);

enum class TPublishField {
    None,
    FullFileName,
    FileName,
    FullFolderName,
    FolderName,
    SiteURL,
    SiteTitle,
    EMail,
    ContactName,
    Username,
    Username2,
    Password,
    otherref1,
    otherref2,
    SiteComments,
    Status,
    Rating,
    NumOfVisits,
    DateEntered,
    DateVisited,
    DateChecked,
    customdate1,
    ItemNum,
};

// The field of a name, compared with case; None for an unknown name.
TPublishField PublishFieldByName(const QByteArray& name);

// The value of a field as text, before escaping and before an empty value
// becomes "&nbsp;". Bookmark fields give an empty text outside the list block
// or without a row. Texts of the records are Windows-1252 bytes; dates are in
// display style 5 ("ddd d mmm yy"), empty for a date of 1.0 or less.
QString PublishFieldValue(TPublishField field, bool inListBlock, const TPublishPage& page,
                          const TURLData* row, int itemNum);

// True when the line contains the tag, ignoring case.
bool TemplateLineContains(const QByteArray& tag, const QByteArray& line);

// True when a value may stand at the start of an address attribute: a
// relative address, or the scheme http, https, ftp or mailto.
bool IsPublishableURL(const QByteArray& url);

// The template's text read into lines and its tags worked out once, so that
// filling it for many bookmarks only copies text and values.
class TPublishTemplate {
public:
    // Any text is a template; lines end at CR LF, LF or CR.
    explicit TPublishTemplate(const QByteArray& text);
    ~TPublishTemplate();
    TPublishTemplate(const TPublishTemplate&) = delete;
    TPublishTemplate& operator=(const TPublishTemplate&) = delete;

    // The text of "Bookmarks.html" for the rows in the order given.
    QByteArray Render(const TPublishPage& page, const std::vector<TURLData>& rows) const;
    // The same, appended to out.
    void RenderTo(QByteArray& out, const TPublishPage& page, const std::vector<TURLData>& rows) const;

    // The number of list blocks that will be written (ended blocks).
    int BlockCount() const;

private:
    struct TCompiled;
    std::unique_ptr<TCompiled> Compiled;
};
