// The settings dialog through its command: every control set away from its
// default and confirmed reaches the store and the window; Cancel changes
// nothing; numbers out of range are held to their range and an empty number
// cannot be confirmed; a failed write says so and keeps the dialog open.

#include "app/core/SettingsPages.h"
#include "app/ui/BookmarksForm.h"
#include "app/ui/SettingsForm.h"
#include "base/ExternalBrowsers.h"
#include "controls/EdgeSnap.h"
#include "controls/MFButton.h"
#include "controls/MMButton.h"
#include "controls/MultiEdit.h"
#include "platform/AppPaths.h"
#include "platform/DesktopIntegration.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QScreen>
#include <QTimer>
#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace SettingsPages;
using TField = AppSettings::TSettingDecl::TField;

namespace {

// The field is a variant of member pointers, and visiting it reads the member whatever its type.
// The QVariant keeps that type, so two settings objects can be compared field by field with one
// call.
QVariant ValueOf(const TAppSettings& s, const TField& field) {
    return std::visit([&](auto member) { return QVariant::fromValue(s.*member); }, field);
}

// Writes through the pointer for a bool or a qint32 and leaves a field of another type alone. For
// a bool, a value other than 0 means true. The double star is needed because get_if returns a
// pointer to the member pointer.
void SetValue(TAppSettings& s, const TField& field, qint32 value) {
    if (const auto* flag = std::get_if<bool TAppSettings::*>(&field)) s.**flag = value != 0;
    if (const auto* number = std::get_if<qint32 TAppSettings::*>(&field)) s.**number = value;
}

// A value in the field's range other than its default.
qint32 OtherNumber(const AppSettings::TSettingDecl& decl) {
    // The declared default must hold a qint32, or std::get throws.
    const qint32 def = std::get<qint32>(decl.Default);
    // For a range of 1 to 999 this gives 1 + 998 / 2 = 500. If 500 were the default, the result
    // would be 1.
    const qint32 middle = decl.Min + (decl.Max - decl.Min) / 2;
    return middle != def ? middle : decl.Min;
}

// One command handed to the process runner, kept so that a test can look at it later.
struct TRecordedRun {
    QString Program;
    QStringList Arguments;
};

// Sets every control of the table away from the window's current value and
// records what the window and the store should then hold.
void SetEveryControl(TSettingsForm& dialog, TAppSettings& expected) {
    // A radio field appears in the table once for each of its buttons, all under one setting name.
    // This set limits it to one change.
    QSet<QString> radioFieldsDone;
    for (const TSettingControl& control : Controls()) {
        // Controls without a field in the table are set one by one after the loop.
        if (!control.HasField()) continue;
        const QString name = control.SettingName();
        switch (control.Kind) {
        case TControlKind::ckCheck: {
            auto* box = dialog.findChild<QCheckBox*>(name);
            QVERIFY2(box, qPrintable(name));
            box->setChecked(!box->isChecked());
            // Reads the box back after the toggle, so expected holds what the control really
            // shows.
            SetValue(expected, control.Field, box->isChecked());
            break;
        }
        case TControlKind::ckRadio: {
            if (radioFieldsDone.contains(name)) break;
            const qint32 now = ValueOf(expected, control.Field).toInt();
            // With buttons 0, 32 and 64 and 32 current, button 0 is clicked and 32 and 64 are then
            // skipped as done. Had 0 been current, it would be passed over and 32 clicked.
            if (control.Value == now) break; // the next button of the field
            // A radio button's object name joins the setting and its value, as in
            // "ThumbnailDisplaySize=64", because the setting name alone would not tell the buttons
            // apart.
            auto* radio = dialog.findChild<QRadioButton*>(name + '=' + QString::number(control.Value));
            QVERIFY2(radio, qPrintable(name));
            radio->click();
            SetValue(expected, control.Field, control.Value);
            radioFieldsDone.insert(name);
            break;
        }
        case TControlKind::ckNumber: {
            auto* edit = dialog.findChild<TRzMultiEdit*>(name);
            QVERIFY2(edit, qPrintable(name));
            const qint32 value = OtherNumber(AppSettings::SettingDeclOf(control.Field));
            // The value lies inside the declared range, so the edit has no reason to change it.
            edit->setText(QString::number(value));
            SetValue(expected, control.Field, value);
            break;
        }
        default:
            break;
        }
    }
    dialog.DateStyleBox->setCurrentIndex(5);
    expected.DataFormatOfDataGrid = 5;
    dialog.CommentsBox->setCurrentIndex(1);
    // The position in the list is not what gets stored here: entry 1 stands for the value 3. For
    // the date style above, the two are the same number.
    expected.ShowCommentsUnderColumn = 3;
    dialog.HotKeyBox->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    expected.AddURL_hotkeytext = QStringLiteral("Ctrl+Shift+K");
    // Rows 1 to 10 back to the window text; row 0 through the colour dialog.
    for (int row = 1; row < 11; ++row)
        dialog.MMButton8Click(row);
    // The ten rows reset above account for these ten fields. Row 0 belongs to
    // ListRatingTextColorDef and is set separately below.
    for (qint32 TAppSettings::*field :
         {&TAppSettings::ListRatingTextColor00, &TAppSettings::ListRatingTextColor01,
          &TAppSettings::ListRatingTextColor02, &TAppSettings::ListRatingTextColor03,
          &TAppSettings::ListRatingTextColor04, &TAppSettings::ListRatingTextColor05,
          &TAppSettings::ListRatingTextColor06, &TAppSettings::ListRatingTextColor07,
          &TAppSettings::ListRatingTextColor08, &TAppSettings::ListRatingTextColor09})
        expected.*field = TAppSettings::ColorWindowText;
    dialog.MMButton7Click(0);
    // The stored number has red in its lowest byte, the reverse of Qt's RGB order, where pure red
    // is 0xFF0000.
    expected.ListRatingTextColorDef = 0x0000FF; // red, as the colour dialog answered
    // A 45-character marker name keeps its first 40.
    dialog.vst->topLevelItem(3)->setText(0, QString(45, QLatin1Char('m')));
    expected.MarkerNames[3] = QString(40, QLatin1Char('m'));
    // The first browser unchecked, the third moved up.
    dialog.vstURLList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // The button moves the current row, so the row has to be made current before the click.
    dialog.vstURLList->setCurrentItem(dialog.vstURLList->topLevelItem(2));
    QTest::mouseClick(dialog.MFButton1, Qt::LeftButton); // the real "Move Up" button
    // A leading + or - holds the tick. Netscape was third and has changed places with Mozilla
    // Firebird, while IExplore keeps its place and loses its tick.
    expected.BrowserDDEList = {"-IExplore", "+Netscape", "+Mozilla Firebird", "+Mozilla", "+Opera"};
}

// Runs the dialog through its command: set changes the controls, then
// "&Apply" is pressed.
void ApplyInDialog(TBookmarksForm& form, const std::function<void(TSettingsForm&)>& set) {
    TMessageAnswerer answerer;
    answerer.AnswerWith<TSettingsForm>([&](TSettingsForm& dialog) {
        set(dialog);
        QTest::mouseClick(dialog.MMButton2, Qt::LeftButton);
    });
    // The menu command opens the dialog and returns when it has closed, so callers can check the
    // window right after ApplyInDialog.
    form.TBItem150Click();
}

// Controls carry the stored name of their setting as object name. The result is null if no child
// of the given class has that name.
template <class TControl> TControl* Control(TSettingsForm& dialog, bool TAppSettings::*field) {
    return dialog.findChild<TControl*>(AppSettings::SettingName(field));
}

} // namespace

