/*
 * Asks the X server for the pointer's button mask when Qt runs on xcb, and falls back to the
 * buttons Qt itself has seen on other platforms or when the query gives no reply.
 */
#include "platform/PointerState.h"

#include <QGuiApplication>

#if ORVELLE_HAVE_XCB
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#endif

bool PointerButtonsHeld() {
#if ORVELLE_HAVE_XCB
    if (qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        const xcb_screen_iterator_t screens =
            connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)) : xcb_screen_iterator_t{};
        // Without a connection the iterator is empty and rem is 0, so screens.data is not
        // followed.
        if (connection && screens.rem > 0) {
            xcb_query_pointer_reply_t* reply =
                xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screens.data->root), nullptr);
            if (reply) {
                constexpr quint16 buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
                const bool held = reply->mask & buttons;
                // xcb hands over the reply as malloc'ed memory.
                std::free(reply);
                return held;
            }
        }
    }
#endif
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}
