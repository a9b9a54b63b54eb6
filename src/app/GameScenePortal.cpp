// GameScene's part of a portal move: the objects it carries to the other
// end, the copies that glide over the pushing pictures and the camera that
// shows the other end where the old view showed this one.

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/MoveSettingData.h"
#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "engine/base/Log.h"
#include "engine/core/CallFunc.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/core/Sequence.h"
#include "engine/render/Camera.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectPhysicsAnchors.h"
#include "presentation/GuiManager.h"
#include "scene/Camera.h"
#include "scene/PhysicsBase.h"
#include "scene/PortalTouchedData.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace {

using zerv::Object;

// Negating x, y and z gives the conjugate, which equals the inverse only for a rotation of unit
// length. Callers pass camera rotations and rely on that.
engine::Quaternion inverse(const engine::Quaternion& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// The vector turned by the rotation, in the screen plane.
engine::Vec2 rotate(const engine::Quaternion& q, const engine::Vec2& v) {
    // The vector travels as a quaternion with w at 0, and q * p * inverse(q) turns it. A quarter
    // turn about z, (0, 0, 0.707, 0.707), takes (1, 0) to (0, 1). The z of the result is dropped.
    const engine::Quaternion p(v.x, v.y, 0.0f, 0.0f);
    const engine::Quaternion r = q * p * inverse(q);
    return {r.x, r.y};
}

// Blends two rotations along the arc between them: t at 0 gives from, t at 1 gives the rotation of
// to. Both must have unit length, since their dot product is read as the cosine of the angle
// between them.
engine::Quaternion slerp(const engine::Quaternion& from, const engine::Quaternion& to, float t) {
    float dot = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    engine::Quaternion end = to;
    // A quaternion and its negation are the same rotation. Flipping the end when the dot product
    // is negative takes the shorter way round.
    if (dot < 0.0f) {
        dot = -dot;
        end = {-to.x, -to.y, -to.z, -to.w};
    }
    float a = 1.0f - t;
    float b = t;
    // Close to parallel, sin(theta) nears zero and the division would blow up, so the linear
    // weights from above stay in use. The test also keeps a dot product rounded to just over 1
    // away from acos.
    if (dot < 0.9995f) {
        const float theta = std::acos(dot);
        const float s = std::sin(theta);
        a = std::sin((1.0f - t) * theta) / s;
        b = std::sin(t * theta) / s;
    }
    engine::Quaternion q(a * from.x + b * end.x, a * from.y + b * end.y, a * from.z + b * end.z,
                         a * from.w + b * end.w);
    // Linear weights give a result slightly shorter than 1, so the length is restored here. A zero
    // length is left as it is rather than divided by.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0.0f) q = {q.x / length, q.y / length, q.z / length, q.w / length};
    return q;
}

// Without a running scene or a default camera the scale counts as 1, so the callers can multiply
// by it without a check of their own.
engine::Vec2 scaleOfDefaultCamera() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    const engine::Camera* camera = running ? engine::Camera::getDefaultCamera(running) : nullptr;
    return camera ? engine::Vec2(camera->getScaleX(), camera->getScaleY()) : engine::Vec2(1.0f, 1.0f);
}

// Returns 0 for a null object or one without a definition. rebuildIgnoreCreatePlayerList treats
// that 0 as no object and leaves the entry out.
int definitionId(const Object* object) {
    const zerv::data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition ? static_cast<int>(definition->getId()) : 0;
}

// The object and the children it had when it touched the portal.
std::vector<engine::RefPtr<Object>> withChildren(const zerv::PortalTouchedData& entry) {
    // The touching object goes in first and unchecked, so callers must have ruled out an entry
    // without one. Null children are dropped.
    std::vector<engine::RefPtr<Object>> objects{entry.getObject()};
    for (const auto& child : entry.getChildrenObjectList())
        if (child) objects.push_back(child);
    return objects;
}