// Runs the dialog against a fresh environment for each test, with the desktop's tools replaced by
// a recorder. Some tests go through the menu command, which applies and stores the result. Others
// build a TSettingsForm directly when they need only its controls.
class TestSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesFollowTheTree();
    void everyControlReachesStoreAndWindow();
    void cancelChangesNothing();
    void numbersAreHeldToTheirRange_data();
    void numbersAreHeldToTheirRange();
    void emptyNumberCannotBeConfirmed();
    void failedWriteKeepsTheDialogOpen();
    void browserListRules();
    void snappingFollowsTheDialog();
    void markerKeysStartEditingWithoutTyping();
    void recentFilesFollowTheDialogAtOnce();

private:
    // Filled by the process runner that init() installs and emptied before each test, so it holds
    // the commands of one test.
    QList<TRecordedRun> Runs;
    // Held by pointer so that init() can build a new one for each test and cleanup() can end it
    // while the test object lives on.
    std::unique_ptr<TTestEnvironment> Environment;
};

void TestSettingsDialog::init() {
    Environment = std::make_unique<TTestEnvironment>();
    Runs.clear();
    // Needs the environment's root, so the environment is created first.
    DesktopIntegration::SetApplicationsDir(Environment->Root() + "/applications");
    // Stands in for starting programs: it notes the command, returns 0 and leaves the output
    // argument alone, so a test changes nothing on the real desktop.
    DesktopIntegration::SetProcessRunner([this](const QString& program, const QStringList& arguments, QByteArray*) {
        Runs.append({program, arguments});
        return 0;
    });
}

