#include <string>

#include "data/ObjectActionData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectActionData> ObjectActionData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionData> action(new ObjectActionData());
    return action->init(json) ? action : nullptr;
}

bool ObjectActionData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    const std::string record = "action " + std::to_string(_id);
    _name = in.getString("name");
    _a = readIntWithin(in, record, "a", 0, COLOR_CHANNEL_MAX, 0);
    _r = readIntWithin(in, record, "r", 0, COLOR_CHANNEL_MAX, 0);
    _g = readIntWithin(in, record, "g", 0, COLOR_CHANNEL_MAX, 0);
    _b = readIntWithin(in, record, "b", 0, COLOR_CHANNEL_MAX, 0);
    // Newer files name the motion "animActionId"; it wins over the older key.
    _animMotionId = in.has("animActionId") ? in.getInt("animActionId") : in.getInt("animMotionId");
    _animDirectionId = in.getInt("animDirectionId", _animDirectionId);
    _takeOverMotion = in.getBool("takeOverMotion");
    _jumpable = in.getBool("jumpable");
    _enableCustomizedJump = in.getBool("enableCustomizedJump", _enableCustomizedJump);
    _ignoreMoveInput = in.getBool("ignoreMoveInput");
    _keepDirection = in.getBool("keepDirection");
    _ignoreGravity = in.getBool("ignoreGravity");
    _gravity = in.getDouble("gravity");
    _moveSpeed = in.getDouble("moveSpeed");
    _upDownMoveSpeed = in.getDouble("upDownMoveSpeed");
    _jumpSpeed = in.getDouble("jumpSpeed");
    _turnSpeed = in.getDouble("turnSpeed");
    _objCommandList = ObjectCommandData::createList(in.getArray("objCommandList"));
    _memo = in.getString("memo");
    _x = in.getFloat("x");
    _y = in.getFloat("y");
    _width = in.getFloat("width");
    _height = in.getFloat("height");
    return true;
}

ObjectCommandData* ObjectActionData::getObjectCommandData(int id) const {
    const engine::RefPtr<ObjectCommandData>* command =
        _objCommandList.find(static_cast<int64_t>(static_cast<uint32_t>(id)));
    return command ? command->get() : nullptr;
}

}  // namespace zerv::data
