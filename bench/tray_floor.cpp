// tray_floor.cpp - the floor of the idle benchmark: a bare Qt 6 program
// with one tray icon and one 1 s timer that does nothing, so the idle cost
// of the toolkit, the tray protocol and one wake-up a second can be told
// apart from Corvane's own work.
//
// With --sensors the timer also reads two temperatures, two fans and two
// voltages of the board through libsensors, as every monitor must: the floor
// of a monitor that watches what Corvane watches on the benchmark's board.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <sensors/sensors.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using Input = std::pair<const sensors_chip_name*, int>;

// The first two inputs of each kind, in the order libsensors finds them.
std::vector<Input> FindInputs() {
    std::vector<Input> inputs;
    int counts[3] = {};
    const sensors_subfeature_type wanted[3] = {
        SENSORS_SUBFEATURE_TEMP_INPUT, SENSORS_SUBFEATURE_FAN_INPUT, SENSORS_SUBFEATURE_IN_INPUT};
    int chipIndex = 0;
    while (const sensors_chip_name* chip = sensors_get_detected_chips(nullptr, &chipIndex)) {
        int featureIndex = 0;
        while (const sensors_feature* feature = sensors_get_features(chip, &featureIndex)) {
            for (int kind = 0; kind < 3; ++kind) {
                const sensors_subfeature* input =
                    sensors_get_subfeature(chip, feature, wanted[kind]);
                if (input && counts[kind] < 2) {
                    ++counts[kind];
                    inputs.emplace_back(chip, input->number);
                }
            }
        }
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const bool readSensors = argc > 1 && std::strcmp(argv[1], "--sensors") == 0;
    std::vector<Input> inputs;
    if (readSensors && sensors_init(nullptr) == 0) {
        inputs = FindInputs();
    }
    QImage image(22, 22, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setBrush(Qt::darkGreen);
        painter.drawEllipse(2, 2, 18, 18);
    }
    QSystemTrayIcon tray(QIcon(QPixmap::fromImage(image)));
    tray.setToolTip(QStringLiteral("tray floor"));
    tray.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&inputs] {
        for (const auto& [chip, number] : inputs) {
            double value = 0.0;
            sensors_get_value(chip, number, &value);
        }
    });
    timer.start(1000);
    const int result = app.exec();
    sensors_cleanup();
    return result;
}