void TestSettingsDialog::cleanup() {
    // The runner holds a pointer to this test object, so it is taken out again after each test.
    // The environment goes last, once the applications folder no longer points into it.
    DesktopIntegration::SetProcessRunner({});
    DesktopIntegration::SetApplicationsDir(QString());
    Environment.reset();
}

void TestSettingsDialog::pagesFollowTheTree() {
    TBookmarksForm form({});
    TSettingsForm dialog(form, &form);
    QCOMPARE(dialog.windowTitle(), QString("Orvelle - Settings"));
    QCOMPARE(dialog.TitleLabel->text(), QString("Settings"));
    QStringList texts;
    // The iterator goes down into the children of an entry before its next neighbour, so the list
    // below is the tree read from top to bottom.
    for (QTreeWidgetItemIterator it(dialog.tv); *it; ++it)
        texts << (*it)->text(0);
    QCOMPARE(texts, QStringList({"General", "Window/Display", "Bookmarks", "Ratings display", "Hot Key",
                                 "Images and Thumbnails", "Navigator", "Folder Markers", "Opening and Saving",
                                 "Orvelle Browser", "External Browser"}));
    QCOMPARE(dialog.Pages->count(), int(PageCount));
    // "Hot Key" is the second child of the second top-level entry.
    dialog.tv->setCurrentItem(dialog.tv->topLevelItem(1)->child(1)); // "Hot Key"
    QCOMPARE(dialog.Pages->currentIndex(), int(pgHotKey));
    QCOMPARE(dialog.TitleLabel->text(), QString("Hot Key"));
    // The hot-key box follows its switch.
    auto* useHotKey = dialog.findChild<QCheckBox*>(AppSettings::SettingName(&TAppSettings::UseAddURL_hotkey));
    QVERIFY(!useHotKey->isChecked());
    QVERIFY(!dialog.HotKeyBox->isEnabled());
    useHotKey->setChecked(true);
    QVERIFY(dialog.HotKeyBox->isEnabled());
    // The minutes edit is read-only while timed saving is off.
    auto* minutes = dialog.findChild<TRzMultiEdit*>(AppSettings::SettingName(&TAppSettings::AutoSaveMinutes));
    QVERIFY(minutes->isReadOnly());
    dialog.findChild<QCheckBox*>(AppSettings::SettingName(&TAppSettings::EnableAutoSave))->setChecked(true);
    QVERIFY(!minutes->isReadOnly());
    // A stored thumbnail size that no button has leaves them all clear.
    form.ThumbnailDisplaySize = 50;
    TSettingsForm odd(form, &form);
    for (int size : {0, 32, 64, 96, 128})
        QVERIFY(!odd.findChild<QRadioButton*>("ThumbnailDisplaySize=" + QString::number(size))->isChecked());
    // Copies just the settings part of the window, since the form is itself a TAppSettings.
    TAppSettings kept = form;
    odd.StoreInto(kept);
    // With no button checked there is no choice to store, so the 50 must survive and not be
    // replaced by one of the offered sizes.
    QCOMPARE(kept.ThumbnailDisplaySize, 50);
}