// Whether child was made by one of source's connect settings. The scene
// left behind has ended by now and unconnected its objects; the setting
// stays with the object.
bool madeBySetting(const Object& child, const Object& source) {
    // Compares setting pointers, not their contents: the child counts only if its setting is the
    // very record in the source definition's list. A child that is no ConnectObject, or has no
    // setting, gives false.
    const auto* connected = dynamic_cast<const zerv::ConnectObject*>(&child);
    const zerv::data::ObjectConnectSettingData* setting =
        connected ? connected->getObjectConnectSettingData() : nullptr;
    const zerv::data::ObjectData* definition = source.getObjectData();
    if (!setting || !definition) return false;
    const auto& settings = definition->getConnectSettingList();
    return std::any_of(settings.begin(), settings.end(),
                       [setting](const auto& entry) { return entry.second.get() == setting; });
}

// The copy of a child of source carried with source's copy, at position.
// A connected object of source's comes as the copy's connected object of
// the same setting: the copy's settings, read at its first update, would
// otherwise make a second one beside the carried one.
engine::RefPtr<Object> carryChild(zerv::SceneLayer& layer, Object& copy, const Object& source, Object& child,
                                  const engine::Vec2& position) {
    // The static_cast holds because madeBySetting returns true only after its dynamic_cast to
    // ConnectObject succeeded.
    if (madeBySetting(child, source))
        return layer.addOtherSceneConnectObject(static_cast<zerv::ConnectObject*>(&child), &copy, position);
    engine::RefPtr<Object> made = layer.addOtherSceneObject(&child, position);
    if (!made) return nullptr;
    // An ordinary child is tied to the copy with the follow offset and connect id it had under
    // source. Its play data gets the copy's instance id as parent, as source's own id belongs to
    // the scene left behind.
    copy.addChildObject(made.get(), child.getParentFollowPosOffset(), child.getParentFollowConnectId());
    if (zerv::data::PlayObjectData* play = made->getPlayObjectData())
        play->setParentObjectInstanceId(copy.getInstanceId());
    return made;
}

}  // namespace

engine::RefPtr<GameScene::SlideLinkData> GameScene::SlideLinkData::create(engine::Node* node,
                                                                         const engine::Vec2& startOffset,
                                                                         const engine::Vec2& appearPosition) {
    engine::RefPtr<SlideLinkData> data(new SlideLinkData());
    // A null node makes init fail and the result null, so captureMoveObjects adds no slide for it.
    return data->init(node, startOffset, appearPosition) ? data : nullptr;
}

bool GameScene::SlideLinkData::init(engine::Node* node, const engine::Vec2& startOffset,
                                    const engine::Vec2& appearPosition) {
    if (!node) return false;
    _node = node;
    _startOffset = startOffset;
    _appearPosition = appearPosition;
    return true;
}

// Collects the player id and object id of each touching player for the scene about to be made.
// replaceScene calls this before Scene::create. The list is replaced as a whole, so no touching
// players means an empty list.
void GameScene::rebuildIgnoreCreatePlayerList() {
    GameManager* manager = GameManager::getInstance();
    GameManager::IgnoreCreateObjectDataList list;
    for (const auto& entry : manager->getPortalTouchedPlayerList()) {
        const Object* object = entry ? entry->getObject() : nullptr;
        const zerv::data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
        if (!play) continue;
        const int playerId = play->getPlayerId();
        const int objectId = definitionId(object);
        // Objects that belong to no player (id 0 or below) and objects without a definition are
        // left out.
        if (playerId > 0 && objectId != 0)
            list.push_back(GameManager::IgnoreCreateObjectData::create(playerId, objectId));
    }
    manager->setIgnoreCreatePlayerList(std::move(list));
}

