// GameManager::attachLoadData: puts a loaded save slot into the running
// scene (scene state, objects, parent-child links). The slot's play state
// itself is put back by loadData (SaveData.cpp).

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "animation/Player.h"
#include "app/CameraRotation.h"
#include "app/GameManager.h"
#include "app/SaveDataFormat.h"
#include "collision/CollisionDetaction.h"
#include "collision/ObjectCollision.h"
#include "data/JsonReader.h"
#include "data/NumberKind.h"
#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/ObjectReappearData.h"
#include "data/ObjectTakeoverStatesData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectPhysicsAnchors.h"
#include "object/ObjectTemplateMove.h"
#include "presentation/Shader.h"
#include "presentation/ShaderValue.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneGravity.h"
#include "scene/SceneLayer.h"
#include "scene/SceneTopMost.h"
#include "scene/SceneVariableTimer.h"

namespace {

using zerv::data::EnumObjectSystemSwitch;
using zerv::data::EnumObjectSystemVariable;
using zerv::data::JsonReader;
using zerv::data::NumberKind;

constexpr int variableId(EnumObjectSystemVariable id) {
    return static_cast<int>(id);
}

using savedata::SavedNumber;
using savedata::savedNumber;
using R = savedata::SavedRecord;

// Reads a saved number as the save's table says (kind and type).
double readSaved(const JsonReader& in, const SavedNumber& number, double fallback = 0.0) {
    switch (number.type) {
        case savedata::SavedType::Int:
            return in.getInt(number.kind, number.name, static_cast<int>(fallback));
        case savedata::SavedType::Uint:
            return in.getUint(number.kind, number.name, static_cast<uint32_t>(fallback));
        case savedata::SavedType::Float:
            return in.getFloat(number.kind, number.name, static_cast<float>(fallback));
    }
    return fallback;
}
int readInt(const JsonReader& in, const SavedNumber& number, int fallback = 0) {
    return static_cast<int>(readSaved(in, number, fallback));
}
// An id as its unsigned bits (-1 reads as 0xFFFFFFFF).
uint32_t readUint(const JsonReader& in, const SavedNumber& number) {
    if (number.type == savedata::SavedType::Uint) return static_cast<uint32_t>(readSaved(in, number));
    return static_cast<uint32_t>(readInt(in, number));
}
float readFloat(const JsonReader& in, const SavedNumber& number, float fallback = 0.0f) {
    return static_cast<float>(readSaved(in, number, fallback));
}

// The range an id or counter must lie in for its record to be read: its
// record's, within what its type holds (so that a record read is never told
// of again by each read of the member).
NumberKind recordRange(const SavedNumber& number) {
    const double lo = number.type == savedata::SavedType::Int || number.type == savedata::SavedType::Uint
                          ? double{std::numeric_limits<int>::min()}
                          : -double{std::numeric_limits<float>::max()};
    const double hi = number.type == savedata::SavedType::Int ? double{std::numeric_limits<int>::max()}
                      : number.type == savedata::SavedType::Uint
                          ? double{std::numeric_limits<uint32_t>::max()}
                          : double{std::numeric_limits<float>::max()};
    return {number.recordKind->name, std::max(lo, number.recordKind->lo),
            std::min(hi, number.recordKind->hi)};
}

// The first id or counter of a record of the kind that is no whole number
// within its record's range; null when there is none. Absent members and
// members of another type pass: they read as their fallbacks.
const SavedNumber* firstOutOfRange(const JsonReader& in, R record) {
    for (const SavedNumber& number : savedata::savedNumbers()) {
        if (number.record != record || !number.recordKind) continue;
        const rapidjson::Value* v = in.find(number.name);
        if (v && v->IsNumber() && !in.getWhole(recordRange(number), number.name)) return &number;
    }
    return nullptr;
}

// The first such member of an object record, or of its connection, child
// or course entries.
const SavedNumber* outOfRangeInObjectRecord(const JsonReader& in) {
    if (const SavedNumber* number = firstOutOfRange(in, R::Object)) return number;
    for (const rapidjson::Value& entry : in.getArray("connectObject"))
        if (const SavedNumber* number = firstOutOfRange(in.over(entry), R::Connection)) return number;
    for (const rapidjson::Value& entry : in.getArray("childObject"))
        if (const SavedNumber* number = firstOutOfRange(in.over(entry), R::Child)) return number;
    return firstOutOfRange(in.member("objectCourseMoveData"), R::CourseMove);
}

// Whether a record may be read: an id or counter that is not finite or
// beyond its range refuses the record (logged), instead of reading as a
// clamped or made-up id.
bool isReadable(const JsonReader& in, const SavedNumber* outOfRange, const char* list, size_t index) {
    if (!outOfRange) return true;
    engine::Log::warning("%.*s: \"%s\" record %zu: \"%s\" is not a whole number from %.17g to %.17g; skipped",
                         static_cast<int>(in.file().size()), in.file().data(), list, index, outOfRange->name,
                         recordRange(*outOfRange).lo, recordRange(*outOfRange).hi);
    return false;
}

// One saved child of a parent: its instance id, follow offset and connect
// id.
struct ChildEntry {
    int instanceId = 0;
    engine::Vec2 offset;
    int connectId = 0;
};
// The saved children of one restored object. The parent is kept itself, not
// by its instance id: objects drawn from the menu counter (start points)
// and from the scene's own share ids, so a parent may bear its child's.
struct ParentEntry {
    engine::RefPtr<zerv::Object> parent;
    std::vector<ChildEntry> children;
};

// What one attachLoadData call works with.
struct Restore {
    GameManager& manager;
    zerv::Scene& scene;
    const zerv::data::ProjectData* project;
    // The save's file, which refusals name.
    std::string file;
    std::vector<ParentEntry> parentChild;
    // The objects restored or made from records, in that order: a child's
    // instance id is looked for among them first.
    std::vector<engine::RefPtr<zerv::Object>> restored;
};

bool isMenuScene(const zerv::Scene& scene) {
    return scene.getSceneData() && scene.getSceneData()->getId() == zerv::Scene::MENU_SCENE_ID;
}

zerv::SceneLayer* sceneLayerOf(const zerv::Scene& scene, int layerId) {
    const auto* layer = scene.getSceneLayerList().find(layerId);
    return layer ? layer->get() : nullptr;
}

// Sets one shader from its record through set and then get; the ignored
// flag follows the record. A kind that is no shader is skipped (logged).
template <class Set, class Get>
void loadShader(const JsonReader& list, const rapidjson::Value& record, const char* where, Set set, Get get) {
    const JsonReader in(record, "saved shader", list.file());
    const int kind = readInt(in, savedNumber(R::Shader, "kind"), -1);
    if (kind < 0 || kind >= zerv::Shader::KIND_COUNT) {
        engine::Log::warning("save data: %s: shader kind %d does not exist; skipped", where, kind);
        return;
    }
    const auto shaderKind = static_cast<zerv::Shader::ShaderKind>(kind);
    set(shaderKind, readFloat(in, savedNumber(R::Shader, "value")),
        readFloat(in, savedNumber(R::Shader, "seconds")));
    zerv::Shader* shader = get(shaderKind);
    if (!shader) {
        engine::Log::warning("save data: %s: shader kind %d could not be set; skipped", where, kind);
        return;
    }
    const bool ignored = in.getBool("ignored");
    zerv::ShaderValue* value = shader->getValue();
    if (value && value->getIgnored() != ignored) {
        value->setIgnored(ignored);
        shader->updateIntensity();
    }
}

// The shader list of the member key of in.
template <class Set, class Get>
void loadShaderList(const JsonReader& in, std::string_view key, const char* where, Set set, Get get) {
    for (const rapidjson::Value& record : in.getArray(key)) loadShader(in, record, where, set, get);
}

void setVariable(zerv::data::PlayObjectData* play, EnumObjectSystemVariable id, double value) {
    if (zerv::data::PlayVariableData* variable = play ? play->getVariableData(variableId(id)) : nullptr)
        variable->setExternalValue(value);
}

// The object's physics body goes where the object now stands, at rest as a
// new body is: a body left behind would pull the object back on its next
// step.
void placePhysicsBody(zerv::Object& object, const engine::Vec2& p, const zerv::Scene& scene) {
    engine::Node* node = object.getphysicsNode();
    if (!node) return;
    const zerv::Player* player = object.getPlayer();
    const engine::Vec2 position =
        player ? player->getPosition() : zerv::Scene::getPositionCocos2dFromScene(p, &scene);
    node->setPosition(position);
    object.setPhysicsNodeOldPosition(position);
    if (auto* body = node->getPhysicsBody<engine::PhysicsBody>()) {
        body->setVelocity(engine::Vec2::ZERO);
        body->setAngularVelocity(0.0f);
        body->resetForces();
    }
}

// Puts a restored object at p (scene coordinates).
void placeRestored(zerv::Object& object, const engine::Vec2& p, const zerv::Scene& scene) {
    object.setPosition(p);
    object.setOldPosition(p);
    object.setPremoveObjectPosition(p);
    zerv::data::PlayObjectData* play = object.getPlayObjectData();
    setVariable(play, EnumObjectSystemVariable::X, p.x);
    setVariable(play, EnumObjectSystemVariable::Y, p.y);
    placePhysicsBody(object, p, scene);
    const zerv::data::PlayVariableData* scaleX =
        play ? play->getVariableData(variableId(EnumObjectSystemVariable::ScalingX)) : nullptr;
    const zerv::data::PlayVariableData* scaleY =
        play ? play->getVariableData(variableId(EnumObjectSystemVariable::ScalingY)) : nullptr;
    if (scaleX && scaleY) {
        const engine::Vec2 scale(static_cast<float>(scaleX->getValue() * 0.01),
                                 static_cast<float>(scaleY->getValue() * 0.01));
        object.setScale(scale);
        if (zerv::Player* player = object.getPlayer()) {
            player->setScaleX(scale.x);
            player->setScaleY(scale.y);
        }
    }
    if (zerv::ObjectCollision* collision = object.getObjectCollision()) {
        collision->initWallHitInfoGroup();
        collision->lateUpdateWallHitInfoGroup();
    }
    // A running template move ends at the next update instead of carrying
    // the object on from where it was before the load.
    zerv::ObjectTemplateMove* move = object.getObjectTemplateMove();
    if (move && move->getObjCommand()) move->setState(zerv::ObjectTemplateMove::EnumState::Ending);
}

// The saved position of a record: an object fixed in the camera (not on a
// menu layer) was saved where it was seen, relative to the camera.
engine::Vec2 savedPosition(const Restore& restore, const JsonReader& in,
                           const zerv::data::ObjectData* definition, const zerv::SceneLayer& layer) {
    const engine::Vec2 p(readFloat(in, savedNumber(R::Object, "px")),
                         readFloat(in, savedNumber(R::Object, "py")));
    const zerv::Camera* camera = restore.scene.getCamera();
    if (!definition || !definition->getFixedInCamera() ||
        layer.getType() == zerv::SceneLayer::EnumType::Menu || !camera)
        return p;
    return zerv::Scene::getPositionSceneFromCocos2d(camera->getPosition() + p, &restore.scene);
}

void loadObjectShaders(zerv::Object& object, const JsonReader& in) {
    zerv::Player* player = object.getPlayer();
    if (!player) return;
    player->removeAllShader();
    loadShaderList(
        in, "shader", "object shader",
        [player](zerv::Shader::ShaderKind kind, float value, float seconds) {
            player->setShader(kind, value, seconds);
        },
        [player](zerv::Shader::ShaderKind kind) { return player->getShader(kind); });
}

void loadConnections(zerv::Object& object, const JsonReader& in) {
    if (!object.getPlayer() || !in.has("connectObject")) return;
    zerv::Object::ConnectObjectLoadLists list;
    for (const rapidjson::Value& entry : in.getArray("connectObject")) {
        const JsonReader e = in.over(entry);
        list.push_back({readInt(e, savedNumber(R::Connection, "instanceId")),
                        readInt(e, savedNumber(R::Connection, "settingId"))});
    }
    object.setConnectObjectLoadList(std::move(list));
}

void loadChildren(Restore& restore, zerv::Object& object, const JsonReader& in) {
    if (!in.has("childObject")) return;
    ParentEntry entry{engine::RefPtr<zerv::Object>(&object), {}};
    for (const rapidjson::Value& child : in.getArray("childObject")) {
        const JsonReader e = in.over(child);
        entry.children.push_back({readInt(e, savedNumber(R::Child, "instanceId")),
                                  engine::Vec2(readFloat(e, savedNumber(R::Child, "offsetX")),
                                               readFloat(e, savedNumber(R::Child, "offsetY"))),
                                  readInt(e, savedNumber(R::Child, "connectId"))});
    }
    if (!entry.children.empty()) restore.parentChild.push_back(std::move(entry));
}

void loadCourseMove(zerv::Object& object, const JsonReader& in) {
    if (!in.has("objectCourseMoveData")) return;
    const JsonReader move = in.member("objectCourseMoveData");
    engine::RefPtr<zerv::Object::CourseMoveLoadData> data = zerv::Object::CourseMoveLoadData::create();
    data->setIsFirst(move.getBool("isFirst"));
    data->setMoveDist(readFloat(move, savedNumber(R::CourseMove, "moveDist")));
    data->setCurrentPointId(readInt(move, savedNumber(R::CourseMove, "currentPointId")));
    data->setCurrentPointIdx(readInt(move, savedNumber(R::CourseMove, "currentPointIdx")));
    data->setLoopCount(readInt(move, savedNumber(R::CourseMove, "loopCount")));
    data->setReverseMove(move.getBool("reverseMove"));
    data->setReverseCourse(move.getBool("reverseCourse"));
    data->setMove(engine::Vec2(readFloat(move, savedNumber(R::CourseMove, "moveX")),
                               readFloat(move, savedNumber(R::CourseMove, "moveY"))));
    data->setCurrentPos(engine::Vec2(readFloat(move, savedNumber(R::CourseMove, "currentPosX")),
                                     readFloat(move, savedNumber(R::CourseMove, "currentPosY"))));
    object.setCourseMoveLoadData(data.get());
}

// The record's play data, bound to the definition, with its object id.
engine::RefPtr<zerv::data::PlayObjectData> playDataOf(const JsonReader& in,
                                                      zerv::data::ObjectData* definition) {
    engine::RefPtr<zerv::data::PlayObjectData> play = zerv::data::PlayObjectData::create(in.get("playData"));
    if (!play) return nullptr;
    play->setup(definition);
    play->setObjectId(readUint(in, savedNumber(R::Object, "objectId")));
    return play;
}

void raiseInstanceCounter(Restore& restore, const JsonReader& in) {
    restore.scene.forceUpdateObjectInstanceId(readInt(in, savedNumber(R::Object, "instanceId")),
                                              isMenuScene(restore.scene));
}

// The scene's timers counting from's own variables count to's variables of
// the same ids from now on (to replaces from as an object's play data); a
// timer whose variable to does not have ends.
void moveVariableTimers(zerv::Scene& scene, const zerv::data::PlayObjectData& from,
                        const zerv::data::PlayObjectData& to) {
    const zerv::Scene::VariableTimerList timers = scene.getVariableTimerList();
    for (const auto& timer : timers) {
        zerv::data::PlayVariableData* counted = timer ? timer->getVariableData() : nullptr;
        if (!counted) continue;
        const auto* own = from.getVariableList().find(counted->getId());
        if (!own || own->get() != counted) continue;
        const auto* moved = to.getVariableList().find(counted->getId());
        if (moved && *moved) {
            timer->setVariableData(moved->get());
        } else {
            scene.endVariableTimer(counted);
        }
    }
}

// Moves a restored object from its layer to its record's. Its physics
// parts and fixed anchors are made again on the new layer: bodies that
// leave with the object's node lose their joints, and anchors left on the
// old layer would stay in the world. The holder of its anchors stays with
// it, to hold those made there.
void moveToLayer(const Restore& restore, zerv::Object& object, zerv::SceneLayer& from, zerv::SceneLayer& to) {
    object.removeAttachedPhysicsParts();
    auto without = [&object](zerv::SceneLayer::ObjectList list) {
        std::erase_if(list, [&object](const auto& entry) { return entry.get() == &object; });
        return list;
    };
    from.setObjectList(without(from.getObjectList()));
    from.setCreateObjectList(without(from.getCreateObjectList()));
    if (object.getParent()) object.removeFromParentAndCleanup(true);
    // The collision components of the old layer's detections go.
    const engine::RefPtr<zerv::ObjectPhysicsAnchors> anchors(zerv::ObjectPhysicsAnchors::find(object));
    object.removeAllComponents();
    // Adding a component schedules the node's update; an object is updated
    // by its layer alone.
    if (anchors && object.addComponent(anchors.get())) object.unscheduleUpdate();
    if (const zerv::data::ObjectData* definition = object.getObjectData()) {
        if (zerv::CollisionDetaction* detection =
                from.getGroupWallCollisionDetection(static_cast<int>(definition->getGroup()))) {
            const std::lock_guard<std::mutex> lock(detection->getMutex());
            detection->registerAllNodesIfPairs();
        }
    }

    to.addObject(&object);
    object.setSceneLayer(&to);
    object.setLayerId(to.getLayerId());
    to.addCollisionDetaction(&object);
    const zerv::data::SceneData* sceneData = restore.scene.getSceneData();
    object.setPhysicsBitMask(to.getLayerId(), sceneData ? sceneData->getId() : -1);
    to.createPhysicsObjectWithObject(&object);
}

// Restores a record into an object of the layer that already exists.
void restoreInto(Restore& restore, zerv::Object& object, zerv::SceneLayer& layer, const JsonReader& in) {
    const engine::RefPtr<zerv::Object> keep(&object);
    zerv::data::ObjectData* definition = object.getObjectData();
    if (engine::RefPtr<zerv::data::PlayObjectData> play = playDataOf(in, definition)) {
        // Timers counting the object's variables go on with the loaded ones.
        if (const zerv::data::PlayObjectData* old = object.getPlayObjectData())
            moveVariableTimers(restore.scene, *old, *play);
        object.setPlayObjectData(play.get());
    }
    object.setUpdateOneshot(true);
    loadConnections(object, in);
    loadChildren(restore, object, in);
    loadCourseMove(object, in);

    zerv::data::PlayObjectData* play = object.getPlayObjectData();
    zerv::data::PlaySwitchData* disabled =
        play ? play->getSwitchData(static_cast<int>(EnumObjectSystemSwitch::Disabled)) : nullptr;
    if ((disabled && disabled->getValue()) || object.getForceDisabled()) {
        if (disabled) disabled->initValue(false);
        object.setVisible(false);
        object.update(0.0f);
        if (disabled) disabled->initValue(true);
    }

    // Placed as creation places it, the camera-fixed one included.
    placeRestored(object, savedPosition(restore, in, definition, layer), restore.scene);

    int actionId = readInt(in, savedNumber(R::Object, "initialActionId"), -1);
    if (actionId < 0 && definition) actionId = definition->getInitialActionId();
    const int direction = readInt(in, savedNumber(R::Object, "directionNo"));
    const int motionId = readInt(in, savedNumber(R::Object, "takeOverAnimMotionId"), -1);
    if (motionId >= 0) {
        object.setCurrentAnimMotionId(motionId);
        if (object.getMoveDirection() != direction + 1) object.setMoveDirection(direction + 1);
    }
    object.playAction(actionId, direction, -1);
    if (zerv::ObjectAction* action = object.getCurrentObjectAction())
        action->setDisableChangingFileSaveSwitchNextExecOtherAction(true);
    loadObjectShaders(object, in);

    zerv::SceneLayer* current = object.getSceneLayer();
    if (current && current != &layer) moveToLayer(restore, object, *current, layer);
    raiseInstanceCounter(restore, in);
    restore.restored.emplace_back(&object);
}

// Makes an object from a record on the layer (null, logged, when it cannot
// be made).
zerv::Object* createFromRecord(Restore& restore, zerv::SceneLayer& layer, const JsonReader& in) {
    const int objectId = readInt(in, savedNumber(R::Object, "objectId"));
    zerv::data::ObjectData* definition =
        restore.project ? restore.project->getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
    if (!definition) {
        engine::Log::warning("save data: object definition %d does not exist; its object is skipped",
                             objectId);
        return nullptr;
    }
    const int layerId = readInt(in, savedNumber(R::Object, "layerId"));
    const int initialActionId = readInt(in, savedNumber(R::Object, "initialActionId"), -1);
    const int direction = readInt(in, savedNumber(R::Object, "directionNo"));
    const engine::Vec2 scale(readFloat(in, savedNumber(R::Object, "sx"), 1.0f),
                             readFloat(in, savedNumber(R::Object, "sy"), 1.0f));
    const int motionId = readInt(in, savedNumber(R::Object, "takeOverAnimMotionId"), -1);
    engine::RefPtr<zerv::Object> object =
        zerv::Object::create(&layer, objectId, initialActionId, savedPosition(restore, in, definition, layer),
                             scale, 0.0f, direction, readInt(in, savedNumber(R::Object, "courseId"), -1),
                             readInt(in, savedNumber(R::Object, "coursePointId"), -1), motionId);
    if (!object) {
        engine::Log::warning("save data: object %d cannot be made on layer %d; skipped", objectId, layerId);
        return nullptr;
    }
    const int prevActionId = readInt(in, savedNumber(R::Object, "prevActionId"), initialActionId);
    object->setPrevObjectActionId(prevActionId);
    if (zerv::ObjectAction* action = object->getCurrentObjectAction()) action->setPreActionID(prevActionId);
    object->setTakeOverAnimMotionId(motionId);
    if (engine::RefPtr<zerv::data::PlayObjectData> play = playDataOf(in, definition))
        object->setPlayObjectData(play.get());

    raiseInstanceCounter(restore, in);
    object->setUpdateOneshot(true);
    loadObjectShaders(*object, in);
    loadConnections(*object, in);
    loadChildren(restore, *object, in);
    loadCourseMove(*object, in);

    const int sceneId = readInt(in, savedNumber(R::Object, "sceneId"));
    const uint32_t partId = readUint(in, savedNumber(R::Object, "scenePartsId"));
    object->setSceneIdOfFirstCreated(sceneId);
    object->setScenePartsId(partId);
    if (sceneId >= 1 && partId >= 1 && restore.project) {
        if (const zerv::data::SceneData* sceneData = restore.project->getSceneData(sceneId))
            object->setScenePartObjectData(sceneData->getScenePartObjectData(partId));
    }
    layer.addCollisionDetaction(object.get());
    object->setId(layer.publishObjectId());

    if (const zerv::data::PlayData* playData = restore.manager.getPlayData()) {
        const zerv::data::PlayVariableData* count =
            playData->getVariableData(objectId, variableId(EnumObjectSystemVariable::InstanceCount));
        const double before = count ? count->getValue() : 0.0;
        const int next =
            before >= 0.0 && before < std::numeric_limits<int>::max() ? static_cast<int>(before) + 1 : 1;
        restore.scene.setObjectInstanceCount(objectId, next);
        if (zerv::data::PlayObjectData* own = object->getPlayObjectData())
            own->setInstanceCount(restore.scene.getObjectInstanceCount(objectId));
        restore.scene.updateObjectInstanceCount(objectId);
    }
    object->setLayerId(layerId);
    const int sceneOfLayer = restore.scene.getSceneData() ? restore.scene.getSceneData()->getId() : -1;
    object->setPhysicsBitMask(layerId, sceneOfLayer);
    layer.addObject(object.get());
    layer.createPhysicsObjectWithObject(object.get());
    if (zerv::ObjectAction* action = object->getCurrentObjectAction())
        action->setDisableChangingFileSaveSwitchNextExecOtherAction(true);
    restore.restored.push_back(object);
    return object.get();
}

void restoreSceneState(Restore& restore, const JsonReader& sceneData, engine::Camera* engineCamera) {
    GameManager::BgmInfoList bgm;
    size_t index = 0;
    for (const rapidjson::Value& record : sceneData.getArray("bgm")) {
        const JsonReader in(record, "saved music", sceneData.file());
        if (!isReadable(in, firstOutOfRange(in, R::Music), "bgm", index++)) continue;
        bgm.push_back({readInt(in, savedNumber(R::Music, "bgmId"), -1), in.getBool("bgmLoop"),
                       readInt(in, savedNumber(R::Music, "bgmVolume")),
                       readInt(in, savedNumber(R::Music, "bgmPan")),
                       readInt(in, savedNumber(R::Music, "bgmPitch"))});
    }
    restore.manager.setLoadedBgm(std::move(bgm));

    if (zerv::SceneGravity* gravity = restore.scene.getGravity()) {
        gravity->setGravity(engine::Vec2(readFloat(sceneData, savedNumber(R::Scene, "gravityX")),
                                         readFloat(sceneData, savedNumber(R::Scene, "gravityY"))));
        gravity->setDuration300(readInt(sceneData, savedNumber(R::Scene, "duration300"), -1));
    }
    if (zerv::Camera* camera = restore.scene.getCamera()) {
        // Compared with where the rotation is heading (its value when
        // idle); a different one is reached at once.
        auto rotate = [](zerv::CameraRotation* rotation, float saved) {
            if (rotation) rotation->setValue(saved, 0.0f);
        };
        rotate(camera->getCameraRotationZ(), readFloat(sceneData, savedNumber(R::Scene, "rotation")));
        rotate(camera->getCameraRotationY(), readFloat(sceneData, savedNumber(R::Scene, "flipX")));
        rotate(camera->getCameraRotationX(), readFloat(sceneData, savedNumber(R::Scene, "flipY")));
    }
    // Read (and told of) whether or not the view is made yet.
    const engine::Vec2 anchor(readFloat(sceneData, savedNumber(R::Scene, "camAnchorX")),
                              readFloat(sceneData, savedNumber(R::Scene, "camAnchorY")));
    if (engineCamera) engineCamera->setAnchorPoint(anchor);

    using Kind = zerv::Shader::ShaderKind;
    if (zerv::SceneBackground* background = restore.scene.getSceneBackground()) {
        loadShaderList(
            sceneData, "bgShaderList", "background",
            [background](Kind kind, float value, float seconds) {
                background->setShader(kind, value, seconds);
            },
            [background](Kind kind) { return background->getShader(kind); });
    }
    if (zerv::SceneTopMost* topMost = restore.scene.getSceneTopMost()) {
        loadShaderList(
            sceneData, "topMostShaderList", "screen",
            [topMost](Kind kind, float value, float seconds) { topMost->setShader(kind, value, seconds); },
            [topMost](Kind kind) { return topMost->getShader(kind); });
        loadShaderList(
            sceneData, "topMostWithMenuShaderList", "screen with menus",
            [topMost](Kind kind, float value, float seconds) {
                topMost->setWithMenuShader(kind, value, seconds);
            },
            [topMost](Kind kind) { return topMost->getWithMenuShader(kind); });
    }
    const JsonReader layers = sceneData.member("sceneLayerEffectList");
    for (const auto& [id, layer] : restore.scene.getSceneLayerList()) {
        if (!layer) continue;
        const std::string name = "layer" + std::to_string(layer->getLayerId());
        if (!layers.has(name)) continue;
        zerv::SceneLayer* target = layer.get();
        loadShaderList(
            layers, name, name.c_str(),
            [target](Kind kind, float value, float seconds) { target->setShader(kind, value, seconds); },
            [target](Kind kind) { return target->getShader(kind); });
    }
}

void restoreTakeoverStates(Restore& restore, std::span<const rapidjson::Value> records) {
    auto& list = restore.manager.getSceneEndTakeoverStatesObjectList();
    size_t index = 0;
    for (const rapidjson::Value& record : records) {
        const JsonReader in(record, "saved take-over state", restore.file);
        if (!isReadable(in, firstOutOfRange(in, R::Takeover), "initEndTakeoverObjList", index++)) continue;
        const int objectId = readInt(in, savedNumber(R::Takeover, "id"), -1);
        zerv::data::ObjectData* definition =
            restore.project ? restore.project->getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
        if (!definition) {
            engine::Log::warning("save data: take-over state of missing definition %d; skipped", objectId);
            continue;
        }
        engine::RefPtr<zerv::data::PlayObjectData> play =
            zerv::data::PlayObjectData::create(in.get("playData"));
        if (!play) continue;
        play->setup(definition);
        engine::RefPtr<zerv::ObjectTakeoverStatesData> state =
            zerv::ObjectTakeoverStatesData::create(play.get());
        if (!state) continue;
        state->setObjectId(objectId);
        state->setSceneId(readInt(in, savedNumber(R::Takeover, "sceneId")));
        state->setSceneLayerId(readInt(in, savedNumber(R::Takeover, "layerId")));
        state->setScenePartsId(readUint(in, savedNumber(R::Takeover, "scenePartsId")));
        state->setActionNo(readInt(in, savedNumber(R::Takeover, "actionNo")));
        state->setDirectionNo(readInt(in, savedNumber(R::Takeover, "directionNo")));
        state->setDispDirection(readInt(in, savedNumber(R::Takeover, "dispDirection")));
        state->setPosition(engine::Vec2(readFloat(in, savedNumber(R::Takeover, "px")),
                                        readFloat(in, savedNumber(R::Takeover, "py"))));
        if (in.has("sx") && in.has("sy"))
            state->setScale(engine::Vec2(readFloat(in, savedNumber(R::Takeover, "sx")),
                                         readFloat(in, savedNumber(R::Takeover, "sy"))));
        state->setTakeOverAnimMotionId(readInt(in, savedNumber(R::Takeover, "takeOverAnimMotionId"), -1));
        list.push_back(state);
    }
}

bool matchesRecord(const zerv::Object& object, const JsonReader& in) {
    const zerv::data::ObjectData* definition = object.getObjectData();
    // Silent: a record is matched against many objects, and restoring it
    // tells what it holds out of range once.
    const auto as32 = [&in](const char* key) -> std::optional<uint32_t> {
        const std::optional<int64_t> v = in.getWhole(NumberKind::Id, key);
        if (!v) return std::nullopt;
        return static_cast<uint32_t>(*v);
    };
    if (!definition || as32("objectId") != definition->getId()) return false;
    return object.getScenePartsId() == 0 || as32("scenePartsId") == object.getScenePartsId();
}

// The first created object of the layer that the record stands for and that
// no record has taken yet.
zerv::Object* untakenMatch(const zerv::SceneLayer& layer, const JsonReader& in,
                           const std::vector<const zerv::Object*>& taken) {
    for (const auto& object : layer.getCreateObjectList()) {
        if (!object || !matchesRecord(*object, in)) continue;
        if (std::find(taken.begin(), taken.end(), object.get()) == taken.end()) return object.get();
    }
    return nullptr;
}

// Makes the object of a record that no existing object stands for, when a
// not-reappear entry of its kind or a placed part of its layer not made yet
// lets it; false when neither does.
bool createFromEntry(Restore& restore, zerv::SceneLayer& layer, const JsonReader& in,
                     std::vector<const zerv::Object*>& taken) {
    const int objectId = readInt(in, savedNumber(R::Object, "objectId"));
    auto& notReappear = restore.manager.getNotReappearObjectList();
    const auto entry = std::find_if(notReappear.begin(), notReappear.end(), [&](const auto& data) {
        return data && data->getObjectId() == objectId;
    });
    if (entry != notReappear.end()) {
        if (const zerv::Object* made = createFromRecord(restore, layer, in)) taken.push_back(made);
        notReappear.erase(entry);
        return true;
    }
    zerv::SceneLayer::ScenePartObjectList uncreated = layer.getUncreateObjectList();
    const auto part = std::find_if(uncreated.begin(), uncreated.end(), [&](const auto& p) {
        return p && static_cast<int>(p->getObjectId()) == objectId &&
               p->getId() == readUint(in, savedNumber(R::Object, "scenePartsId"));
    });
    if (part == uncreated.end()) return false;
    if (const zerv::Object* made = createFromRecord(restore, layer, in)) taken.push_back(made);
    uncreated.erase(part);
    layer.setUncreateObjectList(std::move(uncreated));
    return true;
}

void restoreCreatedObjects(Restore& restore, const std::vector<const rapidjson::Value*>& records) {
    const zerv::Scene::LayerList& layers = restore.scene.getSceneLayerList();
    // Created objects that no record stands for go; the record's layer does
    // not matter here.
    for (const auto& [id, layer] : layers) {
        if (!layer) continue;
        const zerv::SceneLayer::ObjectList created = layer->getCreateObjectList();
        for (const auto& object : created) {
            const bool kept =
                object && std::any_of(records.begin(), records.end(), [&](const rapidjson::Value* r) {
                    return matchesRecord(*object, JsonReader(*r, "saved object", restore.file));
                });
            if (object && !kept) object->removeSelf(false, true);
        }
    }
    // Each record restores into an object of its own layer first, layer by
    // layer in file order.
    std::vector<const zerv::Object*> taken;
    std::vector<size_t> waiting;
    for (const auto& [id, layer] : layers) {
        if (!layer) continue;
        for (size_t index = 0; index < records.size(); ++index) {
            const JsonReader in(*records[index], "saved object", restore.file);
            if (readInt(in, savedNumber(R::Object, "layerId")) != layer->getLayerId()) continue;
            if (zerv::Object* object = untakenMatch(*layer, in, taken)) {
                restoreInto(restore, *object, *layer, in);
                taken.push_back(object);
            } else {
                waiting.push_back(index);
            }
        }
    }
    // A record left over takes an object kept for it on another layer, which
    // moves to the record's layer (an object that left its layer after the
    // save), else its object is made.
    std::vector<size_t> leftovers;
    for (size_t index : waiting) {
        const JsonReader in(*records[index], "saved object", restore.file);
        zerv::SceneLayer* layer = sceneLayerOf(restore.scene, readInt(in, savedNumber(R::Object, "layerId")));
        if (!layer) continue;
        zerv::Object* object = nullptr;
        for (const auto& [id, other] : layers) {
            if (other && other.get() != layer && (object = untakenMatch(*other, in, taken))) break;
        }
        if (object) {
            restoreInto(restore, *object, *layer, in);
            taken.push_back(object);
        } else if (!createFromEntry(restore, *layer, in, taken)) {
            leftovers.push_back(index);
        }
    }
    for (size_t index : leftovers) {
        const JsonReader in(*records[index], "saved object", restore.file);
        zerv::SceneLayer* layer = sceneLayerOf(restore.scene, readInt(in, savedNumber(R::Object, "layerId")));
        if (layer) createFromRecord(restore, *layer, in);
    }
    // Records of a layer the scene does not have are neither restored nor
    // created.
    for (const rapidjson::Value* record : records) {
        const JsonReader in(*record, "saved object", restore.file);
        if (!sceneLayerOf(restore.scene, readInt(in, savedNumber(R::Object, "layerId"))))
            engine::Log::warning(
                "save data: object %d is on layer %d, which the scene does not have; skipped",
                readInt(in, savedNumber(R::Object, "objectId")),
                readInt(in, savedNumber(R::Object, "layerId")));
    }
}

void restorePlayers(Restore& restore, const rapidjson::Value& players) {
    const auto playerGroup = static_cast<int>(zerv::data::ObjectData::EnumObjGroup::Player);
    for (const auto& object :
         restore.scene.getObjectAllObjGroup(playerGroup, false, zerv::SceneLayer::EnumType::Scene))
        if (object) object->removeSelf(false, true);
    if (!players.IsObject()) return;
    size_t index = 0;
    for (const auto& member : players.GetObject()) {
        const JsonReader in(member.value, "saved object", restore.file);
        if (!isReadable(in, outOfRangeInObjectRecord(in), "playerDataList", index++)) continue;
        const int objectId = readInt(in, savedNumber(R::Object, "objectId"));
        const zerv::data::ObjectData* definition =
            restore.project ? restore.project->getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
        if (definition && definition->getTestplayOnly()) continue;
        zerv::SceneLayer* layer = sceneLayerOf(restore.scene, readInt(in, savedNumber(R::Object, "layerId")));
        if (!layer) {
            engine::Log::warning(
                "save data: player object %d is on layer %d, which the scene does not have; skipped",
                objectId, readInt(in, savedNumber(R::Object, "layerId")));
            continue;
        }
        createFromRecord(restore, *layer, in);
    }
}

// The live objects by instance id: those restored or made from records
// first, in that order, then the scene's.
using ObjectsById = std::unordered_map<int, std::vector<zerv::Object*>>;

ObjectsById objectsById(const Restore& restore, const std::unordered_set<const zerv::Object*>& live,
                        const zerv::Scene::ObjectArray& objects) {
    ObjectsById byId;
    for (const auto& object : restore.restored)
        if (live.contains(object.get())) byId[object->getInstanceId()].push_back(object.get());
    for (const auto& object : objects) byId[object->getInstanceId()].push_back(object.get());
    return byId;
}

void relinkParents(Restore& restore) {
    const zerv::Scene::ObjectArray objects =
        restore.scene.getObjectAll(zerv::SceneLayer::EnumType::SceneAndMenu);
    std::unordered_set<const zerv::Object*> live;
    for (const auto& object : objects) live.insert(object.get());
    const ObjectsById byId = objectsById(restore, live, objects);
    for (const ParentEntry& entry : restore.parentChild) {
        zerv::Object* parent = entry.parent.get();
        // A parent that a later step of the load replaced (a player object
        // restored, then made again from its player record) leaves its
        // children to the one that replaced it.
        if (!live.contains(parent)) continue;
        size_t missing = 0;
        int firstMissing = 0;
        for (const ChildEntry& child : entry.children) {
            // Never the parent itself, which may bear its child's id.
            const auto candidates = byId.find(child.instanceId);
            zerv::Object* found = nullptr;
            if (candidates != byId.end()) {
                const auto other =
                    std::find_if(candidates->second.begin(), candidates->second.end(),
                                 [parent](const zerv::Object* object) { return object != parent; });
                if (other != candidates->second.end()) found = *other;
            }
            if (!found) {
                if (missing++ == 0) firstMissing = child.instanceId;
                continue;
            }
            parent->addChildObject(found, child.offset, child.connectId);
        }
        // One line for all of a parent's, however long its list.
        if (missing > 0)
            engine::Log::warning(
                "save data: %zu child object(s) of instance %d do not exist (the first: instance %d); "
                "skipped",
                missing, parent->getInstanceId(), firstMissing);
    }
}

}  // namespace