void TestSettingsDialog::everyControlReachesStoreAndWindow() {
    TBookmarksForm form({});
    // Taken before the dialog opens, then changed along with each control, so that it ends as the
    // state to compare with.
    TAppSettings expected = form;
    QSignalSpy changed(&form, &TBookmarksForm::SettingChanged);
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<TSettingsForm>([&](TSettingsForm& dialog) {
            SetEveryControl(dialog, expected);
            QTest::mouseClick(dialog.MMButton2, Qt::LeftButton); // the real "&Apply" button
        });
        // Used while the first lambda is still running: SetEveryControl opens the colour dialog on
        // top of the settings dialog and goes on once this has accepted red.
        answerer.AnswerWith<QColorDialog>([](QColorDialog& colours) {
            colours.setCurrentColor(Qt::red);
            colours.accept();
        });
        form.TBItem150Click();
        QCOMPARE(answerer.Asked().value(0).Result, int(QDialog::Accepted));
    }

    // Starts as a separate object and is filled from the store, so the comparisons below show what
    // was written and not just what the window holds in memory.
    TAppSettings stored;
    AppSettings::LoadSettings(Environment->Settings(), stored);
    QStringList names;
    for (const TSettingControl& control : Controls()) {
        if (!control.HasField()) continue;
        names << control.SettingName();
        QCOMPARE(ValueOf(form, control.Field), ValueOf(expected, control.Field));
        QCOMPARE(ValueOf(stored, control.Field), ValueOf(expected, control.Field));
    }
    // SetEveryControl sets these outside its loop over the table, so they are compared by name.
    // One of the ten rating colours stands for the rest.
    for (qint32 TAppSettings::*field :
         {&TAppSettings::DataFormatOfDataGrid, &TAppSettings::ShowCommentsUnderColumn,
          &TAppSettings::ListRatingTextColorDef, &TAppSettings::ListRatingTextColor05}) {
        QCOMPARE(form.*field, expected.*field);
        QCOMPARE(stored.*field, expected.*field);
    }
    QCOMPARE(stored.AddURL_hotkeytext, expected.AddURL_hotkeytext);
    QCOMPARE(form.MarkerNames, expected.MarkerNames);
    QCOMPARE(stored.MarkerNames, expected.MarkerNames);
    QCOMPARE(form.BrowserDDEList, expected.BrowserDDEList);
    QCOMPARE(stored.BrowserDDEList, expected.BrowserDDEList);
    // The list that the browser code itself uses must change too. The leading :: picks that
    // function, not the member of the same name.
    QCOMPARE(::BrowserDDEList(), expected.BrowserDDEList);

    // The window took the side effects at once.
    QCOMPARE(form.minimumSize(), QSize(0, 0)); // full resizing was switched on
    QCOMPARE(form.vstView->hasAutoScroll(), expected.AutoScrollNavigatorOnDrag);
    // Shows that the setting really was turned off. The line above would also pass if neither side
    // had changed.
    QVERIFY(!form.vstView->hasAutoScroll());
    // The associations and the default browser went through the desktop's tools.
    QStringList programs;
    for (const TRecordedRun& run : Runs)
        programs << run.Program;
    QVERIFY2(programs.contains("xdg-mime"), qPrintable(programs.join(' ')));
    QVERIFY2(programs.contains("xdg-settings"), qPrintable(programs.join(' ')));
    // Each changed value was announced once, by its stored name.
    QStringList announced;
    // The first argument of the signal is the stored name of the setting.
    for (const QList<QVariant>& signal : changed)
        announced << signal.value(0).toString();
    for (const QString& name : names)
        QVERIFY2(announced.contains(name), qPrintable(name));
    QVERIFY(announced.contains("BrowserDDEList"));
}

void TestSettingsDialog::cancelChangesNothing() {
    TBookmarksForm form({});
    const TAppSettings before = form;
    QSignalSpy changed(&form, &TBookmarksForm::SettingChanged);
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<TSettingsForm>([&](TSettingsForm& dialog) {
            // SetEveryControl needs settings that match the dialog to work from. This copy is
            // thrown away, and before stays as it was for the comparison.
            TAppSettings ignored = before;
            SetEveryControl(dialog, ignored);
            QTest::mouseClick(dialog.MMButton1, Qt::LeftButton); // the real "&Cancel" button
        });
        answerer.AnswerWith<QColorDialog>([](QColorDialog& colours) {
            colours.setCurrentColor(Qt::red);
            colours.accept();
        });
        form.TBItem150Click();
    }
    QVERIFY(ChangedSettingNames(before, form).isEmpty());
    QCOMPARE(changed.count(), 0);
    // The key must hold no values at all. Writing the old values back would fail here, even though
    // nothing had changed.
    QVERIFY(Environment->Settings().ValueNames(AppSettings::SettingsKey()).isEmpty());
    QVERIFY(Runs.isEmpty());
}

