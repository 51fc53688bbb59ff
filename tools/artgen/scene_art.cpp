#include "artkit.h"

namespace artgen {

void makeSceneArt(Sink&)
{
}

}  // namespace artgen
