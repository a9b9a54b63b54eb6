// The gimmick of a tile: when it fires, and what it does then. Main thread
// only: the tile map runs it after the frame's wall passes.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "app/GameManager.h"
#include "collision/Tile.h"
#include "collision/TileMap.h"
#include "data/AnimationData.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "data/SceneData.h"
#include "data/ValueOperation.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "object/Object.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "presentation/ParticleManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "script/ScriptFunctions.h"

namespace zerv {

namespace {

using MoveType = data::TileData::EnumPlayerMoveType;
using ObjectArray = Scene::ObjectArray;

// Owner ids used by condition and assignment entries: 0 is the play data's common switches and
// variables, -6 the objects found over the tile, and 1 or more an object kind by its id.
constexpr int COMMON = 0;
constexpr int OBJECTS_OVER_TILE = -6;
// Qualifiers that pick among the objects an owner id yields. With any other qualifier a condition
// entry on objects holds, while an assignment entry on objects changes nothing.
constexpr int SINGLE_INSTANCE = -1;
constexpr int EVERY_INSTANCE = -2;
// Stands for the compared value of a NotANumber condition and for the operand left by a script
// that gave no number.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
// Objects within this distance of a tile count as over it for a switch
// change.
constexpr float SWITCH_MARGIN = 0.6f;

// Null when no manager exists. playData() and currentScene() pass that null on, so their callers
// test for it instead of assuming a running game.
GameManager* gameManager() {
    return GameManager::hasInstance() ? GameManager::getInstance() : nullptr;
}

data::PlayData* playData() {
    GameManager* manager = gameManager();
    return manager ? manager->getPlayData() : nullptr;
}

Scene* currentScene() {
    GameManager* manager = gameManager();
    return manager ? manager->getCurrentScene() : nullptr;
}

// Whether the object is the single instance of its kind: its instance id is
// the kind's SingleInstanceID.
bool isSingleInstance(const Object& object) {
    // The kind's id and the system variable together select the record. Its value goes through
    // saturatedInt before it meets the integer instance id. Without a definition, play data or the
    // record, the object counts as not single.
    const data::ObjectData* definition = object.getObjectData();
    const data::PlayData* play = playData();
    if (!definition || !play) return false;
    const data::PlayVariableData* single =
        play->getVariableData(static_cast<int>(definition->getId()),
                              static_cast<int>(data::EnumObjectSystemVariable::SingleInstanceID));
    return single && data::saturatedInt(single->getValue()) == object.getInstanceId();
}

// The objects an entry names with the qualifier: every one (-2) or the
// single instances (-1); none for another qualifier.
std::vector<Object*> qualified(const ObjectArray& objects, int qualifier) {
    // The result holds plain pointers and no references, so another owner must keep the objects
    // alive while the list is in use.
    std::vector<Object*> out;
    if (qualifier != SINGLE_INSTANCE && qualifier != EVERY_INSTANCE) return out;
    for (const engine::RefPtr<Object>& object : objects) {
        if (object && (qualifier == EVERY_INSTANCE || isSingleInstance(*object))) out.push_back(object.get());
    }
    return out;
}

// Each object once: an object with several wall areas over the tile is
// found once for each, but an assignment changes it once.
std::vector<Object*> unique(std::vector<Object*> objects) {
    // Keeps the order of first appearance: A, B, A comes back as A, B.
    std::vector<Object*> out;
    for (Object* object : objects) {
        if (std::find(out.begin(), out.end(), object) == out.end()) out.push_back(object);
    }
    return out;
}

bool switchMatches(const data::PlaySwitchData* record, int switchValue) {
    // A missing switch fails for every value, so asking for "off" (1) does not hold merely because
    // the switch does not exist.
    if (!record) return false;
    // Values 0 and 1 test whether the switch is on or off now; 2 and 3 test the change state the
    // record reports.
    switch (switchValue) {
        case 0:
            return record->getValue();
        case 1:
            return !record->getValue();
        case 2:
            return record->isState() == data::PlaySwitchData::EnumState::SwitchedOn;
        case 3:
            return record->isState() == data::PlaySwitchData::EnumState::SwitchedOff;
        default:
            return false;
    }
}

bool variableMatches(const data::PlayVariableData* record,
                     const data::TileSwitchVariableConditionData& entry) {
    if (!record) return false;
    using ValueType = data::TileSwitchVariableConditionData::EnumCompareValueType;
    double compared = 0.0;
    switch (entry.getCompareValueType()) {
        case ValueType::Constant:
            compared = entry.getComparedValue();
            break;
        case ValueType::Variable: {
            GameManager* manager = gameManager();
            // A compared variable that cannot be read fails the condition. Without this return the
            // record would be compared with the initial 0.0 and could match by chance.
            if (!manager ||
                !manager->getVariableValue(entry.getComparedVariableObjectId(),
                                           static_cast<int>(entry.getComparedVariableQualifierId()),
                                           entry.getComparedVariableId(), compared, nullptr))
                return false;
            break;
        }
        case ValueType::NotANumber:
            // In ordinary floating-point comparison NaN equals nothing, itself included, so the
            // outcome here rests on how ValueOperation::compare treats it.
            compared = NOT_A_NUMBER;
            break;
    }
    return data::ValueOperation::compare(entry.getCompareOperator(), record->getValue(), compared);
}

void writeVariable(data::PlayVariableData* record, int assignOperator, double operand) {
    // The new value is worked out from the current one, so entries aimed at the same variable
    // build on each other in list order.
    if (record) record->setValue(data::ValueOperation::assign(assignOperator, record->getValue(), operand));
}

// The random operand of an entry: from randomMin to randomMax; an empty
// span (randomMax below randomMin) gives randomMin.
double randomOperand(const data::TileSwitchVariableAssignData& entry) {
    // Equal bounds are not an empty span: 5 to 5 goes on to getRandomOperand(), while 5 to 3 logs
    // a warning and gives 5.
    if (entry.getRandomMax() < entry.getRandomMin()) {
        engine::Log::warning("tile gimmick: random span %d to %d is empty; %d taken", entry.getRandomMin(),
                             entry.getRandomMax(), entry.getRandomMin());
        return entry.getRandomMin();
    }
    return entry.getRandomOperand();
}

}  // namespace

// --- the frame step -------------------------------------------------------------------------------

void Tile::updateGimmick() {
    // A cell change replaces the tile's settings while they are read.
    const engine::RefPtr<data::TileData> settings = _tileData;
    // Has to run before checkCondition(), which reads the _touchRelease set here as well as the
    // returned flag. The settings are dereferenced without a test, so the tile must have tile data
    // whenever this runs.
    const bool newTouch = updateTouchState();
    // The condition is evaluated for every tileset type, though only a Gimmick tileset goes on to
    // act. For a CenterOnTile tile the overlap mark is therefore used up either way.
    setChangeState(checkCondition(*settings, newTouch));
    if (_changeState && _tilesetType == data::TilesetData::EnumTilesetType::Gimmick) runActions(*settings);
    // The actions may have taken the tile out of its layer, and these writes still touch its
    // members, so the caller must hold a reference across the call. _touch and _touchCountMax are
    // left alone because the next frame is compared with them.
    _changeState = false;
    _touchRelease = false;
    _touchAttackBox.store(false, std::memory_order_relaxed);
}

// Compares this frame's marks with the last frame's state. With counts of 1, 2, 1 and then no
// trigger, the frames give: new touch (maximum 1), new touch (2), release (1), release (0).
bool Tile::updateTouchState() {
    const bool trigger = _touchTrigger.load(std::memory_order_relaxed);
    // Read before _touch is set below; afterwards the first contact could no longer be told from a
    // continuing one.
    bool newTouch = trigger && !_touch;
    if (trigger) {
        if (!_touch) {
            _touch = true;
            _touchRelease = false;
        }
        const int count = _touchCount.load(std::memory_order_relaxed);
        // Despite its name, _touchCountMax follows the count down as well as up, so it holds the
        // previous frame's count. If one object leaves as another arrives, the counts are equal
        // and neither a start nor a release is reported.
        if (count > _touchCountMax) {
            // Another object joined.
            _touchCountMax = count;
            newTouch = true;
        } else if (count < _touchCountMax) {
            // An object left.
            _touchCountMax = count;
            _touchRelease = true;
        }
        // The mark lasts one frame: a wall pass must set it again for the touch to continue.
        _touchTrigger.store(false, std::memory_order_relaxed);
    } else if (_touch) {
        // The last object has gone. Setting the count back to 0 lets the next contact start from
        // nothing.
        _touch = false;
        _touchRelease = true;
        _touchCountMax = 0;
    }
    // The wall passes count afresh every frame.
    _touchCount.store(0, std::memory_order_relaxed);
    return newTouch;
}

// The move type gives the base result, and each enabled extra condition can only narrow it. The &&
// chain skips the later tests once one has failed.
bool Tile::checkCondition(const data::TileData& settings, bool newTouch) {
    bool holds = false;
    switch (settings.getPlayerMoveType()) {
        case MoveType::TouchStart:
            holds = newTouch;
            break;
        case MoveType::TouchEnd:
            holds = _touchRelease;
            break;
        case MoveType::CenterOnTile:
            // Reads and clears the mark in one atomic step, so one overlap fires the gimmick once.
            // Other move types leave the mark untouched.
            holds = _objectOverlapped.exchange(false, std::memory_order_relaxed);
            break;
        default:
            // NoContact holds in every frame, leaving the decision to the conditions below. A move
            // type not handled here does not fire.
            holds = settings.getPlayerMoveType() == MoveType::NoContact;
            break;
    }
    if (settings.getTileAttackAreaTouched()) holds = holds && _touchAttackBox.load(std::memory_order_relaxed);
    // _delta is in seconds and the setting in 1/300 second: a passed time of 600 holds once _delta
    // is above 2.0, not at exactly 2.0. Firing alone does not restart _delta; changeCell() does.
    if (settings.getTimePassed())
        holds = holds && _delta * 300 > static_cast<float>(settings.getPassedTime());
    // Comes last because it may search the scene for objects, which is skipped when the tile
    // cannot fire anyway.
    if (settings.getSwitchVariableCondition())
        holds = holds && checkSwitchVariableCondition(settings.getSwitchVariableConditionList());
    return holds;
}

void Tile::runActions(const data::TileData& settings) {
    const Scene* scene = currentScene();
    const data::ProjectData* project = gameManager() ? gameManager()->getProjectData() : nullptr;
    // The centre of the cell in scene coordinates, shared by the effect and the particles;
    // appearObject() works out the same point for itself.
    const engine::Vec2 at =
        Scene::getPositionCocos2dFromScene(getAnchoredPosition(), scene ? scene->getSceneData() : nullptr);

    if (settings.getPlaySe()) AudioManager::getInstance()->playSe(settings.getPlaySeId());
    if (settings.getAppearObject() && settings.getAppearObjectId() >= 0)
        appearObject(settings.getAppearObjectId());
    if (settings.getShowEffect() && project) {
        if (data::AnimationData* animation =
                project->getAnimationData(static_cast<uint32_t>(settings.getShowEffectId())))
            EffectManager::getInstance()->addEffectAnimation(at, _layerId, -1, animation);
    }
    if (settings.getShowParticle() && settings.getShowParticleId() >= 0 && project) {
        // The animation is looked up only for its particle list; an id without an animation shows
        // nothing.
        if (const data::AnimationData* animation =
                project->getAnimationData(static_cast<uint32_t>(settings.getShowParticleId())))
            ParticleManager::getInstance()->addParticle(nullptr, _sceneId, _layerId,
                                                        settings.getShowParticleId(), at, 0, 0.0f, true,
                                                        animation->getParticleList(), false, nullptr);
    }
    // Must come before the cell change: the assignments read _x, _y and _tileData, which still
    // have to describe the cell that fired.
    if (settings.getSwitchVariableAssign() != 0)
        changeSwitchVariableAssign(settings.getSwitchVariableAssignList());

    using ChangeType = data::TileData::EnumChangeTileType;
    if (settings.getChangeTileType() == ChangeType::Replace)
        changeCell(settings.getChangeTileX(), settings.getChangeTileY());
    else if (settings.getChangeTileType() == ChangeType::Remove)
        removeFromMap();
}

void Tile::appearObject(int objectId) const {
    SceneLayer* layer = _sceneLayer;
    const GameManager* manager = gameManager();
    const data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    const data::ObjectData* definition =
        project ? project->getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
    const Scene* scene = currentScene();
    // Nothing appears without a layer or a definition, or when the object is marked for test play
    // only.
    if (!layer || !definition || definition->getTestplayOnly()) return;
    const engine::Vec2 at =
        Scene::getPositionCocos2dFromScene(getAnchoredPosition(), scene ? scene->getSceneData() : nullptr);
    const engine::RefPtr<Object> made =
        Object::create(layer, objectId, -1, at, engine::Vec2(1.0f, 1.0f), 0.0f, -1, -1, -1, -1);
    if (!made) return;
    // The local reference keeps the new object alive through these steps, up to and after the
    // layer takes it in.
    layer->addCollisionDetaction(made.get());
    // The layer's next id, as every object it makes: a count of its objects
    // would repeat ids after removals.
    made->setId(layer->publishObjectId());
    made->setLayerId(_layerId);
    made->setPhysicsBitMask(_layerId, _sceneId);
    layer->addObject(made.get());
    layer->createPhysicsObjectWithObject(made.get());
}

void Tile::changeCell(int x, int y) {
    // Null when there is no tileset or the new cell has no settings. The tile then loses its
    // gimmick and is drawn untinted.
    data::TileData* next = _tilesetData ? _tilesetData->getTileData(x, y) : nullptr;
    const float s = engine::Director::getInstance()->getContentScaleFactor();
    const float tw = _tileSize.width;
    const float th = _tileSize.height;
    // A quartered tile changes its own (hidden) picture only: its quarters
    // keep showing the old cell.
    setTextureRect(engine::Rect(x * tw * s, y * th * s, tw * s, th * s));
    _x = x;
    _y = y;
    _tileData = next;
    // Clamped because a bare cast to uint8_t wraps: 300 would turn into 44, where the clamp gives
    // 255.
    const auto channel = [](int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); };
    setColor(next ? engine::Color3B(channel(next->getR()), channel(next->getG()), channel(next->getB()))
                  : engine::Color3B(255, 255, 255));
    // The passed-time condition of the new cell counts from here.
    _delta = 0.0f;
    if (_sceneLayer) {
        // Takes the tile out of the maps' lookups and enters it again. Removal goes by map cell,
        // which a cell change leaves alone, and by the time addTileReference() sees the tile its
        // _x, _y and _tileData are the new ones.
        for (const engine::RefPtr<TileMap>& map : _sceneLayer->getTileMapList()) {
            if (!map) continue;
            map->removeTileReference(_tileX, _tileY, nullptr);
            map->removeTile2Reference(_tileX, _tileY, nullptr);
            map->addTileReference(this);
        }
    }
    if (_debugNode) {
        _debugNode->removeFromParent();
        _debugNode = nullptr;
    }
    // The physics body and the quarters stay as they were.
}

