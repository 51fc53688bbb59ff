/*
 * Checks the voltage, temperature and fan speed pages against a FakePageHost, which records the
 * timers started, the values stored, the areas invalidated and the readings published, while
 * Script() supplies what the next Poll reads. Each test builds a host and then a page, either
 * directly or through CreatePage. It drives Show, Hide, Poll, SetInterval or SetLimits and checks
 * label texts, chart sample counts, widget visibility and pixels painted onto an image. The order
 * of calls matters: value texts are formatted only while the page and the client window are shown,
 * but every Poll adds a chart sample. Limit texts appear only after a chart has been painted.
 */
#include "ui/pages/fan_speed_page.h"
#include "ui/pages/history_chart.h"
#include "ui/pages/page_factory.h"
#include "ui/pages/temperature_page.h"
#include "ui/pages/tests/fake_page_host.h"
#include "ui/pages/voltage_page.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace corvane {
namespace {

using testing::FakePageHost;
using testing::Script;

QString Text(QLabel* label) { return label->text(); }

// Renders a chart so it reports its limits to its page, as a paint does.
void PaintChart(CHistoryChart* chart) {
    // The image is thrown away; only PaintPlot's side effect counts, because the limit labels are
    // read only after a chart has painted.
    QImage image(chart->PlotWidth(), chart->PlotHeight(), QImage::Format_RGB32);
    QPainter painter(&image);
    chart->PaintPlot(painter);
}

// The page's texts drawn onto a grey client area.
QImage PaintFrame(CMonitorPage& page) {
    // The 640x480 size matches the whole-client rectangle the host records as invalidated. The
    // grey fill means any white or black pixel found later came from the page itself.
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    QPainter painter(&image);
    page.PaintOnFrame(painter);
    return image;
}

// QRect's right() and bottom() are inclusive (left + width - 1), so the loops visit exactly width
// x height pixels and stop at the first match; an empty rectangle yields false.
bool AnyPixel(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Slider behaviour is the same on the three pages: a table of them.
struct IntervalCase {
    // slot picks the page, item is the store key its interval is kept under, and timer is the id
    // the page must start its poll timer with.
    PageSlot slot;
    int item;
    int timer;
};

class IntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalTest, StartsTheTimerAndRewritesOnlyOnChange) {
    const IntervalCase c = GetParam();
    FakePageHost host;
    // The interval is stored before the page exists, so the constructor reads it: 3 seconds
    // becomes a 3 x 1000 = 3000 ms timer.
    host.SetStored(c.item, kUpper, 3.0);
    std::unique_ptr<CMonitorPage> page = CreatePage(c.slot, &host);
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.timers[0].id, c.timer);
    EXPECT_EQ(host.timers[0].milliseconds, 3000);
    // findChild returns the first match, so the client must hold only this page's slider and
    // read-out.
    QSlider* slider = host.client.findChild<QSlider*>();
    QLineEdit* readOut = host.client.findChild<QLineEdit*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 60);
    EXPECT_EQ(readOut->text(), "3");
    // The slider exists but stays hidden, since the page has not been shown.
    EXPECT_TRUE(slider->isHidden());

    // The same value again: nothing written, no timer restart.
    page->SetInterval(3);
    // Re-emitting valueChanged with the current value checks that the page compares against its
    // interval before it writes or restarts.
    emit slider->valueChanged(slider->value());
    EXPECT_EQ(host.store.writes, 0);
    EXPECT_EQ(host.timers.size(), 1u);

    // A user's slider move.
    slider->setValue(7);
    // The write is 7 bytes: the number right-aligned in six characters with one decimal, then a
    // terminating zero byte. Each change starts a new timer entry, here 7 x 1000 ms.
    EXPECT_EQ(host.Stored(c.item, kUpper), std::string("   7.0\0", 7));
    ASSERT_EQ(host.timers.size(), 2u);
    EXPECT_EQ(host.timers[1].id, c.timer);
    EXPECT_EQ(host.timers[1].milliseconds, 7000);
    EXPECT_EQ(readOut->text(), "7");

    // From the setting page, kept within the slider's range.
    page->SetInterval(99);
    // 99 lies beyond the slider's maximum of 60, so the clamped slider value drives the timer (60
    // x 1000 = 60000 ms) and the read-out.
    EXPECT_EQ(slider->value(), 60);
    EXPECT_EQ(host.timers.back().milliseconds, 60000);
    EXPECT_EQ(readOut->text(), "60");
}

