/*
 * Lets a straight segment act as floor, ceiling or wall for moving rects: it decides contact,
 * rewrites the mover's step and finds pushes out of tight spots. The segment is set in scene
 * coordinates (y down) and tested through _world, a y-up copy that world() fills on first use; the
 * line and side tests read _world directly, so the cache has to be filled first. checkHit picks
 * one of four cases by slope type and side, a proc method finds the touching point, and
 * calcMovePosition carries it along the segment and on to linked slopes. checkConnect sets those
 * links beforehand.
 */
#include "collision/Slope.h"

#include <algorithm>
#include <cmath>

#include "collision/Tile.h"
#include "collision/WallHitInfoGroup.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "scene/LayerPhysicsBitmask.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"

namespace zerv {

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr float RAD_TO_DEG = 57.29578f;
constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;
// The angle factor of the wall-record choice.
constexpr float RECORD_ANGLE_DEG = 57.2957763671875f;
constexpr int SLOPE_BODY_GROUP = -3;
constexpr int CONTACT_ALL = 0x7fffffff;
constexpr int SERIAL_WRAP = 10000;
// Following neighbours past their ends stops after this many hand-overs: a
// ring of zero-length slopes would otherwise never end.
constexpr int MAX_FOLLOW_DEPTH = 256;

// A tile's wall mask: 15 is 2 + 4 + 8 plus the bit 1, which gets no name because the push-back
// tests never ask for it alone.
constexpr int WALL_ALL = 15;
constexpr int WALL_LEFT = 2;
constexpr int WALL_RIGHT = 4;
constexpr int WALL_DOWN = 8;

Vec2 centreOf(const Rect& r) {
    return Vec2(r.getMidX(), r.getMidY());
}

// Undoes a step that the rect already contains: origin (10, 5) with move (3, -1) gives (7, 6).
Rect movedBack(const Rect& r, const Vec2& move) {
    return Rect(r.origin - move, r.size);
}

// The rect reaching `amount` further down (a negative amount reaches up).
Rect extendedDown(Rect r, float amount) {
    // The height grows by the absolute amount. A rect from y 10 to 30 becomes 8 to 30 for amount
    // 2, its top unchanged, and 12 to 34 for amount -2.
    r.origin.y -= amount;
    r.size.height += std::abs(amount);
    return r;
}

}  // namespace

int Slope::_serial = 1;

// --- set-up --------------------------------------------------------------------------------------

Slope::Slope() : _id(_serial) {
    // Ids run from 1 to 9999, then 0, then 1 again, so an id tells slopes apart only within 10000
    // successive constructions.
    _serial = (_serial + 1) % SERIAL_WRAP;
}

Slope::~Slope() {
    _connectStartSlope = nullptr;
    _connectEndSlope = nullptr;
}

engine::RefPtr<Slope> Slope::create(data::OthersSlopeData* slopeData, int layerId, data::SceneData* sceneData) {
    if (!slopeData) return nullptr;
    engine::RefPtr<Slope> slope(new Slope());
    // A failed init gives the caller null rather than a half-built slope.
    return slope->init(slopeData, layerId, sceneData) ? slope : nullptr;
}

engine::RefPtr<Slope> Slope::create(const Vec2& a, const Vec2& b, bool passableFromUpper, bool passableFromLower) {
    engine::RefPtr<Slope> slope(new Slope());
    return slope->init(a, b, passableFromUpper, passableFromLower) ? slope : nullptr;
}

// A slope from bare points gets no slope data, layer or physics body; it takes part only through
// the tests of this class.
bool Slope::init(const Vec2& a, const Vec2& b, bool passableFromUpper, bool passableFromLower) {
    if (!engine::Node::init()) return false;
    _move = false;
    setSegment(a, b);
    _passableFromUpper = passableFromUpper;
    _passableFromLower = passableFromLower;
    return true;
}

bool Slope::init(data::OthersSlopeData* slopeData, int layerId, data::SceneData* sceneData) {
    if (!slopeData || !engine::Node::init()) return false;
    _layerId = layerId;
    _move = true;
    _slopeData = slopeData;
    setSegment(Vec2(static_cast<float>(slopeData->getStartX()), static_cast<float>(slopeData->getStartY())),
               Vec2(static_cast<float>(slopeData->getEndX()), static_cast<float>(slopeData->getEndY())));
    _passableFromUpper = slopeData->getPassableFromUpper();
    _passableFromLower = slopeData->getPassableFromLower();
    // Has to come last: the body is built from the slope data, the layer id and the ends and type
    // that setSegment has just worked out.
    setupPhysicsBody(sceneData);
    return true;
}

// Brings a segment drawn in either direction to one form: left end first, and an angle from -90 to
// 90 degrees that is positive when the line rises to the right on screen.
void Slope::setSegment(const Vec2& s, const Vec2& e) {
    _rect = Rect(std::min(s.x, e.x), std::min(s.y, e.y), std::abs(e.x - s.x), std::abs(e.y - s.y));
    const Vec2 d = (e - s).getNormalized();
    // The dot product with (1, 0) gives the angle without its sign. The clamp is needed because
    // rounding can push the product just past 1, where acos returns NaN.
    _degree = std::acos(std::clamp(d.dot(Vec2(1, 0)), -1.0f, 1.0f)) * RAD_TO_DEG;
    // Scene coordinates: a negative d.y rises on screen. The start is always
    // the left end.
    if (d.x >= 0) {
        _startPoint = s;
        _endPoint = e;
        // From (0, 10) to (10, 0) d.y is negative and the angle stays 45; from (0, 0) to (10, 10)
        // it becomes -45. A vertical segment also lands here: 90 if drawn upward on screen, -90 if
        // drawn downward.
        if (d.y >= 0) _degree = -_degree;
    } else {
        // Drawn right to left, the ends swap and the angle is measured from the other side: (10,
        // 0) to (0, 10) gives 135 from acos, then 180 - 135 = 45, the same as the segment drawn
        // the other way.
        _startPoint = e;
        _endPoint = s;
        _degree = d.y < 0 ? -(180.0f - _degree) : 180.0f - _degree;
    }
    // A level segment has angle 0 (or minus 0, which is not below 0 either) and so counts as
    // UpSlope. Code for that type therefore has to cope with level segments too.
    _type = _degree < 0 ? Type::DownSlope : Type::UpSlope;
}

void Slope::setupPhysicsBody(data::SceneData* sceneData) {
    engine::PhysicsMaterial material;
    material.restitution = static_cast<float>(_slopeData->getPhysicsRepulsion());
    material.friction = static_cast<float>(_slopeData->getPhysicsFriction());
    // The edge runs between the ends moved a pixel inward.
    const bool rising = _type == Type::UpSlope;
    // y points down here, so a rising segment from (0, 10) to (10, 0) becomes (1, 9) to (9, 1),
    // and a falling one from (0, 0) to (10, 10) becomes (1, 1) to (9, 9).
    const Vec2 a = _startPoint + (rising ? Vec2(1, -1) : Vec2(1, 1));
    const Vec2 b = _endPoint + (rising ? Vec2(-1, 1) : Vec2(-1, -1));
    auto edge = engine::PhysicsShapeEdgeSegment::create(Scene::getPositionCocos2dFromScene(a, sceneData),
                                                        Scene::getPositionCocos2dFromScene(b, sceneData),
                                                        material, 1.0f);
    engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::create();
    // Without a body the slope still works for the contact and push-back tests below, which use
    // only the segment.
    if (!body) return;
    if (edge) body->addShape(edge.get());
    body->setDynamic(false);
    body->setGroup(SLOPE_BODY_GROUP);
    body->setContactTestBitmask(CONTACT_ALL);
    // One set of layer bits serves as both category and collision mask. Null scene data makes the
    // lookup use scene id 0.
    const int bits = getLayerPhysicsBitmask(_layerId, sceneData ? sceneData->getId() : 0);
    body->setCategoryBitmask(bits);
    body->setCollisionBitmask(bits);
    setPhysicsBody(body.get());
}

// Compares the world ends exactly and ignores _degree, so a slope that is off level by a fraction
// of a unit is not horizontal. The same holds for isVertical.
bool Slope::isHorizontal() const {
    const World& w = world();
    return w.start.y == w.end.y;
}

bool Slope::isVertical() const {
    const World& w = world();
    return w.start.x == w.end.x;
}

// --- links ---------------------------------------------------------------------------------------

void Slope::setConnectStartSlope(Slope* slope, bool canMove) {
    _connectStartSlope = slope;
    _canMoveStartSlope = canMove;
}

void Slope::setConnectEndSlope(Slope* slope, bool canMove) {
    _connectEndSlope = slope;
    _canMoveEndSlope = canMove;
}

// Links this slope to others that share an end point exactly, in scene coordinates; ends that
// nearly meet stay apart. Each link is made on both slopes at once. A link this slope already has
// is kept, so the first match in the list wins for it.
void Slope::checkConnect(const SlopeList& slopes) {
    const bool listed = std::any_of(slopes.begin(), slopes.end(),
                                    [this](const engine::RefPtr<Slope>& s) { return s.get() == this; });
    // A slope that is not itself in the list gets no links, and gives none.
    if (!listed) return;
    for (const engine::RefPtr<Slope>& ref : slopes) {
        Slope* other = ref.get();
        if (!other || other == this) continue;
        if (!_connectStartSlope) {
            // Equal starts mean that both slopes lie to the right of the joint, so neither carries
            // on where the other stops: the link is stored with canMove false.
            if (_startPoint == other->_startPoint) {
                setConnectStartSlope(other, false);
                other->setConnectStartSlope(this, false);
            } else if (_startPoint == other->_endPoint) {
                // Here one slope ends where the other begins, so a point leaving one to the left
                // enters the other at its right end. That is what canMove true records.
                setConnectStartSlope(other, true);
                other->setConnectEndSlope(this, true);
            }
        }
        if (!_connectEndSlope) {
            if (_endPoint == other->_startPoint) {
                setConnectEndSlope(other, true);
                other->setConnectStartSlope(this, true);
            } else if (_endPoint == other->_endPoint) {
                setConnectEndSlope(other, false);
                other->setConnectEndSlope(this, false);
            }
        }
    }
}

