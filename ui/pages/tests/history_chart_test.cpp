#include "ui/pages/history_chart.h"
#include "ui/pages/tests/fake_page_host.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvane {
namespace {

using testing::FakePageHost;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kDarkGreen = qRgb(0, 64, 0);

// Records every report a chart makes to its page.
class RecordingPage final : public CMonitorPage {
public:
    using CMonitorPage::CMonitorPage;
    void Show() override {}
    void Hide() override {}
    void OnLimitLinesMoved(double upper, double lower, int chartId) override {
        reports.push_back({upper, lower, chartId});
    }
    struct Report {
        double upper, lower;
        int chartId;
    };
    std::vector<Report> reports;
};

class HistoryChartTest : public ::testing::Test {
protected:
    // The +12V chart of the voltage page, 180 x 165 with both lines.
    std::unique_ptr<CHistoryChart> MakeP12V() {
        auto chart = std::make_unique<CHistoryChart>(&host.client, QRect(25, 233, 180, 165), 2023,
                                                     true, true, &host.settings);
        chart->SetRange(10.0, 14.0, 1000.0, 10);
        return Reporting(std::move(chart));
    }
    std::unique_ptr<CHistoryChart> MakeTemperature() {
        auto chart = std::make_unique<CHistoryChart>(&host.client, QRect(25, 233, 200, 165), 2030,
                                                     true, false, &host.settings);
        chart->SetRange(0.0, 100.0, 1.0, 10);
        return Reporting(std::move(chart));
    }
    std::unique_ptr<CHistoryChart> MakeFan() {
        auto chart = std::make_unique<CHistoryChart>(&host.client, QRect(26, 233, 216, 165), 2042,
                                                     false, true, &host.settings);
        chart->SetRange(0.0, 6000.0, 1.0, 10);
        return Reporting(std::move(chart));
    }

    // Connects the chart's reports to the recording page, as a page does.
    std::unique_ptr<CHistoryChart> Reporting(std::unique_ptr<CHistoryChart> chart) {
        QObject::connect(chart.get(), &CHistoryChart::LimitLinesMoved, &page,
                         &RecordingPage::OnLimitLinesMoved);
        return chart;
    }

    static QImage Render(CHistoryChart& chart) {
        QImage image(chart.PlotWidth(), chart.PlotHeight(), QImage::Format_RGB32);
        image.fill(qRgb(77, 77, 77));
        QPainter painter(&image);
        chart.PaintPlot(painter);
        return image;
    }

    // A move with the left button held, the pointer on plot row `row`.
    static void DragTo(CLimitLine* line, int row) {
        const QPointF local(5, row - line->y());
        QMouseEvent move(QEvent::MouseMove, local, line->mapToGlobal(local), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &move);
    }

    // The left button goes down on a line: the start of a drag.
    static void Press(CLimitLine* line) {
        const QPointF local(5, 2);
        QMouseEvent press(QEvent::MouseButtonPress, local, line->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &press);
    }

    static std::vector<QMessageBox*> NotSavedBoxes() {
        std::vector<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->objectName() == QLatin1String("LimitNotSaved") && box->isVisible()) {
                boxes.push_back(box);
            }
        }
        return boxes;
    }

    FakePageHost host;
    RecordingPage page{&host};
};

TEST_F(HistoryChartTest, CreationTakesThePlotInsideTheEdgeAndTheStoredLimits) {
    host.SetStored(ChannelItem(P12V), kUpper, 13.1);
    host.SetStored(ChannelItem(P12V), kLower, 10.9);
    auto chart = MakeP12V();
    EXPECT_EQ(chart->PlotWidth(), 176);
    EXPECT_EQ(chart->PlotHeight(), 161);
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), 13.1);
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), 10.9);
    EXPECT_TRUE(chart->isHidden());
    // The upper line's top row marks the upper limit, the lower line's bottom row the lower.
    EXPECT_EQ(chart->UpperLine()->y(), chart->ValueToY(13.1));
    EXPECT_EQ(chart->LowerLine()->y() + 3, chart->ValueToY(10.9));
    EXPECT_EQ(chart->UpperLine()->width(), 176);
    EXPECT_EQ(chart->UpperLine()->height(), 4);
    EXPECT_EQ(chart->UpperLine()->toolTip(), "warning if current value over this line");
    EXPECT_EQ(chart->LowerLine()->toolTip(), "warning if current value under this line");
    EXPECT_EQ(host.store.writes, 0);
}

TEST_F(HistoryChartTest, CpuUsageChartHasFixedLimitsAndNeverTouchesTheStore) {
    CHistoryChart chart(&host.client, QRect(0, 0, 180, 165), kCpuUsageChartId, false, false,
                        &host.settings);
    chart.SetRange(-1.0, 100.0, 1.0, 10);
    chart.SetLimits(50.0, 10.0);
    EXPECT_DOUBLE_EQ(chart.UpperLimit(), 50.0);
    EXPECT_EQ(host.store.reads, 0);
    EXPECT_EQ(host.store.writes, 0);
    CHistoryChart fresh(&host.client, QRect(0, 0, 180, 165), kCpuUsageChartId, false, false,
                        nullptr);
    EXPECT_DOUBLE_EQ(fresh.UpperLimit(), 100.0);
    EXPECT_DOUBLE_EQ(fresh.LowerLimit(), -1.0);
    EXPECT_EQ(fresh.UpperLine(), nullptr);
}

