#include "ui/controls/navigation.h"
#include "app/monitor_context.h"
#include "app/value_store.h"
#include "monitor/monitor_cycle.h"
#include "ui/controls/skin.h"
#include "ui/frame/main_frame.h"
#include "ui/frame/tray.h"
#include "ui/pages/voltage_page.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace corvane {
namespace {

TEST(CurrentPage, EveryModeGroupAndTab) {
    EXPECT_EQ(CurrentPageFor(0, 0, 0), PageSlot::Summary);
    EXPECT_EQ(CurrentPageFor(0, 1, 3), PageSlot::Summary);  // Basic ignores group and tab
    const PageSlot monitoring[] = {PageSlot::Voltage,  PageSlot::Temperature, PageSlot::FanSpeed,
                                   PageSlot::CpuUsage, PageSlot::DiskUsage,   PageSlot::MemoryUsage,
                                   PageSlot::Setting};
    for (int tab = 0; tab < 7; ++tab) {
        EXPECT_EQ(CurrentPageFor(1, 0, tab), monitoring[tab]) << tab;
    }
    const PageSlot information[] = {PageSlot::Storage, PageSlot::MemoryModule, PageSlot::Device,
                                    PageSlot::Dmi};
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(CurrentPageFor(1, 1, tab), information[tab]) << tab;
    }
    EXPECT_EQ(CurrentPageFor(1, 2, 0), PageSlot::Spare);
}

TEST(Skin, FixedFontIsTheMonospacedFamilyNearEightByTwelve) {
    QFontInfo info(FixedFont());
    EXPECT_TRUE(info.fixedPitch());
    QSize size = FixedCharSize();
    EXPECT_GE(size.width(), 6);
    EXPECT_LE(size.width(), 9);
    EXPECT_GE(size.height(), 11);
    EXPECT_LE(size.height(), 16);
}

TEST(GroupButton, LampImageIsGreyWithADarkOrBrightLamp) {
    QImage off = GroupButton::LampImage("Basic", false).toImage();
    QImage on = GroupButton::LampImage("Basic", true).toImage();
    ASSERT_EQ(off.size(), QSize(99, 16));
    EXPECT_EQ(QColor(off.pixel(98, 15)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(off.pixel(6, 8)), QColor(0, 48, 0));
    EXPECT_EQ(QColor(on.pixel(6, 8)), QColor(0, 255, 0));
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/corvane-frame-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        std::string error;
        store_ = SqliteValueStore::Open(dir_ + "/registry.db", &error);
        ASSERT_TRUE(store_) << error;
        channels_ = kChipDefaults[W83627HF];
        settings_ = std::make_unique<MonitorSettings>(*store_, channels_, nullptr);
        settings_->StartUp(channels_);
        context_ = std::make_unique<MonitorContext>(
            MonitorContext{channels_, readings_, *settings_, api_, false});
        frame_ = std::make_unique<CMainFrame>(*context_);
    }
    void TearDown() override {
        frame_.reset();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    QWidget* Button(int id) {
        return frame_->findChild<QWidget*>(QStringLiteral("groupButton%1").arg(id));
    }
    // The lamp label sits 18 pixels above its button, inside the frame.
    QWidget* Label(int id) {
        QWidget* button = Button(id);
        return frame_->childAt(button->geometry().topLeft() + QPoint(50, -10));
    }
    PageTabStrip* Strip() { return frame_->findChild<PageTabStrip*>(QStringLiteral("tabStrip")); }

    std::string dir_;
    std::unique_ptr<SqliteValueStore> store_;
    ChannelTable channels_{};
    SensorReadings readings_{};
    SensorEntryPoints api_{};
    std::unique_ptr<MonitorSettings> settings_;
    std::unique_ptr<MonitorContext> context_;
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(FrameTest, StartsInBasicModeWithClientAreaOf640By480) {
    EXPECT_EQ(frame_->size(), QSize(640, 480));
    EXPECT_EQ(frame_->minimumSize(), frame_->maximumSize());
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Summary);
    EXPECT_FALSE(Strip()->isVisibleTo(frame_.get()));
    EXPECT_FALSE(Button(1004)->isVisibleTo(frame_.get()));
    EXPECT_TRUE(Button(1002)->isVisibleTo(frame_.get()));
}

TEST_F(FrameTest, PressingGroupButtonsSwitchesPagesBeforeRelease) {
    // Advanced: the Voltage page with seven tabs, at the press already.
    QTest::mousePress(Button(1003), Qt::LeftButton);
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Voltage);
    EXPECT_EQ(Strip()->Count(), 7);
    EXPECT_TRUE(Strip()->isVisibleTo(frame_.get()));
    EXPECT_TRUE(Button(1004)->isVisibleTo(frame_.get()));
    QTest::mouseRelease(Button(1003), Qt::LeftButton);

    // A tab click selects its page.
    QTest::mouseClick(Strip(), Qt::LeftButton, {}, Strip()->ItemRect(4).center());
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::DiskUsage);

    // Information: four tabs, the Storage page; the fourth tab is DMI.
    QTest::mousePress(Button(1005), Qt::LeftButton);
    EXPECT_EQ(Strip()->Count(), 4);
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Storage);
    QTest::mouseClick(Strip(), Qt::LeftButton, {}, Strip()->ItemRect(3).center());
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Dmi);

    // Monitoring again: seven tabs and the Voltage page.
    QTest::mousePress(Button(1004), Qt::LeftButton);
    EXPECT_EQ(Strip()->Count(), 7);
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Voltage);

    // Basic resets group and tab; Advanced then starts at Voltage again.
    QTest::mouseClick(Strip(), Qt::LeftButton, {}, Strip()->ItemRect(2).center());
    QTest::mousePress(Button(1002), Qt::LeftButton);
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Summary);
    EXPECT_FALSE(Strip()->isVisibleTo(frame_.get()));
    EXPECT_FALSE(Button(1005)->isVisibleTo(frame_.get()));
    QTest::mousePress(Button(1003), Qt::LeftButton);
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Voltage);
    EXPECT_EQ(frame_->Tab(), 0);
}

