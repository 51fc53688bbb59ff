// The metrics exporter of the monitoring cycle: written after a category
// cycle, at most once a second, a failing folder reported once and tried
// again, the file gone with the exporter, and no exporter without a folder.
#include "monitor/metrics_exporter.h"

#include "app/monitor_context.h"
#include "app/monitor_settings.h"
#include "monitor/monitor_cycle.h"
#include "platform/power_off.h"
#include "tests/support/memory_store.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::MemoryStore;

// Refuses every power-off request at once with a fixed message, so a MonitorCycle built in these
// tests can never power the machine off.
class NoPowerOff : public PowerOffClient {
public:
    void RequestPowerOff(Answer answer) override { answer(false, QStringLiteral("not in tests")); }
};

// Shutdown actions for MonitorCycle whose power-off always refuses and whose process end ignores
// the exit code, so neither path can leave the test.
ShutdownActions Harmless() {
    ShutdownActions actions;
    actions.powerOff = std::make_unique<NoPowerOff>();
    actions.endProcess = [](int) {};
    return actions;
}

class MetricsExporterTest : public ::testing::Test {
protected:
    // Fills the eight reading values and both fan speeds, names the chip, and makes a fresh folder
    // for each test. mkdtemp replaces the trailing XXXXXX in place and creates the folder, so name
    // must be a writable buffer. The first test expects busInterface 1 to show as bus="isa".
    MetricsExporterTest() {
        settings.StartUp(channels);
        readings.value = {12.096, -12.0, 5.02, -5.0, 3.31, 1.75, 45.9f, 33.0f};
        readings.fanRpm = {4500, 2600};
        std::strcpy(context.chip.chipName, "w83627hf-isa-0290");
        context.chip.busInterface = 1;
        std::string name = fs::path(::testing::TempDir()) / "corvane-exporter-XXXXXX";
        folder = mkdtemp(name.data());
    }
    // Gives the owner full rights back before removing the folder, so narrowed permissions cannot
    // block remove_all. Errors are ignored because the folder may already be gone.
    ~MetricsExporterTest() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }

    // Builds an exporter that writes into where and appends every report it makes to reports. Its
    // last callable returns the constant 1700000000.0 on every call.
    std::unique_ptr<MetricsExporter> MakeExporter(const std::string& where) {
        return std::make_unique<MetricsExporter>(
            context, where, [this](const std::string& message) { reports.push_back(message); },
            [] { return 1700000000.0; });
    }

    // Reads the whole exported file. When the file does not exist the stream yields nothing and
    // the result is an empty string, so the find() checks fail rather than throw.
    std::string Exported() const {
        std::ifstream in(fs::path(folder) / kMetricsFileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Members are built in declaration order, so store and channels must stay above settings, and
    // settings, sensors and readings must stay above context, which takes them all.
    ChannelTable channels = kChipDefaults[W83627HF];
    SensorReadings readings;
    MemoryStore store;
    MonitorSettings settings{store, channels, [](const std::string&) {}};
    SensorEntryPoints sensors{};
    MonitorContext context{channels, readings, settings, sensors, false};
    std::string folder;
    std::vector<std::string> reports;
};

TEST_F(MetricsExporterTest, WritesOnceTheWakeUpIsDoneThenWaitsOutTheSecondAndRemovesAtTheEnd) {
    auto exporter = MakeExporter(folder);
    exporter->CategoryCycleDone(ChannelCategory::Voltage, {false, false, false});
    // Written when the event loop runs again, not from inside the cycle.
    EXPECT_TRUE(exporter->WritePending());
    EXPECT_FALSE(fs::exists(fs::path(folder) / kMetricsFileName));
    // QTRY_VERIFY_WITH_TIMEOUT runs the event loop while it polls, and that is what lets the
    // posted write happen.
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->WritePending(), 500);
    EXPECT_NE(Exported().find("corvane_sensor_volts{category=\"voltage\",channel=\"+12V\"} 12.096"),
              std::string::npos);
    // Not read yet: no temperature reading, no zero in its place.
    EXPECT_EQ(Exported().find("corvane_sensor_celsius"), std::string::npos);

    // The next cycles within the second wait and are written together.
    readings.value[P12V] = 13.5;
    exporter->CategoryCycleDone(ChannelCategory::Temperature, {true, false, false});
    exporter->CategoryCycleDone(ChannelCategory::FanSpeed, {true, false, false});
    // The write is still pending and the file still shows the old +12V value: the second write
    // waits out the rest of the second.
    EXPECT_TRUE(exporter->WritePending());
    EXPECT_NE(Exported().find("channel=\"+12V\"} 12.096"), std::string::npos);
    // 5000 ms leaves room for that wait; the first write needed only 500.
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->WritePending(), 5000);
    const std::string text = Exported();
    EXPECT_NE(text.find("channel=\"+12V\"} 13.5"), std::string::npos) << text;
    EXPECT_NE(text.find("corvane_alarm{category=\"voltage\"} 1"), std::string::npos) << text;
    EXPECT_NE(text.find("corvane_sensor_celsius{category=\"temperature\",channel=\"CPU\"} 45.9"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("corvane_chip_info{chip=\"w83627hf-isa-0290\",bus=\"isa\"} 1"),
              std::string::npos);
    EXPECT_TRUE(reports.empty());

    // Destroying the exporter deletes the file it wrote.
    exporter.reset();
    EXPECT_FALSE(fs::exists(fs::path(folder) / kMetricsFileName));
}