// --- world geometry ------------------------------------------------------------------------------

void Slope::convertToWorldSpaceVertex4(Vertex4& out) const {
    // The corners go clockwise from the top left, in y-up coordinates.
    const Rect r = Scene::getRectCocos2dFromScene(_rect);
    out = Vertex4(Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMinY()),
                  Vec2(r.getMinX(), r.getMinY()));
    // Only the direct parent's transform is applied; without a parent the converted rect is used
    // as it is.
    if (const engine::Node* parent = getParent()) {
        const engine::Mat4& transform = parent->getNodeToParentTransform();
        for (int i = 0; i < Vertex4::length(); ++i) out[i] = transform.transformPoint(out[i]);
    }
}

void Slope::refreshOwnWorldFields() {
    Vertex4 quad;
    convertToWorldSpaceVertex4(quad);
    // The ends are taken as corners of the upright rect around the transformed corners, and _type
    // says which diagonal: lower left to upper right for an UpSlope, upper left to lower right
    // otherwise. _type and _degree themselves are not recomputed from the parent's transform.
    const Rect r = quad.getRect();
    _world.rect = r;
    if (_type == Type::UpSlope) {
        _world.start = Vec2(r.getMinX(), r.getMinY());
        _world.end = Vec2(r.getMaxX(), r.getMaxY());
    } else {
        _world.start = Vec2(r.getMinX(), r.getMaxY());
        _world.end = Vec2(r.getMaxX(), r.getMinY());
    }
    // Set last, with release order, so that a thread reading true with acquire order also sees the
    // finished fields.
    _worldSpaceRectValid.store(true, std::memory_order_release);
}

// Recomputes without looking at the valid flag, so it also picks up a parent that has moved since
// the cache was filled.
engine::Rect Slope::convertToLayerSpaceRect() {
    refreshOwnWorldFields();
    return _world.rect;
}

void Slope::updateWorldSpaceRect() {
    refreshOwnWorldFields();
    // The linked slopes not refreshed yet, along the whole chain.
    std::vector<Slope*> pending{_connectStartSlope, _connectEndSlope};
    while (!pending.empty()) {
        Slope* slope = pending.back();
        pending.pop_back();
        // Skipping slopes already valid also ends the walk on a ring of links, since each slope is
        // marked valid before its neighbours are queued. The walk does not look past a valid
        // slope, so stale ones behind it stay stale.
        if (!slope || slope->_worldSpaceRectValid.load(std::memory_order_acquire)) continue;
        slope->refreshOwnWorldFields();
        pending.push_back(slope->_connectStartSlope);
        pending.push_back(slope->_connectEndSlope);
    }
}

// Fills the cache on first use. The flag is tested again under the lock because another thread may
// have filled the fields while this one waited. The reference points at the cache itself, so a
// later refresh changes what it shows.
const Slope::World& Slope::world() const {
    if (!_worldSpaceRectValid.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> lock(_worldMutex);
        if (!_worldSpaceRectValid.load(std::memory_order_acquire))
            const_cast<Slope*>(this)->refreshOwnWorldFields();
    }
    return _world;
}

engine::Rect Slope::getWorldSpaceRect() const {
    return world().rect;
}

engine::Vec2 Slope::getWorldStartPoint() const {
    return world().start;
}

engine::Vec2 Slope::getWorldEndPoint() const {
    return world().end;
}

// --- tests ---------------------------------------------------------------------------------------

bool Slope::checkHitLine(const Vec2& a, const Vec2& b, Vec2& out) const {
    // Solves start + d * t = a + l * u; a hit needs both t and u from 0 to 1, ends included. For a
    // slope (0, 0) to (10, 10) and a line (4, 0) to (4, 10), den is 100, t and u are 0.4 and out
    // is (4, 4).
    const Vec2 p = _world.start;
    const Vec2 d = _world.end - p;
    const Vec2 l = b - a;
    const float den = d.x * l.y - d.y * l.x;
    // Zero for parallel lines, for a line lying on the slope and for a slope or probe without
    // length. These count as misses, which is why callers treat level and vertical slopes
    // separately.
    if (den == 0) return false;
    const float t = ((a.x - p.x) * l.y - (a.y - p.y) * l.x) / den;
    const float u = ((a.x - p.x) * d.y - (a.y - p.y) * d.x) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1) return false;
    // Written only on a hit. The proc methods rely on this: a failed finer probe leaves the
    // earlier contact point in place.
    out = p + d * t;
    return true;
}

bool Slope::checkHitRect(const Rect& rect, bool refresh) const {
    // Callers passing false must have filled the cache already.
    if (refresh) world();
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    Vec2 unused;
    // Only the four edges are tested, so a slope lying wholly inside the rect does not count as a
    // hit.
    return checkHitLine(Vec2(x0, y1), Vec2(x1, y1), unused) || checkHitLine(Vec2(x0, y0), Vec2(x1, y0), unused) ||
           checkHitLine(Vec2(x0, y0), Vec2(x0, y1), unused) || checkHitLine(Vec2(x1, y0), Vec2(x1, y1), unused);
}

// Tests a move from one rect to the other, not just its two ends. fromHit tells the caller that
// the contact was there at the start, in which case the later tests are not run.
bool Slope::checkHitRect(const Rect& rect, const Rect& from, bool& fromHit) const {
    fromHit = false;
    if (checkHitRect(from, false)) {
        fromHit = true;
        return true;
    }
    if (checkHitRect(rect, false)) return true;
    // From here neither rect touches, but a fast mover may have jumped over the slope: a rect
    // falling from y 100 to y 0 past a slope at y 50 is caught only by the tracks of its corners
    // and centre.
    const Vec2 d = centreOf(rect) - centreOf(from);
    if (d.isZero()) return false;
    const Rect& f = from;
    const Rect& r = rect;
    Vec2 a1, b1, a2, b2;
    // For straight moves the two tracks join the corners along the sides of the path.
    if (d.y == 0 && d.x > 0) {
        a1 = {f.getMaxX(), f.getMaxY()}, b1 = {r.getMinX(), r.getMaxY()};
        a2 = {f.getMaxX(), f.getMinY()}, b2 = {r.getMinX(), r.getMinY()};
    } else if (d.y == 0) {
        a1 = {f.getMidX(), f.getMaxY()}, b1 = {r.getMaxX(), r.getMaxY()};
        a2 = {f.getMidX(), f.getMinY()}, b2 = {r.getMaxX(), r.getMinY()};
    } else if (d.x == 0 && d.y > 0) {
        a1 = {f.getMaxX(), f.getMaxY()}, b1 = {r.getMaxX(), r.getMinY()};
        a2 = {f.getMinX(), f.getMaxY()}, b2 = {r.getMinX(), r.getMinY()};
    } else if (d.x == 0) {
        a1 = {f.getMaxX(), f.getMinY()}, b1 = {r.getMaxX(), r.getMaxY()};
        a2 = {f.getMinX(), f.getMinY()}, b2 = {r.getMinX(), r.getMaxY()};
    } else if ((d.x > 0) == (d.y > 0)) {
        // Up right or down left, the outermost corners of the path are the top left and the bottom
        // right; for the other two diagonals they are the bottom left and the top right.
        a1 = {f.getMinX(), f.getMaxY()}, b1 = {r.getMinX(), r.getMaxY()};
        a2 = {f.getMaxX(), f.getMinY()}, b2 = {r.getMaxX(), r.getMinY()};
    } else {
        a1 = {f.getMinX(), f.getMinY()}, b1 = {r.getMinX(), r.getMinY()};
        a2 = {f.getMaxX(), f.getMaxY()}, b2 = {r.getMaxX(), r.getMaxY()};
    }
    Vec2 unused;
    return checkHitLine(a1, b1, unused) || checkHitLine(a2, b2, unused) ||
           checkHitLine(centreOf(f), centreOf(r), unused);
}

// The start is the left end, so a cross product of 0 or more means above the line or on it. For a
// slope (0, 0) to (10, 10), the point (0, 5) gives about 0.71. On a vertical slope "above" means
// left of an UpSlope and right of a DownSlope.
bool Slope::checkUpSide(const Vec2& point) const {
    const Vec2 line = (_world.end - _world.start).getNormalized();
    const Vec2 to = (point - _world.start).getNormalized();
    return line.cross(to) >= 0;
}

bool Slope::passesThrough(const Vec2& oldCentre) const {
    const bool above = checkUpSide(oldCentre);
    return above ? _passableFromUpper : _passableFromLower;
}

