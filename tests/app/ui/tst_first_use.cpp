// What a new user meets first in the main window: the theme menu opens, the
// marker menus are there, the tips window sits in the middle of the screen,
// a first start fits the screen and a stored place never leaves it, a file
// the start could not open is not forgotten, and an address nothing can
// open is said so.

#include "app/core/AppSettings.h"
#include "app/core/FrameCommands.h"
#include "app/ui/AboutForm.h"
#include "app/ui/AppTipForm.h"
#include "app/ui/BookmarksForm.h"
#include "app/ui/HelpMenu.h"
#include "app/ui/HelpViewer.h"
#include "base/ExternalBrowsers.h"
#include "controls/Themes.h"
#include "organizer/core/BookmarkFile.h"
#include "organizer/core/FilePassword.h"
#include "platform/AnsiCodec.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QToolBar>
#include <QToolButton>

namespace {

// Set up before main runs, so SettingsKey has to work without an application object.
const QString Key = AppSettings::SettingsKey();

// A launcher that can start nothing: no browser, no desktop handler.
class TNoLauncher final : public TExternalLauncher {
public:
    bool StartProgram(const QString& program, const QStringList&) override {
        Tried << program;
        return false;
    }
    // Both ways of opening note their target in the same list and report failure, so the caller
    // runs out of choices and has to tell the user.
    bool OpenWithDesktop(const QUrl& url) override {
        Tried << url.toString();
        return false;
    }
    QStringList Tried;
};

// Shows the window and handles the events queued by that. A failed QVERIFY in here returns from
// this helper alone; the calling test is marked as failed but goes on.
void Show(TBookmarksForm& form) {
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
}

// The part of the primary screen left over by panels and docks, which is where windows may be
// placed.
QRect WorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A toolbar folded into its chevron: its extension button shows.
bool Folded(QToolBar* bar) {
    // Qt gives a toolbar's extension button this object name. A bar without such a button counts
    // as not folded.
    const auto* extension = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    return extension && extension->isVisible();
}

// Compares the whole caption, any "&" included, and gives null when no item matches. The tests use
// the result unchecked, so a changed caption ends in a crash rather than a failed comparison.
QAction* ItemCaptioned(QMenu* menu, const QString& caption) {
    for (QAction* item : menu->actions())
        if (item->text() == caption) return item;
    return nullptr;
}

} // namespace

// Each test builds the main window on settings prepared beforehand, since the start itself is what
// is being tested. The environment is declared before the window and therefore outlives it.
class TestFirstUse : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this after each test function and each of its data rows, also after a failed one.
    // It takes back the global state a test may have left: the launcher, the help window and the
    // message answerer.
    void cleanup();

    void themeMenuOpensWithItsItems();
    void markerMenusArePlaced();

    void tipsWindowIsCentredOnTheScreen();
    void folderTreeTakesTheKeysAtStart();

    void firstStartFitsTheScreen_data();
    void firstStartFitsTheScreen();
    void storedPlaceRules();
    void storedPlaceOffTheScreenComesBack_data();
    void storedPlaceOffTheScreenComesBack();

    void refusedStartFileIsRemembered_data();
    void refusedStartFileIsRemembered();
    void newDocumentSavedUnderANameIsRemembered();

    void addressNothingCanOpenIsSaid();
    void handedOverAddressNothingCanOpenIsSaid();
};

void TestFirstUse::cleanup() {
    SetExternalLauncher(nullptr);
    if (THelpViewer* viewer = THelpViewer::Existing()) delete viewer;
    // An answerer left behind would catch the boxes of the next test.
    QVERIFY(!HasModalAnswerer());
}

// ---------------------------------------------------------------- menus

