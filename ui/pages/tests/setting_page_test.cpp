/*
 * Checks CSettingPage, the editor for poll intervals, channel check flags and upper and lower
 * limits, together with its UpDownControl spinners, SettingLayout and LimitValidationMessage.
 * OnActivated loads the store into a working table and into the controls. Sliders, spinners, check
 * boxes and Default change only that table and never write. Apply validates the limits, writes
 * flags, intervals and (only if valid) limits in one store call, and hands them to the sensor
 * pages reached through host.pages. A refused write returns every control to the stored values and
 * is reported once per Apply; a refused limit also appears in a message box named LimitNotSaved.
 */
#include "ui/pages/setting_page.h"
#include "ui/controls/navigation.h"
#include "ui/pages/fan_speed_page.h"
#include "ui/pages/history_chart.h"
#include "ui/pages/page_factory.h"
#include "ui/pages/temperature_page.h"
#include "ui/pages/tests/fake_page_host.h"
#include "ui/pages/voltage_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <vector>

namespace corvane {
namespace {

using testing::FakePageHost;

// The sensor pages and the setting page of one host, registered so the
// setting page reaches the sensor pages as it does in the frame.
struct Pages {
    // The sensor pages are created before the setting page, and every page is registered under its
    // SlotIndex, so Apply can find the charts and interval rows it updates.
    explicit Pages(FakePageHost& host) {
        int i = 0;
        for (PageSlot slot : {PageSlot::Voltage, PageSlot::Temperature, PageSlot::FanSpeed}) {
            sensor[i] = CreatePage(slot, &host);
            host.pages[SlotIndex(slot)] = sensor[i++].get();
        }
        setting = std::make_unique<CSettingPage>(&host);
        host.pages[SlotIndex(PageSlot::Setting)] = setting.get();
    }
    // These casts rely on the loop's fixed order: voltage, temperature, then fan speed.
    CVoltagePage& Voltage() { return static_cast<CVoltagePage&>(*sensor[0]); }
    CTemperaturePage& Temperature() { return static_cast<CTemperaturePage&>(*sensor[1]); }
    CFanSpeedPage& Fan() { return static_cast<CFanSpeedPage&>(*sensor[2]); }

