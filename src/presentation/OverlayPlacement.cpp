/*
 * Works out which objects an overlay opens for, where it starts, which layer id it takes and how
 * far it has moved since, all from a Request of plain ints and flags. The functions keep no state:
 * they read the object passed in and, where needed, the current scene, so a caller has to remember
 * the start positions that followPosition takes. Type values outside the known ones are not errors
 * but fall through to a default result. A missing scene, layer or action also gives a fallback
 * instead of a failure.
 */
#include "presentation/OverlayPlacement.h"

#include "animation/AnimationTimeline.h"
#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/ObjectActionData.h"
#include "data/PlayObjectData.h"
#include "data/TimelineInfoData.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

constexpr int CONNECT_TIMELINE = 3;

// The coordinate of an aligned overlay of extent size in an area of extent
// whole: 0 centred, 1 at the low edge, 2 at the high edge; 0 for any other.
float aligned(int align, float whole, float size) {
    // The result is the overlay's centre, not its edge. With whole 1280 and size 200, align 0
    // gives 640, 1 gives 100 and 2 gives 1180.
    switch (align) {
        case 0:
            return whole / 2.0f;
        case 1:
            return size / 2.0f;
        case 2:
            return whole - size / 2.0f;
        default:
            return 0.0f;
    }
}

}  // namespace

bool OverlayPlacement::connectionPoint(const Object& object, int id, Vertex4& quad) {
    Player* player = object.getPlayer();
    if (!player || id < 0) return false;
    player->lock();
    bool shown = false;
    // The player stays locked from this lookup until the quad has been converted, and there is no
    // return in between, so the unlock below is always reached.
    if (const Player::AnimationTimelineList* points = player->getAnimeTimelineList(CONNECT_TIMELINE)) {
        for (const auto& timeline : *points) {
            const data::TimelineInfoData* info = timeline ? timeline->getTimelineInfoData() : nullptr;
            if (!info || static_cast<int>(info->getId()) != id) continue;
            shown = timeline->getValid();
            // The first timeline with the id decides, even when it is not valid at the moment.
            break;
        }
    }
    // The conversion runs only for a valid timeline, which is what leaves quad untouched for a
    // point that is not shown.
    shown = shown && player->convertToLayerSpaceTimelineVertex4(id, quad, 0, 0);
    player->unlock();
    return shown;
}

Scene* OverlayPlacement::currentScene() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

std::vector<Object*> OverlayPlacement::targetsOf(Object& object, const Request& request) {
    if (request.positionType != static_cast<int>(PositionType::LockedObject)) return {&object};
    std::vector<Object*> targets;
    const Scene* scene = currentScene();
    if (!scene) return targets;
    const int locker = object.getInstanceId();
    for (const auto& locked : scene->getObjectAll(layerKind(object))) {
        const data::PlayObjectData* playData = locked ? locked->getPlayObjectData() : nullptr;
        // The list holds raw pointers and keeps no object alive, so use it before the scene can
        // drop its objects.
        if (playData && playData->isLocked(locker)) targets.push_back(locked.get());
    }
    return targets;
}

SceneLayer::EnumType OverlayPlacement::layerKind(const Object& object) {
    const SceneLayer* layer = object.getSceneLayer();
    return layer ? layer->getType() : SceneLayer::EnumType::Scene;
}

int OverlayPlacement::currentActionId(const Object& object) {
    const ObjectAction* action = object.getCurrentObjectAction();
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    return actionData ? static_cast<int>(actionData->getId()) : -1;
}

bool OverlayPlacement::scenePosition(const Object& object, const Request& request,
                                     const engine::Size& display, const engine::Vec2& screenSize,
                                     engine::Vec2& out) {
    switch (static_cast<PositionType>(request.positionType)) {
        case PositionType::Object:
            // A negative connectId counts as no connection point, so the object's centre is used
            // even with useConnect set.
            if (request.useConnect && request.connectId >= 0) {
                Vertex4 quad;
                if (!connectionPoint(object, request.connectId, quad)) return false;
                out = Scene::getPositionCocos2dFromScene(quad[0]);
            } else {
                out = object.getCenterPosition();
            }
            return true;
        case PositionType::LockedObject:
            out = object.getCenterPosition();
            return true;
        case PositionType::Screen:
            out = engine::Vec2(aligned(request.horzAlign, screenSize.x, display.width),
                               aligned(request.vertAlign, screenSize.y, display.height));
            return true;
    }
    // An unknown position type opens at the origin and still counts as success.
    out = engine::Vec2::ZERO;
    return true;
}

int OverlayPlacement::layerIdFor(const Object& object, const Request& request) {
    if (request.priority) {
        switch (request.priorityType) {
            case 0:
                return LAYER_BACKGROUND;
            case 1: {
                const Scene* scene = currentScene();
                const SceneLayer* front = scene ? scene->getSceneLayerFront() : nullptr;
                // Without a scene or a front layer the overlay stays on its object's own layer, as
                // it does for an unknown priority type.
                return front ? front->getLayerId() : object.getLayerId();
            }
            case 2:
                return LAYER_MENU;
            default:
                break;
        }
    }
    return object.getLayerId();
}

bool OverlayPlacement::follows(const Request& request) {
    return request.positionType == static_cast<int>(PositionType::Object) ||
           request.positionType == static_cast<int>(PositionType::LockedObject);
}

engine::Vec2 OverlayPlacement::followPosition(const Object& object, const engine::Vec2& startObjectPosition,
                                              const engine::Vec2& startPosition) {
    // Measured from the start each time, so rounding does not build up over frames. A centre that
    // moves from (100, 100) to (110, 130) gives the offset (10, -30), and a start position of (50,
    // 400) becomes (60, 370).
    engine::Vec2 offset = object.getCenterPosition() - startObjectPosition;
    offset.y = -offset.y;
    return startPosition + offset;
}

void OverlayPlacement::applyStops(const Object& object, const Request& request, int waitDuration300) {
    Scene* scene = currentScene();
    if (!scene) return;
    // The two stops are independent. Releasing needs a request with the same flags as the hold,
    // since only what the flags select is written.
    if (request.stopObject) {
        for (const auto& other : scene->getObjectAll(layerKind(object))) {
            if (other) other->setWaitDuration300(waitDuration300);
        }
    }
    if (request.stopGame) scene->setWaitDuration300(waitDuration300);
}

}  // namespace zerv
