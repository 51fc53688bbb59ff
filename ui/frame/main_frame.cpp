#include "ui/frame/main_frame.h"

#include "app/monitor_context.h"
#include "monitor/monitor_cycle.h"
#include "platform/install_layout.h"
#include "platform/message_box.h"
#include "platform/resident_pages.h"
#include "platform/trace.h"
#include "platform/window_activation.h"
#include "ui/controls/skin.h"
#include "ui/frame/tray.h"
#include "ui/pages/page_factory.h"
#include "ui/scenes/scene_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmapCache>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#include <cstdio>

#include <malloc.h>

namespace corvane {

namespace {

const QColor kDarkBevel(50, 50, 0);
const QRect kPageArea(20, 60, 480, 366);
// The Help button's control id, which names it to the tests.
constexpr int kHelpButtonId = 1008;

// Long enough that closing the window and opening it again at once costs
// nothing, short enough that the tray soon is back to its own size.
constexpr int kDefaultReleaseDelayMs = 10000;

int ReleaseDelay() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("CORVANE_RELEASE_DELAY_MS", &ok);
    return ok && ms >= 0 ? ms : kDefaultReleaseDelayMs;
}

void LineWithoutEnd(QPainter& painter, int x1, int y1, int x2, int y2) {
    int dx = (x2 > x1) - (x2 < x1);
    int dy = (y2 > y1) - (y2 < y1);
    if (dx || dy) {
        painter.drawLine(x1, y1, x2 - dx, y2 - dy);
    }
}

}  // namespace

CMainFrame::CMainFrame(MonitorContext& context)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      context_(context),
      fixedFont_(corvane::FixedFont()),
      charSize_(FixedCharSize()) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(Icon(res::kProgramIcon));
    setFixedSize(640, 480);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int id = 1; id < static_cast<int>(timers_.size()); ++id) {
        connect(&timers_[id], &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(ReleaseDelay());
    connect(&releaseTimer_, &QTimer::timeout, this, &CMainFrame::ReleaseWindowResources);

    auto select = [this](int index) { OnGroupButton(index); };
    groupButtons_[0] = std::make_unique<GroupButton>(0, 516, 20, this, select);
    groupButtons_[1] = std::make_unique<GroupButton>(1, 516, 60, this, select);
    groupButtons_[0]->SetVisible(true);
    groupButtons_[1]->SetVisible(true);
    groupButtons_[0]->SetLamp(true);

    helpButton_ = new EllipseButton(516, 100, 100, 38, this, kHelpButtonId);
    helpButton_->SetHitRegion(QRegion(0, 0, 100, 38, QRegion::Ellipse));
    helpButton_->LoadBitmaps(res::kHelpButtonMask, res::kHelpButton, res::kHelpButtonPressed);
    helpButton_->show();
    connect(helpButton_, &EllipseButton::Clicked, this, [this] { OnCommand(FrameCommand::Help); });

    groupButtons_[2] = std::make_unique<GroupButton>(2, 20, 20, this, select);
    groupButtons_[3] = std::make_unique<GroupButton>(3, 400, 20, this, select);

    tabStrip_ = new PageTabStrip(this);
    connect(tabStrip_, &PageTabStrip::SelectionChanged, this, [this](int tab) {
        if (tab != tab_) {
            tab_ = tab;
            SwitchPages();
        }
    });

    auto* sidePanel = new CSidePanelScene(this, context_.engine3D);
    connect(sidePanel, &CSceneView::Started, this, &CMainFrame::UpdateIdleTimers);
    sidePanel_ = sidePanel;

    // The device library is read once, just before the first page that
    // lists its classes.
    bool devicesLoaded = false;
    for (PageSlot slot : kPageSlots) {
        if (PageListsDevices(slot) && !devicesLoaded) {
            LoadDevices();
            devicesLoaded = true;
        }
        pages_[SlotIndex(slot)] = CreatePage(slot, this, &devices_);
    }
    Page(PageSlot::Summary)->Show();

    tray_ = new TrayIcon(this, [this](FrameCommand toggle) {
        return toggle == FrameCommand::ToggleWarningLines ? cycle_->WarningLinesEnabled()
                                                          : cycle_->ShutdownPromptEnabled();
    });
    cycle_ = std::make_unique<MonitorCycle>(context_, tray_);
    connect(cycle_.get(), &MonitorCycle::TickNeeded, this, &CMainFrame::UpdateIdleTimers);
    connect(tray_, &TrayIcon::Command, this, &CMainFrame::OnCommand);
    connect(tray_, &TrayIcon::OpenRequested, this, &CMainFrame::RestoreFromTray);

    built_ = true;
    for (int id = 1; id < static_cast<int>(timers_.size()); ++id) {
        if (pendingTimers_[id]) {
            timers_[id].start();
        }
    }
    // Timers 1 and 8 run only while they have something to show.
    UpdateIdleTimers();
    tray_->Add();
    trayFiles_ = MappedFiles();

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // A screen that shrinks must not leave the window where nobody can
    // reach its title bar.
    WatchScreen(QGuiApplication::primaryScreen());
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &CMainFrame::WatchScreen);
}

