#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "data/OthersSlopeData.h"
#include "data/SceneData.h"
#include "data/Vertex4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace zerv {

class Object;
class Tile;
class WallHitInfoGroup;

// A straight floor segment placed on a scene layer (or a segment of a loop
// course), one- or two-sided, linked to the slopes that continue it at either
// end. It answers the wall pass: does a wall area meet the segment, where does
// it end up on it, and how far must it be pushed out of it.
//
// Coordinates: the start and end points and rect are scene positions (y
// down); the world fields are engine coordinates (y up) after the parent's
// node-to-parent transform. Up, top and upper always mean engine coordinates.
//
// Threads: the tests run on the wall-pass workers, several objects on one
// slope at once. Everything a test works on belongs to the call; the world
// fields are refreshed on the main thread (updateWorldSpaceRect, which the
// layer runs before its objects move) and the tests only read them. A slope
// that was never refreshed refreshes itself once, under its own mutex.
class Slope : public engine::Node {
public:
    using SlopeList = std::vector<engine::RefPtr<Slope>>;

    enum class Type : int {
        UpSlope = 0,    // rises to the right (degree >= 0)
        DownSlope = 1,  // falls to the right
    };

    // Frames of contact after which slipping reaches its full strength.
    static constexpr float SLIP_MAX_FRAME = 150.0f;

    // The slope of a slope part on layer layerId, with its static edge; null
    // without a record.
    static engine::RefPtr<Slope> create(data::OthersSlopeData* slopeData, int layerId,
                                        data::SceneData* sceneData);
    // A bare segment from a to b (scene positions): no record, no layer, no
    // body.
    static engine::RefPtr<Slope> create(const engine::Vec2& a, const engine::Vec2& b, bool passableFromUpper,
                                        bool passableFromLower);
    ~Slope() override;

    // --- data -------------------------------------------------------------------------------------
    virtual bool getMove() const { return _move; }
    virtual void setMove(bool move) { _move = move; }
    virtual data::OthersSlopeData* getSlopeData() const { return _slopeData.get(); }
    virtual void setSlopeData(data::OthersSlopeData* slopeData) { _slopeData = slopeData; }
    virtual Slope* getConnectStartSlope() const { return _connectStartSlope; }
    virtual Slope* getConnectEndSlope() const { return _connectEndSlope; }
    virtual bool getCanMoveStartSlope() const { return _canMoveStartSlope; }
    virtual bool getCanMoveEndSlope() const { return _canMoveEndSlope; }
    // Scene-coordinate bounding rect of the segment.
    virtual engine::Rect getRect() const { return _rect; }
    // Signed angle in degrees, -90 to 90, positive when rising to the right.
    virtual float getDegree() const { return _degree; }
    virtual Type getType() const { return _type; }
    virtual int getLayerId() const { return _layerId; }
    virtual int getId() const { return _id; }
    virtual void setId(int id) { _id = id; }
    bool getPassableFromUpper() const { return _passableFromUpper; }
    bool getPassableFromLower() const { return _passableFromLower; }
    // The ends in scene coordinates, the left one first.
    const engine::Vec2& getStartPoint() const { return _startPoint; }
    const engine::Vec2& getEndPoint() const { return _endPoint; }
    bool isHorizontal() const;
    bool isVertical() const;

    // --- links ------------------------------------------------------------------------------------
    // Links this slope with the slopes of the list whose ends meet its ends;
    // nothing when it is not in the list.
    void checkConnect(const SlopeList& slopes);
    void setConnectStartSlope(Slope* slope, bool canMove);
    void setConnectEndSlope(Slope* slope, bool canMove);

    // --- world geometry ---------------------------------------------------------------------------
    // Recomputes the world fields of this slope, then of the linked slopes
    // not refreshed yet. Main thread only.
    void updateWorldSpaceRect();
    // The rect as a quad in engine coordinates of the current scene, after
    // the parent's transform: top-left, top-right, bottom-right, bottom-left.
    void convertToWorldSpaceVertex4(Vertex4& out) const;
    // Refreshes the world rect from that quad and returns it (main thread).
    engine::Rect convertToLayerSpaceRect();
    // The world fields; a slope never refreshed is refreshed first.
    engine::Rect getWorldSpaceRect() const;
    engine::Vec2 getWorldStartPoint() const;
    engine::Vec2 getWorldEndPoint() const;

