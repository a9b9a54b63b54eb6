#pragma once

#include <string>

#include "animation/spritestudio/SsbpRecords.h"
#include "engine/base/Rect.h"

namespace ss {

// A cell of a loaded data set with what drawing needs of it: its record,
// the texture slot of its cell map (-1 when the map's image was refused or
// could not be loaded: the cell then draws nothing), the texture's size in
// pixels, the cell's rectangle in the image and the image's path.
struct SsCellRef {
    SsCellRecord cell;
    int cellIndex = -1;
    int textureSlot = -1;
    int textureWidth = 0;
    int textureHeight = 0;
    engine::Rect rect;
    std::string texturePath;
};

}  // namespace ss