TEST_F(FrameTest, UsageTimersRunOnlyForTheirPageOnShow) {
    // Hidden in the tray: the CPU usage keeps sampling, disk and memory rest.
    EXPECT_TRUE(frame_->TimerRunning(kCpuUsageTimer));
    EXPECT_FALSE(frame_->TimerRunning(kDiskUsageTimer));
    EXPECT_FALSE(frame_->TimerRunning(kMemoryUsageTimer));
    frame_->show();
    QTest::mousePress(Button(1003), Qt::LeftButton);
    QTest::mouseRelease(Button(1003), Qt::LeftButton);
    EXPECT_FALSE(frame_->TimerRunning(kDiskUsageTimer));
    QTest::mouseClick(Strip(), Qt::LeftButton, {}, Strip()->ItemRect(4).center());
    EXPECT_TRUE(frame_->TimerRunning(kDiskUsageTimer));
    EXPECT_FALSE(frame_->TimerRunning(kMemoryUsageTimer));
    QTest::mouseClick(Strip(), Qt::LeftButton, {}, Strip()->ItemRect(5).center());
    EXPECT_FALSE(frame_->TimerRunning(kDiskUsageTimer));
    EXPECT_TRUE(frame_->TimerRunning(kMemoryUsageTimer));
    frame_->hide();
    EXPECT_FALSE(frame_->TimerRunning(kMemoryUsageTimer));
    EXPECT_TRUE(frame_->TimerRunning(kCpuUsageTimer));
}

// In the tray the pages keep polling but write no text; the window that
// comes back shows the latest figures at once, not those of when it left.
TEST_F(FrameTest, AWindowBackFromTheTrayShowsTheLatestFigures) {
    static double volts = 12.096;
    api_.vinP12Voltage = [] { return volts; };
    frame_->show();
    QTest::mousePress(Button(1003), Qt::LeftButton);
    QTest::mouseRelease(Button(1003), Qt::LeftButton);
    auto* page = dynamic_cast<CVoltagePage*>(frame_->Page(PageSlot::Voltage));
    ASSERT_NE(page, nullptr);
    page->Poll();
    QLabel* value = page->Text(CVoltagePage::kLeftValue);
    EXPECT_EQ(value->text(), QStringLiteral("+12V:12.096V"));

    frame_->hide();
    volts = 11.5;
    page->Poll();
    EXPECT_EQ(value->text(), QStringLiteral("+12V:12.096V"));
    frame_->show();
    EXPECT_EQ(value->text(), QStringLiteral("+12V:11.500V"));
}