bool Slope::simpleCheckHit(const Rect& rect, const Rect& oldRect, const Vec2& move, bool passing,
                           bool& passThrough) const {
    // Passable from both sides: reported as passing through without any geometry, even if the rect
    // is nowhere near.
    if (_passableFromUpper && _passableFromLower) {
        passThrough = true;
        return false;
    }
    world();
    const Rect prevRect = movedBack(rect, move);
    // The old centre decides the side, because the new one may already have crossed the line.
    if (passesThrough(centreOf(oldRect))) {
        passThrough = true;
        return false;
    }
    // The reach grows with the height the slope gains over the horizontal step, so a rect going
    // downhill does not lose contact between frames. At 30 degrees with move.x 4 it is 2 + 1 = 3.
    float s = std::abs(std::sin(_degree * DEG_TO_RAD) * move.x) + 1.0f;
    if (!checkUpSide(centreOf(oldRect))) s = -s;
    const Rect oldExtended = extendedDown(oldRect, s);
    bool hitOld = false;
    // Both arguments are the same rect, so no path is tested; this only asks whether the old
    // position touches.
    checkHitRect(oldExtended, oldExtended, hitOld);
    bool unused = false;
    const bool hitPrev = checkHitRect(rect, extendedDown(prevRect, s), unused);
    if (!hitOld && !hitPrev) return false;
    // The passing flag matters only once there is contact; before that, passThrough is left alone.
    if (passing) {
        passThrough = true;
        return false;
    }
    return true;
}

bool Slope::checkConnectTileUp(const Rect& tileRect, const Rect& objectRect, const Vec2&, bool refresh) const {
    if (refresh) world();
    if (!checkUpSide(centreOf(objectRect))) return false;
    // The tile must continue the slope's upper end without a step: its top right corner sits on
    // the start of a DownSlope, or its top left corner on the end of an UpSlope. The comparison is
    // exact.
    if (_type == Type::DownSlope)
        return tileRect.getMaxX() == _world.start.x && tileRect.getMaxY() == _world.start.y;
    return tileRect.getMinX() == _world.end.x && tileRect.getMaxY() == _world.end.y;
}

// Measures the drop from the bottom corner that touches first, the left one on a DownSlope and the
// right one on an UpSlope. On a slope (0, 0) to (10, 10), a rect from x 2 to 6 with its bottom at
// 9 meets the line at (6, 6), so the distance is 3.
bool Slope::calcDistToUpper(float& distance, const Rect& rect) const {
    const float x = _type == Type::DownSlope ? rect.getMinX() : rect.getMaxX();
    Vec2 hit;
    // A level slope makes this probe a single point, which never hits, so such a slope gives false
    // and leaves distance unset.
    if (!checkHitLine(Vec2(x, _world.start.y), Vec2(x, _world.end.y), hit)) return false;
    distance = rect.getMinY() - hit.y;
    return distance > 0;
}

float Slope::getSlipValue() const {
    // Grows evenly with steepness: 0 when level, 0.75 at 45 degrees, 1.5 when vertical.
    return std::abs(_degree) / 90.0f * 1.5f;
}

// --- choosing the wall record --------------------------------------------------------------------

int Slope::getCheckHitWallHitInfoId(const WallHitInfoGroup* group, const Vec2& move) const {
    if (!group) return -1;
    const auto& records = group->getWallHitInfoList();
    // A lone record is taken without testing whether it touches the slope.
    if (records.size() == 1) return 0;
    const World& w = world();
    int lowest = -1, leftmost = -1, rightmost = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        const WallHitInfo& record = records[i];
        const Rect r(record.boundMin, Size(record.boundMax.x - record.boundMin.x,
                                           record.boundMax.y - record.boundMin.y));
        bool unused = false;
        // Records that do not reach the slope on this step are left out, with 0.2 of slack below
        // them. If none remains the result is -1.
        if (!checkHitRect(extendedDown(r, 0.2f), extendedDown(movedBack(r, move), 0.2f), unused)) continue;
        const int index = static_cast<int>(i);
        if (lowest < 0 || record.boundMax.y < records[lowest].boundMax.y) lowest = index;
        if (leftmost < 0 || record.boundMin.x < records[leftmost].boundMin.x) leftmost = index;
        if (rightmost < 0 || record.boundMax.x > records[rightmost].boundMax.x) rightmost = index;
    }
    if (lowest < 0) return -1;
    const WallHitInfo& low = records[lowest];
    // On an UpSlope bottom right corners touch first, so the choice is between the rightmost and
    // the lowest record; at equal bottoms the rightmost wins.
    if (_type == Type::UpSlope) {
        const WallHitInfo& right = records[rightmost];
        const float dy = std::abs(right.boundMin.y - low.boundMin.y);
        if (rightmost == lowest || dy <= 0) return rightmost;
        // The angle of the line from the lowest record's right corner to the rightmost one's, cut
        // off at the slope's end. With corners 10 apart and 5 higher it is about 26.6 degrees: a
        // 45 degree slope reaches the rightmost record first, a 20 degree one the lowest.
        const float angle = std::atan(dy / (std::min(right.boundMax.x, w.end.x) - low.boundMax.x)) * RECORD_ANGLE_DEG;
        return _degree >= angle ? rightmost : lowest;
    }
    const WallHitInfo& left = records[leftmost];
    const float dy = std::abs(left.boundMin.y - low.boundMin.y);
    if (leftmost == lowest || dy <= 0) return leftmost;
    // The mirrored case runs in negative angles, as the leftmost record lies left of the lowest: 5
    // up over -10 gives about -26.6, and a slope of -45 picks the leftmost.
    const float angle = std::atan(dy / (std::max(left.boundMin.x, w.start.x) - low.boundMin.x)) * RECORD_ANGLE_DEG;
    return angle >= _degree ? leftmost : lowest;
}

// --- the contact test ----------------------------------------------------------------------------

bool Slope::checkHit(const Rect& rect, const Rect& oldRect, Vec2& move, bool passing, bool jumping,
                     bool& lowerContact, bool& upperContact, bool& passThrough, bool slip, float contactFrames,
                     const Object* object) const {
    // On entry move is the step that rect already contains. After a hit it is the correction to
    // add to rect, so a result of (-3, 0) for a step of (3, 0) puts the rect back where it came
    // from.
    lowerContact = false;
    upperContact = false;
    if (_passableFromUpper && _passableFromLower) {
        passThrough = true;
        return false;
    }
    // The side tests, line tests and case methods below read _world without checking it, so this
    // has to run before them.
    world();
    HitState state;
    state.object = object;
    if (object) {
        state.falling = object->getFalling() || object->getFallingOld();
        state.onFloor = object->getOnFloor() || object->getOnFloorOld();
        if (const ObjectMovement* movement = object->getObjectMovement()) state.gravity = movement->getGravity();
    }
    state.prevRect = movedBack(rect, move);

    const bool upNew = checkUpSide(centreOf(rect));
    const bool upOld = checkUpSide(centreOf(oldRect));
    // As the side the mover came from decides, a rect that entered through a passable side is let
    // through even when its centre has since crossed.
    if (upOld ? _passableFromUpper : _passableFromLower) {
        passThrough = true;
        return false;
    }
    const bool hitOld = checkHitRect(extendedDown(oldRect, 0.2f), false);
    // Reach below the previous rect: at 30 degrees and move.x 4 this is 2 + 0.2. The sign follows
    // the side of the new centre, unlike in simpleCheckHit, which uses the old one.
    float s = std::abs(std::sin(_degree * DEG_TO_RAD) * move.x) + 0.2f;
    if (!upNew) s = -s;
    bool unused = false;
    const bool hitPrev = checkHitRect(rect, extendedDown(state.prevRect, s), unused);
    if (!hitOld && !hitPrev) return false;
    // If the old position already touched, placement starts from it instead of from rect minus
    // move.
    if (hitOld) state.prevRect = oldRect;
    if (passing) {
        passThrough = true;
        return false;
    }

    // Only a rect below the line both before and after is handled as below it. One that crossed in
    // either direction goes to the upper side.
    const bool lowerSide = !upOld && !upNew;
    bool hit = false;
    if (_type == Type::UpSlope) {
        hit = lowerSide ? checkHitLowerUpSlope(state, rect, move, lowerContact, upperContact)
                        : checkHitUpperUpSlope(state, rect, hitOld, move, jumping, lowerContact, upperContact, slip,
                                               contactFrames);
    } else {
        hit = lowerSide ? checkHitLowerDownSlope(state, rect, move, lowerContact, upperContact)
                        : checkHitUpperDownSlope(state, rect, hitOld, move, jumping, lowerContact, upperContact,
                                                 slip, contactFrames);
    }
    if (!hit) return false;
    // Keep the area just off the segment.
    if (upperContact)
        move.y += 0.1f;
    else if (lowerContact)
        move.y -= 0.1f;
    return true;
}

// Handles slopes that the vertical probes of the callers cannot hit, being parallel to them. It
// works from the previous rect and reports a hit in every case.
bool Slope::applyVerticalRule(const HitState& state, const Rect& rect, Vec2& move, bool& lowerContact,
                              bool& upperContact) const {
    const Rect& p = state.prevRect;
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    if (_type == Type::UpSlope) {
        // dir is 1 when the rect's right edge is the one nearer the wall, so the rect stands to
        // its left; move.x * dir is then positive for a step into the wall, which is undone.
        const float dir = std::abs(p.getMaxX() - s.x) <= std::abs(p.getMinX() - s.x) ? 1.0f : -1.0f;
        if (move.x * dir > 0)
            move.x = p.origin.x - rect.origin.x;
        else
            lowerContact = true;
    } else {
        move.x = p.origin.x - rect.origin.x;
    }
    // The wall lies wholly above or below the area.
    if (std::min(s.y, e.y) > p.getMaxY() || p.getMinY() > std::max(s.y, e.y)) {
        // Nothing is beside the rect, so the vertical step is undone too. One flag ends up true:
        // lowerContact when the wall is above the rect, upperContact when the rect is above the
        // wall.
        move.y = p.origin.y - rect.origin.y;
        const Vec2& lowerEnd = _type == Type::UpSlope ? s : e;
        const Vec2& upperEnd = _type == Type::UpSlope ? e : s;
        lowerContact = upperEnd.y > p.getMaxY();
        upperContact = p.getMinY() > lowerEnd.y;
    }
    return true;
}

