// The summary page on the offscreen platform: the value box texts and
// colours, the selector buttons, the names, the scene's shape, and the page
// and side panel without a 3D engine, and the side scene's meshes.
#include "ui/pages/summary_page.h"
#include "platform/display_probe.h"
#include "ui/pages/tests/fake_page_host.h"
#include "ui/scenes/scene_gl_window.h"
#include "ui/scenes/scene_view.h"
#include "ui/scenes/summary_scene_shape.h"

#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

namespace corvane {
namespace {

using testing::FakePageHost;

// Expected line colours: red for a channel that is not supported, white for one that is not
// checked, and yellow for any line that shows a figure or a read state.
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

// One row of the table below; `value` goes into `fanRpm` or `value` depending on the channel, and
// `supported` and `checked` are written straight into the channel table.
struct LineCase {
    int channel;
    double supported;
    double checked;
    double value;  // volts, Celsius or rpm
    const char* text;
    QColor colour;
    bool unreadable = false;  // the last read failed
};

// The `supported` flag wins over `checked`: (0, 1) is still red "Not supported". (1, 0) is white
// "Not checked", and only (1, 1) gives a yellow figure. Volts keep one decimal, so 12.096 gives
// 12.1 and 1.75 gives 1.8. Temperatures add Fahrenheit, so 45 gives 45*9/5+32 = 113.0 and -10
// gives 14.0. A fan at -1 rpm reads "Not be detected", while 0 is a real "0 rpm". The unreadable
// flag gives "N/A" only on a checked channel.
TEST(SummaryValueLineTest, TextAndColourForEachFlagCombination) {
    const LineCase cases[] = {
        {P12V, 0, 0, 12.0, "Not supported", kRed},
        {P12V, 0, 1, 12.0, "Not supported", kRed},
        {N12V, 1, 0, -12.0, "Not checked", kWhite},
        {P12V, 1, 1, 12.096, "12.1 Volt", kYellow},
        {N5V, 1, 1, -5.04, "-5.0 Volt", kYellow},
        {VCore, 1, 1, 1.75, "1.8 Volt", kYellow},
        {CpuTemp, 1, 1, 45.0, "45.0C/113.0F", kYellow},
        {SysTemp, 1, 1, -10.0, "-10.0C/14.0F", kYellow},
        {SysTemp, 0, 1, 45.0, "Not supported", kRed},
        {CpuTemp, 1, 0, 45.0, "Not checked", kWhite},
        {CpuFan, 1, 1, -1, "Not be detected", kYellow},
        {CpuFan, 1, 1, 0, "0 rpm", kYellow},
        {ChassisFan, 1, 1, 2100, "2100 rpm", kYellow},
        {ChassisFan, 1, 0, -1, "Not checked", kWhite},
        {ChassisFan, 0, 0, -1, "Not supported", kRed},
        // A failed read is no figure, whatever the reader returned.
        {P12V, 1, 1, 0.0, "N/A", kYellow, true},
        {CpuTemp, 1, 1, 0.0, "N/A", kYellow, true},
        {CpuFan, 1, 1, -1, "N/A", kYellow, true},
        {CpuFan, 1, 0, -1, "Not checked", kWhite, true},
    };
    for (const LineCase& c : cases) {
        // Value-initialised, so every channel the row does not set stays at 0 for both flags.
        ChannelTable channels{};
        SensorReadings readings;
        channels[c.channel].supported = c.supported;
        channels[c.channel].checked = c.checked;
        // Fan channels are numbered after the others, so their rpm sits in `fanRpm` counted from
        // `CpuFan`. The int cast keeps -1 as -1.
        if (c.channel >= CpuFan) {
            readings.fanRpm[c.channel - CpuFan] = static_cast<int>(c.value);
        } else {
            readings.value[c.channel] = c.value;
        }
        readings.unreadable[c.channel] = c.unreadable;
        // Each row builds fresh tables, so nothing carries over from one case to the next.
        const ValueLine line = SummaryValueLine(channels, readings, c.channel);
        EXPECT_EQ(line.text, QString::fromLatin1(c.text)) << c.channel << " " << c.text;
        EXPECT_EQ(line.colour, c.colour) << c.text;
    }
}

// Five presses from index 0 pass every voltage label once and end on "+12V", index 0's label.
// Index 2 never comes up in the cycle.
TEST(SelectorTest, LabelsAndTheVoltageCycleWithoutMinusFive) {
    int index = 0;
    QStringList shown;
    for (int i = 0; i < 5; ++i) {
        index = NextSelectorIndex(kVoltageSelector, index);
        shown << SelectorLabel(kVoltageSelector, index);
    }
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QStringLiteral("-12V +5V +3.3V VCore +12V"));
    // Coming from -5V (never reached by the button) still moves on.
    EXPECT_EQ(NextSelectorIndex(kVoltageSelector, 2), 4);
    // The temperature and fan selectors each have two positions and wrap: 1 goes to 0, and 0 goes
    // to 1.
    EXPECT_EQ(NextSelectorIndex(kTemperatureSelector, 1), 0);
    EXPECT_EQ(NextSelectorIndex(kFanSelector, 0), 1);
    EXPECT_EQ(SelectorLabel(kTemperatureSelector, 1), QStringLiteral("SYS temperature"));
    EXPECT_EQ(SelectorLabel(kFanSelector, 1), QStringLiteral("Chassis fan"));
}

// Each test starts with the host on the summary slot and its client shown, so `isVisible` on child
// widgets can be true, and with the page already shown.
class SummaryPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.currentPage = PageSlot::Summary;
        host.client.show();
        page = std::make_unique<CSummaryPage>(&host);
        page->Show();
    }

    // The frame is mid-grey first, so any pixel the page leaves alone still reads (128,128,128).
    // The value-box test uses this for the pixel just right of the box.
    QImage PaintFrame() {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(qRgb(128, 128, 128));
        QPainter painter(&image);
        page->PaintOnFrame(painter);
        return image;
    }

    // Declared before `page`, so the page is destroyed first while the host it points to still
    // exists.
    FakePageHost host;
    std::unique_ptr<CSummaryPage> page;
};

