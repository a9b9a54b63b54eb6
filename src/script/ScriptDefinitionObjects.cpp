/*
 * Shows the project's definitions to scripts: settings, objects, scenes with their layers, tiles
 * and slopes, tilesets, texts, sounds, voices and portals, and also the layers of the running
 * scene. A `get` copies simple fields of a record into a new script object and stores the id on
 * it; the object's functions later read that id from their receiver and look the record up again
 * in the current project. The Kind structs supply what differs between record types, and shared
 * templates do the rest. Two parts work differently: `operatable` reads and writes the shared
 * definition itself, and scene instances act on the current scene instead of project data.
 */
#include "script/ScriptDefinitionObjects.h"

#include <cstdint>
#include <limits>
#include <list>
#include <string>
#include <typeinfo>
#include <vector>

#include <js/Conversions.h>
#include <js/PropertyAndElement.h>

#include "app/GameManager.h"
#include "data/AreaSettingData.h"
#include "data/LayerData.h"
#include "data/ObjectData.h"
#include "data/OthersSlopeData.h"
#include "data/PlayerCharacterData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/ScenePartOthersData.h"
#include "data/SeData.h"
#include "data/TextData.h"
#include "data/Tile.h"
#include "data/TilesetData.h"
#include "data/TransitionPortalData.h"
#include "data/VoiceData.h"
#include "engine/script/NodeBinding.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "script/ScriptNativeCall.h"
#include "script/ScriptProperty.h"
#include "script/ScriptRecordKind.h"
#include "script/ScriptSubObject.h"

namespace {

using zerv::ScriptNativeCall;
using zerv::registerScriptRecordKind;
using zerv::scriptProject;
using zerv::scriptRecordGet;
using zerv::scriptRecordGetIdByName;
using zerv::scriptRecordIds;
using zerv::scriptTopLevelIdByName;
using zerv::scriptTopLevelIds;
namespace data = zerv::data;

// Holds nothing but the end mark, for a sub-object that has properties and no functions.
const JSFunctionSpec kNoFunctions[] = {JS_FS_END};

// --- settings and player characters -----------------------------------------------------------------

bool playerCharacterGetCount(JSContext* cx, unsigned argc, JS::Value* vp) {
    // The receiver's `index` is the player slot stored by playerCharactersGet, and the result is
    // the length of that slot's character list. A missing project, missing character data or an
    // unknown slot fails the call with null.
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    const data::ProjectData* p = scriptProject();
    int index = 0;
    if (!p || !p->getPlayerCharacterData() || !call.readReceiverId("index", &index)) return call.fail();
    const std::vector<int>* list = p->getPlayerCharacterData()->getPlayerCharacterList(index);
    if (!list) return call.fail();
    call.setInt(static_cast<int>(list->size()));
    return true;
}

// The position counts from 0 within the slot's list. With a list of 4 and 9, get(1) gives 9 and
// get(2) fails.
bool playerCharacterGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int position = 0;
    if (!call.readInt32(0, &position)) return call.fail();
    const data::ProjectData* p = scriptProject();
    int index = 0;
    if (!p || !p->getPlayerCharacterData() || !call.readReceiverId("index", &index)) return call.fail();
    const std::vector<int>* list = p->getPlayerCharacterData()->getPlayerCharacterList(index);
    // The sign is checked before the cast, since a negative position would turn into a huge
    // size_t.
    if (!list || position < 0 || static_cast<size_t>(position) >= list->size()) return call.fail();
    call.setInt((*list)[static_cast<size_t>(position)]);
    return true;
}

// The number is a constant of the data class and says nothing about how many slots are filled. It
// still needs a project, without which the call fails.
bool playerCharactersGetCount(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    if (!scriptProject()) return call.fail();
    call.setInt(data::PlayerCharacterData::PLAYER_COUNT);
    return true;
}

// The object carries nothing but its slot number. Whether the project has character data is not
// checked here; getCount and get of the object do that when they are called.
bool playerCharactersGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    static const JSClass kClass = {"playerCharacter", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("getCount", playerCharacterGetCount, 0, 0),
                                                ENGINE_FN("get", playerCharacterGet, 0, 0), JS_FS_END};
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int index = 0;
    if (!call.readId(0, &index) || !scriptProject() || index < 0 || index >= data::PlayerCharacterData::PLAYER_COUNT)
        return call.fail();
    JS::RootedObject object(cx, call.makeResultObject(&kClass, kFunctions));
    if (!object || !setScriptPlainProperty(cx, object, "index", index)) return call.fail();
    call.setObject(object);
    return true;
}

// --- objects ----------------------------------------------------------------------------------------

const data::ObjectData* objectOf(int objectId) {
    // The cast turns a negative id into a large one, -1 into 4294967295, and it is looked up as
    // that number.
    const data::ProjectData* p = scriptProject();
    return p ? p->getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
}

// The operatable flag of the definition named by the receiver's objectId.
bool operatableGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Runs whenever a script reads `operatable`, so an older value object shows a later change
    // too. The `name` next to it was copied when the object was made and does not follow.
    ScriptNativeCall call(cx, argc, vp);
    int objectId = 0;
    if (!call.readReceiverId("objectId", &objectId)) return call.fail();
    const data::ObjectData* object = objectOf(objectId);
    if (!object) return call.fail();
    call.setBool(object->getOperatable());
    return true;
}

// Writes the flag on the shared definition: every instance and every later
// value object sees it for the rest of the run.
bool operatableSet(JSContext* cx, unsigned argc, JS::Value* vp) {
    // As a property setter it receives the assigned value as argument 0. The definition is found
    // first, so an assignment to an object that no longer exists fails whatever the value is.
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int objectId = 0;
    if (!call.readReceiverId("objectId", &objectId)) return call.fail();
    const data::ProjectData* p = scriptProject();
    data::ObjectData* object = p ? p->getObjectData(static_cast<uint32_t>(objectId)) : nullptr;
    if (!object) return call.fail();
    JS::HandleValue value = call.arg(0);
    bool operatable = false;
    if (value.isBoolean()) {
        // Booleans are taken as they are; for numbers 0 clears the flag and others set it, so 0.5
        // sets it. Strings, null and objects fail without touching the definition.
        operatable = value.toBoolean();
    } else if (value.isNumber()) {
        operatable = value.toNumber() != 0;
    } else {
        return call.fail();
    }
    object->setOperatable(operatable);
    call.setUndefined();
    return true;
}