// One instance per sensor page; each pairs a page slot with its own interval key and timer id.
INSTANTIATE_TEST_SUITE_P(
    SensorPages, IntervalTest,
    ::testing::Values(IntervalCase{PageSlot::Voltage, kVoltageInterval, kVoltageTimer},
                      IntervalCase{PageSlot::Temperature, kTemperatureInterval, kTemperatureTimer},
                      IntervalCase{PageSlot::FanSpeed, kFanSpeedInterval, kFanSpeedTimer}));

// Both the client and the page are shown first, otherwise Poll would leave the value labels empty.
TEST(VoltagePage, PollStoresAllSixAndShowsThePairOnShow) {
    FakePageHost host;
    CVoltagePage page(&host);
    host.client.show();
    page.Show();
    Script().volts[0] = 12.096;
    Script().volts[1] = -11.9996;
    Script().volts[5] = 1.75;
    page.Poll();
    EXPECT_DOUBLE_EQ(host.readings.value[P12V], 12.096);
    EXPECT_DOUBLE_EQ(host.readings.value[VCore], 1.75);
    // Values carry three decimals, so -11.9996 rounds to -12.000 in the right label.
    EXPECT_EQ(Text(page.Text(CVoltagePage::kLeftValue)), "+12V:12.096V");
    EXPECT_EQ(Text(page.Text(CVoltagePage::kRightValue)), "-12V:-12.000V");
    // Every one of the six channel charts takes a sample on each Poll, whichever pair is on show.
    for (int channel = P12V; channel <= VCore; ++channel) {
        EXPECT_EQ(page.Chart(channel)->Count(), 1) << channel;
    }

    // Pair index 2 is the +3.3V/VCore pair; its labels are written by the next Poll, not by the
    // selection itself.
    page.PairSelector()->setCurrentIndex(2);
    page.Poll();
    EXPECT_EQ(Text(page.Text(CVoltagePage::kLeftValue)), "+3.3V:3.300V");
    EXPECT_EQ(Text(page.Text(CVoltagePage::kRightValue)), "VCore:1.750V");
    // The charts of every pair keep their full history.
    EXPECT_EQ(page.Chart(P12V)->Count(), 2);
}

