// window_activation.h - bringing a top-level window back to the user.
#ifndef CORVANE_PLATFORM_WINDOW_ACTIVATION_H
#define CORVANE_PLATFORM_WINDOW_ACTIVATION_H

class QWidget;

namespace corvane {

// Shows `window` where it was (from hidden or minimised, never moved or
// resized), raises it above every other window and gives it the focus.
void BringToFront(QWidget* window);

// Asks the window manager to activate `window` with a _NET_ACTIVE_WINDOW
// request marked as coming from a pager.  Window managers grant that one
// without a user timestamp, so it lands on top also when the request did
// not follow the user's own click (a second start, say), where a plain
// raise is refused as focus stealing.  Does nothing off X11 or without a
// window manager.
void RequestActivation(QWidget* window);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_WINDOW_ACTIVATION_H