// The five record lists of an object definition.
enum class ObjectPart { Bullets, Actions, Viewports, Switches, Variables };

// The classes are held by value and their addresses go to the script engine, so an entry has to
// stay in place as long as objects made from it exist.
struct ObjectPartInfo {
    JSClass listClass;
    JSClass recordClass;
    const char* idProperty;
};

// The enum value is the index, so the rows must keep the order of ObjectPart: Viewports is 2 and
// takes the third row. The static table also gives the classes a lifetime and address that last.
const ObjectPartInfo& infoOf(ObjectPart part) {
    static const ObjectPartInfo kInfo[] = {
        {{"bullets", 0, nullptr, nullptr, nullptr, nullptr}, {"bullet", 0, nullptr, nullptr, nullptr, nullptr},
         "bulletId"},
        {{"actions", 0, nullptr, nullptr, nullptr, nullptr}, {"action", 0, nullptr, nullptr, nullptr, nullptr},
         "actionId"},
        {{"viewports", 0, nullptr, nullptr, nullptr, nullptr}, {"viewport", 0, nullptr, nullptr, nullptr, nullptr},
         "viewportId"},
        {{"switches", 0, nullptr, nullptr, nullptr, nullptr}, {"switch", 0, nullptr, nullptr, nullptr, nullptr},
         "switchId"},
        {{"variables", 0, nullptr, nullptr, nullptr, nullptr}, {"variable", 0, nullptr, nullptr, nullptr, nullptr},
         "variableId"},
    };
    return kInfo[static_cast<int>(part)];
}

// The definition of the receiver's objectId when the part's records are
// available (bullets and viewports only while their flag is set); null
// otherwise. False when objectId is no number.
bool partOwner(ScriptNativeCall& call, ObjectPart part, const data::ObjectData** out) {
    // Callers have to tell two outcomes apart: false means the call fails, while true with a null
    // definition means there is nothing to show.
    int objectId = 0;
    if (!call.readReceiverId("objectId", &objectId)) return false;
    const data::ObjectData* object = objectOf(objectId);
    // With the flag off, bullets count as absent even when records are stored. As get, getIdByName
    // and getIdList all come through here, they agree on that.
    if (object && part == ObjectPart::Bullets && !object->getFireBulletSettingFlag()) object = nullptr;
    if (object && part == ObjectPart::Viewports && !object->getViewportLightSettingFlag()) object = nullptr;
    *out = object;
    return true;
}

// The name of the part's record with that id; null when there is none.
const std::string* partRecordName(const data::ObjectData& object, ObjectPart part, int id) {
    // The five record types differ, so the lambda is generic. The pointer refers to the name
    // inside the record and is valid only as long as the record is.
    auto nameOf = [](const auto* record) -> const std::string* { return record ? &record->getName() : nullptr; };
    switch (part) {
        case ObjectPart::Bullets: return nameOf(object.getFireBulletSettingData(id));
        case ObjectPart::Actions: return nameOf(object.getActionData(id));
        case ObjectPart::Viewports: return nameOf(object.getViewportLightSettingData(id));
        case ObjectPart::Switches: return nameOf(object.getSwitchData(id));
        case ObjectPart::Variables: return nameOf(object.getVariableData(id));
    }
    // Reached only for a value outside the enum, as each named part returns above.
    return nullptr;
}

// An unknown id, an unknown object or a part that is switched off gives null and a successful
// call. Only unreadable ids, or a result that cannot be built, fail it.
template <ObjectPart P>
bool objectPartGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    const data::ObjectData* object = nullptr;
    if (!call.readId(0, &id) || !partOwner(call, P, &object)) return call.fail();
    const std::string* name = object ? partRecordName(*object, P, id) : nullptr;
    if (!name) return true;
    const ObjectPartInfo& info = infoOf(P);
    JS::RootedObject result(cx, call.makeResultObject(&info.recordClass));
    // The id goes on the result twice: as the fixed `id`, and under the part's own name, such as
    // `bulletId`, as a plain property.
    if (!result || !defineScriptFixedProperty(cx, result, "id", id) ||
        !defineScriptFixedProperty(cx, result, "name", *name) ||
        !setScriptPlainProperty(cx, result, info.idProperty, id))
        return call.fail();
    call.setObject(result);
    return true;
}

// -1 is set before anything is read, so a failed call and a name without a match both leave it. A
// missing or switched-off owner is no failure.
template <ObjectPart P>
bool objectPartGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setInt(-1);
    std::string name;
    const data::ObjectData* object = nullptr;
    if (!call.readText(0, &name) || !partOwner(call, P, &object)) return call.fail();
    if (!object) return true;
    // P is a template argument, so one case runs in each instantiation. All cases are still
    // compiled for each part, which is why they must be valid for the others too.
    switch (P) {
        case ObjectPart::Bullets: call.setInt(scriptTopLevelIdByName(object->getFireBulletSettingList(), name)); break;
        case ObjectPart::Actions: call.setInt(scriptTopLevelIdByName(object->getActionList(), name)); break;
        case ObjectPart::Viewports: call.setInt(scriptTopLevelIdByName(object->getViewportLightSettingList(), name)); break;
        // Switches and variables are found by the definition's own name lookup; the three parts
        // above search their lists.
        case ObjectPart::Switches:
            if (const data::SwitchData* record = object->getSwitchDataByName(name))
                call.setInt(static_cast<int>(record->getId()));
            break;
        case ObjectPart::Variables:
            if (const data::VariableData* record = object->getVariableDataByName(name))
                call.setInt(static_cast<int>(record->getId()));
            break;
    }
    return true;
}

