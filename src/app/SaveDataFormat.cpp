/*
 * Builds the JSON document of a save slot from the running scene, and checks that a parsed
 * document has the parts a load relies on. On the writing side writeSave drives everything: it
 * takes the scene's own state first, then the object records, the takeover records, the plugin
 * text and the play data. The record builders share shaderList and the small add helpers, and take
 * their memory from the document's allocator, so the values live only as long as that document.
 * Absent parts of the scene mostly become neutral values or empty containers instead of stopping
 * the save. On the reading side missingMember is called on a freshly parsed document before its
 * members are used.
 */
#include "app/SaveDataFormat.h"

#include <cmath>
#include <limits>
#include <string>

#include "app/CameraRotation.h"
#include "data/ObjectData.h"
#include "data/ObjectActionData.h"
#include "data/ObjectReappearData.h"
#include "data/ObjectTakeoverStatesData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/SceneData.h"
#include "engine/render/Camera.h"
#include "animation/Player.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectCourseMove.h"
#include "presentation/AudioInfo.h"
#include "presentation/AudioManager.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"
#include "presentation/ShaderValue.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneBackground.h"
#include "scene/SceneGravity.h"
#include "scene/SceneLayer.h"
#include "scene/SceneTopMost.h"
#include "scene/ValueTimer.h"

