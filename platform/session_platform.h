// session_platform.h - which window system the program talks to in the
// user's session.
#ifndef CORVANE_PLATFORM_SESSION_PLATFORM_H
#define CORVANE_PLATFORM_SESSION_PLATFORM_H

#include <string>

namespace corvane {

// The Qt platform to ask for, given the session's QT_QPA_PLATFORM,
// WAYLAND_DISPLAY and DISPLAY (null when unset), or an empty string to
// leave the choice to Qt.
//
// The warning lines sit at exact screen places above every window and the
// shutdown prompt must not take the keyboard: a Wayland client can ask for
// neither, so in a Wayland session that also offers Xwayland the program
// runs as an X11 client.  A platform the user names is always kept.
std::string PlatformForSession(const char* qpaPlatform, const char* waylandDisplay,
                               const char* x11Display);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_SESSION_PLATFORM_H
