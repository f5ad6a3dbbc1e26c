// Defaults, reading and writing of the settings key.

#include "app/core/AppSettings.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"

#include "support/ResultAsserts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace AppSettings;

namespace {

// Joins several lambdas into one callable: it inherits from each and brings their call operators
// into one overload set. std::visit can then pick the lambda whose parameter matches the member
// pointer that decl.Field holds.
template <class... Ts> struct TOverloaded : Ts... { using Ts::operator()...; };
// Deduction guide: lets TOverloaded{...} take its template arguments from the lambdas, whose types
// cannot be written out.
template <class... Ts> TOverloaded(Ts...) -> TOverloaded<Ts...>;

// The doubled backslash is one path separator. The toolbar positions live one level below this
// key, in subkeys such as Toolbars0.
const QString Key = QStringLiteral("Software\\Orvelle 3.00");

// Finds a table entry by its stored name. The match here is exact, unlike the store's own lookup,
// so a test must spell the name as the table does.
const TSettingDecl& Decl(const QString& name) {
    for (const TSettingDecl& decl : SettingDecls())
        if (decl.Name == name) return decl;
    // qFatal ends the process, so callers get a valid reference without checking, and no return is
    // needed after the loop.
    qFatal("no setting %s", qPrintable(name));
}

// Gives a declared value of any of the three types as text, so that one comparison and one failure
// message serve them all. Texts get quotes, so that an empty one still shows, as "".
QString ValueText(const TSettingDecl& decl, const TAppSettings& s) {
    return std::visit(TOverloaded{
                          [&](bool TAppSettings::*f) { return QString(s.*f ? "on" : "off"); },
                          [&](qint32 TAppSettings::*f) { return QString::number(s.*f); },
                          [&](QString TAppSettings::*f) { return "\"" + s.*f + "\""; },
                      },
                      decl.Field);
}

// A value in range that differs from the default.
void SetOtherValue(const TSettingDecl& decl, TAppSettings& s) {
    // The text variant adds a slash, accented letters, a space and a backslash to the default, so
    // a round trip also tests encoding and escaping in a store.
    std::visit(TOverloaded{
                   [&](bool TAppSettings::*f) { s.*f = !std::get<bool>(decl.Default); },
                   [&](qint32 TAppSettings::*f) {
                       // std::get throws when the default does not hold the asked type, so each
                       // entry's Default must have the same type as its Field.
                       const qint32 def = std::get<qint32>(decl.Default);
                       // Steps up unless the default already sits at Max, then steps down: a
                       // default of 1 with a Max of 5 gives 2, a default of 5 gives 4. This stays
                       // in range as long as the range holds more than one number; a value outside
                       // it would be dropped on reading.
                       s.*f = def < decl.Max ? def + 1 : def - 1;
                   },
                   [&](QString TAppSettings::*f) { s.*f = std::get<QString>(decl.Default) + "/Été \\x"; },
               },
               decl.Field);
}

// Every difference between two settings, by stored name, so a failure says
// which value went wrong.
QStringList Differences(const TAppSettings& a, const TAppSettings& b) {
    // An empty result means equal. Tests compare it with an empty QStringList, so that QCOMPARE
    // prints an entry that differs.
    QStringList out;
    // This loop sees the declared values and nothing else. Layouts and lists are not in the table
    // and are compared one by one below; a new list needs its own line here, or the round-trip
    // tests pass without looking at it. ToolbarsState is not compared and has a test of its own.
    for (const TSettingDecl& decl : SettingDecls())
        if (ValueText(decl, a) != ValueText(decl, b))
            out << decl.Name + ": " + ValueText(decl, a) + " / " + ValueText(decl, b);
    // A layout is compared as a whole, so the message names the slot but not the field.
    for (int i = 0; i < TAppSettings::ViewLayoutCount; ++i)
        if (!(a.ViewLayouts[i] == b.ViewLayouts[i])) out << QString("Layout.%1").arg(i);
    if (a.BrowserDDEList != b.BrowserDDEList)
        out << "BrowserDDEList: " + a.BrowserDDEList.join('|') + " / " + b.BrowserDDEList.join('|');
    if (a.QuickLinkList != b.QuickLinkList) out << "QuickLinkList";
    if (a.MRUFiles != b.MRUFiles) out << "MRUFiles: " + a.MRUFiles.join('|') + " / " + b.MRUFiles.join('|');
    if (a.QuickSearchHistory != b.QuickSearchHistory) out << "QuickSearchHistory";
    if (a.MarkerNames != b.MarkerNames) out << "MarkerNames";
    if (a.URLListColumns != b.URLListColumns) out << "URLListColumns";
    if (a.AddressHistory != b.AddressHistory)
        out << "AddressHistory: " + a.AddressHistory.join('|') + " / " + b.AddressHistory.join('|');
    return out;
}

// Settings with every declared value, every layout field and every list away
// from its default. Recent files must exist to be read back.
TAppSettings ChangedSettings(const QString& existingFileDir) {
    // Starts from the defaults, so a field not touched below cannot show whether it was saved.
    TAppSettings s;
    // A value that is read but not written, or written but not read, cannot survive a round trip
    // and would show up as a false difference.
    for (const TSettingDecl& decl : SettingDecls())
        if (decl.IsReadable() && decl.IsWritable()) SetOtherValue(decl, s);
    for (int i = 0; i < TAppSettings::ViewLayoutCount; ++i) {
        TViewLayout& l = s.ViewLayouts[i];
        // Gives each slot its own thousand, so a wrong number tells both slot and field: slot 2
        // has b = 3000 and holds 3001 to 3014. Two slots swapped, or two fields of one slot,
        // cannot compare equal.
        const qint32 b = 1000 * (i + 1);
        // Fills the members in the order TViewLayout declares them, so a member added or moved
        // there shifts the values here. Two of the switches alternate with the slot number.
        l = {true,  b + 1, b + 2, b + 3,  b + 4,      i % 2 == 0, b + 5,  b + 6, b + 7,  b + 8,
             false, false, b + 9, b + 10, i % 2 == 1, b + 11,     b + 12, true,  b + 13, b + 14};
    }
    s.BrowserDDEList = {"-Opera", "+Mozilla", "+Dillo"};
    // The second link has an empty caption on purpose: a link needs its address, but not a
    // caption, to come back.
    s.QuickLinkList = {{"One", "http://one.example/"}, {"", "http://two.example/"}, {"Drei ü", "ftp://x/"}};
    // Creates the files for real, as loading drops paths that do not exist. Two files also stay
    // well below the list's length, which is 20 by default and one off that here.
    for (const char* name : {"a.omk", "b.omk"}) {
        const QString path = existingFileDir + "/" + QString::fromLatin1(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
        s.MRUFiles << path;
    }
    s.QuickSearchHistory = {"newest", "older", "Ünïcode"};
    for (int i = 0; i < TAppSettings::MarkerCount; ++i)
        s.MarkerNames[i] = QString("Flag %1").arg(i);
    // Reverses the column order. With 15 columns, column 0 goes to position 14 and column 14 to
    // position 0. Each position occurs once, which loading demands before it takes any of them.
    for (int i = 0; i < TAppSettings::URLListColumnCount; ++i)
        s.URLListColumns[i] = {200 + i, TAppSettings::URLListColumnCount - 1 - i, i % 3 == 0};
    // These go to a file in the data folder and not into the settings key. That file is
    // Windows-1252, so the texts must keep to characters it can hold.
    s.AddressHistory = {"http://a.example/", "http://b.example/?q=é"};
    return s;
}

// Loads into fresh defaults, so whatever LoadSettings leaves alone shows its default. The address
// history comes from the current data folder, not from the store passed in, so the result depends
// on both.
TAppSettings Loaded(const TSettingsStore& store) {
    TAppSettings s;
    LoadSettings(store, s);
    return s;
}

} // namespace

// The class keeps no state between tests: those that need a store or files make their own
// TTestEnvironment. Slots ending in _data are not tests; Qt Test calls them first to build the
// rows that the slot of the same name fetches.
class TestAppSettings : public QObject {
    Q_OBJECT

private slots:
    void tableNamesAndFieldsAreDistinct();
    void defaultsFromAnEmptyStore_data();
    void defaultsFromAnEmptyStore();
    void creationSizesSetTheLayoutDefaults();
    void roundTripOfEachValue_data();
    void roundTripOfEachValue();
    void roundTripOfEverything();
    void readOnlyAndWriteOnlyValues();
    void badValueKeepsItsDefaultAndTheRestIsRead_data();
    void badValueKeepsItsDefaultAndTheRestIsRead();
    void collapsedSplitterKeepsTheSizeStoredBefore();
    void browserListRules_data();
    void browserListRules();
    void quickLinkRules();
    void recentFilesDropMissingFilesAndKeepTheirLength();
    void searchHistoryAndMarkerNames();
    void damagedCountsEndTheReading();
    void columnPositionsMustBeAnOrder();
    void everyWriteClearsLastParams();
    void toolbarPositionsPerLayout();
    void addressHistoryFile();
    void failedWritesAreReported();
    void fileStoreRoundTrip();
    void startOptions();
};

// Guards the table itself: a name or field used twice would make two settings overwrite each
// other, and the round-trip tests rely on changing exactly one value at a time.
void TestAppSettings::tableNamesAndFieldsAreDistinct() {
    QSet<QString> names;
    QSet<QString> fields;
    TAppSettings probe;
    for (const TSettingDecl& decl : SettingDecls()) {
        // Compared in lower case, as the store ignores case: two names that differ by case alone
        // would share one stored value.
        QVERIFY2(!names.contains(decl.Name.toLower()), qPrintable(decl.Name));
        names.insert(decl.Name.toLower());
        // Two entries on one field would show as one change moving both.
        TAppSettings before;
        // Changes one field and then looks at it through every entry. The count must be 1: a 0
        // would mean that SetOtherValue changed nothing, a 2 that another entry points at the same
        // field.
        SetOtherValue(decl, probe);
        int changed = 0;
        for (const TSettingDecl& other : SettingDecls())
            changed += ValueText(other, probe) != ValueText(other, before);
        QVERIFY2(changed == 1, qPrintable(decl.Name));
        // Back to the defaults, or the change just made would be counted again for the next entry.
        probe = TAppSettings();
        // The type is checked first because std::get would throw for a switch or a text. A default
        // outside its own range would be written by a save and then refused on reading.
        if (decl.Type() == 'i') QVERIFY2(decl.InRange(std::get<qint32>(decl.Default)), qPrintable(decl.Name));
    }
}

void TestAppSettings::defaultsFromAnEmptyStore_data() {
    QTest::addColumn<bool>("keyExists");
    QTest::newRow("no key") << false;
    QTest::newRow("empty key") << true;
}

// A missing key and a key without known values must give the same result, although loading meets
// them differently.
void TestAppSettings::defaultsFromAnEmptyStore() {
    QFETCH(bool, keyExists);
    TTestEnvironment env;
    if (keyExists) {
        // Writing any value creates the key. The name is not one of the settings, so no default is
        // disturbed.
        env.Settings().WriteString(Key, "Unrelated", "x");
        QVERIFY(env.Settings().KeyExists(Key));
    }
    const TAppSettings s = Loaded(env.Settings());
    // Says that loading changed nothing, but not that the defaults are right, as both sides come
    // from TAppSettings. The checks below pin the actual values.
    QCOMPARE(Differences(s, TAppSettings()), QStringList());

    // The tables' defaults, spot-checked against the field names.
    QCOMPARE(s.OnlyAllowOneInstance, true);
    QCOMPARE(s.ShowAppCaptionType, 1);
    QCOMPARE(s.CurrentViewIndex, 1);
    QCOMPARE(s.AddURL_hotkeytext, QString("None"));
    // The constant is above the largest qint32, hence the cast: the same 32 bits read as
    // -2147483640. The setting is held as a signed number, so the comparison must be signed too.
    QCOMPARE(s.ListRatingTextColorDef, qint32(0x80000008u));
    QCOMPARE(s.ListRatingTextColor01, 0x0000FF);
    QCOMPARE(s.ListRatingTextColor09, 0xFF0000);
    QCOMPARE(s.ThemeIndex, -1);
    QCOMPARE(s.LastOpenFileName, QString("untitled.omk"));
    QCOMPARE(s.MemoHeight, 63);
    QCOMPARE(s.URLListSortColumn, -1);

    // The order and the leading plus signs are part of the stored text and are compared with it.
    QCOMPARE(s.BrowserDDEList,
             QStringList({"+IExplore", "+Mozilla Firebird", "+Netscape", "+Mozilla", "+Opera"}));
    QCOMPARE(s.QuickLinkList.size(), 2);
    QCOMPARE(s.QuickLinkList[0].Caption, QString("Orvelle Home Page"));
    QCOMPARE(s.QuickLinkList[1].Caption, QString("Trel Home Page"));
    // The addresses need to be present, but their text is not pinned.
    QVERIFY(!s.QuickLinkList[0].URL.isEmpty() && !s.QuickLinkList[1].URL.isEmpty());
    // Indexes start at 0 and the names at 1, so index 19 holds "Marker 20".
    QCOMPARE(s.MarkerNames[0], QString("Marker 1"));
    QCOMPARE(s.MarkerNames[19], QString("Marker 20"));
    QCOMPARE(s.URLListColumns[2].Width, 160);
    QCOMPARE(s.URLListColumns[5].Visible, false);
    QCOMPARE(s.URLListColumns[13].Visible, true);
    QCOMPARE(s.URLListColumns[14].Position, 14);

    const TViewLayout& h = s.ViewLayouts[0];
    // Putting the numbers in one list lets a single comparison report the index of the first one
    // that is off.
    QCOMPARE(QList<qint32>({h.Top, h.Left, h.Width, h.Height, h.MainTabControlHeight, h.MainTabControlWidth}),
             QList<qint32>({10, 10, 800, 600, 130, 130}));
    QVERIFY(h.NavigatorVisible && h.BrowserVisible && !h.DetailsVisible && !h.Maximized);
    const TViewLayout& v = s.ViewLayouts[1];
    QCOMPARE(QList<qint32>({v.Top, v.Left, v.Width, v.Height, v.MainTabControlWidth}),
             QList<qint32>({10, 10, 350, 600, 300}));
    QVERIFY(v.BrowserVisible);
    const TViewLayout& third = s.ViewLayouts[2];
    QCOMPARE(QList<qint32>({third.Top, third.Left, third.Width, third.Height, third.MainTabControlWidth}),
             QList<qint32>({0, 0, 350, 600, 130}));
    QVERIFY(third.NavigatorVisible && !third.BrowserVisible);
    // The first three slots get defaults of their own from TAppSettings; from slot 3 on a layout
    // is a plain TViewLayout.
    for (int i = 3; i < TAppSettings::ViewLayoutCount; ++i)
        QVERIFY(s.ViewLayouts[i] == TViewLayout());
}

void TestAppSettings::creationSizesSetTheLayoutDefaults() {
    TAppSettings s;
    // The numbers run from 11 to 17 without a repeat, so each shows which argument a field was
    // filled from.
    s.SetCreationSizes({QSize(11, 12), 13, QSize(14, 15), QSize(16, 17)});
    for (int i = 0; i < 3; ++i) {
        const TViewLayout& l = s.ViewLayouts[i];
        // The last size serves twice: 16 and 17 become both the browser's and the details pane's
        // width and height.
        QCOMPARE(QList<qint32>({l.NavigatorWidth, l.NavigatorHeight, l.URLsWidth, l.URLsHeight,
                                l.BrowserWidth, l.BrowserHeight, l.DetailsWidth, l.DetailsHeight}),
                 QList<qint32>({11, 12, 14, 15, 16, 17, 16, 17}));
        // Slot 0 keeps its own 130; the given 13 reaches slots 1 and 2.
        QCOMPARE(l.MainTabControlHeight, i == 0 ? 130 : 13);
    }
    // Slot 3 and later ones take no creation sizes.
    QVERIFY(s.ViewLayouts[3] == TViewLayout());
}

void TestAppSettings::roundTripOfEachValue_data() {
    QTest::addColumn<QString>("name");
    // One row per value that goes both ways, so a new table entry is tested without any change
    // here. The row carries the name and the test looks the entry up again.
    for (const TSettingDecl& decl : SettingDecls())
        if (decl.IsReadable() && decl.IsWritable()) QTest::newRow(qPrintable(decl.Name)) << decl.Name;
}

void TestAppSettings::roundTripOfEachValue() {
    QFETCH(QString, name);
    TTestEnvironment env;
    const TSettingDecl& decl = Decl(name);
    TAppSettings s;
    SetOtherValue(decl, s);
    // Without this check a value left at its default would pass the test even if it were never
    // stored.
    QVERIFY(ValueText(decl, s) != ValueText(decl, TAppSettings()));
    QVERIFY_OK(SaveSettings(env.Settings(), s));

    // Switches and numbers are both stored as DWORD and texts as strings. Reading with another
    // type would count as missing, so the stored type matters as much as the value.
    QCOMPARE(env.Settings().ValueType(Key, name),
             decl.Type() == 's' ? TSettingType::stString : TSettingType::stDWord);
    const TAppSettings back = Loaded(env.Settings());
    QCOMPARE(ValueText(decl, back), ValueText(decl, s));
    // Also proves that saving or loading this value did not move any other.
    QCOMPARE(Differences(back, s), QStringList());
}

void TestAppSettings::roundTripOfEverything() {
    TTestEnvironment env;
    const TAppSettings s = ChangedSettings(env.DataDir());
    // The result is kept rather than checked by macro, because the next lines look at its error
    // text too: a success must carry an empty one.
    const TResult<> saved = SaveSettings(env.Settings(), s);
    QVERIFY2(saved, qPrintable(saved.Error()));
    QVERIFY(saved.Error().isEmpty());
    QCOMPARE(Differences(Loaded(env.Settings()), s), QStringList());
}

void TestAppSettings::readOnlyAndWriteOnlyValues() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();