    std::array<std::unique_ptr<CMonitorPage>, 3> sensor;
    std::unique_ptr<CSettingPage> setting;
};

double StoredNumber(const FakePageHost& host, int item, int kind) {
    // std::stod throws if the stored text does not start with a number.
    return std::stod(host.Stored(item, kind));
}

// A channel counts when its supported flag is non-zero; the setting page lays out one row per
// counted channel.
int SupportedCount(const ChannelTable& channels) {
    int n = 0;
    for (const SensorChannel& channel : channels) {
        n += channel.supported != 0.0;
    }
    return n;
}

// A stored limit, its spinner position, and what the first step up and
// the first step down (each from the stored value) show.
struct StepCase {
    // position is the spinner's position right after activation, shown is the value box text, and
    // afterUp and afterDown are the texts after one step from that start.
    int channel;
    int row;
    double stored;
    int position;
    const char* shown;
    const char* afterUp;
    const char* afterDown;
};

// Names the case in test listings (the default prints the struct's bytes,
// pointers included, which change from run to run).
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "channel " << c.channel << " row " << c.row << " stored " << c.stored;
}

class SpinnerStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(SpinnerStepTest, PositionIsTruncatedAndAStepSetsPositionTimesStepPlusBase) {
    const StepCase c = GetParam();
    // Each direction gets a fresh host and page, so both steps start from the stored value, not
    // from each other's result.
    for (int delta : {1, -1}) {
        FakePageHost host;
        host.SetStored(ChannelItem(c.channel), c.row, c.stored);
        CSettingPage page(&host);
        page.OnActivated();
        UpDownControl* spinner = page.Spinner(c.row, c.channel);
        QLabel* box = page.ValueBox(c.row, c.channel);
        EXPECT_EQ(spinner->Position(), c.position);
        EXPECT_EQ(box->text(), c.shown);
        // The working table keeps the exact stored value until a step; only the spinner position
        // is truncated.
        EXPECT_DOUBLE_EQ(page.Working()[ChannelItem(c.channel)][c.row], c.stored);

        spinner->Step(delta);
        EXPECT_EQ(box->text(), delta > 0 ? c.afterUp : c.afterDown);
        // After a step, the working value is what LimitAtPosition gives for the new position, and
        // nothing is written until Apply.
        EXPECT_DOUBLE_EQ(page.Working()[ChannelItem(c.channel)][c.row],
                         LimitAtPosition(c.channel, spinner->Position()));
        EXPECT_EQ(host.store.writes, 0);
    }
}

// The rows exercise truncation and clamping. 14.5 clamps the +12V spinner to 40, so up stays at
// 14.0 and down gives 13.9. CPU temperature 60.7 shows as 60 and steps by 1. Fan positions step by
// 100: 2650 sits at 26, so up is 2700 and down 2500. -50 clamps to 0, so up is 100 and down stays
// 0.
INSTANTIATE_TEST_SUITE_P(Limits, SpinnerStepTest,
                         ::testing::Values(
                             // (11.2 - 10.0) / 0.1 is 11.999...: position 11, and the first step
                             // up lands on 11.2 again.
                             StepCase{P12V, kLower, 11.2, 11, "11.2", "11.2", "11.0"},
                             // Out of the spinner's reach: shown as stored, the spinner clamped,
                             // and the first step brings it into reach.
                             StepCase{P12V, kUpper, 14.5, 40, "14.5", "14.0", "13.9"},
                             StepCase{N12V, kLower, -13.0, 10, "-13.0", "-12.9", "-13.1"},
                             StepCase{CpuTemp, kUpper, 60.7, 60, "60", "61", "59"},
                             StepCase{CpuFan, kLower, 2650.0, 26, "2650", "2700", "2500"},
                             StepCase{ChassisFan, kLower, -50.0, 0, "-50", "100", "0"}));

TEST(UpDownControl, MouseKeysAndWheelStepWithinTheRangeAndReportEveryStep) {
    UpDownControl spinner(nullptr);
    // Setting the range clamps the later position of 7 down to 3.
    spinner.resize(16, 23);
    spinner.SetRange(0, 3);
    spinner.SetPosition(7);
    EXPECT_EQ(spinner.Position(), 3);
    std::vector<int> reported;
    QObject::connect(&spinner, &UpDownControl::Stepped,
                     [&reported](int position) { reported.push_back(position); });

    // A press in the top half of the 16x23 spinner hits the up arrow, one in the bottom half the
    // down arrow.
    auto press = [&spinner](int y) {
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(8, y), QPointF(8, y), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(8, y), QPointF(8, y), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&spinner, &down);
        QApplication::sendEvent(&spinner, &up);
    };
    auto key = [&spinner](int code) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&spinner, &event);
    };
    press(3);   // up arrow, already at the top: reported all the same
    press(20);  // down arrow
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    // A wheel delta of -120 is one notch down, so it counts as one step down.
    QWheelEvent wheel(QPointF(8, 8), QPointF(8, 8), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&spinner, &wheel);
    // Traced: the up press at the top still reports 3, then the down press gives 2, the down key
    // 1, the up key 2 and the wheel 1.
    EXPECT_EQ(reported, (std::vector<int>{3, 2, 1, 2, 1}));
    // Three more down steps from 1 reach 0 and then stay clamped there; each is still reported.
    for (int i = 0; i < 3; ++i) {
        key(Qt::Key_Down);
    }
    EXPECT_EQ(spinner.Position(), 0);
    EXPECT_EQ(reported.back(), 0);
}

TEST(SettingLayout, RowHeightAndTheDefaultButtonFromTheSupportedCount) {
    struct Case {
        int w, n, rowHeight;
    };
    // At width 8 each row height is 216 / n rounded down: 216 / 9 = 24, 216 / 10 = 21.6 gives 21.
    for (const Case c : {Case{8, 9, 24}, Case{8, 8, 27}, Case{8, 6, 36}, Case{8, 10, 21}}) {
        const SettingLayout L = SettingLayout::For(c.w, c.n);
        EXPECT_EQ(L.rowHeight, c.rowHeight) << c.n;
        // The Default button ends where the row after the last would start.
        EXPECT_EQ(L.DefaultButton().bottom() + 1, L.RowTop(c.n)) << c.n;
    }
    const SettingLayout L = SettingLayout::For(8, 9);
    // The column offsets at width 8 are fixed numbers, independent of the row count.
    EXPECT_EQ(L.intervalLeft, 28);
    EXPECT_EQ(L.checkColumnLeft, 150);
    EXPECT_EQ(L.upperGroupLeft, 175);
    EXPECT_EQ(L.lowerGroupLeft, 275);
    EXPECT_EQ(L.buttonColumnLeft, 391);
}