CMainFrame::~CMainFrame() {
    for (QTimer& timer : timers_) {
        timer.stop();
    }
    // Pages hold controls of this window: they go before it does.
    for (auto& page : pages_) {
        page.reset();
    }
    cycle_.reset();
}

void CMainFrame::LoadDevices() {
    std::string missing;
    std::string loaderError;
    // No timer runs before the frame is whole (SetTimer), so nothing
    // reaches this half-built frame while a message box runs its loop.
    RequireLibrary(LoadDeviceClasses(&devices_, &missing, &loaderError), "DEVRIN.DLL", missing,
                   loaderError);
}

void CMainFrame::SetTimer(FrameTimer timer, int milliseconds) {
    if (timer <= 0 || timer >= static_cast<int>(timers_.size())) {
        return;
    }
    periods_[timer] = std::max(1, milliseconds);
    if (!built_) {
        timers_[timer].setInterval(periods_[timer]);
        pendingTimers_[timer] = true;
        return;
    }
    if (timer == kDiskUsageTimer || timer == kMemoryUsageTimer) {
        UpdateIdleTimers();
        return;
    }
    timers_[timer].start(periods_[timer]);
}

void CMainFrame::BatchStoreReads() {
    if (storeReadsBatched_) {
        return;
    }
    // The category timers usually run out together; their polls and
    // evaluations read the store through one snapshot, ended as soon as the
    // event loop has handled this wake-up.
    storeReadsBatched_ = true;
    context_.settings.Store().BeginReads();
    QTimer::singleShot(0, this, [this] {
        context_.settings.Store().EndReads();
        storeReadsBatched_ = false;
    });
}

void CMainFrame::UpdateIdleTimers() {
    // Timer 1 animates a tab nobody sees while the window is hidden or in
    // Basic mode; timer 8 has work only while a line or an alarm is up, or
    // while a 3D scene is on show.
    if (isVisible() && mode_ == 1 && tabStrip_->Count() > 0) {
        if (!timers_[kTabAnimationTimer].isActive()) {
            timers_[kTabAnimationTimer].start(500);
        }
    } else {
        timers_[kTabAnimationTimer].stop();
    }
    // Timers 6 and 7 only refresh what their page shows, and Show reads
    // afresh: while the page is not on show they need not wake the program.
    for (FrameTimer usage : {kDiskUsageTimer, kMemoryUsageTimer}) {
        const bool onShow = isVisible() && CurrentPageIndex() == PolledPage(usage);
        if (onShow && periods_[usage] > 0) {
            if (!timers_[usage].isActive()) {
                timers_[usage].start(periods_[usage]);
            }
        } else {
            timers_[usage].stop();
        }
    }
    if ((cycle_ && cycle_->NeedsTick()) || CSceneView::AnyAnimating()) {
        if (!timers_[kTickTimer].isActive()) {
            timers_[kTickTimer].start(50);
        }
    } else {
        timers_[kTickTimer].stop();
    }
}

void CMainFrame::OnTimer(int id) {
    switch (id) {
    case kTabAnimationTimer:
        tabStrip_->RedrawSelected();
        break;
    case kTemperatureTimer:
    case kVoltageTimer:
    case kFanSpeedTimer: {
        BatchStoreReads();
        Page(PolledPage(static_cast<FrameTimer>(id)))->Poll();
        if (CurrentPageIndex() == PageSlot::Summary) {
            Page(PageSlot::Summary)->Poll();
        }
        cycle_->Evaluate(id == kVoltageTimer       ? ChannelCategory::Voltage
                         : id == kTemperatureTimer ? ChannelCategory::Temperature
                                                   : ChannelCategory::FanSpeed);
        UpdateIdleTimers();
        break;
    }
    case kCpuUsageTimer:
    case kDiskUsageTimer:
    case kMemoryUsageTimer:
        Page(PolledPage(static_cast<FrameTimer>(id)))->Poll();
        break;
    case kTickTimer:
        if (cycle_->NeedsTick()) {
            cycle_->Tick();
        }
        CSceneView::TickAll();
        UpdateIdleTimers();
        break;
    default:
        break;
    }
}