    // Read only: taken in, never written back.
    store.WriteBool(Key, "MainWindow.Maximized", true);
    // 7 is an arbitrary number that differs from what a fresh load would give if the value were
    // ignored.
    store.WriteInteger(Key, "ViewButton.tag", 7);
    // Written only: a stored value is not read.
    store.WriteBool(Key, "shownavtoolbar", false);
    TAppSettings s = Loaded(store);
    QCOMPARE(s.MainWindowMaximized, true);
    QCOMPARE(s.ViewButtonTag, 7);
    // The store holds false, yet the default true stays, because this value is not read.
    QCOMPARE(s.ShowNavToolbar, true);

    // A second, empty store is needed: the first already holds the read-only values put there
    // above, so it could not show whether the save wrote them.
    auto fresh = TSettingsStore::CreateMemoryStore();
    s.ShowNavToolbar = false;
    s.ShowBookmarksToolbar = false;
    QVERIFY_OK(SaveSettings(*fresh, s));
    QVERIFY(!fresh->ValueExists(Key, "MainWindow.Maximized"));
    QVERIFY(!fresh->ValueExists(Key, "ViewButton.tag"));
    QCOMPARE(fresh->ReadBool(Key, "shownavtoolbar"), std::optional<bool>(false));
    QCOMPARE(fresh->ReadBool(Key, "showbookmarkstoolbar"), std::optional<bool>(false));
}

