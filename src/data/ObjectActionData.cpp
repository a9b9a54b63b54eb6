/*
 * Turns one JSON record into an action and finds the action's commands by id. create allocates the
 * object and passes it to init, which reads the members through a JsonReader with a NumberKind for
 * each number. The commands are built by ObjectCommandData and stay in the action's own table.
 */
#include <string>

#include "data/ObjectActionData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionData> ObjectActionData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionData> action(new ObjectActionData());
    return action->init(json) ? action : nullptr;
}

bool ObjectActionData::init(const rapidjson::Value& json) {
    JsonReader in(json, "action");
    _id = in.getUint(NumberKind::Id, "id");
    // The reader learns the id before the remaining members are read, so this has to stay near the
    // top.
    in.setRecordId(_id);
    _name = in.getString("name");
    // The fallback for the four colour channels is the 0 passed here, not the 255 of the field
    // initialisers.
    _a = in.getInt(NumberKind::ColorChannel, "a", 0);
    _r = in.getInt(NumberKind::ColorChannel, "r", 0);
    _g = in.getInt(NumberKind::ColorChannel, "g", 0);
    _b = in.getInt(NumberKind::ColorChannel, "b", 0);
    // Newer files name the motion "animActionId"; it wins over the older key.
    _animMotionId = in.has("animActionId") ? in.getInt(NumberKind::Id, "animActionId") : in.getInt(NumberKind::Id, "animMotionId");
    // The field still holds its initial -1 at this point and serves as its own fallback.
    _animDirectionId = in.getInt(NumberKind::Id, "animDirectionId", _animDirectionId);
    _takeOverMotion = in.getBool("takeOverMotion");
    _jumpable = in.getBool("jumpable");
    _enableCustomizedJump = in.getBool("enableCustomizedJump", _enableCustomizedJump);
    _ignoreMoveInput = in.getBool("ignoreMoveInput");
    _keepDirection = in.getBool("keepDirection");
    _ignoreGravity = in.getBool("ignoreGravity");
    _gravity = in.getDouble(NumberKind::Speed, "gravity");
    _moveSpeed = in.getDouble(NumberKind::Speed, "moveSpeed");
    _upDownMoveSpeed = in.getDouble(NumberKind::Speed, "upDownMoveSpeed");
    _jumpSpeed = in.getDouble(NumberKind::Speed, "jumpSpeed");
    _turnSpeed = in.getDouble(NumberKind::Speed, "turnSpeed");
    _objCommandList = ObjectCommandData::createList(in.getArray("objCommandList"));
    _memo = in.getString("memo");
    _x = in.getFloat(NumberKind::Coordinate, "x");
    _y = in.getFloat(NumberKind::Coordinate, "y");
    _width = in.getFloat(NumberKind::Extent, "width");
    _height = in.getFloat(NumberKind::Extent, "height");
    return true;
}

// The id is looked up by its unsigned bits, so -1 searches for key 4294967295 and not for key -1.
// The table keeps its reference to the command; the caller gets a bare pointer.
ObjectCommandData* ObjectActionData::getObjectCommandData(int id) const {
    const engine::RefPtr<ObjectCommandData>* command =
        _objCommandList.find(static_cast<int64_t>(static_cast<uint32_t>(id)));
    return command ? command->get() : nullptr;
}

}  // namespace zerv::data
