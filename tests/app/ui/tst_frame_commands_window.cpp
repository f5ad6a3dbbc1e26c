// The frame's commands run by their item names, as the menus, toolbars and
// the tray's menu run them: the View menu's switches with what the user sees
// and what the settings keep for the next start, the theme menu opened as a
// user opens it, the tray's restore, minimise and "Add URL...", and "E&xit".

#include "app/core/AppSettings.h"
#include "app/ui/ApplicationHints.h"
#include "app/ui/BookmarksForm.h"
#include "controls/ExSplitter.h"
#include "controls/MultiEdit.h"
#include "controls/Themes.h"
#include "organizer/ui/ReposURLForm.h"
#include "platform/SettingsStore.h"

#include "support/gui_MessageAnswerer.h"
#include "support/gui_WindowFixtures.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

const QString Key = AppSettings::SettingsKey();

// What the user sees of each switch of the View menu.
enum TSwitch { swFolders, swDetails, swBookmarksToolbar, swTooltips, swStayOnTop };

bool SwitchShows(const TBookmarksForm& form, TSwitch which) {
    switch (which) {
    case swFolders:
        return !form.BookmarksSplitterH->Collapsed() && form.RzPanelTreeNav->width() > 20;
    case swDetails:
        return !form.ExSplitter1->Collapsed() && form.PanelURLDetail->height() > 20;
    case swBookmarksToolbar:
        return form.BookmarksToolbarPanel->isVisible();
    case swTooltips:
        return ApplicationShowHints();
    case swStayOnTop:
        return form.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    }
    return false;
}

void Show(TBookmarksForm& form) {
    form.resize(1000, 760);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
}

// The theme menu's items, built as they are when the user opens it.
QList<QAction*> ThemeMenuItems(TBookmarksForm& form) {
    return OpenedMenuItems(form.Command("TBXSubmenuItem1")->menu());
}

} // namespace

class TestFrameCommandsWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void viewSwitchesShowStoreAndComeBack_data();
    void viewSwitchesShowStoreAndComeBack();
    void themeMenuOpenedByTheUser();
    void trayRestoreAndMinimize();
    void addURLAddsToTheFocusedFolder();
    void exitRunsTheCloseSequence();
};

void TestFrameCommandsWindow::cleanup() {
    SetApplicationShowHints(true);
    QVERIFY(!HasModalAnswerer());
}

void TestFrameCommandsWindow::viewSwitchesShowStoreAndComeBack_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");     // the setting written for the switch; empty: none of its own
    QTest::addColumn<bool>("storedWhenOff"); // the value written with the switch off
    QTest::addColumn<bool>("offAtNextStart");
    // The folder pane is kept as the layout's sizes; a pane narrower than
    // 20 pixels opens again at the next start. The bookmarks toolbar's state
    // is written for other programs and never read back.
    QTest::newRow("folders") << "TBItem188" << int(swFolders) << "Show/Hide Navigator &Folders" << QString() << false
                             << false;
    QTest::newRow("details") << "TBItem76" << int(swDetails) << "Show/Hide Bookmark &Details"
                             << "SplitterM.shrunken" << true << true;
    QTest::newRow("bookmarks toolbar") << "TBItem274" << int(swBookmarksToolbar) << "Show Bookmarks toolbar"
                                       << "showbookmarkstoolbar" << false << false;
    QTest::newRow("tooltips") << "TBItem65" << int(swTooltips) << "Tooltips" << "showhints" << false << true;
    QTest::newRow("stay on top") << "TBXItem6" << int(swStayOnTop) << "Stay On Top" << "stayontop" << false << true;
}

void TestFrameCommandsWindow::viewSwitchesShowStoreAndComeBack() {
    QFETCH(QString, command);
    QFETCH(int, which);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    QFETCH(bool, storedWhenOff);
    QFETCH(bool, offAtNextStart);
    const auto shows = [which](const TBookmarksForm& form) { return SwitchShows(form, TSwitch(which)); };

    TQuietEnvironment environment;
    environment.Settings().WriteBool(Key, "stayontop", false);
    {
        TBookmarksForm form({});
        Show(form);
        QAction* action = form.Command(command);
        QCOMPARE(action->text(), caption);
        QVERIFY(form.ViewMenu->actions().contains(action));
        QVERIFY(action->isEnabled() && action->isCheckable());
        // Off at the first start only where the store says so.
        const bool first = shows(form);
        QCOMPARE(action->isChecked(), first);
        if (!first) {
            action->trigger();
            QVERIFY(shows(form));
        }
        QVERIFY(action->isChecked());

        action->trigger();
        QVERIFY(!shows(form));
        QVERIFY(!action->isChecked());
        QVERIFY(form.isVisible());
        action->trigger();
        QVERIFY(shows(form));
        QVERIFY(action->isChecked());
        action->trigger();
        QVERIFY(!shows(form));
        form.SaveSettings();
        if (!stored.isEmpty())
            QCOMPARE(environment.Settings().ReadBool(Key, stored), std::optional<bool>(storedWhenOff));
    }
    TBookmarksForm again({});
    Show(again);
    QCOMPARE(!shows(again), offAtNextStart);
    QCOMPARE(again.Command(command)->isChecked(), shows(again));
}