bool Slope::bounceOffFreeEnd(const Rect& rect, Vec2& move, bool endFirst) const {
    const auto within = [&rect](float y) { return rect.getMinY() < y && y < rect.getMaxY(); };
    const bool atEnd = move.x <= 0 && within(_world.end.y) && !_connectEndSlope;
    const bool atStart = move.x >= 0 && within(_world.start.y) && !_connectStartSlope;
    const bool useEnd = atEnd && (endFirst || !atStart);
    if (!useEnd && !atStart) return false;
    // The end meets the rect's left side when approached from the right, and
    // its right side when approached from the left.
    const float sideX = useEnd ? rect.getMinX() : rect.getMaxX();
    Vec2 hit;
    if (!checkHitLine(Vec2(sideX, rect.getMinY()), Vec2(sideX, rect.getMaxY()), hit) || isHorizontal()) return false;
    const float endY = useEnd ? _world.end.y : _world.start.y;
    // Reversing x takes back the horizontal step. A falling rect is also lifted until its bottom
    // is level with the end, and a rising one is lowered until its top is.
    move.x = -move.x;
    const float moveY = move.y;
    if (moveY < 0) move.y = endY - rect.getMinY();
    if (moveY > 0) move.y = endY - rect.getMaxY();
    // True only for a falling rect, which then stands on the end. Move has been rewritten in the
    // false case as well, and the caller goes on with the new values.
    return moveY < 0;
}

void Slope::stepToward(float& value, float target) {
    // At most one unit per call, without overshooting: from 5 toward 9 gives 6, from 5 toward 5.4
    // gives 5.4.
    if (std::abs(value - target) >= 1)
        value += target > value ? 1.0f : -1.0f;
    else
        value = target;
}

Vec2 Slope::moveOntoUpperSide(const HitState& state, const Rect& rect, const Vec2& move, float cornerX) const {
    // Without a horizontal step only y is corrected in these two cases, so a resting rect is not
    // dragged sideways.
    if (isHorizontal() && move.x == 0) return Vec2(0, state.prevRect.origin.y - rect.origin.y);
    if (!state.gravity.isZero() && move.x == 0) return Vec2(0, state.point.y - rect.origin.y);
    // Puts the touching corner on the contact point. With point (30, 12), corner offset 10 and
    // rect origin (18, 9) the correction is (2, 3).
    return Vec2(state.point.x - cornerX - rect.origin.x, state.point.y - rect.origin.y);
}

bool Slope::checkHitUpperUpSlope(HitState& state, const Rect& rect, bool hitOld, Vec2& move, bool jumping,
                                 bool& lowerContact, bool& upperContact, bool slip, float contactFrames) const {
    // A jump starts while the rect still touches the slope; without this exit the rect would be
    // set straight back on it.
    if (hitOld && jumping) return false;
    Rect& p = state.prevRect;
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    // Touching the lower end from the left or the upper end from the right.
    if ((p.getMaxX() == s.x && s.y > p.getMinY()) || (p.getMinX() == e.x && e.y > p.getMinY())) return false;

    // An UpSlope carries the rect by its bottom right corner, so the previous rect is first moved
    // to have that corner exactly on the line.
    if (checkHitLine(Vec2(p.getMaxX(), s.y), Vec2(p.getMaxX(), e.y), state.point)) {
        p.origin = Vec2(state.point.x - p.size.width, state.point.y);
    } else {
        // A vertical slope is parallel to the probe above, so it is bound to end up here. Level
        // slopes do too, because their probe has no length.
        if (isVertical()) return applyVerticalRule(state, rect, move, lowerContact, upperContact);
        if (bounceOffFreeEnd(rect, move, true)) {
            upperContact = true;
            return true;
        }
        // Right of the upper end the bottom is eased toward that end's height, otherwise toward
        // the lower end's, so the probes that follow have a start near the line.
        stepToward(p.origin.y, p.getMaxX() > e.x ? e.y : s.y);
    }
    if (!procUpSideUpSlope(state, move, rect, slip, contactFrames)) return false;
    // The rect already rises faster than the slope would lift it, so it is leaving: with move.y 5
    // and a needed lift of 2 there is no contact.
    if (move.y > 0 && move.y > state.point.y - rect.origin.y) return false;
    upperContact = true;
    move = moveOntoUpperSide(state, rect, move, rect.size.width);
    return true;
}

bool Slope::checkHitUpperDownSlope(HitState& state, const Rect& rect, bool hitOld, Vec2& move, bool jumping,
                                   bool& lowerContact, bool& upperContact, bool slip, float contactFrames) const {
    if (hitOld && jumping) return false;
    Rect& p = state.prevRect;
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    // Touching the lower end from the right or the upper end from the left.
    if ((p.getMinX() == e.x && e.y > p.getMinY()) || (p.getMaxX() == s.x && s.y > p.getMinY())) return false;

    if (checkHitLine(Vec2(p.getMinX(), s.y), Vec2(p.getMinX(), e.y), state.point)) {
        // The bottom left corner carries the rect on a DownSlope, and that corner is the rect's
        // origin, so no width is taken off here or in moveOntoUpperSide below.
        p.origin = state.point;
    } else {
        if (isVertical()) return applyVerticalRule(state, rect, move, lowerContact, upperContact);
        if (bounceOffFreeEnd(rect, move, false)) {
            upperContact = true;
            return true;
        }
        stepToward(p.origin.y, p.getMinX() > s.x ? e.y : s.y);
    }
    if (!procUpSideDownSlope(state, move, rect, slip, contactFrames)) return false;
    if (move.y > 0 && move.y > state.point.y - rect.origin.y) return false;
    upperContact = true;
    move = moveOntoUpperSide(state, rect, move, 0.0f);
    return true;
}

// From below, an UpSlope meets the rect's top left corner. The procedure either puts that corner
// on the line or, when the rect is not under the slope's span, looks for the line along the rect's
// top edge.
bool Slope::checkHitLowerUpSlope(HitState& state, const Rect& rect, Vec2& move, bool& lowerContact,
                                 bool& upperContact) const {
    Rect& p = state.prevRect;
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    if (e.y >= p.getMaxY() && p.getMinX() >= s.x) {
        if (checkHitLine(Vec2(p.getMinX(), s.y), Vec2(p.getMinX(), e.y), state.point)) {
            p.origin = Vec2(state.point.x, state.point.y - p.size.height);
        } else {
            Vec2 unused;
            // The top edge is parallel to a level slope, so the probe misses and the slope acts as
            // a ceiling that stops vertical movement.
            if (isHorizontal() &&
                !checkHitLine(Vec2(s.x, rect.getMaxY()), Vec2(e.x, rect.getMaxY()), unused)) {
                move.y = 0;
                lowerContact = true;
                return true;
            }
            if (isVertical()) return applyVerticalRule(state, rect, move, lowerContact, upperContact);
            // Beyond the probe's reach the rect's top is set to the height of the end on its side.
            p.origin.y = (p.getMinX() > s.x ? e.y : s.y) - p.size.height;
        }
    } else {
        if (p.getMaxX() == s.x && s.y > p.getMinY()) return false;
        if (!checkHitLine(Vec2(s.x, rect.getMaxY()), Vec2(e.x, rect.getMaxY()), state.point)) {
            // The rect ran sideways into a free end that lies between its bottom and top: the step
            // in x is taken back, and neither contact flag is set.
            if ((move.x < 0 && rect.getMinY() < e.y && e.y < rect.getMaxY() && !_connectEndSlope) ||
                (move.x > 0 && rect.getMinY() < s.y && s.y < rect.getMaxY() && !_connectStartSlope)) {
                move.x = -move.x;
                return true;
            }
            if (isHorizontal()) {
                move.y = 0;
                lowerContact = true;
                return true;
            }
            return false;
        }
    }
    if (!procDownSideUpSlope(state, move, rect, upperContact, lowerContact)) return false;
    move = state.point - rect.origin;
    // With lowerContact the point is where the top left corner goes, so the height comes off to
    // get the origin; with upperContact the point is the origin already.
    if (lowerContact) move.y -= rect.size.height;
    if (isVertical()) {
        // At a vertical slope the rect either stands on the upper tip, when the previous rect was
        // above it and the wall lies between its sides, or is beside the wall and goes back to its
        // previous x.
        move.x = 0;
        if (p.getMinY() > e.y && rect.getMinX() < s.x && s.x < rect.getMaxX()) {
            move.y = p.origin.y - rect.origin.y;
            upperContact = true;
            return true;
        }
        if (p.getMinY() <= e.y) {
            move = Vec2(p.origin.x - rect.origin.x, 0);
            lowerContact = false;
        }
    }
    return true;
}