// The result is an array even when nothing is found: an unreadable objectId, a missing object and
// a part that is switched off all give an empty one. This differs from get, which fails on an
// unreadable objectId.
template <ObjectPart P>
bool objectPartGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    std::vector<int> ids;
    const data::ObjectData* object = nullptr;
    if (partOwner(call, P, &object) && object) {
        switch (P) {
            // Bullets, actions and viewports come from lists of which only the top level is taken;
            // switches and variables come from arrays with a helper of their own.
            case ObjectPart::Bullets: ids = scriptTopLevelIds(object->getFireBulletSettingList()); break;
            case ObjectPart::Actions: ids = scriptTopLevelIds(object->getActionList()); break;
            case ObjectPart::Viewports: ids = scriptTopLevelIds(object->getViewportLightSettingList()); break;
            case ObjectPart::Switches: ids = scriptRecordIds(object->getSwitchArray()); break;
            case ObjectPart::Variables: ids = scriptRecordIds(object->getVariableArray()); break;
        }
    }
    if (!call.setIdList(ids)) return call.fail();
    return true;
}

// Hangs one list, such as `bullets`, on an object value. The list's functions have the list as
// their receiver, so it needs an objectId of its own, copied from `value`. That is why `objectId`
// must be on `value` before this is called.
template <ObjectPart P>
bool buildObjectPart(JSContext* cx, JS::HandleObject value) {
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", objectPartGet<P>, 0, 0),
                                                ENGINE_FN("getIdByName", objectPartGetIdByName<P>, 0, 0),
                                                ENGINE_FN("getIdList", objectPartGetIdList<P>, 0, 0), JS_FS_END};
    JS::RootedObject nested(cx, defineScriptSubObject(cx, value, &infoOf(P).listClass, kFunctions));
    return nested && copyScriptOwnerIds(cx, value, nested, {{"objectId", "id"}});
}

// Builds the object in steps and hands it out only at the end, so a script does not get a
// half-built one; after a failed step the result is still null. An unknown id gives null and
// succeeds.
bool objectsGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    static const JSClass kClass = {"object", 0, nullptr, nullptr, nullptr, nullptr};
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    if (!call.readId(0, &id)) return call.fail();
    const data::ObjectData* record = objectOf(id);
    if (!record) return true;
    JS::RootedObject object(cx, call.makeResultObject(&kClass));
    if (!object || !defineScriptFixedProperty(cx, object, "id", id) ||
        !defineScriptFixedProperty(cx, object, "name", record->getName()))
        return call.fail();
    // An accessor instead of a copied value, so reads and assignments go through to the
    // definition. The other record fields here are copies.
    if (!JS_DefineProperty(cx, object, "operatable", operatableGet, operatableSet, JSPROP_ENUMERATE))
        return call.fail();
    // The steps are joined by || and run from left to right: `objectId` is set before the five
    // lists are built, because buildObjectPart copies it from the object.
    if (!defineScriptFixedProperty(cx, object, "animationId", record->getAnimationId()) ||
        !setScriptPlainProperty(cx, object, "objectId", id) || !buildObjectPart<ObjectPart::Bullets>(cx, object) ||
        !buildObjectPart<ObjectPart::Actions>(cx, object) || !buildObjectPart<ObjectPart::Viewports>(cx, object) ||
        !buildObjectPart<ObjectPart::Switches>(cx, object) || !buildObjectPart<ObjectPart::Variables>(cx, object))
        return call.fail();
    call.setObject(object);
    return true;
}

// The name lookup of objects (their get is their own).
struct ObjectNames {
    using Record = data::ObjectData;
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getObjectDataByName(n); }
};

// The top of the list only: a folder gives its own id, its contents none.
bool objectsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Without a project the result is an empty array, not null.
    ScriptNativeCall call(cx, argc, vp);
    const data::ProjectData* p = scriptProject();
    if (!call.setIdList(p ? scriptTopLevelIds(p->getObjectList()) : std::vector<int>())) return call.fail();
    return true;
}


// --- scenes, their layers, tiles and slopes -------------------------------------------------------------

const data::SceneData* sceneOf(int sceneId) {
    const data::ProjectData* p = scriptProject();
    return p ? p->getSceneData(sceneId) : nullptr;
}

// The key and record of the first layer of the scene's list with that
// layer id; null when none has it.
const data::LayerData* findLayer(const data::SceneData& scene, int layerId, int64_t* key = nullptr) {
    // The list's key is not the layer id, so the entries are compared one by one. `key` is written
    // on a match only; a caller that reads it must check the result first.
    for (const auto& entry : scene.getLayerList()) {
        if (entry.second->getLayerId() != layerId) continue;
        if (key) *key = entry.first;
        return entry.second.get();
    }
    return nullptr;
}

// The ids of a layer value's receiver; false when either is no number.
bool readLayerIds(ScriptNativeCall& call, int* sceneId, int* layerId) {
    // Both ids are put on the layer value by sceneGetLayerById, so its functions work only on an
    // object that has these two properties.
    return call.readReceiverId("sceneId", sceneId) && call.readReceiverId("layerId", layerId);
}

