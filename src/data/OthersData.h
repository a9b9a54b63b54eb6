#pragma once

#include <rapidjson/fwd.h>

#include <vector>

#include "data/SwitchVariableAssignData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The record of an "others" part placed in a scene: a camera, a course, a
// slope or a loop. Only the kinds are made. Coordinates are scene pixels,
// y pointing down.
class OthersData : public engine::Ref {
public:
    // One point of a course.
    class Point : public engine::Ref {
    public:
        // Always succeeds.
        static engine::RefPtr<Point> create(const rapidjson::Value& json);

        // Id within its course.
        int getId() const { return _id; }
        void setId(int id) { _id = id; }
        // Speed on the stretch that starts here, pixels per 1/60 s.
        double getMove() const { return _move; }
        void setMove(double move) { _move = move; }
        // Position relative to the course's origin.
        int getOffsetX() const { return _offsetX; }
        void setOffsetX(int x) { _offsetX = x; }
        int getOffsetY() const { return _offsetY; }
        void setOffsetY(int y) { _offsetY = y; }
        // A switch address stored with the point; -1 each when absent.
        int getSwitchId() const { return _switchId; }
        void setSwitchId(int id) { _switchId = id; }
        int getSwitchObjectId() const { return _switchObjectId; }
        void setSwitchObjectId(int id) { _switchObjectId = id; }
        int getSwitchQualifierId() const { return _switchQualifierId; }
        void setSwitchQualifierId(int id) { _switchQualifierId = id; }
        // Changes applied when the movement reaches this point, in order.
        const std::vector<engine::RefPtr<SwitchVariableAssignData>>& getSwitchVariableAssignList() const {
            return _switchVariableAssignList;
        }
        void setSwitchVariableAssignList(std::vector<engine::RefPtr<SwitchVariableAssignData>> list) {
            _switchVariableAssignList = std::move(list);
        }

    private:
        Point() = default;
        bool init(const rapidjson::Value& json);

        int _id = 0;
        double _move = 0.0;
        int _offsetX = 0;
        int _offsetY = 0;
        int _switchId = -1;
        int _switchObjectId = -1;
        int _switchQualifierId = -1;
        std::vector<engine::RefPtr<SwitchVariableAssignData>> _switchVariableAssignList;
    };

    ~OthersData() override = default;

protected:
    OthersData() = default;
};

}  // namespace zerv::data
