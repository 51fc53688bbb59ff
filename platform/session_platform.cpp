/*
 * Returns "xcb" only when no platform is named and both a Wayland and an X11 display are set;
 * otherwise returns empty.
 */
#include "platform/session_platform.h"

namespace corvane {

namespace {

bool Set(const char* value) { return value && *value; }

}  // namespace

std::string PlatformForSession(const char* qpaPlatform, const char* waylandDisplay,
                               const char* x11Display) {
    if (Set(qpaPlatform) || !Set(waylandDisplay) || !Set(x11Display)) {
        return std::string();
    }
    return "xcb";
}

}  // namespace corvane