TEST(SettingPage, ControlsOfEachChipFollowTheLayout) {
    // For every chip, the row count must equal the number of supported channels.
    for (ChipIndex chip : {W83627HF, SMSC192, ITE8705, Generic}) {
        FakePageHost host(chip);
        CSettingPage page(&host);
        const SettingLayout& L = page.Layout();
        ASSERT_EQ(L.rows, SupportedCount(host.channels)) << chip;
        EXPECT_EQ(page.DefaultButton()->geometry(), L.DefaultButton());
        EXPECT_EQ(page.ApplyButton()->geometry(), L.ApplyButton());
        int k = 0;
        // k counts only the supported channels, so rows pack with no gap where an unsupported
        // channel, which gets no check box, is skipped.
        for (int c = 0; c < kChannelCount; ++c) {
            if (host.channels[c].supported == 0.0) {
                EXPECT_EQ(page.CheckBox(c), nullptr);
                continue;
            }
            // The spinner and its value box share the box's cell.
            for (int row = kUpper; row <= kLower; ++row) {
                const QRect cell =
                    page.Spinner(row, c)->geometry().united(page.ValueBox(row, c)->geometry());
                // The spinner and value box together fill an 80-pixel cell, 4 pixels into their
                // group, one pixel shorter than the row.
                EXPECT_EQ(cell, QRect((row == kUpper ? L.upperGroupLeft : L.lowerGroupLeft) + 4,
                                      L.RowTop(k), 80, L.rowHeight - 1));
            }
            // Check boxes start 5 pixels into their column and sit half a row below the row's top,
            // from 195.
            EXPECT_EQ(page.CheckBox(c)->geometry().topLeft(),
                      QPoint(L.checkColumnLeft + 5, 195 + L.rowHeight * k + L.rowHeight / 2));
            ++k;
        }
        // Everything lies inside the page area.
        const QRect pageArea(20, 60, 480, 366);
        for (QWidget* widget : host.client.findChildren<QWidget*>()) {
            if (widget->parentWidget() == &host.client) {
                EXPECT_TRUE(pageArea.contains(widget->geometry()))
                    << widget->objectName().toStdString();
            }
        }
    }
}

TEST(SettingPage, ActivationShowsOnlyTheEditedRowsAndHideHidesThemAll) {
    FakePageHost host(W83627HF);
    host.SetStored(kTemperatureInterval, kUpper, 7.0);
    host.SetStored(ChannelItem(SysTemp), kChecked, 0.0);
    CSettingPage page(&host);
    // Building the page creates its widgets but leaves every one hidden until OnActivated.
    for (QWidget* widget : host.client.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();
    }
    page.OnActivated();
    EXPECT_EQ(page.Slider(1)->value(), 7);
    EXPECT_EQ(page.ReadOut(1)->text(), "7");
    EXPECT_FALSE(page.CheckBox(SysTemp)->isChecked());
    EXPECT_TRUE(page.CheckBox(CpuTemp)->isChecked());
    EXPECT_FALSE(page.ApplyButton()->isHidden());
    EXPECT_FALSE(page.DefaultButton()->isHidden());
    // N5V is unsupported on this chip, so it has no spinner or value box at all.
    ASSERT_EQ(host.channels[N5V].supported, 0.0);
    EXPECT_EQ(page.Spinner(kUpper, N5V), nullptr);
    for (int c = 0; c < kChannelCount; ++c) {
        if (c == N5V) {
            continue;
        }
        for (int row = kUpper; row <= kLower; ++row) {
            // LimitRowExcluded decides which limit rows never show; the spinner and its value box
            // share that rule.
            EXPECT_EQ(page.Spinner(row, c)->isHidden(), LimitRowExcluded(row, c)) << c;
            EXPECT_EQ(page.ValueBox(row, c)->isHidden(), LimitRowExcluded(row, c)) << c;
        }
    }
    page.Hide();
    for (QWidget* widget : host.client.findChildren<QWidget*>()) {
        if (widget->parentWidget() == &host.client) {
            EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();
        }
    }
}

