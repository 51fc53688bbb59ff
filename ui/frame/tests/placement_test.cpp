// Where the main frame goes when its screen changes size.
#include "ui/frame/main_frame.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(PlaceInside, PullsBackOnlyWhatLiesOutside) {
    const QRect screen(0, 0, 800, 600);
    const QRect belowPanel(0, 24, 1024, 744);  // a panel along the top edge
    struct Case {
        QRect window;
        QRect area;
        QPoint expected;
    } cases[] = {
        {{80, 60, 640, 480}, screen, {80, 60}},      // inside: left alone
        {{0, 0, 800, 600}, screen, {0, 0}},          // exactly the screen
        {{192, 144, 640, 480}, screen, {160, 120}},  // a 1024 x 768 centre on 800 x 600
        {{700, 10, 640, 480}, screen, {160, 10}},    // off the right edge only
        {{-50, -30, 640, 480}, screen, {0, 0}},      // off the left and top
        {{10, 0, 640, 480}, belowPanel, {10, 24}},   // under the panel
        {{100, 100, 900, 700}, screen, {0, 0}},      // larger: the title bar stays reachable
        {{-500, 300, 1000, 100}, {100, 0, 800, 600}, {100, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x() << "," << c.window.y() << " "
                                        << c.window.width() << "x" << c.window.height());
        EXPECT_EQ(PlaceInside(c.window, c.area), c.expected);
    }
}

}  // namespace
}  // namespace corvane
