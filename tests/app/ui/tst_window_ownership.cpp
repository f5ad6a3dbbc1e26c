// Every box, dialog and tool window belongs to the window that opened it:
// it is transient for it, stays on top while its owner does ("Stay On Top"
// is on by default), and the help window that a box's "&Help" opens can be
// used while the box waits. Run offscreen, the test looks at the windows'
// transient parents and flags; run again on a virtual X server under a real
// window manager (tst_window_ownership_x11), it also asks the window manager
// in which order it stacks them.

#include "app/core/AppSettings.h"
#include "app/core/FrameCommands.h"
#include "app/core/HelpTopics.h"
#include "app/ui/AboutForm.h"
#include "app/ui/AppTipForm.h"
#include "app/ui/BookmarksForm.h"
#include "app/ui/HelpMenu.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/InputForm.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/TeDynaMess.h"
#include "platform/SettingsStore.h"

#include "support/TestEnvironment.h"
#include "support/gui_MessageAnswerer.h"
#include "support/gui_Screenshot.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWindow>
#include <functional>

#if defined(ORVELLE_TEST_XCB)
#include <xcb/xcb.h>
#endif

namespace {

const QString Key = AppSettings::SettingsKey();

// The kinds of window that a command can put up, each opened the way the
// program opens it.
using TOpen = std::function<void(TBookmarksForm&)>;

struct TKind {
    const char* Name;
    const char* ClassName;
    TOpen Open;
};

QList<TKind> Kinds() {
    return {
        {"message box", "TteDynaMess",
         [](TBookmarksForm&) { ShowMessageBox(mkInformation, "A message", QString()); }},
        {"yes/no box", "TteDynaMess",
         [](TBookmarksForm&) { ShowYesNoBox(mkConfirmation, "A question", QString()); }},
        {"yes/no/cancel box", "TteDynaMess",
         [](TBookmarksForm&) { ShowYesNoCancelBox(mkWarning, "A question", QString()); }},
        {"choice box", "TteDynaMess",
         [](TBookmarksForm&) { ShowChoiceBox(mkError, "A choice", QString(), "&A", "&B", "&C"); }},
        {"password dialog", "TInputForm",
         [](TBookmarksForm&) {
             QByteArray password;
             InputPassword(password, "Password");
         }},
        {"tips window", "TAppTipForm",
         [](TBookmarksForm& form) { form.Command(FrameCommands::Tips)->trigger(); }},
        {"About box", "TfAbout",
         [](TBookmarksForm& form) {
             THelpMenuContext context;
             context.Owner = &form;
             HelpMenuItemClick(hmAbout, context);
         }},
    };
}

// A shown main window that stays on top, as on a first run.
struct TShownForm {
    TTestEnvironment Environment;
    std::unique_ptr<TBookmarksForm> Form;
    TShownForm() {
        Environment.Settings().WriteBool(Key, "ShowAppTipsOnStartup", false);
        Environment.WriteResource("help/Pages/First.html",
                                  "<html><head><title>First</title></head><body>"
                                  "<a href=\"Second.html\">on</a></body></html>");
        Environment.WriteResource("help/Pages/Second.html",
                                  "<html><head><title>Second</title></head><body>Second</body></html>");
        Form = std::make_unique<TBookmarksForm>(QStringList());
        Form->resize(900, 650);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        QVERIFY(Form->windowFlags() & Qt::WindowStaysOnTopHint); // "stayontop" is on by default
        Form->activateWindow();
        (void)QTest::qWaitForWindowActive(Form.get(), 2000);
    }
    ~TShownForm() {
        if (THelpViewer* viewer = THelpViewer::Existing()) delete viewer;
        Form->close();
    }
};

QToolButton* HelpBackButton(THelpViewer* viewer) {
    for (QToolButton* button : viewer->findChildren<QToolButton*>())
        if (button->text() == "&Back") return button;
    return nullptr;
}

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#if defined(ORVELLE_TEST_XCB)
// The client windows bottom to top, as the window manager stacks them.
QList<quint32> Stacking() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return {};
    xcb_connection_t* connection = x11->connection();
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    free(atom);
    QList<quint32> windows;
    if (reply) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            windows << ids[i];
        free(reply);
    }
    return windows;
}
#else
QList<quint32> Stacking() {
    return {};
}
#endif

// The window manager stacks window above owner, waiting a little for it
// to take the window in.
bool StackedAbove(const QWidget& window, const QWidget& owner) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        const QList<quint32> order = Stacking();
        const qsizetype above = order.indexOf(quint32(window.winId()));
        const qsizetype below = order.indexOf(quint32(owner.winId()));
        if (above >= 0 && below >= 0 && above > below) return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

class TestWindowOwnership : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyKindBelongsToItsOwner_data();
    void everyKindBelongsToItsOwner();
    void boxOpenedFromADialogBelongsToTheDialog();
    void helpOfABoxCanBeReadWhileTheBoxWaits();
    void helpMenuHelpIsAboveTheMainWindow();

private:
    QProcess WindowManager;
};

