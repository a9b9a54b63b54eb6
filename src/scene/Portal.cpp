/*
 * Takes objects that touch one end of a portal and hands them to the game manager for the move to
 * the other end. init reads both ends from the area list; addTouchObject then filters each
 * toucher, records it and decides from the condition type whether to move at once or start a wait.
 * update counts the wait and, when the move is due, calls handOver, which passes on the records
 * and resets this end. _activated means the wait is running, and _moving means that the next
 * update hands over.
 */
#include "scene/Portal.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "scene/PortalTouchedData.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

using ConditionType = data::MoveSettingData::EnumConditionType;

// The scroll effects push the two scene pictures together; the carried
// objects are then shown by display copies sliding across. Other values
// (11 among them) are no effect or another kind.
bool isPushEffect(data::EnumMoveEffect effect) {
    // This is a range test, so it relies on the scroll effects having consecutive values from
    // ScrollUp to ScrollRight.
    return effect >= data::EnumMoveEffect::ScrollUp && effect <= data::EnumMoveEffect::ScrollRight;
}
constexpr float UNITS_PER_SECOND = 300.0f;

// Where along an end of that extent (from its corner) a point lies, 0 to 1;
// the middle for an end without extent.
float relativeAlong(float point, float corner, float extent) {
    // The result is not clamped: for a corner at 100 and an extent of 40, a point at 110 gives
    // 0.25, while one at 90 gives -0.25.
    return extent != 0.0f ? (point - corner) / extent : 0.5f;
}

// An index outside the list gives null, so callers can ask for an end that does not exist.
const data::AreaSettingData* areaAt(const Portal::AreaSettingList& areas, int index) {
    return index >= 0 && static_cast<size_t>(index) < areas.size() ? areas[static_cast<size_t>(index)].get()
                                                                   : nullptr;
}

}  // namespace

engine::RefPtr<Portal> Portal::create(int id, int nameNumber, int portalType,
                                      const AreaSettingList& areaSettings, const std::vector<bool>& movables,
                                      data::MoveSettingData* moveSettingData, data::SceneData* sceneData) {
    engine::RefPtr<Portal> portal(new Portal());
    return portal->init(id, nameNumber, portalType, areaSettings, movables, moveSettingData, sceneData)
               ? portal
               : nullptr;
}

Portal::~Portal() = default;

bool Portal::init(int id, int nameNumber, int portalType, const AreaSettingList& areaSettings,
                  const std::vector<bool>& movables, data::MoveSettingData* moveSettingData,
                  data::SceneData* sceneData) {
    if (!engine::Node::init()) return false;
    _id = id;
    _portalType = portalType;
    _sceneData = sceneData;
    _moveSettingData = moveSettingData;
    const auto index = static_cast<size_t>(portalType);
    // The sign is tested before index is used, because a negative type turns into a huge unsigned
    // value.
    _isMovable = portalType >= 0 && index < movables.size() && movables[index];

    if (const data::AreaSettingData* end = areaAt(areaSettings, portalType)) {
        const engine::Size size(static_cast<float>(end->getWidth()), static_cast<float>(end->getHeight()));
        // The area is given by its top-left corner, y down; the node by its
        // bottom-left corner, y up.
        engine::Vec2 position = Scene::getPositionCocos2dFromScene(
            engine::Vec2(static_cast<float>(end->getX()), static_cast<float>(end->getY())), sceneData);
        // The converted point is the top-left corner, and the node needs the bottom-left one. With
        // the top edge at 500 and a height of 100, the node goes to 400.
        position.y -= size.height;
        setAnchorPoint(engine::Vec2::ZERO);
        setPosition(position);
        setContentSize(size);
        // Layer indices in the area data count from 0 and layer ids here from 1; addTouchObject
        // compares this value with the object's layer id.
        _sceneLayerId = end->getLayerIndex() + 1;
        _keepHorzPosition = end->getKeepHorzPosition();
        _keepVertPosition = end->getKeepVertPosition();
        _rePortalDirectionBit = end->getRePortalDirectionBit();
        char name[64];
        std::snprintf(name, sizeof name, "potal_%d_%d_%d", end->getSceneId(), end->getLayerIndex() + 1,
                      nameNumber);
        setName(name);
        // The two ends are entries 0 and 1, so 1 - portalType picks the partner: 0 gives 1, and 1
        // gives 0.
        if (const data::AreaSettingData* other = areaAt(areaSettings, 1 - portalType)) {
            // A negative layer index marks an end that has not been placed. It is stored as scene
            // -1, which makes addTouchObject refuse objects.
            _moveToSceneId = other->getLayerIndex() < 0 ? -1 : other->getSceneId();
            _moveToSceneLayerId = other->getLayerIndex() + 1;
            _moveToPortalPosition =
                engine::Vec2(static_cast<float>(other->getX()), static_cast<float>(other->getY()));
            _moveToPortalSize =
                engine::Size(static_cast<float>(other->getWidth()), static_cast<float>(other->getHeight()));
        }
        _isSameScene = end->getSceneId() == _moveToSceneId;
    }
    _touchedObjectIdList.clear();
    return true;
}

