#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <vector>

#include "data/JsonReader.h"
#include "data/OthersData.h"

namespace zerv::data {

// What every movement course has: the colour it is drawn in, its origin (or
// centre), how often it is run and its points in file order. Objects and
// cameras name a course by its scene part id and one of its points by id.
class OthersCourseData : public OthersData {
public:
    // Red, green, blue and opacity, each the low 8 bits of the file's value.
    uint8_t getR() const { return _r; }
    void setR(uint8_t value) { _r = value; }
    uint8_t getG() const { return _g; }
    void setG(uint8_t value) { _g = value; }
    uint8_t getB() const { return _b; }
    void setB(uint8_t value) { _b = value; }
    uint8_t getA() const { return _a; }
    void setA(uint8_t value) { _a = value; }
    double getX() const { return _x; }
    void setX(double x) { _x = x; }
    double getY() const { return _y; }
    void setY(double y) { _y = y; }
    int getLoopCount() const { return _loopCount; }
    void setLoopCount(int count) { _loopCount = count; }
    bool getLoopUnlimited() const { return _loopUnlimited; }
    void setLoopUnlimited(bool value) { _loopUnlimited = value; }
    // At the end the movement goes back along the course.
    bool getEndReverseMove() const { return _endReverseMove; }
    void setEndReverseMove(bool value) { _endReverseMove = value; }
    const std::vector<engine::RefPtr<Point>>& getPointList() const { return _pointList; }
    void setPointList(std::vector<engine::RefPtr<Point>> points) { _pointList = std::move(points); }

    // The first point with that id, or null.
    const Point* findPoint(int pointId) const;
    // The speed of that point; 0 when no point has the id.
    double getPointMove(int pointId) const;

protected:
    OthersCourseData() = default;
    // Reads the members above ("r", "g", "b", "a", "x", "y", "loopCount",
    // "loopUnlimited", "endReverseMove", "pointList").
    void readCourse(const JsonReader& in);

private:
    uint8_t _r = 0;
    uint8_t _g = 0;
    uint8_t _b = 0;
    uint8_t _a = 0;
    double _x = 0.0;
    double _y = 0.0;
    int _loopCount = 0;
    bool _loopUnlimited = false;
    bool _endReverseMove = false;
    std::vector<engine::RefPtr<Point>> _pointList;
};

}  // namespace zerv::data
