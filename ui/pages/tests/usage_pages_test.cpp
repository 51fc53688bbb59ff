// The CPU, disk and memory usage pages and their shared formatting, on
// fixture files and a fake frame.
#include "ui/pages/cpu_usage_page.h"
#include "ui/pages/disk_usage_page.h"
#include "ui/pages/history_chart.h"
#include "ui/pages/memory_usage_page.h"
#include "ui/pages/page_canvas.h"
#include "ui/pages/page_factory.h"
#include "ui/pages/tests/fake_page_host.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>

namespace corvane {
namespace {

using testing::FakePageHost;

// The temporary stream truncates, writes and closes at the end of the statement, so the next
// reader sees the whole text. A file that cannot be opened is skipped without notice.
void WriteFile(const QString& path, const std::string& text) {
    std::ofstream(path.toStdString(), std::ios::trunc) << text;
}

// How many pixels of `image` have one of `colours`.
int CountColours(const QImage& image, std::initializer_list<QRgb> colours, QRect area = QRect()) {
    // A null area means the whole image. Both bounds are inclusive because `QRect::bottom()` and
    // `right()` name the last row and column.
    if (area.isNull()) {
        area = image.rect();
    }
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Alpha is forced to 0xFF so that pixels compare equal to `qRgb` values, which always
            // carry full alpha, whatever the image's format.
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            count += std::find(colours.begin(), colours.end(), pixel) != colours.end();
        }
    }
    return count;
}

// What the window shows of a canvas's client area once the paints that are
// due have run: as on screen, only the parts asked for are painted again.
QImage Shown(QWidget& client, const CPageCanvas* canvas) {
    // Several rounds let posted update requests turn into paint events and run before the screen
    // is grabbed.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QWidget* window = client.window();
    // A grab of the window shows what was actually painted, so pixels outside the repainted region
    // keep their old content. `Render` paints the whole canvas afresh and cannot show that.
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    const QRect area = canvas->contentsRect().translated(canvas->mapTo(window, QPoint(0, 0)));
    return shot.toImage().copy(area).convertToFormat(QImage::Format_RGB32);
}

// Any pixel in one of these four colours counts as part of a pie.
const std::initializer_list<QRgb> kPieColours = {qRgb(255, 0, 0), qRgb(128, 0, 0), qRgb(0, 0, 255),
                                                 qRgb(0, 0, 128)};

