// voltage_page.h - page 1: the six board voltages, one pair of charts at a
// time, and the voltage polling interval.
#ifndef CORVANE_UI_PAGES_VOLTAGE_PAGE_H
#define CORVANE_UI_PAGES_VOLTAGE_PAGE_H

#include "ui/pages/monitor_page.h"
#include "ui/pages/sensor_page_parts.h"

#include <QString>

#include <array>
#include <memory>

class QComboBox;
class QLabel;

namespace corvane {

class CHistoryChart;

inline constexpr int kVoltagePairCount = 3;

struct VoltagePair {
    const char* selectorText;
    ChannelId left;
    ChannelId right;
    const char* leftName;
    const char* rightName;
    // Scale labels in tenths of a volt, top to bottom.
    int leftStart, leftStep, rightStart, rightStep;
};
extern const std::array<VoltagePair, kVoltagePairCount> kVoltagePairs;

// "%d.%d" of tenths / 10 and |tenths mod 10|.
QString VoltageScaleLabel(int tenths);

class CVoltagePage final : public CMonitorPage {
    Q_OBJECT
public:
    explicit CVoltagePage(PageHost* frame);
    ~CVoltagePage() override;

    void Show() override;
    void Hide() override;
    void Poll() override;
    void SetInterval(int seconds) override;
    bool SetLimits(int chartIndex, double upper, double lower) override;
    void PaintOnFrame(QPainter& painter) override;
    void OnLimitLinesMoved(double upper, double lower, int chartId) override;

    // Text boxes in order: left value, right value, left upper limit, right
    // upper limit, left lower limit, right lower limit.
    enum TextBox { kLeftValue, kRightValue, kLeftUpper, kRightUpper, kLeftLower, kRightLower };
    QLabel* Text(int box) const { return texts_[box]; }
    CHistoryChart* Chart(int channel) const { return charts_[channel]; }
    QComboBox* PairSelector() const { return selector_; }
    const IntervalRow& Interval() const { return *interval_; }
    int SelectedPair() const { return pair_; }

private slots:
    // The user chose another pair in the selector.
    void OnPairSelected(int selected);

private:
    bool Visible(ChannelId channel) const;
    std::array<CHistoryChart*, 2> ShownCharts() const;
    // Writes the shown pair's value texts that are on screen; a hidden text
    // is written by the next Show instead.
    void WriteValueTexts();

    int pair_ = 0;
    QComboBox* selector_ = nullptr;
    std::unique_ptr<IntervalRow> interval_;
    std::array<CHistoryChart*, 6> charts_{};
    std::array<QLabel*, 6> texts_{};
};

}  // namespace corvane

#endif  // CORVANE_UI_PAGES_VOLTAGE_PAGE_H
