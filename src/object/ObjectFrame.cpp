// Object: the per-frame entry points the scene layer calls, and the
// write-back of the built-in variables that mirror the object's state.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "collision/LockObjList.h"
#include "data/Helpers.h"
#include "data/ObjectCommandObjectCreateData.h"
#include "data/ObjectConnectSettingData.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "engine/physics/PhysicsBody.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/PlayerShaderCopy.h"
#include "presentation/GuiManager.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

using data::EnumObjectSystemSwitch;
using data::EnumObjectSystemVariable;

constexpr int variableId(EnumObjectSystemVariable id) {
    return static_cast<int>(id);
}

// Waits and clocks count in 1/300 s.
constexpr float UNITS_PER_SECOND = 300.0f;
// A physics-driven object's per-frame move becomes a body velocity per
// second at the engine's 60 frames (and the body's own scale of 0.8).
constexpr float PHYSICS_VELOCITY_FACTOR = 48.0f;
// Players 1 to 4 keep their controller in project variables 18 to 21.
constexpr int PLAYER_CONTROLLER_VARIABLE_OFFSET = 17;

// The nearest multiple of 1/10000, halves away from zero.
float roundToTenThousandth(float value) {
    // The product with the double 0.0001 is formed in double and narrowed once at the end. For
    // example 1.23456 scales to about 12345.6, rounds to 12346 and comes back as 1.2346.
    return static_cast<float>(std::roundf(value * 10000.0f) * 0.0001);
}

engine::Vec2 roundToTenThousandth(const engine::Vec2& value) {
    return engine::Vec2(roundToTenThousandth(value.x), roundToTenThousandth(value.y));
}

// Without a game manager or project the result is 0, the same value as a real game type of 0, so
// callers cannot tell the two apart.
int gameType() {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    return project ? static_cast<int>(project->getGameType()) : 0;
}

// The objects of the scene that loaded connections of base may name, by
// instance id. The id alone does not tell: objects drawn from the menu
// counter (start points) and from the scene's own share ids, the base's
// among them, which is left out.
class LoadedConnectObjects {
public:
    // Takes one snapshot of the scene's objects. The references stored here keep each object alive
    // while the caller replaces and removes objects one by one. With no scene the index stays
    // empty and each lookup fails quietly.
    explicit LoadedConnectObjects(const Object& base) : _base(base) {
        const Scene* scene =
            GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
        if (!scene) return;
        for (const engine::RefPtr<Object>& object : scene->getObjectAll(SceneLayer::EnumType::SceneAndMenu))
            if (object && object.get() != &base) _byId[object->getInstanceId()].push_back(object);
    }
    // The first object of the entry's id, of the setting's definition when
    // the base's definition has the setting.
    engine::RefPtr<Object> find(const Object::ConnectObjectLoadList& entry) const {
        const auto found = _byId.find(entry.instanceId);
        if (found == _byId.end()) return nullptr;
        // A negative id means that the base has no definition or the setting is not in it. The
        // match below then accepts the first object with the instance id, whatever its definition.
        const int objectId = settingObjectId(entry.connectSettingId);
        const auto& objects = found->second;
        const auto match = std::find_if(objects.begin(), objects.end(), [objectId](const auto& object) {
            const data::ObjectData* definition = object->getObjectData();
            return objectId < 0 || (definition && static_cast<int>(definition->getId()) == objectId);
        });
        return match == objects.end() ? nullptr : *match;
    }
    // A found object that a connection took is not found again.
    void forget(const Object& object) {
        // Looks the object up by its instance id, so the id must still be the one it had when the
        // index was built. Without this step, two settings naming the same instance id could both
        // take the same object.
        const auto found = _byId.find(object.getInstanceId());
        if (found == _byId.end()) return;
        std::erase_if(found->second, [&object](const auto& entry) { return entry.get() == &object; });
    }

private:
    int settingObjectId(int settingId) const {
        const data::ObjectData* definition = _base.getObjectData();
        if (!definition) return -1;
        for (const auto& setting : definition->getConnectSettingList())
            if (setting.second && static_cast<int>(setting.second->getId()) == settingId)
                return setting.second->getObjectId();
        return -1;
    }

    // Held by reference, so the base must outlive this index. The one user creates it as a local
    // inside a method of the base itself.
    const Object& _base;
    std::unordered_map<int, std::vector<engine::RefPtr<Object>>> _byId;
};

}  // namespace

// --- the time step ------------------------------------------------------------------------------

float Object::getGameSpeed() const {
    // An object without a scene, or in a scene without a speed record, runs at the plain factor 1.
    // Otherwise the layer decides whether the menu's or the objects' time scale applies.
    const Scene* scene = currentScene();
    const SceneGameSpeed* gameSpeed = scene ? scene->getGameSpeed() : nullptr;
    if (!gameSpeed) return 1.0f;
    return isOnMenuLayer() ? gameSpeed->getTimeScale(SceneGameSpeed::Type::Menu, this)
                           : gameSpeed->getTimeScale(SceneGameSpeed::Type::Object, this);
}