// After Show, pair 0 (+12V/-12V) shows its two charts and all six text boxes; the other pairs'
// charts stay hidden.
TEST(VoltagePage, ShowHideAndPairChange) {
    FakePageHost host;
    CVoltagePage page(&host);
    page.Show();
    EXPECT_FALSE(page.PairSelector()->isHidden());
    EXPECT_FALSE(page.Chart(P12V)->isHidden());
    EXPECT_FALSE(page.Chart(N12V)->isHidden());
    EXPECT_TRUE(page.Chart(P5V)->isHidden());
    for (int box = 0; box < 6; ++box) {
        EXPECT_FALSE(page.Text(box)->isHidden()) << box;
    }

    // Pair 1: -5V is never supported, so only the +5V half appears.
    page.PairSelector()->setCurrentIndex(1);
    EXPECT_EQ(page.SelectedPair(), 1);
    EXPECT_TRUE(page.Chart(P12V)->isHidden());
    EXPECT_TRUE(page.Chart(N12V)->isHidden());
    EXPECT_FALSE(page.Chart(P5V)->isHidden());
    EXPECT_TRUE(page.Chart(N5V)->isHidden());
    for (int box = 0; box < 6; ++box) {
        // Even boxes form the left column and stay shown; odd boxes (the right half) are hidden
        // for this pair.
        EXPECT_EQ(page.Text(box)->isHidden(), box % 2 == 1) << box;
    }
    ASSERT_FALSE(host.invalidated.empty());
    // A pair change invalidates the whole 640x480 client, not just the charts.
    EXPECT_EQ(host.invalidated.back(), QRect(0, 0, 640, 480));
    // Choosing the pair on show again changes nothing.
    const std::size_t repaints = host.invalidated.size();
    // Re-selecting the current index must leave the invalidation count unchanged.
    page.PairSelector()->setCurrentIndex(1);
    EXPECT_EQ(page.SelectedPair(), 1);
    EXPECT_EQ(host.invalidated.size(), repaints);

    // Right labels are missing for pair 1; left labels are there.
    const int w = host.charWidth;
    const QImage frame = PaintFrame(page);
    EXPECT_TRUE(AnyPixel(frame, QRect(205, 228, 4 * w, 176), kWhite));
    EXPECT_FALSE(AnyPixel(frame, QRect(315 - 5 * w, 228, 5 * w, 176), kWhite));
    // The interval captions in black.
    EXPECT_TRUE(AnyPixel(frame, QRect(IntervalRowLeft(w) + 2, 160, 17 * w, 20), kBlack));

    // Hide takes down the selector, every chart and every text box, whichever pair was showing.
    page.Hide();
    EXPECT_TRUE(page.PairSelector()->isHidden());
    EXPECT_TRUE(page.Chart(P5V)->isHidden());
    EXPECT_TRUE(page.Text(0)->isHidden());
}

// In the tray every sensor page is polled each second; a hidden page keeps
// its figures and history but formats no text until it is shown again.
TEST(SensorPages, AHiddenPageWritesItsTextsOnlyWhenShownAgain) {
    FakePageHost host;
    CVoltagePage volts(&host);
    CFanSpeedPage fans(&host);
    host.client.show();
    volts.Show();
    fans.Show();
    volts.Hide();
    fans.Hide();
    // Before any Poll the label holds no text at all.
    EXPECT_EQ(Text(volts.Text(CVoltagePage::kLeftValue)), "");  // nothing polled yet
    Script().volts[0] = 12.096;
    Script().rpm[0] = 4560;
    volts.Poll();
    fans.Poll();
    EXPECT_EQ(Text(volts.Text(CVoltagePage::kLeftValue)), "");
    EXPECT_EQ(Text(fans.Text(0)), "");
    // While hidden, each Poll still appends one sample to the channel's chart.
    EXPECT_EQ(volts.Chart(P12V)->Count(), 1);
    EXPECT_EQ(fans.Chart(0)->Count(), 1);

    Script().volts[0] = 12.2;
    Script().rpm[0] = 4620;
    volts.Poll();
    fans.Poll();
    // Show formats the latest polled figures (12.2 and 4620), not the ones from the first hidden
    // poll.
    volts.Show();
    fans.Show();
    EXPECT_EQ(Text(volts.Text(CVoltagePage::kLeftValue)), "+12V:12.200V");
    EXPECT_EQ(Text(fans.Text(0)), "CPU:4620 RPM");

    // The window in the tray hides every page with it.
    host.client.hide();
    Script().rpm[0] = 4700;
    fans.Poll();
    EXPECT_EQ(Text(fans.Text(0)), "CPU:4620 RPM");
    host.client.show();
    fans.Show();
    EXPECT_EQ(Text(fans.Text(0)), "CPU:4700 RPM");
}