TEST_F(HistoryChartTest, The501stSampleDropsTheOldest) {
    auto chart = MakeFan();
    for (int i = 1; i <= 501; ++i) {
        chart->AddSample(i);
        EXPECT_EQ(chart->Count(), std::min(i, 500));
    }
    EXPECT_EQ(chart->Sample(0), 501.0);
    EXPECT_EQ(chart->Sample(499), 2.0);
}

TEST_F(HistoryChartTest, EveryPaintReportsTheLimitsFirst) {
    auto chart = MakeP12V();
    Render(*chart);
    Render(*chart);
    ASSERT_EQ(page.reports.size(), 2u);
    EXPECT_EQ(page.reports[1].chartId, 2023);
    EXPECT_DOUBLE_EQ(page.reports[1].upper, 12.8);  // the chip's defaults
    EXPECT_DOUBLE_EQ(page.reports[1].lower, 11.2);
}

TEST_F(HistoryChartTest, BandsAndGridCoverThePlot) {
    auto chart = MakeP12V();  // limits 12.8 (row 48) and 11.2 (row 113)
    const QImage image = Render(*chart);
    EXPECT_EQ(image.pixel(10, 0), kRed);
    EXPECT_EQ(image.pixel(10, 47), kRed);
    EXPECT_EQ(image.pixel(10, 49), kBlack);  // row 48 is also a grid line (12.8 V)
    EXPECT_EQ(image.pixel(10, 112), kBlack);
    EXPECT_EQ(image.pixel(10, 114), kBlue);  // row 113 too (11.2 V)
    EXPECT_EQ(image.pixel(10, 160), kBlue);
    // Nine grid lines every 400 mV from the bottom: 10.4 V is row 145 (144.9).
    EXPECT_EQ(image.pixel(0, 145), kDarkGreen);
    EXPECT_EQ(image.pixel(175, 145), kDarkGreen);
    EXPECT_EQ(image.pixel(30, 16), kDarkGreen);  // 13.6 V: 16.1
    EXPECT_EQ(image.pixel(30, 81), kDarkGreen);  // 12.0 V: 80.5
    // With fewer than two samples nothing but bands and grid.
    chart->AddSample(12.0);
    const QImage one = Render(*chart);
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            ASSERT_NE(one.pixel(x, y), kGreen) << x << "," << y;
        }
    }
}

TEST_F(HistoryChartTest, ValuesAreDrawnOnTheRowOfTheirWholeUnits) {
    auto chart = MakeTemperature();
    chart->AddSample(45.9);
    chart->AddSample(45.9);
    chart->AddSample(45.9);
    const QImage image = Render(*chart);
    // 45.9 truncates to 45: (100 - 45) x 161 / 100 = 88.55 -> row 89.
    EXPECT_EQ(image.pixel(0, 89), kGreen);
    EXPECT_EQ(image.pixel(2, 89), kGreen);
    EXPECT_NE(image.pixel(3, 89), kGreen);  // only three samples
    EXPECT_NE(image.pixel(1, 88), kGreen);
}

TEST_F(HistoryChartTest, MissingAndOutOfRangeSamplesBreakTheLine) {
    auto chart = MakeFan();
    // Newest first after the pushes: 3000, 3000, -1, 3000, 3000, 7000, 3000,
    // 3000; a segment joins columns i - 1 and i.
    for (double v : {3000.0, 3000.0, 7000.0, 3000.0, 3000.0, -1.0, 3000.0, 3000.0}) {
        chart->AddSample(v);
    }
    const QImage image = Render(*chart);
    const int row = chart->ValueToY(3000.0);
    const bool drawn[] = {true, true, false, true, true, false, true, true};
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(image.pixel(column, row) == kGreen, drawn[column]) << "column " << column;
    }
}

TEST_F(HistoryChartTest, DraggingToTheEdgesGivesTheRangeBoundsAndPersists) {
    auto chart = MakeP12V();
    DragTo(chart->UpperLine(), 2);  // the line's top row on row 0
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), 14.0);
    EXPECT_EQ(chart->UpperLine()->y(), 0);
    EXPECT_EQ(host.Stored(ChannelItem(P12V), kUpper), std::string("  14.0\0", 7));
    DragTo(chart->LowerLine(), 160);  // bottom row on row 161 = H
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), 10.0);
    EXPECT_EQ(chart->LowerLine()->y(), 158);
    EXPECT_EQ(host.Stored(ChannelItem(P12V), kLower), std::string("  10.0\0", 7));
    // Every accepted move writes both limits.
    EXPECT_EQ(host.store.writes, 4);
}

