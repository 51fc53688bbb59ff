// Resource names of the program's art, by the names of res/art_ids.h.
#ifndef CORVANE_RES_RESOURCE_PATHS_H
#define CORVANE_RES_RESOURCE_PATHS_H

#include "res/art_ids.h"

#include <QString>

namespace corvane::res {

// ":/res/bitmap/<id>.png"
QString BitmapPath(BitmapId id);
// ":/res/icon/<id>.png" for 32 x 32; pixelSize 16 or 22 gives the small renderings.
QString IconPath(IconId id, int pixelSize = 32);
// ":/res/cursor/<id>.png"
QString CursorPath(CursorId id);
// ":/res/texture/<id>.png"
QString TexturePath(TextureId id);
// ":/res/mesh/<id>.x"
QString MeshPath(MeshId id);

}  // namespace corvane::res

#endif  // CORVANE_RES_RESOURCE_PATHS_H
