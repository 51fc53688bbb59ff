#include "platform/display_probe.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace corvane {

namespace {

// True when the X server offers GLX, which is what an OpenGL context on this
// display needs.
bool DisplayHasGlx(xcb_connection_t* connection) {
    static const char kName[] = "GLX";
    xcb_query_extension_cookie_t cookie = xcb_query_extension(connection, sizeof kName - 1, kName);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

}  // namespace

bool DisplayOffersOpenGL() {
    // The scenes make their context when they are first shown.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 && x11->connection() && DisplayHasGlx(x11->connection());
    }
    // Wayland and the other desktop platforms make their contexts through EGL.
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           platform != QLatin1String("vnc");
}

}  // namespace corvane
