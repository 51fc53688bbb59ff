/*
 * Brings a top-level window forward. BringToFront restores or shows it, raises it and asks Qt for
 * focus, then calls RequestActivation. On X11 that sends the window manager a pager-sourced
 * _NET_ACTIVE_WINDOW message, aimed at the window's root and using an atom interned by name. Any
 * missing piece ends the request without a message.
 */
#include "platform/window_activation.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace corvane {

namespace {

// EWMH source indication of a _NET_ACTIVE_WINDOW request.
constexpr uint32_t kSourcePager = 2;

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    // A failed intern yields XCB_ATOM_NONE, which the caller takes as a reason to send nothing;
    // freeing a null reply does nothing.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

void BringToFront(QWidget* window) {
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->show();
    }
    window->raise();
    window->activateWindow();
    RequestActivation(window);
}

void RequestActivation(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The geometry reply names the root window of the window's screen, and the activation message
    // must go to that root.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry) {
        return;
    }
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    const xcb_atom_t activeWindow = InternAtom(connection, "_NET_ACTIVE_WINDOW");
    if (activeWindow == XCB_ATOM_NONE) {
        return;
    }
    // Sent on Qt's own connection, after the map request of show(): the
    // window manager sees the window before it is asked to activate it.
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = activeWindow;
    event.data.data32[0] = kSourcePager;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = XCB_WINDOW_NONE;  // the requester's active window
    // With both substructure masks on the root, the window manager, which selects substructure
    // redirection there, receives the message.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

}  // namespace corvane