// Turns the frame time into this object's own step and leaves the scaled value in _timeScale. The
// unscaled value is parked in _timeScaleTmp, and objectUpdateAfter puts it back. A second call
// before that would take the scaled value as its base and apply the game speed twice, which is why
// objectUpdateBefore checks _timeScaleTmp first.
float Object::updateDuration(float dt) {
    // The scale stays with the object: the engine scheduler's time scale
    // drives every scheduled callback and is not the object's to change.
    const float base = _timeScale;
    _timeScaleTmp = base;
    const float factor = getGameSpeed();
    if (_hitStopExecuting) {
        _timeScale = _hitStopGameSpeed * factor * base;
        // The hit stop's clock adds raw dt, so it runs out even when the hit stop speed is 0. The
        // call that finds it expired still uses the slowed scale set above. With a duration of
        // 0.05 and dt of 0.02 the clock reads 0.02, 0.04 and 0.06 after three calls, and the
        // fourth is the last slowed one.
        if (_hitStopFrame > _hitStopEffectDuration) {
            _hitStopGameSpeed = 0.0f;
            _hitStopExecuting = false;
            _hitStopFrame = 0.0f;
            _hitStopEffectDuration = 0.0f;
            _hitStopParent = false;
            _hitStopChild = false;
        } else {
            _hitStopFrame += dt;
        }
    } else {
        _timeScale = factor * base;
    }
    // Kept in a member because earlyUpdate may compute the step before objectUpdateBefore needs it
    // in the same frame.
    _duration = static_cast<double>(_timeScale) * dt;
    return static_cast<float>(_duration);
}

// --- the three phases ---------------------------------------------------------------------------

void Object::update(float dt) {
    // The object may leave its layer in the first phase; the other two still
    // run on it.
    const engine::RefPtr<Object> self(this);
    // The phases hand results on through members: this one sets _returnFlag, _dt and
    // _changeActionFlag, the wall phase reads the flags, and the last phase reads _dt and restores
    // the time scale. They therefore have to run in this order, once each per frame.
    objectUpdateBefore(dt);
    objectUpdateWallCollision(dt);
    applyWallGimmickResults();
    objectUpdateAfter(dt);
}

// Returns true when the object may act this frame. Otherwise it sets _returnFlag, which makes the
// wall phase and most of the last phase skip the object too.
bool Object::passesDisabledAndWaitGates(float dt) {
    if (getDisabled()) {
        _returnFlag = true;
        if (_objectCollision) _objectCollision->reset();
        return false;
    }
    // A negative wait has no countdown: the object stays held until something else changes the
    // value.
    if (_waitDuration300 < 0) {
        _returnFlag = true;
        return false;
    }
    // Counts raw dt, not the scaled step, and drops fractions of a unit. At 1/60 s a frame takes 5
    // units, so a wait of 12 goes to 7, then 2, then -3, and the object acts on the third frame.
    _waitDuration300 -= static_cast<int>(dt * UNITS_PER_SECOND);
    if (_waitDuration300 > 0) {
        _returnFlag = true;
        return false;
    }
    // The subtraction usually overshoots below zero. Left negative, the value would be read next
    // frame as a wait without end.
    _waitDuration300 = 0;
    return true;
}

