/*
 * Gives scripts object creation and removal, controller queries, and reading and writing of the
 * common switches and variables. Every native wraps its arguments in a ScriptNativeCall and sets a
 * default result first; a plain return of true with that default still in place means nothing was
 * found, while call.fail() marks a call that could not be carried out. For switches and variables,
 * `get` hands out a small object that holds only an id, and that object's getValue and setValue
 * look the entry up again through findSwitch or findVariable. The registration functions at the
 * end attach the natives and the built-in ids to `Zerv`.
 */
#include "script/ScriptCommonObjects.h"

#include <cstdint>
#include <string>

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "input/InputController.h"
#include "input/InputGamepadData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "script/ScriptNativeCall.h"
#include "script/ScriptSubObject.h"

namespace {

using zerv::ScriptNativeCall;
namespace data = zerv::data;

// --- actionCommands ---------------------------------------------------------------------------------

bool objectCreate(JSContext* cx, unsigned argc, JS::Value* vp) {
    // The result moves through three stages: null with fewer than four arguments, -1 from then on,
    // and the action's return value at the end. Unreadable arguments fail with -1, while an
    // unknown object or layer succeeds with -1.
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    if (call.count() < 4) return call.fail();
    call.setInt(-1);
    int objectId = 0, x = 0, y = 0, layerIndex = 0;
    if (!call.readId(0, &objectId) || !call.readId(1, &x) || !call.readId(2, &y) || !call.readId(3, &layerIndex))
        return call.fail();

    // The layer argument is an index from 0; layer ids start at 1.
    if (objectId < 0 || layerIndex == INT32_MAX) return true;
    // The check above turned INT32_MAX away because adding 1 would overflow. Index 0 becomes layer
    // 1; a negative index is left to the layer lookup below.
    const int layerId = layerIndex + 1;
    GameManager* manager = GameManager::getInstance();
    const data::ProjectData* project = manager->getProjectData();
    // The definition and the layer are both looked up before the action runs, so a wrong id ends
    // here with -1 and creates nothing.
    if (!project || !project->getObjectData(static_cast<uint32_t>(objectId))) return true;
    const zerv::Scene* scene = manager->getCurrentScene();
    if (!scene || !scene->getSceneLayer(layerId)) return true;
    call.setInt(zerv::ObjectAction::execActionObjectCreateForScript(objectId, x, y, layerId));
    return true;
}

// Gives null without an argument, -1 for one that is no int32 and undefined for the rest. A script
// therefore cannot tell from the result whether an instance was removed.
bool objectDestroy(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    if (call.count() < 1) return call.fail();
    int instanceId = 0;
    if (!call.readInt32(0, &instanceId)) {
        call.setInt(-1);
        return call.fail();
    }
    call.setUndefined();
    const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    if (instanceId < 0 || !scene) return true;
    // Menu layers are searched only when the scene layers have no such instance, so at most one
    // object is removed per call.
    zerv::Object* object = scene->getObjectInstance(-1, instanceId, zerv::SceneLayer::EnumType::Scene);
    if (!object) object = scene->getObjectInstance(-1, instanceId, zerv::SceneLayer::EnumType::Menu);
    if (object) object->removeSelf(true, false);
    return true;
}

// --- controllers ------------------------------------------------------------------------------------

constexpr int MAX_CONTROLLER_ID = 16;

// The list stores reference-counted pointers and find gives the address of one, hence the two
// steps. The raw pointer is borrowed from the list and is used within the same call only.
InputController* findController(int id) {
    const engine::RefPtr<InputController>* found =
        InputManager::getInstance()->getInputControllerList().find(id);
    return found ? found->get() : nullptr;
}

// Reads the int32 arguments of a controller function: none at all gives
// null, a missing or non-int32 one gives 0; both fail.
bool readControllerArgs(ScriptNativeCall& call, int* ids, unsigned wanted) {
    // `ids` must have room for `wanted` values. On false the result is already set, and the caller
    // only has to return call.fail(). Arguments beyond `wanted` are not looked at.
    call.setNull();
    if (call.count() < 1) return false;
    for (unsigned i = 0; i < wanted; ++i) {
        if (!call.readInt32(i, &ids[i])) {
            call.setInt(0);
            return false;
        }
    }
    return true;
}

// An unknown controller counts as a key that is not pressed; it does not fail the call.
bool getOperationKeyPressed(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    int ids[2] = {};
    if (!readControllerArgs(call, ids, 2)) return call.fail();
    InputController* controller = findController(ids[0]);
    call.setBool(controller && controller->isPressed(ids[1]));
    return true;
}

// An unknown controller gives 0.0 and the call succeeds, so a script cannot tell it from a key
// whose value is 0.
bool getKeyValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    int ids[2] = {};
    if (!readControllerArgs(call, ids, 2)) return call.fail();
    InputController* controller = findController(ids[0]);
    call.setDouble(controller ? static_cast<double>(controller->getValue(ids[1])) : 0.0);
    return true;
}