namespace savedata {

namespace {

// Copies the bytes into the allocator, so a key built on the spot, such as "layer3", may be a
// temporary. The length is passed along, so a zero byte inside the text does not cut it short.
rapidjson::Value text(const std::string& value, Allocator& allocator) {
    return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator);
}

// The name is only referred to, not copied: pass a string literal, or something else that outlives
// the document. The value is taken by value because AddMember moves out of it and leaves it null,
// which lets callers hand in temporaries.
void add(rapidjson::Value& object, const char* name, rapidjson::Value value, Allocator& allocator) {
    object.AddMember(rapidjson::StringRef(name), value, allocator);
}

// T picks the JSON type: a bool becomes true or false, an unsigned stays unsigned, and callers
// widen floats to double first. As in add, the name must outlive the document.
template <class T>
void addNumber(rapidjson::Value& object, const char* name, T value, Allocator& allocator) {
    object.AddMember(rapidjson::StringRef(name), value, allocator);
}

// A shader without a value object still gets all four members, with 0.0, 0.0 and false, so the
// record has the same shape either way.
rapidjson::Value shaderRecord(const zerv::Shader& shader, Allocator& allocator) {
    rapidjson::Value record(rapidjson::kObjectType);
    const zerv::ShaderValue* value = shader.getValue();
    addNumber(record, "kind", static_cast<int>(shader.getKind()), allocator);
    addNumber(record, "value", value ? static_cast<double>(value->getValue()) : 0.0, allocator);
    addNumber(record, "seconds", value ? static_cast<double>(value->getSeconds()) : 0.0, allocator);
    addNumber(record, "ignored", value && value->getIgnored(), allocator);
    return record;
}

rapidjson::Value bgmList(Allocator& allocator) {
    rapidjson::Value list(rapidjson::kArrayType);
    // Asked before getInstance, so a run without an audio manager gives an empty list.
    if (!AudioManager::hasInstance()) return list;
    const AudioManager* audio = AudioManager::getInstance();
    const AudioManager::SoundList& sounds = audio->getBgmList();
    // The records follow the order of the id list. One id can have several instances playing, and
    // each audible one gets its own record with the same bgmId.
    for (int id : audio->getBgmIdList()) {
        const auto* instances = sounds.find(id);
        if (!instances || !*instances) continue;
        for (const auto& [audioId, info] : **instances) {
            if (!info) continue;
            const zerv::ValueTimer<float>* timer = info->getVolumeTimer();
            // An instance without a volume timer counts as full volume: 1.0 is written as 100.
            const int volume = savedBgmVolume(timer ? timer->getValue() : 1.0f);
            if (volume < 0) continue;
            rapidjson::Value record(rapidjson::kObjectType);
            addNumber(record, "bgmId", id, allocator);
            addNumber(record, "bgmLoop", info->getLoop(), allocator);
            addNumber(record, "bgmVolume", volume, allocator);
            addNumber(record, "bgmPan", info->getPan(), allocator);
            addNumber(record, "bgmPitch", info->getPitch(), allocator);
            // PushBack moves the record and leaves it null, which is why a new one is made on each
            // pass.
            list.PushBack(record, allocator);
        }
    }
    return list;
}

rapidjson::Value sceneData(zerv::Scene& scene, Allocator& allocator) {
    rapidjson::Value out(rapidjson::kObjectType);
    // Written even without scene data, as -1, because missingMember refuses a save that has no
    // integer sceneId.
    addNumber(out, "sceneId", scene.getSceneData() ? scene.getSceneData()->getId() : -1, allocator);
    // A missing background or top-most part passes a null texture on to shaderList, so these three
    // lists are present in the save even when empty.
    const zerv::SceneBackground* background = scene.getSceneBackground();
    add(out, "bgShaderList", shaderList(background ? background->getRenderTexture() : nullptr, allocator),
        allocator);
    const zerv::SceneTopMost* topMost = scene.getSceneTopMost();
    add(out, "topMostShaderList", shaderList(topMost ? topMost->getRenderTexture() : nullptr, allocator),
        allocator);
    add(out, "topMostWithMenuShaderList",
        shaderList(topMost ? topMost->getWithMenuRenderTexture() : nullptr, allocator), allocator);

    rapidjson::Value layers(rapidjson::kObjectType);
    // Keyed by the layer's own id, so layer 3 becomes "layer3". A layer without a render texture
    // gets no member at all, rather than an empty list.
    for (const auto& [layerId, layer] : scene.getSceneLayerList()) {
        if (!layer || !layer->getRenderTexture()) continue;
        layers.AddMember(text("layer" + std::to_string(layer->getLayerId()), allocator),
                         shaderList(layer->getRenderTexture(), allocator), allocator);
    }
    add(out, "sceneLayerEffectList", std::move(layers), allocator);

    // Either the scene's camera or the engine camera inside it may be absent; the anchor is then
    // the zero vector.
    const zerv::Camera* camera = scene.getCamera();
    const engine::Camera* engineCamera = camera ? camera->getCamera() : nullptr;
    const engine::Vec2 anchor = engineCamera ? engineCamera->getAnchorPoint() : engine::Vec2::ZERO;
    addNumber(out, "camAnchorX", static_cast<double>(anchor.x), allocator);
    addNumber(out, "camAnchorY", static_cast<double>(anchor.y), allocator);
    auto rotation = [](const zerv::CameraRotation* timer) {
        return timer ? static_cast<double>(timer->getValue()) : 0.0;
    };
    // The flip names cross over the axes: flipX holds the turn about the Y axis, which mirrors
    // left and right, and flipY the turn about the X axis. Swapping them to match the letters
    // would change what existing saves mean.
    addNumber(out, "rotation", rotation(camera ? camera->getCameraRotationZ() : nullptr), allocator);
    addNumber(out, "flipX", rotation(camera ? camera->getCameraRotationY() : nullptr), allocator);
    addNumber(out, "flipY", rotation(camera ? camera->getCameraRotationX() : nullptr), allocator);

    const zerv::SceneGravity* gravity = scene.getGravity();
    const engine::Vec2 vector = gravity ? gravity->getGravity() : engine::Vec2::ZERO;
    addNumber(out, "gravityX", static_cast<double>(vector.x), allocator);
    addNumber(out, "gravityY", static_cast<double>(vector.y), allocator);
    // Counted in 1/300 s, so 150 is half a second left.
    addNumber(out, "duration300", gravity ? gravity->getDuration300() : 0, allocator);
    add(out, "bgm", bgmList(allocator), allocator);
    return out;
}

rapidjson::Value takeoverRecord(const zerv::ObjectTakeoverStatesData& state, Allocator& allocator) {
    rapidjson::Value record(rapidjson::kObjectType);
    addNumber(record, "id", state.getObjectId(), allocator);
    addNumber(record, "layerId", state.getSceneLayerId(), allocator);
    addNumber(record, "px", static_cast<double>(state.getPosition().x), allocator);
    addNumber(record, "py", static_cast<double>(state.getPosition().y), allocator);
    addNumber(record, "sx", static_cast<double>(state.getScale().x), allocator);
    addNumber(record, "sy", static_cast<double>(state.getScale().y), allocator);
    const zerv::data::PlayObjectData* play = state.getPlayObjectData();
    // Without play data an empty object is written, so the member is an object in either case.
    add(record, "playData", play ? play->json(allocator) : rapidjson::Value(rapidjson::kObjectType), allocator);
    addNumber(record, "sceneId", state.getSceneId(), allocator);
    addNumber(record, "scenePartsId", state.getScenePartsId(), allocator);
    addNumber(record, "actionNo", state.getActionNo(), allocator);
    addNumber(record, "directionNo", state.getDirectionNo(), allocator);
    addNumber(record, "dispDirection", state.getDispDirection(), allocator);
    addNumber(record, "takeOverAnimMotionId", state.getTakeOverAnimMotionId(), allocator);
    return record;
}

// An object on no layer counts as not being on a menu. objectRecord uses this to keep the plain
// position of menu objects, even those fixed in the camera.
bool onMenuLayer(const zerv::Object& object) {
    const zerv::SceneLayer* layer = object.getSceneLayer();
    return layer && layer->getType() == zerv::SceneLayer::EnumType::Menu;
}

}  // namespace