// Takes each touching object and its children to the layer and position its entry names. With a
// new scene, copies are made there from the sources; within the same scene, the objects themselves
// move. Either way placeCarriedObject then hides them until their turn.
void GameScene::carryPortalObjects(bool newScene) {
    GameManager* manager = GameManager::getInstance();
    zerv::Scene* scene = getScene();
    if (!scene) return;
    const auto* moveSetting = dynamic_cast<const zerv::data::MoveSettingData*>(_effectData.get());
    const int postMove300 = moveSetting ? moveSetting->getPostMoveDuration300() : 0;
    _carriedObjects.clear();

    int k = 1;
    for (const auto& entry : manager->getPortalTouchedPlayerList()) {
        // Counted before any check, so a skipped entry still uses up its turn and the delays of
        // later ones do not shift.
        const int order = k++;
        Object* source = entry ? entry->getObject() : nullptr;
        if (!source) continue;
        zerv::SceneLayer* layer = scene->getSceneLayer(entry->getsceneLayerId());
        if (!layer) {
            engine::Log::info("GameScene: layer %d of scene %d, where object %d was to appear, does not exist",
                              entry->getsceneLayerId(),
                              scene->getSceneData() ? static_cast<int>(scene->getSceneData()->getId()) : -1,
                              definitionId(source));
            continue;
        }
        const engine::Vec2 appear = entry->getAppearPosition();
        // Each carried object with where it appears: a child keeps its place
        // beside its parent.
        std::vector<std::pair<engine::RefPtr<Object>, engine::Vec2>> carried;
        if (newScene) {
            engine::RefPtr<Object> copy = layer->addOtherSceneObject(source, appear);
            // Without a copy of the parent its children are not carried either, as they would have
            // nothing to attach to.
            if (!copy) continue;
            carried.emplace_back(copy, appear);
            // Pairs of copy and source are kept so that transferLocks can translate old instance
            // ids into new ones.
            _carriedObjects.emplace_back(copy, source);
            for (const auto& child : entry->getChildrenObjectList()) {
                if (!child) continue;
                // With the parent at (100, 50), the child at (120, 40) and the parent appearing at
                // (300, 200), the child appears at (320, 190).
                const engine::Vec2 at = appear + (child->getPosition() - source->getPosition());
                engine::RefPtr<Object> childCopy = carryChild(*layer, *copy, *source, *child, at);
                if (!childCopy) continue;
                carried.emplace_back(childCopy, at);
                _carriedObjects.emplace_back(childCopy, child);
            }
        } else {
            // All targets are worked out before any object is placed. Placing the parent first
            // would change source->getPosition() and spoil the children's offsets.
            for (const auto& object : withChildren(*entry))
                carried.emplace_back(object, appear + (object->getPosition() - source->getPosition()));
            // Only the parent's layer is compared; when it differs, the children change layer
            // along with it.
            if (source->getLayerId() != layer->getLayerId()) {
                for (const auto& [object, at] : carried) moveObjectToLayer(object.get(), layer);
            }
        }
        // Durations count in 300ths of a second. The second entry with a visible delay of 30 and a
        // post-move duration of 60 waits (2 * 30 + 60) / 300 = 0.4 seconds.
        const float delay =
            static_cast<float>(order * entry->getVisibleDelay300() + postMove300) / 300.0f;
        for (const auto& [object, at] : carried) placeCarriedObject(object.get(), at, delay, newScene);
    }
    // Runs after the loop because an object may be locked on one from a later entry, whose copy
    // must exist by then.
    if (newScene) transferLocks();
}

// Takes the object out of its present layer, adds it to the given one and then updates the layer
// pointer and layer id the object holds itself.
void GameScene::moveObjectToLayer(Object* object, zerv::SceneLayer* layer) {
    zerv::Scene* scene = getScene();
    if (!object || !layer || !scene) return;
    // Holds a reference across the gap between the two layers, where the removal could otherwise
    // release the last one.
    const engine::RefPtr<Object> keep(object);
    if (zerv::SceneLayer* from = object->getSceneLayer()) {
        // The flag is up only during removeObject, marking this removal as a change of layer.
        object->setRemoveLayerMoveFlag(true);
        from->removeObject(object, true);
        object->setRemoveLayerMoveFlag(false);
    }
    layer->addObject(object);
    object->setSceneLayer(layer);
    object->setLayerId(layer->getLayerId());
    if (zerv::data::PlayObjectData* play = object->getPlayObjectData()) {
        const bool menu = scene->getSceneData() &&
                          scene->getSceneData()->getId() == zerv::data::SceneData::MENU_SCENE_ID;
        // The object gets a fresh instance id from the scene after joining the layer, with the
        // menu scene's objects numbered under their own flag.
        play->setInstanceId(scene->getObjectInstanceId(definitionId(object), menu));
    }
}