void Object::objectUpdateBefore(float dt) {
    // A command or a disappearance may take the object off its layer (and
    // drop the layer's reference) in the middle of this phase.
    const engine::RefPtr<Object> self(this);
    // The flags of the last frame are cleared before the gates, because a gate may set _returnFlag
    // again and the later phases must see only this frame's answer.
    _wallCollisionFlag = false;
    _returnFlag = false;
    _tileTouchCounted = false;
    _inUpdate = true;
    _oneshotRanThisFrame = false;
    autoReleaseWallObjectList();

    if (passesDisabledAndWaitGates(dt)) {
        // Taken before anything moves the object. writeVelocityVariables subtracts it from the
        // final display position to get the whole frame's travel.
        _oldDispPos = getDispPosition();
        // Both directions are remembered before the input and the commands of this frame can
        // change them; the comparison further down detects a turn.
        const int moveDirectionBefore = _moveDirection;
        const int dispDirectionBefore = _dispDirection;
        // A _timeScaleTmp that is not negative means that earlyUpdate has already computed this
        // frame's step. Computing it again would scale it twice and advance a hit stop twice.
        const float step = _timeScaleTmp < 0.0f ? updateDuration(dt) : static_cast<float>(_duration);
        _dt = step;

        recreateConnectObjectsAfterLoad();
        runUpdateOneshot();
        _premoveObjectPosition = getPosition();
        _portalMoveDispBit = -1;
        switchOffPortalTouched();
        updateInputPlayer();
        updateInputPlayerDirection();
        refreshHpChangeTrigger();
        updateAsChildBefore(step);

        // Without an action there is nothing to time or move, so the remaining phases are told to
        // skip the object.
        if (!_currentObjectAction) {
            _returnFlag = true;
        } else {
            if (_firstFrame) {
                _firstFrame = false;
                if (_player)
                    wallCollisionCorrection(_player->getPosition().x, _player->getPosition().y,
                                            EnumChangeAction::None);
            }
            retrieveDisplayDirectionVariable();
            _changeActionFlag = false;
            // The action's clock has a step of its own. It becomes 0 when the action changes in
            // this frame, so the new action starts at time zero, while the movement below still
            // uses the full step.
            float actionStep = step;

            const Scene* scene = currentScene();
            const bool playRequested = _playActionResult != 0 || _playActionTemplateMoveResult != 0;
            if (!_oneshotRanThisFrame && !playRequested && !(scene && scene->getIgnoredUpdateActionFlag())) {
                // The reference keeps the old action alive across setup, which may replace the
                // current one. The pointer comparison after it would otherwise risk meeting a new
                // action at a reused address.
                const engine::RefPtr<ObjectAction> before = _currentObjectAction;
                // An action with held commands does not follow its links: -1 stands for no next
                // action. A turn can still lead to setup below, which then receives -1 as the
                // action.
                const int next = before->getHasHoldCommandList() ? -1 : before->checkActionLinkCondition();
                if (next >= 0 || (_moveDirection > 0 && _moveDirection != moveDirectionBefore) ||
                    (_dispDirection > 0 && _dispDirection != dispDirectionBefore)) {
                    if (setup(next, _moveDirection, -1, false) != before.get()) {
                        _changeActionFlag = true;
                        actionStep = 0.0f;
                    }
                }
            }
            // A play request made before this point has already chosen the action, so the link
            // check above was skipped. A result of 2 counts as a change of action and restarts the
            // clock; other values are just consumed.
            if (playRequested) {
                if (_playActionResult == 2 || _playActionTemplateMoveResult == 2) {
                    _changeActionFlag = true;
                    actionStep = 0.0f;
                }
                _playActionResult = 0;
                _playActionTemplateMoveResult = 0;
                // Makes the next clearCollision keep the collision lists once, so the contacts
                // found so far outlast the requested action.
                if (isCollision()) _collisionThisFrame = true;
            }

            runActionClockAndCommands(actionStep);
            updateExecActionObjectCreate();
            const ObjectAction* action = _currentObjectAction.get();
            // Checked after the commands and the deferred creations have run, since they may
            // change both the current action and the flag. An action that still has commands
            // postpones the removal.
            if (action && action->getObjCommandList().empty() && _disappearFlag) {
                removeSelf(false, false);
                _returnFlag = true;
            } else {
                moveByMovement(step, isFollowConnectedPhysics(), isPhysicsAffected());
            }
        }
    }
    // Counts frames held by the gates as well, so it is not a count of frames in which the object
    // acted.
    ++_frameCount;
}