TEST(VoltagePage, AnUncheckedChannelLeavesAtTheNextShowButKeepsPolling) {
    FakePageHost host;
    CVoltagePage page(&host);
    page.Show();
    // Unchecking takes effect at the next Show; the Poll in between still samples the channel into
    // its chart.
    host.channels[N12V].checked = 0.0;
    page.Poll();
    page.Show();
    EXPECT_TRUE(page.Chart(N12V)->isHidden());
    EXPECT_TRUE(page.Text(CVoltagePage::kRightUpper)->isHidden());
    EXPECT_EQ(page.Chart(N12V)->Count(), 1);
}

TEST(VoltagePage, LimitTextsFollowTheChartsOfTheSelectedPair) {
    FakePageHost host;
    CVoltagePage page(&host);
    PaintChart(page.Chart(P12V));
    PaintChart(page.Chart(N12V));
    // Default limits are printed with three decimals from the charts' painted limits.
    EXPECT_EQ(Text(page.Text(CVoltagePage::kLeftUpper)), "upper limit=12.800");
    EXPECT_EQ(Text(page.Text(CVoltagePage::kLeftLower)), "lower limit=11.200");
    EXPECT_EQ(Text(page.Text(CVoltagePage::kRightUpper)), "upper limit=-11.200");
    EXPECT_EQ(Text(page.Text(CVoltagePage::kRightLower)), "lower limit=-12.800");

    // Two limits closer than 20 pixels on the chart are pushed apart by raising the upper one, so
    // it lands exactly 20 pixels above the lower line. The label then prints the chart's adjusted
    // value, not 12.5.
    page.SetLimits(P12V, 12.5, 12.4);  // 2 rows apart: the upper limit moves up
    PaintChart(page.Chart(P12V));
    const double upper = page.Chart(P12V)->UpperLimit();
    EXPECT_EQ(page.Chart(P12V)->ValueToY(upper), page.Chart(P12V)->ValueToY(12.4) - 20);
    EXPECT_EQ(Text(page.Text(CVoltagePage::kLeftUpper)),
              QString::asprintf("upper limit=%.3f", upper));
    // Voltage channel indexes run from P12V to VCore; 7 is outside that range, so the call has no
    // effect.
    page.SetLimits(7, 1.0, 0.0);  // no such channel: ignored
}

TEST(VoltagePage, ScaleLabels) {
    // The argument is in tenths of a volt: 140 gives 14.0 and -34 gives -3.4.
    EXPECT_EQ(VoltageScaleLabel(140), "14.0");
    EXPECT_EQ(VoltageScaleLabel(-100), "-10.0");
    EXPECT_EQ(VoltageScaleLabel(-34), "-3.4");
    EXPECT_EQ(VoltageScaleLabel(53), "5.3");
    QStringList right;
    // Pair 2's right scale starts at 60 tenths and falls 6 tenths per line, so eleven labels run
    // from 6.0 down to 60 - 10 x 6 = 0, shown as 0.0.
    const VoltagePair& pair = kVoltagePairs[2];
    for (int i = 0; i <= 10; ++i) {
        right << VoltageScaleLabel(pair.rightStart - i * pair.rightStep);
    }
    EXPECT_EQ(right.join(' '), "6.0 5.4 4.8 4.2 3.6 3.0 2.4 1.8 1.2 0.6 0.0");
    // Pair 1's selector names only +5V, since its -5V half is never shown.
    EXPECT_STREQ(kVoltagePairs[1].selectorText, "+5V");
}