void TestAppSettings::badValueKeepsItsDefaultAndTheRestIsRead_data() {
    QTest::addColumn<QString>("name");
    // The QVariant's own type decides below which write call is used, so a quoted "7" is stored as
    // a string and a plain 5 as a DWORD.
    QTest::addColumn<QVariant>("stored");
    // Wrong types.
    QTest::newRow("text for a switch") << "ShowSplash" << QVariant(QString("0"));
    QTest::newRow("text for a number") << "AutoSaveMinutes" << QVariant(QString("7"));
    QTest::newRow("number for a text") << "LastOpenFileName" << QVariant(5);
    // The length is given because the bytes contain zeros: taken as a C string, the array would
    // end after its first byte.
    QTest::newRow("binary for a number") << "CurrentViewIndex" << QVariant(QByteArray("\1\0\0\0", 4));
    // Values used as indexes.
    QTest::newRow("view index 6") << "CurrentViewIndex" << QVariant(6);
    // -1 is refused here, while for ThemeIndex it is the default: the range belongs to each entry.
    QTest::newRow("view index -1") << "CurrentViewIndex" << QVariant(-1);
    QTest::newRow("comments column 4") << "ShowCommentsUnderColumn" << QVariant(4);
    QTest::newRow("date style 12") << "DataFormatOfDataGrid" << QVariant(12);
    // The range starts above 0 here; this row and the next test just outside its two ends.
    QTest::newRow("hot icon 0") << "LastHotIcon" << QVariant(0);
    QTest::newRow("hot icon 151") << "LastHotIcon" << QVariant(151);
    QTest::newRow("popup mode 3") << "PopupNewPageMode" << QVariant(3);
    QTest::newRow("theme 7") << "ThemeIndex" << QVariant(7);
    QTest::newRow("sort column 15") << "vdt.Header.SortColumn" << QVariant(15);
    // Numbers outside the settings dialog's ranges.
    QTest::newRow("auto-save 0 minutes") << "AutoSaveMinutes" << QVariant(0);
    QTest::newRow("auto-save 1000 minutes") << "AutoSaveMinutes" << QVariant(1000);
    QTest::newRow("snap 101") << "SnapThreshold" << QVariant(101);
    QTest::newRow("quality 4") << "JpgThumbnailCapQuality" << QVariant(4);
    QTest::newRow("quality 96") << "JpgImageCapQuality" << QVariant(96);
    QTest::newRow("page limit 1") << "MaxNumberOfBrowserPages" << QVariant(1);
    QTest::newRow("page warning 201") << "WarnAfterNumberOfBrowserPages" << QVariant(201);
    QTest::newRow("capture kind 5") << "GetBrowserImagefromWindowType" << QVariant(5);
    QTest::newRow("caption type 3") << "ShowAppCaptionType" << QVariant(3);
    QTest::newRow("thumbnail -32") << "ThumbnailDisplaySize" << QVariant(-32);
    QTest::newRow("recent files -1") << "MRU.MaxItems" << QVariant(-1);
}