void TestWindowOwnership::initTestCase() {
    if (!OnX11()) return;
#if !defined(ORVELLE_TEST_XCB)
    QSKIP("built without X11");
#endif
    // A real window manager decides the stacking; the virtual X server has none.
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) QSKIP("no window manager (openbox) to stack the windows");
    WindowManager.start(openbox, {"--sm-disable"});
    QVERIFY(WindowManager.waitForStarted());
    QTest::qWait(1000);
}

void TestWindowOwnership::cleanupTestCase() {
    if (WindowManager.state() != QProcess::NotRunning) {
        WindowManager.terminate();
        WindowManager.waitForFinished(5000);
    }
}

void TestWindowOwnership::everyKindBelongsToItsOwner_data() {
    QTest::addColumn<int>("kind");
    const QList<TKind> kinds = Kinds();
    for (int i = 0; i < kinds.size(); ++i)
        QTest::newRow(kinds[i].Name) << i;
}

void TestWindowOwnership::everyKindBelongsToItsOwner() {
    QFETCH(int, kind);
    const TKind window = Kinds().at(kind);
    TShownForm shown;
    TBookmarksForm& form = *shown.Form;
    bool asked = false;
    TMessageAnswerer answerer;
    answerer.AnswerDialog(window.ClassName, [&](QDialog& dialog) {
        asked = true;
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.windowHandle());
        QCOMPARE(dialog.windowHandle()->transientParent(), form.windowHandle());
        QVERIFY2(dialog.windowFlags() & Qt::WindowStaysOnTopHint, "the owner stays on top, so does its box");
        if (OnX11()) QVERIFY2(StackedAbove(dialog, form), "the window manager keeps the box under its owner");
        dialog.reject();
    });
    window.Open(form);
    QVERIFY(asked);
}

void TestWindowOwnership::boxOpenedFromADialogBelongsToTheDialog() {
    TShownForm shown;
    // Two different passwords in set-password mode: the error box belongs
    // to the password dialog, which belongs to the main window.
    bool boxSeen = false;
    TMessageAnswerer answerer;
    answerer.AnswerWith<TInputForm>([&](TInputForm& dialog) {
        QCOMPARE(dialog.windowHandle()->transientParent(), shown.Form->windowHandle());
        dialog.ValueEdit->setText("one");
        dialog.Edit1->setText("two");
        dialog.OkButton->click();
        dialog.reject();
    });
    answerer.AnswerWith<TteDynaMess>([&](TteDynaMess& box) {
        boxSeen = true;
        QVERIFY(box.parentWidget());
        QCOMPARE(box.parentWidget()->metaObject()->className(), "TInputForm");
        QCOMPARE(box.windowHandle()->transientParent(), box.parentWidget()->windowHandle());
        box.Button2->click();
    });
    QByteArray password;
    InputNewPassword(password, "Password");
    QVERIFY(boxSeen);
}

void TestWindowOwnership::helpOfABoxCanBeReadWhileTheBoxWaits() {
    TShownForm shown;
    TBookmarksForm& form = *shown.Form;
    QPointer<THelpViewer> viewer;
    TMessageAnswerer answerer;
    answerer.AnswerWith<TteDynaMess>([&](TteDynaMess& box) {
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.MMButton4->click(); // "&Help"
        viewer = THelpViewer::Existing();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        // It belongs to the box: above it, and not blocked by it.
        QCOMPARE(viewer->windowHandle()->transientParent(), box.windowHandle());
        QVERIFY(viewer->windowFlags() & Qt::WindowStaysOnTopHint);
        if (OnX11()) QVERIFY(StackedAbove(*viewer, box));
        QVERIFY(viewer->CurrentFile().endsWith("First.html"));

        // The reader follows a link and goes back with the window's own
        // button, clicked as a user clicks: through the window, which a
        // window blocked by the box would not let through.
        viewer->Browser()->setSource(QUrl::fromLocalFile(QFileInfo(viewer->CurrentFile()).absolutePath() +
                                                         "/Second.html"));
        QVERIFY(viewer->CurrentFile().endsWith("Second.html"));
        QToolButton* back = HelpBackButton(viewer);
        QVERIFY(back && back->isEnabled());
        QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {},
                          back->mapTo(viewer, back->rect().center()));
        QTRY_VERIFY2(viewer->CurrentFile().endsWith("First.html"), "the help window answered the click");
        SaveWindowShot(*viewer, "help-over-box");
        box.Button2->click();
    });
    ShowMessageBox(mkWarning, "Something to read about", HelpFilePath() + "::/Pages/First.html");
    // The box is gone: the help window belongs to the main window now.
    QVERIFY(viewer);
    QTRY_COMPARE(viewer->windowHandle()->transientParent(), form.windowHandle());
    QVERIFY(viewer->isVisible());
}

void TestWindowOwnership::helpMenuHelpIsAboveTheMainWindow() {
    TShownForm shown;
    TBookmarksForm& form = *shown.Form;
    form.Command(FrameCommands::HelpItemName(hmGettingStarted))->trigger();
    THelpViewer* viewer = THelpViewer::Existing();
    QVERIFY(viewer && viewer->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QCOMPARE(viewer->windowHandle()->transientParent(), form.windowHandle());
    if (OnX11()) QVERIFY(StackedAbove(*viewer, form));
}

QTEST_MAIN(TestWindowOwnership)
#include "tst_window_ownership.moc"
