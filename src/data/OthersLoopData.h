/*
 * Keeps a loop as plain values that create fills from JSON and that getters and setters expose
 * afterwards. The setters check nothing and adjust no other member, so values that belong together
 * have to be changed together by the caller.
 */
#pragma once

#include <rapidjson/fwd.h>

#include "data/OthersData.h"

namespace zerv::data {

// A loop: a full circle round (x, y) that objects run around, entered at
// (startX, startY) and left at (endX, endY).
class OthersLoopData : public OthersData {
public:
    // Always succeeds. dispPriority is the scene part's, set by the part.
    static engine::RefPtr<OthersLoopData> create(const rapidjson::Value& json);

    double getX() const { return _x; }
    void setX(double value) { _x = value; }
    double getY() const { return _y; }
    void setY(double value) { _y = value; }
    // Degrees.
    int getRotation() const { return _rotation; }
    void setRotation(int value) { _rotation = value; }
    double getRadius() const { return _radius; }
    void setRadius(double value) { _radius = value; }
    // Entry and exit are stored values, not worked out from centre, radius and rotation: moving
    // the centre by 10 leaves both where they were.
    double getStartX() const { return _startX; }
    void setStartX(double value) { _startX = value; }
    double getStartY() const { return _startY; }
    void setStartY(double value) { _startY = value; }
    double getEndX() const { return _endX; }
    void setEndX(double value) { _endX = value; }
    double getEndY() const { return _endY; }
    void setEndY(double value) { _endY = value; }
    int getDispPriority() const { return _dispPriority; }
    void setDispPriority(int value) { _dispPriority = value; }
    // Flag and number are independent: setting the number does not turn the flag on, and clearing
    // the flag keeps the number.
    bool getNeedMoveFlag() const { return _needMoveFlag; }
    void setNeedMoveFlag(bool value) { _needMoveFlag = value; }
    int getNeedMove() const { return _needMove; }
    void setNeedMove(int value) { _needMove = value; }
    bool getMoveToEnd() const { return _moveToEnd; }
    void setMoveToEnd(bool value) { _moveToEnd = value; }
    // Two separate flags, so both sides can be disabled at once; by default neither is.
    bool getDisabledFromRight() const { return _disabledFromRight; }
    void setDisabledFromRight(bool value) { _disabledFromRight = value; }
    bool getDisabledFromLeft() const { return _disabledFromLeft; }
    void setDisabledFromLeft(bool value) { _disabledFromLeft = value; }

private:
    // Private, so outside code gets its records from create, already held by a RefPtr.
    OthersLoopData() = default;
    // Sets every member below except _dispPriority.
    bool init(const rapidjson::Value& json);

    double _x = 0.0;
    double _y = 0.0;
    int _rotation = 0;
    double _radius = 0.0;
    double _startX = 0.0;
    double _startY = 0.0;
    double _endX = 0.0;
    double _endY = 0.0;
    int _dispPriority = 0;
    bool _needMoveFlag = false;
    int _needMove = 0;
    bool _moveToEnd = false;
    bool _disabledFromRight = false;
    bool _disabledFromLeft = false;
};

}  // namespace zerv::data
