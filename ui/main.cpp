// Corvane: watches the board's voltages, temperatures and fans from the tray.
#include "app/command_line.h"
#include "app/corvane_app.h"
#include "app/machine_report.h"
#include "ui/frame/main_frame.h"

#include <QApplication>

#include <malloc.h>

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

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Corvane"));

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