    // --- tests (world coordinates) ----------------------------------------------------------------
    // Does the segment cross the line from a to b (ends included); out is the
    // crossing.
    bool checkHitLine(const engine::Vec2& a, const engine::Vec2& b, engine::Vec2& out) const;
    // Does the segment cross the rect's border (a segment wholly inside does
    // not count). refresh: refresh a slope that was never refreshed.
    bool checkHitRect(const engine::Rect& rect, bool refresh) const;
    // Swept test of a rect moving from `from` to `rect`; fromHit tells that
    // `from` itself crossed.
    bool checkHitRect(const engine::Rect& rect, const engine::Rect& from, bool& fromHit) const;
    // Is the point on the segment's line or above it.
    bool checkUpSide(const engine::Vec2& point) const;
    // Does a moving rect meet the segment, with the passable sides (no
    // correction). passThrough is set when the rect passes through.
    bool simpleCheckHit(const engine::Rect& rect, const engine::Rect& oldRect, const engine::Vec2& move,
                        bool passing, bool& passThrough) const;
    // Does the tile sit flush at the slope's upper end, seen by an object
    // above the line. The point is not used.
    bool checkConnectTileUp(const engine::Rect& tileRect, const engine::Rect& objectRect,
                            const engine::Vec2& point, bool refresh) const;
    // Height of the rect's bottom above the segment, on the side where the
    // segment is highest under it; true when positive.
    bool calcDistToUpper(float& distance, const engine::Rect& rect) const;
    // Slip strength: 1.5 for a vertical segment, 0 for a flat one.
    float getSlipValue() const;

    // --- contact ----------------------------------------------------------------------------------
    // Does the slope correct the move of the wall area `rect` (oldRect: the
    // same area before the move)? move: in, this step's move; out, the
    // correction from rect's origin to where the area ends up. passing: the
    // slope is in the object's list of slopes it passes through. The object
    // (may be null) gives the falling, floor and gravity state.
    bool checkHit(const engine::Rect& rect, const engine::Rect& oldRect, engine::Vec2& move, bool passing,
                  bool jumping, bool& lowerContact, bool& upperContact, bool& passThrough, bool slip,
                  float contactFrames, const Object* object) const;
    // Index of the wall record of the group to test against this slope; -1
    // when none meets it.
    int getCheckHitWallHitInfoId(const WallHitInfoGroup* group, const engine::Vec2& move) const;

    // --- movement along the slope -----------------------------------------------------------------
    // The point moved by distance along the slope, following continuing
    // neighbours past the ends. The size is not used.
    engine::Vec2 calcMovePosition(float distance, const engine::Vec2& point, const engine::Size& size) const;
    // The point moved by a horizontal and a vertical distance.
    engine::Vec2 calcMovePosition(float dx, float dy, const engine::Vec2& point, const engine::Size& size) const;

    // --- push-back --------------------------------------------------------------------------------
    // Horizontal push that keeps the area out of the slope, with the tiles
    // (and, when limitTiles, limit tiles) standing on it. True when a push is
    // needed; push is 0 when none applies and untouched for an empty rect.
    bool checkPushBackX(bool limitTiles, const engine::Rect& rect, const engine::Rect& oldRect,
                        const std::vector<Tile*>& tiles, float moveX, float& push, float margin) const;
    // Upward push that sets the area onto the slope. The second value is not
    // used.
    bool checkPushBackY(const engine::Rect& rect, float unused, float& push, float margin) const;

protected:
    Slope();
    virtual bool init(const engine::Vec2& a, const engine::Vec2& b, bool passableFromUpper, bool passableFromLower);
    virtual bool init(data::OthersSlopeData* slopeData, int layerId, data::SceneData* sceneData);

private:
    // What one contact test works on; never shared between calls.
    struct HitState {
        const Object* object = nullptr;
        engine::Rect prevRect;  // P: where the area is placed from
        engine::Vec2 point;     // pt: the contact point
        bool falling = false;   // fell this or the previous frame
        bool onFloor = false;   // stood on a floor this or the previous frame
        engine::Vec2 gravity;   // of the object's movement; zero without
    };
    struct World {
        engine::Rect rect;
        engine::Vec2 start;
        engine::Vec2 end;
    };

