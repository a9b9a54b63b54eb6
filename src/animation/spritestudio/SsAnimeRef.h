#pragma once

#include <string_view>

#include "animation/spritestudio/SsbpRecords.h"

namespace ss {

// One animation of a loaded data set: its pack and its own record. The
// names view the file image.
struct SsAnimeRef {
    std::string_view packName;
    std::string_view animationName;
    int packIndex = 0;
    int animationIndex = 0;
    SsAnimePackRecord pack;
    SsAnimationRecord animation;
};

}  // namespace ss
