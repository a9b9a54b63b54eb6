/*
 * Reads what parts of every kind share and, for a folder, the parts inside it. init branches on
 * the folder flag: a plain part gets its kind, layer and priorities, while a folder gets tables
 * that hold its children by kind. The child getters point into those tables.
 */
#include "data/ScenePartData.h"

#include "data/JsonReader.h"
#include "data/ScenePartTables.h"

namespace zerv::data {

// Defined here, where ScenePartTables is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
ScenePartData::ScenePartData() = default;
ScenePartData::~ScenePartData() = default;

bool ScenePartData::init(const rapidjson::Value& json) {
    JsonReader in(json, "scene part");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    if (!_folder) {
        _partType = static_cast<EnumPartType>(in.getInt(NumberKind::Selector, "partType"));
        _layerIndex = in.getInt(NumberKind::Selector, "layerIndex");
        _visible = in.getBool("visible");
        _locked = in.getBool("locked");
        _priority = in.getInt(NumberKind::Whole, "priority");
        _dispPriority = in.getInt(NumberKind::Whole, "dispPriority", _dispPriority);
        return true;
    }
    // A folder read on its own keeps its contents by kind, unflattened.
    auto children = std::make_unique<ScenePartTables>();
    for (const rapidjson::Value& child : in.getArray("children")) children->add(child);
    _children = std::move(children);
    return true;
}

const IdTable<ScenePartObjectData>* ScenePartData::getObjectChildren() const {
    return _children ? &_children->getObjects() : nullptr;
}

const IdTable<PhysicsPartData>* ScenePartData::getPhysicsChildren() const {
    return _children ? &_children->getPhysics() : nullptr;
}

const IdTable<ScenePartOthersData>* ScenePartData::getOthersChildren() const {
    return _children ? &_children->getOthers() : nullptr;
}

const IdTable<ScenePartPortalData>* ScenePartData::getPortalChildren() const {
    return _children ? &_children->getPortals() : nullptr;
}

// Replacing the tables ends the life of those the child getters pointed into; null makes the
// getters return null.
void ScenePartData::setChildren(std::unique_ptr<ScenePartTables> children) {
    _children = std::move(children);
}

}  // namespace zerv::data
