// Every piece of art the program loads must be present under ":/res/", at
// the size its drawing code assumes, and masked pictures must leave the
// background untouched outside the picture.
#include "res/resource_paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace corvane::res;

namespace {

enum class Kind { Mono, Colours16, Colours256, TrueColour, Icon };

struct Expected {
    QString path;
    int width;
    int height;
    Kind kind;
};

std::string str(const QString& s) { return s.toStdString(); }

struct TabSize {
    int width;
    int height;
};

// Picture size per tab position, in the order of the tab strip.
const TabSize kTabSizes[11] = {{60, 43}, {32, 43}, {51, 43}, {59, 41}, {51, 43}, {57, 35},
                               {33, 43}, {60, 43}, {55, 43}, {60, 43}, {52, 43}};

std::vector<Expected> inventory() {
    std::vector<Expected> all = {
        {BitmapPath(kSkin), 640, 480, Kind::Colours256},              // skin
        {BitmapPath(kPageBackdrop), 480, 366, Kind::Colours256},      // page backdrop
        {BitmapPath(kBasicPicture), 468, 354, Kind::Colours256},      // basic picture
        {BitmapPath(kSidePanelStill), 99, 310, Kind::Colours256},     // side panel still
        {BitmapPath(kGroupButtonPressed), 100, 20, Kind::Colours16},  // group button pressed
        {BitmapPath(kGroupButton), 100, 20, Kind::Colours16},         // group button normal
        {BitmapPath(kHelpButton), 100, 38, Kind::TrueColour},         // help normal
        {BitmapPath(kHelpButtonPressed), 100, 38, Kind::TrueColour},  // help pressed
        {BitmapPath(kHelpButtonMask), 100, 38, Kind::Colours16},      // help mask
        {BitmapPath(kWarningSymbol), 32, 18, Kind::Colours256},       // warning line symbol
        {BitmapPath(kWarningSymbolMask), 32, 18, Kind::Colours16},    // and its mask
        {BitmapPath(kSettingButtonMask), 35, 58, Kind::Mono},         // setting buttons' mask
        {BitmapPath(kApplyButtonPressed), 35, 58, Kind::TrueColour},
        {BitmapPath(kApplyButton), 35, 58, Kind::TrueColour},
        {BitmapPath(kDefaultButtonPressed), 35, 58, Kind::TrueColour},
        {BitmapPath(kDefaultButton), 35, 58, Kind::TrueColour},
        {BitmapPath(kDeviceClassIcons), 256, 16, Kind::TrueColour},  // device class icons
        {BitmapPath(kDmiBranchIcons), 128, 16, Kind::Colours16},     // DMI branch icons
        {TexturePath(kCorridorFloorTexture), 256, 256, Kind::Colours256},
        {TexturePath(kCorridorEndTexture), 256, 256, Kind::Colours256},
        {TexturePath(kCorridorWallTexture), 1024, 256, Kind::Colours256},
        {TexturePath(kCorridorCeilingTexture), 256, 256, Kind::TrueColour},
        {TexturePath(kSidePanelBackgroundTexture), 256, 256, Kind::Colours256},
        {TexturePath(kGearTexture), 256, 256, Kind::Colours256},
        {TexturePath(kCardTexture), 256, 256, Kind::Colours256},
        {CursorPath(kLimitLineCursor), 32, 32, Kind::Icon},
    };
    for (IconId id : {kProgramIcon, kTrayAlarmIcon, kShutdownWarningIcon})
        for (int size : {32, 22, 16})
            all.push_back({IconPath(id, size), size, size, Kind::Icon});
    for (int pos = 0; pos < 11; ++pos)
        for (int f = 0; f < 8; ++f)
            all.push_back({BitmapPath(f < 4 ? TabFrame(pos, f) : TabMask(pos, f - 4)),
                           kTabSizes[pos].width, kTabSizes[pos].height,
                           f < 4 ? Kind::Colours256 : Kind::Colours16});
    return all;
}

QImage load(const QString& path) {
    QImage img(path);
    return img;
}

TEST(Resources, EveryPictureLoadsAtItsSizeAndDepth) {
    for (const Expected& e : inventory()) {
        SCOPED_TRACE(str(e.path));
        const QImage img = load(e.path);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), e.width);
        EXPECT_EQ(img.height(), e.height);
        switch (e.kind) {
        case Kind::Mono:
            EXPECT_TRUE(img.format() == QImage::Format_Mono ||
                        img.format() == QImage::Format_Indexed8);
            EXPECT_LE(img.colorCount(), 2);
            break;
        case Kind::Colours16:
            EXPECT_EQ(img.format(), QImage::Format_Indexed8);
            EXPECT_LE(img.colorCount(), 16);
            break;
        case Kind::Colours256:
            EXPECT_EQ(img.format(), QImage::Format_Indexed8);
            EXPECT_LE(img.colorCount(), 256);
            break;
        case Kind::TrueColour:
            EXPECT_FALSE(img.hasAlphaChannel());
            EXPECT_EQ(img.colorCount(), 0);
            break;
        case Kind::Icon:
            EXPECT_TRUE(img.hasAlphaChannel());
            break;
        }
    }
}