TEST_F(FrameTest, PressingALampLabelActsAsItsButton) {
    struct Case {
        int button;
        PageSlot expectedPage;
        int expectedTabs;
    };
    // In order, each group reached through its label word only.
    const Case cases[] = {
        {1003, PageSlot::Voltage, 7},   // Advanced: Monitoring, the Voltage page
        {1005, PageSlot::Storage, 4},   // Information
        {1004, PageSlot::Voltage, 7},   // Monitoring
        {1002, PageSlot::Summary, -1},  // Basic: no tab strip
    };
    for (const Case& c : cases) {
        QWidget* label = Label(c.button);
        ASSERT_TRUE(label) << c.button;
        ASSERT_TRUE(label->isVisibleTo(frame_.get())) << c.button;
        QTest::mousePress(label, Qt::LeftButton);
        QTest::mouseRelease(label, Qt::LeftButton);
        EXPECT_EQ(frame_->CurrentPageIndex(), c.expectedPage) << c.button;
        if (c.expectedTabs < 0) {
            EXPECT_FALSE(Strip()->isVisibleTo(frame_.get()));
        } else {
            EXPECT_EQ(Strip()->Count(), c.expectedTabs) << c.button;
        }
    }
    // Another mouse button does nothing.
    QTest::mousePress(Label(1003), Qt::RightButton);
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Summary);
}

TEST_F(FrameTest, SliderLeavesRoomForTheCaptionBeforeIt) {
    // The pages put "Update screen per" right up to the slider's left edge:
    // neither the groove nor the handle at the lowest value may touch it.
    // Every slider of the window is styled (a sensor page's interval here).
    const QList<QSlider*> sliders = frame_->findChildren<QSlider*>();
    ASSERT_FALSE(sliders.isEmpty());
    QSlider* slider = sliders.front();
    for (QSlider* other : sliders) {
        EXPECT_EQ(other->styleSheet(), ControlStyleSheet()) << other->objectName().toStdString();
    }
    slider->setValue(1);
    slider->ensurePolished();
    const QColor unpainted(255, 0, 255);
    QImage image(slider->size(), QImage::Format_RGB32);
    image.fill(unpainted);
    slider->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int firstPainted = image.width();
    for (int x = 0; x < image.width() && firstPainted == image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (QColor(image.pixel(x, y)) != unpainted) {
                firstPainted = x;
                break;
            }
        }
    }
    EXPECT_GE(firstPainted, 6);
    EXPECT_LT(firstPainted, 20) << "the slider is still drawn";
}

TEST_F(FrameTest, TabTooltipsFollowTheGroup) {
    EXPECT_STREQ(kTabTooltips[10], "information provided by Desktop Management Interface");
    EXPECT_STREQ(kTabTooltips[0], "current value of +-12V,+-5V voltage etc");
    EXPECT_STREQ(kGroupNames[4], "Utitlity");
}

TEST_F(FrameTest, CloseHidesAndTheTrayCommandsToggleTheFlags) {
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    frame_->close();
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_TRUE(frame_->Cycle().WarningLinesEnabled());
    frame_->OnCommand(FrameCommand::ToggleWarningLines);
    EXPECT_FALSE(frame_->Cycle().WarningLinesEnabled());
    frame_->OnCommand(FrameCommand::ToggleShutdownPrompt);
    EXPECT_FALSE(frame_->Cycle().ShutdownPromptEnabled());
    frame_->RestoreFromTray();
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_EQ(frame_->size(), QSize(640, 480));
}

// Every page the window offers, as drawn now, in the order the buttons and
// tabs reach them; the window ends in the Basic view again.
std::vector<QImage> GrabEveryPage(CMainFrame& frame, QWidget* advanced, QWidget* information,
                                  QWidget* basic, PageTabStrip* strip) {
    std::vector<QImage> pages;
    auto grab = [&] { pages.push_back(frame.grab().toImage()); };
    grab();
    QTest::mouseClick(advanced, Qt::LeftButton);
    for (int tab = 0; tab < 7; ++tab) {
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->ItemRect(tab).center());
        grab();
    }
    QTest::mouseClick(information, Qt::LeftButton);
    for (int tab = 0; tab < 4; ++tab) {
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->ItemRect(tab).center());
        grab();
    }
    QTest::mouseClick(basic, Qt::LeftButton);
    return pages;
}