// Number of tile cells across a side, as the editor counts them: in single
// precision, rounded up to whole tiles.
int cellCount(int screens, float screenSize, int tileSize) {
    // `tileSize` must be above 0, which the caller checks. Adding a tile less one before dividing
    // rounds up: 2 screens of 100 with tiles of 32 give (200 + 31) / 32 = 7.2, so 7 cells, while
    // an exact 192 gives 6.97 and stays at 6.
    const float tile = static_cast<float>(tileSize);
    const float cells = (static_cast<float>(screens) * screenSize + tile - 1.0f) / tile;
    // Written as a negation so that a NaN ends here too. The upper bound is needed because casting
    // a float that does not fit an int is undefined. Both cases give 0 cells, so no coordinate is
    // inside.
    if (!(cells > 0.0f) || cells >= static_cast<float>(std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(cells);
}

// `x` and `y` are cells, not pixels. An unknown layer, a cell outside the scene and a cell without
// a tile all give null and succeed; only unreadable arguments or ids, or a result that cannot be
// built, fail the call.
bool layerGetTileInfo(JSContext* cx, unsigned argc, JS::Value* vp) {
    static const JSClass kClass = {"tileInfo", 0, nullptr, nullptr, nullptr, nullptr};
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int x = 0, y = 0, sceneId = 0, layerId = 0;
    if (call.count() < 2 || !call.readId(0, &x) || !call.readId(1, &y) || !readLayerIds(call, &sceneId, &layerId))
        return call.fail();
    // `p` has no null check of its own because sceneOf starts from the same project: a layer is
    // found only when there is one.
    const data::ProjectData* p = scriptProject();
    const data::SceneData* scene = sceneOf(sceneId);
    const data::LayerData* layer = scene ? findLayer(*scene, layerId) : nullptr;
    // A project without a tile size has no cells.
    if (!layer || p->getTileWidth() <= 0 || p->getTileHeight() <= 0) return true;
    const engine::Size screen = p->getScreenSize();
    const int columns = cellCount(scene->getHorzScreenCount(), screen.width, p->getTileWidth());
    const int rows = cellCount(scene->getVertScreenCount(), screen.height, p->getTileHeight());
    // Cells count from 0, so with 7 columns the last valid `x` is 6.
    if (x < 0 || x >= columns || y < 0 || y >= rows) return true;
    const engine::Vec2 cell(static_cast<float>(x), static_cast<float>(y));
    // The list is not indexed by cell, so it is walked until the first tile at that position. The
    // `x` and `y` of the result come from the tile's getX and getY, not from the arguments, which
    // were matched against its position.
    for (const auto& tile : layer->getTileList()) {
        if (tile->getPosition() != cell) continue;
        JS::RootedObject object(cx, call.makeResultObject(&kClass));
        if (!object || !defineScriptFixedProperty(cx, object, "tilesetId", tile->getTilesetId()) ||
            !defineScriptFixedProperty(cx, object, "x", tile->getX()) ||
            !defineScriptFixedProperty(cx, object, "y", tile->getY()))
            return call.fail();
        call.setObject(object);
        return true;
    }
    return true;
}

// Both types have to match. The id list and the lookup by id share this test, so an id given out
// by the first is accepted by the second.
bool isSlope(const data::ScenePartOthersData& part) {
    return part.getPartType() == data::ScenePartData::EnumPartType::Others &&
           part.getOthersType() == data::ScenePartOthersData::OthersType::Slope;
}

// An unknown scene gives null, while a layer without slopes gives an empty array. The layer itself
// is not looked up.
bool layerGetSlopeIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int sceneId = 0, layerId = 0;
    if (!readLayerIds(call, &sceneId, &layerId)) return call.fail();
    const data::SceneData* scene = sceneOf(sceneId);
    if (!scene) return true;
    std::vector<int> ids;
    // Scene parts are asked for by the layer id less one: layer 3 takes list 2. layerGetSlopeById
    // uses the same shift, and the two must stay alike.
    for (const auto& part : scene->getScenePartOthersList(layerId - 1))
        if (isSlope(*part)) ids.push_back(static_cast<int>(part->getId()));
    if (!call.setIdList(ids)) return call.fail();
    return true;
}

// Stricter than the other lookups: an id that is not found fails the call, so a script should take
// its ids from getSlopeIdList. A missing scene is still a plain null.
bool layerGetSlopeById(JSContext* cx, unsigned argc, JS::Value* vp) {
    static const JSClass kClass = {"slopeInfo", 0, nullptr, nullptr, nullptr, nullptr};
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0, sceneId = 0, layerId = 0;
    if (!call.readId(0, &id) || !readLayerIds(call, &sceneId, &layerId)) return call.fail();
    const data::SceneData* scene = sceneOf(sceneId);
    if (!scene) return true;
    for (const auto& part : scene->getScenePartOthersList(layerId - 1)) {
        if (!isSlope(*part) || static_cast<int>(part->getId()) != id) continue;
        const auto* slope = part->getPartAs<data::OthersSlopeData>();
        // A part marked as a slope that gives no slope data ends the search, and the call fails
        // below.
        if (!slope) break;
        // The coordinates are turned into a script number first and then into an int by
        // jsValueToInt, so fractions and large values follow that conversion and not a C++ cast.
        auto toInt = [cx](double value) {
            JS::RootedValue v(cx, JS::DoubleValue(value));
            return zerv::jsValueToInt(v);
        };
        JS::RootedObject object(cx, call.makeResultObject(&kClass));
        if (!object || !defineScriptFixedProperty(cx, object, "startX", toInt(slope->getStartX())) ||
            !defineScriptFixedProperty(cx, object, "startY", toInt(slope->getStartY())) ||
            !defineScriptFixedProperty(cx, object, "endX", toInt(slope->getEndX())) ||
            !defineScriptFixedProperty(cx, object, "endY", toInt(slope->getEndY())) ||
            !defineScriptFixedProperty(cx, object, "name", part->getName()))
            return call.fail();
        call.setObject(object);
        return true;
    }
    // A layer without slopes, or an id that is no slope of it.
    return call.fail();
}

// The ids come in the order of the scene's layer list. An unknown scene fails the call here,
// whereas getSlopeIdList gives null for it and succeeds.
bool sceneGetLayerIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int sceneId = 0;
    if (!call.readReceiverId("sceneId", &sceneId)) return call.fail();
    const data::SceneData* scene = sceneOf(sceneId);
    if (!scene) return call.fail();
    std::vector<int> ids;
    for (const auto& entry : scene->getLayerList()) ids.push_back(entry.second->getLayerId());
    if (!call.setIdList(ids)) return call.fail();
    return true;
}