// Replaces the records only; a running wait or a pending move is left as it is.
void Portal::setTouchedObjectIdList(TouchedDataList list) {
    _touchedObjectIdList = std::move(list);
}

// Stops the wait and the move but does not touch the records; handOver has already given them away
// when it calls this.
void Portal::reset() {
    _elapsedTime = 0.0f;
    _activated = false;
    _moving = false;
}

// --- taking objects ------------------------------------------------------------------------------

bool Portal::isCandidate(const Object* object) {
    // An object qualifies when its definition has group 0 and is operatable and it has no parent
    // object. Null objects and objects without a definition do not.
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition && static_cast<int>(definition->getGroup()) == 0 && definition->getOperatable() &&
           !object->getOwnParentObject();
}

// Objects are matched by instance id, not by pointer. Without this test an object standing on the
// portal would be recorded again at each touch and upset the count in addTouchObject.
bool Portal::isRecorded(const Object* object) const {
    const int instanceId = object->getInstanceId();
    return std::any_of(_touchedObjectIdList.begin(), _touchedObjectIdList.end(),
                       [instanceId](const engine::RefPtr<PortalTouchedData>& touched) {
                           return touched && touched->getObject() &&
                                  touched->getObject()->getInstanceId() == instanceId;
                       });
}

// Counts over the current scene for one kind of layer; the result is what the AllTouched
// conditions compare with the number of records. Without a current scene it is 0.
int Portal::countCandidates(int layerKind) {
    const Scene* scene = GameManager::getInstance()->getCurrentScene();
    if (!scene) return 0;
    const Scene::ObjectArray objects = scene->getObjectAll(static_cast<SceneLayer::EnumType>(layerKind));
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [](const engine::RefPtr<Object>& object) { return isCandidate(object); }));
}

void Portal::recordOtherCandidates(const Object* toucher, const engine::Vec2& position) {
    const Scene* scene = GameManager::getInstance()->getCurrentScene();
    const SceneLayer* layer = toucher->getSceneLayer();
    if (!scene || !layer) return;
    const int instanceId = toucher->getInstanceId();
    for (const engine::RefPtr<Object>& object : scene->getObjectAll(layer->getType())) {
        // The others get the toucher's position rather than their own, so they are given the same
        // place of arrival. The toucher is left out because addTouchObject has already recorded
        // it.
        if (isCandidate(object) && object->getInstanceId() != instanceId) createTouchedData(object, position);
    }
}

bool Portal::checkKeyInput() const {
    // Any player's controller may hold the key.
    return InputManager::getInstance()->isPressed(_moveSettingData->getPreMoveOperationKeyId(), -1);
}

