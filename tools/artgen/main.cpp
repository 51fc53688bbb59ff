// artgen: draws the program's bitmaps, icons, cursor, textures and meshes
// into a resource folder.  Usage:  artgen <res-folder>
// The output is committed; rerun after changing the drawing code.
#include "tools/artgen/artkit.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Painting text needs a GUI application but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <res-folder>\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(root)) {
        std::fprintf(stderr, "artgen: cannot create %s\n", argv[1]);
        return 1;
    }

    artgen::Sink out(root);
    artgen::makeFrameArt(out);
    artgen::makeTabArt(out);
    artgen::makeSymbolArt(out);
    artgen::makeSceneArt(out);

    std::printf("artgen: %d files written to %s\n", out.written(), qPrintable(root));
    if (out.failed()) {
        std::fprintf(stderr, "artgen: %d files could not be written\n", out.failed());
        return 1;
    }
    return 0;
}