void TestAppSettings::badValueKeepsItsDefaultAndTheRestIsRead() {
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    // Everything starts away from its default. The damaged value must then fall back, and any
    // other value that falls back with it shows as a difference.
    const TAppSettings changed = ChangedSettings(env.DataDir());
    QVERIFY_OK(SaveSettings(store, changed));

    // Overwrites the one good value, with its type if need be. Anything that is neither text nor
    // bytes is written as a number.
    if (stored.typeId() == QMetaType::QString)
        store.WriteString(Key, name, stored.toString());
    else if (stored.typeId() == QMetaType::QByteArray)
        store.WriteBinary(Key, name, stored.toByteArray());
    else
        store.WriteInteger(Key, name, stored.toInt());

    const TAppSettings back = Loaded(store);
    const TSettingDecl& decl = Decl(name);
    // The fallback is the default, not the good value saved before it was overwritten.
    QCOMPARE(ValueText(decl, back), ValueText(decl, TAppSettings()));
    // Everything else, lists and layouts too, still came in.
    TAppSettings expected = changed;
    // Builds the expected result by putting just the damaged field back to its default. One
    // generic lambda is enough, since the assignment is the same for all three types.
    std::visit(
        TOverloaded{
            [&](auto TAppSettings::*f) { expected.*f = TAppSettings().*f; },
        },
        decl.Field);
    // Lists that depend on the damaged value follow its default: with MRU.MaxItems at -1 the
    // length is 20 again, so both recent files are still there.
    QCOMPARE(Differences(back, expected), QStringList());
}