// Working()[i][0] holds interval i, one per sensor page in slot order.
TEST(SettingPage, IntervalSlidersAreReadTogether) {
    FakePageHost host;
    host.SetStored(kVoltageInterval, kUpper, 2.0);
    CSettingPage page(&host);
    page.OnActivated();
    EXPECT_EQ(page.Working()[0][0], 2.0);
    EXPECT_EQ(page.ReadOut(0)->text(), "2");
    // A slider moved without a word: the next event of any slider reads it.
    {
        // The blocker stops the valueChanged signal, so the page learns of the 9 only when another
        // slider reports.
        const QSignalBlocker quiet(page.Slider(0));
        page.Slider(0)->setValue(9);
    }
    // One slider's event re-reads all three sliders, so slider 0's quiet change reaches the
    // working table and read-out too.
    page.Slider(2)->setValue(42);
    EXPECT_EQ(page.Working()[2][0], 42.0);
    EXPECT_EQ(page.ReadOut(2)->text(), "42");
    EXPECT_EQ(page.Working()[0][0], 9.0);
    EXPECT_EQ(page.ReadOut(0)->text(), "9");
    EXPECT_EQ(host.store.writes, 0);
}

// A stored interval the slider cannot show (a store edited by hand) reads
// the same in the read-out as on the slider.
TEST(SettingPage, TheReadOutShowsTheSlidersFigureForAStoredIntervalOutOfItsRange) {
    struct Case {
        double stored;
        int shown;
    };
    // 90 clamps to the maximum 60, 7.9 truncates to 7, and 0 rises to the minimum 1; the read-out
    // shows the slider's figure each time.
    for (const Case c : {Case{90.0, 60}, Case{60.0, 60}, Case{7.9, 7}, Case{0.0, 1}}) {
        FakePageHost host;
        host.SetStored(kFanSpeedInterval, kUpper, c.stored);
        CSettingPage page(&host);
        page.OnActivated();
        EXPECT_EQ(page.Slider(2)->value(), c.shown) << c.stored;
        EXPECT_EQ(page.ReadOut(2)->text(), QString::number(c.shown)) << c.stored;
        EXPECT_EQ(host.store.writes, 0);
    }
}

// The arrow keys step the spinner of the row the user clicked last, whether
// the click fell on its arrows or on its value.
TEST(SettingPage, AClickOnAValueBoxGivesItsSpinnerTheKeys) {
    FakePageHost host(W83627HF);
    host.SetStored(ChannelItem(P12V), kUpper, 12.8);
    host.SetStored(ChannelItem(P12V), kLower, 11.0);
    // The window must be active before focus can move, or the hasFocus checks would fail.
    host.client.show();
    host.client.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.client));
    CSettingPage page(&host);
    page.OnActivated();

    UpDownControl* upper = page.Spinner(kUpper, P12V);
    // (8, 2) is in the top half, the spinner's up arrow.
    QTest::mouseClick(upper, Qt::LeftButton, Qt::NoModifier, QPoint(8, 2));  // its up arrow
    ASSERT_TRUE(upper->hasFocus());
    const QString upperText = page.ValueBox(kUpper, P12V)->text();

    QLabel* lower = page.ValueBox(kLower, P12V);
    ASSERT_EQ(lower->text(), "11.0");
    // A click on the value box passes focus to that row's spinner, so the up key steps the lower
    // limit from 11.0 to 11.1 and leaves the upper limit alone.
    QTest::mouseClick(lower, Qt::LeftButton, Qt::NoModifier, lower->rect().center());
    EXPECT_TRUE(page.Spinner(kLower, P12V)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(lower->text(), "11.1");
    EXPECT_EQ(page.ValueBox(kUpper, P12V)->text(), upperText);
}