void TestSettingsDialog::numbersAreHeldToTheirRange_data() {
    // The first column is the object name of the edit, which is the stored name of its setting.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const QString minutes = AppSettings::SettingName(&TAppSettings::AutoSaveMinutes);
    const QString maximum = AppSettings::SettingName(&TAppSettings::MaxNumberOfBrowserPages);
    const QString warning = AppSettings::SettingName(&TAppSettings::WarnAfterNumberOfBrowserPages);
    const QString snap = AppSettings::SettingName(&TAppSettings::SnapThreshold);
    const QString jpeg = AppSettings::SettingName(&TAppSettings::JpgThumbnailCapQuality);
    const QString image = AppSettings::SettingName(&TAppSettings::JpgImageCapQuality);
    QTest::newRow("minutes 0") << minutes << "0" << "1";
    QTest::newRow("minutes 1500") << minutes << "1500" << "999";
    // Too large for a 32-bit number, so it must be held to the upper limit and not be treated as
    // unreadable.
    QTest::newRow("minutes far too many") << minutes << "99999999999999" << "999";
    // A number inside the range passes through unchanged. The next row shows the lower limit of 2.
    QTest::newRow("page maximum 3") << maximum << "3" << "3";
    QTest::newRow("page maximum 1") << maximum << "1" << "2";
    QTest::newRow("page warning 201") << warning << "201" << "200";
    QTest::newRow("snap 0") << snap << "0" << "1";
    QTest::newRow("snap 101") << snap << "101" << "100";
    QTest::newRow("thumbnail quality 4") << jpeg << "4" << "5";
    QTest::newRow("image quality 96") << image << "96" << "95";
}

void TestSettingsDialog::numbersAreHeldToTheirRange() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TBookmarksForm form({});
    TSettingsForm dialog(form, &form);
    auto* edit = dialog.findChild<TRzMultiEdit*>(name);
    QVERIFY(edit);
    edit->setText(typed);
    // The text is corrected as soon as it is set, before the dialog is confirmed.
    QCOMPARE(edit->text(), shown);
    // An adjusted number can be confirmed, unlike the empty one in the next test.
    QVERIFY(dialog.MMButton2->isEnabled());
}

void TestSettingsDialog::emptyNumberCannotBeConfirmed() {
    TBookmarksForm form({});
    const TAppSettings before = form;
    {
        TMessageAnswerer answerer;
        answerer.AnswerWith<TSettingsForm>([](TSettingsForm& dialog) {
            // A valid change made beside the empty number. If the refusal let part of the dialog
            // through, this setting would show it.
            dialog.findChild<QCheckBox*>(AppSettings::SettingName(&TAppSettings::ShowSplash))->setChecked(false);
            auto* edit = dialog.findChild<TRzMultiEdit*>(AppSettings::SettingName(&TAppSettings::AutoSaveMinutes));
            edit->setText(QString());
            QVERIFY(!dialog.MMButton2->isEnabled());
            // Called directly because a click on a disabled button does nothing. This way the
            // handler's own refusal is tested.
            dialog.MMButton2Click(); // refused: the dialog stays open
            QVERIFY(dialog.isVisible());
            dialog.MMButton1Click();
        });
        form.TBItem150Click();
    }
    QCOMPARE(form.ShowSplash, before.ShowSplash);
    QVERIFY(Environment->Settings().ValueNames(AppSettings::SettingsKey()).isEmpty());
}

void TestSettingsDialog::failedWriteKeepsTheDialogOpen() {
    TBookmarksForm form({});
    const TAppSettings before = form;
    // The address history cannot be written below a plain file.
    Environment->WriteData("plain", "x");
    // "plain" is a file, so no folder can be created below it and the write has to fail.
    AppPaths::SetDataDir(Environment->DataDir() + "/plain/below");
    {
        TMessageAnswerer answerer;
        // The first of three answers: this one tries to apply, the next takes the error box, and
        // the last finds the same dialog still open and cancels it.
        answerer.AnswerWith<TSettingsForm>([](TSettingsForm& dialog) {
            dialog.findChild<QCheckBox*>(AppSettings::SettingName(&TAppSettings::ShowSplash))->setChecked(false);
            dialog.MMButton2Click();
        });
        answerer.Expect(mkError, "AddressBarHistory.dob", brFirst);
        answerer.AnswerWith<TSettingsForm>([](TSettingsForm& dialog) {
            QVERIFY(dialog.isVisible());
            // The user's choice is still in the control after the failure, so nothing has to be
            // entered again.
            QVERIFY(!dialog.findChild<QCheckBox*>(AppSettings::SettingName(&TAppSettings::ShowSplash))->isChecked());
            dialog.MMButton1Click();
        });
        form.TBItem150Click();
        QVERIFY(answerer.Asked().value(1).Text.contains("The settings dialog stays open."));
    }
    // The window must not keep a setting from the attempt that failed.
    QCOMPARE(form.ShowSplash, before.ShowSplash);
    QVERIFY(ChangedSettingNames(before, form).isEmpty());
}

