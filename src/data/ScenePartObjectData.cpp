/*
 * Fills a placed object's record from its JSON and looks up the command lists the instance carries
 * for single actions. create hands the JSON to init, which lets the base class read the shared
 * members first and then reads the rest through one JsonReader. readActionCommandLists turns each
 * of the two nested JSON objects into a map, and the two lookup methods search those maps later.
 */
#include "data/ScenePartObjectData.h"

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "data/JsonReader.h"
#include "data/NumberKind.h"
#include "data/LeadingNumber.h"

namespace zerv::data {

engine::RefPtr<ScenePartObjectData> ScenePartObjectData::create(const rapidjson::Value& json) {
    engine::RefPtr<ScenePartObjectData> record(new ScenePartObjectData());
    return record->init(json) ? record : nullptr;
}

bool ScenePartObjectData::init(const rapidjson::Value& json) {
    ScenePartData::init(json);
    JsonReader in(json, "scene part");
    in.setRecordId(getId());
    _objectId = in.getInt(NumberKind::Id, "objectId");
    // The test compares the _objectId read just above with START_POINT_OBJECT_ID, so objectId has
    // to be read first. For other ids the group stays -1 and the player bits stay 0.
    if (isStartPointObject()) {
        _startPointGroupIndex = in.getInt(NumberKind::Selector, "startPointGroupIndex");
        _startPointPlayerBit = in.getInt(NumberKind::Bits, "startPointPlayerBit");
    }
    _initialActionId = in.getInt(NumberKind::Id, "initialActionId");
    if (in.has("initialDisplayDirectionFlag")) {
        _initialDisplayDirectionFlag = in.getBool("initialDisplayDirectionFlag");
        _initialDisplayDirection = in.getDouble(NumberKind::Angle, "initialDisplayDirection");
    }
    // Places a float keeps to the pixel and scales up to a thousandfold;
    // a value refused reads as an absent one.
    _x = in.getDouble(NumberKind::Coordinate, "x", 0.0);
    _y = in.getDouble(NumberKind::Coordinate, "y", 0.0);
    _scalingX = in.getDouble(NumberKind::Scaling, "scalingX", 0.0);
    _scalingY = in.getDouble(NumberKind::Scaling, "scalingY", 0.0);
    _rotation = in.getDouble(NumberKind::Angle, "rotation");
    _actionCommandListObject = readActionCommandLists(in.get("actionCommandListObject"));
    _commonActionCommandListObject = readActionCommandLists(in.get("commonActionCommandListObject"));
    _disappearActionCommandList = ObjectCommandData::createList(in.getArray("disappearActionCommandList"));
    // The pointer stays null without the member, so a list that is present but empty differs from
    // no list.
    if (in.has("physicsPartList")) {
        _physicsPartList = std::make_unique<IdTable<PhysicsPartData>>(
            PhysicsPartData::createTableByPriority(in.getArray("physicsPartList")));
    }
    _courseScenePartId = in.getInt(NumberKind::Id, "courseScenePartId");
    _courseStartPointId = in.getInt(NumberKind::Id, "courseStartPointId");
    // A negative start point cancels the course: part id 7 with start point -1 ends as part id -1,
    // the value for none.
    if (_courseStartPointId < 0) _courseScenePartId = -1;
    return true;
}

ScenePartObjectData::ActionCommandLists ScenePartObjectData::readActionCommandLists(
    const rapidjson::Value& lists) {
    // Member names are action ids, read as their leading decimal number.
    ActionCommandLists out;
    // Anything but a JSON object gives an empty map, so later lookups return null.
    if (!lists.IsObject()) return out;
    const JsonReader in(lists, "scene part");
    for (const auto& member : lists.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        auto commands = std::make_shared<const CommandList>(
            ObjectCommandData::createList(in.toArray(&member.value, "actionCommandLists")));
        // The name "12" gives key 12; names sharing a leading number, such as "12" and "12a", go
        // to the same key.
        out.set(LeadingNumber::toInt(name), std::move(commands));
    }
    return out;
}

// The pointer is borrowed from the map's shared_ptr, so replacing the map can end its life.
const ScenePartObjectData::CommandList* ScenePartObjectData::getActionCommandList(int actionId) const {
    const auto* list = _actionCommandListObject.find(actionId);
    return list ? list->get() : nullptr;
}

const ScenePartObjectData::CommandList* ScenePartObjectData::getCommonActionCommandList(
    int commonActionId) const {
    const auto* list = _commonActionCommandListObject.find(commonActionId);
    return list ? list->get() : nullptr;
}

}  // namespace zerv::data
