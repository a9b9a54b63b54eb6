#include "app/BaseLayer.h"

#include "engine/base/Log.h"

namespace zerv {

engine::RefPtr<BaseLayer> BaseLayer::create() {
    engine::RefPtr<BaseLayer> layer(new BaseLayer());
    return layer->init() ? layer : nullptr;
}

BaseLayer::BaseLayer()
    : _timerRotation(TimerFloat::create(0.0f)),
      _timerFlipX(TimerFlip::create()),
      _timerFlipY(TimerFlip::create()),
      _timerScale(TimerVec2::create(engine::Vec2(1.0f, 1.0f))),
      _timerAnchorPoint(TimerVec2::create(engine::Vec2(0.5f, 0.5f))) {}

BaseLayer::~BaseLayer() { removeAllChildrenWithCleanup(true); }

void BaseLayer::refuseNullTimer() { engine::Log::warning("BaseLayer: a layer timer cannot be null; kept the old one"); }

void BaseLayer::update(float dt) {
    _timerRotation->update(dt);
    engine::Layer::setRotation(_timerRotation->getValue());

    _timerScale->update(dt);
    const engine::Vec2& scale = _timerScale->getValue();
    _timerFlipX->update(dt);
    setScaleX(_timerFlipX->getScale() * scale.x);
    _timerFlipY->update(dt);
    setScaleY(_timerFlipY->getScale() * scale.y);

    _timerAnchorPoint->update(dt);
    engine::Layer::setAnchorPoint(_timerAnchorPoint->getValue());
}

void BaseLayer::setRotation(float degrees) { engine::Layer::setRotation(degrees); }

void BaseLayer::setRotation(float angle, const engine::Vec2& anchor, float seconds) {
    _timerRotation->setValue(angle, seconds);
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::setFlipX(bool flip, const engine::Vec2& anchor, float seconds) {
    const bool flipped = getScaleX() < 0.0f;
    if (flipped != flip) _timerFlipX->start(flipped, flip, seconds);
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::setFlipY(bool flip, const engine::Vec2& anchor, float seconds) {
    const bool flipped = getScaleY() < 0.0f;
    if (flipped != flip) _timerFlipY->start(flipped, flip, seconds);
    setAnchorPoint(anchor, 0.0f);
}

void BaseLayer::reset() {
    setAnchorPoint(engine::Vec2(0.5f, 0.5f), 0.0f);
    setScale(engine::Vec2(1.0f, 1.0f), 0.0f);
    engine::Layer::setRotation(0.0f);
    _timerRotation->reset();
    _timerScale->reset();
    _timerAnchorPoint->reset();
    _timerFlipX->reset();
    _timerFlipY->reset();
}

void BaseLayer::addChild(engine::Node* child) {
    if (!child) {
        engine::Layer::addChild(child);  // the engine logs it
        return;
    }
    addChild(child, child->getLocalZOrder(), child->getName());
}

void BaseLayer::addChild(engine::Node* child, int localZOrder) {
    if (!child) {
        engine::Layer::addChild(child, localZOrder);
        return;
    }
    addChild(child, localZOrder, child->getName());
}

void BaseLayer::addChild(engine::Node* child, int localZOrder, int tag) {
    addChildByKey(child, localZOrder, ChildKey{true, tag, {}});
}

void BaseLayer::addChild(engine::Node* child, int localZOrder, const std::string& name) {
    addChildByKey(child, localZOrder, ChildKey{false, engine::Node::INVALID_TAG, name});
}

void BaseLayer::addChildByKey(engine::Node* child, int localZOrder, const ChildKey& key) {
    if (child && addSceneNode(child, localZOrder, key)) return;
    addPlainChild(child, localZOrder, key);
}

void BaseLayer::addPlainChild(engine::Node* child, int localZOrder, const ChildKey& key) {
    if (key.byTag) {
        engine::Layer::addChild(child, localZOrder, key.tag);
    } else {
        engine::Layer::addChild(child, localZOrder, key.name);
    }
}

void BaseLayer::removeChild(engine::Node* child, bool cleanup) {
    if (child) removeSceneNode(child, cleanup);
    engine::Layer::removeChild(child, cleanup);
}

bool BaseLayer::addSceneNode(engine::Node*, int, const ChildKey&) { return false; }

void BaseLayer::removeSceneNode(engine::Node*, bool) {}

}  // namespace zerv