// Replaces each loaded object named by a saved connection with a freshly made connected object
// that takes over its state. The list is emptied at the start, so the work is done once per load,
// and entries whose object is not found are dropped.
void Object::recreateConnectObjectsAfterLoad() {
    if (_connectObjectLoadList.empty()) return;
    // The loop works on a local list, because creating objects, starting actions and removing
    // objects all run other code that could reach the member.
    const ConnectObjectLoadLists entries = std::move(_connectObjectLoadList);
    _connectObjectLoadList.clear();
    LoadedConnectObjects loaded(*this);
    std::unordered_set<int> remade;
    for (const ConnectObjectLoadList& entry : entries) {
        // One connected object per setting, however often a save names it.
        if (remade.contains(entry.connectSettingId)) continue;
        const engine::RefPtr<Object> found = loaded.find(entry);
        if (!found) continue;
        engine::RefPtr<ConnectObject> made = ConnectObject::create(this, entry.connectSettingId);
        if (!made) continue;
        // A setting is marked only after its object was made. If one entry finds nothing, a later
        // entry for the same setting still gets its chance.
        remade.insert(entry.connectSettingId);
        loaded.forget(*found);
        // The loaded object's play state goes on in the connected one; the
        // one made for it goes with the loaded object.
        const engine::RefPtr<data::PlayObjectData> unused(made->getPlayObjectData());
        // The two play states change places. The reference taken above keeps the new object's
        // original state alive between being replaced here and being given to the loaded object,
        // which is about to be removed.
        if (data::PlayObjectData* play = found->getPlayObjectData()) {
            play->setup(made->getObjectData());
            made->setPlayObjectData(play);
            found->setPlayObjectData(unused.get());
        }
        made->setPosition(found->getPosition());
        made->setOldPosition(found->getOldPosition());
        made->setPremoveObjectPosition(found->getPremoveObjectPosition());
        if (made->getphysicsNode() && found->getphysicsNode())
            made->getphysicsNode()->setPosition(found->getphysicsNode()->getPosition());
        // The scale is restored from the play state just taken over, where it is stored in
        // percent: 150 becomes a scale of 1.5. Both variables must exist, or the scale is left as
        // made.
        if (const data::PlayObjectData* play = made->getPlayObjectData()) {
            const data::PlayVariableData* scaleX =
                play->getVariableData(variableId(EnumObjectSystemVariable::ScalingX));
            const data::PlayVariableData* scaleY =
                play->getVariableData(variableId(EnumObjectSystemVariable::ScalingY));
            if (scaleX && scaleY)
                made->setScale(engine::Vec2(static_cast<float>(scaleX->getValue() * 0.01),
                                            static_cast<float>(scaleY->getValue() * 0.01)));
        }
        if (ObjectCollision* collision = made->getObjectCollision()) collision->initWallHitInfoGroup();
        if (ObjectCollision* walls = made->getObjectWallCollision()) walls->initWallHitInfoGroup();
        const ObjectAction* foundAction = found->getCurrentObjectAction();
        made->playAction(foundAction ? foundAction->getId() : -1, found->getMoveDirection(), -1);
        if (ObjectAction* action = made->getCurrentObjectAction())
            action->setDisableChangingFileSaveSwitchNextExecOtherAction(true);
        if (found->getPlayer() && made->getPlayer()) copyAllPlayerShaders(*found->getPlayer(), *made->getPlayer());
        _connectObjectList.emplace_back(made.get());
        if (_sceneLayer) _sceneLayer->createPhysicsObjectWithObject(made.get());
        // Taken out as any object is: its bodies, joints and fixed anchors
        // leave the world, and its kind's count and single instance follow.
        found->removeSelf(false, true);
        found->setConnectObjectList({});
    }
}

// The callback is moved out and the member cleared before the call, so a callback that sets a new
// one is not overwritten; the new one waits for the next frame. The flag set afterwards keeps the
// action link check from running in the same frame.
void Object::runUpdateOneshot() {
    if (!_updateOneshot) return;
    const std::function<void()> oneshot = std::move(_updateOneshot);
    _updateOneshot = nullptr;
    oneshot();
    _oneshotRanThisFrame = true;
}

void Object::switchOffPortalTouched() {
    data::PlaySwitchData* touched =
        _playObjectData
            ? _playObjectData->getSwitchData(static_cast<int>(EnumObjectSystemSwitch::PortalTouched))
            : nullptr;
    if (!touched) return;
    // The switch may be read-only to guard it from ordinary writes. The lock is lifted just for
    // this write and then restored to whatever it was.
    const bool readOnly = touched->getReadOnly();
    touched->setReadOnly(false);
    touched->setValue(false);
    touched->setReadOnly(readOnly);
}

void Object::runActionClockAndCommands(float step) {
    ObjectAction* action = _currentObjectAction.get();
    if (!action || action->getIgnored()) return;
    action->setDuration(action->getDuration() + step);
    // The wait stops at zero: 4 units left and a step of 1/60 s give 4 - 5 = -1, stored as 0. A
    // step of 0, used after a change of action, leaves both clocks alone.
    const int wait = action->getWaitDuration300() - static_cast<int>(step * UNITS_PER_SECOND);
    action->setWaitDuration300(wait < 0 ? 0 : wait);
    // The commands run by the next call may switch the object to another action; this reference
    // keeps the running one alive until it returns.
    const engine::RefPtr<ObjectAction> keep(action);
    action->updateOtherExecAction();
}