// Returns true when the object was taken. The tests up to the partner check change nothing about
// the object or the records, so a refused object can try again at its next touch. The recording
// must come before the condition type is looked at, since that counts the records.
bool Portal::addTouchObject(Object* object) {
    if (!object || !_moveSettingData) return false;
    if (!_isMovable || object->getLayerId() != _sceneLayerId) return false;
    if (!isCandidate(object)) return false;
    if (isRecorded(object)) return false;
    if (_moveSettingData->getPreMoveKeyInput() && !checkKeyInput()) return false;
    if (_moveSettingData->getPreMoveTouchedSwitchVariableCondition() &&
        !checkSwichAndVariablesCondision(_moveSettingData->getPreMoveTouchedSwitchVariableConditionList()))
        return false;
    // Without a partner there is nowhere to go: the move would start no
    // scene change and leave the game waiting for it for good.
    if (_moveToSceneId < 0) {
        // The flag limits the warning to one per portal, as an object may keep touching this end.
        if (!_unplacedPartnerLogged)
            engine::Log::warning("Portal %d: the other end is not placed; this end takes no object", _id);
        _unplacedPartnerLogged = true;
        return false;
    }

    const engine::Vec2 position = object->getPosition();
    createTouchedData(object, position);

    GameManager* manager = GameManager::getInstance();
    // The assignments run before the switch and variable condition at the end is tested, so that
    // condition already sees the new values. They stay in force even if it fails.
    if (_moveSettingData->getPreMoveChangeSwitchVariable()) {
        manager->calcSwichVariableChange(_moveSettingData->getPreMoveSwitchVariableAssignList(),
                                         GameManager::EnumPlaceType::Portal, _id, _portalType, 0);
        manager->updateObjectVariableAndSwitch();
    }

    const SceneLayer* layer = object->getSceneLayer();
    // An object without a layer counts as 0 candidates.
    const int candidates = layer ? countCandidates(static_cast<int>(layer->getType())) : 0;
    const int touched = static_cast<int>(_touchedObjectIdList.size());
    // The plain types set _moving, so the next update hands over. The Wait types set _activated,
    // which only starts the timer in update. With three candidates, the All types hold when the
    // third record is made.
    switch (_moveSettingData->getPreMoveConditionType()) {
        case ConditionType::OneTouched:
            if (touched > 0) _moving = true;
            // With one toucher enough to start the move, the remaining candidates of its layer
            // kind come along unless the setting limits the move to those touching.
            if (_moving && !_moveSettingData->getPostMoveOnlyTransportPlayersTouching())
                recordOtherCandidates(object, position);
            break;
        case ConditionType::AllTouched:
            if (candidates == touched) _moving = true;
            break;
        case ConditionType::OneTouchedWait:
            _activated = touched > 0;
            break;
        case ConditionType::AllTouchedWait:
            _activated = candidates == touched;
            break;
    }

    // Tested only when the touch would start a move or a wait. On failure the records are dropped
    // as well, because a recorded object would be turned away by isRecorded and could not trigger
    // the test again.
    if ((_moving || _activated) && _moveSettingData->getPreMoveSwitchVariableCondition() &&
        !checkSwichAndVariablesCondision(_moveSettingData->getPreMoveSwitchVariableConditionList())) {
        _activated = false;
        _moving = false;
        _touchedObjectIdList.clear();
        return false;
    }
    return true;
}