// Both figures are truncated and padded to three places. For 45.9: 45.9 x 9 / 5 + 32 = 114.62,
// shown as 45C/114F. For -0.5: 0C and 31.1, shown as 31F. For -20: -4F exactly.
TEST(TemperaturePage, ValueTextsTruncateCelsiusAndFahrenheit) {
    struct Case {
        float celsius;
        const char* cpu;
        const char* system;
    } cases[] = {
        {45.9f, "CPU: 45C/114F", "System: 45C/114F"},
        {-0.5f, "CPU:  0C/ 31F", "System:  0C/ 31F"},
        {100.0f, "CPU:100C/212F", "System:100C/212F"},
        {-20.0f, "CPU:-20C/ -4F", "System:-20C/ -4F"},
    };
    FakePageHost host;
    CTemperaturePage page(&host);
    host.client.show();
    page.Show();
    for (const Case& c : cases) {
        // Both sensors read the same figure, so the CPU and System texts differ only in their
        // caption.
        Script().celsius[0] = Script().celsius[1] = c.celsius;
        page.Poll();
        EXPECT_EQ(Text(page.Text(0)), c.cpu);
        EXPECT_EQ(Text(page.Text(1)), c.system);
        EXPECT_DOUBLE_EQ(host.readings.value[CpuTemp], static_cast<double>(c.celsius));
    }
    // Four polls give four samples in the CPU chart.
    EXPECT_EQ(page.Chart(0)->Count(), 4);
}

// Text boxes 2 and 3 are the upper limits and 4 and 5 the lower ones, left and right. Defaults are
// 60C/140F and 0C/32F.
TEST(TemperaturePage, LimitTextsAndScale) {
    FakePageHost host;
    CTemperaturePage page(&host);
    PaintChart(page.Chart(0));
    EXPECT_EQ(Text(page.Text(2)), "upper limit=60C/140F");
    EXPECT_EQ(Text(page.Text(4)), "lower limit=0C/32F");
    // 50.7 truncates to 50C, and 50.7 x 1.8 + 32 = 123.26 gives 123F. -3 gives -3C and 26.6, shown
    // as 26F. Only chart 1's texts change.
    page.SetLimits(1, 50.7, -3.0);
    PaintChart(page.Chart(1));
    EXPECT_EQ(Text(page.Text(3)), "upper limit=50C/123F");
    EXPECT_EQ(Text(page.Text(5)), "lower limit=-3C/26F");
    EXPECT_EQ(Text(page.Text(2)), "upper limit=60C/140F");

    // The argument is a scale row from the top; row i shows 100 - 10i Celsius and its Fahrenheit,
    // each padded to three places, so row 9 is 10C/50F.
    EXPECT_EQ(TemperatureScaleLabel(0), "100/212");
    EXPECT_EQ(TemperatureScaleLabel(1), " 90/194");
    EXPECT_EQ(TemperatureScaleLabel(9), " 10/50 ");
    EXPECT_EQ(TemperatureScaleLabel(10), "  0/32 ");
}

TEST(TemperaturePage, AChipWithoutSystemTemperatureShowsOnlyTheCpuHalf) {
    FakePageHost host;
    // The supported flag is read when the page is built, so it must be set before construction.
    host.channels[SysTemp].supported = 0.0;
    CTemperaturePage page(&host);
    page.Poll();
    EXPECT_EQ(Script().calls, 2);  // both read whatever the chip supports
    page.Show();
    EXPECT_FALSE(page.Chart(0)->isHidden());
    EXPECT_TRUE(page.Chart(1)->isHidden());
    for (int box = 0; box < 6; ++box) {
        EXPECT_EQ(page.Text(box)->isHidden(), box % 2 == 1) << box;
    }
    // With the System half gone, the CPU scale is drawn in the band from x 225 to 294.
    EXPECT_TRUE(AnyPixel(PaintFrame(page), QRect(225, 228, 70, 176), kWhite));

    // An unchecked CPU channel hides the last chart at the next Show. No white remains below y
    // 180, while the black interval captions still appear between y 140 and 169.
    host.channels[CpuTemp].checked = 0.0;
    page.Show();
    EXPECT_TRUE(page.Chart(0)->isHidden());
    const QImage frame = PaintFrame(page);
    EXPECT_FALSE(AnyPixel(frame, QRect(0, 180, 640, 300), kWhite));
    EXPECT_TRUE(AnyPixel(frame, QRect(0, 140, 640, 30), kBlack));
    page.Hide();
    EXPECT_TRUE(page.Text(0)->isHidden());
}