void TestFirstUse::themeMenuOpensWithItsItems() {
    TTestEnvironment environment;
    // Turned off in the tests that show the main window, since the tips window would otherwise
    // open at the start and get in the way.
    environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
    TBookmarksForm form({});
    Show(form);
    QAction* themes = form.Command(FrameCommands::ChangeTheme);
    QVERIFY2(themes->isEnabled(), "\"Change Theme to...\" can be opened");
    QVERIFY(form.ViewMenu->actions().contains(themes));

    // Opening it builds it anew, whatever was there.
    QMenu* menu = themes->menu();
    // The menu is emptied and its signal sent by hand, which runs the same code as opening it but
    // puts no popup on the screen.
    menu->clear();
    emit menu->aboutToShow();
    QStringList captions;
    for (QAction* item : menu->actions())
        if (!item->isSeparator()) captions << item->text();
    // The order counts, not just the set: a theme's index is its place among the themes in this
    // list.
    QCOMPARE(captions, (QStringList{"Open Theme From File...", "Same as Current Windows Style", "EclipseOSX",
                                    "Luna metal", "Luna Stead", "Luna blue", "ProfSkin", "QNX", "Watercolor"}));
    QVERIFY(ItemCaptioned(menu, "Same as Current Windows Style")->isChecked());

    // A theme from it is applied, and checked when the menu opens again.
    ItemCaptioned(menu, "QNX")->trigger();
    // Themes count from 0 after the "Same as" item: EclipseOSX is 0, Luna metal 1, Luna Stead 2,
    // Luna blue 3, ProfSkin 4 and QNX 5.
    QCOMPARE(form.TeThemeEngine1->ThemeIndex(), 5);
    emit menu->aboutToShow();
    // Looked up afresh, because opening the menu built its items anew and earlier pointers to them
    // may be dead.
    QVERIFY(ItemCaptioned(menu, "QNX")->isChecked());
    QVERIFY(!ItemCaptioned(menu, "Same as Current Windows Style")->isChecked());
    ItemCaptioned(menu, "Same as Current Windows Style")->trigger();
    // -1 stands for no theme, the state behind "Same as Current Windows Style".
    QCOMPARE(form.TeThemeEngine1->ThemeIndex(), -1);
    form.close();
}

void TestFirstUse::markerMenusArePlaced() {
    TTestEnvironment environment;
    environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
    // The names count from 0 while the markers count from 1, so this one belongs to marker 3,
    // which is set on a folder below.
    environment.Settings().WriteString(Key, "MessFlagDesc2", "Reading");
    TBookmarksForm form({});
    Show(form);

    // "Go To Folder Marker" in the Navigator menu: the twenty commands under
    // their fixed captions, the first five with their keys.
    QAction* goTo = form.Command("GoToFolderMarker1");
    QVERIFY(form.NavigatorMenu->actions().contains(goTo));
    QCOMPARE(goTo->text(), QString("Go To Folder Marker"));
    QVERIFY(goTo->isEnabled());
    const QList<QAction*> items = goTo->menu()->actions();
    QCOMPARE(items.size(), 20);
    // These captions stay numbered although marker 3 has a name; the name shows up in the
    // toolbar's drop-down alone.
    QCOMPARE(items.first()->text(), QString("Go to next marker 1"));
    QCOMPARE(items.last()->text(), QString("Go to next marker 20"));
    // Position 2 is the third marker, so its key is Ctrl+3.
    QCOMPARE(items.at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));

    // "Go to folder markers": a drop-down of the navigator's toolbar that
    // shows the markers in use, by name.
    QAction* dropDown = form.Command("GoToFolderMarkers1");
    // The toolbar makes its own button for the action; the cast gives null if the action is not on
    // this bar.
    auto* button = qobject_cast<QToolButton*>(form.NavigatorToolbar->widgetForAction(dropDown));
    QVERIFY(button);
    QVERIFY(button->isVisible() && button->isEnabled());
    // The button opens its menu at a plain click, so the action itself has nothing to do.
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    // The node after the first one in tree order: a folder that does not have the focus when the
    // jump is tested.
    TNode* folder = form.vst.GetNext(form.vst.GetFirst());
    form.vst.GetNodeData(folder)->Marker = 3;
    // The marker was set behind the window's back, so the menu must find it at the time it opens.
    emit dropDown->menu()->aboutToShow();
    QStringList shown;
    // Items of unused markers stay in the menu but are hidden, hence the filter.
    for (QAction* item : dropDown->menu()->actions())
        if (item->isVisible()) shown << item->text();
    QCOMPARE(shown, QStringList{"Go to: Reading"});

    // Taken from the drop-down, it goes to the marked folder.
    form.vst.SetFocusedNode(form.vst.GetFirst());
    // Exactly one item is visible, as compared above, so the loop makes a single jump.
    for (QAction* item : dropDown->menu()->actions())
        if (item->isVisible()) item->trigger();
    QCOMPARE(form.vst.FocusedNode(), folder);
    form.close();
}