void TestSettingsDialog::browserListRules() {
    QCOMPARE(BrowserDisplayName("IExplore"), QString("MS Internet Explorer"));
    QCOMPARE(BrowserDisplayName("Mozilla Firebird"), QString("Firebird/FireFox"));
    QCOMPARE(BrowserDisplayName("Netscape"), QString("Netscape Navigator"));
    QCOMPARE(BrowserDisplayName("Opera"), QString("Opera"));
    // A name without a display name of its own is shown as it is.
    QCOMPARE(BrowserDisplayName("Lynx"), QString("Lynx"));
    // Loading trims the names and cuts the long one from 300 characters to 255. The blank row
    // still counts as a row here and is left out when the list is stored.
    const QList<TBrowserRow> rows = LoadBrowserList({"+A", "-  Opera  ", "+   ", "-" + QString(300, 'x')});
    QCOMPARE(rows.size(), 4);
    QVERIFY(!rows[1].Checked);
    QCOMPARE(rows[3].Name.size(), 255);
    // The tick goes back in front of the trimmed name, so "-  Opera  " is stored as "-Opera".
    QCOMPARE(StoreBrowserList(rows).mid(0, 2), QStringList({"+A", "-Opera"}));
    QCOMPARE(StoreBrowserList(rows).size(), 3); // the blank row is dropped
    QCOMPARE(MarkerName(QString(45, 'n')).size(), 40);
}

void TestSettingsDialog::markerKeysStartEditingWithoutTyping() {
    QVERIFY(StartsMarkerEdit(Qt::Key_K, false));
    QVERIFY(StartsMarkerEdit(Qt::Key_7, false));
    QVERIFY(StartsMarkerEdit(Qt::Key_F9, false));
    // For this key the second argument decides: the same key with false is refused on the next
    // line.
    QVERIFY(StartsMarkerEdit(Qt::Key_Plus, true));
    QVERIFY(!StartsMarkerEdit(Qt::Key_Plus, false));
    // F9 starts an edit and F10 doesn't, so the function keys are not all treated alike.
    QVERIFY(!StartsMarkerEdit(Qt::Key_F10, false));
    QVERIFY(!StartsMarkerEdit(Qt::Key_Down, false));

    TBookmarksForm form({});
    ApplyInDialog(form, [](TSettingsForm& dialog) {
        dialog.show();
        QTreeWidget* list = dialog.vst;
        list->setCurrentItem(list->topLevelItem(3));
        list->setFocus();
        // A letter opens the focused name for editing and is not typed into it.
        QTest::keyClick(list, Qt::Key_K);
        // The open editor is the widget the list shows at its current cell. It is null when no
        // edit was started.
        auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->currentIndex()));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("Marker 4"));
        // Puts the cursor at the end and drops the selection, so the typed text is added and
        // doesn't replace the name.
        editor->setCursorPosition(editor->text().size());
        QTest::keyClicks(editor, " kept");
        // "&Apply" while the edit is open keeps the edited text.
    });
    // The dialog was applied with the editor still open, so the unfinished edit must have been
    // taken over first.
    QCOMPARE(form.MarkerNames[3], QString("Marker 4 kept"));
}