    void setSegment(const engine::Vec2& a, const engine::Vec2& b);
    void setupPhysicsBody(data::SceneData* sceneData);
    void refreshOwnWorldFields();
    // The world fields, refreshing a slope that was never refreshed.
    const World& world() const;
    bool passesThrough(const engine::Vec2& oldCentre) const;

    // A move meeting a free end of a sloped line bounces back off it
    // (endFirst: the end is tried before the start); true when it came down
    // onto the end, which then holds it from above.
    bool bounceOffFreeEnd(const engine::Rect& rect, engine::Vec2& move, bool endFirst) const;
    // One pixel towards the target, or onto it when nearer.
    static void stepToward(float& value, float target);
    // The move that sets the rect on the slope's upper side at the contact
    // point; cornerX is the contact corner's distance from the rect's left.
    engine::Vec2 moveOntoUpperSide(const HitState& state, const engine::Rect& rect, const engine::Vec2& move,
                                   float cornerX) const;
    bool checkHitUpperUpSlope(HitState& state, const engine::Rect& rect, bool hitOld, engine::Vec2& move,
                              bool jumping, bool& lowerContact, bool& upperContact, bool slip,
                              float contactFrames) const;
    bool checkHitLowerUpSlope(HitState& state, const engine::Rect& rect, engine::Vec2& move, bool& lowerContact,
                              bool& upperContact) const;
    bool checkHitUpperDownSlope(HitState& state, const engine::Rect& rect, bool hitOld, engine::Vec2& move,
                                bool jumping, bool& lowerContact, bool& upperContact, bool slip,
                                float contactFrames) const;
    bool checkHitLowerDownSlope(HitState& state, const engine::Rect& rect, engine::Vec2& move,
                                bool& lowerContact, bool& upperContact) const;
    bool applyVerticalRule(const HitState& state, const engine::Rect& rect, engine::Vec2& move,
                           bool& lowerContact, bool& upperContact) const;

    void applySlip(const HitState& state, engine::Vec2& move, bool slip, float contactFrames) const;
    engine::Vec2 moveByFalling(const HitState& state, const engine::Vec2& point, const engine::Vec2& move,
                               const engine::Size& size) const;
    bool procUpSideUpSlope(HitState& state, engine::Vec2& move, const engine::Rect& rect, bool slip,
                           float contactFrames) const;
    bool procDownSideUpSlope(HitState& state, engine::Vec2& move, const engine::Rect& rect, bool& upperContact,
                             bool& lowerContact) const;
    bool procUpSideDownSlope(HitState& state, engine::Vec2& move, const engine::Rect& rect, bool slip,
                             float contactFrames) const;
    bool procDownSideDownSlope(HitState& state, engine::Vec2& move, const engine::Rect& rect,
                               bool& upperContact, bool& lowerContact) const;

    engine::Vec2 calcMovePosition(float distance, const engine::Vec2& point, const engine::Size& size,
                                  int depth) const;
    engine::Vec2 calcMovePosition(float dx, float dy, const engine::Vec2& point, const engine::Size& size,
                                  int depth) const;

    bool checkPushBackXUpSlope(bool limitTiles, const engine::Rect& rect, const std::vector<Tile*>& tiles,
                               float moveX, float& push, float margin) const;
    bool checkPushBackXDownSlope(bool limitTiles, const engine::Rect& rect, const std::vector<Tile*>& tiles,
                                 float moveX, float& push, float margin) const;
    bool checkPushBackXBelow(const engine::Rect& rect, const engine::Rect& oldRect, float& push,
                             float margin) const;

    static int _serial;

    bool _passableFromUpper = false;
    bool _passableFromLower = false;
    World _world;
    std::atomic<bool> _worldSpaceRectValid{false};
    mutable std::mutex _worldMutex;  // only for a slope's first, lazy refresh
    engine::Vec2 _startPoint;
    engine::Vec2 _endPoint;
    bool _move = false;
    engine::RefPtr<data::OthersSlopeData> _slopeData;
    Slope* _connectStartSlope = nullptr;  // not retained
    Slope* _connectEndSlope = nullptr;    // not retained
    bool _canMoveStartSlope = false;
    bool _canMoveEndSlope = false;
    engine::Rect _rect;
    float _degree = 0.0f;
    Type _type = Type::UpSlope;
    int _layerId = -1;
    int _id = 0;
};

}  // namespace zerv
