// Which window system the program asks Qt for in a user's session.
#include "platform/session_platform.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SessionPlatform, AWaylandSessionWithXwaylandRunsThroughX11UnlessAPlatformIsNamed) {
    struct Case {
        const char* qpa;
        const char* wayland;
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "wayland-0", ":0", "xcb"},  // sway, Plasma, GNOME with Xwayland
        {"", "wayland-0", ":0", "xcb"},       // an empty setting names nothing
        {"wayland", "wayland-0", ":0", ""},   // the user's choice is kept
        {"xcb", "wayland-0", ":0", ""},       // ... whichever it is
        {"offscreen", nullptr, nullptr, ""},  //
        {nullptr, "wayland-0", nullptr, ""},  // no Xwayland: Qt decides
        {nullptr, "wayland-0", "", ""},       //
        {nullptr, nullptr, ":0", ""},         // a plain X11 session
        {nullptr, "", ":0", ""},              //
        {nullptr, nullptr, nullptr, ""},      // no display at all: Qt says so
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatformForSession(c.qpa, c.wayland, c.display), c.expected)
            << (c.qpa ? c.qpa : "(unset)") << " " << (c.wayland ? c.wayland : "(unset)") << " "
            << (c.display ? c.display : "(unset)");
    }
}

}  // namespace
}  // namespace corvane
