#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// What the bodies and joints among the physics parts share: how the part is
// drawn and which groups it does not collide with.
//
// The physics records test their members: every member is required unless
// marked optional, and a record missing one is not made. A joint or field
// end is fixed by a connection of four values (the id of the part or object,
// a connection point on it or NO_CONNECT_SUB_ID, and a point in pixels); a
// switch is named by id, object id and qualifier; a key by the id of an
// operation key.
class PhysicsBaseData : public engine::Ref {
public:
    // How the image fills the part.
    enum class EnumPlacement : int32_t {
        // At its own size from the upper-left corner.
        Original = 0,
        Stretch = 1,
        Tile = 2,
        // Scaled by `scaling`.
        Scale = 3,
    };

    // The connection sub-id of a connection without a connection point.
    static constexpr int NO_CONNECT_SUB_ID = -1;

    static engine::RefPtr<PhysicsBaseData> create(const rapidjson::Value& json);

    bool getColoring() const { return _coloring; }
    void setColoring(bool value) { _coloring = value; }
    int getColorA() const { return _colorA; }
    void setColorA(int value) { _colorA = value; }
    int getColorR() const { return _colorR; }
    void setColorR(int value) { _colorR = value; }
    int getColorG() const { return _colorG; }
    void setColorG(int value) { _colorG = value; }
    int getColorB() const { return _colorB; }
    void setColorB(int value) { _colorB = value; }
    // A negative id names no project image.
    int getImageId() const { return _imageId; }
    void setImageId(int id) { _imageId = id; }
    // Any value outside EnumPlacement shows no image.
    EnumPlacement getPlacementType() const { return _placementType; }
    void setPlacementType(EnumPlacement type) { _placementType = type; }
    int getPlacementX() const { return _placementX; }
    void setPlacementX(int value) { _placementX = value; }
    int getPlacementY() const { return _placementY; }
    void setPlacementY(int value) { _placementY = value; }
    double getScaling() const { return _scaling; }
    void setScaling(double value) { _scaling = value; }
    // Ids of the groups the part does not collide with, in file order.
    const std::vector<int>& getNonCollisionGroup() const { return _nonCollisionGroup; }
    void setNonCollisionGroup(std::vector<int> groups) { _nonCollisionGroup = std::move(groups); }
    bool getInvisible() const { return _invisible; }
    void setInvisible(bool value) { _invisible = value; }

protected:
    PhysicsBaseData() = default;
    // Reads the members above; false (logged) at the first missing one.
    virtual bool init(const rapidjson::Value& json);

private:
    bool _coloring = false;
    int _colorA = 0;
    int _colorR = 0;
    int _colorG = 0;
    int _colorB = 0;
    int _imageId = 0;
    EnumPlacement _placementType = EnumPlacement::Original;
    int _placementX = 0;
    int _placementY = 0;
    double _scaling = 0.0;
    std::vector<int> _nonCollisionGroup;
    bool _invisible = false;
};

}  // namespace zerv::data
