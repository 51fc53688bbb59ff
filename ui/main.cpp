// Corvane: watches the board's voltages, temperatures and fans from the tray.
#include "app/corvane_app.h"
#include "platform/termination_signals.h"
#include "ui/frame/main_frame.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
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