// Figures are rounded to whole numbers (1234567.6 gives 1,234,568) and grouped well past 32 bits:
// 1e16 still gives 17 digits in 22 characters.
TEST(FormatGrouped, GroupsOfThreeFromTheRight) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {134217728, "134,217,728"},
        {4294967296.0, "4,294,967,296"},
        {1e16, "10,000,000,000,000,000"},
        {1234567.6, "1,234,568"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGrouped(c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

TEST(DiskUsage, CapacityTextGroupsTheTotal) {
    EXPECT_EQ(CapacityText(1234567), "Total capacity is 1,234,567 bytes");
    EXPECT_EQ(CapacityText(999), "Total capacity is 999 bytes");
}

// The field is 23 characters. 9.99e17 is 18 digits plus 5 commas, which fits exactly. 1e18 would
// need 19 digits plus 6 commas, 25 in all, so it switches to an exponent with three decimals, as
// does 2^64-1.
TEST(DiskUsage, FiguresTooLongForTheFieldAreWrittenWithAnExponent) {
    EXPECT_EQ(FieldFigure(1e16), "10,000,000,000,000,000");  // 22: fits, stands still
    EXPECT_EQ(FieldFigure(9.99e17).size(), 23);
    EXPECT_EQ(FieldFigure(1e18), "1.000e+18");
    EXPECT_EQ(FieldFigure(18446744073709551615.0), "1.845e+19");
}

TEST(DiskUsage, SlotsStartCentredAndTurnAtTheEdges) {
    // The room is 23-13 = 10, so both slots start centred at 5. In direction 0, `usedOffset` falls
    // and `freeOffset` rises by one each poll.
    DriveSlots slide = StartSlots(13);  // 4,294,967,296
    EXPECT_EQ(slide.usedOffset, 5);
    EXPECT_EQ(slide.freeOffset, 5);
    for (int poll = 0; poll < 5; ++poll) {
        EXPECT_EQ(slide.direction, 0) << poll;
        StepSlots(slide);
    }
    // After five polls the used slot reaches 0 and the free slot reaches the far edge, so the
    // direction flips and both move back.
    EXPECT_EQ(slide.usedOffset, 0);
    EXPECT_EQ(slide.freeOffset, 10);  // 10 + 13 = 23: the far edge too
    EXPECT_EQ(slide.direction, 1);
    StepSlots(slide);
    EXPECT_EQ(slide.usedOffset, 1);
    EXPECT_EQ(slide.freeOffset, 9);

    // The room is 2, so the slots start at 1. One step reaches the edges (0 and 2) and flips to
    // direction 1. Two more steps bring `usedOffset` to 2, where it flips back.
    slide = StartSlots(21);
    EXPECT_EQ(slide.usedOffset, 1);
    StepSlots(slide);
    EXPECT_EQ(slide.usedOffset, 0);
    EXPECT_EQ(slide.freeOffset, 2);
    EXPECT_EQ(slide.direction, 1);
    StepSlots(slide);
    EXPECT_EQ(slide.usedOffset, 1);
    EXPECT_EQ(slide.direction, 1);
    StepSlots(slide);
    EXPECT_EQ(slide.usedOffset, 2);  // 2 + 21 = 23: the far edge
    EXPECT_EQ(slide.freeOffset, 0);
    EXPECT_EQ(slide.direction, 0);
}

TEST(DiskUsage, SlotsStayInsideTheFieldForEveryWidth) {
    // Every width from 1 to the full 23, where there is no room at all, is stepped 100 times. Both
    // offsets must keep `[offset, offset+width)` inside the field.
    for (int width = 1; width <= 23; ++width) {
        DriveSlots slide = StartSlots(width);
        for (int poll = 0; poll < 100; ++poll) {
            for (int offset : {slide.usedOffset, slide.freeOffset}) {
                ASSERT_GE(offset, 0) << width << " " << poll;
                ASSERT_LE(offset + width, kSlotField) << width << " " << poll;
            }
            StepSlots(slide);
        }
    }
}

TEST(DiskUsage, SlotTextCentresTheFigureInItsSlot) {
    // The figure is centred in its slot and the line is padded to 23. For example, "1,234" in a
    // 9-wide slot at 7 gets (9-5)/2 = 2 more spaces, so 9 lead and 23-9-5 = 9 trail.
    EXPECT_EQ(SlotText("1,234", 9, 7), QString("         1,234         "));
    EXPECT_EQ(SlotText("4,294,967,296", 13, 0), QString("4,294,967,296          "));
    EXPECT_EQ(SlotText("10,000,000,000,000,000", 22, 0), QString("10,000,000,000,000,000 "));
    EXPECT_EQ(SlotText("", 5, 2).size(), 23);
}

TEST(DiskUsage, PieWedgeForEmptyHalfAndFullDrives) {
    const int cx = 230;
    const int cy = 91;
    // A zero total gives no wedge at all. A used share of 0 gives two empty sections rather than a
    // zero-width wedge.
    EXPECT_FALSE(MakeDiskPie(0, 0, cx, cy).hasWedge);

    DiskPie empty = MakeDiskPie(1000, 0, cx, cy);
    EXPECT_TRUE(empty.hasWedge);
    EXPECT_EQ(empty.topWedge.kind, PieSection::Empty);
    EXPECT_EQ(empty.sideWedge.kind, PieSection::Empty);

    // Full: sin(3.14159) leaves a trace of a pixel that must not open a
    // sliver of blue.
    DiskPie full = MakeDiskPie(1000, 1000, cx, cy);
    EXPECT_EQ(full.topWedge.kind, PieSection::Full);
    EXPECT_EQ(full.sideWedge.kind, PieSection::Full);

    // Half: a wedge of about half the turn, centred on the leftmost point.
    DiskPie half = MakeDiskPie(1000, 500, cx, cy);
    ASSERT_EQ(half.topWedge.kind, PieSection::Wedge);
    const double start = half.topWedge.startDegrees;
    const double span = half.topWedge.spanDegrees;
    EXPECT_NEAR(span, 180.0, 10.0);
    // The middle of the wedge is at 180 degrees, the leftmost point, so the wedge grows evenly
    // above and below it.
    EXPECT_NEAR(start + span / 2, 180.0, 0.5);

    // A small share is a thin wedge on the left.
    DiskPie tenth = MakeDiskPie(1000, 100, cx, cy);
    ASSERT_EQ(tenth.topWedge.kind, PieSection::Wedge);
    // The bounds are loose: a tenth is 36 degrees of a full turn, and only a thin but visible
    // wedge is required.
    EXPECT_LT(tenth.topWedge.spanDegrees, 60.0);
    EXPECT_GT(tenth.topWedge.spanDegrees, 10.0);
}

// A mount table of two drives on real folders, so statvfs answers.
class DiskPageTest : public ::testing::Test {
protected:
    // Statvfs needs real folders, so the second drive is mounted on a folder in the temporary
    // directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        second = dir.path() + "/second";
        QDir().mkpath(second);
        sources.mountTable = (dir.path() + "/mounts").toStdString();
        sources.sysRoot = (dir.path() + "/sys").toStdString();
        // The table has three lines but the page lists two drives, so the tmpfs line is left out.
        WriteTable(true);
        host.client.show();
    }
    // Passing false writes the table without the second drive, as after an unmount.
    void WriteTable(bool withSecond) {
        std::string table = "tmpfs /run tmpfs rw 0 0\n/dev/corvane-test-a / ext4 rw 0 0\n";
        if (withSecond) {
            table += "/dev/corvane-test-b " + second.toStdString() + " ext4 rw 0 0\n";
        }
        WriteFile(QString::fromStdString(sources.mountTable), table);
    }

    QTemporaryDir dir;
    QString second;
    DriveSources sources;
    FakePageHost host;
};

// The chosen drive's pie is repainted three times a second only when its
// wedge moves by a pixel, not whenever a few bytes were written.
TEST(DiskUsage, APieIsTheSameUntilItsWedgeMoves) {
    const double tera = 1e12;
    struct Case {
        double total, usedA, usedB;
        bool same;
    } cases[] = {
        {tera, tera / 2, tera / 2 + 4096, true},
        {tera, 0.3 * tera, 0.3 * tera + 1e6, true},
        {tera, tera / 2, 0.6 * tera, false},
        {tera, 0, 0.01 * tera, true},   // too thin a wedge to draw yet
        {tera, 0, 0.05 * tera, false},  // the first visible wedge
        {0, 0, 0, true},
        {0, 0, tera, false},  // a drive that had no size now has a wedge
    };
    for (const Case& c : cases) {
        // When the first drive had no size, the second pie gets a total of twice its used figure,
        // so its wedge is half the turn.
        const double totalB = c.total == 0 && c.usedB > 0 ? c.usedB * 2 : c.total;
        // These cases check that a few bytes or a megabyte on a terabyte leave the pie the same,
        // while a tenth more moves the wedge. 1% of a drive draws no wedge yet, but 5% does.
        EXPECT_EQ(
            SamePie(MakeDiskPie(c.total, c.usedA, 230, 91), MakeDiskPie(totalB, c.usedB, 230, 91)),
            c.same)
            << c.usedA << " / " << c.usedB;
    }
}

TEST_F(DiskPageTest, ListsDrivesAndRedrawsAtOnceOnAChoice) {
    CDiskUsagePage page(&host, sources);
    // The constructor registers one timer of 300 ms with the host.
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.timers[0].id, kDiskUsageTimer);
    EXPECT_EQ(host.timers[0].milliseconds, 300);
    ASSERT_EQ(page.Drives().size(), 2u);
    EXPECT_EQ(page.DriveList()->count(), 2);
    // The item data holds the mount point, so the first drive listed is the root entry from the
    // table.
    EXPECT_EQ(page.DriveList()->itemData(0).toString(), "/");
    page.Show();
    EXPECT_FALSE(page.Canvas()->isHidden());
    // The used box holds the used figure centred in its slot.
    const QString used = page.UsedBox()->text().replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_EQ(used.size(), 23);
    EXPECT_TRUE(used.trimmed() ==
                FieldFigure(static_cast<double>(page.Drives()[0].size.totalBytes -
                                                page.Drives()[0].size.totalFreeBytes)));

    const int repaints = page.PieRepaints();
    host.invalidated.clear();
    // Changing the choice repaints the pie at once, not at the next timer tick, and invalidates
    // the whole 640x480 frame.
    page.DriveList()->setCurrentIndex(1);
    EXPECT_EQ(page.Selected(), 1);
    EXPECT_EQ(page.PieRepaints(), repaints + 1);
    ASSERT_FALSE(host.invalidated.empty());
    EXPECT_EQ(host.invalidated.back(), QRect(0, 0, 640, 480));
}

