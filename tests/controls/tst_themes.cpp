/*
 * Checks the theme engine through what it does to the running application: the palette and style
 * sheet that qApp holds, and the ThemeChanged signal. A theme is chosen by its index in
 * BuiltInThemes() or by the path of a sheet file, and the outcome is compared with the sheet and
 * colours of the same entry. Palette and sheet belong to the application, not to an engine, so
 * they can carry over from test to test; init resets them before each one and keeps the reset
 * palette as the measure for "no theme".
 */
#include "controls/Themes.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QColor AppHighlight() {
    return QApplication::palette().color(QPalette::Highlight);
}

// Separators become "-" whatever their caption, so order and grouping can be compared in one list.
QStringList Captions(const QList<TThemeMenuItem>& items) {
    QStringList captions;
    for (const TThemeMenuItem& item : items)
        captions << (item.Kind == TThemeMenuItem::tmkSeparator ? QStringLiteral("-") : item.Caption);
    return captions;
}

// Returns a list so that a second checked item, or none at all, fails the comparison too.
QStringList Checked(const QList<TThemeMenuItem>& items) {
    QStringList checked;
    for (const TThemeMenuItem& item : items)
        if (item.Checked) checked << item.Caption;
    return checked;
}

} // namespace

class TThemesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void BuiltInThemesAreComplete();
    void ThemeChangesTheApplicationAndBack();
    void ThemeFile();
    void UnreadableThemeFileChangesNothing();
    void SettingsOrderKeepsTheBuiltInTheme();
    void Menu();

private:
    QPalette OwnPalette;
};

void TThemesTest::init() {
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
    // Read after the reset: taken earlier, it could hold the colours of the previous test's theme.
    OwnPalette = QApplication::palette();
}

void TThemesTest::BuiltInThemesAreComplete() {
    QStringList names;
    for (const TBuiltInTheme& theme : BuiltInThemes()) {
        names << QString::fromLatin1(theme.Name);
        const QString sheet = ThemeStyleSheet(theme);
        QVERIFY2(!sheet.contains(QLatin1Char('@')), theme.Name);
        // QColor::name() gives lower-case #rrggbb and contains() minds the case, so the sheet must
        // spell its colours that way.
        QVERIFY(sheet.contains(QColor(theme.Highlight).name()));
        QVERIFY(sheet.contains(QColor(theme.BarBottom).name()));
        QCOMPARE(ThemePalette(theme).color(QPalette::Window), QColor(theme.Window));
        QCOMPARE(ThemePalette(theme).color(QPalette::Button), QColor(theme.Button));
    }
    // The order matters as well as the names, because themes are addressed by index: 3 is Luna
    // blue, 4 is ProfSkin.
    QCOMPARE(names, QStringList({"EclipseOSX", "Luna metal", "Luna Stead", "Luna blue", "ProfSkin", "QNX",
                                 "Watercolor"}));
}

void TThemesTest::ThemeChangesTheApplicationAndBack() {
    TThemeEngine engine;
    QSignalSpy changed(&engine, &TThemeEngine::ThemeChanged);
    QVERIFY(!engine.HasTheme());

    QVERIFY(engine.SetThemeIndex(4));
    QCOMPARE(engine.ThemeIndex(), 4);
    QVERIFY(engine.HasTheme());
    QCOMPARE(AppHighlight(), QColor(BuiltInThemes()[4].Highlight));
    QCOMPARE(qApp->styleSheet(), ThemeStyleSheet(BuiltInThemes()[4]));
    QCOMPARE(changed.count(), 1);

    // Seven themes make 0 to 6 valid, and -1 means none; 7 and -2 lie just outside. A refused
    // index keeps theme 4 and sends no signal.
    QVERIFY(!engine.SetThemeIndex(7));
    QVERIFY(!engine.SetThemeIndex(-2));
    QCOMPARE(engine.ThemeIndex(), 4);
    QCOMPARE(changed.count(), 1);

    QVERIFY(engine.SetThemeIndex(-1));
    QVERIFY(!engine.HasTheme());
    QCOMPARE(AppHighlight(), OwnPalette.color(QPalette::Highlight));
    QCOMPARE(QApplication::palette().color(QPalette::Window), OwnPalette.color(QPalette::Window));
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(changed.count(), 2);
}