TEST(FanSpeedPage, ValueAndLimitTexts) {
    FakePageHost host;
    CFanSpeedPage page(&host);
    host.client.show();
    page.Show();
    Script().rpm[0] = 4560;
    // Without a failed-read flag, -1 reads as an undetected fan: the text says so, and -1 is
    // published and charted as it is.
    Script().rpm[1] = -1;
    page.Poll();
    EXPECT_EQ(Text(page.Text(0)), "CPU:4560 RPM");
    EXPECT_EQ(Text(page.Text(1)), "Chassis:Not be detected");
    EXPECT_EQ(host.readings.fanRpm[1], -1);
    EXPECT_EQ(page.Chart(1)->Sample(0), -1.0);
    Script().rpm[0] = 7200;  // above the chart, still shown and stored
    page.Poll();
    EXPECT_EQ(Text(page.Text(0)), "CPU:7200 RPM");
    EXPECT_EQ(host.readings.fanRpm[0], 7200);

    PaintChart(page.Chart(0));
    PaintChart(page.Chart(1));
    EXPECT_EQ(Text(page.Text(2)), "upper limit=6000");
    EXPECT_EQ(Text(page.Text(4)), "lower limit=3500");
    EXPECT_EQ(Text(page.Text(5)), "lower limit=1400");
    // The fan chart draws only a lower limit line, yet the upper limit text is still written.
    EXPECT_EQ(page.Chart(0)->UpperLine(), nullptr);
    EXPECT_NE(page.Chart(0)->LowerLine(), nullptr);
}

TEST(FanSpeedPage, LayoutFromTheCharacterWidth) {
    // The layout depends only on the character width; these are its values for 8.
    const FanPageLayout layout(8);
    EXPECT_EQ(layout.chartWidth, 216);
    EXPECT_EQ(layout.rightColumn, 278);
    EXPECT_EQ(layout.scaleColumn, 244);
    FakePageHost host;
    CFanSpeedPage page(&host);
    const FanPageLayout own(host.charWidth);
    // Charts sit at y 233 with height 165; the lower limit text runs under the chart's width at y
    // 400.
    EXPECT_EQ(page.Chart(1)->geometry(), QRect(own.rightColumn, 233, own.chartWidth, 165));
    EXPECT_EQ(page.Text(4)->geometry(), QRect(26, 400, own.chartWidth, 20));
}

TEST(FanSpeedPage, AChipWithoutFansShowsOnlyTheIntervalRow) {
    FakePageHost host;
    // With both fans unsupported, only the interval row of the page remains.
    host.channels[CpuFan].supported = 0.0;
    host.channels[ChassisFan].supported = 0.0;
    CFanSpeedPage page(&host);
    page.Show();
    EXPECT_TRUE(page.Chart(0)->isHidden());
    EXPECT_TRUE(page.Chart(1)->isHidden());
    for (int box = 0; box < 6; ++box) {
        EXPECT_TRUE(page.Text(box)->isHidden());
    }
    EXPECT_FALSE(page.Interval().Slider()->isHidden());
    const QImage frame = PaintFrame(page);
    EXPECT_FALSE(AnyPixel(frame, QRect(0, 180, 640, 300), kWhite));

    // Support is re-read at the next Show, which brings the chassis chart back.
    host.channels[ChassisFan].supported = 1.0;
    page.Show();
    EXPECT_FALSE(page.Chart(1)->isHidden());
    const int G = FanPageLayout(host.charWidth).scaleColumn;
    const QImage shown = PaintFrame(page);
    // The stroke box is 4 characters plus 4 pixels wide over rows 200 to 227, and the scale lies
    // below it, both from the layout's scale column.
    EXPECT_TRUE(AnyPixel(shown, QRect(G, 200, 4 * host.charWidth + 4, 28), kWhite));  // the stroke
    EXPECT_TRUE(AnyPixel(shown, QRect(G, 228, 4 * host.charWidth, 176), kWhite));     // the scale
}