TEST_F(DiskPageTest, AVanishedMountDropsOutAtTheNextPoll) {
    CDiskUsagePage page(&host, sources);
    page.Show();
    page.DriveList()->setCurrentIndex(1);
    WriteTable(false);
    QDir(second).removeRecursively();
    // With the chosen drive gone, the poll drops it and the choice falls back to index 0. The
    // remaining drive still draws a pie of more than 1000 pixels.
    page.Poll();
    ASSERT_EQ(page.Drives().size(), 1u);
    EXPECT_EQ(page.Selected(), 0);
    EXPECT_EQ(page.DriveList()->count(), 1);
    QImage pie = page.Canvas()->Render();
    EXPECT_GT(CountColours(pie, kPieColours), 1000);
    // No drive at all: no figures and no pie, and no crash.
    WriteFile(QString::fromStdString(sources.mountTable), "");
    page.Poll();
    EXPECT_TRUE(page.Drives().empty());
    EXPECT_EQ(page.DriveList()->count(), 0);
    EXPECT_TRUE(page.UsedBox()->text().isEmpty());
    EXPECT_TRUE(page.FreeBox()->text().isEmpty());
    pie = page.Canvas()->Render();
    EXPECT_EQ(CountColours(pie, kPieColours), 0);
    // The on-screen check shows the old pie's area was asked to be painted again, not only that a
    // fresh render is empty.
    EXPECT_EQ(CountColours(Shown(host.client, page.Canvas()), kPieColours), 0);
}