// The mirror of the UpSlope case with the top right corner as the touching one, which is why both
// width and height are taken off the point further down.
bool Slope::checkHitLowerDownSlope(HitState& state, const Rect& rect, Vec2& move, bool& lowerContact,
                                   bool& upperContact) const {
    Rect& p = state.prevRect;
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    if (s.y >= p.getMaxY() && e.x >= p.getMaxX()) {
        if (checkHitLine(Vec2(p.getMaxX(), s.y), Vec2(p.getMaxX(), e.y), state.point)) {
            // Origin that brings the top right corner onto the line.
            p.origin = Vec2(state.point.x - p.size.width, state.point.y - p.size.height);
        } else if (!isVertical()) {
            p.origin.y = (s.x > p.getMaxX() ? s.y : e.y) - p.size.height;
        }
    } else {
        if (p.getMinX() == e.x && e.y > p.getMinY()) return false;
        if (!checkHitLine(Vec2(s.x, rect.getMaxY()), Vec2(e.x, rect.getMaxY()), state.point)) {
            if ((move.x > 0 && rect.getMinY() < s.y && s.y < rect.getMaxY() && !_connectStartSlope) ||
                (move.x < 0 && rect.getMinY() < e.y && e.y < rect.getMaxY() && !_connectEndSlope)) {
                move.x = -move.x;
                return true;
            }
            return false;
        }
    }
    if (!procDownSideDownSlope(state, move, rect, upperContact, lowerContact)) return false;
    move = state.point - rect.origin;
    if (lowerContact) move -= Vec2(rect.size.width, rect.size.height);
    if (isVertical()) {
        move.x = 0;
        if (p.getMinY() > s.y && rect.getMinX() < s.x && s.x < rect.getMaxX()) {
            move.y = p.origin.y - rect.origin.y;
            upperContact = true;
            return true;
        }
        if (p.getMinY() <= s.y) {
            move = Vec2(p.origin.x - rect.origin.x, 0);
            lowerContact = false;
        }
    }
    return true;
}

// --- placement -----------------------------------------------------------------------------------

void Slope::applySlip(const HitState& state, Vec2& move, bool slip, float contactFrames) const {
    if (!slip) return;
    // The contact corner must still be over the segment; past the upper end, on a level slope or
    // at a negative frame count nothing slips.
    const float e = getSlipValue();
    const Rect& p = state.prevRect;
    const bool onSegment = _type == Type::UpSlope ? _world.end.x >= p.getMaxX() : p.getMinX() >= _world.start.x;
    if (e == 0 || contactFrames / SLIP_MAX_FRAME < 0 || !onSegment) return;
    // The effect builds up over SLIP_MAX_FRAME frames of contact and then stays at full strength;
    // at 0 frames there is none.
    const float h = std::min(contactFrames / SLIP_MAX_FRAME, 1.0f);
    if (h <= 0) return;
    // At 45 degrees and half the build-up, f is 0.375: a step of 4 uphill shrinks to 2.5 and one
    // of 4 downhill grows to 5.5. A resting rect gets the full 0.75 at once. Steeper than 60
    // degrees f can pass 1, which turns an uphill step into a downhill one.
    const float f = move.x == 0 ? e : h * e;
    // Slower uphill, faster downhill; standing still slides downhill.
    const float downhill = _type == Type::UpSlope ? -1.0f : 1.0f;
    if (move.x == 0)
        move.x = downhill * f;
    else
        move.x *= (move.x * downhill > 0) ? 1 + f : 1 - f;
}

Vec2 Slope::moveByFalling(const HitState& state, const Vec2& point, const Vec2& move, const Size& size) const {
    // While falling, only the horizontal part carries the point along the slope; otherwise the
    // drop itself would be turned into extra travel.
    return state.falling ? calcMovePosition(move.x, point, size) : calcMovePosition(move.x, move.y, point, size);
}

namespace {

// Runs probes in order; the first that crosses the slope writes the contact
// point and ends the run.
struct Prober {
    const Slope& slope;
    Vec2& point;
    bool operator()(const Vec2& a, const Vec2& b) const { return slope.checkHitLine(a, b, point); }
};

}  // namespace

