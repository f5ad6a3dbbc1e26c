/*
 * Turns key combinations into X11 key grabs and turns the matching native events back into
 * Activated signals. Register resolves a Qt key to a key symbol, the symbol to a key code of the
 * current keyboard map, and grabs that code on the root window. What it grabbed is kept in Grabs
 * under the caller's id. nativeEventFilter looks incoming key events up there, and Unregister
 * needs the same entry to release the key, so entry and grab must come and go together. Built
 * without ORVELLE_HAVE_XCB, Register returns false and the filter lets everything pass.
 */
#include "platform/GlobalHotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>

#if ORVELLE_HAVE_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <memory>
#endif

namespace {

#if ORVELLE_HAVE_XCB

// X modifier masks. Num Lock sits on Mod2 on practically every keyboard map.
constexpr quint16 ShiftMask = XCB_MOD_MASK_SHIFT;
constexpr quint16 ControlMask = XCB_MOD_MASK_CONTROL;
constexpr quint16 AltMask = XCB_MOD_MASK_1;
// The bits of an event's state that count when it is compared with a grab. Lock and mouse button
// bits are left out, so they cannot spoil a match.
constexpr quint16 HotKeyMask = ShiftMask | ControlMask | AltMask;
// X compares the modifiers of a grab exactly, so a grab of Ctrl+K alone would not fire while Caps
// Lock is on. Each key is therefore grabbed and released in all four lock combinations.
constexpr quint16 LockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// xcb hands out replies and errors allocated with malloc, so they must go back through free, not
// delete.
struct TFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using TXcbReply = std::unique_ptr<T, TFreeDeleter>;

// Null unless the application runs on the xcb platform plugin, so callers have to test it. The
// connection belongs to Qt and must not be closed here.
xcb_connection_t* Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Takes the root of the first screen; XCB_WINDOW_NONE when the server lists no screen.
xcb_window_t RootWindow(xcb_connection_t* connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The X key symbol of a Qt key; 0 for keys without one here.
quint32 KeySymbol(Qt::Key key) {
    const int code = int(key);
    // Qt numbers letter keys by their capitals, while the unshifted level of a keyboard map holds
    // small letters: Key_C (0x43) becomes 0x63. This test must stay ahead of the plain Latin-1
    // range below, which would return the capital.
    if (code >= Qt::Key_A && code <= Qt::Key_Z) return quint32(code - Qt::Key_A + 'a');
    // Latin-1 capitals: the key's symbol is the small letter (not the
    // multiplication sign between them).
    if (code >= 0xc0 && code <= 0xde && code != 0xd7) return quint32(code + 0x20);
    // The rest of Latin-1 shares its codes with the X key symbols.
    if (code >= 0x20 && code <= 0xff) return quint32(code);
    // Both numberings run without gaps here, so an offset is enough: F5 gives 0xffbe + 4 = 0xffc2.
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35) return quint32(0xffbe + (code - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backtab:
        return 0xfe20;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    // Enter is the key on the number pad and has its own symbol, so a hot key on Return does not
    // react to it.
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Pause:
        return 0xff13;
    case Qt::Key_Print:
        return 0xff61;
    case Qt::Key_SysReq:
        return 0xff15;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Menu:
        return 0xff67;
    case Qt::Key_Help:
        return 0xff6a;
    default:
        return 0;
    }
}

// The first key of the keyboard map that carries the symbol, preferring the
// unshifted level; 0 when no key does.
quint32 KeyCodeOf(xcb_connection_t* connection, quint32 symbol) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    // Both ends are included: codes 8 to 255 make 248 keys.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    if (count <= 0) return 0;
    const TXcbReply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, xcb_keycode_t(first), quint8(count)), nullptr));
    if (!reply) return 0;
    const int perKey = reply->keysyms_per_keycode;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply.get());
    for (int level = 0; level < perKey; ++level)
        for (int key = 0; key < count; ++key) {
            // The map is stored key by key with perKey symbols each: with 7 per key, level 1 of
            // key 10 is at 71. Having the level in the outer loop is what makes an unshifted match
            // win over a shifted one on an earlier key.
            const int index = key * perKey + level;
            if (index < length && symbols[index] == symbol) return quint32(first + key);
        }
    return 0;
}

// The modifiers must be those the key was grabbed with. The flush sends the requests now, since
// xcb otherwise holds them in its buffer.
void Ungrab(xcb_connection_t* connection, xcb_window_t root, quint32 keyCode, quint16 modifiers) {
    for (const quint16 lock : LockVariants)
        xcb_ungrab_key(connection, xcb_keycode_t(keyCode), root, quint16(modifiers | lock));
    xcb_flush(connection);
}