int savedBgmVolume(float volume) {
    // Written as a negated comparison so that NaN, which fails every comparison, also counts as
    // silent, along with zero and negative volumes.
    if (!(volume > 0.0f)) return -1;
    // Cuts off instead of rounding: 0.5 gives 50, while 0.29, held in a float as slightly less,
    // gives 28. A volume of 0.005 gives 0.5, cut to 0, and the next line raises it to 1 so that it
    // is not read as the 0 of a load.
    const double percent = std::trunc(static_cast<double>(volume) * 100.0);
    if (percent < 1.0) return 1;
    // Converting a double beyond the int range is undefined in C++, so huge or infinite volumes
    // are capped before the cast.
    return percent > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : static_cast<int>(percent);
}

rapidjson::Value shaderList(const zerv::RenderTextureCtrl* texture, Allocator& allocator) {
    rapidjson::Value list(rapidjson::kArrayType);
    if (!texture) return list;
    for (const auto& shader : texture->getShaderList())
        if (shader) list.PushBack(shaderRecord(*shader, allocator), allocator);
    return list;
}

// Most members are written for every object, with -1, 0 or an empty container where the object
// lacks the part. Only "shader" and "objectCourseMoveData" are left out when there is nothing to
// store.
rapidjson::Value objectRecord(const zerv::Object& object, Allocator& allocator) {
    rapidjson::Value record(rapidjson::kObjectType);
    const zerv::data::ObjectData* definition = object.getObjectData();
    addNumber(record, "objectId", definition ? definition->getId() : 0u, allocator);
    addNumber(record, "instanceId", object.getInstanceId(), allocator);
    addNumber(record, "layerId", object.getLayerId(), allocator);
    // An object fixed in the camera is kept where it is seen.
    const bool inCamera = definition && definition->getFixedInCamera() && !onMenuLayer(object);
    const engine::Vec2 position = inCamera ? object.getObjectPosInCamera() : object.getPosition();
    addNumber(record, "px", static_cast<double>(position.x), allocator);
    addNumber(record, "py", static_cast<double>(position.y), allocator);
    addNumber(record, "sx", static_cast<double>(object.getScaleX()), allocator);
    addNumber(record, "sy", static_cast<double>(object.getScaleY()), allocator);
    addNumber(record, "sceneId", object.getSceneIdOfFirstCreated(), allocator);
    addNumber(record, "scenePartsId", object.getScenePartsId(), allocator);
    // The action running at the time of the save is stored under "initialActionId"; -1 means none
    // is running.
    const zerv::ObjectAction* action = object.getCurrentObjectAction();
    const zerv::data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    addNumber(record, "initialActionId", actionData ? static_cast<int>(actionData->getId()) : -1, allocator);
    addNumber(record, "prevActionId", object.getPrevObjectActionId(), allocator);
    addNumber(record, "directionNo", object.getMoveDirection(), allocator);
    const zerv::data::ObjectReappearData* reappear = object.getObjectReappearData();
    addNumber(record, "courseId", reappear ? reappear->getInitialCourseId() : -1, allocator);
    addNumber(record, "coursePointId", reappear ? reappear->getInitialCoursePointId() : -1, allocator);
    addNumber(record, "takeOverAnimMotionId", object.getTakeOverAnimMotionId(), allocator);
    const zerv::data::PlayObjectData* play = object.getPlayObjectData();
    add(record, "playData", play ? play->json(allocator) : rapidjson::Value(rapidjson::kObjectType), allocator);
    const zerv::Player* player = object.getPlayer();
    if (player && player->getRenderTexture())
        add(record, "shader", shaderList(player->getRenderTexture(), allocator), allocator);

    rapidjson::Value connections(rapidjson::kArrayType);
    for (const auto& connected : object.getConnectObjectList()) {
        if (!connected) continue;
        rapidjson::Value entry(rapidjson::kObjectType);
        addNumber(entry, "instanceId", connected->getInstanceId(), allocator);
        // The setting the load makes the connection from again.
        const auto* connection = dynamic_cast<const zerv::ConnectObject*>(connected.get());
        const zerv::data::ObjectConnectSettingData* setting =
            connection ? connection->getObjectConnectSettingData() : nullptr;
        // A connected object that is not a ConnectObject, or has no setting, is still listed, with
        // -1.
        addNumber(entry, "settingId", setting ? static_cast<int>(setting->getId()) : -1, allocator);
        connections.PushBack(entry, allocator);
    }
    add(record, "connectObject", std::move(connections), allocator);

    rapidjson::Value children(rapidjson::kArrayType);
    // The cast serves only to call the getter on a const object. Children are listed by instance
    // id and not nested, so this does not recurse; a child's full record is written only if
    // writeSave reaches it through its own lists.
    for (const auto& child : const_cast<zerv::Object&>(object).getChildrenObjectList()) {
        if (!child) continue;
        rapidjson::Value entry(rapidjson::kObjectType);
        addNumber(entry, "instanceId", child->getInstanceId(), allocator);
        const engine::Vec2 offset = child->getParentFollowPosOffset();
        addNumber(entry, "offsetX", static_cast<double>(offset.x), allocator);
        addNumber(entry, "offsetY", static_cast<double>(offset.y), allocator);
        addNumber(entry, "connectId", child->getParentFollowConnectId(), allocator);
        children.PushBack(entry, allocator);
    }
    add(record, "childObject", std::move(children), allocator);

    // An object with a course mover but no course is treated like one without a mover.
    const zerv::ObjectCourseMove* course = object.getObjectCourseMove();
    if (course && course->getCourse()) {
        rapidjson::Value move(rapidjson::kObjectType);
        addNumber(move, "isFirst", course->getIsFirst(), allocator);
        addNumber(move, "moveDist", static_cast<double>(course->getMoveDist()), allocator);
        addNumber(move, "currentPointId", course->getCurrentPointId(), allocator);
        addNumber(move, "currentPointIdx", course->getCurrentPointIdx(), allocator);
        addNumber(move, "loopCount", course->getLoopCount(), allocator);
        addNumber(move, "reverseMove", course->getReverseMove(), allocator);
        addNumber(move, "reverseCourse", course->getReverseCourse(), allocator);
        addNumber(move, "moveX", static_cast<double>(course->getMove().x), allocator);
        addNumber(move, "moveY", static_cast<double>(course->getMove().y), allocator);
        addNumber(move, "currentPosX", static_cast<double>(course->getCurrentPos().x), allocator);
        addNumber(move, "currentPosY", static_cast<double>(course->getCurrentPos().y), allocator);
        add(record, "objectCourseMoveData", std::move(move), allocator);
    }
    return record;
}

