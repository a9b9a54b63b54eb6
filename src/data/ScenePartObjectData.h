#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>

#include "data/FolderTree.h"
#include "data/ObjectCommandData.h"
#include "data/PhysicsPartData.h"
#include "data/ScenePartData.h"
#include "engine/base/OrderedMap.h"

namespace zerv::data {

// An object placed in a scene, or a start point of the players when its
// object id is START_POINT_OBJECT_ID. Besides place, scale and rotation the
// instance may carry its own commands: each stands in for the command of the
// same id of the object's action that is marked instance-configurable.
class ScenePartObjectData : public ScenePartData {
public:
    static constexpr int START_POINT_OBJECT_ID = 99999999;

    // Commands keyed by command id, in running order.
    using CommandList = IdTable<ObjectCommandData>;
    // Command lists keyed by action id (or common action id).
    using ActionCommandLists = engine::OrderedMap<int64_t, std::shared_ptr<const CommandList>>;

    // Always succeeds.
    static engine::RefPtr<ScenePartObjectData> create(const rapidjson::Value& json);

    int getObjectId() const { return _objectId; }
    void setObjectId(int id) { _objectId = id; }
    int getInitialActionId() const { return _initialActionId; }
    void setInitialActionId(int id) { _initialActionId = id; }
    // When true, initialDisplayDirection overrides the object's display
    // direction. False when the file has no such member.
    bool getInitialDisplayDirectionFlag() const { return _initialDisplayDirectionFlag; }
    void setInitialDisplayDirectionFlag(bool flag) { _initialDisplayDirectionFlag = flag; }
    double getInitialDisplayDirection() const { return _initialDisplayDirection; }
    void setInitialDisplayDirection(double direction) { _initialDisplayDirection = direction; }
    // Scene pixels, y pointing down.
    double getX() const { return _x; }
    void setX(double x) { _x = x; }
    double getY() const { return _y; }
    void setY(double y) { _y = y; }
    double getScalingX() const { return _scalingX; }
    void setScalingX(double scaling) { _scalingX = scaling; }
    double getScalingY() const { return _scalingY; }
    void setScalingY(double scaling) { _scalingY = scaling; }
    double getRotation() const { return _rotation; }
    void setRotation(double rotation) { _rotation = rotation; }
    const ActionCommandLists& getActionCommandListObject() const { return _actionCommandListObject; }
    void setActionCommandListObject(ActionCommandLists lists) { _actionCommandListObject = std::move(lists); }
    const ActionCommandLists& getCommonActionCommandListObject() const {
        return _commonActionCommandListObject;
    }
    void setCommonActionCommandListObject(ActionCommandLists lists) {
        _commonActionCommandListObject = std::move(lists);
    }
    // This instance's own commands for the object's disappear settings.
    const CommandList& getDisappearActionCommandList() const { return _disappearActionCommandList; }
    void setDisappearActionCommandList(CommandList list) { _disappearActionCommandList = std::move(list); }
    // This instance's physics parts keyed by priority; null when the file
    // has none.
    const IdTable<PhysicsPartData>* getPhysicsPartList() const { return _physicsPartList.get(); }
    void setPhysicsPartList(std::unique_ptr<IdTable<PhysicsPartData>> list) {
        _physicsPartList = std::move(list);
    }
    // The others part of the course the instance moves on; -1 for none.
    int getCourseScenePartId() const { return _courseScenePartId; }
    void setCourseScenePartId(int id) { _courseScenePartId = id; }
    int getCourseStartPointId() const { return _courseStartPointId; }
    void setCourseStartPointId(int id) { _courseStartPointId = id; }
    // Start points only: their group, and the players they serve (bit 0
    // player 1).
    int getStartPointGroupIndex() const { return _startPointGroupIndex; }
    void setStartPointGroupIndex(int index) { _startPointGroupIndex = index; }
    int getStartPointPlayerBit() const { return _startPointPlayerBit; }
    void setStartPointPlayerBit(int bits) { _startPointPlayerBit = bits; }

    // This instance's commands for an action (or common action); null when
    // it has none of its own.
    const CommandList* getActionCommandList(int actionId) const;
    const CommandList* getCommonActionCommandList(int commonActionId) const;

    bool isStartPointObject() const { return _objectId == START_POINT_OBJECT_ID; }
    bool isStartPointObjectData() const { return isStartPointObject(); }

private:
    ScenePartObjectData() = default;
    bool init(const rapidjson::Value& json) override;
    static ActionCommandLists readActionCommandLists(const rapidjson::Value& lists);

    int _objectId = 0;
    int _initialActionId = 0;
    bool _initialDisplayDirectionFlag = false;
    double _initialDisplayDirection = 0.0;
    double _x = 0.0;
    double _y = 0.0;
    double _scalingX = 0.0;
    double _scalingY = 0.0;
    double _rotation = 0.0;
    ActionCommandLists _actionCommandListObject;
    ActionCommandLists _commonActionCommandListObject;
    CommandList _disappearActionCommandList;
    std::unique_ptr<IdTable<PhysicsPartData>> _physicsPartList;
    int _courseScenePartId = -1;
    int _courseStartPointId = 0;
    int _startPointGroupIndex = -1;
    int _startPointPlayerBit = 0;
};

}  // namespace zerv::data