TEST(LimitValidation, NamesEveryReversedChannelThenSaysWhatToDo) {
    WorkingValues values{};
    for (int c = 0; c < kChannelCount; ++c) {
        // Upper 2 above lower 1 on every channel passes, giving an empty message.
        values[ChannelItem(c)] = {2.0, 1.0};
    }
    EXPECT_EQ(LimitValidationMessage(values), "");
    values[ChannelItem(P12V)] = {11.0, 12.0};
    // Equal limits count as reversed too. Reversed channels are named in channel order, each
    // followed by a comma, then the two lines of advice.
    values[ChannelItem(CpuFan)] = {3000.0, 3000.0};
    EXPECT_EQ(LimitValidationMessage(values),
              "+12V,CPU fan,\nUpper limit must be bigger than lower limit\nPlease fix it");
    values[ChannelItem(CpuTemp)] = {0.0, 0.0};
    values[ChannelItem(SysTemp)] = {0.0, 0.0};
    EXPECT_EQ(LimitValidationMessage(values).section(QLatin1Char('\n'), 0, 0),
              "+12V,CPU temper,System temper,CPU fan,");
}

TEST(SettingPage, AFailedValidationAppliesFlagsAndIntervalsButNoLimit) {
    FakePageHost host(W83627HF);
    // The store starts with reversed limits on +12V and the CPU fan, so Apply's validation must
    // fail.
    host.SetStored(ChannelItem(P12V), kUpper, 11.0);
    host.SetStored(ChannelItem(P12V), kLower, 12.0);
    host.SetStored(ChannelItem(CpuFan), kUpper, 3000.0);
    host.SetStored(ChannelItem(CpuFan), kLower, 3500.0);
    Pages pages(host);
    CSettingPage& page = *pages.setting;
    page.OnActivated();
    page.CheckBox(VCore)->setChecked(false);
    page.Slider(0)->setValue(9);
    const std::string p5Upper = host.Stored(ChannelItem(P5V), kUpper);
    page.Spinner(kUpper, P5V)->Step(-1);

    page.Apply();
    ASSERT_NE(page.ValidationBox(), nullptr);
    EXPECT_EQ(page.ValidationBox()->text(),
              "+12V,CPU fan,\nUpper limit must be bigger than lower limit\nPlease fix it");
    // Validation failure still applies the unchecked VCore flag and the 9-second interval, both to
    // the page and to the store.
    EXPECT_EQ(host.channels[VCore].checked, 0.0);
    EXPECT_EQ(StoredNumber(host, ChannelItem(VCore), kChecked), 0.0);
    EXPECT_EQ(pages.Voltage().Interval().Interval(), 9);
    EXPECT_EQ(StoredNumber(host, kVoltageInterval, kUpper), 9.0);
    // The P5V spinner step is not stored, and the +12V chart keeps the stored 11.0 upper limit.
    EXPECT_EQ(host.Stored(ChannelItem(P5V), kUpper), p5Upper);
    EXPECT_DOUBLE_EQ(pages.Voltage().Chart(P12V)->UpperLimit(), 11.0);
    page.ValidationBox()->close();
}

// Flags, intervals and limits of one Apply reach the store in one step, so
// a crash in the middle cannot leave a part of it; without valid limits the
// step holds the flags and intervals.
TEST(SettingPage, ApplyStoresEverythingInOneStep) {
    // Both runs must use one writing call and no single writes; the edited P5V limit is stored
    // only when the limits are valid.
    for (bool validLimits : {true, false}) {
        SCOPED_TRACE(validLimits ? "valid limits" : "reversed limits");
        FakePageHost host(W83627HF);
        if (!validLimits) {
            host.SetStored(ChannelItem(P12V), kUpper, 11.0);
            host.SetStored(ChannelItem(P12V), kLower, 12.0);
        }
        Pages pages(host);
        CSettingPage& page = *pages.setting;
        page.OnActivated();
        page.CheckBox(VCore)->setChecked(false);
        page.Slider(0)->setValue(9);
        page.Slider(2)->setValue(4);
        page.Spinner(kUpper, P5V)->Step(-1);
        const std::string p5Upper = host.Stored(ChannelItem(P5V), kUpper);
        // The counters are zeroed after activation and editing, so only Apply's writes are
        // counted.
        host.store.writeAlls = 0;
        host.store.singleWrites = 0;

        page.Apply();
        EXPECT_EQ(host.store.writeAlls, 1);
        EXPECT_EQ(host.store.singleWrites, 0);
        EXPECT_EQ(StoredNumber(host, ChannelItem(VCore), kChecked), 0.0);
        EXPECT_EQ(StoredNumber(host, kVoltageInterval, kUpper), 9.0);
        EXPECT_EQ(StoredNumber(host, kFanSpeedInterval, kUpper), 4.0);
        EXPECT_EQ(host.Stored(ChannelItem(P5V), kUpper) != p5Upper, validLimits);
        if (page.ValidationBox()) {
            page.ValidationBox()->close();
        }
    }
}