TEST_F(DiskPageTest, LongNamesAreElidedInTheField) {
    const QString longName = second + "/a-mount-point-with-a-rather-long-name";
    QDir().mkpath(longName);
    WriteFile(QString::fromStdString(sources.mountTable),
              "/dev/corvane-test-c " + longName.toStdString() + " ext4 rw 0 0\n");
    CDiskUsagePage page(&host, sources);
    ASSERT_EQ(page.DriveList()->count(), 1);
    const QString shown = page.DriveList()->itemText(0);
    // The name is elided with a "…" until it is narrower than 80 pixels, while the item data keeps
    // the full path for statvfs.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(QFontMetrics(page.DriveList()->font()).horizontalAdvance(shown), 80);
    EXPECT_EQ(page.DriveList()->itemData(0).toString(), longName);
}

TEST(CpuUsagePage, FiguresAreClampedAndPlotted) {
    FakePageHost host;
    host.client.show();
    // The fixture file is read at construction, so `Supported` is already known before the first
    // poll.
    CCpuUsagePage page(&host, USAGE_FIXTURES "/stat_busy");
    ASSERT_TRUE(page.Supported());
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.timers[0].id, kCpuUsageTimer);
    EXPECT_EQ(host.timers[0].milliseconds, 1000);
    page.Show();
    const struct {
        uint32_t figure;
        const char* text;
        double plotted;
    } cases[] = {{0, "CPU Usage:0%", 0.0},
                 {37, "CPU Usage:37%", 37.0},
                 {100, "CPU Usage:100%", 100.0},
                 {250, "CPU Usage:100%", 100.0}};
    // `Record` clamps figures to 100 in both the text and the chart. Sample 0 is the value just
    // recorded.
    for (const auto& c : cases) {
        page.Record(c.figure);
        EXPECT_EQ(page.UsageText()->text(), c.text);
        EXPECT_EQ(page.Chart()->Sample(0), c.plotted);
    }
    // The file does not change: no tick passed, so there is no share to
    // plot, and the text says so rather than 0 %.
    page.Poll();
    EXPECT_EQ(page.UsageText()->text(), "CPU Usage:Not supported");
    EXPECT_EQ(page.Chart()->Count(), 4);
}

