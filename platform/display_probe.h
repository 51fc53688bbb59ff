// display_probe.h - what the display the program runs on can do.
#ifndef CORVANE_PLATFORM_DISPLAY_PROBE_H
#define CORVANE_PLATFORM_DISPLAY_PROBE_H

namespace corvane {

// True when an OpenGL context can be made on the application's display.
// Asks the display, not the driver: making a context would load the whole
// OpenGL stack into a process that may never show a scene.  Needs the
// QGuiApplication.
bool DisplayOffersOpenGL();

}  // namespace corvane

#endif  // CORVANE_PLATFORM_DISPLAY_PROBE_H