void TThemesTest::ThemeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mine.qss"));
    const QByteArray sheet = "QToolBar { background: #123456; } /* \xc3\xa9t\xc3\xa9 */";
    {
        // The end of this block destroys the QFile, which writes out and closes it before the
        // engine reads the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sheet);
    }
    TThemeEngine engine;
    QVERIFY(engine.SetThemeIndex(1));
    // Created after theme 1 is set, so the count of 1 below belongs to the file alone.
    QSignalSpy changed(&engine, &TThemeEngine::ThemeChanged);
    QVERIFY(engine.SetThemeFile(path));
    QCOMPARE(engine.ThemeFile(), path);
    QCOMPARE(engine.ThemeIndex(), -1);
    QVERIFY(engine.HasTheme());
    // The accented letters in the sheet's comment are UTF-8 bytes; reading the file in another
    // encoding would fail here.
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(sheet));
    // A file's sheet goes over the application's own palette.
    QCOMPARE(AppHighlight(), OwnPalette.color(QPalette::Highlight));
    QCOMPARE(changed.count(), 1);

    // A built-in theme replaces the file.
    QVERIFY(engine.SetThemeIndex(5));
    QVERIFY(engine.ThemeFile().isEmpty());
    QCOMPARE(qApp->styleSheet(), ThemeStyleSheet(BuiltInThemes()[5]));
}

void TThemesTest::UnreadableThemeFileChangesNothing() {
    QTemporaryDir dir;
    TThemeEngine engine;
    QVERIFY(engine.SetThemeIndex(2));
    QSignalSpy changed(&engine, &TThemeEngine::ThemeChanged);
    QString error;
    QVERIFY(!engine.SetThemeFile(dir.filePath(QStringLiteral("Missing.qss")), &error));
    QVERIFY(error.contains(QStringLiteral("\"Missing.qss\"")));
    QVERIFY(!engine.SetThemeFile(dir.path(), &error)); // a folder
    QCOMPARE(engine.ThemeIndex(), 2);
    QVERIFY(engine.ThemeFile().isEmpty());
    QCOMPARE(AppHighlight(), QColor(BuiltInThemes()[2].Highlight));
    QCOMPARE(changed.count(), 0);
}

// The settings hand over the theme number and then the theme file, which is
// usually empty.
void TThemesTest::SettingsOrderKeepsTheBuiltInTheme() {
    TThemeEngine engine;
    QVERIFY(engine.SetThemeIndex(3));
    // An empty path succeeds without clearing the theme, so index 3 survives.
    QVERIFY(engine.SetThemeFile(QString()));
    QCOMPARE(engine.ThemeIndex(), 3);
    QCOMPARE(AppHighlight(), QColor(BuiltInThemes()[3].Highlight));
}

void TThemesTest::Menu() {
    TThemeEngine engine;
    QList<TThemeMenuItem> items = ThemeMenuItems(engine);
    QCOMPARE(Captions(items),
             QStringList({"Open Theme From File...", "-", "Same as Current Windows Style", "-", "EclipseOSX",
                          "Luna metal", "Luna Stead", "Luna blue", "ProfSkin", "QNX", "Watercolor"}));
    QCOMPARE(Checked(items), QStringList({"Same as Current Windows Style"}));
    QCOMPARE(items[2].Tag, OwnLookThemeTag);
    // Four entries come before the themes, so theme i sits at 4 + i, and items[7] below is theme
    // 3, Luna blue.
    for (int i = 0; i < BuiltInThemeCount; ++i)
        QCOMPARE(items[4 + i].Tag, i);

    RunThemeCommand(engine, items[7].Tag);
    QCOMPARE(engine.ThemeIndex(), 3);
    // The menu is built anew because the check marks in items date from before the command.
    QCOMPARE(Checked(ThemeMenuItems(engine)), QStringList({"Luna blue"}));

    RunThemeCommand(engine, OwnLookThemeTag);
    QCOMPARE(engine.ThemeIndex(), -1);
    QCOMPARE(Checked(ThemeMenuItems(engine)), QStringList({"Same as Current Windows Style"}));
    QCOMPARE(AppHighlight(), OwnPalette.color(QPalette::Highlight));
}

QTEST_MAIN(TThemesTest)
#include "tst_themes.moc"