TEST(CpuUsagePage, SamplesWhileHiddenAndWritesTheTextOnShow) {
    FakePageHost host;
    host.client.show();
    QTemporaryDir dir;
    const QString stat = dir.path() + "/stat";
    WriteFile(stat, "cpu  100 0 0 900 0 0 0 0 0 0\n");
    // The construction reading (busy 100, idle 900) is the baseline. The next reading adds 40 busy
    // and 60 idle ticks, so the share is 40/100 = 40%.
    CCpuUsagePage page(&host, stat.toStdString());
    WriteFile(stat, "cpu  140 0 0 960 0 0 0 0 0 0\n");
    // Polling while hidden still plots the sample, but the text is only written by `Show`.
    page.Poll();
    EXPECT_EQ(page.Chart()->Count(), 1);
    EXPECT_TRUE(page.UsageText()->text().isEmpty());
    page.Show();
    EXPECT_EQ(page.UsageText()->text(), "CPU Usage:40%");
    // A file that turns unreadable, or counters that went back: said so,
    // nothing plotted; the next sound pair of readings plots again.
    const struct {
        const char* line;
        const char* text;
        int plotted;
    } steps[] = {
        {"garbage\n", "CPU Usage:Not supported", 1},
        {"cpu  50 0 0 100 0 0 0 0 0 0\n", "CPU Usage:Not supported", 1},
        {"cpu  80 0 0 170 0 0 0 0 0 0\n", "CPU Usage:30%", 2},
    };
    // The reading that went backwards becomes the new baseline. From (50,100) to (80,170) is 30
    // busy ticks out of 100, giving 30%.
    for (const auto& step : steps) {
        WriteFile(stat, step.line);
        page.Poll();
        EXPECT_EQ(page.UsageText()->text(), step.text) << step.line;
        EXPECT_EQ(page.Chart()->Count(), step.plotted) << step.line;
    }
}

TEST(CpuUsagePage, UnreadableStatisticIsNotSupported) {
    FakePageHost host;
    host.client.show();
    // A missing file makes the page unsupported from the start. Polls then plot nothing, and
    // `Show` writes "Not supported".
    CCpuUsagePage page(&host, USAGE_FIXTURES "/no_such_stat");
    EXPECT_FALSE(page.Supported());
    page.Poll();
    page.Show();
    EXPECT_EQ(page.UsageText()->text(), "CPU Usage:Not supported");
    EXPECT_EQ(page.Chart()->Count(), 0);
}

TEST(MemoryUsage, TotalsAndShares) {
    // Megabytes are bytes/1048576 with two decimals: 134217728 gives 128.00, and 16318412 kB gives
    // 16318412/1024 = 15935.95.
    EXPECT_EQ(PhysicalTotalText(134217728),
              "Total physical memory is 134,217,728 bytes   128.00 MB");
    EXPECT_EQ(SwapTotalText(0), "Maximum swap memory is 0 bytes   0.00 MB");
    EXPECT_EQ(PhysicalTotalText(16318412ull * 1024),
              "Total physical memory is 16,710,053,888 bytes   15935.95 MB");
    // `UsedShare(total, available)` is (total-available)/total. A zero total gives 0, and
    // available above total gives 0 rather than a negative share.
    EXPECT_EQ(UsedShare(0, 0), 0.0);
    EXPECT_EQ(UsedShare(1000, 500), 0.5);
    EXPECT_EQ(UsedShare(1000, 2000), 0.0);
}