// A keyboard controller counts as connected without a further check. Other kinds depend on the
// gamepad with the controller's number, and a missing controller or gamepad gives false.
bool isConnected(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    int id = 0;
    if (!readControllerArgs(call, &id, 1)) return call.fail();
    bool connected = false;
    if (const InputController* controller = findController(id)) {
        if (controller->getController() == InputController::CONTROLLER_KEYBOARD) {
            connected = true;
        } else if (const InputGamepadData* pad =
                       InputManager::getInstance()->getGamepad(controller->getGamepadNo())) {
            connected = pad->getConnected();
        }
    }
    call.setBool(connected);
    return true;
}

// --- switches and variables -------------------------------------------------------------------------
//
// The common switches and variables of the play data, looked up at every
// call; without play data every entry is missing.

data::PlayData* playData() {
    return GameManager::getInstance()->getPlayData();
}

// Null covers both missing play data and an unknown id. The pointer belongs to the play data's
// list, so it is looked up per call and not kept.
data::PlaySwitchData* findSwitch(int id) {
    data::PlayData* play = playData();
    if (!play) return nullptr;
    engine::RefPtr<data::PlaySwitchData>* found = play->getCommonSwitchList().find(id);
    return found ? found->get() : nullptr;
}

// The counterpart of findSwitch on the variable list, with the same two reasons for null.
data::PlayVariableData* findVariable(int id) {
    data::PlayData* play = playData();
    if (!play) return nullptr;
    engine::RefPtr<data::PlayVariableData>* found = play->getCommonVariableList().find(id);
    return found ? found->get() : nullptr;
}

// The id comes from the `switchId` of the object the function is called on. When the entry no
// longer exists the call succeeds and the result stays null.
bool switchGetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    if (!call.readReceiverId("switchId", &id)) return call.fail();
    if (const data::PlaySwitchData* entry = findSwitch(id)) call.setBool(entry->getValue());
    return true;
}

// The value is checked before the switch is looked up, so the result tells the cases apart: false
// for a value of the wrong kind, null for no argument, an unreadable id or a missing switch, and
// true once setValue has been called.
bool switchSetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    if (call.count() < 1) return call.fail();
    bool value = false;
    if (call.arg(0).isBoolean()) {
        value = call.arg(0).toBoolean();
    } else if (call.arg(0).isInt32()) {
        // 0 switches off and any other int32 on, so setValue(2) gives true. A fraction such as 0.5
        // is no int32 and fails below.
        value = call.arg(0).toInt32() != 0;
    } else {
        call.setBool(false);
        return call.fail();
    }
    int id = 0;
    if (!call.readReceiverId("switchId", &id)) return call.fail();
    data::PlaySwitchData* entry = findSwitch(id);
    if (!entry) return true;
    // A read-only switch keeps its value; the call still succeeds.
    entry->setValue(value);
    call.setBool(true);
    return true;
}

// Works as switchGetValue does, with the id in `variableId` and a number as the result.
bool variableGetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    if (!call.readReceiverId("variableId", &id)) return call.fail();
    if (const data::PlayVariableData* entry = findVariable(id)) call.setDouble(entry->getValue());
    return true;
}

