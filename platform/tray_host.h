// tray_host.h - whether the desktop has a tray for the program's icon.
#ifndef CORVANE_PLATFORM_TRAY_HOST_H
#define CORVANE_PLATFORM_TRAY_HOST_H

namespace corvane {

// True when a StatusNotifier host (KDE, Xfce, waybar, GNOME's AppIndicator
// extension) is registered with the watcher on the session bus.
bool StatusNotifierHostRegistered();

// True when a tray icon made now would show: on X11 an XEmbed tray or a
// StatusNotifier host, elsewhere a StatusNotifier host.  Needs the
// QApplication.
//
// Qt decides once per process, at its first look, whether its icons speak
// StatusNotifier; outside X11 it has nothing else, so there this asks the
// bus itself and leaves Qt's look for the moment a host is there.
bool TrayHostAvailable();

}  // namespace corvane

#endif  // CORVANE_PLATFORM_TRAY_HOST_H
