/*
 * Checks the two halves of the Tools menu against each other: BuildToolsMenu turns the keys of a
 * settings store into menu items and a list of paths, and ToolsMenuItemClick turns a clicked item
 * back into a path. The link between them is the number in the item's data, an index into that
 * list. Launching is passed in as a function, so the tests record the path, and a TMessageAnswerer
 * handles the boxes.
 */
#include "app/core/HelpTopics.h"
#include "app/ui/ToolsMenu.h"
#include "platform/SettingsStore.h"

#include "support/TestFiles.h"
#include "support/gui_MessageAnswerer.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestToolsMenu : public QObject {
    Q_OBJECT
private slots:
    void buildsItemsFromTheMakersKey();
    void clickStartsTheProgram();
    void movedProgramIsReported();
    void tagsOutsideTheListDoNothing();
};

void TestToolsMenu::buildsItemsFromTheMakersKey() {
    QTemporaryDir dir;
    const QString own = MakeProgram(dir, "orvelle");
    const QString notes = MakeProgram(dir, "wendrill");
    const QString sync = MakeProgram(dir, "syncer");
    auto store = TSettingsStore::CreateMemoryStore();
    // Stored in upper case while the call below passes the path as made: the program must still
    // recognise itself and stay out of its own menu.
    store->WriteString("Software\\Trel\\A Orvelle", "Executable", own.toUpper());
    store->WriteString("Software\\Trel\\A Orvelle", "DisplayName", "Orvelle");
    store->WriteString("Software\\Trel\\B Wendrill", "Executable", notes);
    store->WriteString("Software\\Trel\\B Wendrill", "DisplayName", "Trel &Wendrill");
    store->WriteString("Software\\Trel\\C Syncer", "Executable", sync);
    store->WriteString("Software\\Trel\\C Syncer", "DisplayName", "Trel Syncer");

    QMenu tools("&Tools");
    tools.addAction("Check and Verify URLs");
    QStringList toolPaths;
    QList<QAction*> clicked;
    BuildToolsMenu(&tools, &toolPaths, *store, own, [&clicked](QAction* item) { clicked.append(item); });

    // Both lists skip the running program, so the indexes start with the second key: 0 for notes,
    // 1 for sync.
    QCOMPARE(toolPaths, (QStringList{notes, sync}));
    const QList<QAction*> items = tools.actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QString("Check and Verify URLs")); // appended after what is there
    QCOMPARE(items[1]->text(), QString("Trel &Wendrill"));
    // The index counts paths, not menu positions: this item is second in the menu but holds 0.
    QCOMPARE(items[1]->data().toInt(), 0);
    QCOMPARE(items[2]->text(), QString("Trel Syncer"));
    QCOMPARE(items[2]->data().toInt(), 1);
    items[2]->trigger();
    QCOMPARE(clicked, QList<QAction*>{items[2]});

    // Without a list nothing is built.
    QMenu other;
    BuildToolsMenu(&other, nullptr, *store, own, {});
    QVERIFY(other.actions().isEmpty());
}

void TestToolsMenu::clickStartsTheProgram() {
    QTemporaryDir dir;
    const QString program = MakeProgram(dir, "syncer");
    QAction item("Trel Syncer");
    item.setData(0);
    QStringList launched;
    TMessageAnswerer answerer; // no box may appear
    ToolsMenuItemClick(&item, {program}, [&launched](const QString& path) { launched.append(path); });
    QCOMPARE(launched, QStringList{program});
}

void TestToolsMenu::movedProgramIsReported() {
    QTemporaryDir dir;
    const QString gone = dir.filePath("removed/syncer");
    QAction item("Trel Syncer");
    item.setData(0);
    // A plain QObject carries its index in the "tag" property and has no caption to name the
    // program by.
    QObject button;
    button.setProperty("tag", 0);
    bool launched = false;
    const auto launch = [&launched](const QString&) { launched = true; };

    TMessageAnswerer answerer;
    // One answer for each of the two clicks, queued before the first box can open.
    answerer.Answer(brFirst).Answer(brFirst);
    ToolsMenuItemClick(&item, {gone}, launch);
    ToolsMenuItemClick(&button, {gone}, launch); // not a menu item: "Tool"
    QVERIFY(!launched);
    const QList<TMessageAnswerer::TAsked> boxes = answerer.AskedBoxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].Kind, mkInformation);
    QCOMPARE(boxes[0].Text, "Trel Syncer is no longer at the installed location: " + gone);
    QCOMPARE(boxes[0].HelpTopic, HelpFilePath() + "::/Pages\\Not in installed location.html");
    QCOMPARE(boxes[1].Text, "Tool is no longer at the installed location: " + gone);
}

void TestToolsMenu::tagsOutsideTheListDoNothing() {
    QTemporaryDir dir;
    const QString program = MakeProgram(dir, "syncer");
    bool launched = false;
    const auto launch = [&launched](const QString&) { launched = true; };
    TMessageAnswerer answerer; // and no box either
    // With one path only index 0 is valid: -1 lies below it and 1 just past the end. An empty
    // QVariant converts to 0, so a missing tag must be told apart from a real 0, or the first
    // program would start.
    for (const QVariant& tag : {QVariant(-1), QVariant(1), QVariant()}) {
        QAction item("Item");
        item.setData(tag);
        ToolsMenuItemClick(&item, {program}, launch);
    }
    ToolsMenuItemClick(nullptr, {program}, launch);
    QVERIFY(!launched);
}

QTEST_MAIN(TestToolsMenu)
#include "tst_toolsmenu.moc"