TEST(MemoryUsage, BarOfHalfTheHeight) {
    // The chart's floor corner is 10 pixels in from the left and 10 up from the bottom: 183-10 =
    // 173. Full height is 173-20 = 153, and half of it rounds down to 76 pixels.
    const BarChartGeometry g(QRect(0, 0, 460, 183), 8, 16);
    EXPECT_EQ(g.p[3], QPoint(10, 173));
    EXPECT_EQ(g.fullHeight, 173 - 20);
    EXPECT_EQ(g.step, (440 - 10 - 40) / 3);
    EXPECT_EQ(g.FrontTop(0.5), 173 - 153 / 2);
    EXPECT_EQ(g.FrontTop(0.0), 173);
    const QPolygon bar = g.Bar(1, 0.5);
    // Bar 1 is placed two steps right of the floor's left corner, and its front edge rises from
    // the floor to `FrontTop`.
    EXPECT_EQ(bar[0], QPoint(10 + 2 * g.step, 173));
    EXPECT_EQ(bar[1], QPoint(10 + 2 * g.step, 173 - 76));
}

class MemoryPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        meminfo = dir.path() + "/meminfo";
        host.client.show();
    }
    // MemFree is always 1 kB, so the figures on the page can only come from MemAvailable. Used is
    // total minus available.
    void Write(uint64_t totalKb, uint64_t availKb, uint64_t swapKb, uint64_t swapFreeKb) {
        WriteFile(meminfo, "MemTotal: " + std::to_string(totalKb) +
                               " kB\nMemFree: 1 kB\nMemAvailable: " + std::to_string(availKb) +
                               " kB\nSwapTotal: " + std::to_string(swapKb) +
                               " kB\nSwapFree: " + std::to_string(swapFreeKb) + " kB\n");
    }
    QTemporaryDir dir;
    QString meminfo;
    FakePageHost host;
};

TEST_F(MemoryPageTest, UnchangedFiguresCauseNoRepaint) {
    // Used is 131072-65536 = 65536 kB, which is 67,108,864 bytes and 64.00 MB. With no swap the
    // swap boxes read 0 and 0.00.
    Write(131072, 65536, 0, 0);
    CMemoryUsagePage page(&host, meminfo.toStdString());
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_EQ(host.timers[0].id, kMemoryUsageTimer);
    EXPECT_EQ(host.timers[0].milliseconds, 300);
    page.Poll();
    EXPECT_EQ(page.ChartRepaints(), 1);
    EXPECT_EQ(page.Box(0)->text(), "67,108,864");
    EXPECT_EQ(page.Box(1)->text(), "64.00");
    EXPECT_EQ(page.Box(2)->text(), "0");
    EXPECT_EQ(page.Box(3)->text(), "0.00");
    // Polls that read the same figures must not repaint the chart.
    page.Poll();
    page.Poll();
    EXPECT_EQ(page.ChartRepaints(), 1);
    // Available falls to 32768, so used becomes 98304 kB = 96.00 MB. The figures changed, so the
    // chart is repainted once more.
    Write(131072, 32768, 0, 0);
    page.Poll();
    EXPECT_EQ(page.ChartRepaints(), 2);
    EXPECT_EQ(page.Box(1)->text(), "96.00");
}

