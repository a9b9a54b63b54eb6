#pragma once

#include <rapidjson/fwd.h>

#include <span>

#include "data/FolderTree.h"
#include "data/PhysicsPartData.h"
#include "data/ScenePartObjectData.h"
#include "data/ScenePartOthersData.h"
#include "data/ScenePartPortalData.h"

namespace zerv::data {

// The parts of a scene, or of a part folder, in one table per kind, keyed by
// part id. A later part with the id of an earlier one of its kind replaces
// it. Portals are project-wide, so the portal table stays empty.
class ScenePartTables {
public:
    // The part type of the editor's portal parts, which scenes list too.
    static constexpr int PORTAL_PART_TYPE = 3;

    // Enters one part by its "partType": 0 a placed object, 1 a physics part,
    // 2 an others part; a portal part is skipped. An entry that is not an
    // object, and a part of an unknown type, is left out with a warning; a
    // part that cannot be made is skipped.
    void add(const rapidjson::Value& element);
    // Enters every part of the list; a part whose "folder" is true is not
    // entered itself, its "children" are entered in its place, recursively.
    void addFlattened(std::span<const rapidjson::Value> elements);

    const IdTable<ScenePartObjectData>& getObjects() const { return _objects; }
    const IdTable<PhysicsPartData>& getPhysics() const { return _physics; }
    const IdTable<ScenePartOthersData>& getOthers() const { return _others; }
    const IdTable<ScenePartPortalData>& getPortals() const { return _portals; }

private:
    IdTable<ScenePartObjectData> _objects;
    IdTable<PhysicsPartData> _physics;
    IdTable<ScenePartOthersData> _others;
    IdTable<ScenePartPortalData> _portals;
};

}  // namespace zerv::data