// The first layer with the name wins. An unknown scene and an unknown name both leave -1 and
// succeed; an unreadable name or sceneId also leaves -1, but fails.
bool sceneGetLayerIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setInt(-1);
    std::string name;
    int sceneId = 0;
    if (!call.readText(0, &name) || !call.readReceiverId("sceneId", &sceneId)) return call.fail();
    if (const data::SceneData* scene = sceneOf(sceneId)) {
        for (const auto& entry : scene->getLayerList()) {
            if (entry.second->getName() != name) continue;
            call.setInt(entry.second->getLayerId());
            break;
        }
    }
    return true;
}

// The scene of the receiver for a layer lookup by id; false when the call
// fails, null scene when the result stays null.
bool sceneForLayer(ScriptNativeCall& call, int* layerId, const data::SceneData** scene) {
    *scene = nullptr;
    if (!call.readId(0, layerId)) return false;
    // A negative id ends the lookup before the receiver is read, so it gives null even on a
    // receiver without a sceneId.
    if (*layerId < 0) return true;
    int sceneId = 0;
    if (!call.readReceiverId("sceneId", &sceneId)) return false;
    *scene = sceneOf(sceneId);
    return true;
}

// Null means that the id was negative or the scene is unknown; -1 means that the scene is known
// and has no such layer.
bool sceneGetLayerIndexById(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int layerId = 0;
    const data::SceneData* scene = nullptr;
    if (!sceneForLayer(call, &layerId, &scene)) return call.fail();
    if (!scene) return true;
    int64_t key = 0;
    // The index is the list key less one, not the layer id less one: a layer with id 7 under key 2
    // gives 1. The condition runs first, so `key` is filled in before it is used.
    call.setInt(findLayer(*scene, layerId, &key) ? static_cast<int>(key - 1) : -1);
    return true;
}

// Besides the name, the result gets `sceneId` and `layerId`, which readLayerIds takes from it when
// one of the functions above is called. The tiles and slopes are not copied; they are looked up
// then.
bool sceneGetLayerById(JSContext* cx, unsigned argc, JS::Value* vp) {
    static const JSClass kClass = {"layer", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("getTileInfo", layerGetTileInfo, 0, 0),
                                                ENGINE_FN("getSlopeIdList", layerGetSlopeIdList, 0, 0),
                                                ENGINE_FN("getSlopeById", layerGetSlopeById, 0, 0), JS_FS_END};
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int layerId = 0;
    const data::SceneData* scene = nullptr;
    if (!sceneForLayer(call, &layerId, &scene)) return call.fail();
    const data::LayerData* layer = scene ? findLayer(*scene, layerId) : nullptr;
    if (!layer) return true;
    JS::RootedObject object(cx, call.makeResultObject(&kClass, kFunctions));
    if (!object || !defineScriptFixedProperty(cx, object, "id", layerId) ||
        !defineScriptFixedProperty(cx, object, "name", layer->getName()) ||
        !defineScriptFixedProperty(cx, object, "sceneId", scene->getId()) ||
        !setScriptPlainProperty(cx, object, "layerId", layerId))
        return call.fail();
    call.setObject(object);
    return true;
}

// --- scenes, tilesets, texts, ses and voices: lists walked depth-first ---------------------------------
//
// Record kinds (see ScriptRecordKind.h).

bool tilesetGetWallBits(JSContext* cx, unsigned argc, JS::Value* vp);
// Both natives are declared ahead because the function tables of TilesetKind and TextKind name
// them, while their bodies follow after the kinds.
bool textGetText(JSContext* cx, unsigned argc, JS::Value* vp);

// The four layer functions read `sceneId` from their receiver by that literal name, so ID_PROPERTY
// must not be changed alone.
struct SceneKind {
    static constexpr const char* LIST_NAME = "scenes";
    using Record = data::SceneData;
    static inline const JSClass resultClass = {"scene", 0, nullptr, nullptr, nullptr, nullptr};
    static inline const JSFunctionSpec functions[] = {
        ENGINE_FN("getLayerIdList", sceneGetLayerIdList, 0, 0), ENGINE_FN("getLayerIdByName", sceneGetLayerIdByName, 0, 0),
        ENGINE_FN("getLayerIndexById", sceneGetLayerIndexById, 0, 0), ENGINE_FN("getLayerById", sceneGetLayerById, 0, 0),
        JS_FS_END};
    static constexpr const char* ID_PROPERTY = "sceneId";
    static const Record* byId(const data::ProjectData& p, int id) { return p.getSceneData(id); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getSceneDataByName(n); }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getSceneList(); }
    // The sizes are counted in screens. layerGetTileInfo turns the same two numbers into tile
    // cells with cellCount.
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        return defineScriptFixedProperty(cx, object, "horzScreenCount", record.getHorzScreenCount()) &&
               defineScriptFixedProperty(cx, object, "vertScreenCount", record.getVertScreenCount());
    }
};

// ID_PROPERTY has to stay the name tilesetGetWallBits reads from its receiver.
struct TilesetKind {
    static constexpr const char* LIST_NAME = "tilesets";
    using Record = data::TilesetData;
    static inline const JSClass resultClass = {"tileset", 0, nullptr, nullptr, nullptr, nullptr};
    static inline const JSFunctionSpec functions[] = {ENGINE_FN("getWallBits", tilesetGetWallBits, 0, 0), JS_FS_END};
    static constexpr const char* ID_PROPERTY = "tilesetId";
    static const Record* byId(const data::ProjectData& p, int id) { return p.getTilesetData(id); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) {
        return p.getTilesetDataByName(n);
    }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getTilesetList(); }
    // Stores the id of the image only; nothing of the image itself is put on the object.
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        return defineScriptFixedProperty(cx, object, "imageId", record.getImageId());
    }
};