// Moves the object in one of three ways: by its own movement, by the distance its physics body
// travelled (affected), or by taking the place of its physics node (follow). If both flags are
// set, follow wins.
void Object::moveByMovement(float step, bool follow, bool affected) {
    ObjectMovement* movement = _objectMovement.get();
    if (!movement) return;
    const bool physics = hasPhysicsSetting();
    if (!_player && !physics) {
        movement->update(step);
        const engine::Vec2 position = getPosition();
        // Scene and engine coordinates have opposite y directions, so the move is subtracted here,
        // while the engine-side move further down adds it.
        setPosition(position.x + movement->getMoveX(), position.y - movement->getMoveY());
        return;
    }

    const engine::Vec2 directionBefore = movement->getDirection();
    // An affected object's movement was already advanced in earlyUpdate to set the body's
    // velocity; advancing it again here would count the frame twice.
    if (!follow && !affected) movement->update(step);

    // Tank and car steering turn the display with the move.
    const int moveType = _objectData ? static_cast<int>(_objectData->getMoveType()) : 0;
    const bool autoGeneration = isAutoGeneration();
    if (moveType == 1 || moveType == 2) {
        const engine::Vec2 direction = movement->getDirection();
        const int facing = getDirectionFromDegree(getDegreeFromVector(direction));
        if (direction != engine::Vec2::ZERO) setDispDirection(facing);
        if (autoGeneration) setMoveDirection(0);
        const float input = movement->getInputDirection().y;
        if (input > 0.0f) setMoveDirection(facing);
        // Backing up moves against the facing. Opposite directions add up to 10 in this numbering,
        // so facing 6 gives move direction 4, and 8 gives 2.
        if (input < 0.0f) setMoveDirection(10 - facing);
        if (direction != directionBefore && !autoGeneration && _currentObjectAction)
            playAction(_currentObjectAction->getId(), facing, -1);
    }

    if (_player) {
        if (_basePlayer && _playObjectData) {
            const data::PlayVariableData* fixed =
                _playObjectData->getVariableData(variableId(EnumObjectSystemVariable::FixedAnimationFrame));
            // A missing variable counts as -1. The player is only told when the value differs from
            // the one it holds.
            const int frame = fixed ? data::saturatedInt(fixed->getValue()) : -1;
            if (_basePlayer->getFixedFrame() != frame) _basePlayer->setFixedFrame(frame);
        }
        if (!follow) {
            if (!affected)
                _player->setRotation(_player->getRotation());
            else if (_physicsNode)
                _physicsNode->setRotation(_player->getRotation());
            if (!affected && autoGeneration) {
                // The body is turned along its movement. When it stands still there is no angle to
                // take, so game type 0 falls back to pointing right and other types use the shown
                // direction.
                engine::Vec2 direction = movement->getDirection();
                if (direction == engine::Vec2::ZERO)
                    direction =
                        gameType() == 0 ? engine::Vec2(1.0f, 0.0f) : getDirectionVector(_dispDirection);
                _player->setCenterRotation(getDegreeFromVector(direction));
            } else if (!affected && _objectData &&
                       _objectData->getGroup() != data::ObjectData::EnumObjGroup::Player) {
                _player->setCenterRotation(0.0f);
            }
        }
        _player->setWallAreaAttackFlag(_objectVisible && _objectVisible->isWallAreaAttackWhenInvincible());
        _player->setScale(_player->getScaleX(), _player->getScaleY());
    }

    // The move, on the player's engine position (or the object's own).
    const engine::Vec2 position = _player ? _player->getPosition() : toEngine(getPosition());
    engine::Vec2 target = position;
    bool keepNode = false;
    if (!follow && !affected) {
        target = roundToTenThousandth(position + engine::Vec2(movement->getMoveX(), movement->getMoveY()));
    } else if (!follow) {
        // Adds what the node travelled since earlyUpdate noted its position: a node that went from
        // 100 to 103 moves a player at 50 to 53. This keeps any offset between player and node.
        if (_physicsNode)
            target = roundToTenThousandth(_physicsNode->getPosition() - _physicsNodeOldPosition + position);
    } else if (_physicsNode) {
        target = _physicsNode->getPosition();
        keepNode = true;
        if (_player && (_objectData->getGroup() == data::ObjectData::EnumObjGroup::Player ||
                        !_objectData->getMoveDispDirectionSettingFlag()))
            _player->setCenterRotation(_physicsNode->getRotation());
    }
    if (_player) {
        _player->setPosition(target, keepNode);
        _player->update(step);
    } else {
        setPosition(toScene(target));
    }
}

void Object::objectUpdateWallCollision(float) {
    // This phase may run on a worker thread: no reference count changes.
    if (_returnFlag) return;
    // Other passes push this object until it is held: where it starts from
    // is read, its correction made and its old position written in one
    // hold of its mutex, so a push is neither read half-made nor undone.
    LockObjList lockList;
    lockObjListAdd(lockList, this);
    const WallPassScope scope(lockList);
    const engine::Vec2 before = getPosition();
    // Tells the correction whether this frame brought a new action, as _changeActionFlag was
    // settled in the first phase.
    const EnumChangeAction kind = _changeActionFlag ? EnumChangeAction::WallPhase : EnumChangeAction::None;
    if (_player) {
        const engine::Vec2 position = _player->getPosition();
        wallCollisionCorrection(position.x, position.y, kind);
    } else if (hasPhysicsSetting()) {
        const engine::Vec2 position = toEngine(before);
        wallCollisionCorrection(position.x, position.y, kind);
    }
    // Stores the position from before the correction, not the corrected one.
    _oldPosition2 = before;
}

