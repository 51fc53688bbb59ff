// The monitoring cycle with its real windows on Qt's offscreen platform: the
// warning lines, the tray blink, the prompt and what YES and NO do.  The
// power-off request goes to a fake; nothing here reaches the system.
#include "monitor/monitor_cycle.h"

#include "app/monitor_context.h"
#include "app/monitor_settings.h"
#include "app/value_store.h"
#include "monitor/shutdown_prompt.h"
#include "monitor/warning_line.h"
#include "platform/power_off.h"
#include "tests/support/memory_store.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::MemoryStore;

// Records each icon id the cycle sets, in call order, so tests compare the exact sequence of tray
// changes.
class FakeTray : public TrayIconSink {
public:
    void SetTrayIcon(int iconId) override { icons.push_back(iconId); }
    std::vector<int> icons;
};

// Answers at once, or, when `held` is given, keeps the answer there for the
// test to give later.
class FakePowerOff : public PowerOffClient {
public:
    // calls counts the requests, an empty refusal means success, and a non-null held takes the
    // answer instead of giving it.
    FakePowerOff(int* calls, QString refusal, Answer* held)
        : calls_(calls), refusal_(refusal), held_(held) {}
    // Every request is counted first. With a held slot, the answer is moved there and the request
    // stays open until the test calls it. Otherwise it answers at once, succeeding only when
    // refusal is empty and passing refusal as the message.
    void RequestPowerOff(Answer answer) override {
        ++*calls_;
        if (held_) {
            *held_ = std::move(answer);
        } else {
            answer(refusal_.isEmpty(), refusal_);
        }
    }

private:
    int* calls_;
    QString refusal_;
    Answer* held_;
};