void Tile::removeFromMap() {
    // Leaving the children list and the parent may drop the last other references; this one keeps
    // the tile valid until _removeFlag is written.
    const engine::RefPtr<Tile> self(this);
    if (_sceneLayer) {
        for (const engine::RefPtr<TileMap>& map : _sceneLayer->getTileMapList()) {
            if (!map) continue;
            map->removeTileReference(_tileX, _tileY, nullptr);
            map->removeTile2Reference(_tileX, _tileY, nullptr);
            map->removeFromChildrenList(this);
        }
    }
    if (_debugNode) _debugNode->removeFromParent();
    // A merged physics box the tile carries leaves with it.
    removeFromParent();
    _removeFlag = true;
}

// --- switches and variables ---------------------------------------------------------------------

bool Tile::checkSwitchVariableCondition(const ConditionList& list) const {
    const Scene* scene = currentScene();
    const data::PlayData* play = playData();
    const SceneLayer::EnumType kind = _sceneLayer ? _sceneLayer->getType() : SceneLayer::EnumType::Scene;
    const engine::Rect box = convertToLayerSpaceRect();
    // The objects an entry names by its owner id; none for an id that names
    // no objects.
    const auto objectsOf = [&](int objectId) -> ObjectArray {
        // Without a scene no objects are found, so an entry that names objects fails instead of
        // holding.
        if (!scene) return {};
        if (objectId == OBJECTS_OVER_TILE) return scene->getObjectAll(box, kind, -1);
        return scene->getObjectAll(objectId, kind, -1);
    };
    for (const engine::RefPtr<data::TileSwitchVariableConditionData>& entry : list) {
        // A null entry ends the list: those before it have held, and those after it are not looked
        // at.
        if (!entry) return true;
        const bool isSwitch = entry->getSwtch();
        const int objectId = isSwitch ? entry->getSwitchObjectId() : entry->getVariableObjectId();
        const int qualifier =
            static_cast<int>(isSwitch ? entry->getSwitchQualifierId() : entry->getVariableQualifierId());
        // Works on one object's own data. A null object record, or one without the switch or
        // variable, fails.
        const auto holds = [&](const data::PlayObjectData* own) {
            if (isSwitch)
                return switchMatches(own ? own->getSwitchData(entry->getSwitchId()) : nullptr,
                                     entry->getSwitchValue());
            return variableMatches(own ? own->getVariableData(entry->getVariableId()) : nullptr, *entry);
        };
        // Common records belong to no object, so neither the qualifier nor the scene matters for
        // them.
        if (objectId == COMMON) {
            const bool ok =
                isSwitch ? switchMatches(play ? play->getCommonSwitchData(entry->getSwitchId()) : nullptr,
                                         entry->getSwitchValue())
                         : variableMatches(
                               play ? play->getCommonVariableData(entry->getVariableId()) : nullptr, *entry);
            if (!ok) return false;
            continue;
        }
        if ((objectId != OBJECTS_OVER_TILE && objectId < 1) ||
            (qualifier != SINGLE_INSTANCE && qualifier != EVERY_INSTANCE))
            continue;  // names nothing it can test: holds
        // One matching object is enough, even under the every-instance qualifier. If the search
        // finds no objects, the entry fails.
        bool found = false;
        for (Object* object : qualified(objectsOf(objectId), qualifier)) {
            if (holds(object->getPlayObjectData())) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

void Tile::changeSwitchVariableAssign(const AssignList& list) const {
    Scene* scene = currentScene();
    data::PlayData* play = playData();
    const SceneLayer::EnumType kind = _sceneLayer ? _sceneLayer->getType() : SceneLayer::EnumType::Scene;
    const data::TileData* settings = _tileData.get();
    // A CenterOnTile gimmick searches with -1 for the layer, as the conditions do; other move
    // types search with the tile's own layer id.
    const int layerId = settings && settings->getPlayerMoveType() == MoveType::CenterOnTile ? -1 : _layerId;
    const engine::Rect box = convertToLayerSpaceRect();
    // Used for switch targets only; variables keep the exact box. A 32 by 32 cell at (64, 32)
    // grows to origin (63.4, 31.4) and size 33.2 by 33.2.
    const engine::Rect grown(box.origin.x - SWITCH_MARGIN, box.origin.y - SWITCH_MARGIN,
                             box.size.width + 2 * SWITCH_MARGIN, box.size.height + 2 * SWITCH_MARGIN);
    const auto objectsOf = [&](int objectId, const engine::Rect& over) -> ObjectArray {
        if (!scene) return {};
        if (objectId == OBJECTS_OVER_TILE) return scene->getObjectAll(over, kind, layerId);
        return scene->getObjectAll(objectId, kind, layerId);
    };

    for (size_t index = 0; index < list.size(); ++index) {
        const data::TileSwitchVariableAssignData* entry = list[index].get();
        // As in the condition check, a null entry ends the list; the changes already made stay.
        if (!entry) return;

        if (entry->getSwtch()) {
            const int objectId = entry->getSwitchObjectId();
            // The new state is derived from the current one, so it is worked out separately for
            // each object.
            const auto set = [&](data::PlaySwitchData* record) {
                if (record) record->setValue(entry->assignSwitch(record->getValue()));
            };
            if (objectId == COMMON) {
                set(play ? play->getCommonSwitchData(entry->getSwitchId()) : nullptr);
            } else if (objectId == OBJECTS_OVER_TILE || objectId >= 1) {
                for (Object* object : unique(qualified(objectsOf(objectId, grown),
                                                       static_cast<int>(entry->getSwitchQualifierId())))) {
                    const data::PlayObjectData* own = object->getPlayObjectData();
                    set(own ? own->getSwitchData(entry->getSwitchId()) : nullptr);
                }
            }
            continue;
        }

        using ValueType = data::TileSwitchVariableAssignData::EnumVariableAssignValueType;
        // Resolved once per entry, before the targets are visited, so all target objects receive
        // the same random number or script result. It stays 0 for an empty script.
        double operand = 0.0;
        switch (entry->getVariableAssignValueType()) {
            case ValueType::Constant:
                operand = entry->getAssignValue();
                break;
            case ValueType::Variable: {
                const int sourceId = entry->getAssignVariableObjectId();
                const data::PlayVariableData* source = nullptr;
                if (sourceId == COMMON) {
                    source = play ? play->getCommonVariableData(entry->getAssignVariableId()) : nullptr;
                } else if (sourceId == OBJECTS_OVER_TILE || sourceId >= 1) {
                    // The source is the first single instance found, whatever qualifier the entry
                    // gives for its target.
                    const std::vector<Object*> singles = qualified(objectsOf(sourceId, box), SINGLE_INSTANCE);
                    const data::PlayObjectData* own =
                        singles.empty() ? nullptr : singles.front()->getPlayObjectData();
                    source = own ? own->getVariableData(entry->getAssignVariableId()) : nullptr;
                } else {
                    break;  // other owners give 0
                }
                // This continue goes to the next entry, so a missing source leaves the target
                // unchanged, unlike the case above, which still assigns with operand 0.
                if (!source) continue;
                operand = source->getValue();
                break;
            }
            case ValueType::Random:
                operand = randomOperand(*entry);
                break;
            case ValueType::Script: {
                const std::string& script = entry->getAssignScript();
                if (script.empty()) break;
                // The script function is told which entry to run by tileset, cell and list
                // position. The script text itself is only tested for being empty and quoted in
                // the error line.
                const int args[] = {_tilesetId, _x, _y, static_cast<int>(index)};
                const std::optional<double> result =
                    callScriptFunctionNumber("execTilesetTileGimmickSwitchVariableChange", args);
                if (result) {
                    operand = *result;
                } else {
                    const std::string line = engine::Log::format(
                        "Runtime error in changeSwitchVariableAssign(x: %d, y: %d, script: %s).", _x, _y,
                        script.c_str());
                    if (DebugExecuteLogWindow* console =
                            DebugManager::getInstance()->getDebugExecuteLogWindow())
                        console->addLog("%s", line.c_str());
                    // A failed script does not skip the entry: the assignment still runs, with NaN
                    // as its operand.
                    operand = NOT_A_NUMBER;
                }
                break;
            }
        }

        const int objectId = entry->getVariableObjectId();
        const int variableId = entry->getVariableId();
        const int assignOperator = static_cast<int>(entry->getVariableAssignOperator());
        if (objectId == COMMON) {
            writeVariable(play ? play->getCommonVariableData(variableId) : nullptr, assignOperator, operand);
            continue;
        }
        // Owner ids that name no objects are dropped here, after the operand was resolved, so a
        // script of such an entry has already run.
        if (objectId != OBJECTS_OVER_TILE && objectId < 1) continue;
        const int qualifier = static_cast<int>(entry->getVariableQualifierId());
        for (Object* object : unique(qualified(objectsOf(objectId, box), qualifier))) {
            data::PlayObjectData* own = object->getPlayObjectData();
            data::PlayVariableData* target = own ? own->getVariableData(variableId) : nullptr;
            // Passing this test also proves that own is not null, which the adjustData() call
            // below relies on.
            if (!target) continue;
            writeVariable(target, assignOperator, operand);
            // Runs only when the target is named by object kind and as the single instance; writes
            // to objects over the tile or to every instance go without it.
            if (objectId >= 1 && qualifier == SINGLE_INSTANCE) own->adjustData();
        }
    }
}

}  // namespace zerv