// How many pixels differ between two pictures of the same size.
int DifferingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            count += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return count;
}

TEST_F(FrameTest, AWindowHiddenAWhileLetsGoOfItsArtAndComesBackTheSame) {
    frame_->SetReleaseDelay(20);
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    const std::vector<QImage> before =
        GrabEveryPage(*frame_, Button(1003), Button(1005), Button(1002), Strip());

    // Back before the delay is up: nothing was let go.
    frame_->hide();
    frame_->show();
    QTest::qWait(100);
    EXPECT_FALSE(frame_->WindowReleased());

    frame_->close();
    QTRY_VERIFY_WITH_TIMEOUT(frame_->WindowReleased(), 5000);
    frame_->RestoreFromTray();
    EXPECT_FALSE(frame_->WindowReleased());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
    const std::vector<QImage> after =
        GrabEveryPage(*frame_, Button(1003), Button(1005), Button(1002), Strip());

    // Only the figures read afresh (CPU and memory usage) may change; a page
    // that lost its backdrop, the skin or a control differs over much more.
    ASSERT_EQ(before.size(), after.size());
    for (size_t page = 0; page < before.size(); ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(before[page].size(), after[page].size());
        EXPECT_LT(DifferingPixels(before[page], after[page]), 640 * 480 / 50);
    }
    EXPECT_EQ(frame_->CurrentPageIndex(), PageSlot::Summary);
}

TEST_F(FrameTest, HomePageCommandRunsWithoutAShellAndOnlyWhenSet) {
    // Absent by default: nothing happens.
    frame_->OnCommand(FrameCommand::HomePage);
    const std::string marker = dir_ + "/ran";
    // A shell would expand the `;` and create the file; run directly it is
    // only an argument to `true`.
    store_->Write(kHomePageCommandName, "/bin/true x; touch " + marker);
    frame_->OnCommand(FrameCommand::HomePage);
    QTest::qWait(300);
    EXPECT_NE(::access(marker.c_str(), F_OK), 0);
    store_->Write(kHomePageCommandName, "/usr/bin/touch " + marker);
    frame_->OnCommand(FrameCommand::HomePage);
    for (int i = 0; i < 40 && ::access(marker.c_str(), F_OK) != 0; ++i) {
        QTest::qWait(50);
    }
    EXPECT_EQ(::access(marker.c_str(), F_OK), 0);
}

TEST_F(FrameTest, HelpAndHomePageCommandSayWhatFailedToOpenOrStart) {
    // No opener can be found on this PATH, so the help page cannot be shown;
    // nothing on the machine is started either.
    const QString home = QDir::currentPath();
    const QByteArray path = qgetenv("PATH");
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir_)));
    qputenv("PATH", QByteArray::fromStdString(dir_));
    struct Case {
        FrameCommand command;
        bool helpPage;        // whether Picture/Kestra.HTML exists
        std::string setting;  // the home page command, if any
        QString named;        // what the message must name
        QString why;
    };
    const QString helpPage = QString::fromStdString(dir_) + QStringLiteral("/Picture/Kestra.HTML");
    const std::string missing = dir_ + "/no-such-program";
    const Case cases[] = {
        {FrameCommand::Help, false, "", helpPage, QStringLiteral("there is no such file")},
        {FrameCommand::Help, true, "", helpPage, QStringLiteral("no program to show it")},
        {FrameCommand::HomePage, false, missing + " --flag", QString::fromStdString(missing),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        if (c.helpPage) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir_) + QStringLiteral("/Picture")));
            QFile page(helpPage);
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        }
        if (!c.setting.empty()) {
            store_->Write(kHomePageCommandName, c.setting);
        }
        frame_->OnCommand(c.command);
        auto* box = frame_->findChild<QMessageBox*>(QStringLiteral("CommandFailed"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isModal());
        EXPECT_TRUE(box->text().contains(c.named)) << box->text().toStdString();
        EXPECT_TRUE(box->text().contains(c.why)) << box->text().toStdString();
        box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qputenv("PATH", path);
    QDir::setCurrent(home);
}

}  // namespace
}  // namespace corvane