// ID_PROPERTY has to stay the name textGetText reads from its receiver.
struct TextKind {
    static constexpr const char* LIST_NAME = "texts";
    using Record = data::TextData;
    static inline const JSClass resultClass = {"text", 0, nullptr, nullptr, nullptr, nullptr};
    static inline const JSFunctionSpec functions[] = {ENGINE_FN("getText", textGetText, 0, 0), JS_FS_END};
    static constexpr const char* ID_PROPERTY = "textId";
    static const Record* byId(const data::ProjectData& p, int id) { return p.getTextData(static_cast<uint32_t>(id)); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getTextDataByName(n); }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getTextList(); }
    // Adds the layout values and a nested `localeText` object with one property per language code.
    // The texts go in as the record holds them; tags are expanded only by getText.
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        static const JSClass kLocaleText = {"localeText", 0, nullptr, nullptr, nullptr, nullptr};
        if (!defineScriptFixedProperty(cx, object, "fontId", static_cast<int>(record.getFontId())) ||
            !defineScriptFixedProperty(cx, object, "letterSpacing", record.getLetterSpacing()) ||
            !defineScriptFixedProperty(cx, object, "lineSpacing", record.getLineSpacing()))
            return false;
        JS::RootedObject locales(cx, defineScriptSubObject(cx, object, &kLocaleText, nullptr));
        if (!locales) return false;
        bool ok = true;
        // A record without a text list is no failure and leaves `localeText` empty.
        if (const data::TextData::TextList* texts = record.getTextList()) {
            texts->forEach([&](std::string_view code, const char* text) {
                // The walk is not broken off, so `ok` is tested first and nothing more is defined
                // after a failure. The code is a string_view, which need not end in a zero, hence
                // the copy before c_str().
                ok = ok && defineScriptFixedProperty(cx, locales, std::string(code).c_str(), std::string(text));
            });
        }
        return ok;
    }
};

// A sound offers its file name and no functions, so the function table is null and nothing reads
// `seId` back here.
struct SeKind {
    static constexpr const char* LIST_NAME = "ses";
    using Record = data::SeData;
    static inline const JSClass resultClass = {"se", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr const JSFunctionSpec* functions = nullptr;
    static constexpr const char* ID_PROPERTY = "seId";
    static const Record* byId(const data::ProjectData& p, int id) { return p.getSeData(static_cast<uint32_t>(id)); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getSeDataByName(n); }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getSeList(); }
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        return defineScriptFixedProperty(cx, object, "filename", record.getFilename());
    }
};

// Has the same shape as SeKind, but with the voice record type and the project's voice lookups.
struct VoiceKind {
    static constexpr const char* LIST_NAME = "voices";
    using Record = data::VoiceData;
    static inline const JSClass resultClass = {"voice", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr const JSFunctionSpec* functions = nullptr;
    static constexpr const char* ID_PROPERTY = "voiceId";
    static const Record* byId(const data::ProjectData& p, int id) {
        return p.getVoiceData(static_cast<uint32_t>(id));
    }
    static const Record* byName(const data::ProjectData& p, const std::string& n) { return p.getVoiceDataByName(n); }
    static const data::IdTable<Record>& list(const data::ProjectData& p) { return p.getVoiceList(); }
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        return defineScriptFixedProperty(cx, object, "filename", record.getFilename());
    }
};

// An unknown tileset, a negative coordinate or an `x` beyond the width gives null. A `y` below the
// last row still gives a number, since only the width is checked here.
bool tilesetGetWallBits(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int x = 0, y = 0, tilesetId = 0;
    if (call.count() < 2 || !call.readId(0, &x) || !call.readId(1, &y) ||
        !call.readReceiverId("tilesetId", &tilesetId))
        return call.fail();
    const data::ProjectData* p = scriptProject();
    const data::TilesetData* tileset = p ? p->getTilesetData(tilesetId) : nullptr;
    if (!tileset) return true;
    const int width = tileset->getHorzTileCount();
    // `x` has to be below the width, or it would run into the next row: with 8 tiles across, (8,
    // 0) would have the index of (0, 1).
    if (x < 0 || x >= width || y < 0) return true;
    // Rows beyond the tileset hold no walls.
    const int64_t index = static_cast<int64_t>(x) + static_cast<int64_t>(width) * y;
    // Tiles are numbered row by row: with 8 across, (3, 2) is 3 + 8 * 2 = 19. The index is
    // computed in 64 bits because width times `y` can exceed an int; one that does gives 0.
    call.setInt(index <= std::numeric_limits<int>::max() ? tileset->getWallSetting(static_cast<int>(index)) : 0);
    return true;
}

// The text in one language with its tags expanded; the text itself is not
// inserted into itself.
bool textGetText(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Takes the language code as its argument and the text from the receiver's `textId`. An
    // unknown text gives null and succeeds; an unreadable code or id fails.
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    std::string code;
    int textId = 0;
    if (!call.readText(0, &code) || !call.readReceiverId("textId", &textId)) return call.fail();
    const data::ProjectData* p = scriptProject();
    const data::TextData* text = p ? p->getTextData(static_cast<uint32_t>(textId)) : nullptr;
    if (!text) return true;
    // `p` is not null here, since the text was found through it. The list starts with this text's
    // own id, which is what keeps the expansion from inserting it again.
    std::list<int> visited{textId};
    const std::string expanded = p->getExpandedText(code.c_str(), text->getText(code.c_str()), visited);
    JS::RootedValue value(cx);
    if (!engine::toScript(cx, expanded, &value)) return call.fail();
    // Written straight to the return slot, replacing the null set at the start. Until here that
    // null remains the result, also when the conversion fails.
    JS::CallArgsFromVp(argc, vp).rval().set(value);
    return true;
}

// --- portals --------------------------------------------------------------------------------------------