// AND with the mask, then OR with the picture: the background may change
// only where the mask is black, so the picture must be black wherever the
// mask is white, and the mask may hold nothing but black and white.
void expectMaskPair(const QString& framePath, const QString& maskPath) {
    SCOPED_TRACE(str(framePath) + " with " + str(maskPath));
    const QImage frame = load(framePath).convertToFormat(QImage::Format_RGB32);
    const QImage mask = load(maskPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(frame.isNull());
    ASSERT_FALSE(mask.isNull());
    ASSERT_EQ(frame.size(), mask.size());
    int picture = 0, background = 0, strayPixels = 0, greyPixels = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb m = mask.pixel(x, y) & 0xFFFFFF;
            if (m == 0xFFFFFF) {
                ++background;
                if ((frame.pixel(x, y) & 0xFFFFFF) != 0)
                    ++strayPixels;
            } else if (m == 0) {
                ++picture;
            } else {
                ++greyPixels;
            }
        }
    EXPECT_EQ(strayPixels, 0) << "picture pixels outside the mask would tint the background";
    EXPECT_EQ(greyPixels, 0) << "a mask must be pure black and white";
    EXPECT_GT(picture, frame.width() * frame.height() / 8) << "picture is (nearly) empty";
    EXPECT_GT(background, 0) << "mask hides the whole background";
}

TEST(Resources, TabFramesStayInsideTheirMasks) {
    for (int pos = 0; pos < 11; ++pos)
        for (int f = 0; f < 4; ++f)
            expectMaskPair(BitmapPath(TabFrame(pos, f)), BitmapPath(TabMask(pos, f)));
}

// A tab picture is centred in a 60-pixel field that starts 3 pixels inside
// the selected tab, whose bevel is 4 pixels wide: the drawing keeps at least
// 4 pixels of that field free on either side, or it pokes over the bevel.
TEST(Resources, TabPicturesKeepClearOfTheSelectedBevel) {
    for (int pos = 0; pos < 11; ++pos)
        for (int f = 0; f < 4; ++f) {
            const QImage mask =
                load(BitmapPath(TabMask(pos, f))).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(mask.isNull());
            const int offset = (60 - mask.width()) / 2;
            int leftmost = mask.width(), rightmost = -1;
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x)
                    if ((mask.pixel(x, y) & 0xFFFFFF) == 0) {
                        leftmost = std::min(leftmost, x);
                        rightmost = std::max(rightmost, x);
                    }
            SCOPED_TRACE("position " + std::to_string(pos) + " frame " + std::to_string(f));
            EXPECT_GE(offset + leftmost, 4);
            EXPECT_LE(offset + rightmost, 60 - 1 - 4);
        }
}

// WCAG contrast of two colours.
double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The worst contrast of a text colour over a rectangle of the window, which
// the page backdrop (kPageBackdrop) fills from (20, 60).
double worstContrast(const QImage& backdrop, const QRect& window, QRgb text) {
    double worst = 100;
    const QRect area = window.translated(-20, -60);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            worst = std::min(worst, contrast(backdrop.pixel(x, y), text));
    return worst;
}