// Unlike switchSetValue, a value that cannot be read leaves null, not false. The number is read
// first, and the receiver's id only when that worked.
bool variableSetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    double value = 0.0;
    int id = 0;
    if (!call.readNumber(0, &value) || !call.readReceiverId("variableId", &id)) return call.fail();
    data::PlayVariableData* entry = findVariable(id);
    if (!entry) return true;
    entry->setValue(value);
    call.setBool(true);
    return true;
}

// get and getIdByName of `switches` (Entry = PlaySwitchData) and
// `variables` (PlayVariableData).
template <class Entry>
struct CommonKind;

// Gives the templates below what differs for switches. ID_PROPERTY is the name commonGet writes
// and the two value functions read as a literal, so both places must change together.
template <>
struct CommonKind<data::PlaySwitchData> {
    static inline const JSClass valueClass = {"switch", 0, nullptr, nullptr, nullptr, nullptr};
    static inline const JSFunctionSpec valueFunctions[] = {ENGINE_FN("getValue", switchGetValue, 0, 0),
                                                           ENGINE_FN("setValue", switchSetValue, 0, 0), JS_FS_END};
    static constexpr const char* ID_PROPERTY = "switchId";
    static data::PlaySwitchData* find(int id) { return findSwitch(id); }
    // Null without play data, which commonGetIdByName treats like an empty list.
    static const data::PlayData::SwitchList* list() {
        const data::PlayData* play = playData();
        return play ? &play->getCommonSwitchList() : nullptr;
    }
    // Null for an entry without switch data; the name search passes over it. Otherwise the pointer
    // refers to the name inside that data.
    static const std::string* nameOf(const data::PlaySwitchData& entry) {
        return entry.getSwitchData() ? &entry.getSwitchData()->getName() : nullptr;
    }
};

// The same set for variables. Here too `variableId` must match the literal in variableGetValue and
// variableSetValue.
template <>
struct CommonKind<data::PlayVariableData> {
    static inline const JSClass valueClass = {"variable", 0, nullptr, nullptr, nullptr, nullptr};
    static inline const JSFunctionSpec valueFunctions[] = {ENGINE_FN("getValue", variableGetValue, 0, 0),
                                                           ENGINE_FN("setValue", variableSetValue, 0, 0), JS_FS_END};
    static constexpr const char* ID_PROPERTY = "variableId";
    static data::PlayVariableData* find(int id) { return findVariable(id); }
    static const data::PlayData::VariableList* list() {
        const data::PlayData* play = playData();
        return play ? &play->getCommonVariableList() : nullptr;
    }
    static const std::string* nameOf(const data::PlayVariableData& entry) {
        return entry.getVariableData() ? &entry.getVariableData()->getName() : nullptr;
    }
};

// The entry is looked up only to decide between an object and null; its value is not copied.
// get(5) on `switches` gives an object with switchId 5, and its getValue later goes through
// findSwitch(5).
template <class Entry>
bool commonGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    using Kind = CommonKind<Entry>;
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    if (!call.readId(0, &id)) return call.fail();
    if (!Kind::find(id)) return true;
    // Kept in a root because setting the property can run the garbage collector, which may move or
    // free an unrooted object.
    JS::RootedObject object(cx, call.makeResultObject(&Kind::valueClass, Kind::valueFunctions));
    // The id is a plain property, so a script that assigns to it makes the object address another
    // entry.
    if (!object || !setScriptPlainProperty(cx, object, Kind::ID_PROPERTY, id)) return call.fail();
    call.setObject(object);
    return true;
}

// Gives null without an argument and -1 for an unreadable name, missing play data or no match. The
// list is searched from its start, so of several entries with one name the first in list order
// wins.
template <class Entry>
bool commonGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    using Kind = CommonKind<Entry>;
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    if (call.count() < 1) return call.fail();
    call.setInt(-1);
    std::string name;
    if (!call.readText(0, &name)) return call.fail();
    if (const auto* list = Kind::list()) {
        for (const auto& entry : *list) {
            const std::string* entryName = Kind::nameOf(*entry.second);
            if (entryName && *entryName == name) {
                call.setInt(static_cast<int>(entry.second->getId()));
                break;
            }
        }
    }
    return true;
}