// ---------------------------------------------------------------- tips

void TestFirstUse::tipsWindowIsCentredOnTheScreen() {
    TTestEnvironment environment;
    environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
    environment.WriteResource("Tips.txt", "A tip\n[EndOfPelmo]\n");
    TBookmarksForm form({});
    Show(form);
    // The main window well away from the middle of the screen.
    form.setGeometry(QRect(WorkArea().topLeft() + QPoint(20, 40), QSize(700, 500)));
    QCoreApplication::processEvents();
    // Shows that the callback ran; without it the test would pass even if no tips window came up.
    bool seen = false;
    TMessageAnswerer answerer;
    answerer.AnswerWith<TAppTipForm>([&](TAppTipForm& tips) {
        seen = true;
        const QPoint middle = tips.frameGeometry().center();
        // Allows 4 pixels, across and down added together, for halves lost in rounding.
        QVERIFY2((middle - WorkArea().center()).manhattanLength() <= 4,
                 qPrintable(QString("tips at %1,%2; screen middle %3,%4")
                                .arg(middle.x())
                                .arg(middle.y())
                                .arg(WorkArea().center().x())
                                .arg(WorkArea().center().y())));
        // Proves that the tips are not centred on the main window. That window covers about 20 to
        // 720 across and 40 to 540 down, so the screen has to be large enough: at 1600 x 900 the
        // middle, 800,450, is outside, at 1024 x 768 the middle, 512,384, would be inside.
        QVERIFY(!form.frameGeometry().contains(middle));
        tips.CloseButton->click();
    });
    // Does not return before the tips window is closed, which is why the answer was set up first.
    form.TBItem381Click();
    QVERIFY(seen);
    form.close();
}

void TestFirstUse::folderTreeTakesTheKeysAtStart() {
    TTestEnvironment environment;
    environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
    TBookmarksForm form({});
    Show(form);
    // Only the active window has a focus widget, so the window must be active before the focus is
    // checked.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The arrow keys move through the folders at once.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.vstView));
    TNode* root = form.vst.FocusedNode();
    QVERIFY(root);
    QTest::keyClick(form.vstView, Qt::Key_Down);
    // Down leads to the first child, which also shows that the root is open at the start.
    QCOMPARE(form.vst.FocusedNode(), form.vst.GetFirstChild(root));
    form.close();
}

// ---------------------------------------------------------------- placement

void TestFirstUse::firstStartFitsTheScreen_data() {
    QTest::addColumn<bool>("browser");
    QTest::newRow("bookmark manager") << false;
    QTest::newRow("bookmark manager and browser") << true;
}