class MonitorCycleTest : public ::testing::Test {
protected:
    // refusal and holdAnswer let subclasses pick the power-off outcome: a non-empty refusal
    // refuses, and holdAnswer leaves the request pending. The process end only records its code.
    // The cycle is built in the body, after every member it refers to exists.
    explicit MonitorCycleTest(QString refusal = {}, bool holdAnswer = false) {
        settings.StartUp(channels);
        readings.value = {12.0, -12.0, 5.0, -5.0, 3.3, 1.75, 45.0, 33.0};
        readings.fanRpm = {4600, 2800};
        ShutdownActions actions;
        actions.powerOff = std::make_unique<FakePowerOff>(&powerOffCalls, refusal,
                                                          holdAnswer ? &heldAnswer : nullptr);
        actions.endProcess = [this](int code) { exitCodes.push_back(code); };
        cycle = std::make_unique<MonitorCycle>(context, &tray, std::move(actions));
    }
    ~MonitorCycleTest() override {
        // The cycle must go first, so that the windows it hands to deleteLater on the way out are
        // posted before the flush below.
        cycle.reset();
        // Windows closed with deleteLater go now, inside the test's lifetime.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Delivers the posted answer of the prompt, as the message loop would.
    static void RunPosted() {
        // The first call delivers the posted events, among them the prompt's answer. The second
        // frees the widgets that this handling passed to deleteLater.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Indices of the lines now shown, in ascending channel order, so the expected lists are
    // written in channel order.
    std::vector<int> VisibleLines() const {
        std::vector<int> shown;
        for (int i = 0; i < kChannelCount; ++i) {
            if (cycle->Line(i)->isVisible()) {
                shown.push_back(i);
            }
        }
        return shown;
    }

    // Declaration order matters: settings and context take references to the members above them.
    ChannelTable channels = kChipDefaults[W83627HF];
    SensorReadings readings;
    MemoryStore store;
    MonitorSettings settings{store, channels, [](const std::string&) {}};
    SensorEntryPoints sensors{};
    MonitorContext context{channels, readings, settings, sensors, false};
    FakeTray tray;
    int powerOffCalls = 0;
    // Empty until a held FakePowerOff stores the cycle's answer callback; calling it stands in for
    // the late reply.
    PowerOffClient::Answer heldAnswer;
    std::vector<int> exitCodes;
    std::unique_ptr<MonitorCycle> cycle;
};

TEST_F(MonitorCycleTest, LinesStartHiddenAtTheRightEdgeOneBelowTheOther) {
    const int screenWidth = ScreenWidth();
    const int charWidth = QFontMetrics(WarningArt::Load().font).averageCharWidth();
    // Expected text length of each line in characters. The width is that count in average
    // character widths plus 34; for example, 25 characters at an average width of 7 give 7 * 25 +
    // 34 = 209 pixels.
    const int characters[kChannelCount] = {25, 25, 24, 24, 26, 26, 28, 31, 42, 46};
    for (int i = 0; i < kChannelCount; ++i) {
        WarningLine* line = cycle->Line(i);
        SCOPED_TRACE(i);
        EXPECT_FALSE(line->isVisible());
        EXPECT_EQ(line->LineX(), screenWidth);
        // Lines are 20 pixels high and stacked 21 apart, leaving one pixel between them.
        EXPECT_EQ(line->LineY(), i * 21);
        EXPECT_EQ(line->size(), QSize(charWidth * characters[i] + 34, 20));
        EXPECT_TRUE(line->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        EXPECT_TRUE(line->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(line->windowType(), Qt::Tool);
        // Whether the focus really stays put is seen under a real X server
        // (the offscreen platform activates every window it shows).
        EXPECT_TRUE(line->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(MonitorCycleTest, OutOfRangeLinesScrollAndReenterFromTheRight) {
    readings.value[P12V] = 13.0;
    readings.value[CpuTemp] = 70.0;
    // TickNeeded is counted to show that it fires only once, although two categories raised lines.
    QSignalSpy tickNeeded(cycle.get(), &MonitorCycle::TickNeeded);
    cycle->Evaluate(ChannelCategory::Voltage);
    cycle->Evaluate(ChannelCategory::Temperature);
    EXPECT_EQ(VisibleLines(), (std::vector<int>{P12V, CpuTemp}));
    EXPECT_EQ(tickNeeded.count(), 1);
    EXPECT_TRUE(cycle->NeedsTick());

    WarningLine* line = cycle->Line(P12V);
    WarningLine* hidden = cycle->Line(P5V);
    const int start = line->LineX();
    cycle->Tick();
    EXPECT_EQ(line->LineX(), start - 2);
    EXPECT_EQ(line->pos(), ScreenOrigin() + QPoint(start - 2, 0));
    // 126 = 6 * 21, the row of CpuTemp, which moved along with +12V.
    EXPECT_EQ(cycle->Line(CpuTemp)->pos().y(), ScreenOrigin().y() + 126);
    EXPECT_EQ(hidden->LineX(), start) << "hidden lines stay where they are";

    // Leaves on the left once its right end passes x = 0, then re-enters.
    int previous = line->LineX();
    int ticks = 0;
    // Stops on the first tick that moves the line right, which is its jump back; the cap of 10000
    // ticks ends the loop if it never jumps. previous is then the last position still on screen:
    // above -LineWidth, while 2 less would not be. For example, a 300-pixel line is last seen at
    // -298.
    while (line->LineX() <= previous && ticks < 10000) {
        previous = line->LineX();
        cycle->Tick();
        ++ticks;
    }
    EXPECT_GT(previous, -line->LineWidth());
    EXPECT_LE(previous - 2, -line->LineWidth());
    // After the jump it stands at the screen width again, where hidden lines wait.
    EXPECT_EQ(line->LineX(), ScreenWidth());
}

// The table expects a line at or right of either edge, old or new, to move to the new edge, and
// every other line to keep its x. For example, 1100 going from 1280 to 1024 is past the new edge,
// while 1023 is not.
TEST(WarningLinePlacement, AfterAScreenChangeALineNotYetOnScreenStartsAtTheNewEdge) {
    struct Case {
        int x, oldWidth, newWidth, expected;
    };
    const Case cases[] = {
        {1280, 1280, 1024, 1024},  // created for the larger screen, not shown yet
        {1024, 1024, 1280, 1280},  // waiting at the old edge of a smaller screen
        {1100, 1280, 1024, 1024},  // was entering, now wholly right of the screen
        {1023, 1280, 1024, 1023},  // its first pixel is on the new screen
        {500, 1280, 1024, 500},    // crossing the screen: keeps its place
        {500, 1024, 1280, 500},   {-200, 1024, 1280, -200},  // leaving on the left
        {1024, 1024, 1024, 1024},                            // no change at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WarningLineXAfterScreenChange(c.x, c.oldWidth, c.newWidth), c.expected)
            << c.x << " " << c.oldWidth << " -> " << c.newWidth;
    }
}

TEST_F(MonitorCycleTest, LinesFollowTheScreenWidth) {
    readings.value[P12V] = 13.0;
    cycle->Evaluate(ChannelCategory::Voltage);
    cycle->Tick();
    WarningLine* moving = cycle->Line(P12V);
    WarningLine* waiting = cycle->Line(P5V);
    const int width = ScreenWidth();
    const int crossing = moving->LineX();
    // After one tick +12V sits 2 pixels into the screen, while +5V, still hidden, waits at the
    // edge.
    ASSERT_EQ(crossing, width - 2);

    for (WarningLine* line : {moving, waiting}) {
        // Shrinking by 300: the waiting line was at the old edge, and the moving one at width - 2
        // is right of the new edge, so both land on width - 300.
        line->FollowScreenWidth(width - 300);
    }
    EXPECT_EQ(waiting->LineX(), width - 300);
    EXPECT_EQ(waiting->pos(), ScreenOrigin() + QPoint(width - 300, P5V * 21));
    EXPECT_EQ(moving->LineX(), width - 300) << "wholly right of the smaller screen";
    for (int i = 0; i < 10; ++i) {
        cycle->Tick();
    }
    // Ten ticks of 2 pixels each, counted from width - 300.
    EXPECT_EQ(moving->LineX(), width - 320);

    // Growing again: the waiting line moves out to the new edge, the moving
    // one goes on from where it is.
    for (WarningLine* line : {moving, waiting}) {
        // Growing back: width - 300 was the edge of the smaller screen, so the waiting line goes
        // to width, while width - 320 is left of both edges and stays.
        line->FollowScreenWidth(width);
    }
    EXPECT_EQ(waiting->LineX(), width);
    EXPECT_EQ(moving->LineX(), width - 320);
}

TEST_F(MonitorCycleTest, LinesHideWhenTheirChannelComesBackOrIsUnchecked) {
    readings.value[P12V] = 13.0;
    readings.fanRpm[0] = 0;
    cycle->Evaluate(ChannelCategory::Voltage);
    cycle->Evaluate(ChannelCategory::FanSpeed);
    EXPECT_EQ(VisibleLines(), (std::vector<int>{P12V, CpuFan}));

    readings.value[P12V] = 12.0;
    // checked is a number, and 0.0 unchecks the channel. The line hides at the next evaluation of
    // its category even though the fan still reads 0.
    channels[CpuFan].checked = 0.0;
    cycle->Evaluate(ChannelCategory::Voltage);
    cycle->Evaluate(ChannelCategory::FanSpeed);
    EXPECT_TRUE(VisibleLines().empty());
}

// A sensor that stops giving readings while its line shows: the line goes,
// no prompt opens whatever the reading held, and standard error says it once
// when it fails and once when it reads again.
TEST_F(MonitorCycleTest, AnUnreadableSensorIsSaidOnceAndNeverActedOn) {
    readings.fanRpm[0] = 0;
    cycle->Evaluate(ChannelCategory::FanSpeed);
    EXPECT_EQ(VisibleLines(), (std::vector<int>{CpuFan}));

    ::testing::internal::CaptureStderr();
    readings.unreadable[CpuFan] = true;
    readings.unreadable[P12V] = true;
    readings.value[P12V] = 0.0;  // beyond the shutdown bound, were it a reading
    // Three polls of each category must still give only one message per sensor.
    for (int poll = 0; poll < 3; ++poll) {
        cycle->Evaluate(ChannelCategory::Voltage);
        cycle->Evaluate(ChannelCategory::FanSpeed);
    }
    EXPECT_TRUE(VisibleLines().empty());
    EXPECT_EQ(cycle->Prompt(), nullptr);
    EXPECT_FALSE(cycle->AlarmActive());
    readings.unreadable[P12V] = false;
    readings.value[P12V] = 12.0;
    // Two evaluations after recovery, yet the expected text holds one "reads again" for +12V and
    // none for the CPU fan, which stays unreadable.
    cycle->Evaluate(ChannelCategory::Voltage);
    cycle->Evaluate(ChannelCategory::Voltage);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "corvane: The +12V sensor cannot be read; it shows as N/A and raises no warning "
              "until it reads again.\n"
              "corvane: The CPU fan sensor cannot be read; it shows as N/A and raises no warning "
              "until it reads again.\n"
              "corvane: The +12V sensor reads again.\n");
}

TEST_F(MonitorCycleTest, WarningLinesOffHidesEveryLineAtTheNextTickAndStillBlinks) {
    readings.value[P12V] = 13.0;
    readings.value[P5V] = 5.6;
    cycle->Evaluate(ChannelCategory::Voltage);
    ASSERT_EQ(VisibleLines().size(), 2u);

    // Switching the lines off hides nothing at once; the next Tick does.
    cycle->ToggleWarningLines();
    EXPECT_FALSE(cycle->WarningLinesEnabled());
    cycle->Tick();
    EXPECT_TRUE(VisibleLines().empty());

    // Still alarmed: the evaluation shows nothing, the tray blinks.
    cycle->Evaluate(ChannelCategory::Voltage);
    EXPECT_TRUE(VisibleLines().empty());
    // Fifteen ticks set the tray exactly twice, to 179 and then 110, and FakeTray records every
    // call.
    for (int i = 0; i < 15; ++i) {
        cycle->Tick();
    }
    EXPECT_EQ(tray.icons, (std::vector<int>{179, 110}));

    // Back on: nothing until the category is evaluated again.
    cycle->ToggleWarningLines();
    cycle->Tick();
    EXPECT_TRUE(VisibleLines().empty());
    cycle->Evaluate(ChannelCategory::Voltage);
    EXPECT_EQ(VisibleLines(), (std::vector<int>{P12V, P5V}));
}

TEST_F(MonitorCycleTest, AlarmOfOneCategorySurvivesTheOtherCyclesAndEndsWithTheNormalIcon) {
    readings.value[CpuTemp] = 70.0;
    cycle->Evaluate(ChannelCategory::Temperature);
    // The in-range voltage and fan evaluations must not clear the temperature alarm.
    cycle->Evaluate(ChannelCategory::Voltage);
    cycle->Evaluate(ChannelCategory::FanSpeed);
    EXPECT_TRUE(cycle->AlarmActive());
    for (int i = 0; i < 8; ++i) {
        cycle->Tick();
    }
    // Eight ticks during the alarm give a single icon change.
    EXPECT_EQ(tray.icons, (std::vector<int>{179}));

    readings.value[CpuTemp] = 45.0;
    cycle->Evaluate(ChannelCategory::Temperature);
    EXPECT_FALSE(cycle->AlarmActive());
    EXPECT_TRUE(cycle->NeedsTick()) << "the normal icon is not back yet";
    for (int i = 0; i < 8; ++i) {
        cycle->Tick();
    }
    // Once the alarm ends, the cycle keeps ticking until 110, the icon the test name calls normal,
    // is set; then NeedsTick turns false.
    EXPECT_EQ(tray.icons, (std::vector<int>{179, 110}));
    EXPECT_FALSE(cycle->NeedsTick());
}

TEST(WarningMessage, FanTextFollowsTheReading) {
    SensorReadings readings;
    // The rows show the rule. An rpm of 0 or below gives the stopped text in blue, and any
    // positive rpm, even 1, gives the out-of-range text in red; the fan texts keep their double
    // spaces.
    struct Case {
        int channel;
        int rpm;
        const char* text;
        QColor colour;
    } cases[] = {
        {CpuFan, 0, "CPU Fan is either not installed or stopped", QColor(0, 0, 255)},
        {CpuFan, -1, "CPU Fan is either not installed or stopped", QColor(0, 0, 255)},
        {CpuFan, 900, "CPU Fan  Speed  out  of  range", QColor(255, 0, 0)},
        {ChassisFan, 0, "Chassis Fan is either not installed or stopped", QColor(0, 0, 255)},
        {ChassisFan, 1, "Chassis Fan  Speed  out  of  range", QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        // fanRpm holds one entry per fan, indexed from CpuFan.
        readings.fanRpm[c.channel - CpuFan] = c.rpm;
        WarningMessage message = WarningMessageFor(c.channel, readings);
        EXPECT_STREQ(message.text, c.text);
        EXPECT_EQ(message.colour, c.colour);
    }
    // Voltage and temperature texts do not depend on the readings, and their colour is red.
    EXPECT_STREQ(WarningMessageFor(P3V3, readings).text, "+3.3V Voltage out of range");
    EXPECT_STREQ(WarningMessageFor(SysTemp, readings).text, "System Temperature out of range");
    EXPECT_EQ(WarningMessageFor(P12V, readings).colour, QColor(255, 0, 0));
}

// Counts the pixels whose red, green and blue match colour; masking with 0xFFFFFF drops alpha on
// both sides.
int CountPixels(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        }
    }
    return n;
}

TEST_F(MonitorCycleTest, LinePaintsItsFrameAndTheTextInItsColour) {
    readings.fanRpm[0] = 0;
    WarningLine* line = cycle->Line(CpuFan);
    // grab() paints the hidden line into a pixmap. The line was built before the reading changed,
    // so painting must read the current fan speed.
    QImage stopped = line->grab().toImage();
    EXPECT_EQ(stopped.pixel(16, 19) & 0xFFFFFF, 0u) << "black symbol box, below the symbol";
    EXPECT_EQ(stopped.pixel(40, 0) & 0xFFFFFF, 0u) << "black outline";
    EXPECT_EQ(stopped.pixel(line->width() - 2, 1) & 0xFFFFFF, 0xFFFFFFu) << "white field";
    // More than 50 blue pixels and no red one: the stopped text was drawn in blue.
    EXPECT_GT(CountPixels(stopped, qRgb(0, 0, 255)), 50);
    EXPECT_EQ(CountPixels(stopped, qRgb(255, 0, 0)), 0);

    readings.fanRpm[0] = 900;
    // The same line repainted at 900 rpm: the text is now red, with no blue left.
    QImage slow = line->grab().toImage();
    EXPECT_GT(CountPixels(slow, qRgb(255, 0, 0)), 50);
    EXPECT_EQ(CountPixels(slow, qRgb(0, 0, 255)), 0);
}

TEST(ShutdownPromptLayout, NamedAsTheProgramWithIconsClearOfButtonsAndText) {
    // Built on its own, without a cycle, for +12V.
    ShutdownPrompt prompt(P12V);
    EXPECT_EQ(prompt.windowTitle().toStdString(), kShutdownPromptTitle);
    EXPECT_FALSE(prompt.windowIcon().isNull());

    const std::vector<QRect> icons = prompt.IconRects();
    ASSERT_EQ(icons.size(), 21u);
    // Icons keep a gap of UnitsX(2) from each button: the button rectangles are grown by that
    // margin on every side before the overlap check.
    const int margin = prompt.UnitsX(2);
    const QRect buttons[] = {prompt.YesButton()->geometry(), prompt.NoButton()->geometry()};
    const QRect text = prompt.findChild<QWidget*>(QStringLiteral("Text1010"))->geometry();
    // Each icon must be at least 12 wide, inside the dialog, and clear of the text and of every
    // other icon; the inner loop checks each pair once.
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(icons[i].width(), 12);
        EXPECT_TRUE(prompt.rect().contains(icons[i]));
        EXPECT_FALSE(icons[i].intersects(text));
        for (const QRect& button : buttons) {
            EXPECT_FALSE(icons[i].intersects(button.adjusted(-margin, -margin, margin, margin)));
        }
        for (std::size_t j = i + 1; j < icons.size(); ++j) {
            EXPECT_FALSE(icons[i].intersects(icons[j])) << j;
        }
    }
    // The lower row sits between the buttons, level with them.
    EXPECT_GT(icons[12].left(), buttons[0].right());
    EXPECT_LT(icons[20].right(), buttons[1].left());
    EXPECT_LE(std::abs(icons[16].center().y() - buttons[0].center().y()), 1);
}

TEST(ShutdownPromptKeys, NoKeyAnswersYesUntilTheUserMovesTheFocusThere) {
    ShutdownPrompt prompt(P12V);
    QSignalSpy yes(&prompt, &ShutdownPrompt::AnsweredYes);
    QSignalSpy no(&prompt, &ShutdownPrompt::AnsweredNo);
    prompt.show();
    // The compositor may hand the prompt the keyboard (sway does).
    prompt.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&prompt));
    EXPECT_FALSE(prompt.YesButton()->isDefault());
    EXPECT_FALSE(prompt.YesButton()->autoDefault());
    // NO starts with the focus, and YES is neither default nor auto-default, so Return or Enter
    // alone reaches NO.
    ASSERT_EQ(prompt.focusWidget(), prompt.NoButton());

    // Typed for another window: each answers NO at most, never YES.
    struct Stray {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Stray strays[] = {
        {Qt::Key_Return, Qt::NoModifier},    {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Enter, Qt::NoModifier},
        {Qt::Key_Space, Qt::NoModifier},     {Qt::Key_Return, Qt::ControlModifier},
    };
    // Each stray key goes to the focused widget and must add exactly one NO and leave the focus on
    // NO.
    for (const Stray& stray : strays) {
        SCOPED_TRACE(QKeySequence(stray.key | stray.modifiers).toString().toStdString());
        const qsizetype answeredNo = no.count();
        QTest::keyClick(prompt.focusWidget(), stray.key, stray.modifiers);
        EXPECT_EQ(yes.count(), 0);
        EXPECT_EQ(no.count(), answeredNo + 1) << "the focused NO takes it";
        EXPECT_EQ(prompt.focusWidget(), prompt.NoButton());
    }

    // Tab moves the focus to YES on purpose; then Return and Space answer it.
    QTest::keyClick(prompt.focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(prompt.focusWidget(), prompt.YesButton());
    QTest::keyClick(prompt.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(yes.count(), 1);
    // Nothing closes this prompt when it answers, so Space on the focused YES counts a second YES.
    QTest::keyClick(prompt.focusWidget(), Qt::Key_Space);
    EXPECT_EQ(yes.count(), 2);
    // Escape stays NO wherever the focus is.
    const qsizetype answeredNo = no.count();
    QTest::keyClick(prompt.focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(no.count(), answeredNo + 1);
    EXPECT_EQ(yes.count(), 2);
}

TEST_F(MonitorCycleTest, TwoVoltagesBeyondBoundsOpenOnePromptNamingTheLowerChannel) {
    readings.value[P5V] = 6.5;
    readings.value[P12V] = 14.5;
    // +5V at 6.5 and +12V at 14.5 both pass their shutdown bounds in one evaluation, yet only one
    // prompt opens, for +12V, the channel listed first.
    cycle->Evaluate(ChannelCategory::Voltage);
    ShutdownPrompt* prompt = cycle->Prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(cycle->ShutdownPromptOpen());
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_FALSE(prompt->isModal());
    EXPECT_EQ(prompt->parent(), nullptr);
    // It opens at the top left, shown without taking activation, with no parent, and not modal.
    EXPECT_EQ(prompt->pos(), QPoint(0, 0));
    EXPECT_TRUE(prompt->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(prompt->Text(), QStringLiteral("+12V Voltage out of boundary,shutdown machine?"));
    EXPECT_EQ(prompt->YesButton()->text(), QStringLiteral("YES"));
    EXPECT_FALSE(prompt->YesButton()->isDefault()) << "keys alone never answer YES";
    EXPECT_EQ(prompt->NoButton()->text(), QStringLiteral("NO"));
    // The size is given in dialog units, 252 across and 57 down, converted by UnitsX and UnitsY.
    EXPECT_EQ(prompt->size(), QSize(prompt->UnitsX(252), prompt->UnitsY(57)));
    EXPECT_EQ(VisibleLines(), (std::vector<int>{P12V, P5V})) << "and the lines in the same run";

    // Not reopened while open, whatever the channel.
    readings.value[CpuTemp] = 101.0;
    // CpuTemp at 101.0 is beyond its bound, yet neither category replaces the open prompt.
    cycle->Evaluate(ChannelCategory::Temperature);
    cycle->Evaluate(ChannelCategory::Voltage);
    EXPECT_EQ(cycle->Prompt(), prompt);
}

TEST_F(MonitorCycleTest, NoClosesThePromptAndTheNextPollReopensIt) {
    readings.value[P12V] = 14.5;
    cycle->Evaluate(ChannelCategory::Voltage);
    ASSERT_NE(cycle->Prompt(), nullptr);

    // Clicking NO posts the answer; RunPosted delivers it and frees the prompt.
    QTest::mouseClick(cycle->Prompt()->NoButton(), Qt::LeftButton);
    EXPECT_TRUE(cycle->ShutdownPromptOpen()) << "the answer is posted, not handled in the click";
    RunPosted();
    EXPECT_FALSE(cycle->ShutdownPromptOpen());
    EXPECT_EQ(cycle->Prompt(), nullptr);

    cycle->Evaluate(ChannelCategory::Voltage);
    ASSERT_NE(cycle->Prompt(), nullptr);

    // Escape answers NO too.
    QTest::keyClick(cycle->Prompt(), Qt::Key_Escape);
    RunPosted();
    EXPECT_EQ(cycle->Prompt(), nullptr);
    // Neither NO reached the power-off client.
    EXPECT_EQ(powerOffCalls, 0);

    // A temperature at its bound offers nothing; just above it does.
    readings.value[P12V] = 12.0;
    cycle->Evaluate(ChannelCategory::Voltage);
    readings.value[CpuTemp] = 100.0;
    cycle->Evaluate(ChannelCategory::Temperature);
    EXPECT_EQ(cycle->Prompt(), nullptr);
    // The temperature bound is strict: 100.0 offers nothing, while 100.5 opens the prompt.
    readings.value[CpuTemp] = 100.5;
    cycle->Evaluate(ChannelCategory::Temperature);
    ASSERT_NE(cycle->Prompt(), nullptr);
    EXPECT_EQ(cycle->Prompt()->Text(),
              QStringLiteral("CPU Temperature is too high,shutdown machine?"));
}

TEST_F(MonitorCycleTest, TrayToggleClosesAnOpenPromptAndStopsOffers) {
    readings.value[P12V] = 14.5;
    cycle->Evaluate(ChannelCategory::Voltage);
    ASSERT_NE(cycle->Prompt(), nullptr);

    // Turning the offer off closes the prompt at once, without waiting for posted events;
    // RunPosted then only frees it.
    cycle->ToggleShutdownPrompt();
    EXPECT_FALSE(cycle->ShutdownPromptEnabled());
    EXPECT_FALSE(cycle->ShutdownPromptOpen());
    EXPECT_EQ(cycle->Prompt(), nullptr);
    RunPosted();

    // With offers off, an over-voltage still raises the alarm but opens no prompt; turning them
    // back on lets the next evaluation open one.
    cycle->Evaluate(ChannelCategory::Voltage);
    EXPECT_EQ(cycle->Prompt(), nullptr);
    EXPECT_TRUE(cycle->AlarmActive());

    cycle->ToggleShutdownPrompt();
    cycle->Evaluate(ChannelCategory::Voltage);
    EXPECT_NE(cycle->Prompt(), nullptr);
}

TEST_F(MonitorCycleTest, NoPostedBeforeTheTrayToggleDoesNotCloseTheNextPrompt) {
    readings.value[P12V] = 14.5;
    cycle->Evaluate(ChannelCategory::Voltage);
    // The NO answer is posted but not delivered. The toggle pair closes that prompt and turns
    // offers on again, and a second prompt opens.
    QTest::mouseClick(cycle->Prompt()->NoButton(), Qt::LeftButton);
    cycle->ToggleShutdownPrompt();
    cycle->ToggleShutdownPrompt();
    cycle->Evaluate(ChannelCategory::Voltage);
    ShutdownPrompt* second = cycle->Prompt();
    ASSERT_NE(second, nullptr);
    // Delivering the stale NO now must leave the second prompt open.
    RunPosted();
    EXPECT_EQ(cycle->Prompt(), second);
    EXPECT_TRUE(cycle->ShutdownPromptOpen());
}

TEST_F(MonitorCycleTest, YesAcceptedEndsTheProcessWith255) {
    readings.value[CpuTemp] = 100.5;
    cycle->Evaluate(ChannelCategory::Temperature);
    ASSERT_NE(cycle->Prompt(), nullptr);
    // YES asks the power-off client once, and its immediate success ends the process with code
    // 255, with no posted event involved.
    QTest::mouseClick(cycle->Prompt()->YesButton(), Qt::LeftButton);
    EXPECT_EQ(powerOffCalls, 1);
    EXPECT_EQ(exitCodes, (std::vector<int>{255}));
}

class RefusedPowerOffTest : public MonitorCycleTest {
protected:
    // A non-empty refusal makes every request fail at once with this text.
    RefusedPowerOffTest()
        : MonitorCycleTest(QStringLiteral("Interactive authentication required.")) {}
};

TEST_F(RefusedPowerOffTest, RefusalIsShownThePromptClosesAndMonitoringGoesOn) {
    readings.value[P12V] = 14.5;
    cycle->Evaluate(ChannelCategory::Voltage);
    // The refused YES closes the prompt at once and ends nothing.
    QTest::mouseClick(cycle->Prompt()->YesButton(), Qt::LeftButton);
    EXPECT_EQ(powerOffCalls, 1);
    EXPECT_TRUE(exitCodes.empty());
    EXPECT_EQ(cycle->Prompt(), nullptr);
    EXPECT_FALSE(cycle->ShutdownPromptOpen());
    RunPosted();

    // Finds the refusal box among the top-level widgets by its object name; the result is null
    // when no such box exists.
    auto* box = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("PowerOffRefused")) {
                return qobject_cast<QMessageBox*>(w);
            }
        }
        return static_cast<QMessageBox*>(nullptr);
    }();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->text().contains(QStringLiteral("Interactive authentication required.")));

    // The next poll offers it again.
    cycle->Evaluate(ChannelCategory::Voltage);
    EXPECT_NE(cycle->Prompt(), nullptr);
    // Closed so the box does not stay among the top-level widgets for later tests.
    box->close();
}

class PendingPowerOffTest : public MonitorCycleTest {
protected:
    // Holds the power-off answer, so requests stay open until heldAnswer is called.
    PendingPowerOffTest() : MonitorCycleTest({}, true) {}

    // Over-voltage on +12V, the prompt, and YES taken; logind not answered.
    void AnswerYes() {
        readings.value[P12V] = 14.5;
        cycle->Evaluate(ChannelCategory::Voltage);
        ASSERT_NE(cycle->Prompt(), nullptr);
        QTest::mouseClick(cycle->Prompt()->YesButton(), Qt::LeftButton);
        // heldAnswer is filled only once the cycle has asked for the power-off.
        ASSERT_TRUE(heldAnswer);
    }
};

TEST_F(PendingPowerOffTest, WhileLogindDecidesThePromptIsGoneAndMonitoringGoesOn) {
    AnswerYes();
    EXPECT_TRUE(cycle->PowerOffPending());
    EXPECT_EQ(cycle->Prompt(), nullptr);
    EXPECT_TRUE(exitCodes.empty());

    // The polls, the line and the blink go on; the prompt is not offered
    // again while the request is out.
    const int x = cycle->Line(P12V)->LineX();
    for (int tick = 0; tick < 8; ++tick) {
        cycle->Tick();
    }
    EXPECT_LT(cycle->Line(P12V)->LineX(), x);
    EXPECT_FALSE(tray.icons.empty());
    // While the request is out, a new over-voltage opens no prompt and asks for nothing more.
    cycle->Evaluate(ChannelCategory::Voltage);
    EXPECT_EQ(cycle->Prompt(), nullptr);
    EXPECT_EQ(powerOffCalls, 1);

    // The late success ends the process with 255, as an immediate one does.
    heldAnswer(true, QString());
    EXPECT_EQ(exitCodes, (std::vector<int>{255}));
}

TEST_F(PendingPowerOffTest, LateRefusalLetsTheNextPollOfferItAgain) {
    AnswerYes();
    // A late refusal clears the pending state, so the next voltage evaluation offers the prompt
    // again.
    heldAnswer(false, QStringLiteral("logind gave no answer"));
    EXPECT_FALSE(cycle->PowerOffPending());
    EXPECT_FALSE(cycle->ShutdownPromptOpen());
    EXPECT_TRUE(exitCodes.empty());
    cycle->Evaluate(ChannelCategory::Voltage);
    EXPECT_NE(cycle->Prompt(), nullptr);
    // The refusal box quotes the late message, and it is closed so no window is left behind.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("PowerOffRefused")) {
            EXPECT_TRUE(static_cast<QMessageBox*>(w)->text().contains(
                QStringLiteral("logind gave no answer")));
            w->close();
        }
    }
}

}  // namespace
}  // namespace corvane