// A store that refuses the step keeps everything in force as stored: flags,
// intervals and limits, and says so once.
TEST(SettingPage, ARefusedApplyLeavesEverythingAsStoredAndSaysSoOnce) {
    FakePageHost host(W83627HF);
    std::vector<std::string>& reports = host.reports;
    Pages pages(host);
    CSettingPage& page = *pages.setting;
    page.OnActivated();
    page.CheckBox(VCore)->setChecked(false);
    page.Slider(0)->setValue(9);
    // From here on the store refuses every write.
    host.store.refuseWrites = true;
    page.Apply();
    EXPECT_EQ(reports.size(), 1u);
    // After the refusal, the flag, the check box, the voltage page's interval and the slider are
    // back at the stored values.
    EXPECT_EQ(host.channels[VCore].checked, 1.0);
    EXPECT_TRUE(page.CheckBox(VCore)->isChecked());
    EXPECT_EQ(pages.Voltage().Interval().Interval(), 1);
    EXPECT_EQ(page.Slider(0)->value(), 1);
    page.Apply();
    EXPECT_EQ(reports.size(), 2u);  // once for each Apply
    // The LimitNotSaved boxes are top-level widgets and are closed so they do not outlive this
    // test.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "LimitNotSaved") {
            widget->close();
        }
    }
}

TEST(SettingPage, AFanLowerLimitAtTheHiddenUpperOneIsReportedUntilLowered) {
    FakePageHost host(W83627HF);
    // The CPU fan's upper limit row is hidden, yet validation still compares the lower limit
    // against the stored 6000.
    host.SetStored(ChannelItem(CpuFan), kUpper, 6000.0);
    host.SetStored(ChannelItem(CpuFan), kLower, 5800.0);
    Pages pages(host);
    CSettingPage& page = *pages.setting;
    page.OnActivated();
    ASSERT_TRUE(page.Spinner(kUpper, CpuFan)->isHidden());
    // Two steps of 100 take 5800 to 6000, equal to the hidden upper limit, which counts as
    // reversed.
    page.Spinner(kLower, CpuFan)->Step(1);
    page.Spinner(kLower, CpuFan)->Step(1);
    EXPECT_EQ(page.ValueBox(kLower, CpuFan)->text(), "6000");
    page.Apply();
    ASSERT_NE(page.ValidationBox(), nullptr);
    EXPECT_TRUE(page.ValidationBox()->text().startsWith("CPU fan,\n"));
    EXPECT_EQ(StoredNumber(host, ChannelItem(CpuFan), kLower), 5800.0);
    page.ValidationBox()->close();
    // Pending events are processed after the close, before the next Apply.
    QApplication::processEvents();

    // One step down gives 5900, below 6000, so Apply passes and both the store and the fan chart
    // take it.
    page.Spinner(kLower, CpuFan)->Step(-1);
    page.Apply();
    EXPECT_EQ(page.ValidationBox(), nullptr);
    EXPECT_EQ(StoredNumber(host, ChannelItem(CpuFan), kLower), 5900.0);
    EXPECT_DOUBLE_EQ(pages.Fan().Chart(0)->LowerLimit(), 5900.0);
}

