/*
 * Builds a node that takes its content size from the director's window size once, during init.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace engine {

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> layer(new Layer());
    return layer->init() ? layer : nullptr;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
