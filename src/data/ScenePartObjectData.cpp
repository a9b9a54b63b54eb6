#include "data/ScenePartObjectData.h"

#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "data/JsonReader.h"
#include "data/LeadingNumber.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ScenePartObjectData> ScenePartObjectData::create(const rapidjson::Value& json) {
    engine::RefPtr<ScenePartObjectData> record(new ScenePartObjectData());
    return record->init(json) ? record : nullptr;
}

bool ScenePartObjectData::init(const rapidjson::Value& json) {
    ScenePartData::init(json);
    const JsonReader in(json);
    _objectId = in.getInt("objectId");
    if (isStartPointObject()) {
        _startPointGroupIndex = in.getInt("startPointGroupIndex");
        _startPointPlayerBit = in.getInt("startPointPlayerBit");
    }
    _initialActionId = in.getInt("initialActionId");
    if (in.has("initialDisplayDirectionFlag")) {
        _initialDisplayDirectionFlag = in.getBool("initialDisplayDirectionFlag");
        _initialDisplayDirection = in.getDouble("initialDisplayDirection");
    }
    // Places a float keeps to the pixel and scales up to a thousandfold;
    // a value refused reads as an absent one.
    const std::string record = "scene part " + std::to_string(getId());
    _x = readDoubleWithin(in, record, "x", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _y = readDoubleWithin(in, record, "y", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _scalingX = readDoubleWithin(in, record, "scalingX", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _scalingY = readDoubleWithin(in, record, "scalingY", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _rotation = in.getDouble("rotation");
    _actionCommandListObject = readActionCommandLists(in.get("actionCommandListObject"));
    _commonActionCommandListObject = readActionCommandLists(in.get("commonActionCommandListObject"));
    _disappearActionCommandList = ObjectCommandData::createList(in.getArray("disappearActionCommandList"));
    if (in.has("physicsPartList")) {
        _physicsPartList = std::make_unique<IdTable<PhysicsPartData>>(
            PhysicsPartData::createTableByPriority(in.getArray("physicsPartList")));
    }
    _courseScenePartId = in.getInt("courseScenePartId");
    _courseStartPointId = in.getInt("courseStartPointId");
    if (_courseStartPointId < 0) _courseScenePartId = -1;
    return true;
}

ScenePartObjectData::ActionCommandLists ScenePartObjectData::readActionCommandLists(
    const rapidjson::Value& lists) {
    // Member names are action ids, read as their leading decimal number.
    ActionCommandLists out;
    if (!lists.IsObject()) return out;
    for (const auto& member : lists.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        auto commands = std::make_shared<const CommandList>(
            ObjectCommandData::createList(JsonReader::toArray(&member.value)));
        out.set(LeadingNumber::toInt(name), std::move(commands));
    }
    return out;
}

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
