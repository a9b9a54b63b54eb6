// Object: the factories, initialisation from a definition and a placement,
// registration on a layer, and the release before the object leaves the
// scene.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "collision/LimitTileSetList.h"
#include "data/AnimationData.h"
#include "data/Helpers.h"
#include "data/ObjectCommonActionSettingData.h"
#include "data/ObjectMoveRestrictionSettingData.h"
#include "data/PlaySwitchData.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "object/Bullet.h"
#include "object/BulletManager.h"
#include "object/Object.h"
#include "object/ObjectCourseMove.h"
#include "presentation/EffectManager.h"
#include "presentation/GuiManager.h"
#include "presentation/ImageManager.h"
#include "presentation/MovieManager.h"
#include "presentation/ParticleManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/ViewportLight.h"
#include "scene/ViewportLightSceneLayer.h"

namespace zerv {

namespace {

using data::EnumObjectSystemSwitch;
using data::EnumObjectSystemVariable;

// Null while no GameManager exists, so callers test the result before they look anything up.
data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

// A missing layer or missing scene data gives -1, which is then used as the scene id in the
// reappear data and for the physics masks.
int sceneIdOf(const SceneLayer* layer) {
    const data::SceneData* sceneData = layer ? layer->getSceneData() : nullptr;
    return sceneData ? sceneData->getId() : -1;
}

// The whole-number sum, saturated to the int range.
int saturatedSum(int64_t a, int64_t b) {
    // Adding in 64 bits first means that two int-sized values cannot wrap before the clamp.
    return static_cast<int>(
        std::clamp<int64_t>(a + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// The factories are function pointers, so assigning another function changes what callers of
// Object::create receive. A replacement has to keep returning null on failure, because
// execActionObjectCreate() tests for it.
Object::CreateFunc Object::create = &Object::_create;
Object::CreateWithScenePartFunc Object::createWithSceneDataAndScenePartObjectData =
    &Object::_createWithSceneDataAndScenePartObjectData;
Object::CreateReappearDataFunc Object::createReappearData = &Object::_createReappearData;

// --- factories ---------------------------------------------------------------------------------

engine::RefPtr<Object> Object::_create(SceneLayer* layer, int objectId, int initialActionId,
                                       const engine::Vec2& position, const engine::Vec2& scale,
                                       float rotation, int moveDirectionId, int courseId, int coursePointId,
                                       int motionId) {
    engine::RefPtr<Object> object(new Object());
    return object->init(layer, objectId, initialActionId, position, scale, rotation, moveDirectionId,
                        courseId, coursePointId, motionId)
               ? object
               : nullptr;
}

engine::RefPtr<Object> Object::_createWithSceneDataAndScenePartObjectData(
    SceneLayer* layer, data::ScenePartObjectData* placement, int objectId) {
    engine::RefPtr<Object> object(new Object());
    return object->initWithSceneDataAndScenePartObjectData(layer, placement, objectId) ? object : nullptr;
}

engine::RefPtr<Object> Object::_createReappearData(SceneLayer* layer,
                                                   data::ObjectReappearData* reappearData) {
    // Rebuilds an object from the values init() recorded, by passing them through init() again.
    // The motion id is not recorded, so -1 lets the action choose the motion.
    if (!layer || !reappearData) return nullptr;
    data::ScenePartObjectData* placement = nullptr;
    if (const data::SceneData* sceneData = layer->getSceneData()) {
        // Layer ids count from 1 here while the placement lists count from 0: layer 3 reads list
        // 2.
        for (const engine::RefPtr<data::ScenePartObjectData>& part :
             sceneData->getScenePartObjectList(layer->getLayerId() - 1)) {
            // Finding no match is not a failure. The placement stays null, and initialize() then
            // takes an instance id from the scene instead of from the placement.
            if (part->getId() == reappearData->getScenePartsId()) {
                placement = part.get();
                break;
            }
        }
    }
    engine::RefPtr<Object> object(new Object());
    // Has to come before init(), because initMoveDirection() reads the placement's initial display
    // direction.
    object->setScenePartObjectData(placement);
    // An object whose set-up failed is not handed out half made.
    if (!object->init(layer, reappearData->getObjectId(), reappearData->getInitialActionId(),
                      reappearData->getInitialPosition(), reappearData->getInitialScale(),
                      reappearData->getInitialRotation(), reappearData->getInitialMoveDirectionId(),
                      reappearData->getInitialCourseId(), reappearData->getInitialCoursePointId(), -1))
        return nullptr;
    return object;
}

// --- initialisation -------------------------------------------------------------------------------

bool Object::init(SceneLayer* layer, int objectId, int initialActionId, const engine::Vec2& position,
                  const engine::Vec2& scale, float rotation, int moveDirectionId, int courseId,
                  int coursePointId, int motionId) {
    // The steps below build on one another: the definition and play data come first, then the
    // actions, then the player and the placement, then collision and movement. The system
    // variables come last because they copy the finished position and scale.
    if (!engine::Node::init()) return false;
    _switchInfoCreateConnectObjectList.clear();

    const data::ProjectData* project = projectData();
    // The sign is tested before the cast, since -1 as uint32_t would become 4294967295 and be
    // looked up as an id.
    data::ObjectData* definition =
        project && objectId >= 0 ? project->getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
    if (!layer || !definition) {
        engine::Log::warning("Object: object %d %s; the object is not made", objectId,
                             layer ? "is not in the project" : "has no layer");
        return false;
    }
    _sceneLayer = layer;
    _layerId = layer->getLayerId();

    engine::RefPtr<data::PlayObjectData> play = data::PlayObjectData::create(definition);
    if (!play) return false;
    // The play data and the definition have to be in place before the helpers run:
    // initMoveDirection(), initPlayerAndPlacement() and initMovement() read _objectData without
    // testing it.
    setPlayObjectData(play.get());
    setObjectData(definition);
    setSceneData(layer->getSceneData());
    play->setControllerId(definition->getOperatable() ? -2 : -1);
    play->setObjectId(definition->getId());

    // Without physics settings the physics switches stay off for good.
    if (!hasPhysicsSetting()) {
        for (const EnumObjectSystemSwitch id :
             {EnumObjectSystemSwitch::AffectOtherObjects, EnumObjectSystemSwitch::AffectedByOtherObjects,
              EnumObjectSystemSwitch::FollowConnectedPhysics}) {
            if (data::PlaySwitchData* physicsSwitch = play->getSwitchData(static_cast<int>(id))) {
                physicsSwitch->setValue(false);
                physicsSwitch->setReadOnly(true);
            }
        }
    }

    if (!initObjectActionList(definition)) return false;
    _initialActionId = initialActionId;
    _initialMoveDirection = moveDirectionId;
    // Holds the direction taken from an angle setting, or 0 if there is none. It is used further
    // down, once the player set-up has had its chance to choose a display direction.
    int angleDirection = 0;
    initMoveDirection(moveDirectionId, &angleDirection);

    int actionId = initialActionId;
    // The caller's action wins, then the definition's. If both are negative, -1 goes to
    // getObjectAction(), which answers with the first action in the list.
    if (actionId < 0 && definition->getInitialActionId() >= 0) actionId = definition->getInitialActionId();
    setCurrentObjectAction(getObjectAction(actionId));
    // This is the id asked for, even where getObjectAction() fell back to another action. It is
    // set before initPlayerAndPlacement(), which hands it to the action as its previous action id.
    _prevObjectActionId = actionId;
    initPlayerAndPlacement(motionId, position, scale, rotation);

    // The position is read back after placement and copied into the old positions, so the first
    // frame does not see the placement itself as movement.
    const engine::Vec2 placed = getPosition();
    _oldPosition = placed;
    _oldPosition2 = placed;
    _premoveObjectPosition = placed;

    // Keeps the arguments as they were passed, not the values chosen from them. If initialActionId
    // was -1, then -1 is stored, and a reappearing object makes the same choice from its
    // definition again.
    engine::RefPtr<data::ObjectReappearData> reappear = data::ObjectReappearData::create();
    reappear->setObjectId(objectId);
    reappear->setSceneId(sceneIdOf(layer));
    reappear->setSceneLayerId(_layerId);
    reappear->setInitialActionId(initialActionId);
    reappear->setInitialPosition(position);
    reappear->setInitialScale(scale);
    reappear->setInitialRotation(rotation);
    reappear->setInitialMoveDirectionId(moveDirectionId);
    reappear->setInitialCourseId(courseId);
    reappear->setInitialCoursePointId(coursePointId);
    setObjectReappearData(reappear.get());

    // Two separate collision objects are kept, one for general hits and one for walls. finalize()
    // has to reset both, and has to make other objects forget this one in both of theirs.
    setObjectCollision(ObjectCollision::create(this).get());
    _collisionAttackHitList.clear();
    _collisionHitAttackList.clear();
    _collisionWallWallChecked = false;
    _collisionWallWallList.clear();
    _collisionPortalHitList.clear();
    setObjectWallCollision(ObjectCollision::create(this).get());

    setLeftWallObjectList(new ObjectPointerList());
    setRightWallObjectList(new ObjectPointerList());
    setUpWallObjectList(new ObjectPointerList());
    setDownWallObjectList(new ObjectPointerList());
    setSlopeTouchedList(new SlopePointerList());
    setPassableSlopeTouchedList(new SlopePointerList());
    _tileWallBit = 0;
    _attackObjectList.clear();
    _execActionObjectCreateList.clear();

    // Creates _objectMovement, which the lines below use without a null test. It also needs the
    // display direction that initPlayerAndPlacement() may have set, so it cannot move further up.
    initMovement(moveDirectionId);
    // The opening action supplies the starting speeds and the jump state. With no action, or an
    // action without data, the movement keeps the values it was created with.
    if (const ObjectAction* action = getCurrentObjectAction()) {
        if (const data::ObjectActionData* actionData = action->getObjectActionData()) {
            _objectMovement->getMoveSpeed()->setValue(static_cast<float>(actionData->getMoveSpeed()), 0.0f);
            _objectMovement->getUpDownMoveSpeed()->setValue(
                static_cast<float>(actionData->getUpDownMoveSpeed()), 0.0f);
            _objectMovement->getTurnSpeed()->setValue(static_cast<float>(actionData->getTurnSpeed()), 0.0f);
            if (actionData->getJumpable()) setJumpAction(true);
        }
    }
    // The angle setting fills in a display direction only where none above 0 exists yet, so one
    // taken from the animation is kept.
    if (angleDirection > 0 && _dispDirection <= 0) setDispDirection(angleDirection);

    // The wall position comes from the player node, not from this object, and is zero for an
    // object without a player.
    _oldWallPosition = _player ? _player->getPosition() : engine::Vec2::ZERO;
    const engine::Size size = getContentSize();
    _oldWallSize = engine::Vec2(size.width, size.height);
    if (_objectCollision) _objectCollision->initWallHitInfoGroup();
    if (_objectWallCollision) _objectWallCollision->initWallHitInfoGroup();

    setObjectVisible(ObjectVisible::create(isVisible(), this).get());
    setTimerPauseAction(EventTimer::create().get());
    setTimerPauseAnimation(EventTimer::create().get());
    _childrenObjectList.clear();
    GuiManager::getInstance()->addObjectParameterGui(this);
    _connectObjectList.clear();

    // Higher layer ids and higher object ids both give a lower order. Layer 2 with object id 5
    // gives -1 - 2000 - 5 = -2006, and layer 1 with the same object id gives -1006.
    setLocalZOrder(saturatedSum(-1 - static_cast<int64_t>(_layerId) * 1000, -int64_t{layer->getObjectId()}));

    setObjectAfterImage(ObjectAfterImage::create(this).get());
    setObjectTemplateMove(ObjectTemplateMove::create(this).get());
    setObjectLoopMove(ObjectLoopMove::create(this).get());
    _connectObjectDispPriorityList.clear();

    ObjectEffectList effects;
    if (definition->getEffectSettingFlag()) {
        for (const auto& entry : definition->getEffectSettingList()) {
            // A setting for which no effect can be created is left out, so the list can be shorter
            // than the settings and its positions need not match theirs.
            if (engine::RefPtr<ObjectEffect> effect = ObjectEffect::create(entry.second.get()))
                effects.push_back(effect);
        }
    }
    setObjectEffectList(std::move(effects));

    setUpdateOneshot(false);
    _isPortalWarped = false;
    _warpedTransitionPortalId = -1;
    setupPhysicsBody(true);

    _physicsPartsList.clear();
    _hitPhysicsObjList.clear();
    DamagedList damaged;
    if (definition->getDamagedSettingFlag()) {
        for (const auto& entry : definition->getDamagedSettingList()) {
            if (engine::RefPtr<ObjectDamaged> state = ObjectDamaged::create(this, entry.second.get()))
                damaged.push_back(state);
        }
    }
    setDamagedList(std::move(damaged));

    _jumpStart = false;
    // Both conditions count: an object fixed in the camera on a scene layer keeps its gravity and
    // jump.
    if (definition->getFixedInCamera() && layer->getType() == SceneLayer::EnumType::Menu) {
        _objectMovement->setIgnoredGravity(true);
        _objectMovement->setIgnoredJump(true);
    }
    setUpArroundCharacterView();
    initLimitTileSets();

    // The out parameter is required by writeBackVariable(), but its result is not used here.
    double written = 0.0;
    const engine::Vec2 display = getDispPosition();
    writeBackVariable(EnumObjectSystemVariable::X, display.x, &written);
    writeBackVariable(EnumObjectSystemVariable::Y, display.y, &written);
    // The variables hold scale in percent, so a scale of 1.5 is written as 150.
    writeBackVariable(EnumObjectSystemVariable::ScalingX, getScaleX() * 100.0, &written);
    writeBackVariable(EnumObjectSystemVariable::ScalingY, getScaleY() * 100.0, &written);
    updateDisplayDirectionVariable();
    _frameCount = 0;
    return true;
}

// Later sources overwrite earlier ones. The placement's direction is seen only if
// setScenePartObjectData() ran before init(), as both placement-based factories arrange.
void Object::initMoveDirection(int moveDirectionId, int* angleDirection) {
    // The definition's initial display direction, then the placement's, then
    // an explicit move direction.
    const auto fromAngle = [&](double degrees) {
        // A negative result is stored as the move direction but reported as 0 through
        // angleDirection, so init() does not take it for a display direction.
        const int direction = getDirectionFromDegree(degrees);
        _moveDirection = direction;
        _moveDirectionOld = direction;
        *angleDirection = std::max(direction, 0);
    };
    if (_objectData->getInitialDisplayDirectionFlag()) fromAngle(_objectData->getInitialDisplayDirection());
    if (_scenePartObjectData && _scenePartObjectData->getInitialDisplayDirectionFlag())
        fromAngle(_scenePartObjectData->getInitialDisplayDirection());
    // Ids of 0 and below leave the angle's direction standing. An explicit id changes the move
    // direction but not angleDirection, so an angle setting can still decide the display
    // direction.
    if (moveDirectionId > 0) {
        _moveDirection = moveDirectionId;
        _moveDirectionOld = moveDirectionId;
    }
}

// Creates the player when the animation, the current action's data and the chosen motion all
// exist; otherwise the object is placed without one. The current action must be set beforehand,
// since both the motion and the direction come from it.
void Object::initPlayerAndPlacement(int motionId, const engine::Vec2& position, const engine::Vec2& scale,
                                    float rotation) {
    const data::ProjectData* project = projectData();
    const int animationId = _objectData->getAnimationId();
    data::AnimationData* animation =
        project && animationId >= 0 ? project->getAnimationData(static_cast<uint32_t>(animationId)) : nullptr;
    ObjectAction* action = getCurrentObjectAction();
    data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;

    if (animation && actionData) {
        action->setPreActionID(_prevObjectActionId);
        // An explicit motion wins over the action's own. Motion 0 counts as explicit; a negative
        // id leaves the choice to the action.
        const int motion = motionId >= 0 ? motionId : actionData->getAnimMotionId();
        _currentAnimMotionId = motion;
        if (animation->getMotionData(motion)) {
            const int direction = getAnimDirectionId(_objectData.get(), actionData, motion, false);
            // Applies only when initMoveDirection() left no direction. The display direction is
            // then worked out from the animation's direction data, or from null if no direction
            // was found.
            if (_moveDirection < 0)
                setDispDirection(calcDispDirection(
                    direction >= 0 ? animation->getDirectionData(motion, direction) : nullptr));
            Player* player = createPlayer(animation);
            setPosition(position);
            setScale(scale);
            setRotation(rotation);
            // Creation can fail, and the object then still has its position, scale and rotation
            // but nothing to play.
            if (player) {
                player->play(motion, direction, false, false);
                setBasePlayer(player->getBasePlayer());
            }
            return;
        }
    }
    // Reached without an animation, action data or a matching motion. init() reads the position
    // straight afterwards, so the placement must happen on this path as well.
    setPosition(position);
    setScale(scale);
    setRotation(rotation);
}

void Object::initMovement(int moveDirectionId) {
    setObjectMovement(ObjectMovement::create(this).get());
    const int moveType = static_cast<int>(_objectData->getMoveType());
    engine::Vec2 direction;
    // For the player group, a negative move direction id is replaced by the display direction. For
    // other groups with these move types the start direction stays at its default, whatever id was
    // passed.
    if (moveType == 1 || moveType == 2) {
        // Tank and car steering start facing only for the player group.
        if (_objectData->getGroup() == data::ObjectData::EnumObjGroup::Player)
            direction = getDirectionVector(moveDirectionId >= 0 ? moveDirectionId : _dispDirection);
    } else {
        direction = getDirectionVector(moveDirectionId);
    }
    _objectMovement->setDirection(direction);
    if (_player && isAutoGeneration()) _player->setCenterRotation(getDegreeFromVector(direction));
}

void Object::initLimitTileSets() {
    const data::ProjectData* project = projectData();
    // With the flag off or no settings, no list is created, so _limitTileSetList has to be tested
    // before use.
    if (!project || !_objectData->getMoveRestrictionSettingFlag() ||
        _objectData->getMoveRestrictionSettingList().empty())
        return;
    _limitTileSetList = LimitTileSetList::create();
    const float screenWidth = static_cast<float>(project->getScreenWidth());
    const float screenHeight = static_cast<float>(project->getScreenHeight());
    const engine::Size tileSize(static_cast<float>(project->getTileWidth()),
                                static_cast<float>(project->getTileHeight()));
    for (const auto& entry : _objectData->getMoveRestrictionSettingList()) {
        const data::ObjectMoveRestrictionSettingData* setting = entry.second.get();
        if (!setting) continue;
        const float left = static_cast<float>(setting->getLeft());
        const float top = static_cast<float>(setting->getTop());
        // Right and bottom are margins measured from the far screen edges, not coordinates. On a
        // screen 800 wide, a left of 50 and a right of 100 give a rectangle that starts at 50 and
        // is 650 wide.
        const engine::Rect rect(left, top, screenWidth - static_cast<float>(setting->getRight()) - left,
                                screenHeight - static_cast<float>(setting->getBottom()) - top);
        std::unique_ptr<LimitTileSet> set = LimitTileSet::create(_layerId, rect, tileSize, _sceneData.get());
        for (const engine::RefPtr<LimitTile>& tile : set->getLimitTileList()) tile->setObject(this);
        set->setSettingData(setting);
        // Ownership passes to the list here, so set must not be used after this line.
        _limitTileSetList->add(std::move(set));
    }
}

bool Object::initWithSceneDataAndScenePartObjectData(SceneLayer* layer, data::ScenePartObjectData* placement,
                                                     int objectId) {
    if (!placement) return false;
    // Must precede init(), which reads the placement while it chooses the initial direction.
    setScenePartObjectData(placement);
    // An id of 1 or more replaces the placed object with another definition, while position,
    // scale, action and course still come from the placement.
    if (objectId < 1) objectId = placement->getObjectId();
    // The placement keeps its scaling in percent.
    const engine::Vec2 scale(static_cast<float>(placement->getScalingX() * 0.01),
                             static_cast<float>(placement->getScalingY() * 0.01));
    // The move direction is passed as -1, so that the display direction settings decide, the
    // placement's over the definition's.
    if (!init(layer, objectId, placement->getInitialActionId(),
              engine::Vec2(static_cast<float>(placement->getX()), static_cast<float>(placement->getY())),
              scale, static_cast<float>(placement->getRotation()), -1, placement->getCourseScenePartId(),
              placement->getCourseStartPointId(), -1))
        return false;
    // The rest has to wait for init() to succeed, because init() creates the play data and the
    // reappear data written below.
    const int sceneId = sceneIdOf(layer);
    setSceneIdOfFirstCreated(sceneId);
    // Placements in the menu scene have their instance ids shifted by MENU_SCENE_ID: placement 7
    // becomes 7 + MENU_SCENE_ID there and stays 7 in other scenes.
    const int64_t menuOffset = sceneId == data::SceneData::MENU_SCENE_ID ? data::SceneData::MENU_SCENE_ID : 0;
    _playObjectData->setInstanceId(saturatedSum(placement->getId(), menuOffset));
    // This id is what _createReappearData() compares to find the placement again.
    _objectReappearData->setScenePartsId(placement->getId());
    return true;
}

// Works in three passes: common actions first, collecting their entry links, then the definition's
// own actions, then the links for all of them. Settings and entries without action data are
// skipped.
bool Object::initObjectActionList(data::ObjectData* objectData) {
    ObjectActionList actions;
    ObjectAction::LinkList commonLinks;
    if (objectData->getCommonActionSettingFlag()) {
        for (const auto& entry : objectData->getCommonActionSettingList()) {
            const data::ObjectCommonActionSettingData* setting = entry.second.get();
            data::ObjectActionData* actionData = setting ? setting->getObjAction() : nullptr;
            if (!actionData) continue;
            const int actionId = static_cast<int>(actionData->getId());
            actions.set(actionId,
                        ObjectAction::create(actionData, this, true, static_cast<int>(setting->getId())));
            // The entry link leads from any action into the common one.
            if (data::ObjectActionLinkData* link = setting->getObjActionLink()) {
                // The pair is written into the definition's own link data, so another object made
                // from the same definition writes the same pair again.
                link->setActionIdPair({-1, actionId});
                commonLinks.emplace_back(link);
            }
        }
    }
    for (const auto& entry : objectData->getActionList()) {
        data::ObjectActionData* actionData = entry.second.get();
        if (!actionData) continue;
        actions.set(static_cast<int64_t>(actionData->getId()),
                    ObjectAction::create(actionData, this, false, -1));
    }
    setObjectActionList(std::move(actions));
    // Common actions receive the common links too. This has to wait until the first loop has
    // collected all the links and the finished list is in place.
    for (const auto& entry : _objectActionList) {
        if (entry.second) entry.second->registActionLink(commonLinks);
    }
    return true;
}

// An id the list does not have, such as -1, gives the first action rather than null. A caller that
// needs exactly the action it named must check the id of the result. An empty list gives null.
ObjectAction* Object::getObjectAction(int id) const {
    if (const engine::RefPtr<ObjectAction>* found = _objectActionList.find(id)) return found->get();
    return _objectActionList.empty() ? nullptr : _objectActionList.begin()->second.get();
}

Player* Object::createPlayer(data::AnimationData* animationData) {
    // The player is found again by its child name, so the name here and in addChild() must stay
    // the same. Otherwise the old player would remain beside the new one.
    if (engine::Node* old = getChildByName("player")) removeChild(old, true);
    engine::RefPtr<Player> player = Player::create(animationData);
    setPlayer(player.get());
    if (player) addChild(player.get(), 0, "player");
    return player.get();
}

// --- registration on a layer --------------------------------------------------------------------

void Object::initialize(Scene* scene, SceneLayer* layer) {
    if (!layer) return;
    layer->addCollisionDetaction(this);
    setId(layer->publishObjectId());
    const int objectId = _objectData ? static_cast<int>(_objectData->getId()) : -1;
    const bool menuScene = sceneIdOf(layer) == data::SceneData::MENU_SCENE_ID;
    // A placed object takes its placement's id, so it has the same instance id each time it is
    // registered. Others need a scene to issue one, and without a scene they keep the id they had.
    if (_playObjectData) {
        if (_scenePartObjectData)
            _playObjectData->setInstanceId(static_cast<int>(_scenePartObjectData->getId()));
        else if (scene)
            _playObjectData->setInstanceId(scene->getObjectInstanceId(objectId, menuScene));
        if (scene) {
            // The count is kept per object id, so it tells apart the instances made from one
            // definition.
            _playObjectData->setInstanceCount(scene->incrementObjectInstanceCount(objectId));
            scene->updateObjectInstanceCount(objectId);
        }
    }
    // Comes before the masks, because the next line passes _layerId on.
    setLayerId(layer->getLayerId());
    setPhysicsBitMask(_layerId, sceneIdOf(layer));
}

// --- release -----------------------------------------------------------------------------------------

namespace {

// Drops each entry that points at the given object, duplicates included, and keeps the order of
// the rest.
template <class List, class Entry>
void eraseAll(List& list, const Entry* entry) {
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

void eraseContacts(Object::ContactList& list, const Object* object) {
    // Empty records are dropped along with those of the object.
    std::erase_if(list, [&](const auto& record) { return !record || record->getObject() == object; });
}

void clearSides(Object& object) {
    for (Object::ObjectPointerList* side : {object.getLeftWallObjectList(), object.getRightWallObjectList(),
                                            object.getUpWallObjectList(), object.getDownWallObjectList()}) {
        if (side) side->clear();
    }
}

}  // namespace

// Works from the outside in: the managers let go first, then this object's own contacts are
// cleared, then the other objects in the scene forget it. Leaving the node tree comes last.
void Object::finalize() {
    // Other objects may hold the last reference to this one.
    const engine::RefPtr<Object> self(this);

    // With _removeLayerMoveFlag set, the parameter GUI stays, and so do the parent ids that other
    // objects hold for this one. The other managers' entries are released either way.
    if (!_removeLayerMoveFlag && GuiManager::hasInstance()) GuiManager::getInstance()->removeGui(this);
    if (EffectManager::hasInstance()) EffectManager::getInstance()->removeEffectAll(this, true);
    if (MovieManager::hasInstance()) MovieManager::getInstance()->removeMovie(this);
    if (ImageManager::hasInstance()) ImageManager::getInstance()->removeImage(this);
    if (DebugManager::hasInstance()) DebugManager::getInstance()->removeObjectInfoWindow(this);
    if (ParticleManager::hasInstance()) ParticleManager::getInstance()->detachParticlesOfFollowed(this, -2);
    releaseEffectsBySwitches();
    if (BulletManager::hasInstance()) BulletManager::getInstance()->removeParentObject(this);

    clearCollision();
    if (_objectCollision) {
        _objectCollision->reset();
        _objectCollision->getPortalList().clear();
    }
    if (_objectWallCollision) _objectWallCollision->reset();
    clearSides(*this);
    releaseWallReferences();
    _collisionAttackHitList.clear();
    _collisionHitAttackList.clear();
    _collisionWallWallList.clear();
    _collisionWallWallChecked = false;
    setOwnParentObject(nullptr);

    Scene* scene = currentScene();
    // An object without a layer is treated as a scene object, which decides the set of layers
    // searched below.
    const SceneLayer::EnumType kind = _sceneLayer ? _sceneLayer->getType() : SceneLayer::EnumType::Scene;
    if (scene) {
        const int instanceId = getInstanceId();
        const Scene::LayerList& layers =
            kind == SceneLayer::EnumType::Menu ? scene->getMenuLayerList() : scene->getSceneLayerList();
        for (const auto& entry : layers) {
            if (!entry.second) continue;
            // Loops over a copy of the list, so a change to the layer's own list during these
            // calls does not disturb the loop.
            for (const engine::RefPtr<Object>& other :
                 SceneLayer::ObjectList(entry.second->getObjectList())) {
                if (!other || other.get() == this) continue;
                eraseContacts(other->getCollisionAttackHitList(), this);
                eraseContacts(other->getCollisionHitAttackList(), this);
                eraseAll(other->getCollisionWallWallList(), this);
                // Both collision objects of the other object may have recorded this one, so each
                // is told to forget it.
                if (ObjectCollision* hits = other->getObjectCollision()) hits->forgetObject(this);
                if (ObjectCollision* walls = other->getObjectWallCollision()) walls->forgetObject(this);
                other->removeConnectObjectDispPriority(this);
                eraseAll(other->getAttackObjectList(), this);
                eraseAll(other->getChildrenObjectList(), this);
                // The list is replaced through its setter, and only if this object is in it, so
                // unrelated objects do not have their connections set again.
                if (std::find(other->getConnectObjectList().begin(), other->getConnectObjectList().end(),
                              this) != other->getConnectObjectList().end()) {
                    ObjectList connected = other->getConnectObjectList();
                    eraseAll(connected, this);
                    other->setConnectObjectList(std::move(connected));
                }
                data::PlayObjectData* play = other->getPlayObjectData();
                // Children are matched by instance id, not by pointer. Setting -1 keeps them from
                // naming a parent that has gone.
                if (!_removeLayerMoveFlag && play && play->getParentObjectInstanceId() == instanceId)
                    play->setParentObjectInstanceId(-1);
            }
        }
        // Takes back what setUpCreatedObject() may have added to the light holder of this layer
        // id.
        ViewportLight* light = scene->getViewportLight();
        if (ViewportLightSceneLayer* lights = light ? light->getViewportLightSceneLayer(_layerId) : nullptr)
            lights->removeObject(this);
    }
    if (Bullet* bullet = dynamic_cast<Bullet*>(this); bullet && BulletManager::hasInstance())
        BulletManager::getInstance()->removeBullet(bullet);
    // This can release the parent node's reference. self keeps the object alive until the function
    // returns.
    removeFromParentAndCleanup(true);
}

}  // namespace zerv