// Puts the object at its destination, physics included, then hides and disables it and queues the
// action that brings it back after delaySeconds.
void GameScene::placeCarriedObject(Object* object, const engine::Vec2& appearPosition, float delaySeconds,
                                   bool newScene) {
    zerv::Scene* scene = getScene();
    if (!object) return;
    if (engine::Node* physics = object->getphysicsNode()) {
        const engine::Vec2 target = zerv::Scene::getPositionCocos2dFromScene(appearPosition, scene);
        // The offset must be taken before the physics node moves. Parts and anchors shift by the
        // same amount, so the whole body keeps its shape.
        const engine::Vec2 offset = target - physics->getPosition();
        physics->setPosition(target);
        for (const auto& part : object->getPhysicsPartsList())
            if (part) part->setPosition(part->getPosition() + offset);
        if (zerv::ObjectPhysicsAnchors* anchors = zerv::ObjectPhysicsAnchors::find(*object))
            anchors->moveBy(offset);
    }
    // The old and pre-move positions are set as well, so neither still points to the place before
    // the warp.
    object->setPosition(appearPosition);
    object->setOldPosition(appearPosition);
    object->setPremoveObjectPosition(appearPosition);
    // Mirrored, not pending: a pending value would put the object back here
    // at its first after-update and undo its first move.
    if (zerv::data::PlayObjectData* play = object->getPlayObjectData()) {
        for (const auto& [id, value] :
             {std::pair{zerv::data::EnumObjectSystemVariable::X, appearPosition.x},
              std::pair{zerv::data::EnumObjectSystemVariable::Y, appearPosition.y}}) {
            if (zerv::data::PlayVariableData* variable = play->getVariableData(static_cast<int>(id)))
                variable->initValue(value);
        }
    }
    // Marks the object as warped and records which portal did it.
    object->setIsPortalWarped(true);
    object->setWarpedTransitionPortalId(GameManager::getInstance()->getTransitionPortalId());

    // Hidden and still until its turn comes.
    object->setVisible(false);
    object->setDisabled(true);
    // The callback captures this reference, so the object stays alive until it has been shown.
    const engine::RefPtr<Object> keep(object);
    auto show = engine::CallFunc::create([keep, newScene] {
        keep->setDisabled(false);
        keep->setVisible(true);
        // Only a new scene needs a physics object made here, and not until the object appears.
        // Within the same scene its physics node was moved above.
        if (zerv::SceneLayer* layer = newScene ? keep->getSceneLayer() : nullptr)
            layer->createPhysicsObjectWithObject(keep.get());
    });
    object->runAction(engine::Sequence::create(engine::DelayTime::create(delaySeconds), show, nullptr).get());
}

// Tests each carried object against each other one: if source B was locked on source A, copy B is
// locked on copy A. Locks on objects that were not carried are not passed on.
void GameScene::transferLocks() {
    for (const auto& [copyA, sourceA] : _carriedObjects) {
        for (const auto& [copyB, sourceB] : _carriedObjects) {
            if (sourceA == sourceB || !sourceB->getPlayObjectData() || !copyB->getPlayObjectData()) continue;
            // The question uses the old instance id of source A; the new lock below uses the id of
            // its copy.
            if (!sourceB->getPlayObjectData()->isLocked(sourceA->getInstanceId())) continue;
            copyB->getPlayObjectData()->addLocking(copyA->getInstanceId());
            copyB->getPlayObjectData()->setLockTarget(true);
        }
    }
}