void TestSettingsDialog::snappingFollowsTheDialog() {
    TBookmarksForm form({});
    form.SnapToDesk = false;
    form.ShowAppTipsOnStartup = false;
    // The fields were set directly, so this call is needed to make them take effect.
    form.ApplyEdgeSnap();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.showNormal();
    form.resize(800, 600);
    QVERIFY(form.SkinSnap);
    // Replaces the check of the real mouse, whose state would otherwise decide whether the window
    // may snap.
    form.SkinSnap->ButtonsHeld = [] { return false; };
    const QRect area = form.screen()->availableGeometry();
    // Moves the window near the area's left and top edges and lets it settle.
    const auto moveNear = [&](int gap) {
        // Starting from far away makes the next move a real one, even if the window already stood
        // near the edge.
        form.move(area.left() + 300, area.top() + 300); // from the middle
        QTest::qWait(form.SkinSnap->SettleTimer()->interval() * 3);
        // The height is 200 plus the gap, well away from the top edge, so only the left edge can
        // pull. A gap of 12 gives the offset 12, 212 if nothing snaps.
        form.move(area.left() + gap, area.top() + 200 + gap);
        QTest::qWait(form.SkinSnap->SettleTimer()->interval() * 3);
        return form.frameGeometry().topLeft() - area.topLeft();
    };
    QCOMPARE(moveNear(12), QPoint(12, 212)); // snapping is off

    // Switched on with 15 pixels: pulled onto the left edge.
    ApplyInDialog(form, [](TSettingsForm& dialog) {
        Control<QCheckBox>(dialog, &TAppSettings::SnapToDesk)->setChecked(true);
        dialog.findChild<TRzMultiEdit*>(AppSettings::SettingName(&TAppSettings::SnapThreshold))->setText("15");
    });
    QVERIFY(form.SnapToDesk);
    QCOMPARE(form.SnapThreshold, 15);
    // 12 is within the 15 pixels, so the left offset drops to 0. The 212 from the top is far
    // outside and stays.
    QCOMPARE(moveNear(12), QPoint(0, 212));
    // The right and bottom edges pull as well.
    form.move(area.right() - form.frameGeometry().width() - 5, area.bottom() - form.frameGeometry().height() - 3);
    // The gaps of 5 and 3 are both within 15. The comparison is retried because the window is
    // pulled only after its settle time.
    QTRY_COMPARE(form.frameGeometry().bottomRight(), area.bottomRight());

    // A held button (the window manager still dragging) waits for the release.
    bool held = true;
    form.SkinSnap->ButtonsHeld = [&held] { return held; };
    // 10 pixels would be close enough to snap, so it is the held button that keeps the window
    // where it is.
    QCOMPARE(moveNear(10), QPoint(10, 210));
    held = false;
    // No further move is made: the release alone has to let the waiting snap happen.
    QTRY_COMPARE(form.frameGeometry().topLeft() - area.topLeft(), QPoint(0, 210));
    form.SkinSnap->ButtonsHeld = [] { return false; };

    // A smaller distance: 12 pixels away is left alone.
    ApplyInDialog(form, [](TSettingsForm& dialog) {
        dialog.findChild<TRzMultiEdit*>(AppSettings::SettingName(&TAppSettings::SnapThreshold))->setText("5");
    });
    // The same gap of 12 that snapped at a distance of 15 is now outside the 5 pixels.
    QCOMPARE(moveNear(12), QPoint(12, 212));
    // Switched off again: nothing snaps.
    ApplyInDialog(form, [](TSettingsForm& dialog) {
        Control<QCheckBox>(dialog, &TAppSettings::SnapToDesk)->setChecked(false);
    });
    // A gap of 3 would snap at the distance of 5 still set, so staying put shows that the switch
    // is obeyed.
    QCOMPARE(moveNear(3), QPoint(3, 203));
}

void TestSettingsDialog::recentFilesFollowTheDialogAtOnce() {
    TBookmarksForm form({});
    const QString file = Environment->Root() + "/keep/Work & Home.omk";
    form.MRUFiles = {file};
    form.RebuildRecentFilesMenu();
    // The single & marks the digit as the menu shortcut, and the file's own & is doubled so that
    // the menu shows it as a character.
    QCOMPARE(form.RecentFileActions.value(0)->text(), QString("&1 Work && Home.omk"));

    // "Show full path and filename": the open menu's entries change at once.
    ApplyInDialog(form, [](TSettingsForm& dialog) {
        dialog.findChild<QRadioButton*>("HidePathExtension=0")->click();
    });
    QVERIFY(!form.HidePathExtension);
    QCOMPARE(form.RecentFileActions.value(0)->text(), "&1 " + QString(file).replace("&", "&&"));
    // The action's data keeps the plain path without doubled ampersands, so it can be used to open
    // the file whatever the caption shows.
    QCOMPARE(form.RecentFileActions.value(0)->data().toString(), file);

    ApplyInDialog(form, [](TSettingsForm& dialog) {
        dialog.findChild<QRadioButton*>("HidePathExtension=1")->click();
    });
    // Switching back must bring the short caption again, without a call to RebuildRecentFilesMenu
    // here.
    QCOMPARE(form.RecentFileActions.value(0)->text(), QString("&1 Work && Home.omk"));
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
