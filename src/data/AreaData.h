#pragma once

#include <cstdint>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace zerv {

// A rotated rectangle: size w x h whose first corner lies at origin from the
// pivot, turned by angle degrees clockwise about the pivot and placed at
// position. calcArea computes the corners and their bounding rectangle; the
// tests use the corners of the last calcArea.
class AreaData : public engine::Ref {
public:
    static constexpr uint32_t SEGMENTS = 4;

    // Stores the values; call calcArea before using the corners.
    static engine::RefPtr<AreaData> create(const engine::Vec2& position, const engine::Size& size,
                                           const engine::Vec2& origin, float angle);

    AreaData(const AreaData&) = delete;
    AreaData& operator=(const AreaData&) = delete;
    ~AreaData() override = default;

    // Corners (origin + (0,0)), (origin + (0,h)), (origin + (w,h)),
    // (origin + (w,0)), each turned about the pivot and moved by position.
    engine::Vec2* calcArea();

    engine::Vec2* getVertices() { return _vertices; }
    const engine::Vec2* getVertices() const { return _vertices; }
    engine::Vec2 getVertice1() const { return _vertices[0]; }
    engine::Vec2 getVertice2() const { return _vertices[1]; }
    engine::Vec2 getVertice3() const { return _vertices[2]; }
    engine::Vec2 getVertice4() const { return _vertices[3]; }
    const engine::Rect& getRect() const { return _rect; }
    const engine::Size& getSize() const { return _size; }
    const engine::Vec2& getPosition() const { return _position; }
    const engine::Vec2& getOrigin() const { return _origin; }
    float getAngle() const { return _angle; }
    uint32_t getSegments() const { return _segments; }

    static bool intersectsPoint(const AreaData* area, const engine::Vec2& p);
    static bool intersectsLine(const AreaData* area, const engine::Vec2& p1, const engine::Vec2& p2);
    // Tests the smaller area (by its bounding rectangle's diagonal) first;
    // the answer does not depend on the order.
    static bool intersectsArea(const AreaData* a, const AreaData* b);

private:
    AreaData() = default;

    engine::Vec2 _origin;
    engine::Vec2 _position;
    engine::Size _size;
    float _angle = 0.0f;
    engine::Vec2 _vertices[SEGMENTS];
    uint32_t _segments = SEGMENTS;
    engine::Rect _rect;
};

}  // namespace zerv
