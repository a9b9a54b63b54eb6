/*
 * Turns the end scales inherited from ScaleTo into factors by replacing the deltas at start; the
 * inherited update does the blending.
 */
#include "engine/core/ScaleBy.h"

namespace engine {

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) { return create(duration, scale, scale, scale); }

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    return create(duration, scaleX, scaleY, 1.0f);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY, float scaleZ) {
    RefPtr<ScaleBy> action(new ScaleBy());
    return action->initWithDuration(duration, scaleX, scaleY, scaleZ) ? action : nullptr;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The base call above must come first, as it reads the start scales. Start 2 with factor 3
    // gives delta 4, ending at 6.
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

}  // namespace engine
