#pragma once
// Publishing a folder's bookmarks to "Bookmarks.html": the list of templates,
// the checks before publishing, writing the page, and the remembered export
// folders of the publish dialog.
//
// Templates are files whose extension, in small letters, is exactly ".htm"
// (".html" files are not templates), shown by their name without the
// extension in small letters. They live in two folders named
// "Export_Templates":
//   1. the user's own, in the writable data folder
//      (AppPaths::DataFile("Export_Templates")), and
//   2. the ones the program ships, in the read-only resource folder
//      (AppPaths::ResourceFile("Export_Templates")).
// A user template shadows a shipped one that shows under the same name, so a
// shipped template can be changed by copying it into the user's folder.
//
// A template is found only among the files these listings see: a name is
// never turned into a path, so no name (with "/", "..", or anything else)
// reaches a file outside the two folders. The page is always written as
// "Bookmarks.html" inside the chosen export folder, through QSaveFile, so a
// failed write leaves the earlier page whole.

#include "PublishTemplate.h"

#include <QString>
#include <QStringList>

#include <vector>

class TSettingsStore;

namespace Publish {

inline constexpr char TemplatesFolderName[] = "Export_Templates";
inline constexpr char OutputFileName[] = "Bookmarks.html";

// The dialog's texts.
inline constexpr char DialogCaption[] = "Orvelle - Publish Bookmarks To HTML";
inline constexpr char ChooseFolderTitle[] = "Choose a folder to store the exported files in";
inline constexpr char NoFolderMessage[] = "Please choose a valid folder to export your bookmarks into.";
inline constexpr char NoTemplateMessage[] = "Please choose a Template to export your bookmarks as.";
inline constexpr char CompletedMessage[] =
    "Export completed succesfully."; // the wording is the program's own
inline constexpr char HelpTopicPage[] = "Using Orvelle\\Adding, editing and saving.htm";
inline constexpr char SettingsSubKey[] = "PublishURLsForm";

struct TTemplateEntry {
    QString Name; // as listed: without the extension, in small letters
    QString Path; // the file it stands for
    bool UserCopy = false;
};

// The templates of the two folders, sorted by name ignoring case, each name
// once (the user's copy before a shipped one).
std::vector<TTemplateEntry> ListTemplates(const QString& userFolder, const QString& shippedFolder);
std::vector<TTemplateEntry> ListTemplates(); // the program's two folders
QStringList TemplateNames(const std::vector<TTemplateEntry>& templates);

// The file of a listed name, or empty when no listed template has it.
QString FindTemplate(const std::vector<TTemplateEntry>& templates, const QString& name);

enum class TMessageKind { Information, Error };

struct TPublishResult {
    bool Published = false;
    TMessageKind Kind = TMessageKind::Error;
    QString Message;    // the text to show; every run ends with one
    QString OutputPath; // the page written, when published
};

// The first two checks of a publishing run, in their order: the export
// folder must name an existing folder, and a template must be selected
// (templateName not empty). The error text to show, or empty when both hold.
QString CheckPublishRequest(const QString& exportFolder, const QString& templateName);

// Checks as CheckPublishRequest does, reads the template, fills
// it with the page values and the rows in the order given and writes
// "Bookmarks.html" into the export folder, replacing an earlier page.
// templates is the list the dialog shows; templateName empty means none
// selected. A failure to read the template or write the page gives the file
// error, and an earlier page stays as it was.
TPublishResult PublishBookmarks(const QString& exportFolder, const std::vector<TTemplateEntry>& templates,
                                const QString& templateName, const TPublishPage& page,
                                const std::vector<TURLData>& rows);

// The page's bytes for a template text: the engine without the files.
QByteArray RenderPage(const QByteArray& templateText, const TPublishPage& page,
                      const std::vector<TURLData>& rows);

// The remembered export folders: "MRU.ExportPath.Count", "MRU.ExportPath."
// and a number from 0, and "LastExportPath", in the subkey "PublishURLsForm".
struct TExportSettings {
    QStringList History; // in list order
    QString LastExportPath;
};
TExportSettings LoadExportSettings(const TSettingsStore& store);
// Makes the writes durable; false, with the reason in error, when they could
// not be.
bool SaveExportSettings(TSettingsStore& store, const TExportSettings& settings, QString* error = nullptr);
// Appends the folder at the end of the history when it is not there yet.
void AddToExportHistory(QStringList& history, const QString& folder);

} // namespace Publish