void TestFirstUse::firstStartFitsTheScreen() {
    QFETCH(bool, browser);
    TTestEnvironment environment;
    // What the start-mode window leaves behind, and nothing else.
    QVERIFY(AppSettings::WriteStartMode(environment.Settings(),
                                        browser ? AppSettings::TStartMode::smOrganizerAndBrowser
                                                : AppSettings::TStartMode::smOrganizer,
                                        true, AppSettings::TStartOptions().Layout1Width));
    environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
    TBookmarksForm form({});
    Show(form);

    const QRect work = WorkArea();
    // The frame includes the title bar and borders, so these have to fit as well.
    const QRect frame = form.frameGeometry();
    QVERIFY2(work.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                  .arg(frame.width()).arg(frame.height())));
    // Most of the screen, in its middle.
    QVERIFY(frame.width() >= work.width() * 3 / 4);
    // On a work area of 1920 x 1080 this asks for at least 1440 x 864.
    QVERIFY(frame.height() >= work.height() * 4 / 5);
    QVERIFY((frame.center() - work.center()).manhattanLength() <= 40);
    // Every toolbar shows its buttons, none folded into its chevron.
    for (QToolBar* bar : form.findChildren<QToolBar*>())
        if (bar->isVisible()) QVERIFY2(!Folded(bar), qPrintable(bar->windowTitle()));
    // Taken before the window is moved, so the picture shows the first start itself.
    SaveWindowShot(form, browser ? "first-start-with-browser" : "first-start-organizer");

    // Closing stores the place: the next start takes it as it was left.
    form.move(work.topLeft() + QPoint(50, 60));
    form.resize(1000, 700);
    // Move and resize events are handled before closing, so that the new place is the one stored.
    QCoreApplication::processEvents();
    QVERIFY(form.close());
    // Built on the same settings while the closed first window still exists; what it knows of the
    // old place comes from the store.
    TBookmarksForm again({});
    Show(again);
    QCOMPARE(again.size(), QSize(1000, 700));
    // pos() includes the frame and size() does not, so a mix-up of the two would shift or grow the
    // window at each start.
    QCOMPARE(again.pos(), work.topLeft() + QPoint(50, 60));
    again.close();
}

void TestFirstUse::storedPlaceRules() {
    TTestEnvironment environment;
    TSettingsStore& store = environment.Settings();
    store.WriteBool(Key, "ShowAppTipsOnStartup", false);
    // Picks the layout: with index 1 the values named "Layout.1." are the ones that count.
    store.WriteInteger(Key, "CurrentViewIndex", 1);
    store.WriteInteger(Key, "Layout.1.Top", 30);
    store.WriteInteger(Key, "Layout.1.Left", 40);
    store.WriteInteger(Key, "Layout.1.Width", 820);
    store.WriteInteger(Key, "Layout.1.Height", 610);
    TBookmarksForm form({});
    Show(form);
    QCOMPARE(form.size(), QSize(820, 610));
    // Left and Top place the corner of the frame, title bar included, while Width and Height are
    // the size inside the frame.
    QCOMPARE(form.frameGeometry().topLeft(), QPoint(40, 30));
    form.close();
}

void TestFirstUse::storedPlaceOffTheScreenComesBack_data() {
    QTest::addColumn<QRect>("stored"); // left, top, width, height as stored
    // The rows depend on the real screen, which can be asked here because QTEST_MAIN has made the
    // application already.
    const QRect work = WorkArea();
    // Ten pixels too high: the window is nearly all visible, but its title bar is cut off.
    QTest::newRow("title bar above the screen") << QRect(100, work.top() - 10, 800, 600);
    // Of the 800 pixels, 300 are still on the screen; the window has to come back completely all
    // the same.
    QTest::newRow("left of the screen") << QRect(work.left() - 500, 100, 800, 600);
    QTest::newRow("beyond the bottom right") << QRect(work.right() + 50, work.bottom() - 20, 800, 600);
    // Moving is not enough for this one: it has to shrink to fit.
    QTest::newRow("larger than the screen") << QRect(0, 0, work.width() + 400, work.height() + 300);
}