// Makes a copy of each touching object and child, and puts the copy's player node where the object
// shows on screen now. It runs in the leaving phase, while the objects still stand at the portal.
// prepareMoveObjectSlide later gives these nodes their paths.
void GameScene::captureMoveObjects(const engine::Vec2& cameraCenter, const engine::Vec2& cameraScale,
                                   const engine::Vec2& cameraOffset, const engine::Quaternion& rotation) {
    zerv::Scene* scene = getScene();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Half the view in scene units: 960 wide at a camera scale of 0.5 gives 240.
    const engine::Vec2 halfView(visible.width * cameraScale.x * 0.5f, visible.height * cameraScale.y * 0.5f);
    for (const auto& entry : GameManager::getInstance()->getPortalTouchedPlayerList()) {
        const Object* parent = entry ? entry->getObject() : nullptr;
        if (!parent) continue;
        for (const auto& object : withChildren(*entry)) {
            const zerv::ObjectAction* action = object->getCurrentObjectAction();
            const zerv::data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
            // The copy takes the motion of the object's current action, or the motion playing now
            // when the action names none.
            int motionId = actionData ? actionData->getAnimMotionId() : -1;
            if (motionId < 0) motionId = object->getCurrentAnimMotionId();
            engine::RefPtr<Object> copy =
                Object::create(object->getSceneLayer(), definitionId(object.get()),
                               actionData ? static_cast<int>(actionData->getId()) : -1, object->getPosition(),
                               engine::Vec2(object->getScaleX(), object->getScaleY()), object->getRotation(),
                               object->getMoveDirection(), -1, -1, motionId);
            if (!copy) continue;
            if (GuiManager::hasInstance()) GuiManager::getInstance()->removeGui(copy.get());
            copy->setDisabled(object->getDisabled());
            // The reference keeps the player node alive between leaving the copy and joining
            // _moveObjectParent.
            engine::RefPtr<engine::Node> player = copy->getPlayer();
            const engine::Node* sourcePlayer = object->getPlayer();
            if (!player) continue;
            player->setVisible(sourcePlayer && sourcePlayer->isVisible());
            player->removeFromParentAndCleanup(false);

            const engine::Vec2 offset =
                zerv::Scene::getPositionCocos2dFromScene(object->getPosition(), scene) - cameraCenter;
            // The node is drawn by a camera that does not turn, so the old camera's rotation is
            // undone in the position here and in the node's own rotation below.
            const engine::Vec2 screen = rotate(inverse(rotation), offset + halfView + cameraOffset);
            engine::Vec2 appear = entry->getAppearPosition();
            if (object.get() != parent) appear += object->getPosition() - parent->getPosition();

            _moveObjectParent->addChild(player.get());
            player->setCameraMask(STILL_CAMERA_MASK, true);
            player->setRotationQuat(inverse(rotation));
            player->setPosition(screen);
            if (sourcePlayer) player->setScale(sourcePlayer->getScaleX(), sourcePlayer->getScaleY());
            // An entry that asks for the move effect shows the copy even if the source was hidden.
            if (entry->getNeedObjectMoveEffect()) player->setVisible(true);
            // The stored offset is neither turned nor scaled, since prepareMoveObjectSlide applies
            // rotation and zoom itself.
            if (auto slide = SlideLinkData::create(player.get(), offset, appear)) _moveObjectList.push_back(slide);
            // The copy is held as long as its node glides; clearMoveObjects releases both.
            _moveObjectCopies.push_back(copy);
        }
    }
}

// Gives each glide its start, path and duration once the new scene and its camera stand.
void GameScene::prepareMoveObjectSlide(float seconds, const engine::Vec2& cameraOffset) {
    zerv::Scene* scene = getScene();
    const zerv::Camera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 newScale = scaleOfDefaultCamera();
    // The change of zoom between the views. An old scale of 2 and a new one of 1 give 0.5, so an
    // offset of 200 becomes 100. An old scale of 0 counts as no change.
    const engine::Vec2 ratio(_preSceneCameraScale.x != 0.0f ? newScale.x / _preSceneCameraScale.x : 1.0f,
                             _preSceneCameraScale.y != 0.0f ? newScale.y / _preSceneCameraScale.y : 1.0f);
    const engine::Vec2 halfView(visible.width * newScale.x * 0.5f, visible.height * newScale.y * 0.5f);
    const engine::Vec2 center = camera->getCameraCenterPos();
    const engine::Quaternion startRotation = inverse(_preSceneCameraRotationQuat);
    for (const auto& slide : _moveObjectList) {
        engine::Node* node = slide->getNode();
        node->setScale(node->getScaleX() * ratio.x, node->getScaleY() * ratio.y);
        // Where the copy showed in the old view, at the new zoom.
        const engine::Vec2 offset(slide->getStartOffset().x * ratio.x, slide->getStartOffset().y * ratio.y);
        const engine::Vec2 start = halfView + rotate(startRotation, cameraOffset + offset);
        const engine::Vec2 end = zerv::Scene::getPositionCocos2dFromScene(slide->getAppearPosition(), scene) - center +
                                 cameraOffset + halfView;
        node->setPosition(start);
        slide->setMoveVector(end - start);
        // The node already took its new scale above, so nothing is left for updateMoveObjects to
        // change.
        slide->setScaleVector(engine::Vec2::ZERO);
        slide->setStartRotation(startRotation);
        // Each slide keeps the full duration, while _moveObjectDuration, set below, counts down;
        // their quotient is the part still to go.
        slide->setDuration(seconds);
    }
    _moveObjectDuration = seconds;
}

