// The table of command names behind the enabling groups, and the picture
// table of the frame's commands.

#include "app/core/FrameCommands.h"

#include <QSet>
#include <QtTest>

using namespace FrameCommands;

class TestFrameCommands : public QObject {
    Q_OBJECT
private slots:
    void everyCommandIsInOneGroupAtMost();
    void namesOfTaggedItems();
    void picturesOfTheLayoutCommands();
};

// The number under which a name stands in the table must be the number CommandGroupOf gives for
// it. The set of names already seen makes a name listed in a second group fail, since the lookup
// can return just one group.
void TestFrameCommands::everyCommandIsInOneGroupAtMost() {
    QSet<QString> seen;
    const auto& groups = CommandGroupNames();
    for (int group = 0; group < cgCount; ++group) {
        QVERIFY2(!groups[size_t(group)].isEmpty(), qPrintable(QString::number(group)));
        for (const QString& name : groups[size_t(group)]) {
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
            QCOMPARE(CommandGroupOf(name), group);
        }
    }
    // These buttons stand outside the groups, so the lookup must answer -1, its value for no
    // group.
    for (const QString& name : ExternalBrowserButtonNames())
        QVERIFY2(!seen.contains(name) && CommandGroupOf(name) == -1, qPrintable(name));
    // The folder group holds "Add a new URL"; "Add URL..." is always usable.
    QCOMPARE(CommandGroupOf(NewURL), int(cgA));
    QCOMPARE(CommandGroupOf(AddURL), int(cgAlways));
    // The two names differ by their ending alone and sit in different groups, so the lookup has to
    // compare whole names.
    QCOMPARE(CommandGroupOf("TBItem269"), int(cgB));
    QCOMPARE(CommandGroupOf("TBItem269_1"), int(cgAC));
    QCOMPARE(CommandGroupOf(ShowDetails), -1);
}

void TestFrameCommands::namesOfTaggedItems() {
    QCOMPARE(HelpItemName(0), QString("TBItem57"));
    QCOMPARE(HelpItemName(5), QString("TBItem57_5"));
}

void TestFrameCommands::picturesOfTheLayoutCommands() {
    // The pictures of the view button: 96 and 97 for layouts 0 and 1 with the browser shown, 100
    // and 101 without it.
    for (int index : {96, 97, 100, 101})
        QVERIFY2(ImageListPictureFile(index).endsWith(".svg"), qPrintable(QString::number(index)));
    QVERIFY(ImageListPictureFile(96) != ImageListPictureFile(100));
    QVERIFY(ImageListPictureFile(5).isEmpty());
    QCOMPARE(CommandPictureFile("MMButton11"), QString("document-save.svg"));
    QVERIFY(CommandPictureFile("NoSuchCommand").isEmpty());
    // One picture per command.
    QSet<QString> commands;
    for (const TFramePicture& picture : FramePictures()) {
        // Entries without a command are skipped, as two of them would otherwise count as a
        // duplicate.
        if (picture.Command.isEmpty()) continue;
        QVERIFY2(!commands.contains(picture.Command), qPrintable(picture.Command));
        commands.insert(picture.Command);
    }
}

QTEST_GUILESS_MAIN(TestFrameCommands)
#include "tst_framecommands.moc"