// Closes the frame. The main block is skipped when the first phase ended early, but the time scale
// is restored and _inUpdate cleared on either path.
void Object::objectUpdateAfter(float) {
    const engine::RefPtr<Object> self(this);
    if (!_returnFlag) {
        const float step = _dt;
        const bool follow = isFollowConnectedPhysics();
        const bool affected = isPhysicsAffected();
        if (_player || hasPhysicsSetting()) setupPhysicsBody(false);
        updateBurieInWall();
        updateAsChild(step);
        updateVisible(step);
        for (EventTimer* timer : {_timerPauseAction.get(), _timerPauseAnimation.get()}) {
            if (timer) timer->update(step);
        }
        if (_objectAfterImage) _objectAfterImage->update(step);
        if (_silhouetteNode) _silhouetteNode->update(step);
        if (_objectTemplateMove) _objectTemplateMove->update(step);
        if (_objectLoopMove) _objectLoopMove->update(step);
        _timeScale = _timeScaleTmp;
        // A negative value marks the step as not yet computed, which is what objectUpdateBefore
        // tests in the next frame.
        _timeScaleTmp = -1.0f;

        writeBackPositionAndScale(follow, affected);
        writeVelocityVariables();
        if (_scenePartObjectData && _scenePartObjectData->isStartPointObject() && _playObjectData &&
            GameManager::hasInstance()) {
            const data::PlayData* playData = GameManager::getInstance()->getPlayData();
            const data::PlayVariableData* controller =
                playData ? playData->getCommonVariableData(getPlayerId() + PLAYER_CONTROLLER_VARIABLE_OFFSET)
                         : nullptr;
            if (controller) _playObjectData->setControllerId(data::saturatedInt(controller->getValue()));
        }
        retrieveDisplayDirectionVariable();
        updateDisplayDirectionVariable();
    } else if (_timeScaleTmp >= 0.0f) {
        // A frame that ended early still gives the object its own scale back,
        // so the next frame's step is computed afresh.
        _timeScale = _timeScaleTmp;
        _timeScaleTmp = -1.0f;
    }
    retainWallObjectList();
    _inUpdate = false;
}

// Offers the computed value to a built-in variable and puts the variable's resulting value in
// result. Returns true when an external value was already waiting in it. With no such variable,
// result is the computed value itself, so callers can use it without a check.
bool Object::writeBackVariable(EnumObjectSystemVariable id, double computed, double* result) {
    data::PlayVariableData* variable =
        _playObjectData ? _playObjectData->getVariableData(variableId(id)) : nullptr;
    if (!variable) {
        *result = computed;
        return false;
    }
    // Has to be read before the write below, which could change the very state being tested.
    const bool pending =
        variable->getType() == data::PlayVariableData::EnumType::External && variable->isExternalValue();
    variable->setExternalValue(computed);
    *result = variable->getValue();
    return pending;
}

void Object::writeBackPositionAndScale(bool follow, bool affected) {
    const engine::Vec2 display = getDispPosition();
    double x = 0.0;
    double y = 0.0;
    const bool pendingX = writeBackVariable(EnumObjectSystemVariable::X, display.x, &x);
    const bool pendingY = writeBackVariable(EnumObjectSystemVariable::Y, display.y, &y);
    // A position is taken from a variable only when a value was waiting there, and each axis
    // decides for itself. Objects driven by physics still report their position but are not moved
    // from here.
    if (!follow && !affected) {
        const engine::Vec2 position = getPosition();
        setPosition(pendingX ? static_cast<float>(x) : position.x,
                    pendingY ? static_cast<float>(y) : position.y);
    }
    _externalValueXy = pendingX || pendingY;

    // Remembers the object's offset from the camera after this frame's move. lateUpdate adds it to
    // the camera's position of that moment, so the object keeps its place on the screen when the
    // camera moves in between.
    if (_objectData && _objectData->getFixedInCamera() && !isOnMenuLayer()) {
        const Scene* scene = currentScene();
        if (const Camera* camera = scene ? scene->getCamera() : nullptr)
            _objectPosInCamera =
                Scene::getPositionCocos2dFromScene(getPosition(), scene) - camera->getPosition();
    }

    double scaleX = 0.0;
    double scaleY = 0.0;
    // The variables hold percent: a scale of 1.5 is offered as 150, and the value that comes back
    // is divided by 100 again. Unlike the position, the result is applied whether or not a value
    // was waiting.
    writeBackVariable(EnumObjectSystemVariable::ScalingX, getScaleX() * 100.0, &scaleX);
    writeBackVariable(EnumObjectSystemVariable::ScalingY, getScaleY() * 100.0, &scaleY);
    if (!follow && !affected)
        setScale(engine::Vec2(static_cast<float>(scaleX * 0.01), static_cast<float>(scaleY * 0.01)));
}

