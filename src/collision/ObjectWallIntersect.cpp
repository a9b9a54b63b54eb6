/*
 * Finds which sides of one area another area touches and records each as a side with a point in
 * the caller's list. The getWallIntersect forms test the sides of one area for crossings with
 * edges of the other, then add sides lying wholly inside it, keeping a bit mask of what was found.
 * The quad and rotated-area forms fall back to all four sides when nothing crosses but the areas
 * overlap; the quad form alone then cuts a three-sided result down to one. Lists are not emptied
 * first, so a caller who wants a fresh result must pass empty ones.
 */
#include "collision/ObjectWallIntersect.h"

#include <algorithm>
#include <array>

#include "collision/Geometry.h"
#include "data/AreaData.h"
#include "data/Helpers.h"
#include "data/Line.h"

namespace zerv {

namespace {

using WallType = ObjectWallIntersect::EnumWallType;
using List = ObjectWallIntersect::List;

constexpr int BIT_UP = 1;
constexpr int BIT_LEFT = 2;
constexpr int BIT_RIGHT = 4;
constexpr int BIT_DOWN = 8;

// The shift count is cut to 0..31, since shifting an int by 32 or more is undefined. Down, value
// 3, gives 1 << 3 = 8.
int bitOf(WallType type) { return 1 << (static_cast<int>(type) & 31); }

// Does not look for an earlier record of the same side, so a side may appear several times in a
// list.
void append(List& list, WallType type, const engine::Vec2& point) {
    list.push_back(ObjectWallIntersect::create(type, point));
}

// The crossing of two segments, or zero for none: a true crossing exactly
// at the origin is taken for none, as the segment routine reports it.
engine::Vec2 crossing(const engine::Vec2& a0, const engine::Vec2& a1, const engine::Vec2& b0,
                      const engine::Vec2& b1) {
    return getLineIntersectPoint(Line(a0, a1), Line(b0, b1));
}

bool found(const engine::Vec2& point) { return point != engine::Vec2::ZERO; }

// The sides of quad a that quad b touches, into list; returns the mask of
// crossed and inside sides (the overlap records are not in it).
int quadSides(const Vertex4& a, const Vertex4& b, List& list) {
    struct Side {
        WallType type;
        int from, to;      // a's edge
        int first[2];      // b's edge tested first
        int second[2];     // b's edge tested when the first does not cross
    };
    // Each side of a is paired with the two edges of b that run across it when both quads store
    // their corners in the same order: up and down with b's left and right, left and right with
    // b's up and down. Edges running along the side are not tried.
    static constexpr Side sides[] = {
        {WallType::Up, 0, 1, {3, 0}, {1, 2}},
        {WallType::Left, 3, 0, {0, 1}, {2, 3}},
        {WallType::Right, 1, 2, {0, 1}, {2, 3}},
        {WallType::Down, 2, 3, {3, 0}, {1, 2}},
    };
    int mask = 0;
    engine::Vec2 last;  // the result of the last crossing test
    for (const Side& side : sides) {
        last = crossing(a[side.from], a[side.to], b[side.first[0]], b[side.first[1]]);
        // The second edge is tried only after a miss, so this loop gives a side one record at
        // most.
        if (!found(last)) last = crossing(a[side.from], a[side.to], b[side.second[0]], b[side.second[1]]);
        if (found(last)) {
            append(list, side.type, last);
            mask |= bitOf(side.type);
        }
    }
    const auto inside = [&b](const engine::Vec2& p, const engine::Vec2& q) {
        return Vertex4::intersectsPoint(b, p) && Vertex4::intersectsPoint(b, q);
    };
    // A side wholly inside b may cross nothing, so it is found by its two neighbours being crossed
    // and both its ends lying in b. With a spanning 0..10 both ways and b spanning x -5..15, y
    // -5..5, left and right cross at y = 5 and the mask is 6; the lower corners lie in b, so down
    // joins and the mask becomes 14. The point recorded is what the last crossing test returned,
    // not a place on the added side.
    if ((mask & BIT_LEFT) && (mask & BIT_RIGHT)) {
        if (inside(a[0], a[1])) {
            append(list, WallType::Up, last);
            mask |= BIT_UP;
        }
        if (inside(a[3], a[2])) {
            append(list, WallType::Down, last);
            mask |= BIT_DOWN;
        }
    }
    // Reads the mask as the block above left it, so up and down sides added there count here too.
    if ((mask & BIT_UP) && (mask & BIT_DOWN)) {
        if (inside(a[0], a[3])) {
            append(list, WallType::Left, last);
            mask |= BIT_LEFT;
        }
        if (inside(a[1], a[2])) {
            append(list, WallType::Right, last);
            mask |= BIT_RIGHT;
        }
    }
    return mask;
}

// Without a crossing, overlapping areas touch on every side.
void appendAllSides(List& list) {
    for (WallType type : {WallType::Up, WallType::Down, WallType::Left, WallType::Right})
        append(list, type, engine::Vec2::ZERO);
}

// Drops every record of that side from the whole list, including any the caller had in it before
// the call. Empty entries stay, and the rest keep their order.
void removeBit(List& list, int bit) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [bit](const engine::RefPtr<ObjectWallIntersect>& record) {
                                  return record && record->getWallBit() == bit;
                              }),
               list.end());
}