TEST(SettingPage, ApplyHandsAllTenChannelsToTheChartsWhichKeepVoltagesApart) {
    FakePageHost host(W83627HF);
    // 12.1 over 12.0 is only 0.1 apart, fewer than 20 rows on the +12V chart.
    host.SetStored(ChannelItem(P12V), kUpper, 12.1);
    host.SetStored(ChannelItem(P12V), kLower, 12.0);
    Pages pages(host);
    CSettingPage& page = *pages.setting;
    page.OnActivated();
    page.Spinner(kUpper, CpuTemp)->Step(1);
    page.Slider(1)->setValue(5);
    page.Apply();

    // 0.1 V is fewer than 20 rows on the +12V chart: it moves them apart,
    // stores what it shows, and the page keeps showing what was entered.
    CHistoryChart* chart = pages.Voltage().Chart(P12V);
    EXPECT_GE(chart->ValueToY(chart->LowerLimit()) - chart->ValueToY(chart->UpperLimit()), 20);
    EXPECT_GT(chart->UpperLimit() - chart->LowerLimit(), 0.1 + 1e-9);
    // The store receives the chart's widened upper limit, while the value boxes keep the figures
    // entered.
    EXPECT_EQ(host.Stored(ChannelItem(P12V), kUpper), FormatStoredValue(chart->UpperLimit()));
    EXPECT_EQ(page.ValueBox(kUpper, P12V)->text(), "12.1");
    EXPECT_EQ(page.ValueBox(kLower, P12V)->text(), "12.0");

    // The CPU upper limit after one spinner step reaches both the temperature chart and the store
    // unchanged.
    const double cpuUpper = page.Working()[ChannelItem(CpuTemp)][kUpper];
    EXPECT_DOUBLE_EQ(pages.Temperature().Chart(0)->UpperLimit(), cpuUpper);
    EXPECT_EQ(StoredNumber(host, ChannelItem(CpuTemp), kUpper), cpuUpper);
    // The temperature page's interval and its own slider follow the setting page's slider value of
    // 5.
    EXPECT_EQ(pages.Temperature().Interval().Interval(), 5);
    EXPECT_EQ(pages.Temperature().Interval().Slider()->value(), 5);

    // Entering the page again shows what the charts stored.
    page.Hide();
    // Re-activation reads the chart's widened limit, formatted for the +12V row.
    page.OnActivated();
    EXPECT_EQ(page.ValueBox(kUpper, P12V)->text(), FormatLimit(P12V, chart->UpperLimit()));
}

TEST(SettingPage, ALimitDraggedOnAChartShowsWhenThePageIsEnteredNext) {
    FakePageHost host(W83627HF);
    Pages pages(host);
    CSettingPage& page = *pages.setting;
    page.OnActivated();
    CHistoryChart* chart = pages.Fan().Chart(1);
    // The lower line is dragged 3 pixels below the y of 1200, a value under 1200 that the chart
    // keeps as its lower limit.
    chart->DragLine(kLowerLineId, chart->ValueToY(1200.0) + 3);
    const double dragged = chart->LowerLimit();
    page.Hide();
    page.OnActivated();
    EXPECT_EQ(page.ValueBox(kLower, ChassisFan)->text(), FormatLimit(ChassisFan, dragged));
}

TEST(SettingPage, DefaultFillsTheEditorAndWritesNothingUntilApplied) {
    FakePageHost host(W83627HF);
    host.SetStored(kFanSpeedInterval, kUpper, 12.0);
    host.SetStored(ChannelItem(P5V), kUpper, 6.5);
    host.SetStored(ChannelItem(CpuFan), kChecked, 0.0);
    Pages pages(host);
    CSettingPage& page = *pages.setting;
    page.OnActivated();
    // Writes are counted from zero only after activation, so Default's writes are counted alone.
    host.store.writes = 0;

    page.Default();
    // Default gives interval 1, a checked CPU fan and each channel's default upper limit, all in
    // the working table only.
    EXPECT_EQ(page.Slider(2)->value(), 1);
    EXPECT_EQ(page.ReadOut(2)->text(), "1");
    EXPECT_EQ(page.Working()[2][0], 1.0);
    EXPECT_TRUE(page.CheckBox(CpuFan)->isChecked());
    EXPECT_EQ(page.ValueBox(kUpper, P5V)->text(),
              FormatLimit(P5V, host.channels[P5V].defaultUpper));
    EXPECT_EQ(host.store.writes, 0);

    // Leaving without Apply: nothing was written, and the page shows the
    // store again next time.
    page.Hide();
    // Re-activation reloads the store, so the values from before Default return: 6.5, 12 and the
    // unchecked fan.
    page.OnActivated();
    EXPECT_EQ(host.store.writes, 0);
    EXPECT_EQ(page.ValueBox(kUpper, P5V)->text(), "6.5");
    EXPECT_EQ(page.Slider(2)->value(), 12);
    EXPECT_FALSE(page.CheckBox(CpuFan)->isChecked());
    EXPECT_EQ(pages.Fan().Interval().Interval(), 12);
}