TEST(Resources, PageTextsStayReadableOnTheBackdrop) {
    const QImage backdrop = load(BitmapPath(kPageBackdrop)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(backdrop.isNull());
    // The "Update screen per ... seconds" rows of the voltage (slider at
    // y 155) and temperature and fan pages (y 140), drawn in black, for
    // fixed-pitch fonts 6 to 9 pixels wide: from L + 2 with L = (288 - 24 w)
    // / 2 + 24 to the end of "seconds" at L + 17 w + 184 + 7 w.
    for (int w = 6; w <= 9; ++w) {
        const int left = (288 - 24 * w) / 2 + 24;
        const QRect rows(QPoint(left + 2, 140), QPoint(left + 24 * w + 184, 183));
        SCOPED_TRACE("character width " + std::to_string(w));
        EXPECT_GE(worstContrast(backdrop, rows, qRgb(0, 0, 0)), 4.5);
    }
    // Below them the charts' scales and the usage pages write white and
    // yellow straight onto the backdrop; the plate under the disk and
    // memory usage captions (x 62 to 465, down to y 222) is theirs alone.
    EXPECT_GE(worstContrast(backdrop, QRect(QPoint(24, 200), QPoint(61, 420)), qRgb(255, 255, 255)),
              4.5);
    EXPECT_GE(
        worstContrast(backdrop, QRect(QPoint(466, 200), QPoint(495, 420)), qRgb(255, 255, 255)),
        4.5);
    EXPECT_GE(
        worstContrast(backdrop, QRect(QPoint(62, 223), QPoint(465, 420)), qRgb(255, 255, 255)),
        4.5);
}

// The black captions of the disk and memory usage pages, for fixed-pitch
// fonts 6 to 8 pixels wide (7 here), with text up to 16 pixels high.
TEST(Resources, UsagePageCaptionsStayReadableOnTheBackdrop) {
    const QImage backdrop = load(BitmapPath(kPageBackdrop)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(backdrop.isNull());
    for (int w = 6; w <= 8; ++w) {
        SCOPED_TRACE("character width " + std::to_string(w));
        // Disk: "Disk space used" / "Disk space available" ... "bytes" rows,
        // and the capacity line (up to 44 characters) at y 153.
        const int c = 24 * w + 44;
        const QRect diskRows(QPoint(c - 2 - 20 * w, 175), QPoint(c + 182 + 5 * w, 215));
        EXPECT_GE(worstContrast(backdrop, diskRows, qRgb(0, 0, 0)), 4.5);
        const int capacity = 44 * w;
        const QRect capacityRow(QPoint(24 + (474 - capacity) / 2 + 2, 153),
                                QPoint(24 + (474 + capacity) / 2 + 2, 169));
        EXPECT_GE(worstContrast(backdrop, capacityRow, qRgb(0, 0, 0)), 4.5);
        // Memory: the "Used ... bytes ... MB" rows and the two total lines
        // of up to 56 characters (64 GiB) at y 128 and 180.
        const int a = 24 + (201 - 11 * w) / 2;
        for (int y : {147, 199}) {
            const QRect used(QPoint(a + 22, y), QPoint(a + 9 * w + 273 + 2 * w, y + 16));
            EXPECT_GE(worstContrast(backdrop, used, qRgb(0, 0, 0)), 4.5);
        }
        const int total = 56 * w;
        for (int y : {128, 180}) {
            const QRect row(QPoint(24 + (474 - total) / 2 + 2, y),
                            QPoint(24 + (474 + total) / 2 + 2, y + 14));
            if (w <= 7) {
                EXPECT_GE(worstContrast(backdrop, row, qRgb(0, 0, 0)), 4.5);
            }
        }
        // The physical total grows to 66 characters for 16 TiB ("Total
        // physical memory is 17,592,186,044,416 bytes   16777216.00 MB"),
        // up to 16 pixels high.
        if (w <= 7) {
            const int longest = 66 * w;
            const QRect row(QPoint(24 + (474 - longest) / 2 + 2, 128),
                            QPoint(24 + (474 + longest) / 2 + 2 - 1, 128 + 15));
            EXPECT_GE(worstContrast(backdrop, row, qRgb(0, 0, 0)), 4.5);
        }
        // Below that line the CPU usage page's white scale ("100" from
        // y 156 - h / 2) stays on the dark backdrop left of the plate.
        const QRect scaleTop(QPoint(34, 148), QPoint(34 + 2 * w - 1, 148 + 15));
        EXPECT_GE(worstContrast(backdrop, scaleTop, qRgb(255, 255, 255)), 4.5);
    }
}

TEST(Resources, TabFramesAnimate) {
    // The selected tab cycles through its four frames; identical frames
    // would make it look frozen.
    for (int pos = 0; pos < 11; ++pos) {
        SCOPED_TRACE(pos);
        const QImage first =
            load(BitmapPath(TabFrame(pos, 0))).convertToFormat(QImage::Format_RGB32);
        for (int f = 1; f < 4; ++f)
            EXPECT_FALSE(first ==
                         load(BitmapPath(TabFrame(pos, f))).convertToFormat(QImage::Format_RGB32))
                << "frame " << f << " equals frame 0";
    }
}

TEST(Resources, ButtonsAndSymbolStayInsideTheirMasks) {
    expectMaskPair(BitmapPath(kHelpButton), BitmapPath(kHelpButtonMask));
    expectMaskPair(BitmapPath(kHelpButtonPressed), BitmapPath(kHelpButtonMask));
    for (BitmapId id : {kApplyButtonPressed, kApplyButton, kDefaultButtonPressed, kDefaultButton})
        expectMaskPair(BitmapPath(id), BitmapPath(kSettingButtonMask));
    expectMaskPair(BitmapPath(kWarningSymbol), BitmapPath(kWarningSymbolMask));
}

TEST(Resources, HelpMaskIsTheButtonEllipse) {
    // The hit region is the ellipse filling 100 x 38; the corners must show
    // the skin and the middle must be button.
    const QImage mask = load(BitmapPath(kHelpButtonMask)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(mask.isNull());
    for (const QPoint& corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 37), QPoint(99, 37)})
        EXPECT_EQ(mask.pixel(corner) & 0xFFFFFF, 0xFFFFFFu) << corner.x() << "," << corner.y();
    EXPECT_EQ(mask.pixel(50, 19) & 0xFFFFFF, 0u);
    EXPECT_EQ(mask.pixel(2, 19) & 0xFFFFFF, 0u);
    EXPECT_EQ(mask.pixel(50, 1) & 0xFFFFFF, 0u);
}

double meanRedness(const QImage& icon) {
    const QImage img = icon.convertToFormat(QImage::Format_ARGB32);
    double sum = 0, n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qAlpha(c) < 128)
                continue;
            sum += qRed(c) - (qGreen(c) + qBlue(c)) / 2.0;
            n += 1;
        }
    return n > 0 ? sum / n : 0;
}