// One end of a portal, `a` (index 0) or `b` (index 1); a list too short
// for the index gives zeros.
bool buildPortalEnd(JSContext* cx, JS::HandleObject portal, const data::TransitionPortalData& record, size_t index,
                    const char* name) {
    // The end uses the class name `portal`, like the object it belongs to. It is attached before
    // it is filled, and as a read-only, permanent property, so a script cannot replace `a` or `b`.
    static const JSClass kClass = {"portal", 0, nullptr, nullptr, nullptr, nullptr};
    JS::RootedObject end(cx, JS_NewObject(cx, &kClass));
    if (!end || !JS_DefineProperty(cx, portal, name, end, JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT)) {
        // The exception is cleared here, and the caller learns of the failure only through the
        // false.
        JS_ClearPendingException(cx);
        return false;
    }
    const auto& areas = record.getAreaSettingList();
    // An index past the list and an empty entry are treated alike: both leave `area` null and give
    // zeros for the scene, the position and the size.
    const data::AreaSettingData* area = index < areas.size() ? areas[index].get() : nullptr;
    const auto& movables = record.getMovableList();
    // The length is checked first because this list may be shorter than the areas. Scripts get the
    // flag as 1 or 0, not as a boolean.
    const bool movable = index < movables.size() && movables[index];
    return defineScriptFixedProperty(cx, end, "sceneId", area ? area->getSceneId() : 0) &&
           defineScriptFixedProperty(cx, end, "x", area ? area->getX() : 0) &&
           defineScriptFixedProperty(cx, end, "y", area ? area->getY() : 0) &&
           defineScriptFixedProperty(cx, end, "width", area ? area->getWidth() : 0) &&
           defineScriptFixedProperty(cx, end, "height", area ? area->getHeight() : 0) &&
           defineScriptFixedProperty(cx, end, "movable", movable ? 1 : 0) &&
           copyScriptOwnerIds(cx, portal, end, {{"portalId", "id"}});
}

// A record kind whose getIdList is its own (see portalsGetIdList).
struct PortalKind {
    using Record = data::TransitionPortalData;
    // Has no list name and no list function, which the kinds above do have: registerPortals
    // defines the `portals` object itself.
    static inline const JSClass resultClass = {"portal", 0, nullptr, nullptr, nullptr, nullptr};
    static constexpr const JSFunctionSpec* functions = nullptr;
    static constexpr const char* ID_PROPERTY = "portalId";
    static const Record* byId(const data::ProjectData& p, int id) { return p.getTransitionPortalData(id); }
    static const Record* byName(const data::ProjectData& p, const std::string& n) {
        return p.getTransitionPortalDataByName(n);
    }
    // Index 0 becomes `a` and index 1 `b`; if `a` fails, `b` is not tried.
    static bool fill(JSContext* cx, JS::HandleObject object, const Record& record) {
        return buildPortalEnd(cx, object, record, 0, "a") && buildPortalEnd(cx, object, record, 1, "b");
    }
};

// The portals at the top of the list; folders and their contents give none.
bool portalsGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Differs from objectsGetIdList, which keeps the ids of folders. Without a project the array
    // is empty.
    ScriptNativeCall call(cx, argc, vp);
    std::vector<int> ids;
    if (const data::ProjectData* p = scriptProject()) {
        for (const auto& portal : p->getTransitionPortalList())
            if (!portal->getFolder()) ids.push_back(portal->getId());
    }
    if (!call.setIdList(ids)) return call.fail();
    return true;
}

// --- scene instances and their layer wrappers ------------------------------------------------------------

// A scene layer's render step gives its node the layer's own visibility
// flag every frame (the flag the game's layer show and hide set), so a
// plain node hide would be undone before the frame is drawn. Hiding or
// showing a layer through its wrapper sets that flag as well.
bool sceneLayerSetVisible(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Takes the place of the node's setVisible on scene layers, which is why its messages use the
    // name cc.Node.setVisible. The argument is converted by the script language's truth rules, so
    // 0 and an empty string hide the layer.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = engine::NodeBinding::getThis(cx, args, "cc.Node.setVisible");
    if (!node) return false;
    if (args.length() < 1) return engine::reportArgumentCount(cx, "cc.Node.setVisible", args.length(), 1);
    const bool visible = JS::ToBoolean(args[0]);
    // A script can call this function with another kind of node as the receiver, so the cast is
    // checked at run time. Such a node gets the plain setVisible only.
    if (auto* layer = dynamic_cast<zerv::SceneLayer*>(node)) layer->setIsVisible(visible);
    // The node's own flag is set as well, so the change holds at once and not only from the next
    // render step.
    node->setVisible(visible);
    args.rval().setUndefined();
    return true;
}

// Accepts SceneLayer and classes derived from it; a null node gives false.
bool isSceneLayer(engine::Node* node) {
    return dynamic_cast<zerv::SceneLayer*>(node) != nullptr;
}

// The binding type of scene layers: a cc.Layer whose setVisible is the one
// above. Without the binding or its Layer type the wrappers stay plain
// layers.
void registerSceneLayerType(JSContext* cx) {
    static const JSFunctionSpec kMethods[] = {ENGINE_FN("setVisible", sceneLayerSetVisible, 1, JSPROP_ENUMERATE),
                                              JS_FS_END};
    engine::ScriptingCore* core = engine::ScriptingCore::fromContext(cx);
    engine::NodeBinding* binding = core ? core->getNodeBinding() : nullptr;
    // The prototype lookup also makes a second registration harmless: once the type exists,
    // nothing is added again.
    if (!binding || binding->getPrototype("SceneLayer")) return;
    JS::RootedObject layerPrototype(cx, binding->getPrototype("Layer"));
    const JSClass* layerClass = binding->getClass("Layer");
    if (!layerPrototype || !layerClass) return;
    // The new prototype inherits from that of Layer, so the other layer functions are still found
    // there and only setVisible is covered by the one above.
    JS::RootedObject prototype(cx, JS_NewObjectWithGivenProto(cx, nullptr, layerPrototype));
    if (!prototype || !JS_DefineFunctions(cx, prototype, kMethods)) return;
    // The class of Layer is used again, so only the prototype differs. The typeid stands for
    // exactly SceneLayer, while isSceneLayer also accepts derived classes.
    binding->addType("SceneLayer", layerClass, prototype, typeid(zerv::SceneLayer), isSceneLayer);
}