// Each full click must ask for exactly one repaint, of the value box only, and make the box's
// first line show the channel the button now names.
TEST_F(SummaryPageTest, FiveReleasesOfTheVoltageButtonEachRedrawTheBox) {
    CSelectorButton* button = page->Selector(kVoltageSelector);
    QStringList labels;
    for (int i = 0; i < 5; ++i) {
        host.invalidated.clear();
        // The press and the release both land at (10,10), inside the 20-pixel-high button.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
        labels << button->Label();
        ASSERT_EQ(host.invalidated.size(), 1u);
        EXPECT_EQ(host.invalidated[0], kValueBox);
        EXPECT_EQ(page->ShownChannels()[0], button->Index());
    }
    EXPECT_EQ(labels.join(QLatin1Char(' ')), QStringLiteral("-12V +5V +3.3V VCore +12V"));
}

// The release at y=60 falls below the button. The label and the shown channel still move on, but
// no part of the frame is invalidated.
TEST_F(SummaryPageTest, APressDraggedOffAdvancesTheLabelButLeavesTheBox) {
    CSelectorButton* button = page->Selector(kFanSelector);
    host.invalidated.clear();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(button, QPoint(10, 60));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 60));
    EXPECT_EQ(button->Label(), QStringLiteral("Chassis fan"));
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_EQ(page->ShownChannels()[2], ChassisFan);
}

TEST_F(SummaryPageTest, ButtonsLabelsAndPlaces) {
    // Each button is 17 characters wide and 20 pixels tall, centred in a 130-pixel column that
    // starts at x=320, with tops 32 pixels apart. For example, with w=7 the width is 119 and left
    // = 320 + 11/2 = 325.
    const int w = host.charWidth;
    const int tops[] = {323, 355, 387};
    for (SelectorKind kind : {kVoltageSelector, kTemperatureSelector, kFanSelector}) {
        CSelectorButton* button = page->Selector(kind);
        EXPECT_EQ(button->geometry(), QRect(320 + (130 - 17 * w) / 2, tops[kind], 17 * w, 20));
        EXPECT_TRUE(button->isVisible());
    }
    EXPECT_EQ(page->ComputerLabel()->geometry(), QRect(24, 10, 474, 20));
    EXPECT_EQ(page->UserLabel()->geometry(), QRect(24, 35, 474, 20));
    // The buffer is zeroed and only 255 bytes are offered, so the last byte stays a terminator
    // even if the name is cut short.
    char name[256] = {};
    ASSERT_EQ(gethostname(name, 255), 0);
    EXPECT_EQ(page->ComputerLabel()->text(),
              QStringLiteral("Computer name: ") + QString::fromLocal8Bit(name));
    // The user name depends on the account running the test, so only a non-empty name after the
    // prefix is checked.
    EXPECT_TRUE(page->UserLabel()->text().startsWith(QStringLiteral("Current user name: ")));
    EXPECT_GT(page->UserLabel()->text().size(), QStringLiteral("Current user name: ").size());

    // Hiding the page must hide its labels and its selector buttons too.
    page->Hide();
    EXPECT_FALSE(page->ComputerLabel()->isVisible());
    EXPECT_FALSE(page->Selector(kFanSelector)->isVisible());
}

