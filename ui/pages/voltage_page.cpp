/*
 * Builds the voltage page: six history charts, one per voltage channel, of which only the pair
 * chosen in a combo box is shown, plus an interval row and six text boxes shared by all pairs.
 * Even channels sit in the left column and odd ones in the right, and kVoltagePairs maps each
 * selector entry to its two channels, names and scale labels. Poll reads all six channels and
 * feeds every chart, so hidden charts keep their history, while the value texts and scale follow
 * only the selected pair. Choosing another pair hides the old charts and texts, repaints the
 * client area and reshows while the page is on screen.
 */
#include "ui/pages/voltage_page.h"

#include "app/monitor_context.h"
#include "ui/controls/skin.h"
#include "ui/pages/history_chart.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>

#include <cstdlib>

namespace corvane {

namespace {

// Lower and upper voltage of a chart's plotted range.
struct ChartRange {
    double lowerBound;
    double upperBound;
};
// By ChannelId 0..5.
constexpr std::array<ChartRange, 6> kVoltageRanges{{
    {10.0, 14.0},
    {-14.0, -10.0},
    {3.0, 7.0},
    {-7.0, -3.0},
    {1.3, 5.3},
    {0.0, 6.0},
}};
constexpr double kVoltageScale = 1000.0;
constexpr int kDivisions = 10;

constexpr int kLeftX = 25;
constexpr int kRightX = 315;
constexpr int kBoxWidth = 180;
constexpr int kChartY = 233;
constexpr int kChartHeight = 165;
constexpr int kScaleTop = 228;
constexpr int kScaleRow = 16;

}  // namespace

// Scale labels run from start downwards by step tenths over ten divisions: +12V goes 140 to 140 -
// 10 * 4 = 100 (14.0 to 10.0), matching its chart range, and VCore goes 60 to 0 in steps of 6.
const std::array<VoltagePair, kVoltagePairCount> kVoltagePairs{{
    {"+12V & -12V", P12V, N12V, "+12V", "-12V", 140, 4, -100, 4},
    {"+5V", P5V, N5V, "+5V", "-5V", 70, 4, -30, 4},
    {"+3.3V & VCore", P3V3, VCore, "+3.3V", "VCore", 53, 4, 60, 6},
}};

QString VoltageScaleLabel(int tenths) {
    // Integer division truncates toward zero and the remainder's sign is dropped, so -105 becomes
    // "-10.5".
    return FormatC("%d.%d", tenths / 10, std::abs(tenths % 10));
}

CVoltagePage::CVoltagePage(PageHost* frame) : CMonitorPage(frame) {
    QWidget* parent = frame->ClientArea();
    MonitorContext& context = frame->Context();

    interval_ = std::make_unique<IntervalRow>(frame, this, kVoltageInterval, kVoltageTimer, 155);

    selector_ = new QComboBox(parent);
    StyleControl(selector_);
    // Stays hidden until Show; OnPairSelected reads its hidden state to tell whether the page is
    // on screen.
    selector_->hide();
    selector_->setGeometry(201, 123, 120, 20);
    selector_->setEditable(false);
    for (const VoltagePair& pair : kVoltagePairs) {
        selector_->addItem(QString::fromLatin1(pair.selectorText));
    }
    // Set before the connect, so the initial selection never reaches OnPairSelected.
    selector_->setCurrentIndex(0);
    connect(selector_, &QComboBox::currentIndexChanged, this, &CVoltagePage::OnPairSelected);

    // All six charts are built up front; each pair change only shows or hides them.
    for (int channel = P12V; channel <= VCore; ++channel) {
        const bool left = channel % 2 == 0;
        const QRect geometry(left ? kLeftX : kRightX, kChartY, kBoxWidth, kChartHeight);
        auto* chart = new CHistoryChart(parent, geometry, ChannelChartId(channel), true, true,
                                        &context.settings);
        chart->SetRange(kVoltageRanges[channel].lowerBound, kVoltageRanges[channel].upperBound,
                        kVoltageScale, kDivisions);
        connect(chart, &CHistoryChart::LimitLinesMoved, this, &CMonitorPage::OnLimitLinesMoved);
        charts_[channel] = chart;
    }

    // Same rows as the two-channel page: values, then upper limits above the charts and lower
    // limits below them.
    const int rows[3] = {191, 211, 400};
    for (int box = 0; box < 6; ++box) {
        const QRect geometry(box % 2 == 0 ? kLeftX : kRightX, rows[box / 2], kBoxWidth, 20);
        texts_[box] = CreatePageTextBox(parent, geometry, frame->FixedFont(), box < 2);
    }
}

CVoltagePage::~CVoltagePage() = default;

bool CVoltagePage::Visible(ChannelId channel) const {
    return ChannelVisible(frame_->Context().channels[channel]);
}

std::array<CHistoryChart*, 2> CVoltagePage::ShownCharts() const {
    const VoltagePair& pair = kVoltagePairs[pair_];
    return {charts_[pair.left], charts_[pair.right]};
}

void CVoltagePage::Show() {
    selector_->show();
    const VoltagePair& pair = kVoltagePairs[pair_];
    ShowChannelPair(*interval_, ShownCharts(), texts_, {Visible(pair.left), Visible(pair.right)});
    WriteValueTexts();
}

void CVoltagePage::Hide() {
    selector_->hide();
    HideChannelPair(*interval_, ShownCharts(), texts_);
}

void CVoltagePage::PaintOnFrame(QPainter& painter) {
    const QFont& font = frame_->FixedFont();
    const int w = frame_->FixedCharWidth();
    const int h = frame_->FixedCharHeight();
    // 169 is the interval row's y of 155 plus the 14 both pages use to centre the captions.
    DrawIntervalCaptions(painter, font, w, 169 - h / 2);

    const VoltagePair& pair = kVoltagePairs[pair_];
    const bool left = Visible(pair.left);
    const bool right = Visible(pair.right);
    const QColor white(255, 255, 255);
    // Eleven labels mark the ends of the ten divisions, one per 16-pixel row from 228, each
    // centred vertically in its row.
    for (int i = 0; i <= 10; ++i) {
        const int y = kScaleTop + kScaleRow * i + (kScaleRow - h) / 2;
        if (left) {
            DrawPageText(painter, font, QPoint(205, y),
                         VoltageScaleLabel(pair.leftStart - i * pair.leftStep), white);
        }
        if (right) {
            const QString label = VoltageScaleLabel(pair.rightStart - i * pair.rightStep);
            // Right labels end at kRightX: "-14.0" with a character width of 7 starts at 315 - 35
            // = 280.
            DrawPageText(painter, font, QPoint(kRightX - label.size() * w, y), label, white);
        }
    }
}

void CVoltagePage::Poll() {
    const SensorEntryPoints& sensors = frame_->Context().sensors;
    SensorReadings& readings = frame_->Context().readings;
    // Indexed by ChannelId, so the order must match P12V through VCore.
    double (*const readers[6])() = {sensors.vinP12Voltage,  sensors.vinN12Voltage,
                                    sensors.vinP5Voltage,   sensors.vinN5Voltage,
                                    sensors.vinP3_3Voltage, sensors.vCoreaVoltage};
    for (int channel = P12V; channel <= VCore; ++channel) {
        // A missing entry point yields 0.0; whether that counts as unreadable is decided by
        // ReadFailed.
        const double value = readers[channel] != nullptr ? readers[channel]() : 0.0;
        readings.unreadable[channel] = ReadFailed(sensors, channel, value);
        readings.value[channel] = value;
    }
    for (int channel = P12V; channel <= VCore; ++channel) {
        // A failed read is a gap in the history, not a point.
        charts_[channel]->AddSample(readings.Value(channel));
        charts_[channel]->RepaintPlot();
    }
    WriteValueTexts();
}

void CVoltagePage::WriteValueTexts() {
    // Before the first poll (no sample in the charts) there is no value to show.
    if (charts_[P12V]->Count() == 0) {
        return;
    }
    const SensorReadings& readings = frame_->Context().readings;
    const VoltagePair& pair = kVoltagePairs[pair_];
    // An unreadable channel shows UnreadableValueText; otherwise the name and value to three
    // decimals, such as "+5V:5.012V".
    const auto text = [&readings](const char* name, int channel) {
        return readings.unreadable[channel] ? UnreadableValueText(name)
                                            : FormatC("%s:%.3fV", name, readings.value[channel]);
    };
    if (texts_[kLeftValue]->isVisible()) {
        texts_[kLeftValue]->setText(text(pair.leftName, pair.left));
    }
    if (texts_[kRightValue]->isVisible()) {
        texts_[kRightValue]->setText(text(pair.rightName, pair.right));
    }
}

void CVoltagePage::OnPairSelected(int selected) {
    // Ignores -1, which QComboBox reports when it has no current item, and any index past the
    // table.
    if (selected < 0 || selected >= kVoltagePairCount) {
        return;
    }
    // The old pair is hidden before pair_ changes, because ShownCharts reads pair_.
    for (CHistoryChart* chart : ShownCharts()) {
        chart->hide();
    }
    for (QLabel* text : texts_) {
        text->hide();
    }
    pair_ = selected;
    // The repaint redraws the scale labels for the new pair.
    frame_->InvalidateClient(frame_->ClientArea()->rect());
    // The frame paints the page's texts but does not show its controls, so
    // the new pair is shown here rather than from the repaint.
    if (!selector_->isHidden()) {
        Show();
    }
}

void CVoltagePage::OnLimitLinesMoved(double upper, double lower, int chartId) {
    const int leftId = ChannelChartId(kVoltagePairs[pair_].left);
    const int rightId = ChannelChartId(kVoltagePairs[pair_].right);
    // A moved line on the shown pair's left chart updates the left limit texts, and on its right
    // chart the right ones.
    texts_[chartId == leftId ? kLeftUpper : kRightUpper]->setText(
        FormatC("upper limit=%.3f", upper));
    texts_[chartId == rightId ? kRightLower : kLeftLower]->setText(
        FormatC("lower limit=%.3f", lower));
}

void CVoltagePage::SetInterval(int seconds) { interval_->SetInterval(seconds); }

bool CVoltagePage::SetLimits(int chartIndex, double upper, double lower) {
    // An index outside the six voltage channels touches no chart and reports true.
    if (chartIndex < P12V || chartIndex > VCore) {
        return true;
    }
    return charts_[chartIndex]->SetLimits(upper, lower);
}

}  // namespace corvane