void TestFirstUse::storedPlaceOffTheScreenComesBack() {
    QFETCH(QRect, stored);
    TTestEnvironment environment;
    TSettingsStore& store = environment.Settings();
    store.WriteBool(Key, "ShowAppTipsOnStartup", false);
    store.WriteInteger(Key, "CurrentViewIndex", 0);
    store.WriteInteger(Key, "Layout.0.Left", stored.left());
    store.WriteInteger(Key, "Layout.0.Top", stored.top());
    store.WriteInteger(Key, "Layout.0.Width", stored.width());
    store.WriteInteger(Key, "Layout.0.Height", stored.height());
    TBookmarksForm form({});
    Show(form);
    const QRect work = WorkArea();
    const QRect frame = form.frameGeometry();
    // The whole frame has to be inside, not just a corner to grab.
    QVERIFY2(work.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                  .arg(frame.width()).arg(frame.height())));
    // A window that fits keeps its size.
    if (stored.width() < work.width() && stored.height() < work.height())
        QCOMPARE(form.size(), stored.size());
    form.close();
}

// ---------------------------------------------------------------- the remembered file

void TestFirstUse::refusedStartFileIsRemembered_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("not a bookmark file") << "header";
    QTest::newRow("damaged") << "damaged";
    QTest::newRow("password not given") << "password";
    QTest::newRow("not there") << "missing";
}

// Starts with a remembered file that cannot be opened, closes the window and checks that the
// settings still name that file. Each row begins with the same valid file and then spoils it in
// its own way.
void TestFirstUse::refusedStartFileIsRemembered() {
    QFETCH(QString, why);
    TTestEnvironment environment;
    const QString file = environment.Root() + "/mine.omk";
    {
        TBookmarkDocument document;
        BuildNewFolderTree(document);
        // The document holds the password in scrambled form, so the plain word must go through
        // ScramblePassword first.
        if (why == "password") document.FilePassword = ScramblePassword("secret", ScrambleKeyFromSettings());
        QVERIFY(SaveBookmarkFile(document, file, {}));
    }
    if (why == "header" || why == "damaged") {
        // ReadWrite keeps the content, so the file can be spoiled in part.
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadWrite));
        if (why == "header") {
            // Overwrites the first 26 bytes, where the file is recognised; what follows stays.
            bytes.write("not a bookmark file at all");
        } else {
            QByteArray all = bytes.readAll();
            all.append(QByteArray(200, '\x7f')); // a folder record that runs past the end
            // readAll has moved to the end, so without going back the content would be written a
            // second time after itself.
            bytes.seek(0);
            bytes.write(all);
        }
    }
    if (why == "missing") QFile::remove(file);
    TSettingsStore& store = environment.Settings();
    store.WriteString(Key, "LastOpenFileName", file);
    store.WriteBool(Key, "ShowAppTipsOnStartup", false);

    {
        // Made before the window, because the file is opened, and any question asked, while the
        // window is constructed.
        TMessageAnswerer answerer;
        if (why == "password") answerer.CancelPassword();
        // The damaged file is the one row here that expects an error box.
        if (why == "damaged") answerer.Expect(mkError, "is damaged", brFirst);
        TBookmarksForm form({});
        QCOMPARE(form.CurrentFileName, QString("untitled.omk"));
        // Closing goes through without a question about saving, since the untitled tree was not
        // changed.
        QVERIFY(form.close());
    }
    // The untitled tree was never saved: the user's file is still the one
    // to open next time.
    QCOMPARE(store.ReadString(Key, "LastOpenFileName"), std::optional<QString>(file));
}

void TestFirstUse::newDocumentSavedUnderANameIsRemembered() {
    TTestEnvironment environment;
    const QString refused = environment.Root() + "/refused.omk";
    const QString saved = environment.Root() + "/new.omk";
    QFile bytes(refused);
    QVERIFY(bytes.open(QIODevice::WriteOnly));
    // 400 bytes of "x" are no bookmark file, so the start falls back to an untitled tree.
    bytes.write(QByteArray(400, 'x'));
    // Closed so that the bytes are on disk before the window reads them.
    bytes.close();
    TSettingsStore& store = environment.Settings();
    store.WriteString(Key, "LastOpenFileName", refused);
    store.WriteBool(Key, "ShowAppTipsOnStartup", false);
    {
        TBookmarksForm form({});
        QCOMPARE(form.CurrentFileName, QString("untitled.omk"));
        // The user saves the new tree under a name of their own.
        QVERIFY(form.SaveBookmarkFile(saved));
        // Saving does not set the name in this direct call, so the test does it; closing then
        // stores the name of the current file.
        form.CurrentFileName = saved;
        QVERIFY(form.close());
    }
    // The counterpart of the test before: once the tree has a name of its own, the refused file
    // gives way to it.
    QCOMPARE(store.ReadString(Key, "LastOpenFileName"), std::optional<QString>(saved));
}

