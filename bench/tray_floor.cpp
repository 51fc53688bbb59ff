// tray_floor.cpp - the floor of the idle benchmark: a bare Qt 6 program
// with one tray icon and one 1 s timer that does nothing, so the idle cost
// of the toolkit, the tray protocol and one wake-up a second can be told
// apart from Corvane's own work.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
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
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1000);
    return app.exec();
}
