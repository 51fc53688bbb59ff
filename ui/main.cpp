// Corvane: watches the board's voltages, temperatures and fans from the tray.
#include "app/command_line.h"
#include "app/corvane_app.h"
#include "monitor/machine_report.h"
#include "platform/session_platform.h"
#include "platform/termination_signals.h"
#include "ui/frame/main_frame.h"

#include <QApplication>

#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // The report runs where there is no display at all: it is decided before
    // any Qt application exists.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    corvane::CommandLine options;
    std::string usageError;
    if (!corvane::ParseCommandLine(arguments, &options, &usageError)) {
        std::fprintf(stderr, "corvane: %s\n", usageError.c_str());
        return 2;
    }
    if (options.report) {
        return corvane::RunReport(options.json);
    }

    // Decided before Qt picks its platform plugin; set only for that choice,
    // so the programs started from Corvane (Help, the home page) make their
    // own.
    const std::string platform = corvane::PlatformForSession(
        getenv("QT_QPA_PLATFORM"), getenv("WAYLAND_DISPLAY"), getenv("DISPLAY"));
    if (!platform.empty()) {
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    }
    QApplication application(argc, argv);
    if (!platform.empty()) {
        unsetenv("QT_QPA_PLATFORM");
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    // The Wayland app id, and the name desktops match the window to its menu
    // entry by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.corvane.Corvane"));
    corvane::QuitOnTerminationSignals(&application);

    corvane::CCorvaneApp app;
    if (!app.InitInstance([](corvane::MonitorContext& context) -> std::unique_ptr<QWidget> {
            return std::make_unique<corvane::CMainFrame>(context);
        })) {
        return app.ExitInstance(0);
    }
    // Building the window decodes the art and reads the firmware and device
    // tables once; give the heap that start-up left free back to the system,
    // since the program then sits in the tray for the rest of the session.
    malloc_trim(0);
    return app.ExitInstance(application.exec());
}
