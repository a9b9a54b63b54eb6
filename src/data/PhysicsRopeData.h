/*
 * Keeps a rope's length, width, points and its two numbered connections. Each connection names its
 * body by id and optional sub id, with a whole-number position, while points are stored as pairs
 * of doubles. The setters do not compare the length with the points or check that an id exists.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <vector>

#include "data/PhysicsBaseData.h"

namespace zerv::data {

// A rope between the bodies of its two connections, drawn through its
// points.
class PhysicsRopeData : public PhysicsBaseData {
public:
    // Positions of x and y in a point.
    static constexpr int POINT_X = 0;
    // An index into Point, so it must stay below the array's size of 2.
    static constexpr int POINT_Y = 1;
    using Point = std::array<double, 2>;

    // Null when a required member fails; the point list is not among those.
    static engine::RefPtr<PhysicsRopeData> create(const rapidjson::Value& json);

    double getLength() const { return _length; }
    void setLength(double value) { _length = value; }
    double getWidth() const { return _width; }
    void setWidth(double value) { _width = value; }
    // Pixels; a point the file gives fewer than two numbers for has 0 in
    // place of each missing one.
    const std::vector<Point>& getPointList() const { return _pointList; }
    // Takes the vector by value and moves it in, so a caller that passes a temporary pays for no
    // copy.
    void setPointList(std::vector<Point> points) { _pointList = std::move(points); }
    int getConnectId1() const { return _connectId1; }
    void setConnectId1(int value) { _connectId1 = value; }
    int getConnectSubId1() const { return _connectSubId1; }
    void setConnectSubId1(int value) { _connectSubId1 = value; }
    int getConnectX1() const { return _connectX1; }
    void setConnectX1(int value) { _connectX1 = value; }
    int getConnectY1() const { return _connectY1; }
    void setConnectY1(int value) { _connectY1 = value; }
    int getConnectId2() const { return _connectId2; }
    void setConnectId2(int value) { _connectId2 = value; }
    int getConnectSubId2() const { return _connectSubId2; }
    void setConnectSubId2(int value) { _connectSubId2 = value; }
    int getConnectX2() const { return _connectX2; }
    void setConnectX2(int value) { _connectX2 = value; }
    int getConnectY2() const { return _connectY2; }
    void setConnectY2(int value) { _connectY2 = value; }

protected:
    PhysicsRopeData() = default;
    bool init(const rapidjson::Value& json) override;

private:
    // Replaces the whole list; calling it again does not append.
    void readPoints(const rapidjson::Value* points);

    double _length = 0.0;
    double _width = 0.0;
    std::vector<Point> _pointList;
    int _connectId1 = 0;
    // Starts as the mark for no sub id, since init does not insist on this member.
    int _connectSubId1 = NO_CONNECT_SUB_ID;
    int _connectX1 = 0;
    int _connectY1 = 0;
    int _connectId2 = 0;
    int _connectSubId2 = NO_CONNECT_SUB_ID;
    int _connectX2 = 0;
    int _connectY2 = 0;
};

}  // namespace zerv::data