void TestAppSettings::collapsedSplitterKeepsTheSizeStoredBefore() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    TAppSettings s;
    // 420 and 210 are sizes from an open splitter; the first save stores them.
    s.ViewLayouts[1].MainTabControlWidth = 420;
    s.ViewLayouts[0].MainTabControlHeight = 210;
    QVERIFY_OK(SaveSettings(store, s));

    // While a splitter is collapsed its pane's size means nothing, so 999 and 888 must not reach
    // the store. The horizontal splitter guards the width, the vertical one the height.
    s.ViewLayouts[1].MainSplitterHShrunken = true;
    s.ViewLayouts[1].MainTabControlWidth = 999;
    s.ViewLayouts[0].MainSplitterVShrunken = true;
    s.ViewLayouts[0].MainTabControlHeight = 888;
    QVERIFY_OK(SaveSettings(store, s));
    QCOMPARE(store.ReadInteger(Key, "Layout.1.MainTabControlWidth"), std::optional<qint32>(420));
    QCOMPARE(store.ReadInteger(Key, "Layout.0.MainTabControlHeight"), std::optional<qint32>(210));
    // The other side of each slot is still written.
    QCOMPARE(store.ReadInteger(Key, "Layout.1.MainTabControlHeight"),
             std::optional<qint32>(s.ViewLayouts[1].MainTabControlHeight));

    // While collapsed, the stored size is not read: the slot keeps its own.
    TAppSettings back = Loaded(store);
    QVERIFY(back.ViewLayouts[1].MainSplitterHShrunken);
    // 300 is the default of slot 1, which Loaded started from: neither the stored 420 nor the
    // unsaved 999.
    QCOMPARE(back.ViewLayouts[1].MainTabControlWidth, 300);
    QVERIFY(back.ViewLayouts[0].MainSplitterVShrunken);
    // Likewise slot 0 shows its default 130, not the stored 210.
    QCOMPARE(back.ViewLayouts[0].MainTabControlHeight, 130);

    // Opened again, the size stored before comes back.
    store.WriteBool(Key, "Layout.1.MainSplitterHShrunken", false);
    back = Loaded(store);
    QCOMPARE(back.ViewLayouts[1].MainTabControlWidth, 420);
}

void TestAppSettings::browserListRules_data() {
    QTest::addColumn<QVariant>("count"); // invalid: no count value
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");
    const QStringList defaults = DefaultBrowserDDEList();
    // In this row and the next two the stored "-Opera" is ignored: without a count above 0 the
    // whole default list is used.
    QTest::newRow("no count") << QVariant() << QStringList{"-Opera"} << defaults;
    QTest::newRow("count 0") << QVariant(0) << QStringList{"-Opera"} << defaults;
    QTest::newRow("count -2") << QVariant(-2) << QStringList{"-Opera"} << defaults;
    // A missing item is skipped and does not end the reading: with a count of 3, indexes 0 and 2
    // give a list of two.
    QTest::newRow("gap at 1") << QVariant(3) << QStringList{"-Opera", "", "+Mozilla"}
                              << QStringList{"-Opera", "+Mozilla"};
    QTest::newRow("items beyond count")
        << QVariant(1) << QStringList{"-Opera", "+Mozilla"} << QStringList{"-Opera"};
}

void TestAppSettings::browserListRules() {
    QFETCH(QVariant, count);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    // An invalid variant leaves the count out altogether, which is not the same as storing a 0.
    if (count.isValid()) store.WriteInteger(Key, "BrowserDDEStrings2.Count", count.toInt());
    for (int i = 0; i < stored.size(); ++i)
        if (!stored[i].isEmpty()) // an empty text stands for a missing item
            store.WriteString(Key, QString("BrowserDDEStrings2.Name.%1").arg(i), stored[i]);
    QCOMPARE(Loaded(store).BrowserDDEList, expected);
}