// The velocity is the display position's change over this frame, not per second: from x 100 to 104
// gives 4. It runs after the position write-back so that a position set through a variable counts
// as well.
void Object::writeVelocityVariables() {
    if (!_playObjectData) return;
    const engine::Vec2 display = getDispPosition();
    if (data::PlayVariableData* velocityX =
            _playObjectData->getVariableData(variableId(EnumObjectSystemVariable::VelocityX)))
        velocityX->setValue(display.x - _oldDispPos.x);
    if (data::PlayVariableData* velocityY =
            _playObjectData->getVariableData(variableId(EnumObjectSystemVariable::VelocityY)))
        velocityY->setValue(display.y - _oldDispPos.y);
}

// --- early and late updates -----------------------------------------------------------------------

void Object::earlyUpdate(float dt) {
    // Only objects moved by their own physics body need this step. It has to come before
    // objectUpdateBefore in the frame, which then reuses the step computed here and the node
    // position noted below.
    if (!isPhysicsAffected() || isFollowConnectedPhysics() || !_objectMovement) return;
    const float step = updateDuration(dt);
    _objectMovement->update(step);
    if (!_physicsNode) return;
    // The movement is not applied as a position but handed to the body as a velocity: a move of 2
    // per frame becomes 96. The body then does the travelling, and moveByMovement reads the
    // distance back.
    if (auto* body = _physicsNode->getPhysicsBody<engine::PhysicsBody>())
        body->setVelocity(engine::Vec2(_objectMovement->getMoveX(), _objectMovement->getMoveY()) *
                          PHYSICS_VELOCITY_FACTOR);
    _physicsNodeOldPosition = _physicsNode->getPosition();
}

void Object::lateUpdate(float dt) {
    const engine::RefPtr<Object> self(this);
    // A removal asked for earlier is carried out here, before any other late work is done on the
    // object.
    if (_lateRemove) {
        removeSelf(true, false);
        return;
    }
    if (_playObjectData) _playObjectData->update(dt);
    // Counts how long slopes have been touched without a break, in 1/300 s. An empty or absent
    // list sets it back to 0.
    _slopeTouchedFrame =
        _slopeTouchedList && !_slopeTouchedList->empty() ? _slopeTouchedFrame + dt * UNITS_PER_SECOND : 0.0f;
    if (_needAbsorbToTileCorners) {
        // Cleared before the call, so a request made during it survives to the next frame.
        _needAbsorbToTileCorners = false;
        absorbToTileCorners();
    }
    updateEffectsBySwitches();
    if (_objectCollision) _objectCollision->lateUpdateWallHitInfoGroup();
    if (_objectWallCollision) _objectWallCollision->lateUpdateWallHitInfoGroup();
    // Puts a camera-fixed object back at its remembered offset. While a one-shot callback is still
    // waiting, the position is left alone until it has run.
    if (_objectData && _objectData->getFixedInCamera() && !isOnMenuLayer() && !_updateOneshot) {
        const Scene* scene = currentScene();
        if (const Camera* camera = scene ? scene->getCamera() : nullptr)
            setPosition(
                Scene::getPositionSceneFromCocos2d(camera->getPosition() + _objectPosInCamera, scene));
    }
    if (_aroundViewTargetMask & OVERLAP_EFFECT_TARGET_OBJ) updateOverlapWithObjectsInFront();
}

// Reads a switch of this object or of the whole project. A missing record reads as off. The id -1,
// which updateEffectsBySwitches treats as on, is handled there before this is called.
bool Object::switchValue(bool objectSwitch, int switchId) const {
    const data::PlaySwitchData* record = nullptr;
    if (objectSwitch) {
        record = _playObjectData ? _playObjectData->getSwitchData(switchId) : nullptr;
    } else if (GameManager::hasInstance()) {
        const data::PlayData* playData = GameManager::getInstance()->getPlayData();
        record = playData ? playData->getCommonSwitchData(switchId) : nullptr;
    }
    return record && record->getValue();
}

// The rectangle is in engine coordinates around the player's centre: a 40 by 60 content at scale 2
// centred on (100, 100) starts at (60, 40) and measures 80 by 120. An object without a player is a
// single point.
engine::Rect Object::overlapRect() const {
    if (_player) {
        const engine::Vec2 centre = _player->getCenterNodePosition();
        const engine::Size size = getContentSize();
        const float width = size.width * _player->getScaleX();
        const float height = size.height * _player->getScaleY();
        return engine::Rect(centre.x - width / 2.0f, centre.y - height / 2.0f, width, height);
    }
    const engine::Vec2 centre = toEngine(getCenterPosition());
    return engine::Rect(centre.x, centre.y, 0.0f, 0.0f);
}