void CMainFrame::paintEvent(QPaintEvent*) {
    if (!artLoaded_) {
        artLoaded_ = true;
        skin_ = Bitmap(res::kSkin);
        pageBackdrop_ = Bitmap(res::kPageBackdrop);
        basicPicture_ = Bitmap(res::kBasicPicture);
    }
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (skin_.isNull()) {
        painter.fillRect(rect(), QColor(60, 62, 66));
    } else {
        painter.drawPixmap(0, 0, skin_);
    }
    if (pageBackdrop_.isNull()) {
        painter.fillRect(kPageArea, QColor(30, 32, 36));
    } else {
        painter.drawPixmap(kPageArea.topLeft(), pageBackdrop_);
    }

    painter.setPen(Qt::white);
    for (int i = 0; i <= 4; ++i) {
        LineWithoutEnd(painter, i, i, w - i, i);
        LineWithoutEnd(painter, i, i, i, h - i);
    }
    for (int i = 0; i <= 3; ++i) {
        LineWithoutEnd(painter, 20 + i, 60 + i, 500 - i, 60 + i);
        LineWithoutEnd(painter, 20 + i, 60 + i, 20 + i, 426 - i);
    }
    painter.setPen(kDarkBevel);
    for (int i = 0; i <= 5; ++i) {
        LineWithoutEnd(painter, i, h - i, w - i + 1, h - i);
        LineWithoutEnd(painter, w - i, i, w - i, h - i);
    }
    for (int i = 0; i <= 4; ++i) {
        LineWithoutEnd(painter, 20 + i, 426 - i, 501 - i, 426 - i);
        LineWithoutEnd(painter, 500 - i, 60 + i, 500 - i, 426 - i);
    }

    if (mode_ == 0) {
        painter.drawPixmap(26, 66, basicPicture_);
    }
    painter.setFont(fixedFont_);
    if (CMonitorPage* page = Page(CurrentPageIndex())) {
        page->PaintOnFrame(painter);
    }
}

void CMainFrame::OnGroupButton(int index) {
    if (index <= 1) {
        groupButtons_[0]->SetLamp(index == 0);
        groupButtons_[1]->SetLamp(index == 1);
        SetMode(index);
    } else {
        groupButtons_[2]->SetLamp(index == 2);
        groupButtons_[3]->SetLamp(index == 3);
        SetGroup(index - 2);
    }
}

void CMainFrame::SetMode(int mode) {
    if (mode == mode_) {
        return;
    }
    mode_ = mode;
    group_ = 0;
    tab_ = 0;
    const bool advanced = mode == 1;
    groupButtons_[2]->SetVisible(advanced);
    groupButtons_[3]->SetVisible(advanced);
    if (advanced) {
        groupButtons_[2]->SetLamp(true);
        groupButtons_[3]->SetLamp(false);
        RefillTabStrip();
    } else {
        tabStrip_->hide();
        SwitchPages();
    }
    UpdateIdleTimers();
}

void CMainFrame::SetGroup(int group) {
    if (group == group_) {
        return;
    }
    group_ = group;
    RefillTabStrip();
    UpdateIdleTimers();
}

void CMainFrame::RefillTabStrip() {
    tab_ = 0;
    tabStrip_->Refill(group_);
    SwitchPages();
}

void CMainFrame::SwitchPages() {
    CMonitorPage* current = Page(CurrentPageIndex());
    update(kPageArea);
    for (auto& page : pages_) {
        page->Hide();
    }
    current->Show();
    current->OnActivated();
    UpdateIdleTimers();
}

void CMainFrame::OnCommand(FrameCommand command) {
    switch (command) {
    case FrameCommand::Help:
        OpenHelp();
        break;
    case FrameCommand::ToggleWarningLines:
        cycle_->ToggleWarningLines();
        UpdateIdleTimers();
        break;
    case FrameCommand::ToggleShutdownPrompt:
        cycle_->ToggleShutdownPrompt();
        break;
    case FrameCommand::About: {
        CAboutDialog about(this);
        about.exec();
        break;
    }
    case FrameCommand::HomePage:
        RunHomePageCommand();
        break;
    case FrameCommand::Exit:
        tray_->Remove();
        QCoreApplication::exit(0);
        break;
    default:
        break;
    }
}

