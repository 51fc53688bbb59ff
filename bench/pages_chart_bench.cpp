// Time of one history chart paint: the +12V chart of the voltage page
// (176 x 161 plot) full of 500 samples, painted into an image the way the
// widget's backing store is painted, and the whole widget with its frame and
// limit lines rendered.
#include "ui/pages/history_chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace {

struct Stats {
    double mean, median, p99, max;
};

double ThreadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

Stats Summarise(std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (double m : micros) {
        sum += m;
    }
    const size_t n = micros.size();
    return {sum / n, micros[n / 2], micros[n * 99 / 100], micros.back()};
}

// Wall-clock time and this thread's CPU time of each paint: on a shared
// machine the wall clock also counts the time other processes had the core.
template <typename Paint>
void Time(const char* what, int runs, Paint paint) {
    std::vector<double> wall;
    std::vector<double> cpu;
    wall.reserve(runs);
    cpu.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const double cpuStart = ThreadMicros();
        const auto start = std::chrono::steady_clock::now();
        paint();
        const auto end = std::chrono::steady_clock::now();
        cpu.push_back(ThreadMicros() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    for (auto [kind, values] :
         {std::pair<const char*, std::vector<double>*>{"wall", &wall}, {"cpu", &cpu}}) {
        const Stats s = Summarise(*values);
        std::printf("%-34s %-4s mean %7.1f us  median %7.1f us  p99 %7.1f us  max %7.1f us\n", what,
                    kind, s.mean, s.median, s.p99, s.max);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QWidget client;
    client.resize(640, 480);
    // No settings store: the limits are set here and never written.
    corvane::CHistoryChart chart(&client, QRect(25, 233, 180, 165), 2023, true, true, nullptr);
    chart.SetRange(10.0, 14.0, 1000.0, 10);
    chart.SetLimits(12.8, 11.2);
    for (int i = 0; i < corvane::CHistoryChart::kHistorySize; ++i) {
        chart.AddSample(12.0 + 0.9 * std::sin(i / 7.0));
    }
    chart.show();
    client.show();

    constexpr int kRuns = 5000;
    QImage plot(chart.PlotWidth(), chart.PlotHeight(), QImage::Format_RGB32);
    Time("plot paint (bands, grid, 175 lines)", kRuns, [&] {
        QPainter painter(&plot);
        chart.PaintPlot(painter);
    });
    QImage whole(chart.size(), QImage::Format_RGB32);
    Time("widget render (frame, plot, lines)", kRuns, [&] { chart.render(&whole); });
    // Every other sample off the chart: the most broken line.
    for (int i = 0; i < corvane::CHistoryChart::kHistorySize; ++i) {
        chart.AddSample(i % 2 == 0 ? 12.0 : -1.0);
    }
    Time("plot paint, every segment broken", kRuns, [&] {
        QPainter painter(&plot);
        chart.PaintPlot(painter);
    });
    return 0;
}
