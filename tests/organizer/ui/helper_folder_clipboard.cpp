// The other running Orvelle of the folder-clipboard test between two
// processes. It opens a main window of its own (own settings and folders),
// then either copies one folder of a bookmark file with "&Copy" in the
// folder tree, as a user does, or puts the bytes of a file on the clipboard
// under the folders' format, as another program could. It says "copied" on
// its output and keeps serving the clipboard until its input is closed.
//
//   helper_folder_clipboard --copy <bookmark file> <folder name>
//   helper_folder_clipboard --bytes <file>

#include "app/ui/BookmarksForm.h"
#include "organizer/core/FolderClipboard.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <unistd.h>

namespace {

int Fail(const char* reason) {
    std::fprintf(stderr, "helper_folder_clipboard: %s\n", reason);
    return 2;
}

// "&Copy" on the named folder of the file, through the window's own command.
int CopyFolder(TBookmarksForm& form, const QString& file, const QByteArray& folder) {
    if (!form.OpenBookmarkFile(file)) return Fail("the bookmark file did not open");
    TNode* node = FolderNamed(form, folder);
    if (!node) return Fail("no such folder");
    form.vst.ClearSelection();
    form.vst.SetSelected(node, true);
    form.vst.SetFocusedNode(node);
    form.vstView->setFocus();
    if (!QTest::qWaitFor([&] { return form.vstView->hasFocus(); }, 20000)) return Fail("the tree has no focus");
    TMessageAnswerer answerer(TMessageAnswerer::fmRecord);
    answerer.Expect(mkConfirmation, QStringLiteral("copy this folder"), brFirst);
    form.Command(QStringLiteral("Copy2"))->trigger();
    if (!answerer.Failures().isEmpty() || answerer.Asked().size() != 1) return Fail("the copy question went wrong");
    return 0;
}

int PutBytes(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) return Fail("cannot read the bytes");
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(FolderClipboard::MimeType), input.readAll());
    QApplication::clipboard()->setMimeData(data);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return Fail("usage: --copy <file> <folder> | --bytes <file>");

    TTestEnvironment environment;
    environment.Settings().WriteBool(QStringLiteral("Software\\Orvelle 3.00"), QStringLiteral("ShowAppTipsOnStartup"),
                                     false);
    TBookmarksForm form{{}};
    form.ShowAppTipsOnStartup = false;
    form.resize(900, 700);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form, 20000)) return Fail("the window did not become active");

    const int failed = args[1] == QLatin1String("--copy") && args.size() > 3
                           ? CopyFolder(form, args[2], args[3].toLatin1())
                       : args[1] == QLatin1String("--bytes") ? PutBytes(args[2])
                                                             : Fail("unknown mode");
    if (failed) return failed;
    const QMimeData* held = QApplication::clipboard()->mimeData();
    if (!held || !held->hasFormat(QString::fromLatin1(FolderClipboard::MimeType)))
        return Fail("nothing of ours on the clipboard");
    std::printf("copied %lld\n", static_cast<long long>(held->data(FolderClipboard::MimeType).size()));
    std::fflush(stdout);

    // The clipboard is served from here until the test closes our input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    const int code = app.exec();
    form.Modified = false;
    return code;
}