void TestAppSettings::quickLinkRules() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();

    // A count of 0 keeps the two default links.
    store.WriteInteger(Key, "QLs.Count", 0);
    store.WriteString(Key, "QL.Name.0", "Stale");
    store.WriteString(Key, "QL.URL.0", "http://stale.example/");
    QCOMPARE(Loaded(store).QuickLinkList, DefaultQuickLinks());

    // A link without its address is not made; a long caption is cut, the
    // address is kept whole.
    const QString longCaption(300, QChar('c'));
    // Item 0 is still the "Stale" link from above. Item 1 has no address and item 2 is complete,
    // so three items make two links.
    store.WriteInteger(Key, "QLs.Count", 3);
    store.WriteString(Key, "QL.Name.1", "No address");
    store.WriteString(Key, "QL.Name.2", longCaption);
    store.WriteString(Key, "QL.URL.2", "http://" + QString(300, QChar('u')));
    const TQuickLinkList links = Loaded(store).QuickLinkList;
    QCOMPARE(links.size(), 2);
    // The extra parentheses keep the preprocessor from splitting the braces at their comma into
    // two macro arguments.
    QCOMPARE(links[0], (TQuickLinkRecord{"Stale", "http://stale.example/"}));
    // 300 characters are cut to 255; the address below keeps all 307.
    QCOMPARE(links[1].Caption, longCaption.left(255));
    QCOMPARE(links[1].URL, "http://" + QString(300, QChar('u')));

    // Written in list order with their count; items beyond a shorter count
    // stay in the key but are not read.
    TAppSettings s;
    s.QuickLinkList = {{"Only", "http://only.example/"}};
    QVERIFY_OK(SaveSettings(store, s));
    QCOMPARE(store.ReadInteger(Key, "QLs.Count"), std::optional<qint32>(1));
    // Saving a shorter list does not delete the old items; the new count of 1 alone keeps them
    // from being read. The count must therefore be written with every list.
    QVERIFY(store.ValueExists(Key, "QL.Name.2"));
    QCOMPARE(Loaded(store).QuickLinkList, s.QuickLinkList);

    // An empty list is written as a count of 0, which brings the defaults
    // back at the next start.
    s.QuickLinkList.clear();
    QVERIFY_OK(SaveSettings(store, s));
    QCOMPARE(Loaded(store).QuickLinkList, DefaultQuickLinks());
}

void TestAppSettings::recentFilesDropMissingFilesAndKeepTheirLength() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    // The files must exist, but their content does not matter: "x" is no bookmark file and still
    // counts.
    const QString a = env.WriteData("a.omk", "x");
    const QString c = env.WriteData("c.omk", "x");
    const QString d = env.WriteData("d.omk", "x");
    store.WriteInteger(Key, "MRU.Count", 3);
    store.WriteString(Key, "MRU0", a);
    store.WriteString(Key, "MRU1", env.DataDir() + "/deleted.omk");
    store.WriteString(Key, "MRU2", c);
    QCOMPARE(Loaded(store).MRUFiles, QStringList({a, c}));

    // A folder is not a bookmark file.
    store.WriteString(Key, "MRU1", env.DataDir());
    QCOMPARE(Loaded(store).MRUFiles, QStringList({a, c}));

    // The list keeps its length, the newest files first.
    store.WriteInteger(Key, "MRU.Count", 4);
    // The slots now hold a, d, c, a. Reading from the newest on, the second a is dropped.
    store.WriteString(Key, "MRU1", d);
    store.WriteString(Key, "MRU3", a);
    QCOMPARE(Loaded(store).MRUFiles, QStringList({a, d, c})); // listed once, at its newest place
    store.WriteInteger(Key, "MRU.MaxItems", 2);
    // The cut comes off the old end: from a, d, c the first two remain.
    QCOMPARE(Loaded(store).MRUFiles, QStringList({a, d}));
    store.WriteInteger(Key, "MRU.MaxItems", 0);
    // A length of 0 is valid and means no recent files, while -1 would be refused and fall back to
    // the default.
    QCOMPARE(Loaded(store).MRUFiles, QStringList());

    // Written newest first, with the length.
    TAppSettings s;
    s.MRUFiles = {c, a};
    QVERIFY_OK(SaveSettings(store, s));
    QCOMPARE(store.ReadString(Key, "MRU0"), std::optional<QString>(c));
    QCOMPARE(store.ReadInteger(Key, "MRU.Count"), std::optional<qint32>(2));
    // The 20 comes from the fresh settings just saved and replaces the 0 stored above.
    QCOMPARE(store.ReadInteger(Key, "MRU.MaxItems"), std::optional<qint32>(20));
}

void TestAppSettings::searchHistoryAndMarkerNames() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    // A count of 3 covers indexes 0 to 2. Index 1 is missing and is skipped, and index 3 lies
    // beyond the count.
    store.WriteInteger(Key, "MRU.SearchForItems", 3);
    store.WriteString(Key, "MRU.SearchFor0", "first");
    store.WriteString(Key, "MRU.SearchFor2", "third");
    store.WriteString(Key, "MRU.SearchFor3", "beyond the count");
    // Marker names are cut to 40 characters on reading.
    store.WriteString(Key, "MessFlagDesc4", QString(50, QChar('m')));
    // An empty text is a stored value, not a missing one, so this marker ends up with an empty
    // name instead of "Marker 20".
    store.WriteString(Key, "MessFlagDesc19", "");
    store.WriteString(Key, "MessFlagDesc20", "no such marker");
    const TAppSettings s = Loaded(store);
    QCOMPARE(s.QuickSearchHistory, QStringList({"first", "third"}));
    QCOMPARE(s.MarkerNames[4], QString(40, QChar('m')));
    QCOMPARE(s.MarkerNames[19], QString());
    QCOMPARE(s.MarkerNames[3], QString("Marker 4"));

    // Without a count the history is empty, whatever items there are.
    store.DeleteValue(Key, "MRU.SearchForItems");
    // Unlike the browser list and the quick links, this list has no defaults to fall back on.
    QCOMPARE(Loaded(store).QuickSearchHistory, QStringList());
}

