/*
 * Sorts a list of scene parts into one table per kind. addFlattened walks the list and passes each
 * entry that is not a folder to add, which reads partType, has the matching class build the record
 * and stores it under the record's own id.
 */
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
    // Silent: the part tells what it holds out of range as it reads itself.
    const int partType = static_cast<int>(in.getWhole(NumberKind::Selector, "partType").value_or(0));
    // Called only for warnings, where there is no record to ask for its id.
    const auto partId = [&in] { return static_cast<int>(in.getWhole(NumberKind::Id, "id").value_or(0)); };
    switch (static_cast<ScenePartData::EnumPartType>(partType)) {
        case ScenePartData::EnumPartType::Object:
            if (auto part = ScenePartObjectData::create(element)) {
                // The id is taken out first because the order of evaluating arguments is
                // unspecified: part->getId() beside std::move(part) could meet an emptied pointer.
                const int64_t id = part->getId();
                _objects.set(id, std::move(part));
            }
            return;
        case ScenePartData::EnumPartType::Physics:
            if (auto part = PhysicsPartData::create(element)) {
                const int64_t id = part->getId();
                _physics.set(id, std::move(part));
            } else {
                engine::Log::warning("scene part %d: physics part left out", partId());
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
        engine::Log::warning("scene part %d: part type %d is unknown; left out", partId(), partType);
}

void ScenePartTables::addFlattened(std::span<const rapidjson::Value> elements) {
    for (const rapidjson::Value& element : elements) {
        const JsonReader in(element);
        if (in.getBool("folder")) {
            // Folders may nest, and list order is kept: part 5 followed by a folder of 6 and 7
            // enters 5, 6, 7.
            addFlattened(in.getArray("children"));
        } else {
            add(element);
        }
    }
}

}  // namespace zerv::data
