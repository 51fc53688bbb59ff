// setting_page.h - page 7: the editor of the monitoring settings (the three
// polling intervals, each supported channel's warning limits and check
// flag), applied to the sensor pages only when the user presses Apply.
#ifndef CORVANE_UI_PAGES_SETTING_PAGE_H
#define CORVANE_UI_PAGES_SETTING_PAGE_H

#include "app/channels.h"
#include "app/monitor_settings.h"
#include "ui/pages/monitor_page.h"
#include "ui/pages/up_down_control.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace corvane {

class EllipseButton;

// Control ids; the e2e tests find the controls by "control<id>".
inline constexpr int kIntervalSliderId = 2070;   // + category
inline constexpr int kCheckBoxId = 2073;         // + channel
inline constexpr int kSpinnerId = 2083;          // + 10 row + channel
inline constexpr int kIntervalReadOutId = 2105;  // + category
inline constexpr int kValueBoxId = 2108;         // + 10 row + channel
inline constexpr int kSettingGroupId = 2130;     // + group
inline constexpr int kApplyButtonId = 2133;
inline constexpr int kDefaultButtonId = 2134;

// How a channel's limits are edited: value = position x step + base.
struct LimitEditing {
    const char* name;  // on the page
    const char* unit;
    double base;
    double step;
    int maxPosition;  // positions run from 0
    bool wholeNumbers;
    const char* validationName;
};
extern const std::array<LimitEditing, kChannelCount> kLimitEditing;

// trunc((value - base) / step), not clamped: the spinner clamps.
int LimitPosition(int channel, double value);
double LimitAtPosition(int channel, int position);
// "%.1f" for the voltages, "%d" of trunc(value) for the others.
QString FormatLimit(int channel, double value);

// The upper row of a fan and the lower row of a temperature are never
// edited; their controls exist but stay hidden.
constexpr bool LimitRowExcluded(int row, int channel) {
    return row == kUpper ? CategoryOf(channel) == ChannelCategory::FanSpeed
                         : CategoryOf(channel) == ChannelCategory::Temperature;
}

// Entries as in the settings store: [category][0] is an interval,
// [channel + 3][kUpper / kLower] a channel's limits.
using WorkingValues = std::array<std::array<double, 2>, kSettingItems>;

// The names of every channel, supported or not, whose upper limit is not
// above its lower one, then the two lines that say what to do; empty when
// all ten are in order.
QString LimitValidationMessage(const WorkingValues& values);

// Positions on the main window for a fixed-pitch character width and the
// number of supported channels, one row each (at least one).  The letters
// are the ones the layout formulas have always used.
struct SettingLayout {
    int charWidth;         // w
    int rows;              // n
    int intervalLeft;      // M: the interval rows
    int checkColumnLeft;   // A: the check-box column
    int upperGroupLeft;    // B: the "Upper limit" group
    int lowerGroupLeft;    // C: the "Lower limit" group
    int buttonColumnLeft;  // D: Apply and Default
    int rowHeight;         // rh

    static SettingLayout For(int charWidth, int supportedCount);
    // The top of channel row k, 0 for the first supported channel.
    int RowTop(int k) const { return 201 + rowHeight * k; }
    int GroupLeft(int row) const { return row == kUpper ? upperGroupLeft : lowerGroupLeft; }
    QRect ApplyButton() const { return {buttonColumnLeft + 5, 201, 35, 58}; }
    QRect DefaultButton() const {
        return {buttonColumnLeft + 5, 201 + rowHeight * rows - 58, 35, 58};
    }
};

class CSettingPage final : public CMonitorPage {
    Q_OBJECT
public:
    explicit CSettingPage(PageHost* frame);
    ~CSettingPage() override;

    // The controls appear with OnActivated, which first loads what they show.
    void Show() override {}
    void Hide() override;
    // Loads the working copy from the store and shows the controls.
    void OnActivated() override;
    void PaintOnFrame(QPainter& painter) override;

    // Apply: check flags and intervals, then the limits when every channel's
    // upper limit lies above its lower one.
    void Apply();
    // Fills the editor with the defaults; applies and writes nothing.
    void Default();

    const SettingLayout& Layout() const { return layout_; }
    const WorkingValues& Working() const { return working_; }
    QSlider* Slider(int category) const { return sliders_[category]; }
    QLineEdit* ReadOut(int category) const { return readOuts_[category]; }
    QCheckBox* CheckBox(int channel) const { return checkBoxes_[channel]; }
    QLabel* ValueBox(int row, int channel) const { return valueBoxes_[10 * row + channel]; }
    UpDownControl* Spinner(int row, int channel) const { return spinners_[10 * row + channel]; }
    QGroupBox* Group(int index) const { return groups_[index]; }
    EllipseButton* ApplyButton() const { return applyButton_; }
    EllipseButton* DefaultButton() const { return defaultButton_; }
    QMessageBox* ValidationBox() const { return validationBox_; }

private:
    // The construction, part by part; every control starts hidden.
    void CreateIntervalRows();
    void CreateGroups();
    void CreateChannelRows();
    void CreateButtons();

    bool Supported(int channel) const;
    bool Edited(int row, int channel) const;
    // A spinner stepped: its value becomes the working limit.
    void OnSpinnerStepped(int row, int channel, int position);
    // Any slider event: all three intervals are read from the sliders.
    void OnIntervalSliderEvent();
    void ShowLimit(int row, int channel, double value);
    void ShowValidationMessage(const QString& text);

    SettingLayout layout_;
    WorkingValues working_{};
    std::array<QSlider*, 3> sliders_{};
    std::array<QWidget*, 3> sliderEdges_{};
    std::array<QLineEdit*, 3> readOuts_{};
    std::array<QGroupBox*, 3> groups_{};
    std::array<QCheckBox*, kChannelCount> checkBoxes_{};
    std::array<QLabel*, 2 * kChannelCount> valueBoxes_{};
    std::array<UpDownControl*, 2 * kChannelCount> spinners_{};
    EllipseButton* applyButton_ = nullptr;
    EllipseButton* defaultButton_ = nullptr;
    QPointer<QMessageBox> validationBox_;
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_SETTING_PAGE_H