void TestAppSettings::damagedCountsEndTheReading() {
    // A count far beyond what the key holds reads what is there and ends.
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    const QString file = env.WriteData("a.omk", "x");
    // A loop that trusted such a count would look up two thousand million names.
    for (const char* name : {"BrowserDDEStrings2.Count", "QLs.Count", "MRU.Count", "MRU.SearchForItems"})
        store.WriteInteger(Key, name, 2000000000);
    store.WriteString(Key, "BrowserDDEStrings2.Name.0", "+Opera");
    // Index 0 is left out, so the reading may not simply stop at the first gap to protect itself
    // from the count; it must still reach index 1.
    store.WriteString(Key, "QL.Name.1", "Q");
    store.WriteString(Key, "QL.URL.1", "http://q.example/");
    store.WriteString(Key, "MRU0", file);
    store.WriteString(Key, "MRU.SearchFor0", "s");
    const TAppSettings s = Loaded(store);
    QCOMPARE(s.BrowserDDEList, QStringList{"+Opera"});
    QCOMPARE(s.QuickLinkList, (TQuickLinkList{{"Q", "http://q.example/"}}));
    QCOMPARE(s.MRUFiles, QStringList{file});
    QCOMPARE(s.QuickSearchHistory, QStringList{"s"});
}

void TestAppSettings::columnPositionsMustBeAnOrder() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    TAppSettings s;
    // Shifts every column by one place, the last one round to 0. Each position still occurs once,
    // so this order is accepted.
    for (int i = 0; i < TAppSettings::URLListColumnCount; ++i)
        s.URLListColumns[i].Position = (i + 1) % TAppSettings::URLListColumnCount;
    s.URLListColumns[3].Width = 333;
    QVERIFY_OK(SaveSettings(store, s));
    QCOMPARE(Loaded(store).URLListColumns, s.URLListColumns);

    const auto defaults = DefaultURLListColumns();
    // Column 0 was saved at position 1, so 2 clashes with column 1. Each pass overwrites the bad
    // value of the pass before, so the three are tested one at a time.
    for (int bad : {15, -1, 2 /* twice */}) {
        store.WriteInteger(Key, "vdt.ListViewColPos.0", bad);
        const TAppSettings back = Loaded(store);
        // One bad position discards all of them, as the others no longer form a full order without
        // it.
        for (int i = 0; i < TAppSettings::URLListColumnCount; ++i)
            QCOMPARE(back.URLListColumns[i].Position, defaults[i].Position);
        QCOMPARE(back.URLListColumns[3].Width, 333); // widths are still read
    }
}

void TestAppSettings::everyWriteClearsLastParams() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    store.WriteString(Key, "LastParams", "http://a.example/ http://b.example/ ");
    QVERIFY_OK(SaveSettings(store, TAppSettings()));
    // The value is emptied, not deleted. As any save does this, addresses handed over by a second
    // start must be read before the settings are saved.
    QCOMPARE(store.ReadString(Key, "LastParams"), std::optional<QString>(QString()));
}

void TestAppSettings::toolbarPositionsPerLayout() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();
    TAppSettings s;
    // The current view decides the subkey: saving with index 0 writes the state below Toolbars0.
    s.CurrentViewIndex = 0;
    // The length is given because the state begins with a zero byte; the text counts 2 + 17 = 19
    // bytes.
    s.ToolbarsState = QByteArray("\0\1state of layout 0", 19);
    QVERIFY_OK(SaveSettings(store, s));
    QCOMPARE(ReadToolbarsState(store, 0), std::optional<QByteArray>(s.ToolbarsState));
    QVERIFY(store.KeyExists(Key + "\\Toolbars0"));
    // Other layouts are untouched, and one without stored positions gives nullopt rather than an
    // empty state.
    QCOMPARE(ReadToolbarsState(store, 1), std::nullopt);

    // Nothing captured: the stored positions stay.
    s.ToolbarsState.clear();
    QVERIFY_OK(SaveSettings(store, s));
    // Still the 19 bytes saved first: an empty state means that nothing was captured and does not
    // erase them.
    QCOMPARE(ReadToolbarsState(store, 0)->size(), 19);

    // Writes the state of a named layout directly, whatever the current view is.
    WriteToolbarsState(store, 2, "two");
    QCOMPARE(ReadToolbarsState(store, 2), std::optional<QByteArray>("two"));
}

void TestAppSettings::addressHistoryFile() {
    TTestEnvironment env;
    const QString path = AppPaths::DataFile(AddressHistoryFileName);
    // A missing file gives nullopt, so a caller can tell it from a history that is there but
    // empty.
    QCOMPARE(ReadAddressHistory(path), std::nullopt);

    // Windows-1252 lines; a lone LF ends a line as well, an empty line in
    // between is kept and the last break makes no line.
    env.WriteData(AddressHistoryFileName, "http://caf\xE9.example/\r\n\r\nhttp://b.example/\nlast\r\n");
    const QStringList expected{"http://café.example/", "", "http://b.example/", "last"};
    QCOMPARE(ReadAddressHistory(path), std::optional<QStringList>(expected));
    TAppSettings s;
    LoadSettings(env.Settings(), s); // no settings key: the history is read all the same
    QCOMPARE(s.AddressHistory, expected);

    // The é takes two bytes in UTF-8 but must come out as the single byte E9 below.
    s.AddressHistory = {"http://é.example/", "second"};
    QVERIFY_OK(SaveSettings(env.Settings(), s));
    QFile file(path);
    // Opened without text mode, so the carriage returns stay visible to the comparison.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each line ends with CR LF, the last one too, which fits the reading rule that a final break
    // makes no extra line.
    QCOMPARE(file.readAll(), QByteArray("http://\xE9.example/\r\nsecond\r\n"));
}

