// monitor_page.h - the page interface and what a page may ask of the main
// frame that owns it.
//
// A page is not a window: it creates its controls as children of the frame's
// client area at fixed positions inside the page area (20, 60)-(500, 426),
// wires them to its own slots, draws its captions onto the client area from
// PaintOnFrame, which the frame's paint calls for the current page after the
// skin, and is polled by the frame's category timers whether it is shown or
// not.  A poll keeps the page's figures and history; the texts it writes only
// while they are on screen, since a hidden text costs the tray-idle program
// its formatting for nothing.
#ifndef CORVANE_UI_PAGES_MONITOR_PAGE_H
#define CORVANE_UI_PAGES_MONITOR_PAGE_H

#include "ui/pages/page_slot.h"

#include <QFont>
#include <QObject>
#include <QRect>

class QPainter;
class QWidget;

namespace corvane {

class CMonitorPage;
struct MonitorContext;

// Timer ids of the frame; pages start 2 to 7 while they are constructed.
enum FrameTimer : int {
    kTabAnimationTimer = 1,
    kTemperatureTimer = 2,
    kVoltageTimer = 3,
    kFanSpeedTimer = 4,
    kCpuUsageTimer = 5,
    kDiskUsageTimer = 6,
    kMemoryUsageTimer = 7,
    kTickTimer = 8,
};

// The page a category or usage timer polls (timers 2 to 7).
constexpr PageSlot PolledPage(FrameTimer timer) {
    switch (timer) {
    case kVoltageTimer:
        return PageSlot::Voltage;
    case kTemperatureTimer:
        return PageSlot::Temperature;
    case kFanSpeedTimer:
        return PageSlot::FanSpeed;
    case kCpuUsageTimer:
        return PageSlot::CpuUsage;
    case kDiskUsageTimer:
        return PageSlot::DiskUsage;
    case kMemoryUsageTimer:
        return PageSlot::MemoryUsage;
    default:
        return PageSlot::Spare;
    }
}

class PageHost {
public:
    virtual ~PageHost() = default;
    // The 640 x 480 client area; pages parent their controls to it.
    virtual QWidget* ClientArea() = 0;
    virtual MonitorContext& Context() = 0;
    // The fixed-pitch page font and the measured size of its "8".
    virtual const QFont& FixedFont() const = 0;
    virtual int FixedCharWidth() const = 0;
    virtual int FixedCharHeight() const = 0;
    // (Re)starts a frame timer with the given period.
    virtual void SetTimer(FrameTimer timer, int milliseconds) = 0;
    // Asks for a repaint of part of the client area (the page's texts are
    // drawn from PaintOnFrame).
    virtual void InvalidateClient(const QRect& rect) = 0;
    // The slot of the page on show.
    virtual PageSlot CurrentPageIndex() const = 0;
    // The page in `slot` once the frame has created it, else null; the
    // setting page hands its limits and intervals to the sensor pages with it.
    virtual CMonitorPage* Page(PageSlot /*slot*/) const { return nullptr; }
};

// A page's controls report to it through Qt signals connected to its slots;
// the frame calls the rest directly.
class CMonitorPage : public QObject {
    Q_OBJECT
public:
    explicit CMonitorPage(PageHost* frame) : frame_(frame) {}
    ~CMonitorPage() override = default;

    // Makes the page's controls visible and writes its texts from the latest
    // figures; safe to call again and again.  The frame also calls it when
    // the window comes back from the tray.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // One poll of the page's category timer.
    virtual void Poll() {}
    // The page has just become the one on show.
    virtual void OnActivated() {}
    // The polling interval, in whole seconds, from the setting page.
    virtual void SetInterval(int /*seconds*/) {}
    // Limits of the page's chart `chartIndex` from the setting page; false
    // when they could not be stored (the chart keeps the limits in force).
    virtual bool SetLimits(int /*chartIndex*/, double /*upper*/, double /*lower*/) { return true; }

    // Draws the page's texts onto the client area; called from every paint
    // of the frame for the page on show, after the skin.
    virtual void PaintOnFrame(QPainter& /*painter*/) {}

public slots:
    // A chart of the page painted with these limits (see
    // CHistoryChart::LimitLinesMoved).
    virtual void OnLimitLinesMoved(double /*upper*/, double /*lower*/, int /*chartId*/) {}

protected:
    PageHost* frame_;
};

// The spare slot, and every slot whose page does not exist yet.
class CEmptyPage final : public CMonitorPage {
    Q_OBJECT
public:
    using CMonitorPage::CMonitorPage;
    void Show() override {}
    void Hide() override {}
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_MONITOR_PAGE_H
