#pragma once

#include <memory>
#include <vector>

#include "animation/spritestudio/SsCellRef.h"
#include "animation/spritestudio/SsEffectElementBase.h"

namespace ss {

// What an effect node emits: the particles' cell (cellIndex -1 for none:
// such particles draw nothing), the blend (0 mix, else add) and the node's
// behaviour elements in record order.
struct SsEffectBehavior {
    int cellIndex = -1;
    SsCellRef cell;
    int blendType = 0;
    std::vector<std::unique_ptr<SsEffectElementBase>> elements;
};

}  // namespace ss