void TestFrameCommandsWindow::themeMenuOpenedByTheUser() {
    TQuietEnvironment environment;
    const QString ownSheet = qApp->styleSheet();
    const QString sheet = environment.WriteData("mine.qss", "QToolBar { spacing: 5px; }");
    {
        TBookmarksForm form({});
        QList<QAction*> items = ThemeMenuItems(form);
        QCOMPARE(form.Command("TBXSubmenuItem1")->text(), QString("Change Theme to..."));
        QVERIFY(ItemCaptioned(items, "Same as Current Windows Style")->isChecked());

        // "Open Theme From File..." takes a style-sheet file.
        TMessageAnswerer answerer;
        answerer.AnswerWith<QFileDialog>([&](QFileDialog& dialog) {
            dialog.selectFile(sheet);
            static_cast<QDialog&>(dialog).accept();
        });
        ItemCaptioned(items, "Open Theme From File...")->trigger();
        QCOMPARE(form.TeThemeEngine1->ThemeFile(), sheet);
        QVERIFY(qApp->styleSheet().contains("spacing: 5px"));
        // Opened again, no built-in theme and not the own look is checked.
        items = ThemeMenuItems(form);
        for (QAction* item : items)
            QVERIFY2(!item->isChecked(), qPrintable(item->text()));
        form.SaveSettings();
        QCOMPARE(environment.Settings().ReadString(Key, "ThemeFile"), std::optional<QString>(sheet));

        // A built-in theme replaces the file.
        ItemCaptioned(items, "QNX")->trigger();
        QCOMPARE(form.TeThemeEngine1->ThemeIndex(), 5);
        QVERIFY(form.TeThemeEngine1->ThemeFile().isEmpty());
        QVERIFY(ItemCaptioned(ThemeMenuItems(form), "QNX")->isChecked());
        form.SaveSettings();
        QCOMPARE(environment.Settings().ReadInteger(Key, "ThemeIndex"), std::optional<qint32>(5));
        QCOMPARE(environment.Settings().ReadString(Key, "ThemeFile"), std::optional<QString>(QString()));
    }
    {
        // The next start wears it; "Same as Current Windows Style" takes it off.
        TBookmarksForm form({});
        QCOMPARE(form.TeThemeEngine1->ThemeIndex(), 5);
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(BuiltInThemes()[5].Highlight));
        ItemCaptioned(ThemeMenuItems(form), "Same as Current Windows Style")->trigger();
        QCOMPARE(qApp->styleSheet(), ownSheet);
        form.SaveSettings();
    }
    QCOMPARE(environment.Settings().ReadInteger(Key, "ThemeIndex"), std::optional<qint32>(-1));
}

void TestFrameCommandsWindow::trayRestoreAndMinimize() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form);
    QAction* restore = form.Command("TBItem84");
    QAction* minimize = form.Command("TBItem85");
    QCOMPARE(restore->text(), QString("Restore Orvelle"));
    QCOMPARE(minimize->text(), QString("Minimize Orvelle"));
    minimize->trigger();
    QVERIFY(QTest::qWaitFor([&] { return form.isMinimized(); }));
    QVERIFY(restore->isEnabled() && !minimize->isEnabled());
    restore->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !form.isMinimized(); }));
    QVERIFY(form.isVisible());
    QVERIFY(!restore->isEnabled() && minimize->isEnabled());

    // A hidden window comes back too.
    form.hide();
    form.UpdateRestoreCommands();
    QVERIFY(restore->isEnabled());
    restore->trigger();
    QVERIFY(form.isVisible() && !form.isMinimized());
    form.close();
}

void TestFrameCommandsWindow::addURLAddsToTheFocusedFolder() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form);
    QAction* addURL = form.Command("AddURL1");
    QCOMPARE(addURL->text(), QString("Add URL..."));

    // On the root folder, whose bookmarks cannot be added to, the command
    // stays offered and opens nothing.
    form.vst.SetFocusedNode(form.vst.GetFirst());
    form.UpdateStatus();
    QVERIFY(addURL->isEnabled());
    {
        TMessageAnswerer unexpected; // the dialog would fail the test
        addURL->trigger();
    }
    QVERIFY(!form.Modified);

    form.vst.SetFocusedNode(FolderNamed(form, "Folder 1"));
    form.UpdateStatus();
    QString folderShown;
    TMessageAnswerer answerer;
    answerer.AnswerWith<TReposURLForm>([&](TReposURLForm& dialog) {
        folderShown = dialog.eb_ItemFolder->text();
        dialog.RzMultiEdit2->setText("http://tray.example/");
        dialog.RzMultiEdit4->setText("From the tray");
        dialog.dxButton1Click();
    });
    addURL->trigger();
    QCOMPARE(answerer.PendingAnswers(), 0);
    QCOMPARE(folderShown, QString("Folder 1"));
    QCOMPARE(ShownTitles(form), QList<QByteArray>{"From the tray"});
    QVERIFY(form.Modified);
    form.Modified = false;
    form.close();
}

void TestFrameCommandsWindow::exitRunsTheCloseSequence() {
    TQuietEnvironment environment;
    TBookmarksForm form({});
    Show(form);
    QAction* exit = form.Command("Exit1");
    QCOMPARE(exit->text(), QString("E&xit"));
    QCOMPARE(form.FileMenu->actions().last(), exit);
    form.Modified = true;
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "Do you want to save changes to untitled.omk", brCancel);
        exit->trigger();
    }
    QVERIFY(form.isVisible());
    QVERIFY(form.Modified);
    QVERIFY(!environment.Settings().ValueExists(Key, "LastOpenFileName"));
    {
        TMessageAnswerer answerer;
        answerer.Expect(mkConfirmation, "Do you want to save changes to untitled.omk", brSecond);
        exit->trigger();
    }
    QVERIFY(!form.isVisible());
    QVERIFY(form.Closing);
    // The settings went to the store on the way out.
    QCOMPARE(environment.Settings().ReadString(Key, "LastOpenFileName"), std::optional<QString>("untitled.omk"));
}

QTEST_MAIN(TestFrameCommandsWindow)
#include "tst_frame_commands_window.moc"
