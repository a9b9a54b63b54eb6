#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "data/FolderTree.h"
#include "data/ObjectCommandData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One action of an object: the motion it plays, its movement overrides and
// the commands that run while the object is in it. An object's behaviour is
// a graph of actions joined by action links.
class ObjectActionData : public engine::Ref {
public:
    static engine::RefPtr<ObjectActionData> create(const rapidjson::Value& json);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // Colour of the action's box in the editor's action program view.
    int getA() const { return _a; }
    int getR() const { return _r; }
    int getG() const { return _g; }
    int getB() const { return _b; }
    // The motion played in this action ("animActionId", else "animMotionId").
    int getAnimMotionId() const { return _animMotionId; }
    void setAnimMotionId(int id) { _animMotionId = id; }
    // Its direction; -1 when the file gives none.
    int getAnimDirectionId() const { return _animDirectionId; }
    void setAnimDirectionId(int id) { _animDirectionId = id; }
    // The running motion carries over from the previous action.
    bool getTakeOverMotion() const { return _takeOverMotion; }
    // The object starts a jump when a link brings it into this action.
    bool getJumpable() const { return _jumpable; }
    bool getEnableCustomizedJump() const { return _enableCustomizedJump; }
    bool getIgnoreMoveInput() const { return _ignoreMoveInput; }
    bool getKeepDirection() const { return _keepDirection; }
    bool getIgnoreGravity() const { return _ignoreGravity; }
    double getGravity() const { return _gravity; }
    double getMoveSpeed() const { return _moveSpeed; }
    double getUpDownMoveSpeed() const { return _upDownMoveSpeed; }
    double getJumpSpeed() const { return _jumpSpeed; }
    double getTurnSpeed() const { return _turnSpeed; }
    // The commands in the order the action runs them.
    const IdTable<ObjectCommandData>& getObjCommandList() const { return _objCommandList; }
    // The command stored under id, or null.
    ObjectCommandData* getObjectCommandData(int id) const;
    const std::string& getMemo() const { return _memo; }
    void setMemo(std::string memo) { _memo = std::move(memo); }
    // The action's box in the action program view.
    float getX() const { return _x; }
    float getY() const { return _y; }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }

private:
    ObjectActionData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    int _a = 255;
    int _r = 255;
    int _g = 255;
    int _b = 255;
    int _animMotionId = 0;
    int _animDirectionId = -1;
    bool _takeOverMotion = false;
    bool _jumpable = false;
    bool _enableCustomizedJump = false;
    bool _ignoreMoveInput = false;
    bool _keepDirection = false;
    bool _ignoreGravity = false;
    double _gravity = 0.0;
    double _moveSpeed = 0.0;
    double _upDownMoveSpeed = 0.0;
    double _jumpSpeed = 0.0;
    double _turnSpeed = 0.0;
    IdTable<ObjectCommandData> _objCommandList;
    std::string _memo;
    float _x = 0.0f;
    float _y = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
};

}  // namespace zerv::data