bool Slope::procUpSideUpSlope(HitState& state, Vec2& move, const Rect& r, bool slip, float contactFrames) const {
    // Has to come first, since slip can give a resting rect a horizontal step and the branches
    // below choose by the sign of move.
    applySlip(state, move, slip, contactFrames);
    const Rect& p = state.prevRect;
    Vec2& pt = state.point;
    const Prober probe{*this, pt};
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    const bool horizontal = isHorizontal();
    const Vec2 pRightEdge[2] = {{p.getMaxX(), p.getMinY()}, {p.getMaxX(), p.getMaxY()}};
    const Vec2 pLeftEdge[2] = {{p.getMinX(), p.getMinY()}, {p.getMinX(), p.getMaxY()}};

    // The previous bottom edge, widened by 0.1 on both sides so that a corner resting exactly on
    // the line is not lost to rounding.
    bool crossed = probe({p.getMinX() - 0.1f, p.getMinY()}, {p.getMaxX() + 0.1f, p.getMinY()});
    // Next the path from the trailing bottom corner to the leading one at the new place, then a
    // steeper diagonal across the rect for larger steps.
    if (!crossed)
        crossed = move.x >= 0 ? probe({p.getMinX(), p.getMinY()}, {r.getMaxX(), r.getMinY()})
                              : probe({p.getMaxX(), p.getMinY()}, {r.getMinX(), r.getMinY()});
    if (!crossed)
        crossed = move.x >= 0 ? probe({p.getMinX(), p.getMaxY()}, {r.getMaxX(), r.getMinY()})
                              : probe({p.getMaxX(), p.getMinY()}, {r.getMinX(), r.getMaxY()});
    // A level slope is parallel to a level bottom edge and can escape the probes above, so the
    // rect's sides are tried, the leading one first.
    if (!crossed && horizontal) {
        crossed = move.x >= 0 ? probe(pRightEdge[0], pRightEdge[1]) || probe(pLeftEdge[0], pLeftEdge[1])
                              : probe(pLeftEdge[0], pLeftEdge[1]) || probe(pRightEdge[0], pRightEdge[1]);
    }
    if (!crossed) return false;

    if (!move.isZero()) {
        // The first contact may lie anywhere along the bottom, while the rect rests on its right
        // corner. These probes replace the point with one at that corner, looking up to 0.6 below
        // it.
        const bool refined = probe({p.getMaxX(), p.getMinY() - 0.6f}, {p.getMaxX(), p.getMaxY()}) ||
                             probe({p.getMaxX(), p.getMinY()}, {r.getMaxX(), r.getMinY()});
        if (!refined) {
            // On a level slope the left corner serves as well: its hit is shifted by the width to
            // stand for the right corner.
            if (horizontal) {
                Vec2 hit;
                if (checkHitLine({p.getMinX(), p.getMinY()}, {r.getMinX(), r.getMinY()}, hit))
                    pt = Vec2(hit.x + r.size.width, hit.y);
            } else if (!state.onFloor || !probe({p.getMaxX(), p.getMinY()}, {r.getMinX(), p.getMinY()})) {
                return false;
            }
        }
    }

    if (move.x > 0) {
        // Level with the upper end or above it, the point starts from the right corner's x, so
        // that calcMovePosition can tell it is beyond the end and go on flat.
        if (pt.y >= e.y) pt.x = p.getMaxX();
        if (s.x >= pt.x) pt.y = p.getMinY();
        pt = moveByFalling(state, pt, move, r.size);
    } else if (move.x < 0) {
        if (r.getMaxX() <= e.x) {
            pt = moveByFalling(state, pt, move, r.size);
        } else if (e.x >= r.getMaxX() + move.x && !horizontal) {
            // The rect comes back onto the slope from beyond its upper end; only the part of the
            // step past the end runs downhill. With e.x 100, right edge 102 and move.x -5, the
            // remaining step is -3.
            pt = e;
            move.x -= e.x - r.getMaxX();
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else {
            pt = Vec2(r.getMaxX(), (pt == e || horizontal) ? e.y : r.origin.y);
        }
    } else if (move.y > 0) {
        if (s.x >= pt.x) pt.y = p.getMinY();
        pt = calcMovePosition(move.x, move.y, pt, r.size);
    } else if (move.y < 0) {
        if (e.y >= r.getMinY()) {
            pt = moveByFalling(state, pt, move, r.size);
        } else if (e.y >= r.getMinY() + move.y) {
            pt = e;
            // The same split for y: with e.y 50, bottom 51 and move.y -3, one unit is used up
            // reaching the end and -2 remains.
            move.y -= e.y - r.getMinY();
            pt = moveByFalling(state, pt, move, r.size);
        } else {
            pt = Vec2(r.getMaxX(), r.origin.y);
        }
    } else {
        Vec2 hit;
        // Without a step the place under the right edge is used. If only the left edge is over the
        // slope, or the rect is wider than the slope, it rests at the height of the upper end.
        if (probe({r.getMaxX(), s.y}, {r.getMaxX(), e.y})) return true;
        if (checkHitLine({r.getMinX(), s.y}, {r.getMinX(), e.y}, hit)) {
            pt = Vec2(hit.x + r.size.width, e.y);
        } else if (r.size.width > _world.rect.size.width || horizontal) {
            pt = Vec2(r.getMaxX(), e.y);
        } else {
            return false;
        }
    }
    return true;
}

// Mirrors the UpSlope version with the bottom left corner as the resting one. It has no extra
// probes for level slopes, because those have the other type.
bool Slope::procUpSideDownSlope(HitState& state, Vec2& move, const Rect& r, bool slip, float contactFrames) const {
    applySlip(state, move, slip, contactFrames);
    const Rect& p = state.prevRect;
    Vec2& pt = state.point;
    const Prober probe{*this, pt};
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;

    bool crossed = probe({p.getMinX() - 0.1f, p.getMinY()}, {p.getMaxX() + 0.1f, p.getMinY()});
    if (!crossed)
        crossed = move.x <= 0 ? probe({p.getMaxX(), p.getMinY()}, {r.getMinX(), r.getMinY()})
                              : probe({p.getMinX(), p.getMinY()}, {r.getMaxX(), r.getMinY()});
    if (!crossed)
        crossed = move.x <= 0 ? probe({p.getMaxX(), p.getMaxY()}, {r.getMinX(), r.getMinY()})
                              : probe({p.getMinX(), p.getMinY()}, {r.getMaxX(), r.getMaxY()});
    if (!crossed) return false;

    if (!move.isZero()) {
        bool refined = probe({p.getMinX(), p.getMinY() - 0.6f}, {p.getMinX(), p.getMaxY()}) ||
                       probe({p.getMinX(), p.getMinY()}, {r.getMinX(), r.getMinY()});
        if (!refined) {
            // Falling and floor contact each allow one more probe. A mover with neither has no
            // point for its left corner, so there is no hit.
            if (state.falling)
                refined = probe({p.getMinX(), p.getMaxY()}, {r.getMinX(), r.getMinY()});
            else if (state.onFloor)
                refined = probe({p.getMinX(), p.getMinY()}, {r.getMaxX(), p.getMinY()});
            if (!refined) return false;
        }
    }

    if (move.x < 0) {
        if (pt.y >= s.y) pt.x = p.getMinX();
        pt = moveByFalling(state, pt, move, r.size);
    } else if (move.x > 0) {
        if (r.getMinX() >= s.x) {
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else if (r.getMinX() + move.x >= s.x) {
            // Coming back from beyond the upper end on the left: with s.x 20, left edge 18 and
            // move.x 5, two units are spent reaching the slope and 3 run down it.
            pt = s;
            move.x -= s.x - r.getMinX();
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else {
            pt = pt == s ? Vec2(r.origin.x, s.y) : r.origin;
        }
    } else if (move.y < 0) {
        if (pt.x >= e.x) pt.y = p.getMinY();
        if (state.falling) {
            // A straight fall has move.x 0, so the call below adds no travel and the rect lands
            // directly under its left corner.
            pt.x = p.getMinX();
            pt = calcMovePosition(move.x, pt, r.size);
        } else {
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        }
    } else if (move.y > 0) {
        if (r.getMinY() >= e.y) {
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else if (r.getMinY() + move.y >= e.y) {
            pt = e;
            move.y -= e.y - r.getMinY();
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else {
            pt = r.origin;
        }
    } else {
        Vec2 hit;
        if (probe({r.getMinX(), s.y}, {r.getMinX(), e.y})) return true;
        if (checkHitLine({r.getMaxX(), s.y}, {r.getMaxX(), e.y}, hit)) {
            pt = Vec2(hit.x - r.size.width, s.y);
        } else if (r.size.width > _world.rect.size.width) {
            pt = Vec2(r.getMinX(), s.y);
        } else {
            return false;
        }
    }
    return true;
}

// Finds the contact for a rect below an UpSlope. The order of probes decides the flag: the top
// corners come first, and only if they miss do the bottom corners get a turn and set bottom, which
// leads to upperContact. On return the point is the top left corner for lowerContact and the
// origin for upperContact.
bool Slope::procDownSideUpSlope(HitState& state, Vec2& move, const Rect& r, bool& upperContact,
                                bool& lowerContact) const {
    const Rect& p = state.prevRect;
    Vec2& pt = state.point;
    const Prober probe{*this, pt};
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    const bool leftward = move.x <= 0;
    const Vec2 down(0, 1);

    bool bottom = false;
    bool crossed = leftward ? probe({p.getMaxX(), p.getMaxY()}, {r.getMinX(), r.getMaxY()})
                            : probe({p.getMinX(), p.getMaxY()}, {r.getMaxX(), r.getMaxY()});
    if (!crossed) {
        const Vec2 a = leftward ? Vec2(p.getMaxX(), p.getMinY()) : Vec2(p.getMinX(), p.getMinY());
        const Vec2 b = leftward ? Vec2(r.getMinX(), r.getMinY()) : Vec2(r.getMaxX(), r.getMinY());
        // The second try runs one unit lower, which catches a slope just under the rect's bottom.
        crossed = bottom = probe(a, b) || probe(a - down, b - down);
    }
    if (!crossed)
        crossed = leftward ? probe({p.getMaxX(), p.getMinY()}, {r.getMinX(), r.getMaxY()})
                           : probe({p.getMinX(), p.getMaxY()}, {r.getMaxX(), r.getMinY()});
    if (!crossed) return false;

    if (leftward && bottom) {
        upperContact = true;
        if (e.x >= r.getMaxX()) {
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else if (e.x >= r.getMaxX() + move.x) {
            pt = e;
            move.x -= e.x - r.getMaxX();
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else {
            pt = r.origin;
        }
    } else if (leftward) {
        lowerContact = true;
        // Pushed straight up with the slope's lower end overhead, the rect stops with its top at
        // the height of that end.
        if (r.getMinX() < s.x && s.x < r.getMaxX() && move.x == 0 && move.y > 0) {
            pt = Vec2(r.origin.x, s.y);
        } else if (state.falling) {
            if (!probe({r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()})) pt.x = p.getMinX();
            pt = calcMovePosition(move.x, pt, r.size);
        } else {
            // The path is stretched by one step at both ends, so contact just before or after this
            // step still gives a point; failing that, the previous left edge supplies x.
            if (!probe(Vec2(p.getMinX(), p.getMaxY()) - move, Vec2(r.getMinX(), r.getMaxY()) + move))
                pt.x = p.getMinX();
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        }
    } else if (bottom) {
        if (!probe(Vec2(p.getMaxX(), p.getMinY()) - move, Vec2(r.getMaxX(), r.getMinY()) + move)) pt.x = p.getMaxX();
        if (pt.y >= e.y) pt.x = p.getMaxX();
        pt = calcMovePosition(move.x, move.y, pt, r.size);
        // The point was found for the bottom right corner; taking off the width turns it into the
        // origin that the caller expects.
        pt.x -= r.size.width;
        upperContact = true;
    } else {
        if (r.getMinX() >= s.x) {
            // Under gravity the rect's left side, moved one more step, must still meet the line;
            // otherwise the rect is coming free and there is no hit.
            if (!state.gravity.isZero() &&
                !probe(Vec2(r.getMinX(), r.getMinY()) + move, Vec2(r.getMinX(), r.getMaxY()) + move))
                return false;
        } else {
            // Left of the slope's lower end, the contact is the end itself and only the rest of
            // the step counts, as in the split for the upper side.
            pt = s;
            move.x -= s.x - r.getMinX();
        }
        pt = calcMovePosition(move.x, move.y, pt, r.size);
        lowerContact = true;
    }
    return true;
}

// Mirrors the UpSlope version. For lowerContact the point is the top right corner, so the caller
// takes off width and height; for upperContact it is the origin.
bool Slope::procDownSideDownSlope(HitState& state, Vec2& move, const Rect& r, bool& upperContact,
                                  bool& lowerContact) const {
    const Rect& p = state.prevRect;
    Vec2& pt = state.point;
    const Prober probe{*this, pt};
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    const bool rightward = move.x >= 0;
    const Vec2 down(0, 1);

    bool bottom = false;
    bool crossed = rightward ? probe({p.getMinX(), p.getMaxY()}, {r.getMaxX(), r.getMaxY()})
                             : probe({p.getMaxX(), p.getMaxY()}, {r.getMinX(), r.getMaxY()});
    if (!crossed) {
        const Vec2 a = rightward ? Vec2(p.getMinX(), p.getMinY()) : Vec2(p.getMaxX(), p.getMinY());
        const Vec2 b = rightward ? Vec2(r.getMaxX(), r.getMinY()) : Vec2(r.getMinX(), r.getMinY());
        crossed = bottom = probe(a, b) || probe(a - down, b - down);
    }
    if (!crossed)
        crossed = rightward ? probe({p.getMinX(), p.getMinY()}, {r.getMaxX(), r.getMaxY()})
                            : probe({p.getMaxX(), p.getMaxY()}, {r.getMinX(), r.getMinY()});
    if (!crossed) return false;

    if (rightward && bottom) {
        upperContact = true;
        if (s.x <= r.getMinX()) {
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else if (s.x <= r.getMinX() + move.x) {
            pt = s;
            move.x -= s.x - r.getMinX();
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        } else {
            pt = r.origin;
        }
    } else if (rightward) {
        lowerContact = true;
        if (r.getMinX() < e.x && e.x < r.getMaxX() && move.x == 0 && move.y > 0) {
            pt = Vec2(r.getMaxX(), e.y);
        } else {
            const bool hit =
                state.falling ? probe({r.getMinX(), r.getMaxY()}, {r.getMaxX(), r.getMaxY()})
                              : probe(Vec2(p.getMaxX(), p.getMaxY()) - move, Vec2(r.getMaxX(), r.getMaxY()) + move);
            // No contact near the top right corner: its previous x is used with the y found
            // earlier.
            if (!hit) pt.x = p.getMaxX();
            pt = calcMovePosition(move.x, move.y, pt, r.size);
        }
    } else if (bottom) {
        if (!probe(Vec2(p.getMinX(), p.getMinY()) - move, Vec2(r.getMinX(), r.getMinY()) + move)) pt.x = p.getMinX();
        if (pt.y >= s.y) pt.x = p.getMinX();
        pt = calcMovePosition(move.x, move.y, pt, r.size);
        upperContact = true;
    } else {
        if (e.x >= r.getMaxX()) {
            if (!state.gravity.isZero() &&
                !probe(Vec2(r.getMaxX(), r.getMinY()) + move, Vec2(r.getMaxX(), r.getMaxY()) + move))
                return false;
        } else {
            pt = e;
            // With e.x 100, right edge 102 and move.x -5, the step left over after reaching the
            // lower end is -3.
            move.x -= e.x - r.getMaxX();
        }
        pt = calcMovePosition(move.x, move.y, pt, r.size);
        lowerContact = true;
    }
    return true;
}

// --- movement along the slope --------------------------------------------------------------------

Vec2 Slope::calcMovePosition(float distance, const Vec2& point, const Size& size) const {
    return calcMovePosition(distance, point, size, 0);
}

Vec2 Slope::calcMovePosition(float dx, float dy, const Vec2& point, const Size& size) const {
    return calcMovePosition(dx, dy, point, size, 0);
}

// Carries a point d units along the slope, measured along the line and not in x: 10 units at 30
// degrees are about (8.66, 5). Positive d goes right. Past an end, the length left over goes to
// the linked slope or continues flat; size is only handed on.
Vec2 Slope::calcMovePosition(float d, const Vec2& point, const Size& size, int depth) const {
    const World& w = world();
    const Vec2 s = w.start;
    const Vec2 e = w.end;
    const Vec2 dir(std::cos(_degree * DEG_TO_RAD), std::sin(_degree * DEG_TO_RAD));
    Vec2 result = point;
    if ((d > 0 && point.x >= e.x) || (d < 0 && point.x <= s.x))
        result.x += d;  // flat beyond the ends
    else
        result += dir * d;
    const bool follow = depth < MAX_FOLLOW_DEPTH;
    const auto sameType = [this](const Slope* other) { return other->_type == _type; };

    if (_type == Type::UpSlope) {
        // With the end at (100, 50), a result of (108.66, 55) is about 10 past it. Without a
        // neighbour those 10 are laid flat, giving (110, 50).
        if (d > 0 && result.y > e.y) {
            const float b = result.distance(e);
            const Slope* next = _connectEndSlope;
            if (!next) return Vec2(e.x + b, e.y);
            if (_canMoveEndSlope) {
                // The rest goes on uphill only if the neighbour has the same type and is not
                // passable from above; otherwise it continues flat at the end's height. At the
                // depth limit the flat result is used too.
                if (follow && sameType(next) && !next->_passableFromUpper)
                    return next->calcMovePosition(b, e, size, depth + 1);
                return Vec2(e.x + b, e.y);
            }
            // The neighbour lies on the same side of the joint and cannot take the point over.
            // Under another UpSlope the point goes flat; for a DownSlope the overshoot is kept.
            return next->_type == Type::UpSlope ? Vec2(e.x + b, e.y) : result;
        }
        if (d < 0 && result.y < s.y) {
            const float b = result.distance(s);
            const Slope* next = _connectStartSlope;
            if (!next) return Vec2(s.x - b, s.y);
            // Going down, unlike going up, does not ask whether the neighbour is passable from
            // above. Without a neighbour of the same type the point runs on along this slope's
            // line.
            if (follow && sameType(next)) return next->calcMovePosition(-b, s, size, depth + 1);
        }
        return result;
    }
    if (d < 0 && result.y > s.y) {
        const float b = result.distance(s);
        const Slope* next = _connectStartSlope;
        if (!next) return Vec2(s.x - b, s.y);
        if (_canMoveStartSlope) {
            if (follow && sameType(next) && !next->_passableFromUpper)
                return next->calcMovePosition(-b, s, size, depth + 1);
            return Vec2(s.x - b, s.y);
        }
        return next->_type == Type::DownSlope ? Vec2(s.x - b, s.y) : result;
    }
    if (d > 0 && result.y < e.y) {
        const float b = result.distance(e);
        const Slope* next = _connectEndSlope;
        if (!next) return Vec2(e.x + b, e.y);
        if (follow && sameType(next)) return next->calcMovePosition(b, e, size, depth + 1);
    }
    return result;
}

// Takes a step with both parts. Each is turned into travel along the slope, or kept flat or
// upright once the point is already beyond the end it heads for.
Vec2 Slope::calcMovePosition(float dx, float dy, const Vec2& point, const Size& size, int depth) const {
    const World& w = world();
    const Vec2 s = w.start;
    const Vec2 e = w.end;
    const bool up = _type == Type::UpSlope;
    const Vec2 dir(std::cos(_degree * DEG_TO_RAD), std::sin(_degree * DEG_TO_RAD));

    Vec2 moveX;
    if (dx != 0) moveX = ((dx > 0 && point.x >= e.x) || (dx < 0 && point.x <= s.x)) ? Vec2(dx, 0) : dir * dx;
    Vec2 moveY;
    if (dy != 0) {
        const Vec2& lowerEnd = up ? s : e;
        const Vec2& upperEnd = up ? e : s;
        // A rise leads toward the upper end, which is to the right on an UpSlope and to the left
        // on a DownSlope; hence the changed sign.
        moveY = ((dy > 0 && point.y >= upperEnd.y) || (dy < 0 && point.y <= lowerEnd.y)) ? Vec2(0, dy)
                                                                                          : dir * (up ? dy : -dy);
    }
    Vec2 result = point;
    // Two parts are averaged, not added, so a diagonal step does not move the point too far. At 45
    // degrees dx 4 and dy 2 give about (2.12, 2.12).
    if (dx != 0 && dy != 0)
        result += (moveX + moveY) * 0.5f;
    else
        result += dx != 0 ? moveX : moveY;
    const bool follow = depth < MAX_FOLLOW_DEPTH;

    // Past the upper end.
    const Vec2& upperEnd = up ? e : s;
    const bool towardUpper = up ? (dx > 0 || dy > 0) : (dx < 0 || dy > 0);
    if (towardUpper && result.y > upperEnd.y) {
        const float b = result.distance(upperEnd);
        const Slope* next = up ? _connectEndSlope : _connectStartSlope;
        const bool canMove = up ? _canMoveEndSlope : _canMoveStartSlope;
        // The leftover length is handed on as a single distance, so from here the other overload
        // does the work; its sign points away from this slope.
        if (next && canMove && follow && next->_type == _type && !next->_passableFromUpper)
            return next->calcMovePosition(up ? b : -b, upperEnd, size, depth + 1);
        if (next && !canMove) {
            const bool keeps = up ? next->_type != Type::UpSlope
                                  : !(next->isVertical() || next->_type == Type::DownSlope);
            if (keeps) return result;
        }
        // A diagonal step off the end of an UpSlope leaves at 45 degrees: 10 units of overshoot
        // land about (7.07, 7.07) from the end. A purely upward step continues upward, and one
        // that only goes sideways stops at the end.
        if (dx > 0 && dy > 0) {
            const float angle = (up ? 45.0f : 135.0f) * DEG_TO_RAD;
            return upperEnd + Vec2(std::cos(angle), std::sin(angle)) * b;
        }
        if (dy > 0) return upperEnd + Vec2(0, b);
        return upperEnd;
    }
    // Past the lower end.
    const Vec2& lowerEnd = up ? s : e;
    const bool towardLower = up ? (dx < 0 || dy < 0) : (dx > 0 || dy < 0);
    if (towardLower && result.y < lowerEnd.y) {
        const float b = result.distance(lowerEnd);
        const Slope* next = up ? _connectStartSlope : _connectEndSlope;
        // Off a free lower end the rest is laid flat, while a neighbour of the other type leaves
        // the overshoot as it is.
        if (!next) return up ? Vec2(s.x - b, s.y) : Vec2(e.x + b, e.y);
        if (follow && next->_type == _type) return next->calcMovePosition(up ? -b : b, lowerEnd, size, depth + 1);
    }
    return result;
}

// --- push-back -----------------------------------------------------------------------------------

bool Slope::checkPushBackY(const Rect& rect, float, float& push, float margin) const {
    // A rect without size is refused before push is reset, so push then keeps the caller's value.
    if (rect.size.width == 0 && rect.size.height == 0) return false;
    push = 0;
    world();
    if (!checkUpSide(centreOf(rect))) return false;
    Vec2 hit;
    // Two conditions: the slope crosses the bottom edge, and it also crosses the side whose bottom
    // corner sinks in deepest. A level slope is parallel to the bottom edge and so gives no push.
    if (!checkHitLine({rect.getMinX(), rect.getMinY()}, {rect.getMaxX(), rect.getMinY()}, hit)) return false;
    const float x = _type == Type::UpSlope ? rect.getMaxX() : rect.getMinX();
    if (!checkHitLine({x, rect.getMinY()}, {x, rect.getMaxY()}, hit)) return false;
    // With the bottom at 10, the line at 13 on that side and margin 0.5, the rect has to rise 3.5.
    push = hit.y - rect.getMinY() + margin;
    return true;
}

bool Slope::checkPushBackX(bool limitTiles, const Rect& rect, const Rect& oldRect, const std::vector<Tile*>& tiles,
                           float moveX, float& push, float margin) const {
    if (rect.size.width == 0 && rect.size.height == 0) return false;
    push = 0;
    world();
    bool above = checkUpSide(centreOf(oldRect));
    // If the slope lets movers through from the old side, that side says nothing about where the
    // rect belongs, so the new centre decides.
    if (above ? _passableFromUpper : _passableFromLower) above = checkUpSide(centreOf(rect));
    if (!above) return checkPushBackXBelow(rect, oldRect, push, margin);
    return _type == Type::DownSlope ? checkPushBackXDownSlope(limitTiles, rect, tiles, moveX, push, margin)
                                    : checkPushBackXUpSlope(limitTiles, rect, tiles, moveX, push, margin);
}

namespace {

bool isLimitTile(const Tile* tile) {
    return tile->getType() == Tile::EnumType::Limit;
}

}  // namespace

// Frees a rect caught between a DownSlope beneath it and tiles above by pushing it right, toward
// lower ground, so push is positive. It applies only while no slope is linked to the lower end.
bool Slope::checkPushBackXDownSlope(bool limitTiles, const Rect& rect, const std::vector<Tile*>& tiles, float moveX,
                                    float& push, float margin) const {
    if (_connectEndSlope) return false;
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    Vec2 hit;
    if (rect.getMinY() < e.y) {
        if (!checkHitLine({rect.getMinX(), rect.getMinY()}, {rect.getMinX(), rect.getMaxY()}, hit)) return false;
        push = hit.x - rect.getMinX() + margin;
        return true;
    }
    // Only movement to the left goes uphill and narrows the space.
    if (moveX >= 0) return false;
    bool found = false;
    float best = 0;
    for (Tile* tile : tiles) {
        if (!tile) continue;
        const Rect t = tile->convertToLayerSpaceRect();
        if (t.getMaxY() <= e.y || t.getMinX() > rect.getMaxX()) continue;
        if (isLimitTile(tile)) {
            if (!limitTiles) continue;
            float candidate = 0;
            if (tile->getName() == "limitTileUp") {
                // The rect sticks d into the tile above, so it has to go to where the slope is d
                // lower. On a slope (0, 100) to (100, 0) with the rect's left at 40, bottom 60,
                // top 80 and the tile's bottom at 75, d is 5, the line passes y 55 at x 45, and
                // the push is 5.
                const float d = rect.getMaxY() - t.getMinY();
                if (d <= 0 || !checkHitLine({s.x, rect.getMinY() - d}, {e.x, rect.getMinY() - d}, hit)) continue;
                candidate = hit.x - rect.getMinX();
            } else if (tile->getName() == "limitTileLeft") {
                candidate = t.getMaxX() - rect.getMinX();
            }
            // The first limit tile that calls for a push settles the matter: later tiles are not
            // looked at and the margin is not added.
            if (candidate > 0) {
                push = candidate;
                return true;
            }
            continue;
        }
        // A tile whose bottom is not above the rect's bottom is not overhead.
        if (rect.getMinY() >= t.getMinY()) continue;
        const float h = rect.size.height + margin;
        bool leftHit = false;
        bool rightHit = false;
        float rightGap = 0;
        // A DownSlope is highest under the tile's left edge, so if the rect fits there it fits
        // under the whole tile.
        if (s.x < t.getMinX() && t.getMinX() <= e.x && checkHitLine({t.getMinX(), s.y}, {t.getMinX(), e.y}, hit)) {
            if (t.getMinY() - hit.y > h) continue;
            leftHit = true;
        }
        if (s.x <= t.getMaxX() && t.getMaxX() <= e.x && checkHitLine({t.getMaxX(), s.y}, {t.getMaxX(), e.y}, hit)) {
            const float gap = t.getMinY() - hit.y;
            const int bits = tile->getWallBit();
            // A tile without all its walls needs a right or a bottom one to count. With a bottom
            // wall the gap at its right edge must be at least h, with only a right wall at most h.
            if (bits != WALL_ALL) {
                if (!(bits & (WALL_RIGHT | WALL_DOWN))) continue;
                if ((bits & WALL_DOWN) ? gap < h : gap > h) continue;
            }
            rightHit = true;
            rightGap = gap;
        }
        if (!leftHit && !rightHit) continue;
        float candidate = 0;
        // No room even at the tile's right edge, so the rect must clear the tile altogether. If
        // only the left edge was over the slope, rightGap is still 0 and leads here as well.
        if (rightGap < h) {
            candidate = t.getMaxX() - rect.getMinX();
        } else {
            // The rect just fits where the slope has dropped to h below the tile. With the tile's
            // bottom at 90 and h 20, the slope above passes y 70 at x 30; a rect with its left at
            // 25 moves 5, plus the margin at the end.
            const float y = t.getMinY() - h;
            if (!checkHitLine({rect.getMinX(), y}, {rect.getMaxX(), y}, hit)) continue;
            if (t.getMinY() - hit.y - margin > rect.size.height + margin) continue;
            candidate = hit.x - rect.getMinX();
        }
        // The largest push satisfies each tile that asked for one.
        best = found ? std::max(best, candidate) : candidate;
        found = true;
    }
    if (found) push = best + margin;
    return found;
}

// The mirror for an UpSlope: the rect is pushed left, so push is negative, and the free end has to
// be the start.
bool Slope::checkPushBackXUpSlope(bool limitTiles, const Rect& rect, const std::vector<Tile*>& tiles, float moveX,
                                  float& push, float margin) const {
    if (_connectStartSlope) return false;
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    Vec2 hit;
    if (rect.getMinY() < s.y) {
        if (!checkHitLine({rect.getMaxX(), rect.getMinY()}, {rect.getMaxX(), rect.getMaxY()}, hit)) return false;
        push = -(rect.getMaxX() - hit.x + margin);
        return true;
    }
    if (moveX <= 0) return false;
    bool found = false;
    float best = 0;
    for (Tile* tile : tiles) {
        if (!tile) continue;
        const Rect t = tile->convertToLayerSpaceRect();
        if (t.getMaxY() <= s.y) continue;
        if (isLimitTile(tile)) {
            if (!limitTiles) continue;
            float candidate = 0;
            if (tile->getName() == "limitTileUp") {
                const float d = rect.getMaxY() - t.getMinY();
                if (d <= 0 || !checkHitLine({s.x, rect.getMinY() - d}, {e.x, rect.getMinY() - d}, hit)) continue;
                candidate = rect.getMaxX() - hit.x;
            } else if (tile->getName() == "limitTileRight") {
                candidate = rect.getMaxX() - t.getMinX();
            }
            if (candidate > 0) {
                push = -candidate;
                return true;
            }
            continue;
        }
        if (rect.getMinY() >= t.getMinY()) continue;
        const float h = rect.size.height + margin;
        bool leftHit = false;
        bool rightHit = false;
        float leftGap = 0;
        // Here the slope is highest under the tile's right edge, so room there means room under
        // the whole tile.
        if (s.x <= t.getMaxX() && t.getMaxX() <= e.x && checkHitLine({t.getMaxX(), s.y}, {t.getMaxX(), e.y}, hit)) {
            if (t.getMinY() - hit.y > h) continue;
            rightHit = true;
        }
        if (s.x <= t.getMinX() && t.getMinX() <= e.x && checkHitLine({t.getMinX(), s.y}, {t.getMinX(), e.y}, hit)) {
            const float gap = t.getMinY() - hit.y;
            const int bits = tile->getWallBit();
            if (bits != WALL_ALL) {
                if (!(bits & (WALL_LEFT | WALL_DOWN))) continue;
                if ((bits & WALL_DOWN) ? gap < h : gap > h) continue;
            }
            leftHit = true;
            leftGap = gap;
        }
        if (!leftHit && !rightHit) continue;
        float candidate = 0;
        if (leftGap < h) {
            // The margin is part of each candidate here, so it is not added again after the loop,
            // unlike in the DownSlope version.
            candidate = -(rect.getMaxX() - t.getMinX() + margin);
        } else {
            const float y = t.getMinY() - h;
            if (!checkHitLine({rect.getMinX(), y}, {rect.getMaxX(), y}, hit)) continue;
            if (t.getMinY() - hit.y - margin > rect.size.height + margin) continue;
            candidate = -(rect.getMaxX() - hit.x + margin);
        }
        // Pushes are negative, so the smallest value is the longest way left.
        best = found ? std::min(best, candidate) : candidate;
        found = true;
    }
    if (found) push = best;
    return found;
}

bool Slope::checkPushBackXBelow(const Rect& rect, const Rect& oldRect, float& push, float margin) const {
    const Vec2 s = _world.start;
    const Vec2 e = _world.end;
    Vec2 hit;
    // The slope crosses the rect's top edge: this reports a hit with push still 0, so a true
    // result does not promise a shift.
    if (checkHitLine({rect.getMinX(), rect.getMaxY()}, {rect.getMaxX(), rect.getMaxY()}, hit)) return true;
    if (!_world.rect.intersectsRect(rect)) return false;
    // A side that meets the slope exactly at one of its ends only touches it and gives no push.
    const auto atEnd = [&](const Vec2& p) { return p == s || p == e; };
    if (_type == Type::DownSlope) {
        if (oldRect.getMinX() <= e.x) {
            if (checkHitLine({rect.getMaxX(), rect.getMinY()}, {rect.getMaxX(), rect.getMaxY()}, hit) && !atEnd(hit))
                push = -(rect.getMaxX() - hit.x + margin);
        } else if (!_connectEndSlope && checkHitLine({rect.getMinX(), e.y}, {rect.getMinX(), s.y}, hit)) {
            push = e.x - rect.getMinX() + margin;
        }
    } else {
        // The same from the left of an UpSlope: a rect that was wholly left of the start is pushed
        // back out past it, unless another slope is linked there.
        if (oldRect.getMaxX() < s.x) {
            if (!_connectStartSlope && checkHitLine({rect.getMaxX(), e.y}, {rect.getMaxX(), s.y}, hit))
                push = -(rect.getMaxX() - s.x + margin);
        } else if (checkHitLine({rect.getMinX(), rect.getMinY()}, {rect.getMinX(), rect.getMaxY()}, hit) &&
                   !atEnd(hit)) {
            push = hit.x - rect.getMinX() + margin;
        }
    }
    return push != 0;
}

}  // namespace zerv
