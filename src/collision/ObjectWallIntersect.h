#pragma once

#include <cstdint>
#include <vector>

#include "data/Vertex4.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class AreaData;

// One side of an area touched by another area: the side and the point at
// which the touch was found. A list of them tells which sides of an area
// another one touches; its wall bits (1 up, 2 left, 4 right, 8 down) are
// what the link conditions read.
//
// Sides of a quad c0 c1 c2 c3 (stored order): up c0-c1, left c3-c0,
// right c1-c2, down c2-c3.
class ObjectWallIntersect : public engine::Ref {
public:
    enum class EnumWallType : int32_t {
        Up = 0,
        Left = 1,
        Right = 2,
        Down = 3,
        None = 4,
    };
    using List = std::vector<engine::RefPtr<ObjectWallIntersect>>;

    static engine::RefPtr<ObjectWallIntersect> create(EnumWallType type, const engine::Vec2& point);
    ObjectWallIntersect(const ObjectWallIntersect& other) : engine::Ref(), _type(other._type), _point(other._point) {}
    ObjectWallIntersect& operator=(const ObjectWallIntersect& other) {
        _type = other._type;
        _point = other._point;
        return *this;
    }

    virtual bool init(EnumWallType type, const engine::Vec2& point);
    virtual EnumWallType getWallType() const { return _type; }
    virtual engine::Vec2 getPoint() const { return _point; }

    // 1 << type: 1, 2, 4, 8, and 16 for none (in no wall mask).
    int getWallBit() const;
    // The OR of the list's bits up to its first empty entry; 0 for none.
    static int getWallBit(const List* list);

    // Appends to listA the sides of a that b touches and to listB the sides
    // of b that a touches (a null list skips its half): crossings of edges,
    // sides lying inside the other quad, and all four sides when the quads
    // overlap without a crossing. A side between two others is then dropped
    // so that a three-sided touch reads as the side facing the other quad.
    // Always true.
    static bool getWallIntersect(const Vertex4& a, const Vertex4& b, List* listA, List* listB);
    // The same for two rectangles, without the overlap rule and the
    // reduction; a side may get two crossings. False, appending nothing,
    // when the rectangles do not meet.
    static bool getWallIntersect(engine::Rect a, engine::Rect b, List* listA, List* listB);
    // The rectangle form on two rotated areas (their last computed
    // corners), with the overlap rule. Always true.
    static bool getWallIntersect(const AreaData* a, const AreaData* b, List* listA, List* listB);

protected:
    ObjectWallIntersect() = default;

private:
    EnumWallType _type = EnumWallType::None;
    engine::Vec2 _point;
};

}  // namespace zerv