// A three-sided touch keeps only the side opposite the missing one.
void reduceThreeSides(List& list, int mask) {
    // With 1 up, 2 left, 4 right and 8 down, a mask of 14 is left, right and down: left and right
    // go, down stays. Any other mask, 15 included, leaves the list as it is.
    switch (mask) {
        case 7:
            removeBit(list, BIT_LEFT);
            removeBit(list, BIT_RIGHT);
            break;
        case 13:
            removeBit(list, BIT_UP);
            removeBit(list, BIT_DOWN);
            break;
        case 14:
            removeBit(list, BIT_RIGHT);
            removeBit(list, BIT_LEFT);
            break;
        case 11:
            removeBit(list, BIT_DOWN);
            removeBit(list, BIT_UP);
            break;
        default:
            break;
    }
}

// An axis-aligned or rotated rectangle by its corners; up is the side from
// upper left to upper right.
struct Corners {
    engine::Vec2 upperLeft, upperRight, lowerLeft, lowerRight;
};

// Y grows upwards here, so the upper corners take the larger y.
Corners cornersOf(const engine::Rect& r) {
    return {{r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()}, {r.getMinX(), r.getMinY()},
            {r.getMaxX(), r.getMinY()}};
}

// The rectangle form's sides of a touched by b: up and down against b's
// left and right edges, left and right against b's up and down edges, every
// crossing recorded; then the inside rule.
template <class Contains>
int rectSides(const Corners& a, const Corners& b, const Contains& contains, List& list) {
    struct Edge {
        WallType type;
        engine::Vec2 from, to;
    };
    const Edge sides[] = {
        {WallType::Up, a.upperLeft, a.upperRight},
        {WallType::Down, a.lowerLeft, a.lowerRight},
        {WallType::Left, a.upperLeft, a.lowerLeft},
        {WallType::Right, a.upperRight, a.lowerRight},
    };
    const std::array<engine::Vec2, 2> vertical[] = {{b.upperLeft, b.lowerLeft}, {b.upperRight, b.lowerRight}};
    const std::array<engine::Vec2, 2> horizontal[] = {{b.upperLeft, b.upperRight},
                                                      {b.lowerLeft, b.lowerRight}};
    int mask = 0;
    engine::Vec2 last;
    for (const Edge& side : sides) {
        const bool across = side.type == WallType::Up || side.type == WallType::Down;
        for (const auto& edge : across ? vertical : horizontal) {
            // Both edges are tried, so a bar lying right across a side gives it two records. A
            // miss sets last back to zero, and the inside rule below records whatever the final
            // test left.
            last = crossing(side.from, side.to, edge[0], edge[1]);
            if (!found(last)) continue;
            append(list, side.type, last);
            mask |= bitOf(side.type);
        }
    }
    if ((mask & BIT_LEFT) && (mask & BIT_RIGHT)) {
        if (contains(a.upperLeft) && contains(a.upperRight)) {
            append(list, WallType::Up, last);
            mask |= BIT_UP;
        }
        if (contains(a.lowerLeft) && contains(a.lowerRight)) {
            append(list, WallType::Down, last);
            mask |= BIT_DOWN;
        }
    }
    if ((mask & BIT_UP) && (mask & BIT_DOWN)) {
        if (contains(a.upperLeft) && contains(a.lowerLeft)) {
            append(list, WallType::Left, last);
            mask |= BIT_LEFT;
        }
        if (contains(a.upperRight) && contains(a.lowerRight)) {
            append(list, WallType::Right, last);
            mask |= BIT_RIGHT;
        }
    }
    return mask;
}