void GameManager::attachLoadData() {
    zerv::Scene* scene = _currentScene.get();
    if (!scene) {
        dropSaveForLoad();
        return;
    }
    zerv::Camera* camera = scene->getCamera();
    if (camera) camera->update(0.0f);
    engine::Camera* engineCamera = camera ? camera->getCamera() : nullptr;

    rapidjson::Document scratch;
    const rapidjson::Document* document = saveForLoad(scratch);
    if (!document) return;
    // Refusals name the slot's file (the slot variable was checked when the
    // save was read).
    const zerv::data::PlayVariableData* slotVariable =
        _playData ? _playData->getCommonVariableData(
                        static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot))
                  : nullptr;
    const double slot = slotVariable ? std::trunc(slotVariable->getValue()) : std::nan("");
    const bool named = slot >= std::numeric_limits<int>::min() && slot <= std::numeric_limits<int>::max();
    Restore restore{*this,
                    *scene,
                    _projectData.get(),
                    named ? getSaveFilePath(static_cast<int>(slot)) : std::string("save data"),
                    {},
                    {}};
    const JsonReader in(*document, "save", restore.file);

    if (_loadBit & 4) restoreSceneState(restore, in.member("sceneData"), engineCamera);
    if (_loadBit & 8) {
        restoreTakeoverStates(restore, in.getArray("initEndTakeoverObjList"));
        std::vector<const rapidjson::Value*> created;
        size_t index = 0;
        for (const rapidjson::Value& record : in.getArray("initObjDataList"))
            if (isReadable(in, outOfRangeInObjectRecord(in.over(record)), "initObjDataList", index++))
                created.push_back(&record);
        if (!created.empty() && !scene->getSceneLayerList().empty()) restoreCreatedObjects(restore, created);
    }
    if (_loadBit & 4) restorePlayers(restore, in.get("playerDataList"));
    relinkParents(restore);
    for (const auto& object : scene->getObjectAll(zerv::SceneLayer::EnumType::SceneAndMenu))
        if (zerv::data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr)
            play->adjustData();
    _loadBit = LOAD_BIT_ALL;
    // The load is over: the save kept for it goes.
    dropSaveForLoad();
}
