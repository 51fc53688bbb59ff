// fake_page_host.h - a main frame stand-in for page tests: a 640 x 480
// client area, the page font, an in-memory settings store, a scripted
// sensor library, and a record of the timers and repaints asked for.
#ifndef CORVANE_UI_PAGES_TESTS_FAKE_PAGE_HOST_H
#define CORVANE_UI_PAGES_TESTS_FAKE_PAGE_HOST_H

#include "app/monitor_context.h"
#include "tests/support/memory_store.h"
#include "ui/pages/monitor_page.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

namespace corvane::testing {

// What the scripted sensor library answers; the entry points read it.
struct ScriptedSensors {
    double volts[6] = {12.096, -12.0, 5.0, -5.0, 3.3, 1.75};
    float celsius[2] = {45.9f, 30.0f};
    int rpm[2] = {4560, 2100};
    // Channels whose reads fail (DRV_ChannelReadOk says 0).
    std::array<bool, kChannelCount> failed{};
    int calls = 0;
};
ScriptedSensors& Script();
SensorEntryPoints ScriptedEntryPoints();

class FakePageHost final : public PageHost {
public:
    explicit FakePageHost(ChipIndex chip = W83627HF);
    ~FakePageHost() override;

    QWidget* ClientArea() override { return &client; }
    MonitorContext& Context() override { return context; }
    const QFont& FixedFont() const override { return font; }
    int FixedCharWidth() const override { return charWidth; }
    int FixedCharHeight() const override { return charHeight; }
    void SetTimer(FrameTimer id, int milliseconds) override {
        timers.push_back({id, milliseconds});
    }
    void InvalidateClient(const QRect& rect) override { invalidated.push_back(rect); }
    PageSlot CurrentPageIndex() const override { return currentPage; }
    CMonitorPage* Page(PageSlot slot) const override { return pages[SlotIndex(slot)]; }

    // The named value as stored, e.g. Stored(ChannelItem(P12V), kUpper).
    std::string Stored(int item, int kind) const;
    void SetStored(int item, int kind, double value);

    struct TimerCall {
        int id;
        int milliseconds;
    };

    QWidget client;
    QFont font;
    int charWidth;
    int charHeight;
    ChannelTable channels;
    SensorReadings readings;
    MemoryStore store;
    std::vector<std::string> reports;  // what the settings reported
    MonitorSettings settings;
    SensorEntryPoints sensors;
    MonitorContext context;
    std::vector<TimerCall> timers;
    std::vector<QRect> invalidated;
    PageSlot currentPage = PageSlot::Voltage;
    // What Page() answers; a test registers the pages it made.
    std::array<CMonitorPage*, kPageCount> pages{};
};

}  // namespace corvane::testing

#endif  // CORVANE_UI_PAGES_TESTS_FAKE_PAGE_HOST_H
