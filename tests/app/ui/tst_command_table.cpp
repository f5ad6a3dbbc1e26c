// The whole command table of the shown main window: every command has a
// handler of its own (none sits disabled for want of one), every command can
// be reached from a menu, a toolbar, a popup or a key of a widget.
//
// With ORVELLE_COMMAND_TABLE set to a file name, the table (name, caption,
// where it lives) is written there as tab-separated lines, for the list of
// commands kept in the documentation.

#include "app/ui/BookmarksForm.h"
#include "app/ui/CommandAction.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The menus, toolbars and popups that show an action, by their titles.
QStringList PlacesOf(const QAction* action) {
    QStringList places;
    for (QObject* object : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            QString title = menu->title();
            if (title.isEmpty() && menu->menuAction()) title = menu->menuAction()->text();
            if (title.isEmpty()) title = menu->objectName();
            places << (title.isEmpty() ? QStringLiteral("(popup)") : title.remove(QLatin1Char('&')));
        } else if (auto* button = qobject_cast<QToolButton*>(object)) {
            if (auto* bar = qobject_cast<QToolBar*>(button->parentWidget()))
                places << QStringLiteral("toolbar ") + bar->windowTitle();
            else
                places << QStringLiteral("button ") + button->parentWidget()->objectName();
        } else if (auto* widget = qobject_cast<QWidget*>(object)) {
            if (!qobject_cast<QToolBar*>(widget)) places << QStringLiteral("keys of ") + widget->objectName();
        }
    }
    places.removeDuplicates();
    return places;
}

// Shown somewhere the user can reach it: a menu or popup, a tool button,
// or a widget whose keys run it.
bool Reachable(const QAction* action) {
    for (QObject* object : action->associatedObjects()) {
        // A toolbar shows its actions through tool buttons, counted themselves.
        if (qobject_cast<QWidget*>(object) && !qobject_cast<QToolBar*>(object)) return true;
    }
    return false;
}

} // namespace

class TestCommandTable : public QObject {
    Q_OBJECT
private slots:
    void everyCommandHasAHandler();
    void everyCommandCanBeReached();
};

void TestCommandTable::everyCommandHasAHandler() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    form.ShowAppTipsOnStartup = false;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.FirstShowDone);
    form.UpdateStatus();

    QStringList missing;
    QStringList table;
    for (auto it = form.Commands.cbegin(); it != form.Commands.cend(); ++it) {
        QAction* action = it.value();
        if (!CommandHasHandler(action)) missing << it.key() + QStringLiteral(" \"") + action->text() + '"';
        table << it.key() + '\t' + action->text() + '\t' + PlacesOf(action).join(QStringLiteral(", "));
    }
    table.sort();
    if (const QByteArray out = qgetenv("ORVELLE_COMMAND_TABLE"); !out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(table.join('\n').toUtf8() + '\n');
    }
    QVERIFY2(form.Commands.size() > 200, qPrintable(QString::number(form.Commands.size())));
    QVERIFY2(missing.isEmpty(), qPrintable("without a handler: " + missing.join(", ")));
}

void TestCommandTable::everyCommandCanBeReached() {
    TTestEnvironment environment;
    TBookmarksForm form({});
    form.ShowAppTipsOnStartup = false;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.FirstShowDone);
    // The tray's popup menu exists only where the desktop has a tray; these
    // commands live there alone.
    const QStringList trayOnly = {"TBItem84", "TBItem85", "AddURL1"};
    QStringList unplaced;
    for (auto it = form.Commands.cbegin(); it != form.Commands.cend(); ++it)
        if (!Reachable(it.value()) && (form.TrayIcon || !trayOnly.contains(it.key()))) unplaced << it.key() + QStringLiteral(" \"") + it.value()->text() + '"';
    QVERIFY2(unplaced.isEmpty(), qPrintable("placed nowhere: " + unplaced.join(", ")));
}

QTEST_MAIN(TestCommandTable)
#include "tst_command_table.moc"
