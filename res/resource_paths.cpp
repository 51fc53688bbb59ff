#include "res/resource_paths.h"

namespace corvane::res {

QString BitmapPath(int id) { return QStringLiteral(":/res/bitmap/%1.png").arg(id); }

QString IconPath(int id, int pixelSize) {
    if (pixelSize == 16 || pixelSize == 22)
        return QStringLiteral(":/res/icon/%1-%2.png").arg(id).arg(pixelSize);
    return QStringLiteral(":/res/icon/%1.png").arg(id);
}

QString CursorPath(int id) { return QStringLiteral(":/res/cursor/%1.png").arg(id); }

QString TexturePath(int id) { return QStringLiteral(":/res/texture/%1.png").arg(id); }

QString MeshPath(int id) { return QStringLiteral(":/res/mesh/%1.x").arg(id); }

}  // namespace corvane::res
