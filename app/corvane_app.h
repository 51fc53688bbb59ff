// corvane_app.h - the application object: single instance, display check,
// sensor library, chip detection, settings store, and the main frame.
#ifndef CORVANE_APP_CORVANE_APP_H
#define CORVANE_APP_CORVANE_APP_H

#include "app/channels.h"
#include "app/monitor_context.h"
#include "app/monitor_settings.h"
#include "app/sensor_library.h"
#include "app/value_store.h"
#include "platform/instance_lock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace corvane {

class CCorvaneApp {
public:
    // Builds the main frame, hidden, once the store is up to date.
    using FrameFactory = std::function<std::unique_ptr<QWidget>(MonitorContext&)>;

    // Start-up phase A.  Needs the QApplication.  Fatal errors end the
    // process with exit code 255 after one message box.
    CCorvaneApp();
    ~CCorvaneApp();

    // Phase B; false ends the program before the event loop.
    bool InitInstance(const FrameFactory& makeFrame);
    // Returns the exit code to end with.
    int ExitInstance(int code);

    bool singleInstance = false;

private:
    void DetectChip();

    std::unique_ptr<InstanceLock> instanceLock_;
    SensorLibrary sensors_;
    ChannelTable activeChannels_{};
    SensorReadings readings_{};
    bool engine3D_ = false;
    ChipInfo chip_{};
    std::optional<std::string> metricsDirOption_;  // --metrics-dir
    std::unique_ptr<SqliteValueStore> store_;
    std::unique_ptr<MonitorSettings> settings_;
    std::unique_ptr<MonitorContext> context_;
    std::unique_ptr<QWidget> mainFrame_;
};

// The sensor library's file name; the program's RUNPATH finds it.
inline constexpr const char* kSensorLibraryFile = "libsenvik.so";
// The abstract socket that keeps the program to one instance: a second start
// finds it bound and asks the running program to show its window instead.
// Every release uses this one name, so a new program and an old one still
// find each other; it is a name, not a word a user ever sees.
inline constexpr const char* kInstanceLockName = "Talvex_Medora";

}  // namespace corvane

#endif  // CORVANE_APP_CORVANE_APP_H