void Object::updateOverlapWithObjectsInFront() {
    const Scene* scene = currentScene();
    if (!scene || !_sceneLayer) return;
    const engine::Rect own = overlapRect();
    for (const engine::RefPtr<Object>& other : scene->getObjectAllFront(_sceneLayer->getType(), _layerId)) {
        if (other && other.get() != this && own.intersectsRect(other->overlapRect()))
            setOverlapFlag(true, OVERLAP_EFFECT_TARGET_OBJ);
    }
}

// --- the scene loop -------------------------------------------------------------------------------

void Object::loopVertical(bool) {
    const Scene* scene = currentScene();
    const float height = scene ? scene->getSceneSize().y : 0.0f;
    if (height <= 0.0f) return;
    const engine::Vec2 position = getPosition();
    // Both borders count as inside, so an object exactly at 0 or at the full height is not
    // wrapped.
    if (position.y >= 0.0f && position.y <= height) return;
    const float moved = position.y - _oldPosition.y;
    // The floor brings a position back from any distance in one go. With a height of 600, y -20
    // becomes 580. If the old y was -15, it becomes 585, so the move of -5 is kept and the jump
    // across the scene does not look like motion.
    const float y = position.y - std::floor(position.y / height) * height;
    setPosition(position.x, y);
    _oldPosition = engine::Vec2(position.x, y - moved);
}

void Object::loopHorizontal(bool showCopy) {
    const Scene* scene = currentScene();
    const float width = scene ? scene->getSceneSize().x : 0.0f;
    if (width <= 0.0f) return;
    const engine::Vec2 position = getPosition();
    if (position.x < 0.0f || position.x > width) {
        const float moved = position.x - _oldPosition.x;
        const float x = position.x - std::floor(position.x / width) * width;
        setPosition(x, position.y);
        _oldPosition = engine::Vec2(x - moved, position.y);
    }
    if (!showCopy) return;
    const engine::Rect rect = getRect();
    const bool leftEdge = rect.getMinX() < 0.0f;
    const bool rightEdge = rect.getMaxX() > width;
    // The copy is shown one scene width away on the far side: at a width of 800, a rectangle
    // starting at -10 gets a copy 800 to the right. If the object crosses both edges, the left one
    // decides, as there is a single copy.
    if (leftEdge || rightEdge) {
        if (!_objectSceneLoop) setObjectSceneLoop(ObjectSceneLoop::create(this).get());
        if (!_objectSceneLoop) return;
        _objectSceneLoop->setVisible(true);
        _objectSceneLoop->update(0.0f);
        _objectSceneLoop->setPosition(toEngine(getPosition()) +
                                      engine::Vec2(leftEdge ? width : -width, 0.0f));
    } else if (_objectSceneLoop) {
        // The copy is hidden but kept, ready for the next crossing.
        _objectSceneLoop->setVisible(false);
    }
}

// --- deferred creation -------------------------------------------------------------------------------

void Object::updateExecActionObjectCreate() {
    while (!_execActionObjectCreateList.empty()) {
        const engine::RefPtr<data::ObjectCommandData> command = _execActionObjectCreateList.front();
        const auto* create = dynamic_cast<const data::ObjectCommandObjectCreateData*>(command.get());
        // A command that names a connection point waits, with everything
        // behind it, until the shown direction has that point.
        if (_player && create && create->getConnectId() >= 0 && !existsArea(create->getConnectId())) return;
        // Taken off the list before it runs, with the reference above keeping it alive. Code run
        // by the command may add to the list, and the front entry could then no longer be relied
        // on to be this one.
        _execActionObjectCreateList.erase(_execActionObjectCreateList.begin());
        execActionObjectCreate(command.get());
    }
}

// --- collision lists ----------------------------------------------------------------------------------

void Object::clearCollision() {
    // The flag spares the lists for exactly one call. objectUpdateBefore sets it when a requested
    // action starts while contacts are recorded.
    if (_collisionThisFrame) {
        _collisionThisFrame = false;
        return;
    }
    _collisionAttackHitList.clear();
    _collisionHitAttackList.clear();
    _collisionWallWallList.clear();
    _collisionPortalHitList.clear();
    _attackObjectList.clear();
    _collisionWallWallChecked = false;
}

// True also when the wall check flag alone is set, even if all the lists are empty; clearCollision
// resets that flag together with the lists.
bool Object::isCollision() const {
    return !_collisionAttackHitList.empty() || !_collisionHitAttackList.empty() ||
           !_collisionWallWallList.empty() || !_collisionPortalHitList.empty() ||
           !_attackObjectList.empty() || _collisionWallWallChecked;
}

void Object::updateCollision() {
    if (_objectCollision) _objectCollision->update();
}

}  // namespace zerv