void TestAppSettings::failedWritesAreReported() {
    TTestEnvironment env;
    // A folder path that runs through a plain file cannot be written.
    env.WriteData("plain", "x");
    const QString blocked = env.DataDir() + "/plain/below";

    // Making the store on a path that cannot be written is no error yet; the failure shows when
    // the save tries to write the file.
    auto store = TSettingsStore::CreateFileStore(blocked + "/settings.ini");
    // Must run before the data folder is moved to the blocked path below, as it creates the recent
    // files. Their full paths stay valid after the move.
    const TAppSettings s = ChangedSettings(env.DataDir());
    const TResult<> storeFailed = SaveSettings(*store, s);
    QVERIFY(!storeFailed);
    QVERIFY2(storeFailed.Error().startsWith("The settings could not be saved"), qPrintable(storeFailed.Error()));

    // The history file fails alone: the key is still written whole.
    AppPaths::SetDataDir(blocked);
    const TResult<> historyFailed = SaveSettings(env.Settings(), s);
    QVERIFY(!historyFailed);
    QVERIFY2(historyFailed.Error().contains("AddressBarHistory.dob"), qPrintable(historyFailed.Error()));
    // The two failures are told apart: trouble with the history file must not claim that the
    // settings themselves were lost.
    QVERIFY(!historyFailed.Error().contains("settings could not"));
    TAppSettings expected = s;
    expected.AddressHistory.clear(); // not read from the blocked folder either
    QCOMPARE(Differences(Loaded(env.Settings()), expected), QStringList());
}

void TestAppSettings::fileStoreRoundTrip() {
    TTestEnvironment env;
    QTemporaryDir dir;
    const QString path = dir.path() + "/settings.ini";
    const TAppSettings s = ChangedSettings(env.DataDir());
    {
        // The inner block ends this store's life before the file is opened again, so what is
        // compared below can come from nowhere but the file.
        auto store = TSettingsStore::CreateFileStore(path);
        const TResult<> saved = SaveSettings(*store, s);
        QVERIFY2(saved, qPrintable(saved.Error()));
    }
    QVERIFY(QFile::exists(path));
    auto store = TSettingsStore::CreateFileStore(path);
    QCOMPARE(Differences(Loaded(*store), s), QStringList());
}

void TestAppSettings::startOptions() {
    TTestEnvironment env;
    TSettingsStore& store = env.Settings();

    TStartOptions options = ReadStartOptions(store);
    // OnlyAllowOneInstance is false here although TAppSettings has true as its default: the start
    // options have their own answer for a missing value.
    QVERIFY(options.ShowStartupMode && options.ShowSplash && !options.OnlyAllowOneInstance);
    QCOMPARE(options.Layout1Width, 350);

    // Without a stored width the organizer gets the layout's own width, not 0.
    QVERIFY_OK(WriteStartMode(store, TStartMode::smOrganizer, false, options.Layout1Width));
    // The empty store reported 350 above, and that number is what the call passed in and stored.
    QCOMPARE(store.ReadInteger(Key, "Layout.1.Width"), std::optional<qint32>(350));
    QCOMPARE(store.ReadBool(Key, "ShowStartupMode"), std::optional<bool>(false));
    QCOMPARE(store.ReadBool(Key, "OrvelleBrowserShown"), std::optional<bool>(false));

    // For the organizer alone a width of 800 comes back as 350, while for organizer and browser
    // together a width of 500 becomes 700.
    store.WriteInteger(Key, "Layout.1.Width", 800);
    QVERIFY_OK(WriteStartMode(store, TStartMode::smOrganizer, true, ReadStartOptions(store).Layout1Width));
    QCOMPARE(store.ReadInteger(Key, "Layout.1.Width"), std::optional<qint32>(350));

    store.WriteInteger(Key, "Layout.1.Width", 500);
    // Stored as true first, so that the false read back below proves that WriteStartMode itself
    // cleared it.
    store.WriteBool(Key, "AssociateHTMFiles", true);
    QVERIFY_OK(
        WriteStartMode(store, TStartMode::smOrganizerAndBrowser, true, ReadStartOptions(store).Layout1Width));
    QCOMPARE(store.ReadInteger(Key, "Layout.1.Width"), std::optional<qint32>(700));
    QCOMPARE(store.ReadBool(Key, "OrvelleBrowserShown"), std::optional<bool>(true));
    QCOMPARE(store.ReadBool(Key, "AssociateHTMFiles"), std::optional<bool>(false));

    // A wrong-typed width is missing too.
    store.WriteString(Key, "Layout.1.Width", "wide");
    store.WriteBool(Key, "OnlyAllowOneInstance", true);
    // Read again because the options are a copy made at the time of the call and do not follow the
    // store.
    options = ReadStartOptions(store);
    QCOMPARE(options.Layout1Width, 350);
    QVERIFY(options.OnlyAllowOneInstance);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include below belongs to
// it: the class with Q_OBJECT is declared in a .cpp file, so its generated code has to be compiled
// in here.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