// A chip on the Generic row reports its own limits.
int ReportedLimits(int channel, double* upper, double* lower) {
    // Returning 1 means a limit was filled: the CPU fan's lower limit of 1500 and the CPU
    // temperature's upper limit of 72; other channels return 0 and leave both pointers untouched.
    if (channel == CpuFan) {
        *lower = 1500.0;
        return 1;
    }
    if (channel == CpuTemp) {
        *upper = 72.0;
        return 1;
    }
    return 0;
}

TEST(SettingPage, DefaultOnTheGenericRowUsesTheLimitsTheChipReported) {
    FakePageHost host(Generic);
    // The channel table is rebuilt from the chip's reported limits; Default then takes its figures
    // from this table.
    host.channels = ActiveChannelsOf(Generic, ReportedLimits);
    CSettingPage page(&host);
    page.OnActivated();
    page.Default();
    EXPECT_EQ(page.ValueBox(kLower, CpuFan)->text(), "1500");
    EXPECT_EQ(page.ValueBox(kUpper, CpuTemp)->text(), "72");
    // The chassis fan may be unsupported on the Generic row; when it is supported, it falls back
    // to kGenericFanLowerDefault.
    if (host.channels[ChassisFan].supported != 0.0) {
        EXPECT_EQ(page.ValueBox(kLower, ChassisFan)->text(),
                  FormatLimit(ChassisFan, kGenericFanLowerDefault));
    }
}

TEST(SettingPage, ALimitTheStoreRefusesIsReportedAndTheBoxesShowTheOneInForce) {
    FakePageHost host(W83627HF);
    host.SetStored(ChannelItem(CpuTemp), kUpper, 60.0);
    Pages pages(host);
    CSettingPage& page = *pages.setting;
    page.OnActivated();
    // One step takes the stored 60 to 61 in the working table only.
    page.Spinner(kUpper, CpuTemp)->Step(1);
    EXPECT_EQ(page.ValueBox(kUpper, CpuTemp)->text(), "61");
    host.store.refuseWrites = true;
    page.Apply();
    // After the refusal, the box, the working value and the chart all return to the 60 in force.
    EXPECT_EQ(page.ValueBox(kUpper, CpuTemp)->text(), "60");
    EXPECT_DOUBLE_EQ(page.Working()[ChannelItem(CpuTemp)][kUpper], 60.0);
    EXPECT_DOUBLE_EQ(pages.Temperature().Chart(0)->UpperLimit(), 60.0);
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The search keeps the last visible LimitNotSaved box; its text must name the store's
        // file.
        if (widget->objectName() == "LimitNotSaved" && widget->isVisible()) {
            box = qobject_cast<QMessageBox*>(widget);
        }
    }
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains("registry.db"));
    box->close();
}

TEST(SettingPage, ButtonsAnswerOnlyInsideTheirEllipse) {
    FakePageHost host(W83627HF);
    host.SetStored(ChannelItem(P5V), kUpper, 6.5);
    CSettingPage page(&host);
    page.OnActivated();
    auto click = [](QWidget* widget, QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    };
    // (1, 1) lies in the button's corner outside its ellipse, so Default does not run and 6.5
    // stays.
    click(page.DefaultButton(), QPoint(1, 1));
    EXPECT_EQ(page.ValueBox(kUpper, P5V)->text(), "6.5");
    // (17, 29) lies inside the ellipse, so Default fills in P5V's default upper limit.
    click(page.DefaultButton(), QPoint(17, 29));
    EXPECT_EQ(page.ValueBox(kUpper, P5V)->text(),
              FormatLimit(P5V, host.channels[P5V].defaultUpper));
}

TEST(PageFactory, TheSettingPageHoldsItsSlot) {
    FakePageHost host;
    // CreatePage must return a CSettingPage for the setting slot.
    std::unique_ptr<CMonitorPage> page = CreatePage(PageSlot::Setting, &host);
    EXPECT_NE(dynamic_cast<CSettingPage*>(page.get()), nullptr);
}

}  // namespace
}  // namespace corvane
