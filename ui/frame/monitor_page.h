// monitor_page.h - the page interface and what a page may ask of the main
// frame that owns it.
//
// A page is not a window: it creates its controls as children of the frame's
// client area at fixed positions inside the page area (20, 60)-(500, 426),
// draws its captions onto the client area from PaintOnFrame, which the
// frame's paint calls for the current page after the skin, and is polled by
// the frame's category timers whether it is shown or not.
#ifndef CORVANE_UI_FRAME_MONITOR_PAGE_H
#define CORVANE_UI_FRAME_MONITOR_PAGE_H

#include <QFont>
#include <QRect>

class QPainter;
class QPixmap;
class QWidget;

namespace corvane {

struct MonitorContext;

// The one field of a notify header that pages read.
struct NotifyHeader {
    int code = 0;
};
inline constexpr int kUpDownPositionChanging = -722;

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
    // (Re)starts frame timer `id` with the given period.
    virtual void SetTimer(int id, int milliseconds) = 0;
    // Asks for a repaint of part of the client area (the page's texts are
    // drawn from PaintOnFrame).
    virtual void InvalidateClient(const QRect& rect) = 0;
    // Index of the page on show (0..12).
    virtual int CurrentPageIndex() const = 0;
};

class CMonitorPage {
public:
    explicit CMonitorPage(PageHost* frame) : frame_(frame) {}
    virtual ~CMonitorPage() = default;
    CMonitorPage(const CMonitorPage&) = delete;
    CMonitorPage& operator=(const CMonitorPage&) = delete;

    // Makes the page's controls visible; safe to call again and again.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Poll() {}
    virtual int OnNotify(int /*controlId*/, const NotifyHeader* /*header*/, long* /*result*/) {
        return 0;
    }
    virtual int OnCommand(long /*wParam*/, long /*lParam*/) { return 0; }
    virtual void OnDrawItem(int /*controlId*/, QPainter& /*painter*/, const QRect& /*rect*/,
                            bool /*pressed*/) {}
    virtual void OnLimitLinesMoved(double /*upper*/, double /*lower*/, int /*chartId*/) {}
    virtual void SetInterval(int /*seconds*/) {}
    virtual void SetLimits(int /*chartIndex*/, double /*upper*/, double /*lower*/) {}
    virtual void Draw(QPainter& /*painter*/) {}
    virtual void OnActivated() {}

    // Draws the page's texts onto the client area; called from every paint
    // of the frame for the page on show, after the skin.
    virtual void PaintOnFrame(QPainter& /*painter*/) {}

protected:
    PageHost* frame_;
};

// Slot 12, and every slot whose page does not exist yet.
class CEmptyPage final : public CMonitorPage {
public:
    using CMonitorPage::CMonitorPage;
    void Show() override {}
    void Hide() override {}
};

}  // namespace corvane

#endif  // CORVANE_UI_FRAME_MONITOR_PAGE_H
