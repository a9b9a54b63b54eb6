#include "data/ScenePartTables.h"

#include <rapidjson/document.h>

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

void ScenePartTables::add(const rapidjson::Value& element) {
    const JsonReader in(element);
    if (!in.isObject()) {
        engine::Log::warning("scene part list: an entry that is not an object is left out");
        return;
    }
    const int partType = in.getInt(NumberKind::Selector, "partType");
    switch (static_cast<ScenePartData::EnumPartType>(partType)) {
        case ScenePartData::EnumPartType::Object:
            if (auto part = ScenePartObjectData::create(element)) {
                const int64_t id = part->getId();
                _objects.set(id, std::move(part));
            }
            return;
        case ScenePartData::EnumPartType::Physics:
            if (auto part = PhysicsPartData::create(element)) {
                const int64_t id = part->getId();
                _physics.set(id, std::move(part));
            } else {
                engine::Log::warning("scene part %d: physics part left out", in.getInt(NumberKind::Id, "id"));
            }
            return;
        case ScenePartData::EnumPartType::Others:
            if (auto part = ScenePartOthersData::create(element)) {
                const int64_t id = part->getId();
                _others.set(id, std::move(part));
            }
            return;
    }
    // Portal parts are not placed through this list; any other kind is not
    // one the player knows.
    if (partType != PORTAL_PART_TYPE)
        engine::Log::warning("scene part %d: part type %d is unknown; left out", in.getInt(NumberKind::Id, "id"), partType);
}

void ScenePartTables::addFlattened(std::span<const rapidjson::Value> elements) {
    for (const rapidjson::Value& element : elements) {
        const JsonReader in(element);
        if (in.getBool("folder")) {
            addFlattened(in.getArray("children"));
        } else {
            add(element);
        }
    }
}

}  // namespace zerv::data
