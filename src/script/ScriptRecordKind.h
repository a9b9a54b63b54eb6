#pragma once

#include <string>
#include <vector>

#include <jsapi.h>

#include "app/GameManager.h"
#include "data/FolderTree.h"
#include "data/ProjectData.h"
#include "script/ScriptNativeCall.h"
#include "script/ScriptSubObject.h"

// What the sub-objects of `Zerv` that look up project records share: the
// project lookup, id lists and name lookups over record tables, and the
// get / getIdList / getIdByName natives of a record kind.
namespace zerv {

// The project of the running game; null after a project stop, when every
// record counts as missing.
inline data::ProjectData* scriptProject() {
    return GameManager::getInstance()->getProjectData();
}

// The ids of the entries at the top of a table (a folder gives its own id,
// its contents none), in table order.
template <class Table>
std::vector<int> scriptTopLevelIds(const Table& table) {
    std::vector<int> ids;
    ids.reserve(table.size());
    for (const auto& entry : table) ids.push_back(static_cast<int>(entry.second->getId()));
    return ids;
}

// The ids of the records, in order.
template <class Record>
std::vector<int> scriptRecordIds(const std::vector<engine::RefPtr<Record>>& records) {
    std::vector<int> ids;
    ids.reserve(records.size());
    for (const auto& record : records) ids.push_back(static_cast<int>(record->getId()));
    return ids;
}

// The id of the first entry at the top of a table with that name; -1 when
// none has it.
template <class Table>
int scriptTopLevelIdByName(const Table& table, const std::string& name) {
    for (const auto& entry : table)
        if (entry.second->getName() == name) return static_cast<int>(entry.second->getId());
    return -1;
}

// --- record kinds ---------------------------------------------------------------------------------
//
// A kind of project record reached by id and by name, listed depth-first
// through its folders. A kind names:
//
//   LIST_NAME      its sub-object of `Zerv` ("bgms")
//   Record         its record type
//   resultClass    the class of the object `get` makes ("bgm")
//   functions      the functions of that object (may be null)
//   ID_PROPERTY    the plain id property set last on that object ("bgmId")
//   byId, byName   its project lookups
//   list           its project table
//   fill           the properties it defines between `name` and its id property

template <class Kind>
bool scriptRecordGet(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setNull();
    int id = 0;
    if (!call.readId(0, &id)) return call.fail();
    const data::ProjectData* p = scriptProject();
    const typename Kind::Record* record = p ? Kind::byId(*p, id) : nullptr;
    if (!record) return true;
    JS::RootedObject object(cx, call.makeResultObject(&Kind::resultClass, Kind::functions));
    // The property holding the object stays on the receiver whatever fails
    // after it was made.
    if (!object || !defineScriptFixedProperty(cx, object, "id", id) ||
        !defineScriptFixedProperty(cx, object, "name", record->getName()) || !Kind::fill(cx, object, *record) ||
        !setScriptPlainProperty(cx, object, Kind::ID_PROPERTY, id))
        return call.fail();
    call.setObject(object);
    return true;
}

template <class Kind>
bool scriptRecordGetIdList(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    const data::ProjectData* p = scriptProject();
    if (!call.setIdList(p ? scriptRecordIds(data::FolderTree::flatten(&Kind::list(*p))) : std::vector<int>()))
        return call.fail();
    return true;
}

template <class Kind>
bool scriptRecordGetIdByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    ScriptNativeCall call(cx, argc, vp);
    call.setInt(-1);
    std::string name;
    if (!call.readText(0, &name)) return call.fail();
    const data::ProjectData* p = scriptProject();
    if (const typename Kind::Record* record = p ? Kind::byName(*p, name) : nullptr)
        call.setInt(static_cast<int>(record->getId()));
    return true;
}

// Defines the kind's sub-object on `Zerv` with get, getIdList and getIdByName.
template <class Kind>
bool registerScriptRecordKind(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {Kind::LIST_NAME, 0, nullptr, nullptr, nullptr, nullptr};
    static const JSFunctionSpec kFunctions[] = {ENGINE_FN("get", scriptRecordGet<Kind>, 0, 0),
                                                ENGINE_FN("getIdList", scriptRecordGetIdList<Kind>, 0, 0),
                                                ENGINE_FN("getIdByName", scriptRecordGetIdByName<Kind>, 0, 0), JS_FS_END};
    defineScriptSubObject(cx, zerv, &kClass, kFunctions);
    return true;
}

}  // namespace zerv