TEST_F(MemoryPageTest, ChartShowsHalfAndNoSwapAndShrinksClean) {
    Write(16318412, 8159206, 0, 0);  // > 4 GiB, half used, no swap
    CMemoryUsagePage page(&host, meminfo.toStdString());
    page.Show();
    ASSERT_TRUE(page.Status());
    EXPECT_EQ(page.Status()->totalPhys, 16318412ull * 1024);
    const QImage tall = page.Canvas()->Render();
    const BarChartGeometry g(tall.rect(), 8, 16);
    // 10 pixels into bar 0, the memory bar.
    const int barX = g.p[3].x() + g.step + 10;
    // Red from the floor up to half the height, backdrop above.
    EXPECT_EQ(tall.pixel(barX, g.FrontTop(0.5) + 3), qRgb(255, 0, 0));
    EXPECT_NE(tall.pixel(barX, g.BackTop(0.5) - 3), qRgb(255, 0, 0));
    // The swap bar has no height: only its lid on the floor.
    EXPECT_NE(tall.pixel(barX + g.step, g.p[2].y() - 3), qRgb(0, 0, 255));

    // The window painted the tall bar; a poll that finds less memory in use
    // has only the area it names painted again, and nothing of the tall bar
    // may stay above the short one.
    const QImage before = Shown(host.client, page.Canvas());
    EXPECT_EQ(before.pixel(barX, g.FrontTop(0.5) + 3), qRgb(255, 0, 0));
    // Available rises, so used falls to about 14% and the bar shrinks.
    Write(16318412, 14000000, 0, 0);
    const double share = UsedShare(16318412, 14000000);
    page.Poll();
    const QImage after = Shown(host.client, page.Canvas());
    // The area spans both bars' columns from the top down to just above the new bar. Any red there
    // on screen would be left over from the tall bar.
    const QRect aboveBar(QPoint(g.p[3].x() + g.step, 0),
                         QPoint(g.p[1].x() + g.step + 20, g.BackTop(share) - 1));
    EXPECT_EQ(CountColours(after, {qRgb(255, 0, 0)}, aboveBar), 0);
    EXPECT_EQ(after.pixel(barX, g.FrontTop(share) + 3), qRgb(255, 0, 0));
    // Painted afresh as a whole, the chart shows the same.
    const QImage shrunk = page.Canvas()->Render();
    EXPECT_NE(shrunk.pixel(barX, g.FrontTop(0.5) + 3), qRgb(255, 0, 0));
    EXPECT_EQ(CountColours(shrunk, {qRgb(255, 0, 0)}, aboveBar), 0);
}

// A /proc/meminfo that cannot be read gives no bars and no "0.00%" labels,
// only the empty chart; figures that come back are drawn again.
TEST_F(MemoryPageTest, UnreadableStatusDrawsNoShares) {
    Write(131072, 65536, 131072, 131072);
    CMemoryUsagePage page(&host, meminfo.toStdString());
    page.Show();
    const QImage read = page.Canvas()->Render();
    const BarChartGeometry g(read.rect(), host.charWidth, host.charHeight);
    const QRgb tag = qRgb(192, 192, 192);
    ASSERT_GT(CountColours(read, {tag}, g.labels[0]), 0);
    ASSERT_GT(CountColours(read, {qRgb(255, 0, 0)}), 0);

    const struct {
        bool readable;
        const char* box;
    } steps[] = {{false, "Not available"}, {true, "33,554,432"}, {false, "Not available"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.readable ? "readable" : "unreadable");
        if (step.readable) {
            Write(131072, 98304, 131072, 131072);
        } else {
            WriteFile(meminfo, "MemTotal: damaged\n");
        }
        page.Poll();
        EXPECT_EQ(page.Box(0)->text(), step.box);
        EXPECT_EQ(page.Status().has_value(), step.readable);
        // Both the screen and a fresh render are checked, so labels and bars must vanish from the
        // painted window, not only from the next full paint.
        for (const QImage& chart : {Shown(host.client, page.Canvas()), page.Canvas()->Render()}) {
            for (int bar = 0; bar < 2; ++bar) {
                EXPECT_EQ(CountColours(chart, {tag}, g.labels[bar]) > 0, step.readable) << bar;
            }
            EXPECT_EQ(CountColours(chart, {qRgb(255, 0, 0), qRgb(0, 0, 255)}) > 0, step.readable);
        }
    }
}

// Each slot must build a page of the matching class. The returned pointer is destroyed at the end
// of each statement.
TEST(UsagePages, FactoryBuildsTheirSlots) {
    FakePageHost host;
    EXPECT_NE(dynamic_cast<CCpuUsagePage*>(CreatePage(PageSlot::CpuUsage, &host).get()), nullptr);
    EXPECT_NE(dynamic_cast<CDiskUsagePage*>(CreatePage(PageSlot::DiskUsage, &host).get()), nullptr);
    EXPECT_NE(dynamic_cast<CMemoryUsagePage*>(CreatePage(PageSlot::MemoryUsage, &host).get()),
              nullptr);
}

}  // namespace
}  // namespace corvane