struct Constant {
    const char* name;
    int value;
};

// Constants are plain properties, as a script would assign them.
void setConstants(JSContext* cx, JS::HandleObject object, std::initializer_list<Constant> constants) {
    // The object is null when the sub-object could not be made. Its constants are skipped then,
    // and the registration still returns true.
    if (!object) return;
    for (const Constant& constant : constants) setScriptPlainProperty(cx, object, constant.name, constant.value);
}

}  // namespace

// The class and the function table are static because objects keep pointing to their JSClass for
// as long as they live. The result of making the sub-object is not checked, so a failure here does
// not stop registerScriptApi.
bool registerActionCommands(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"actionCommands", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("objectCreate", objectCreate, 0, 0),
                                                ENGINE_FN("objectDestroy", objectDestroy, 0, 0), JS_FS_END};
    defineScriptSubObject(cx, zerv, &kClass, kFunctions);
    return true;
}

// MaxControllerId is only told to scripts. The natives above do not compare ids with it; they look
// them up in the controller list.
bool registerControllers(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"controllers", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("getOperationKeyPressed", getOperationKeyPressed, 0, 0),
                                                ENGINE_FN("getKeyValue", getKeyValue, 0, 0),
                                                ENGINE_FN("isConnected", isConnected, 0, 0), JS_FS_END};
    JS::RootedObject object(cx, defineScriptSubObject(cx, zerv, &kClass, kFunctions));
    setConstants(cx, object, {{"MaxControllerId", MAX_CONTROLLER_ID}});
    return true;
}

// The constants are ids to pass on: switches.get(switches.InitId) asks for common switch 1.
bool registerSwitches(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"switches", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", commonGet<data::PlaySwitchData>, 0, 0),
                                                ENGINE_FN("getIdByName", commonGetIdByName<data::PlaySwitchData>, 0, 0),
                                                JS_FS_END};
    JS::RootedObject object(cx, defineScriptSubObject(cx, zerv, &kClass, kFunctions));
    setConstants(cx, object,
                 {{"InitId", 1},
                  {"SaveFileId", 6},
                  {"LoadFileId", 7},
                  {"CopyFileId", 8},
                  {"DeleteFileId", 9},
                  {"InitialCameraId", 10},
                  {"LoadingSceneId", 11},
                  {"QuitTheGameId", 12},
                  {"FileExistsId", 13}});
    return true;
}

// These numbers are variable ids, the three volumes included: BgmVolume is 24 because variable 24
// is meant, not because the volume is 24. The list is not in numeric order, so check the whole of
// it before adding an id.
bool registerVariables(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"variables", 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", commonGet<data::PlayVariableData>, 0, 0),
                                                ENGINE_FN("getIdByName", commonGetIdByName<data::PlayVariableData>, 0, 0),
                                                JS_FS_END};
    JS::RootedObject object(cx, defineScriptSubObject(cx, zerv, &kClass, kFunctions));
    // The three volumes are named without "Id".
    setConstants(cx, object,
                 {{"PlayerCountId", 6},
                  {"_1PObjectId", 7},
                  {"_2PObjectId", 8},
                  {"_3PObjectId", 9},
                  {"_4PObjectId", 10},
                  {"_1PInstanceId", 14},
                  {"_2PInstanceId", 15},
                  {"_3PInstanceId", 16},
                  {"_4PInstanceId", 17},
                  {"_1PControllerId", 18},
                  {"_2PControllerId", 19},
                  {"_3PControllerId", 20},
                  {"_4PControllerId", 21},
                  {"PortalMoveStartTimeId", 11},
                  {"FileSlotId", 12},
                  {"CopyDestinationFileSlotId", 13},
                  {"MouseXId", 22},
                  {"MouseYId", 23},
                  {"BgmVolume", 24},
                  {"SeVolume", 25},
                  {"VoiceVolume", 26}});
    return true;
}