TEST_F(MetricsExporterTest, FailingFolderIsReportedOnceAndTriedAgain) {
    const std::string missing = folder + "/later";
    auto exporter = MakeExporter(missing);
    // Three cycles, each awaited until nothing is pending, give three failed attempts, yet reports
    // must hold only the first.
    for (int cycle = 0; cycle < 3; ++cycle) {
        exporter->CategoryCycleDone(ChannelCategory::Voltage, {false, false, false});
        QTRY_VERIFY_WITH_TIMEOUT(!exporter->WritePending(), 5000);
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(missing), std::string::npos) << reports[0];

    // The folder appears: the next cycle writes.
    fs::create_directory(missing);
    exporter->CategoryCycleDone(ChannelCategory::Voltage, {false, false, false});
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(fs::path(missing) / kMetricsFileName), 5000);
    // Success after the failure adds no report.
    EXPECT_EQ(reports.size(), 1u);
}

// Without a folder the cycle has no exporter at all; with one, its category
// cycles reach the file.
TEST_F(MetricsExporterTest, CycleOwnsAnExporterOnlyWithAFolder) {
    // Built with a null tray and the harmless actions while metricsFolder is still empty, so
    // Metrics() is null.
    MonitorCycle quiet(context, nullptr, Harmless());
    EXPECT_EQ(quiet.Metrics(), nullptr);

    context.metricsFolder = folder;
    {
        MonitorCycle exporting(context, nullptr, Harmless());
        ASSERT_NE(exporting.Metrics(), nullptr);
        readings.fanRpm[0] = 0;
        // A stopped fan raises the fan-speed alarm, and Evaluate alone must pass that cycle on to
        // the exporter.
        exporting.Evaluate(ChannelCategory::FanSpeed);
        QTRY_VERIFY_WITH_TIMEOUT(!exporting.Metrics()->WritePending(), 500);
        const std::string text = Exported();
        EXPECT_NE(text.find("corvane_alarm{category=\"fan_speed\"} 1"), std::string::npos) << text;
        EXPECT_NE(text.find("corvane_sensor_rpm{category=\"fan_speed\",channel=\"CPU fan\"} 0"),
                  std::string::npos)
            << text;
    }
    // The cycle went out of scope and took its exporter with it, and the exporter took the file.
    EXPECT_FALSE(fs::exists(fs::path(folder) / kMetricsFileName));
    // Flushes the objects the destroyed cycles released with deleteLater, so they are freed while
    // the fixture's members still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace corvane