void GameScene::updateMoveObjects(float dt) {
    // Stops at 0, so the blend factor below ends at exactly 1 and the node upright.
    _moveObjectDuration = std::max(0.0f, _moveObjectDuration - dt);
    for (const auto& slide : _moveObjectList) {
        const float d = slide->getDuration();
        engine::Node* node = slide->getNode();
        // A slide of zero duration would divide by zero; it is skipped and stays at its start.
        if (d <= 0.0f || !node) continue;
        // Position and scale grow by this frame's share: 0.1 of 0.5 seconds adds a fifth of the
        // path.
        node->setPosition(node->getPosition() + slide->getMoveVector() * (dt / d));
        node->setScale(node->getScaleX() + slide->getScaleVector().x * dt / d,
                       node->getScaleY() + slide->getScaleVector().y * dt / d);
        // Rotation is worked out afresh from the time left, not added up: with 0.2 of 0.5 seconds
        // left, t is 0.6.
        node->setRotationQuat(
            slerp(slide->getStartRotation(), engine::Quaternion::identity(), 1.0f - _moveObjectDuration / d));
        node->update(dt);
    }
}

// The nodes leave their parent first; only then are the slides and the copies they came from let
// go.
void GameScene::clearMoveObjects() {
    for (const auto& slide : _moveObjectList)
        if (engine::Node* node = slide->getNode()) _moveObjectParent->removeChild(node, true);
    _moveObjectList.clear();
    _moveObjectCopies.clear();
    _moveObjectDuration = 0.0f;
}

// Moves the new camera so that the far portal shows at the height or breadth where the near one
// showed, which keeps the two pictures in line during the push. Only the first touching entry
// counts.
void GameScene::alignCameraForPush(int kind) {
    zerv::Scene* scene = getScene();
    zerv::Camera* camera = scene ? scene->getCamera() : nullptr;
    const auto& touched = GameManager::getInstance()->getPortalTouchedPlayerList();
    if (!camera || touched.empty() || !touched.front()) return;
    const zerv::PortalTouchedData& entry = *touched.front();
    const engine::Vec2 newScale = scaleOfDefaultCamera();
    // The old camera's distance from the portal, converted to the new zoom: camera at 500, portal
    // at 300, old scale 2 and new scale 1 give 200 / 2 * 1 = 100.
    engine::Vec2 offset(
        _preSceneCameraScale.x != 0.0f
            ? (_preSceneCameraPos.x - entry.getSrcPortalCenterPos().x) / _preSceneCameraScale.x * newScale.x
            : 0.0f,
        _preSceneCameraScale.y != 0.0f
            ? (_preSceneCameraPos.y - entry.getSrcPortalCenterPos().y) / _preSceneCameraScale.y * newScale.y
            : 0.0f);
    offset = rotate(inverse(_preSceneCameraRotationQuat), offset);
    const engine::Vec2 destination = zerv::Scene::getPositionCocos2dFromScene(entry.getDstPortalCenterPos(), scene);
    engine::Vec2 center = camera->getCameraCenterPos();
    // Along the axis the pictures do not move.
    if (kind <= 8) {
        // Kinds 7 and 8 push up and down, so x is matched; the sideways pushes match y. The other
        // axis keeps the camera's own value.
        center.x = offset.x + destination.x;
    } else {
        center.y = offset.y + destination.y;
    }
    // Position correction stays off until the camera has updated and the textures are redrawn, as
    // it could otherwise move the camera out of line again.
    camera->setIgnoreCorrectionPos(true);
    camera->setPosition(center, 0.0f);
    camera->update(CAMERA_ADVANCE_SECONDS);
    scene->updateSceneRenderTextureList(0.0f, true);
    camera->setIgnoreCorrectionPos(false);
}
