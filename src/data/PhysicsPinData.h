/*
 * Keeps the drawn size of a pin and its two connections, each made of an id, an optional sub id
 * and a whole-number position. The ids are plain numbers, not pointers, so the record neither owns
 * the connected bodies nor checks that they exist.
 */
#pragma once

#include <rapidjson/fwd.h>

#include "data/PhysicsBaseData.h"

namespace zerv::data {

// A pin joint between the bodies of its upper and lower connections.
class PhysicsPinData : public PhysicsBaseData {
public:
    // Null when a required member cannot be read, so no partly filled pin reaches the caller.
    static engine::RefPtr<PhysicsPinData> create(const rapidjson::Value& json);

    // Size of the drawn pin.
    double getWidth() const { return _width; }
    void setWidth(double value) { _width = value; }
    double getHeight() const { return _height; }
    void setHeight(double value) { _height = value; }
    int getUpperId() const { return _upperId; }
    void setUpperId(int value) { _upperId = value; }
    int getUpperSubId() const { return _upperSubId; }
    void setUpperSubId(int value) { _upperSubId = value; }
    int getUpperX() const { return _upperX; }
    void setUpperX(int value) { _upperX = value; }
    int getUpperY() const { return _upperY; }
    void setUpperY(int value) { _upperY = value; }
    int getLowerId() const { return _lowerId; }
    void setLowerId(int value) { _lowerId = value; }
    int getLowerSubId() const { return _lowerSubId; }
    void setLowerSubId(int value) { _lowerSubId = value; }
    int getLowerX() const { return _lowerX; }
    void setLowerX(int value) { _lowerX = value; }
    int getLowerY() const { return _lowerY; }
    void setLowerY(int value) { _lowerY = value; }

protected:
    PhysicsPinData() = default;
    bool init(const rapidjson::Value& json) override;

private:
    double _width = 0.0;
    double _height = 0.0;
    int _upperId = 0;
    // The starting value matters here: the JSON may leave the sub id out, and init can still
    // succeed.
    int _upperSubId = NO_CONNECT_SUB_ID;
    int _upperX = 0;
    int _upperY = 0;
    int _lowerId = 0;
    int _lowerSubId = NO_CONNECT_SUB_ID;
    int _lowerX = 0;
    int _lowerY = 0;
};

}  // namespace zerv::data