// The binding's script object of a layer node: the same object for the same
// node at every call.
void setLayerWrapper(ScriptNativeCall& call, zerv::SceneLayer* layer) {
    // With a null layer the result stays as the caller set it, and both callers set null first.
    if (layer) call.setObject(engine::jsb_ref_get_or_create_jsobject(call.cx(), layer, "Layer"));
}

// Both look at the scene current at the call, whichever scene the receiver
// was made for.
bool sceneInstanceGetLayerByIndex(JSContext* cx, unsigned argc, JS::Value* vp) {
    // The index counts from 0 and layers from 1, so index 0 gives layer 1. The largest int is
    // turned away because adding 1 would overflow. No scene, or no such layer, gives null.
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int index = 0;
    if (!call.readInt32(0, &index)) return call.fail();
    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    if (!scene || index < 0 || index == std::numeric_limits<int>::max()) return true;
    setLayerWrapper(call, scene->getSceneLayer(index + 1));
    return true;
}

// Menu layers are found by their own layer id, not by position. The id is only compared, so a
// negative or unknown one matches no layer or just the one that has it, without a range check.
bool sceneInstanceGetMenuLayerById(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int layerId = 0;
    if (!call.readInt32(0, &layerId)) return call.fail();
    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    if (!scene) return true;
    for (const auto& entry : scene->getMenuLayerList()) {
        // An entry of the list may hold no layer; it is skipped before its id is read.
        if (!entry.second || entry.second->getLayerId() != layerId) continue;
        setLayerWrapper(call, entry.second.get());
        break;
    }
    return true;
}

// `sceneId` is fixed when the object is made, or -1 when the scene has no data. After a scene
// change an object kept by a script still shows the old id, while its functions return layers of
// the new scene.
bool sceneInstancesGetCurrent(JSContext* cx, unsigned argc, JS::Value* vp) {
    static const JSClass kClass = {"sceneInstance", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("getLayerByIndex", sceneInstanceGetLayerByIndex, 0, 0),
                                                ENGINE_FN("getMenuLayerById", sceneInstanceGetMenuLayerById, 0, 0),
                                                JS_FS_END};
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    if (!scene) return true;
    const data::SceneData* sceneData = scene->getSceneData();
    JS::RootedObject object(cx, call.makeResultObject(&kClass, kFunctions));
    if (!object || !defineScriptFixedProperty(cx, object, "sceneId", sceneData ? sceneData->getId() : -1))
        return call.fail();
    call.setObject(object);
    return true;
}

}  // namespace

// Returns true on every path, so a partly filled `settings` does not count as a failed
// registration.
bool registerSettings(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"settings", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSClass kPlayerCharacters = {"playerCharacters", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kPlayerCharacterFunctions[] = {
        ENGINE_FN("getCount", playerCharactersGetCount, 0, 0), ENGINE_FN("get", playerCharactersGet, 0, 0), JS_FS_END};
    JS::RootedObject settings(cx, defineScriptSubObject(cx, zerv, &kClass, kNoFunctions));
    if (!settings) return true;
    // Made before the project is asked for, so `playerCharacters` exists even without one; its
    // functions look for the project at each call.
    defineScriptSubObject(cx, settings, &kPlayerCharacters, kPlayerCharacterFunctions);
    // Read once: later changes of the project do not reach these values.
    const data::ProjectData* p = scriptProject();
    if (!p) return true;
    const std::string projectPath =
        GameManager::getProjectPathFromProjectFile(GameManager::getInstance()->getProjectFilePath());
    // The && chain serves as a statement: the first property that cannot be defined ends it, and
    // those after it are left out.
    defineScriptFixedProperty(cx, settings, "tileWidth", p->getTileWidth()) &&
        defineScriptFixedProperty(cx, settings, "tileHeight", p->getTileHeight()) &&
        defineScriptFixedProperty(cx, settings, "screenWidth", p->getScreenWidth()) &&
        defineScriptFixedProperty(cx, settings, "screenHeight", p->getScreenHeight()) &&
        defineScriptFixedProperty(cx, settings, "projectPath", projectPath);
    return true;
}

// SceneKind holds all that is special to scenes; the shared template makes the sub-object from it.
// Tilesets, texts, sounds and voices are registered the same way.
bool registerScenes(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<SceneKind>(cx, zerv);
}

bool registerTilesets(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<TilesetKind>(cx, zerv);
}

// Only the name lookup comes from the shared templates. `get` is separate because it adds the
// `operatable` accessor and the five nested lists, and getIdList because it stays at the top
// level.
bool registerObjects(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"objects", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", objectsGet, 0, 0),
                                                ENGINE_FN("getIdByName", scriptRecordGetIdByName<ObjectNames>, 0, 0),
                                                ENGINE_FN("getIdList", objectsGetIdList, 0, 0), JS_FS_END};
    defineScriptSubObject(cx, zerv, &kClass, kFunctions);
    return true;
}

bool registerTexts(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<TextKind>(cx, zerv);
}

bool registerSes(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<SeKind>(cx, zerv);
}

bool registerVoices(JSContext* cx, JS::HandleObject zerv) {
    return registerScriptRecordKind<VoiceKind>(cx, zerv);
}

// `get` and getIdByName are the shared ones over PortalKind; getIdList is separate so that folders
// are left out.
bool registerPortals(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"portals", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", scriptRecordGet<PortalKind>, 0, 0),
                                                ENGINE_FN("getIdList", portalsGetIdList, 0, 0),
                                                ENGINE_FN("getIdByName", scriptRecordGetIdByName<PortalKind>, 0, 0),
                                                JS_FS_END};
    defineScriptSubObject(cx, zerv, &kClass, kFunctions);
    return true;
}

bool registerSceneInstances(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"sceneInstances", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("getCurrent", sceneInstancesGetCurrent, 0, 0), JS_FS_END};
    defineScriptSubObject(cx, zerv, &kClass, kFunctions);
    // The layer type is added during the registration, before a script can ask getCurrent for a
    // layer. A failure in it does not change the result here.
    registerSceneLayerType(cx);
    return true;
}
