#pragma once

#include "animation/spritestudio/SimpleTree.h"
#include "animation/spritestudio/SsEffectBehavior.h"

namespace ss {

// One node of an effect, linked under its parent node (node 0 is the root).
// Type 1 makes an emitter; other types make none.
class SsEffectNode : public SimpleTree {
public:
    static constexpr int TYPE_EMITTER = 1;

    int index = 0;
    int parentIndex = -1;
    int type = 0;
    SsEffectBehavior behavior;
};

}  // namespace ss