TEST_F(HistoryChartTest, MovesOffThePlotOrNearTheOtherLineAreIgnored) {
    auto chart = MakeP12V();  // upper row 48, lower row 113
    const int writes = host.store.writes;
    const int upperTop = chart->UpperLine()->y();
    DragTo(chart->UpperLine(), 1);             // top row would be -1
    DragTo(chart->UpperLine(), 2 + 113 - 20);  // within 20 rows of the lower limit
    EXPECT_EQ(chart->UpperLine()->y(), upperTop);
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), 12.8);
    DragTo(chart->LowerLine(), 161);          // bottom row would be 162
    DragTo(chart->LowerLine(), 48 + 20 - 1);  // bottom row 68 = 48 + 20
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), 11.2);
    EXPECT_EQ(host.store.writes, writes);
    // One row further is accepted.
    DragTo(chart->LowerLine(), 48 + 20);
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), chart->YToValue(69));
    EXPECT_EQ(host.store.writes, writes + 2);
    // Without the left button a move does nothing.
    QMouseEvent hover(QEvent::MouseMove, QPointF(5, 1), QPointF(5, 1), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(chart->UpperLine(), &hover);
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), 12.8);
}

TEST_F(HistoryChartTest, SetLimitsKeepsTwentyRowsBetweenTheLines) {
    auto chart = MakeP12V();
    // Five rows apart low on the chart: the upper limit moves up.
    chart->SetLimits(chart->YToValue(136), chart->YToValue(141));
    EXPECT_EQ(chart->ValueToY(chart->UpperLimit()), 121);
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), chart->YToValue(121));
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), chart->YToValue(141));
    EXPECT_EQ(chart->UpperLine()->y(), 121);
    // Five rows apart near the top: the lower limit moves down instead.
    chart->SetLimits(chart->YToValue(10), chart->YToValue(15));
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), chart->YToValue(10));
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), chart->YToValue(30));
    EXPECT_EQ(chart->LowerLine()->y(), 27);
    EXPECT_EQ(host.Stored(ChannelItem(P12V), kLower), FormatStoredValue(chart->YToValue(30)));
    // Far enough apart: taken as given, not rounded to rows.
    chart->SetLimits(13.0, 11.0);
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), 13.0);
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), 11.0);
}

TEST_F(HistoryChartTest, ASingleLineNeverAdjustsTheLimits) {
    auto chart = MakeTemperature();
    chart->SetLimits(20.0, 80.0);
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), 20.0);
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), 80.0);
    DragTo(chart->UpperLine(), 150);  // anywhere inside the plot
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), chart->YToValue(148));
    EXPECT_EQ(host.Stored(ChannelItem(CpuTemp), kLower), FormatStoredValue(80.0));
}

TEST_F(HistoryChartTest, ALimitThatCannotBeSavedIsPutBackWithOneMessage) {
    auto chart = MakeP12V();  // 12.8 V on row 48, as stored
    host.store.refuseWrites = true;
    Press(chart->UpperLine());
    DragTo(chart->UpperLine(), 22);
    DragTo(chart->UpperLine(), 12);  // the rest of the refused drag
    DragTo(chart->UpperLine(), 30);

    // Line, limit and the page's text show the limit in force again.
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), 12.8);
    EXPECT_EQ(chart->UpperLine()->y(), 48);
    Render(*chart);
    EXPECT_DOUBLE_EQ(page.reports.back().upper, 12.8);
    EXPECT_EQ(host.Stored(ChannelItem(P12V), kUpper), FormatStoredValue(12.8));
    std::vector<QMessageBox*> boxes = NotSavedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->text().contains("/state/registry.db")) << boxes[0]->text().toStdString();
    EXPECT_TRUE(boxes[0]->text().contains("readonly")) << boxes[0]->text().toStdString();
    EXPECT_FALSE(boxes[0]->isModal());

    // The next drag tries again; once the store takes writes it is stored.
    host.store.refuseWrites = false;
    Press(chart->UpperLine());
    DragTo(chart->UpperLine(), 22);
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), chart->YToValue(20));
    EXPECT_EQ(host.Stored(ChannelItem(P12V), kUpper), FormatStoredValue(13.5));

    // Limits set from outside: refused, the chart reports it and shows what
    // the store holds (one decimal), and no second window appears.
    host.store.refuseWrites = true;
    EXPECT_FALSE(chart->SetLimits(13.0, 11.0));
    EXPECT_DOUBLE_EQ(chart->UpperLimit(), 13.5);
    EXPECT_DOUBLE_EQ(chart->LowerLimit(), 11.2);
    EXPECT_EQ(chart->UpperLine()->y(), chart->ValueToY(13.5));
    ShowLimitNotSaved(chart.get(), host.store.LastError());
    EXPECT_EQ(NotSavedBoxes().size(), 1u);
    for (QMessageBox* box : NotSavedBoxes()) {
        box->close();
    }
}

}  // namespace
}  // namespace corvane