// A read that failed shows as N/A, whatever the library returned (0, NaN,
// a fan's -1), leaves a gap in the chart rather than a point, and is marked
// in the readings for the evaluation; the next good read shows again.
TEST(SensorPages, AFailedReadShowsAsNotAvailableAndLeavesAGap) {
    // Each case names one channel to fail, the text box that shows it and the texts expected when
    // unreadable and when readable again.
    struct Case {
        PageSlot slot;
        int channel;
        int text;  // the value box of the channel
        const char* unreadable;
        const char* readable;
    } cases[] = {
        {PageSlot::Voltage, P12V, CVoltagePage::kLeftValue, "+12V:N/A", "+12V:12.096V"},
        {PageSlot::Voltage, N12V, CVoltagePage::kRightValue, "-12V:N/A", "-12V:-12.000V"},
        {PageSlot::Temperature, CpuTemp, 0, "CPU:N/A", "CPU: 45C/114F"},
        {PageSlot::Temperature, SysTemp, 1, "System:N/A", "System: 30C/ 86F"},
        {PageSlot::FanSpeed, CpuFan, 0, "CPU:N/A", "CPU:4560 RPM"},
        {PageSlot::FanSpeed, ChassisFan, 1, "Chassis:N/A", "Chassis:2100 RPM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unreadable);
        FakePageHost host;
        std::unique_ptr<CMonitorPage> page = CreatePage(c.slot, &host);
        host.client.show();
        page->Show();
        // What a library returns for a failed read, besides saying so.
        Script().volts[0] = 0.0;
        Script().volts[1] = std::nan("");
        Script().celsius[0] = 0.0f;
        Script().celsius[1] = std::nanf("");
        Script().rpm[0] = -1;
        Script().rpm[1] = 0;
        Script().failed[c.channel] = true;
        page->Poll();
        // The voltage page keeps its own Text and Chart accessors; the temperature and fan pages
        // share CTwoChannelPage's.
        QLabel* text = c.slot == PageSlot::Voltage
                           ? static_cast<CVoltagePage&>(*page).Text(c.text)
                           : static_cast<CTwoChannelPage&>(*page).Text(c.text);
        // On the two-channel pages, channel % 2 picks chart 0 or 1; voltage charts are indexed by
        // channel.
        const int chartIndex = c.slot == PageSlot::Voltage ? c.channel : c.channel % 2;
        CHistoryChart* chart = c.slot == PageSlot::Voltage
                                   ? static_cast<CVoltagePage&>(*page).Chart(chartIndex)
                                   : static_cast<CTwoChannelPage&>(*page).Chart(chartIndex);
        EXPECT_EQ(Text(text), c.unreadable);
        EXPECT_TRUE(host.readings.unreadable[c.channel]);
        // The published value of an unreadable channel is NaN, whatever the library returned.
        EXPECT_TRUE(std::isnan(host.readings.Value(c.channel)));
        EXPECT_TRUE(std::isnan(chart->Sample(0)));

        // Resetting the script clears both the failure flag and the scripted figures, so the next
        // Poll reads the defaults shown in the readable column.
        Script() = testing::ScriptedSensors{};
        page->Poll();
        EXPECT_EQ(Text(text), c.readable);
        EXPECT_FALSE(host.readings.unreadable[c.channel]);
        EXPECT_FALSE(std::isnan(chart->Sample(0)));
    }
}

// CreatePage must return the concrete page type for each sensor slot.
TEST(PageFactory, SensorPagesHoldTheirSlots) {
    FakePageHost host;
    EXPECT_NE(dynamic_cast<CVoltagePage*>(CreatePage(PageSlot::Voltage, &host).get()), nullptr);
    EXPECT_NE(dynamic_cast<CTemperaturePage*>(CreatePage(PageSlot::Temperature, &host).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CFanSpeedPage*>(CreatePage(PageSlot::FanSpeed, &host).get()), nullptr);
}

}  // namespace
}  // namespace corvane
