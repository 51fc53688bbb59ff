// Resource names of the program's art, by numeric id.
#ifndef CORVANE_RES_RESOURCE_PATHS_H
#define CORVANE_RES_RESOURCE_PATHS_H

#include <QString>

namespace corvane::res {

// ":/res/bitmap/<id>.png"
QString BitmapPath(int id);
// ":/res/icon/<id>.png" for 32 x 32; pixelSize 16 or 22 gives the small renderings.
QString IconPath(int id, int pixelSize = 32);
// ":/res/cursor/<id>.png"; the hot spot of cursor 181 is (0, 0).
QString CursorPath(int id);
// ":/res/texture/<id>.png"
QString TexturePath(int id);
// ":/res/mesh/<id>.x"
QString MeshPath(int id);

}  // namespace corvane::res

#endif  // CORVANE_RES_RESOURCE_PATHS_H
