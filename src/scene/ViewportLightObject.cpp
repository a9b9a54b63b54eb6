/*
 * Builds the light sprites of one object and drives them as a group. init makes a sprite for each
 * viewport-light setting, files it under the setting id and attaches it to the scene layer; the
 * per-frame calls then run through that list. The sprites are held here and are also children of
 * the layer, so removeSprite has to run before the holder is dropped, or they would stay on the
 * layer.
 */
#include "scene/ViewportLightObject.h"

#include "data/ObjectData.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"

namespace zerv {

engine::RefPtr<ViewportLightObject> ViewportLightObject::create(Object* object, ViewportLight* light,
                                                                SceneLayer* layer) {
    engine::RefPtr<ViewportLightObject> holder(new ViewportLightObject());
    return holder->init(object, light, layer) ? holder : nullptr;
}

bool ViewportLightObject::init(Object* object, ViewportLight* light, SceneLayer* layer) {
    if (!object || !light) return false;
    const data::ObjectData* definition = object->getObjectData();
    if (!definition || !definition->getViewportLightSettingFlag() || definition->getViewportLightSettingList().empty())
        return false;
    _object = object;
    _viewportLight = light;
    // A setting that yields no sprite is skipped and the others still load, so init can succeed
    // with an empty list.
    for (const auto& entry : definition->getViewportLightSettingList()) {
        engine::RefPtr<ViewportLightSprite> sprite = ViewportLightSprite::create(object, entry.second.get());
        if (!sprite) continue;
        sprite->setViewportLight(light);
        _viewportLightSpriteList.set(static_cast<int>(entry.first), sprite);
        if (layer) layer->addChild(sprite.get());
    }
    return true;
}

bool ViewportLightObject::checkSwitch() const {
    for (const auto& entry : _viewportLightSpriteList) {
        if (entry.second->checkSwitch()) return true;
    }
    return false;
}

// The pointer is borrowed from the list; an id without a sprite, such as one skipped in init,
// gives null.
ViewportLightSprite* ViewportLightObject::getViewportLightSprite(int settingId) const {
    const engine::RefPtr<ViewportLightSprite>* sprite = _viewportLightSpriteList.find(settingId);
    return sprite ? sprite->get() : nullptr;
}

void ViewportLightObject::update(float dt) {
    for (const auto& entry : _viewportLightSpriteList) entry.second->update(dt);
}

void ViewportLightObject::updateDarkShader(float x) {
    for (const auto& entry : _viewportLightSpriteList) entry.second->updateDarkShader(x);
}

void ViewportLightObject::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform) {
    for (const auto& entry : _viewportLightSpriteList) entry.second->visitMask(renderer, parentTransform);
}

void ViewportLightObject::removeSprite(SceneLayer* layer) {
    for (const auto& entry : _viewportLightSpriteList) {
        // Only children of this very layer are detached, so a null layer or a second call changes
        // nothing.
        if (layer && entry.second->getParent() == layer) layer->removeChild(entry.second.get(), true);
    }
}

}  // namespace zerv