// Works out where the object will appear and adds its record. The caller must have made sure that
// the move setting is present.
void Portal::createTouchedData(Object* object, const engine::Vec2& position) {
    const engine::Size& size = getContentSize();
    engine::Vec2 corner = toScene(getPosition());
    corner.y -= size.height;
    // The object keeps its relative place across the portal only if the end asks for it; otherwise
    // it arrives in the middle. A point a quarter of the way along gives 0.25, which at a partner
    // starting at 200 and 80 wide means 200 + 80 * 0.25 = 220.
    const float rx = _keepHorzPosition ? relativeAlong(position.x, corner.x, size.width) : 0.5f;
    const float ry = _keepVertPosition ? relativeAlong(position.y, corner.y, size.height) : 0.5f;
    const engine::Vec2 appear(_moveToPortalPosition.x + _moveToPortalSize.width * rx,
                              _moveToPortalPosition.y + _moveToPortalSize.height * ry);
    // The delay is the same for each record and is 0 unless players are to be shown in the order
    // in which they touched.
    const int delay = _moveSettingData->getPostMoveShowPlayersInTouchedOrder()
                          ? _moveSettingData->getPostMoveShowDuration300()
                          : 0;

    engine::RefPtr<PortalTouchedData> touched =
        PortalTouchedData::create(object, appear, _moveToSceneLayerId, delay);
    if (!touched) return;
    touched->setSrcPortalCenterPos(getPosition() + engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    touched->setDstPortalCenterPos(_moveToPortalPosition + engine::Vec2(_moveToPortalSize.width * 0.5f,
                                                                        _moveToPortalSize.height * 0.5f));
    // Disabling the toucher and hiding it are separate steps: it is hidden only if it is disabled
    // and the setting does not keep it on display. A hidden object also goes without the move
    // effect.
    if (_moveSettingData->getPreMoveInvalidateTouchedPlayer()) {
        if (data::PlayObjectData* play = object->getPlayObjectData())
            play->setSystemSwitchData(data::EnumObjectSystemSwitch::Disabled, true);
        if (!_moveSettingData->getPreMoveKeepDisplay()) {
            object->setVisible(false);
            touched->setNeedObjectMoveEffect(false);
        }
    }
    _touchedObjectIdList.push_back(std::move(touched));
}

// --- conditions ------------------------------------------------------------------------------------

bool Portal::checkSwichAndVariablesCondision(const ConditionList& conditions) const {
    const GameManager* manager = GameManager::getInstance();
    bool result = true;
    for (const engine::RefPtr<data::SwitchVariableConditionData>& condition : conditions) {
        if (!condition) break;
        bool holds = false;
        // Each entry tests either a switch or a variable, and only the fields of that kind are
        // read.
        if (condition->getSwtch()) {
            GameManager::SwitchDataList switches;
            manager->getSwitchVariableDataList(condition->getSwitchQualifierId(), condition->getSwitchObjectId(),
                                               condition->getSwitchId(), switches);
            holds = std::any_of(switches.begin(), switches.end(), [&](const auto& entry) {
                return entry && manager->checkSwitchCondition(condition->getSwitchValue(), entry->getValue(),
                                                              entry->isState());
            });
        } else {
            GameManager::VariableDataList variables;
            manager->getSwitchVariableDataList(condition->getVariableQualifierId(),
                                               condition->getVariableObjectId(), condition->getVariableId(),
                                               variables);
            holds = std::any_of(variables.begin(), variables.end(), [&](const auto& entry) {
                return entry && manager->checkVariableCondition(
                                    condition->getCompareValueType(), entry->getValue(),
                                    condition->getCompareOperator(), condition->getComparedValue(),
                                    condition->getComparedVariableQualifierId(),
                                    condition->getComparedVariableObjectId(), condition->getComparedVariableId());
            });
        }
        result = result && holds;
        // One failed condition settles the result, so the remaining lookups are skipped.
        if (!result) break;
    }
    return result;
}

// --- the move ----------------------------------------------------------------------------------------

void Portal::update(float dt) {
    // Time adds up only while the wait is running.
    if (_activated) {
        _elapsedTime += dt;
        // The duration is given in units of 1/300 second: a value of 150 is reached after 0.5
        // seconds, and 0 already at the first update.
        if (_moveSettingData && _elapsedTime * UNITS_PER_SECOND >=
                                    static_cast<float>(_moveSettingData->getPreMoveConditionDuration300()))
            _moving = true;
    }
    // Also reached without a wait, when addTouchObject has set _moving itself.
    if (_moving && _moveSettingData) handOver();
}

// Expects a move setting, which update has checked. The steps that read or reorder the records
// must come before the list is given to the manager.
void Portal::handOver() {
    GameManager* manager = GameManager::getInstance();
    if (!_isSameScene) {
        manager->setNextSceneId(_moveToSceneId);
    } else if (const Scene* current = manager->getCurrentScene()) {
        const data::SceneData* currentData = current->getSceneData();
        // For a move within the scene, the next scene id is filled in only if none is set yet and
        // the current scene is indeed the destination, so an id that is already waiting is not
        // overwritten.
        if (manager->getNextSceneId() == 0 && currentData && currentData->getId() == _moveToSceneId)
            manager->setNextSceneId(_moveToSceneId);
    }
    manager->setIsPortalMoving(true);
    // A move within one scene is still a portal move, but it asks for no scene change.
    manager->setNeedSceneChange(!_isSameScene);
    manager->setPortalData(_moveSettingData.get());

    // Must run before the exchange below, because it sorts the member list. In touched order the
    // list already has the right sequence, since records are appended as they come.
    if (!_moveSettingData->getPostMoveShowPlayersInTouchedOrder()) orderByPlayer();
    // The records go to the game manager; this end starts empty again.
    TouchedDataList carried = std::exchange(_touchedObjectIdList, {});
    // The position is stored in the record here, before the manager receives it. Records without
    // an object are passed over but stay in the list.
    if (isPushEffect(_moveSettingData->getPreMoveEffect())) {
        for (const engine::RefPtr<PortalTouchedData>& touched : carried) {
            Object* object = touched ? touched->getObject() : nullptr;
            if (!object) continue;
            if (Player* player = object->getPlayer()) player->setVisible(false);
            touched->setsrcObjectPos(object->getPosition());
        }
    }
    manager->setPortalTouchedPlayerList(std::move(carried));
    manager->setTransitionPortalId(_id);
    manager->setNeedPortalMove(true);
    // Clears _moving, without which the next update would hand over again with an empty list.
    reset();
}

// Puts the records in order of player id and keeps the first one found for each player. With four
// players, records of players 3, 1 and 0 become 1, 3.
void Portal::orderByPlayer() {
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const int players = project ? project->getPlayerCount() : 0;
    TouchedDataList ordered;
    for (int player = 1; player <= players; ++player) {
        const auto found = std::find_if(_touchedObjectIdList.begin(), _touchedObjectIdList.end(),
                                        [player](const engine::RefPtr<PortalTouchedData>& touched) {
                                            return touched && touched->getObject() &&
                                                   touched->getObject()->getPlayerId() == player;
                                        });
        if (found != _touchedObjectIdList.end()) ordered.push_back(*found);
    }
    // If no record belongs to a player, or there is no project data, the list stays as it was
    // instead of becoming empty.
    if (!ordered.empty()) _touchedObjectIdList = std::move(ordered);
}

// The reverse of the conversion that init uses to place the node, based on the same scene data.
engine::Vec2 Portal::toScene(const engine::Vec2& position) const {
    return Scene::getPositionSceneFromCocos2d(position, _sceneData.get());
}

}  // namespace zerv