// Corners as calcArea leaves them: (0, 0), (0, h), (w, h), (w, 0) of the
// unturned area.
Corners cornersOf(const AreaData& area) {
    // The order is that of the Corners members, not of the vertex numbers: upper left is vertex 2
    // at (0, h), and lower left is vertex 1 at (0, 0).
    return {area.getVertice2(), area.getVertice3(), area.getVertice1(), area.getVertice4()};
}

}  // namespace

engine::RefPtr<ObjectWallIntersect> ObjectWallIntersect::create(EnumWallType type, const engine::Vec2& point) {
    engine::RefPtr<ObjectWallIntersect> record(new ObjectWallIntersect());
    record->init(type, point);
    return record;
}

bool ObjectWallIntersect::init(EnumWallType type, const engine::Vec2& point) {
    _type = type;
    _point = point;
    return true;
}

int ObjectWallIntersect::getWallBit() const { return bitOf(_type); }

int ObjectWallIntersect::getWallBit(const List* list) {
    if (!list) return 0;
    int bits = 0;
    for (const engine::RefPtr<ObjectWallIntersect>& record : *list) {
        if (!record) break;
        // Repeated sides do not change the result: left, left and down give 2 | 8 = 10.
        bits |= record->getWallBit();
    }
    return bits;
}

bool ObjectWallIntersect::getWallIntersect(const Vertex4& a, const Vertex4& b, List* listA, List* listB) {
    int maskA = 0;
    int maskB = 0;
    if (listA) {
        maskA = quadSides(a, b, *listA);
        // The mask stays 0 when all four sides are added for an overlap, which also keeps both
        // lists out of the reduction below.
        if (maskA == 0 && Vertex4::intersectsVertex4(a, b)) appendAllSides(*listA);
    }
    if (listB) {
        maskB = quadSides(b, a, *listB);
        if (maskB == 0 && Vertex4::intersectsVertex4(a, b)) appendAllSides(*listB);
    }
    // A null list leaves its mask at 0, so this test also guards the two dereferences. With just
    // one list given, a three-sided touch is therefore left unreduced.
    if (maskA != 0 && maskB != 0) {
        if (countSetBits(static_cast<uint32_t>(maskA)) == 3) reduceThreeSides(*listA, maskA);
        if (countSetBits(static_cast<uint32_t>(maskB)) == 3) reduceThreeSides(*listB, maskB);
    }
    return true;
}

bool ObjectWallIntersect::getWallIntersect(engine::Rect a, engine::Rect b, List* listA, List* listB) {
    // A true result does not promise any records: a rectangle lying strictly inside the other
    // crosses no edge, so both lists stay as they were.
    if (!a.intersectsRect(b) && !b.intersectsRect(a)) return false;
    const Corners ca = cornersOf(a);
    const Corners cb = cornersOf(b);
    if (listA) rectSides(ca, cb, [&b](const engine::Vec2& p) { return b.containsPoint(p); }, *listA);
    if (listB) rectSides(cb, ca, [&a](const engine::Vec2& p) { return a.containsPoint(p); }, *listB);
    return true;
}

bool ObjectWallIntersect::getWallIntersect(const AreaData* a, const AreaData* b, List* listA, List* listB) {
    if (!a || !b) return true;
    const Corners ca = cornersOf(*a);
    const Corners cb = cornersOf(*b);
    const auto sidesOf = [](const Corners& own, const Corners& other, const AreaData* otherArea, List& list) {
        const int mask = rectSides(
            own, other, [otherArea](const engine::Vec2& p) { return AreaData::intersectsPoint(otherArea, p); },
            list);
        return mask;
    };
    // The order of the conditions matters: sidesOf must run first to fill the list, and the
    // overlap test is reached only when it found no side.
    if (listA && sidesOf(ca, cb, b, *listA) == 0 && AreaData::intersectsArea(a, b)) appendAllSides(*listA);
    if (listB && sidesOf(cb, ca, a, *listB) == 0 && AreaData::intersectsArea(a, b)) appendAllSides(*listB);
    return true;
}

}  // namespace zerv