void CMainFrame::OpenHelp() {
    // An installed program has its page in its data folder; one run from the
    // build tree keeps the working-directory rule (scripts/run starts it in res/).
    const QString relative = QStringLiteral("/Picture/Kestra.HTML");
    QString page = QString::fromStdString(InstalledDataDir()) + relative;
    if (InstalledDataDir().empty() || !QFileInfo::exists(page)) {
        page = QDir::currentPath() + relative;
    }
    // Openers differ in how (and whether) they tell of a missing file, often
    // only on their standard error: the program says it itself.
    if (!QFileInfo(page).isFile()) {
        ReportFailure(
            QStringLiteral("The help page %1 cannot be opened: there is no such file.").arg(page));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page))) {
        ReportFailure(QStringLiteral("The help page %1 cannot be opened: no program to show it "
                                     "could be started.")
                          .arg(page));
    }
}

void CMainFrame::RunHomePageCommand() {
    // The command is a program and its arguments, never a shell line.
    std::optional<std::string> line = context_.settings.ReadText(kHomePageCommandName);
    if (!line) {
        return;
    }
    QStringList words = QProcess::splitCommand(QString::fromStdString(*line));
    if (words.isEmpty()) {
        return;
    }
    QString program = words.takeFirst();
    QProcess process;
    process.setProgram(program);
    process.setArguments(words);
    if (!process.startDetached()) {
        ReportFailure(QStringLiteral("The home page command %1 cannot be started: %2")
                          .arg(program, process.errorString()));
    }
}

void CMainFrame::ReportFailure(const QString& text) {
    std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    ShowModelessWarning(failure_, text, QStringLiteral("CommandFailed"), this);
}

void CMainFrame::RestoreFromTray() { BringToFront(this); }

void CMainFrame::WatchScreen(QScreen* screen) {
    if (watchedScreen_) {
        disconnect(watchedScreen_, nullptr, this, nullptr);
    }
    watchedScreen_ = screen;
    if (screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &CMainFrame::KeepOnScreen);
        connect(screen, &QScreen::geometryChanged, this, &CMainFrame::KeepOnScreen);
        KeepOnScreen();
    }
}

void CMainFrame::KeepOnScreen() {
    QScreen* shown = screen() ? screen() : watchedScreen_.data();
    if (!shown) {
        return;
    }
    const QRect frame = frameGeometry();
    const QPoint place = PlaceInside(frame, shown->availableGeometry());
    if (place != frame.topLeft()) {
        TraceLine("MainFrame moved inside the screen");
        move(place);
    }
}

QPoint PlaceInside(const QRect& window, const QRect& area) {
    // Each axis on its own: pulled back from the far edge first, then from
    // the near one, so a window larger than the area keeps its top-left
    // corner (and title bar) in view.
    int x = window.x();
    int y = window.y();
    if (x + window.width() > area.x() + area.width()) {
        x = area.x() + area.width() - window.width();
    }
    if (x < area.x()) {
        x = area.x();
    }
    if (y + window.height() > area.y() + area.height()) {
        y = area.y() + area.height() - window.height();
    }
    if (y < area.y()) {
        y = area.y();
    }
    return QPoint(x, y);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Closing only hides: the program lives on in the tray.
    event->ignore();
    hide();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // What a release let go is made again as the first show made it: the
    // art at the first paint, each scene's GL side as the scene shows.
    releaseTimer_.stop();
    released_ = false;
    // The page on show wrote nothing while the window was away; bring its
    // figures up to date before the window is painted.
    if (built_) {
        Page(CurrentPageIndex())->Show();
    }
    UpdateIdleTimers();
}

void CMainFrame::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimised the window still counts as shown.
    if (built_ && !isVisible()) {
        releaseTimer_.start();
    }
    UpdateIdleTimers();
}

void CMainFrame::ReleaseWindowResources() {
    if (isVisible()) {
        return;
    }
    // The scenes' contexts, windows, textures and meshes, the OpenGL
    // driver's own heap with them; the models, and so the animation's
    // place, stay.
    CSceneView::ReleaseAll();
    artLoaded_ = false;
    skin_ = QPixmap();
    pageBackdrop_ = QPixmap();
    basicPicture_ = QPixmap();
    QPixmapCache::clear();
    UpdateIdleTimers();
    // Freed memory stays with the process until the allocator is told:
    // the tray is where the program spends most of its life.
    malloc_trim(0);
    // The OpenGL driver stays loaded (its compiler can never be unloaded),
    // but its code need not stay resident until the window is next shown.
    DropCleanFilePages(trayFiles_);
    released_ = true;
    TraceLine("MainFrame hidden: window resources released");
}

}  // namespace corvane