TEST(Resources, AlarmTrayIconIsClearlyDifferent) {
    // The tray icon alternates between these two while an alarm is active;
    // at tray size the blink must still be obvious.
    for (int size : {16, 22, 32}) {
        SCOPED_TRACE(size);
        const QImage normal = load(IconPath(kProgramIcon, size));
        const QImage alarm = load(IconPath(kTrayAlarmIcon, size));
        ASSERT_FALSE(normal.isNull());
        ASSERT_FALSE(alarm.isNull());
        EXPECT_GT(meanRedness(alarm) - meanRedness(normal), 60.0);
        // Transparent corners, opaque middle: a badge, not a square.
        EXPECT_LT(qAlpha(normal.pixel(0, 0)), 128);
        EXPECT_EQ(qAlpha(normal.pixel(size / 2, size / 2)), 255);
    }
}

TEST(Resources, CursorHotSpotIsTheArrowTip) {
    const QImage cursor = load(CursorPath(kLimitLineCursor)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(cursor.isNull());
    EXPECT_EQ(qAlpha(cursor.pixel(0, 0)), 255);
    // Monochrome: every visible pixel is black or white.
    for (int y = 0; y < cursor.height(); ++y)
        for (int x = 0; x < cursor.width(); ++x) {
            const QRgb c = cursor.pixel(x, y);
            if (qAlpha(c) == 0)
                continue;
            EXPECT_EQ(qAlpha(c), 255);
            EXPECT_TRUE((c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF) << x << "," << y;
        }
}

TEST(Resources, MeshesAreDirectXFiles) {
    struct Mesh {
        MeshId id;
        const char* header;
    };
    for (const Mesh& m :
         {Mesh{kCardMesh, "xof 0302bin 0032"}, Mesh{kGearMesh, "xof 0302txt 0032"}}) {
        SCOPED_TRACE(m.id);
        QFile f(MeshPath(m.id));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        EXPECT_TRUE(data.startsWith(m.header));
        EXPECT_GT(data.size(), 200);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
