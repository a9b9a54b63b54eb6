/*
 * Shows a project image that fades in, and lets its owner fade it out and drop it. The opacity
 * timer holds the true opacity, and update copies it to the sprite. The static helpers keep an
 * owner's list and its child nodes in step: addTo enters a sprite in both, and updateAll takes it
 * out of both once its fade-out has ended.
 */
#include "scene/SceneSprite.h"

#include <algorithm>

#include "app/GameManager.h"
#include "data/ImageData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace zerv {

engine::RefPtr<SceneSprite> SceneSprite::create(int imageId, int opacity, float seconds) {
    engine::RefPtr<SceneSprite> sprite(new SceneSprite());
    return sprite->init(imageId, opacity, seconds) ? sprite : nullptr;
}

bool SceneSprite::init(int imageId, int opacity, float seconds) {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // A negative id is turned away before the cast, which would make a huge index of it.
    const data::ImageData* image =
        project && imageId >= 0 ? project->getImageData(static_cast<uint32_t>(imageId)) : nullptr;
    if (!image || image->getFilename().empty() || !initWithFile(image->getFilename())) {
        engine::Log::warning("scene sprite: image %d cannot be shown; no sprite is placed", imageId);
        return false;
    }
    engine::RefPtr<SceneSpriteOpacityTimer> timer = SceneSpriteOpacityTimer::create(0);
    if (!timer) return false;
    if (engine::Texture2D* texture = getTexture()) texture->setAliasTexParameters();
    _imageId = imageId;
    // The sprite stays invisible until the first update copies a timer value.
    setOpacity(0);
    timer->setTargetValue(opacity);
    timer->setStartValue(timer->getValue());
    timer->start(seconds);
    _opacityTimer = timer;
    return true;
}

void SceneSprite::update(float dt) {
    if (!_opacityTimer) return;
    _opacityTimer->update(dt);
    // The mask wraps larger values: 255 stays 255, but 256 shows as 0 and 300 as 44.
    setOpacity(static_cast<uint8_t>(_opacityTimer->getValue() & 0xff));
}

void SceneSprite::fadeOut(float seconds) {
    if (!_opacityTimer) return;
    // A fade-out that interrupts a fade-in at 100 goes down from 100, without a jump to the full
    // opacity.
    _opacityTimer->setStartValue(_opacityTimer->getValue());
    _opacityTimer->setTargetValue(0);
    _opacityTimer->start(seconds);
}

bool SceneSprite::isFadedOut() const {
    // The End state is needed too, since a new sprite also stands at 0. A sprite made with a
    // target opacity of 0 counts as faded out when its fade-in ends.
    return _opacityTimer && _opacityTimer->getState() == EventTimer::EnumState::End &&
           _opacityTimer->getValue() == 0;
}

void SceneSprite::addTo(engine::Node* owner, SceneSpriteList& list, int imageId, int opacity,
                        const engine::Vec2& position, float seconds) {
    engine::RefPtr<SceneSprite> sprite = create(imageId, opacity, seconds);
    if (!sprite || !owner) return;
    sprite->setPosition(position);
    list.push_back(sprite);
    owner->addChild(sprite.get());
}

void SceneSprite::fadeOutAll(const SceneSpriteList& list, float seconds) {
    for (const engine::RefPtr<SceneSprite>& sprite : list) sprite->fadeOut(seconds);
}

void SceneSprite::updateAll(SceneSpriteList& list, float dt) {
    // The copy keeps the loop valid, and the sprites alive, should an update change the list.
    const SceneSpriteList sprites = list;
    for (const engine::RefPtr<SceneSprite>& sprite : sprites) sprite->update(dt);
    // Every sprite whose fade-out ended leaves its owner in this update.
    std::erase_if(list, [](const engine::RefPtr<SceneSprite>& sprite) {
        if (!sprite->isFadedOut()) return false;
        // The list still holds its reference here, so the sprite outlives its removal from the
        // parent.
        sprite->removeFromParentAndCleanup(true);
        return true;
    });
}

}  // namespace zerv
