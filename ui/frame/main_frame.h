// main_frame.h - the program's one top-level window: the 640 x 480 skinned
// frame, its navigation, the thirteen pages, the timers and the tray icon.
#ifndef CORVANE_UI_FRAME_MAIN_FRAME_H
#define CORVANE_UI_FRAME_MAIN_FRAME_H

#include "app/device_classes.h"
#include "ui/controls/navigation.h"
#include "ui/frame/frame_command.h"
#include "ui/pages/monitor_page.h"

#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <set>
#include <string>

class QMessageBox;

namespace corvane {

class MonitorCycle;
class TrayIcon;

class CMainFrame final : public QWidget, public PageHost {
    Q_OBJECT
public:
    explicit CMainFrame(MonitorContext& context);
    ~CMainFrame() override;

    // PageHost
    QWidget* ClientArea() override { return this; }
    MonitorContext& Context() override { return context_; }
    const QFont& FixedFont() const override { return fixedFont_; }
    int FixedCharWidth() const override { return charSize_.width(); }
    int FixedCharHeight() const override { return charSize_.height(); }
    void SetTimer(FrameTimer timer, int milliseconds) override;
    void InvalidateClient(const QRect& rect) override { update(rect); }
    PageSlot CurrentPageIndex() const override { return CurrentPageFor(mode_, group_, tab_); }

    // The commands of the tray menu, the Help button and the home page.
    void OnCommand(FrameCommand command);
    // Restores the window from the tray and raises it above the others.
    void RestoreFromTray();

    CMonitorPage* Page(PageSlot slot) const override { return pages_[SlotIndex(slot)].get(); }
    MonitorCycle& Cycle() const { return *cycle_; }
    int Mode() const { return mode_; }
    int Group() const { return group_; }
    int Tab() const { return tab_; }
    bool TimerRunning(FrameTimer timer) const { return timers_[timer].isActive(); }
    // How long the window stays hidden before what only it needs (the
    // scenes' GL side, the decoded art) is let go; 10 s unless
    // CORVANE_RELEASE_DELAY_MS says otherwise.
    void SetReleaseDelay(int milliseconds) { releaseTimer_.setInterval(milliseconds); }
    // True from that release until the window is shown again.
    bool WindowReleased() const { return released_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnGroupButton(int index);
    void SetMode(int mode);
    void SetGroup(int group);
    void RefillTabStrip();
    void SwitchPages();
    void OnTimer(int id);
    void UpdateIdleTimers();
    // Lets the reads of the store until the event loop turns share one look
    // at the file (ValueStore::BeginReads).
    void BatchStoreReads();
    void RunHomePageCommand();
    void OpenHelp();
    void WatchScreen(QScreen* screen);
    // Moves the window back inside its screen's available area when part of
    // it lies outside.
    void KeepOnScreen();
    // Binds the device library and reads its classes into devices_; a
    // library that cannot be bound ends the program.
    void LoadDevices();
    // Says what failed in a modeless message box (and on standard error).
    void ReportFailure(const QString& text);
    // Lets go of what only the shown window needs and gives the freed heap
    // back; showing the window makes it again, as the first show did.
    void ReleaseWindowResources();

    MonitorContext& context_;
    QFont fixedFont_;
    QSize charSize_;
    // The window's own art, decoded at its first paint: a program that stays
    // in the tray never needs these 2.6 MB.
    bool artLoaded_ = false;
    QPixmap skin_;
    QPixmap pageBackdrop_;
    QPixmap basicPicture_;
    std::array<std::unique_ptr<GroupButton>, 4> groupButtons_;
    EllipseButton* helpButton_ = nullptr;
    PageTabStrip* tabStrip_ = nullptr;
    QWidget* sidePanel_ = nullptr;
    DeviceClassList devices_;  // shared by the storage and device pages; outlives them
    std::array<std::unique_ptr<CMonitorPage>, kPageCount> pages_;
    std::unique_ptr<MonitorCycle> cycle_;
    TrayIcon* tray_ = nullptr;
    QPointer<QMessageBox> failure_;
    std::array<QTimer, 9> timers_;  // by id; 0 unused
    // Timers the pages ask for while the frame is being built start once it
    // is whole: a page's message box runs an event loop meanwhile.
    bool built_ = false;
    bool storeReadsBatched_ = false;
    std::array<bool, 9> pendingTimers_{};
    std::array<int, 9> periods_{};  // as the pages asked for them
    int mode_ = 0;
    int group_ = 0;
    int tab_ = 0;
    QPointer<QScreen> watchedScreen_;
    QTimer releaseTimer_;
    bool released_ = false;
    // The files the program maps while it only sits in the tray.
    std::set<std::string> trayFiles_;
};

// Where a window with outer rectangle `window` goes so that it lies inside
// `area`: unchanged when it already does; the top-left corner wins when it
// is larger than `area`.
QPoint PlaceInside(const QRect& window, const QRect& area);

}  // namespace corvane

#endif  // CORVANE_UI_FRAME_MAIN_FRAME_H
