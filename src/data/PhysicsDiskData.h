/*
 * Data of a round physics body on top of the shared drawing members; create fills it from JSON,
 * and the accessors then read or change single values.
 */
#pragma once

#include <rapidjson/fwd.h>

#include "data/PhysicsBaseData.h"

namespace zerv::data {

// A circular body: its place, size and rotation in pixels and degrees, and
// its material.
class PhysicsDiskData : public PhysicsBaseData {
public:
    // Null when a member of the base or of the disk is missing.
    static engine::RefPtr<PhysicsDiskData> create(const rapidjson::Value& json);

    double getX() const { return _x; }
    void setX(double value) { _x = value; }
    double getY() const { return _y; }
    void setY(double value) { _y = value; }
    // Width and height are stored apart even though the body is round, and nothing here makes them
    // equal, so set both when resizing.
    double getWidth() const { return _width; }
    void setWidth(double value) { _width = value; }
    double getHeight() const { return _height; }
    void setHeight(double value) { _height = value; }
    double getRotation() const { return _rotation; }
    void setRotation(double value) { _rotation = value; }
    // Density and mass are independent values; setting one does not recompute the other.
    double getDensity() const { return _density; }
    void setDensity(double value) { _density = value; }
    double getMass() const { return _mass; }
    void setMass(double value) { _mass = value; }
    double getFriction() const { return _friction; }
    void setFriction(double value) { _friction = value; }
    // Elasticity.
    double getRepulsion() const { return _repulsion; }
    void setRepulsion(double value) { _repulsion = value; }

protected:
    PhysicsDiskData() = default;
    bool init(const rapidjson::Value& json) override;

private:
    double _x = 0.0;
    double _y = 0.0;
    double _width = 0.0;
    double _height = 0.0;
    double _rotation = 0.0;
    double _density = 0.0;
    double _mass = 0.0;
    double _friction = 0.0;
    double _repulsion = 0.0;
};

}  // namespace zerv::data
