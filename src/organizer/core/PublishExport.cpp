/*
 * Writes a set of bookmarks to an HTML page through a chosen template and keeps the export folders
 * used before. ListTemplates collects the templates of two folders into one list, and
 * PublishBookmarks looks a name up in that same list, reads the file, has TPublishTemplate render
 * it and saves the bytes. Each step that fails returns at once with its message, so the output
 * file is touched only after the template was read and rendered. The settings functions stand
 * apart and work on the store handed to them.
 */
#include "PublishExport.h"

#include "base/SettingsKeys.h"
#include "base/FileFunctions.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace Publish {

namespace {

// Adds a folder's templates to entries unless their name is already there. The caller's order
// therefore decides who wins: the folder added first keeps the name. A missing folder adds nothing
// and is no error.
void AddFolder(std::vector<TTemplateEntry>& entries, const QString& folder, bool userCopy) {
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    if (!dir.exists()) return;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString fileName = file.fileName();
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        // A dot at position 0 is refused too, since ".htm" alone would leave an empty name.
        // "Plain.List.HTM" passes and is listed as "plain.list".
        if (dot <= 0 || fileName.mid(dot).toLower() != QLatin1String(".htm")) continue;
        const QString name = fileName.left(dot).toLower();
        const bool taken = std::any_of(entries.begin(), entries.end(),
                                       [&](const TTemplateEntry& e) { return e.Name == name; });
        if (taken) continue; // the user's copy, or a file differing only in case
        entries.push_back({name, file.absoluteFilePath(), userCopy});
    }
}

// The three texts go into one arg() call, which fills the places in a single pass; a path that
// itself contains "%3" is left as it is.
QString FileError(const char* action, const QString& path, const QString& reason) {
    return QStringLiteral("Cannot %1 file \"%2\". %3")
        .arg(QLatin1String(action), QDir::toNativeSeparators(path), reason);
}

QString NumberedName(int i) {
    return QStringLiteral("MRU.ExportPath.") + QString::number(i);
}

} // namespace

std::vector<TTemplateEntry> ListTemplates(const QString& userFolder, const QString& shippedFolder) {
    std::vector<TTemplateEntry> entries;
    AddFolder(entries, userFolder, true);
    AddFolder(entries, shippedFolder, false);
    // Names are already in small letters and unique here, so the sort only decides the order
    // shown.
    std::stable_sort(entries.begin(), entries.end(), [](const TTemplateEntry& a, const TTemplateEntry& b) {
        return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

std::vector<TTemplateEntry> ListTemplates() {
    return ListTemplates(AppPaths::DataFile(QLatin1String(TemplatesFolderName)),
                         AppPaths::ResourceFile(QLatin1String(TemplatesFolderName)));
}

QStringList TemplateNames(const std::vector<TTemplateEntry>& templates) {
    QStringList names;
    for (const TTemplateEntry& entry : templates)
        names.append(entry.Name);
    return names;
}

// The comparison is exact, so name has to be spelled as ListTemplates gives it, in small letters.
QString FindTemplate(const std::vector<TTemplateEntry>& templates, const QString& name) {
    for (const TTemplateEntry& entry : templates)
        if (entry.Name == name) return entry.Path;
    return QString();
}

QByteArray RenderPage(const QByteArray& templateText, const TPublishPage& page,
                      const std::vector<TURLData>& rows) {
    return TPublishTemplate(templateText).Render(page, rows);
}

// When both the folder and the template are missing, the folder's message is the one returned.
QString CheckPublishRequest(const QString& exportFolder, const QString& templateName) {
    if (exportFolder.isEmpty() || !FolderExists(exportFolder)) return QLatin1String(NoFolderMessage);
    if (templateName.isEmpty()) return QLatin1String(NoTemplateMessage);
    return QString();
}

TPublishResult PublishBookmarks(const QString& exportFolder, const std::vector<TTemplateEntry>& templates,
                                const QString& templateName, const TPublishPage& page,
                                const std::vector<TURLData>& rows) {
    // The result starts as an unpublished error, so the early returns below only have to set the
    // message.
    TPublishResult result;
    result.Message = CheckPublishRequest(exportFolder, templateName);
    if (!result.Message.isEmpty()) return result;

    QString templatePath = FindTemplate(templates, templateName);
    if (templatePath.isEmpty()) {
        // Gone since the list was shown (or never listed): say which file.
        result.Message = FileError("open", templateName + QLatin1String(".htm"),
                                   QStringLiteral("The template is not in the folder \"%1\".")
                                       .arg(QLatin1String(TemplatesFolderName)));
        return result;
    }
    QFile templateFile(templatePath);
    if (!templateFile.open(QIODevice::ReadOnly)) {
        result.Message = FileError("open", templatePath, templateFile.errorString());
        return result;
    }
    const QByteArray templateText = templateFile.readAll();
    // readAll gives no failure of its own, only fewer bytes; the error state is what tells a
    // broken read from a short template.
    if (templateFile.error() != QFileDevice::NoError) {
        result.Message = FileError("read", templatePath, templateFile.errorString());
        return result;
    }
    templateFile.close();

    const QByteArray bytes = RenderPage(templateText, page, rows);

    const QString outputPath = QDir(exportFolder).filePath(QLatin1String(OutputFileName));
    // The bytes go to a temporary file that takes the page's name in commit(). Returning before
    // that drops the temporary file and leaves an earlier page alone.
    QSaveFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly)) {
        result.Message = FileError("create", outputPath, out.errorString());
        return result;
    }
    // A short write skips commit(), so a partly written page does not replace the old one.
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        result.Message = FileError("write", outputPath, out.errorString());
        return result;
    }
    result.Published = true;
    result.Kind = TMessageKind::Information;
    result.Message = QLatin1String(CompletedMessage);
    result.OutputPath = outputPath;
    return result;
}

TExportSettings LoadExportSettings(const TSettingsStore& store) {
    TExportSettings settings;
    const QString key = AppSettings::SubKey(QLatin1String(SettingsSubKey));
    // The count never asks for more entries than the subkey holds values.
    const qint32 stored = store.ReadInteger(key, QStringLiteral("MRU.ExportPath.Count")).value_or(0);
    // A stored count of 1000 in a subkey with 4 values gives 4 passes, and a negative count gives
    // none. Numbers without a stored text are skipped.
    const qint32 count = std::min<qint32>(stored, qint32(store.ValueNames(key).size()));
    for (int i = 0; i < count; ++i)
        if (const auto path = store.ReadString(key, NumberedName(i))) settings.History.append(*path);
    settings.LastExportPath = store.ReadString(key, QStringLiteral("LastExportPath")).value_or(QString());
    return settings;
}

bool SaveExportSettings(TSettingsStore& store, const TExportSettings& settings, QString* error) {
    const QString key = AppSettings::SubKey(QLatin1String(SettingsSubKey));
    // Entries numbered at or above the new count are not removed; the count is what keeps
    // LoadExportSettings from reading them.
    store.WriteInteger(key, QStringLiteral("MRU.ExportPath.Count"), qint32(settings.History.size()));
    for (int i = 0; i < settings.History.size(); ++i)
        store.WriteString(key, NumberedName(i), settings.History.at(i));
    store.WriteString(key, QStringLiteral("LastExportPath"), settings.LastExportPath);
    if (store.Flush()) return true;
    if (error) *error = store.LastError();
    return false;
}

void AddToExportHistory(QStringList& history, const QString& folder) {
    if (!history.contains(folder)) history.append(folder);
}

} // namespace Publish