TEST_F(SummaryPageTest, ValueBoxIsDarkGreenWithEachLineInItsColour) {
    host.channels[P12V].supported = 0;    // red
    host.channels[CpuTemp].checked = 0;   // white
    host.channels[CpuFan].supported = 1;  // yellow
    host.channels[CpuFan].checked = 1;
    host.readings.fanRpm[0] = -1;
    const QImage image = PaintFrame();
    // Both corners of the box are dark green, while the pixel just past its right edge keeps the
    // grey backdrop, so the fill stops exactly at `kValueBox`.
    EXPECT_EQ(image.pixelColor(kValueBox.topLeft()), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(kValueBox.bottomRight()), QColor(0, 128, 0));
    EXPECT_EQ(image.pixelColor(kValueBox.right() + 1, kValueBox.top()), QColor(128, 128, 128));
    // Scans a 17-row band from a line's top across the box's width. The match is exact, so the
    // text needs at least one pixel of the pure colour.
    auto lineHas = [&image](int top, const QColor& colour) {
        for (int y = top; y < top + 17; ++y) {
            for (int x = kValueBox.left(); x <= kValueBox.right(); ++x) {
                if (image.pixelColor(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(lineHas(kValueLineTops[0], kRed));
    EXPECT_FALSE(lineHas(kValueLineTops[0], kYellow));
    EXPECT_TRUE(lineHas(kValueLineTops[1], kWhite));
    EXPECT_TRUE(lineHas(kValueLineTops[2], kYellow));
}

TEST_F(SummaryPageTest, PressedButtonIsDarkWithItsLabelOnePixelLower) {
    CSelectorButton* button = page->Selector(kTemperatureSelector);
    // `grab` renders the button to a pixmap. `setDown` changes only the drawn state, so no click
    // happens and the selector does not advance.
    const QImage released = button->grab().toImage();
    button->setDown(true);
    const QImage pressed = button->grab().toImage();
    button->setDown(false);
    EXPECT_EQ(released.pixelColor(8, 4), QColor(0, 255, 0));
    EXPECT_EQ(pressed.pixelColor(8, 4), QColor(0, 128, 0));
    EXPECT_EQ(released.pixelColor(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(pressed.pixelColor(1, 1), QColor(64, 64, 64));
    // The first red row of the label moves down by one.
    auto firstRedRow = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == QColor(255, 0, 0)) {
                    return y;
                }
            }
        }
        return -1;
    };
    ASSERT_GE(firstRedRow(released), 0);
    EXPECT_EQ(firstRedRow(pressed), firstRedRow(released) + 1);
}

TEST(SummarySceneShapeTest, TenCornersWithANotchOverTheValueBox) {
    const QPolygon shape = SummarySceneShape();
    ASSERT_EQ(shape.size(), 10);
    // With winding fill, every point inside the 10-corner outline counts as inside the region.
    // (300,10) and (430,60) fall in the notch, and (5,150) and (466,160) fall past the sides.
    const QRegion region(shape, Qt::WindingFill);
    struct PointCase {
        QPoint at;
        bool inside;
    };
    const PointCase cases[] = {
        {{10, 10}, true},   {{200, 160}, true}, {{460, 30}, true},   {{300, 10}, false},
        {{430, 60}, false}, {{5, 150}, false},  {{466, 160}, false}, {{200, 40}, true},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(region.contains(c.at), c.inside) << c.at.x() << "," << c.at.y();
    }
    // The notch, moved onto the client area, covers the value box.
    const QRegion onClient = region.translated(kSummarySceneRect.topLeft());
    EXPECT_TRUE(onClient.intersected(kValueBox).isEmpty());
}

TEST(NoEngineTest, PageHasNoSceneAndTheSidePanelShowsItsPicture) {
    // Qt's offscreen platform, which these tests run on, never gets a GL view.
    ASSERT_FALSE(DisplayOffersOpenGL());
    FakePageHost host;
    host.currentPage = PageSlot::Summary;
    ASSERT_FALSE(host.context.engine3D);
    // Without a 3D engine the page builds no scene. `Show` and `Hide` must still work with the
    // null scene.
    CSummaryPage page(&host);
    EXPECT_EQ(page.Scene(), nullptr);
    page.Show();
    page.Hide();

    CSidePanelScene side(&host.client, false);
    bool missing = false;
    // Connected before the client is shown, because showing is what makes the side scene find that
    // there is no engine.
    QObject::connect(&side, &CSceneView::EngineMissing, [&missing] { missing = true; });
    host.client.show();
    EXPECT_TRUE(missing);
    EXPECT_FALSE(side.Rendering());
    EXPECT_EQ(side.geometry(), QRect(516, 140, 99, 285));
    EXPECT_FALSE(CSceneView::AnyAnimating());
    const QImage shown = side.grab().toImage();
    const QImage still(QStringLiteral(":/res/bitmap/202.png"));
    ASSERT_FALSE(still.isNull());
    for (const QPoint& p : {QPoint(10, 10), QPoint(50, 150), QPoint(90, 280)}) {
        // The still picture is drawn one pixel in from the widget's top-left, so widget pixel
        // p+(1,1) matches bitmap pixel p.
        EXPECT_EQ(shown.pixelColor(p + QPoint(1, 1)), still.pixelColor(p)) << p.x() << "," << p.y();
    }
}

// Global because the handler below is a plain function pointer and cannot capture state.
QStringList traced;

// Keeps only messages of the `corvane.trace` category, so Qt's own warnings do not upset the
// checks on `traced`.
void CaptureTrace(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("corvane.trace")) {
        traced << message;
    }
}

// Reading a mesh needs no display: both of the side scene's models are read
// into textured triangles, and one that is not there is traced, as a
// missing texture is, instead of leaving a scene without its model unsaid.
TEST(SceneMeshTest, TheSideModelsAreReadAndAMissingOneIsTraced) {
    // `mkdtemp` fills in the XXXXXX in place, so the pattern must be a writable array rather than
    // a literal pointer.
    char pattern[] = "/tmp/corvane-mesh-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);  // no trace receiver there
    // Debug output of the trace category is filtered out by default. Without this rule the
    // messages would never reach `CaptureTrace`.
    QLoggingCategory::setFilterRules(QStringLiteral("corvane.trace.debug=true"));
    QtMessageHandler previous = qInstallMessageHandler(CaptureTrace);

    // Each model pairs its mesh with its texture and the side scene's scale for it.
    const struct {
        res::MeshId mesh;
        res::TextureId texture;
        std::array<double, 3> scale;
    } models[] = {{res::kCardMesh, res::kCardTexture, scene::SideScene::kMainScale},
                  {res::kGearMesh, res::kGearTexture, scene::SideScene::kSmallScale}};
    for (const auto& model : models) {
        SCOPED_TRACE(model.mesh);
        const std::vector<MeshPart> parts =
            LoadMeshResource(model.mesh, model.scale, model.texture, scene::Transform{});
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].texture, model.texture);
        // A vertex is x y z u v, so a triangle takes 15 values and 3*5*4 = 60 means at least four
        // triangles.
        EXPECT_GE(parts[0].vertices.size(), 3u * 5u * 4u);  // a few triangles at least
        EXPECT_EQ(parts[0].vertices.size() % 15, 0u);       // whole triangles of x y z u v
    }
    // Loading both models that exist must trace nothing.
    EXPECT_TRUE(traced.isEmpty()) << traced.join(QLatin1Char('\n')).toStdString();

    // Id 999 is not a known mesh. It gives no parts and exactly one trace line naming it.
    EXPECT_TRUE(LoadMeshResource(static_cast<res::MeshId>(999), scene::SideScene::kMainScale,
                                 res::kCardTexture, scene::Transform{})
                    .empty());
    // The previous handler and the default filter rules go back before the last check, so a
    // failing EXPECT does not leave them changed. `rmdir` works because the directory is still
    // empty.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    ::rmdir(dir.c_str());
    EXPECT_EQ(traced, QStringList{QStringLiteral("Mesh 999 is missing")});
}

}  // namespace
}  // namespace corvane