// ---------------------------------------------------------------- addresses

void TestFirstUse::addressNothingCanOpenIsSaid() {
    TTestEnvironment environment;
    environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
    auto launcher = std::make_unique<TNoLauncher>();
    // The launcher's ownership moves away in the next step. This pointer stays good until another
    // launcher is set, which happens in cleanup, after the test's last use.
    TNoLauncher* tried = launcher.get();
    SetExternalLauncher(std::move(launcher));
    TBookmarksForm form({});
    Show(form);
    {
        // A link of the details pane, the Help menu's pages and e-mail, the
        // About box's buttons: each says what it could not open.
        TMessageAnswerer answerer;
        // The answers are used up in the order given, so they must match the three calls below one
        // by one.
        answerer.Expect(mkError, "http://page.example/", brFirst);
        answerer.Expect(mkError, "https://www.trel.example/orvelle/", brFirst);
        answerer.Expect(mkError, "mailto:", brFirst);
        form.OpenURL("http://page.example/");
        form.Command(FrameCommands::HelpItemName(hmWebsite))->trigger();
        form.Command(FrameCommands::HelpItemName(hmSupportEmail))->trigger();
        QCOMPARE(answerer.Asked().size(), 3);
        // The text names what was missing: a browser for a web address, a mail program for a
        // mailto address.
        QVERIFY(answerer.Asked().at(0).Text.contains("web browser"));
        QVERIFY(answerer.Asked().at(2).Text.contains("e-mail"));
    }
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<TfAbout>([](TfAbout& about) {
            // The boxes come up while the About box is still open, so they get an answerer of
            // their own inside the callback. It is gone when the callback ends.
            TMessageAnswerer inner;
            inner.Expect(mkError, "https://", brFirst);
            inner.Expect(mkError, "mailto:", brFirst);
            about.WebsiteButton->click(); // "&Trel Website"
            about.EmailButton->click();   // "Send &E.mail"
            // Ends the About box; until then the trigger that opened it does not return.
            about.reject();
        });
        form.Command(FrameCommands::HelpItemName(hmAbout))->trigger();
    }
    {
        // Something that is no address at all is not taken for one.
        TMessageAnswerer answerer;
        answerer.Expect(mkError, "not a web or e-mail address", brFirst);
        form.OpenURL("just some words");
    }
    // Makes sure that the errors came from failed attempts and not from a window that never asked
    // the launcher.
    QVERIFY(!tried->Tried.isEmpty());
    form.close();
}

void TestFirstUse::handedOverAddressNothingCanOpenIsSaid() {
    TTestEnvironment environment;
    environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
    SetExternalLauncher(std::make_unique<TNoLauncher>());
    TBookmarksForm form({});
    Show(form);
    // What a second start leaves for the running window. The blank after the address is part of
    // the stored text, and the box must still name the address.
    environment.Settings().WriteString(Key, "LastParams", "http://handed.example/ ");
    TMessageAnswerer answerer;
    answerer.Expect(mkError, "http://handed.example/", brFirst);
    // The second start has its answer at once; the box follows.
    form.WMOpenLastParams();
    // Opening the box inside the call would keep the second start waiting until the user closes
    // it.
    QCOMPARE(answerer.Asked().size(), 0);
    // Runs the event loop until the postponed box has come and been answered.
    QTRY_COMPARE(answerer.Asked().size(), 1);
    form.close();
}

QTEST_MAIN(TestFirstUse)
#include "tst_first_use.moc"
