/*
 * Turns each art id into its Qt resource path by putting the number into a fixed pattern for each
 * kind of art.
 */
#include "res/resource_paths.h"

namespace corvane::res {

QString BitmapPath(BitmapId id) {
    return QStringLiteral(":/res/bitmap/%1.png").arg(static_cast<int>(id));
}

QString IconPath(IconId id, int pixelSize) {
    // Only 16 and 22 have their own files; any other size, 48 say, falls back to the plain
    // 32-pixel file.
    if (pixelSize == 16 || pixelSize == 22)
        return QStringLiteral(":/res/icon/%1-%2.png").arg(static_cast<int>(id)).arg(pixelSize);
    return QStringLiteral(":/res/icon/%1.png").arg(static_cast<int>(id));
}

QString CursorPath(CursorId id) {
    return QStringLiteral(":/res/cursor/%1.png").arg(static_cast<int>(id));
}

QString TexturePath(TextureId id) {
    return QStringLiteral(":/res/texture/%1.png").arg(static_cast<int>(id));
}

QString MeshPath(MeshId id) { return QStringLiteral(":/res/mesh/%1.x").arg(static_cast<int>(id)); }

}  // namespace corvane::res
