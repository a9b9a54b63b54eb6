/*
 * Builds one picture from a show-image command, keeps its sprite in step with its object, and
 * reports when it is finished. init resolves the image data, works out the place, loads the sprite
 * and takes the object and game stops last, so a failed init leaves no stop held. update then
 * moves and fades the sprite, while isStop and isClose are asked separately. Nothing here puts the
 * sprite into a scene or lifts the stops again: ImageManager does both.
 */
#include "presentation/Image.h"

#include <cstdint>

#include "app/GameManager.h"
#include "app/TimerFloat.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "engine/base/Log.h"
#include "engine/base/Rect.h"
#include "input/InputManager.h"
#include "presentation/OverlayPlacement.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

engine::RefPtr<Image> Image::create(Object* object, data::ObjectCommandImageShowData* showData) {
    engine::RefPtr<Image> image(new Image());
    return image->init(object, showData) ? image : nullptr;
}

Image::~Image() = default;

bool Image::init(Object* object, data::ObjectCommandImageShowData* showData) {
    if (!object || !showData) return false;
    _object = object;
    _imageShowData = showData;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const int imageId = showData->getImageId();
    // The sign is tested before the cast, because -1 as a uint32_t would ask for image 4294967295.
    _imageData = project && imageId >= 0 ? project->getImageData(static_cast<uint32_t>(imageId)) : nullptr;
    if (!_imageData) return false;

    const engine::Size display =
        showData->getDefaultSize()
            ? engine::Size(float(_imageData->getTexWidth()), float(_imageData->getTexHeight()))
            : engine::Size(float(showData->getWidth()), float(showData->getHeight()));
    const OverlayPlacement::Request request = OverlayPlacement::requestOf(*showData);
    // A picture of an object on a menu layer is placed on the screen, not in
    // the scene.
    const bool onMenu = OverlayPlacement::layerKind(*object) == SceneLayer::EnumType::Menu;
    const Scene* scene = OverlayPlacement::currentScene();
    engine::Vec2 screenSize = scene ? scene->getSceneSize() : engine::Vec2::ZERO;
    if (onMenu && project)
        screenSize = engine::Vec2(float(project->getScreenWidth()), float(project->getScreenHeight()));

    engine::Vec2 position;
    if (!OverlayPlacement::scenePosition(*object, request, display, screenSize, position)) return false;
    // The adjustment is added while y still counts from the top, so a positive adjustY moves the
    // picture down. On a menu 480 high, y 100 with adjustY 10 becomes 480 - 110 = 370.
    position += engine::Vec2(float(showData->getAdjustX()), float(showData->getAdjustY()));
    if (onMenu) {
        position.y = screenSize.y - position.y;
    } else {
        position = Scene::getPositionCocos2dFromScene(position);
    }

    const engine::Rect rect(0, 0, float(_imageData->getTexWidth()), float(_imageData->getTexHeight()));
    _sprite =
        _imageData->getFilename().empty() ? nullptr : engine::Sprite::create(_imageData->getFilename(), rect);
    if (!_sprite) {
        engine::Log::warning("image %u \"%s\": \"%s\" cannot be shown", _imageData->getId(),
                             _imageData->getName().c_str(), _imageData->getFilename().c_str());
        return false;
    }
    if (engine::Texture2D* texture = _sprite->getTexture()) texture->setAliasTexParameters();
    _sprite->setContentSize(display);
    _sprite->setPosition(position);

    // update hands both start values to followPosition, so they must describe the same moment.
    _startObjectPosition = object->getCenterPosition();
    _startPosition = position;
    // A duration equal to WAIT_UNITS_PER_SECOND makes a timer of 1.0. An unlimited picture gets no
    // timer, and isStop then stays false.
    if (!showData->getDurationUnlimited()) {
        _eventTimer = EventTimer::create();
        _eventTimer->start(float(showData->getDuration300()) / float(Scene::WAIT_UNITS_PER_SECOND));
    }
    _layerId = OverlayPlacement::layerIdFor(*object, request);
    // -1 places the stops; ImageManager passes 0 with an equal request to lift them. This must
    // stay below the last failing return, since a picture that create discards never reaches
    // removeImage.
    OverlayPlacement::applyStops(*object, request, -1);
    _okSkip = showData->getCloseByOk();
    if (showData->getHideOnObjectActionChange()) _actionId = OverlayPlacement::currentActionId(*object);
    return true;
}

void Image::update(float dt) {
    if (_eventTimer) _eventTimer->update(dt);
    if (OverlayPlacement::follows(OverlayPlacement::requestOf(*_imageShowData)))
        _sprite->setPosition(
            OverlayPlacement::followPosition(*_object, _startObjectPosition, _startPosition));
    // A layer that fades takes its pictures with it.
    if (const SceneLayer* layer = _object->getSceneLayer()) {
        // The remainder keeps the value within a byte: 255 stays 255, while 256 wraps to 0. A
        // layer without an alpha timer leaves the opacity as it was.
        if (const TimerFloat* alpha = layer->getAlphaValue())
            _sprite->setOpacity(static_cast<uint8_t>(data::saturatedInt(alpha->getValue()) % 256));
    }
}

// Idle counts as finished just like End, so a timer given through setEventTimer must not be idle
// or the picture goes at the next check.
bool Image::isStop() const {
    if (!_eventTimer) return false;
    const EventTimer::EnumState state = _eventTimer->getState();
    return state == EventTimer::EnumState::End || state == EventTimer::EnumState::Idle;
}

bool Image::isClose() {
    return isCloseByOk() || isCloseByChangeAction();
}

// Asking changes state: the first call after opening uses up _okSkip and returns false whether or
// not OK was pressed. Only later calls look at the key.
bool Image::isCloseByOk() {
    if (!_imageShowData->getCloseByOk()) {
        _okSkip = false;
        return false;
    }
    // The press that opened the picture must not close it at once.
    if (_okSkip) {
        _okSkip = false;
        return false;
    }
    return InputManager::getInstance()->isTriggered(OK_OPERATION_KEY, -1,
                                                    InputManager::TriggerType::Triggered, -1, 1);
}

// The command's flag is tested first, because init records _actionId only when that flag is set;
// otherwise it stays -1 and means nothing.
bool Image::isCloseByChangeAction() const {
    return _imageShowData->getHideOnObjectActionChange() &&
           OverlayPlacement::currentActionId(*_object) != _actionId;
}

}  // namespace zerv
