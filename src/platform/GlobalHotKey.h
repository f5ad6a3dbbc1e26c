#pragma once
// System-wide hot keys: a key combination that reaches the program whichever
// window has the keyboard. On X11 the key is grabbed on the root window of
// the display the application runs on (with and without Caps Lock and Num
// Lock, which should not matter to the user); its presses arrive as native
// events. On any other platform, and for a combination that another program
// already holds, registration fails, and the caller goes on without the hot
// key.
//
// A hot key is one key with any of Shift, Ctrl and Alt (see
// app/core/HotKeyText.h for its stored text). Needs a QGuiApplication; used
// on the user-interface thread only.

#include <QAbstractNativeEventFilter>
#include <QKeySequence>
#include <QObject>

#include <map>

class TGlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TGlobalHotKey(QObject* parent = nullptr);
    ~TGlobalHotKey() override;

    // Registers key under id, replacing what id held. False, with nothing
    // registered under id, for an empty or unsupported key, a platform
    // without global keys, a key missing from the keyboard, or a key that is
    // taken.
    bool Register(int id, const QKeySequence& key);
    void Unregister(int id);
    void UnregisterAll();
    bool IsRegistered(int id) const { return Grabs.count(id) != 0; }
    // The keyboard's code of the key registered under id; 0 when none.
    quint32 NativeKeyCode(int id) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The key registered under id was pressed; delivered once the native
    // event has been handled.
    void Activated(int id);

private:
    struct TGrab {
        quint32 KeyCode = 0;
        quint16 Modifiers = 0; // X modifier mask of Shift, Control and Mod1 (Alt)
    };
    std::map<int, TGrab> Grabs;
};
