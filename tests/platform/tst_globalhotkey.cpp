// Global hot keys. The offscreen run checks that registration fails where
// there are no global keys; the X11 run (the same tests under a virtual X
// server) grabs real keys, competes with a second X client for them and feeds
// key events through the native event filter.

#include "platform/GlobalHotKey.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define HAVE_XCB 1
#else
#define HAVE_XCB 0
#endif

namespace {

// The platform plugin is known only once the application object exists, so tests ask this at run
// time.
bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#if HAVE_XCB
// Another program on the same display.
class TOtherClient {
public:
    // A null display name makes xcb use the DISPLAY variable, so this client reaches the same
    // server as Qt. Root is the root window of the first screen.
    TOtherClient() : Connection(xcb_connect(nullptr, nullptr)) {
        Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    }
    // Closing the connection also makes the server drop this client's grabs, which is how the
    // tests give a key back.
    ~TOtherClient() { xcb_disconnect(Connection); }
    // True when the grab succeeded.
    bool Grab(quint32 keyCode, quint16 modifiers) {
        // Waits for the server's answer, so the outcome is known on return. A null error means
        // success; a real one was allocated by xcb and is the caller's to free.
        xcb_generic_error_t* error = xcb_request_check(
            Connection, xcb_grab_key_checked(Connection, 1, Root, modifiers, xcb_keycode_t(keyCode),
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        free(error);
        return !error;
    }
    xcb_window_t Root;

private:
    xcb_connection_t* Connection;
};

// Builds a key event by hand. The one window serves as both the event window and the root, as for
// a key grabbed on the root window; fields not set here stay zero.
xcb_key_press_event_t KeyEvent(quint8 type, quint32 keyCode, quint16 state, xcb_window_t window) {
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.detail = xcb_keycode_t(keyCode);
    event.state = state;
    event.event = window;
    event.root = window;
    return event;
}
#endif

const QKeySequence CtrlAltK(Qt::CTRL | Qt::ALT | Qt::Key_K);
const QKeySequence ShiftF10(Qt::SHIFT | Qt::Key_F10);

} // namespace

class TGlobalHotKeyTest : public QObject {
    Q_OBJECT
private slots:
    void NoGlobalKeysOffX11();
    void RefusesWhatIsNoHotKey_data();
    void RefusesWhatIsNoHotKey();
    void PressRunsTheRegisteredKey();
    void KeyTakenByAnotherProgram();
    void UnregisterAndReplaceFreeTheKey();
};

void TGlobalHotKeyTest::NoGlobalKeysOffX11() {
    if (OnX11()) QSKIP("runs off X11");
    TGlobalHotKey hotKey;
    QSignalSpy activated(&hotKey, &TGlobalHotKey::Activated);
    QVERIFY(!hotKey.Register(1, CtrlAltK));
    QVERIFY(!hotKey.IsRegistered(1));
    // An id without a key reports code 0, which is why the X11 tests require a nonzero code after
    // registering.
    QCOMPARE(hotKey.NativeKeyCode(1), 0u);
    // Unregistering an id that was never registered must do no harm.
    hotKey.Unregister(1);
    QCOMPARE(activated.count(), 0);
}

void TGlobalHotKeyTest::RefusesWhatIsNoHotKey_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("no key") << QKeySequence();
    // A sequence may hold several key presses in a row, but a grab covers a single one.
    QTest::newRow("two keys in a row") << QKeySequence(Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_B);
    QTest::newRow("meta") << QKeySequence(Qt::META | Qt::Key_A);
}

void TGlobalHotKeyTest::RefusesWhatIsNoHotKey() {
    QFETCH(QKeySequence, key);
    TGlobalHotKey hotKey;
    // There is no skip here, because refusal is the right answer on every platform.
    QVERIFY(!hotKey.Register(1, key));
    QVERIFY(!hotKey.IsRegistered(1));
}

void TGlobalHotKeyTest::PressRunsTheRegisteredKey() {
#if HAVE_XCB
    if (!OnX11()) QSKIP("needs X11");
    TGlobalHotKey hotKey;
    QSignalSpy activated(&hotKey, &TGlobalHotKey::Activated);
    QVERIFY(hotKey.Register(1, CtrlAltK));
    QVERIFY(hotKey.Register(7, ShiftF10));
    const quint32 code = hotKey.NativeKeyCode(1);
    QVERIFY(code != 0);
    // The temporary client disconnects at the end of this statement. The root window's id stays
    // usable because the window belongs to the server.
    const xcb_window_t root = TOtherClient().Root;
    // Hands the event straight to the filter without going through the server. The result is true
    // when the hot key object takes the event.
    const auto filter = [&hotKey](xcb_key_press_event_t event) {
        return hotKey.nativeEventFilter("xcb_generic_event_t", &event, nullptr);
    };

    // Num Lock and Caps Lock make no difference.
    const quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    QVERIFY(filter(KeyEvent(XCB_KEY_PRESS, code, ctrlAlt | XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK, root)));
    // The wait succeeds only if the signal comes after the filter has returned, so Activated must
    // be delivered through the event loop, not from inside the filter.
    QVERIFY(activated.wait(1000));
    // Taking the entry out empties the spy, so the next activation is again the first one.
    QCOMPARE(activated.takeFirst().value(0).toInt(), 1);

    // Releases are taken too, but run nothing.
    QVERIFY(filter(KeyEvent(XCB_KEY_RELEASE, code, ctrlAlt, root)));
    // Another modifier set, another key or another window: not ours.
    QVERIFY(!filter(KeyEvent(XCB_KEY_PRESS, code, ctrlAlt | XCB_MOD_MASK_SHIFT, root)));
    QVERIFY(!filter(KeyEvent(XCB_KEY_PRESS, code, XCB_MOD_MASK_CONTROL, root)));
    QVERIFY(!filter(KeyEvent(XCB_KEY_PRESS, code + 1, ctrlAlt, root)));
    QVERIFY(!filter(KeyEvent(XCB_KEY_PRESS, code, ctrlAlt, root + 1)));

    QVERIFY(filter(KeyEvent(XCB_KEY_PRESS, hotKey.NativeKeyCode(7), XCB_MOD_MASK_SHIFT, root)));
    QVERIFY(activated.wait(1000));
    QCOMPARE(activated.takeFirst().value(0).toInt(), 7);
    // Leaves time for a late activation, such as one wrongly caused by the release or the refused
    // events, before checking that none came.
    QTest::qWait(20);
    QCOMPARE(activated.count(), 0);

    hotKey.Unregister(1);
    QVERIFY(!filter(KeyEvent(XCB_KEY_PRESS, code, ctrlAlt, root)));
#else
    QSKIP("built without xcb");
#endif
}

void TGlobalHotKeyTest::KeyTakenByAnotherProgram() {
#if HAVE_XCB
    if (!OnX11()) QSKIP("needs X11");
    TGlobalHotKey hotKey;
    // Registered only to learn the native key code, then released so the other client can take the
    // key.
    QVERIFY(hotKey.Register(1, CtrlAltK));
    const quint32 code = hotKey.NativeKeyCode(1);
    hotKey.Unregister(1);
    {
        TOtherClient other;
        QVERIFY(other.Grab(code, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        // One refused combination must fail the whole registration, even though the variants with
        // lock keys are still free.
        QVERIFY(!hotKey.Register(1, CtrlAltK));
        QVERIFY(!hotKey.IsRegistered(1));
        // What the failed attempt grabbed beside the taken key is let go.
        TOtherClient third;
        QVERIFY(third.Grab(code, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2));
    }
    // Both clients went out of scope above and their grabs with them, so the same key can be
    // registered again.
    QVERIFY(hotKey.Register(1, CtrlAltK));
#else
    QSKIP("built without xcb");
#endif
}

void TGlobalHotKeyTest::UnregisterAndReplaceFreeTheKey() {
#if HAVE_XCB
    if (!OnX11()) QSKIP("needs X11");
    const quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    TGlobalHotKey hotKey;
    QVERIFY(hotKey.Register(1, CtrlAltK));
    const quint32 code = hotKey.NativeKeyCode(1);
    {
        TOtherClient other;
        // Confirms that the key is really held at the server; without this, the successful grab
        // further down would prove nothing.
        QVERIFY(!other.Grab(code, ctrlAlt));
    }
    // Registering id 1 again replaces its key.
    QVERIFY(hotKey.Register(1, ShiftF10));
    {
        TOtherClient other;
        // The old key is free for others while the new one, checked next, is held under the same
        // id.
        QVERIFY(other.Grab(code, ctrlAlt));
        QVERIFY(!other.Grab(hotKey.NativeKeyCode(1), XCB_MOD_MASK_SHIFT));
    }
    // Read before UnregisterAll, since the code can no longer be asked for once the id has no key.
    const quint32 shiftF10 = hotKey.NativeKeyCode(1);
    hotKey.UnregisterAll();
    QVERIFY(!hotKey.IsRegistered(1));
    TOtherClient other;
    // Tries the Caps Lock variant, to show that the extra grabs made for lock keys are released
    // along with the plain one.
    QVERIFY(other.Grab(shiftF10, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK));
#else
    QSKIP("built without xcb");
#endif
}

QTEST_MAIN(TGlobalHotKeyTest)
#include "tst_globalhotkey.moc"