#endif

} // namespace

TGlobalHotKey::TGlobalHotKey(QObject* parent) : QObject(parent) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

TGlobalHotKey::~TGlobalHotKey() {
    UnregisterAll();
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool TGlobalHotKey::Register(int id, const QKeySequence& key) {
    // The old grab goes before any check is made, so a failed call leaves id empty rather than
    // still bound to its former key.
    Unregister(id);
    // A sequence can hold several strokes; Ctrl+K, Ctrl+C counts 2 and is refused, as is an empty
    // one with 0.
    if (key.count() != 1) return false;
#if ORVELLE_HAVE_XCB
    const QKeyCombination combination = key[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // Any other modifier, such as Meta, is refused here because the grab has no mask for it;
    // dropping it silently would grab a different combination.
    if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    xcb_connection_t* connection = Connection();
    if (!connection) return false;
    const xcb_window_t root = RootWindow(connection);
    const quint32 symbol = KeySymbol(combination.key());
    if (root == XCB_WINDOW_NONE || symbol == 0) return false;
    const quint32 keyCode = KeyCodeOf(connection, symbol);
    if (keyCode == 0) return false;

    TGrab grab;
    grab.KeyCode = keyCode;
    if (modifiers & Qt::ShiftModifier) grab.Modifiers |= ShiftMask;
    if (modifiers & Qt::ControlModifier) grab.Modifiers |= ControlMask;
    if (modifiers & Qt::AltModifier) grab.Modifiers |= AltMask;

    // A key grabbed by another client answers with an access error.
    bool taken = false;
    for (const quint16 lock : LockVariants) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(connection, 1, root, quint16(grab.Modifiers | lock), xcb_keycode_t(keyCode),
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // The check waits for the server's answer; a null result means the grab succeeded.
        if (TXcbReply<xcb_generic_error_t> error{xcb_request_check(connection, cookie)}) taken = true;
    }
    // Some of the four variants may have been granted before or after the one that failed. All are
    // released, so a key is held completely or not at all; releasing a variant that is not held
    // does nothing.
    if (taken) {
        Ungrab(connection, root, keyCode, grab.Modifiers);
        return false;
    }
    Grabs[id] = grab;
    return true;
#else
    return false;
#endif
}

void TGlobalHotKey::Unregister(int id) {
    const auto found = Grabs.find(id);
    if (found == Grabs.end()) return;
#if ORVELLE_HAVE_XCB
    if (xcb_connection_t* connection = Connection())
        Ungrab(connection, RootWindow(connection), found->second.KeyCode, found->second.Modifiers);
#endif
    Grabs.erase(found);
}

void TGlobalHotKey::UnregisterAll() {
    // Unregister erases the entry it is given, even without a connection, so the map shrinks on
    // every pass and the loop ends.
    while (!Grabs.empty())
        Unregister(Grabs.begin()->first);
}

quint32 TGlobalHotKey::NativeKeyCode(int id) const {
    const auto found = Grabs.find(id);
    return found == Grabs.end() ? 0 : found->second.KeyCode;
}

bool TGlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) {
    Q_UNUSED(result);
#if ORVELLE_HAVE_XCB
    if (Grabs.empty() || eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by a client through SendEvent; the type is in the lower seven.
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    // Press and release events share their layout.
    const auto* keyEvent = reinterpret_cast<const xcb_key_press_event_t*>(event);
    xcb_connection_t* connection = Connection();
    // A grabbed key is reported on the window it was grabbed on, the root. Keys typed into the
    // application's own windows carry another window and go on to Qt.
    if (!connection || keyEvent->event != RootWindow(connection)) return false;
    // With Ctrl, Caps Lock and Num Lock down the state is 0x16; masked with 0x0d it leaves 0x04,
    // which equals ControlMask.
    const quint16 modifiers = keyEvent->state & HotKeyMask;
    for (const auto& [id, grab] : Grabs) {
        if (grab.KeyCode != keyEvent->detail || grab.Modifiers != modifiers) continue;
        // Whatever the key runs (a dialog, say) runs after the native event
        // has been handled, not inside it.
        if (type == XCB_KEY_PRESS)
            QMetaObject::invokeMethod(
                this, [this, id = id] { emit Activated(id); }, Qt::QueuedConnection);
        // The release is consumed as well, without a signal, so Qt does not get a release whose
        // press was withheld from it.
        return true;
    }
    return false;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}