// AddMember appends without looking for an existing name, so filling a document twice would leave
// duplicate members. An empty pluginInternals is written as the text "{}", the same text loadData
// hands the plugins when the member is absent.
void writeSave(rapidjson::Document& document, zerv::Scene& scene, const zerv::data::PlayData& playData,
               const TakeoverList& takeovers, const std::string& pluginInternals) {
    Allocator& allocator = document.GetAllocator();
    add(document, "sceneData", sceneData(scene, allocator), allocator);

    rapidjson::Value players(rapidjson::kObjectType);
    const auto playerGroup = static_cast<int>(zerv::data::ObjectData::EnumObjGroup::Player);
    // Only objects of the player group on layers of type Scene are taken. Each is keyed by its
    // instance id, so instance 12 becomes "instance12".
    for (const auto& object : scene.getObjectAllObjGroup(playerGroup, false, zerv::SceneLayer::EnumType::Scene)) {
        if (!object) continue;
        players.AddMember(text("instance" + std::to_string(object->getInstanceId()), allocator),
                          objectRecord(*object, allocator), allocator);
    }
    add(document, "playerDataList", std::move(players), allocator);

    rapidjson::Value created(rapidjson::kArrayType);
    // The objects of all layers go into one flat array; the "layerId" in each record tells which
    // layer an object belongs to.
    for (const auto& [layerId, layer] : scene.getSceneLayerList()) {
        if (!layer) continue;
        for (const auto& object : layer->getCreateObjectList())
            if (object) created.PushBack(objectRecord(*object, allocator), allocator);
    }
    add(document, "initObjDataList", std::move(created), allocator);

    rapidjson::Value takeoverList(rapidjson::kArrayType);
    for (const auto& state : takeovers)
        if (state) takeoverList.PushBack(takeoverRecord(*state, allocator), allocator);
    add(document, "initEndTakeoverObjList", std::move(takeoverList), allocator);

    // Referred to, not copied: the plugins' text may be megabytes.
    add(document, "scriptPluginInternals",
        pluginInternals.empty()
            ? rapidjson::Value(rapidjson::StringRef("{}"))
            : rapidjson::Value(rapidjson::StringRef(
                  pluginInternals.data(), static_cast<rapidjson::SizeType>(pluginInternals.size()))),
        allocator);
    // Has to stay last: copyData removes this member and appends a new one. RapidJSON fills the
    // gap of a removed member with the last one, so removing the last leaves the order of the
    // others alone.
    add(document, "playData", playData.saveData(allocator), allocator);
}

const char* missingMember(const rapidjson::Value& document) {
    // Must come first, as FindMember may only be called on an object. The messages are string
    // literals, so the caller can log them without freeing anything.
    if (!document.IsObject()) return "it is not a JSON object";
    const auto sceneData = document.FindMember("sceneData");
    if (sceneData == document.MemberEnd() || !sceneData->value.IsObject())
        return "\"sceneData\" is missing or not an object";
    const auto sceneId = sceneData->value.FindMember("sceneId");
    // IsInt takes only whole numbers within the int range: 7 passes, but 7.0 is parsed as a double
    // and is refused, as is "7" in quotes.
    if (sceneId == sceneData->value.MemberEnd() || !sceneId->value.IsInt())
        return "\"sceneData\" has no integer \"sceneId\"";
    // loadData and copyData index "playData" directly, without a check of their own, so they
    // depend on this one.
    const auto playData = document.FindMember("playData");
    if (playData == document.MemberEnd() || !playData->value.IsObject())
        return "\"playData\" is missing or not an object";
    return nullptr;
}

}  // namespace savedata
