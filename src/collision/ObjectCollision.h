#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "collision/MtVector.h"
#include "collision/ObjectWallIntersect.h"
#include "collision/WallHitInfo.h"
#include "collision/WallHitInfoGroup.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

namespace zerv {

class LockObjList;
class Object;
class Portal;
class Slope;
class Tile;

// The collision record of an object: its wall-contact records, the
// candidate objects of its wall pass and hit pass, the portals it touches
// and the objects touching each of its sides. An object keeps two, one for
// hits and one for walls.
//
// The hit pass (update) runs the owner's attack areas against the hit
// areas of the candidates the layer's broad phase found, reports the
// touched sides to both objects, calls the target's damage and hands the
// touched portals over.
//
// The wall step of one wall record (newUpdateWallHitInfo) moves the record
// over the frame's move in steps against the walls of other objects, tiles,
// limit tiles and slopes, carries what stands on the owner and reports the
// touched sides, tiles and slopes. The resolution operations below it move
// one rectangle out of tiles, limit tiles, slopes and another object's wall
// areas; they keep nothing between calls and run on the wall workers.
//
// The wall pass (updateWall) builds the current records from the wall
// areas, runs the wall step on each in turn and hands out the summed
// correction; the late update keeps the old and previous groups.
//
// Pushing moves another object that gives way out of the owner's path, and
// the objects in front of it in turn.
class ObjectCollision : public engine::Ref {
public:
    using ObjectPointerList = MtVector<Object*>;
    using TileList = std::vector<Tile*>;
    using SlopeList = MtVector<Slope*>;

    // A tile cell: column and row from the top-left.
    struct CentreCell {
        int column = 0;
        int row = 0;
    };

    // A tile wall touched: its side bits and the tile.
    struct HitTileWall {
        int wallBit = 0;
        Tile* tile = nullptr;
    };

    // One contact between the owner and another object, kept in the
    // objects' attack-hit and hit-attack lists: the other object and the
    // sides of the receiver's area that were touched.
    class ObjectWallIntersectTemp : public engine::Ref {
    public:
        static engine::RefPtr<ObjectWallIntersectTemp> create(Object* object,
                                                              ObjectWallIntersect::List intersectList = {});
        ~ObjectWallIntersectTemp() override;

        virtual bool init(Object* object, ObjectWallIntersect::List intersectList);
        virtual Object* getObject() const { return _object.get(); }
        virtual const ObjectWallIntersect::List& getIntersectList() const { return _intersectList; }
        virtual void setIntersectList(ObjectWallIntersect::List list) { _intersectList = std::move(list); }

    private:
        ObjectWallIntersectTemp() = default;

        engine::RefPtr<Object> _object;
        ObjectWallIntersect::List _intersectList;
    };

    // The box the slope push-out of the wall pass tests, with the lower-left
    // corners of the wall records inside it.
    class SlopeCheckRect : public engine::Ref {
    public:
        static engine::RefPtr<SlopeCheckRect> create();

        virtual bool init();
        virtual engine::Rect getRect() const { return _rect; }
        virtual void setRect(const engine::Rect& rect) { _rect = rect; }
        virtual std::vector<engine::Vec2> getPointList() const { return _pointList; }
        virtual void setPointList(std::vector<engine::Vec2> points) { _pointList = std::move(points); }

        // Grows rect upwards to take in the top of every record moved by
        // move, keeps it, and keeps each record's lower-left corner relative
        // to it (plus move).
        void updateSlopeCheckRect(engine::Rect& rect, const std::vector<WallHitInfo>& records,
                                  const engine::Vec2& move);

    private:
        SlopeCheckRect() = default;

        engine::Rect _rect;
        std::vector<engine::Vec2> _pointList;
    };

    // Null without an owner.
    static engine::RefPtr<ObjectCollision> create(Object* object);
    ~ObjectCollision() override;

    // Empties the wall-contact records, the returned position, the buried
    // flag, the side lists and the object, hit-object and wall-object lists;
    // the portal list stays.
    virtual void reset();
    // The attack-versus-hit pass of the frame, on the main thread.
    virtual void update();
    // The wall solver of the owner standing at (x, y) (engine space): the
    // correction to add to its position, the touched tile walls (bits and
    // the link-condition and ahead vectors), the slope bits, the objects met
    // on each side (into the four lists), the buried flag and the returned
    // position. The lock list holds the objects the pass may change. The
    // move of the frame is the owner's position less its old position.
    // Without wall areas (none this frame, or a non-player object with no
    // candidates and no tile group) only the overlap mark and the tiles
    // under the centre are taken, and the side lists are cleared.
    virtual void updateWall(LockObjList& lockList, float x, float y, float& moveX, float& moveY, int& tileWallBit,
                            std::vector<HitTileWall>& linkConditionTileWall, std::vector<HitTileWall>& aheadTileWall,
                            int& slopeBit, ObjectPointerList* left, ObjectPointerList* right, ObjectPointerList* up,
                            ObjectPointerList* down, bool& buried, engine::Vec2& returnedPosition);
    // Fills the current, old and previous groups from the owner's wall
    // areas.
    virtual void initWallHitInfoGroup();
    // The previous group takes the current records; the current and old
    // groups are refilled from the wall areas (none when the owner collides
    // with neither objects nor tiles).
    virtual void lateUpdateWallHitInfoGroup();
    // The wall tiles around the owner's wall areas moved by offset (engine
    // axes), the box widened by a pixel at the bottom, right and top.
    TileList getWallCollisionTileList(const engine::Vec2& offset) const;
    // Marks the tiles of the groups in tileGroupMask that the owner's
    // attack areas touch.
    void checkAttackHitWall(int tileGroupMask);
    // The tile cell (column, row from the top-left) under a point of the
    // object's scene (layer space); none when the project has no tile size
    // to divide by.
    static std::optional<CentreCell> getCentreCell(const Object* object, const engine::Vec2& point);
    // Starts the owner's loop move on a loop course of its layer that its
    // wall areas enter, or stands it on one it touches.
    void updateLoopCourse();

    // Wall-pass candidates; an object is listed once.
    void addObject(Object* object);
    void removeObject(Object* object);
    const std::vector<Object*>& getObjectList() const { return _objectList; }
    std::vector<Object*>& getHitObjectList() { return _hitObjectList; }
    std::vector<Object*>& getWallObjectList() { return _wallObjectList; }
    std::vector<Portal*>& getPortalList() { return _portalList; }
    // Takes the object (or portal) out of every list of the record.
    void forgetObject(const Object* object);

    ObjectPointerList* getLeftWallObjectList() const { return _leftWallObjectList.get(); }
    ObjectPointerList* getRightWallObjectList() const { return _rightWallObjectList.get(); }
    ObjectPointerList* getUpWallObjectList() const { return _upWallObjectList.get(); }
    ObjectPointerList* getDownWallObjectList() const { return _downWallObjectList.get(); }

    SlopeCheckRect* getSlopeCheckRect() const { return _slopeCheckRect.get(); }
    void setSlopeCheckRect(SlopeCheckRect* rect) { _slopeCheckRect = rect; }
    // The current, old and previous wall-contact records; owned.
    WallHitInfoGroup* getWallHitInfoGroup() const { return _wallHitInfoGroup.get(); }
    void setWallHitInfoGroup(std::unique_ptr<WallHitInfoGroup> group) { _wallHitInfoGroup = std::move(group); }
    WallHitInfoGroup* getOldWallHitInfoGroup() const { return _oldWallHitInfoGroup.get(); }
    void setOldWallHitInfoGroup(std::unique_ptr<WallHitInfoGroup> group) {
        _oldWallHitInfoGroup = std::move(group);
    }
    WallHitInfoGroup* getPrevWallHitInfoGroup() const { return _prevWallHitInfoGroup.get(); }
    void setPrevWallHitInfoGroup(std::unique_ptr<WallHitInfoGroup> group) {
        _prevWallHitInfoGroup = std::move(group);
    }

    // --- wall step of one record ----------------------------------------------------------------
    // Moves the record over the frame's move (scene axes, y down) and
    // returns how far its lower-left corner moved. wallBit receives the
    // sides touching tiles, slopeBit the slope contacts (1 lower, 8 upper);
    // touched and ahead tile walls are appended when given. wallTiles is the
    // pass's wall tile list, replaced by the tiles around the moved record.
    engine::Vec2 newUpdateWallHitInfo(LockObjList& lockList, WallHitInfo& record, int& wallBit,
                                      std::vector<HitTileWall>* touchedTileWalls,
                                      std::vector<HitTileWall>* aheadTileWalls, int& slopeBit,
                                      const engine::Vec2& move, ObjectPointerList* up, ObjectPointerList* down,
                                      TileList& wallTiles, SlopeList* slopes, bool firstRecord);
    // The step resolver: walks the record from where it was to where the
    // move takes it against objects, tiles and slopes.
    void moveWallHitInfoInSteps(LockObjList& lockList, Object* owner, WallHitInfo& record,
                                const engine::Vec2& move, std::vector<Object*>& objects, TileList& wallTiles,
                                int& slopeBit, SlopeList* slopes, bool firstRecord);
    // Steps of a record over the swept box: by their squared diagonals, at
    // least 2; past the scene's diagonal, one per pixel up to it; never past
    // 4096 (the .cpp's bound), and 2 for a box that is not finite.
    static int getWallStepCount(const engine::Rect& swept, const engine::Size& recordSize,
                                const engine::Vec2& move, float scenePixelLength);
    // Narrows the record's limits by the wall areas of the objects (when
    // given) and by the tiles; correction widens the record's own rectangle
    // for the partial-wall tests. Records each limiting tile in the record.
    static void updateWallHitInfoByWalls(Object* owner, WallHitInfo& record, const engine::Vec2& move,
                                         const std::vector<Object*>* objects, const TileList& tiles,
                                         bool allTiles, const engine::Rect& correction);
    // Adds the objects whose wall areas touch the record on a side to the
    // owner's side lists, and the owner to theirs.
    static void updateSideWallObjectLists(const WallHitInfo& record, Object* owner,
                                          const std::vector<Object*>& objects, ObjectPointerList* left,
                                          ObjectPointerList* right, ObjectPointerList* up, ObjectPointerList* down);
    // The mask of the record-sized box at (x, y) touching tile walls that
    // face the keypad direction; appends (mask, tile) to ahead when given.
    int checkHitTileWallAt(int direction, float x, float y, float width, float height, const engine::Vec2& move,
                           std::vector<HitTileWall>* ahead) const;
    // Adds the tiles of the record's touched-tile list to tiles, each once.
    static void collectHitTileWallTiles(const WallHitInfo& record, TileList& tiles);

    // --- tile, limit-tile and slope resolution ----------------------------------------------------
    // The tile node's layer-space rect (its position plus its parent's);
    // the centre is floored to whole pixels.
    static engine::Rect getObjectTileCenter(const engine::Node* tile, engine::Vec2& centre, engine::Vec2& min,
                                            engine::Vec2& max);
    // Narrows the record's limits by a wall rect (shrunk by 0.6); true when
    // the wall touches the record.
    static bool updateWallHitInfoLimits(WallHitInfo& record, const engine::Vec2& position, const engine::Size& size);
    static bool rectHitsAnyTile(const engine::Rect& rect, const TileList& tiles);
    static bool rectHitsAnyTileShiftedDown(const engine::Rect& rect, const TileList& tiles, float drop);
    // Pushes a rect buried in full-wall tiles out; false when it cannot be.
    static bool pushRectOutOfTiles(Object* object, engine::Rect& rect, const TileList& tiles);
    // The same against another object's wall records.
    static bool pushRectOutOfWallGroup(engine::Rect& rect, const engine::Vec2& previous, const engine::Vec2& move,
                                       const WallHitInfoGroup& group);
    // How far a buried rect is pushed along one axis (0 when not).
    static float getTilePushX(const engine::Rect& rect, const TileList& tiles, float direction);
    static float getTilePushY(const engine::Rect& rect, const TileList& tiles, float direction);
    // The per-axis sweep of the record over move (engine axes) against the
    // tiles and slopes; pushedX and pushedY report the corrections.
    static void applySlopeCheckToWallHitInfo(WallHitInfo& record, bool& pushedX, bool& pushedY, float stepUp,
                                             const TileList& tiles, SlopeList* slopes, SlopeList* passable,
                                             engine::Vec2 move, const engine::Vec2& back,
                                             const engine::Rect& oldRect, bool falling, bool slopeContact);
    static void sweepRectAgainstTiles(engine::Rect& rect, bool& pushedX, bool& pushedY, float stepUp,
                                      const TileList& tiles, SlopeList* slopes, SlopeList* passable,
                                      engine::Vec2 move, const engine::Vec2& back, const engine::Rect& oldRect,
                                      bool falling, bool slopeContact, Object* owner,
                                      const engine::Rect& slopeCheckRect);
    // Moves the record out of the group's records over move.
    static void pushWallHitInfoOutOfGroup(WallHitInfo& record, const engine::Vec2& move,
                                          const WallHitInfoGroup& group, bool& pushedX, bool& pushedY);
    // The record (at its new place) against the slopes; true when one was
    // hit. move receives the slope's correction.
    static bool pushRectOutOfSlopes(WallHitInfo& record, const engine::Rect& oldRect, bool& lowerContact,
                                    bool& upperContact, SlopeList* slopes, SlopeList* passable, engine::Vec2& move,
                                    bool slip, float contactFrames);
    // The slope contacts of the object's current records over move; move
    // receives the correction. True when a slope was hit.
    static bool updateSlopeContacts(Object* object, bool& lowerContact, bool& upperContact, SlopeList* slopes,
                                    engine::Vec2& move, bool slip);
    static void collectTouchedSlopes(const WallHitInfo& record, SlopeList* slopes, SlopeList* touched);
    // The correction that lays the rect on a tile edge less than 0.6 away.
    static bool snapRectToTileEdges(const engine::Rect& rect, engine::Vec2& correction, const TileList& tiles,
                                    const engine::Rect& oldRect, Object* owner, bool noFloor);
    static bool getSlopeDistToUpper(SlopeList* slopes, const engine::Rect& rect, float& distance);

    // --- pushing --------------------------------------------------------------------------------
    using VisitedList = MtVector<Object*>;
    // Pushes the owner, whose wall records are group, on behalf of pusher
    // (standing at pusherRect after a move of push, layer axes): push comes
    // back as how far the owner was moved, after its slopes, tiles and the
    // objects in front of it had their say. A far push marks the owner
    // buried for a few frames.
    virtual void pushObject(LockObjList& lockList, WallHitInfoGroup& group, engine::Vec2& push,
                            const engine::Rect& pusherRect, Object* pusher);
    // Moves the owner, one of whose wall areas is rect, by as much of push
    // as its slopes, tiles and the objects in front of it allow; push comes
    // back as the move made. The owner joins visited.
    void pushRect(LockObjList& lockList, engine::Vec2& push, const engine::Rect& rect, VisitedList& visited);
    // The correction along one axis (x when axisX) to a push of wanted
    // that takes rect into otherRect, an area of other: other is pushed in
    // turn when it gives way (otherPushedBack), else the rect stops at it.
    static float checkPushRect(LockObjList& lockList, float wanted, bool axisX, bool otherPushedBack,
                               const engine::Rect& rect, const engine::Rect& otherRect, Object* other,
                               VisitedList& visited);
    // Whether move reaches half the width or the height of a record.
    static bool isMoveOverHalfWallHitInfo(const WallHitInfoGroup& group, const engine::Vec2& move);
    // How far the group's records are to be moved out of the way of a
    // pusher that stands at pusherRect after move; pushedFar tells when the
    // pusher went deep into them.
    static engine::Vec2 calcPushVector(const WallHitInfoGroup& group, const engine::Rect& pusherRect,
                                       engine::Vec2 move, bool& pushedFar);

    // The settings of gimmick tiles and slopes change the object in its wall
    // pass: its wall move values, HP, area attribute, or its removal (asked
    // of the main thread). Tiles touched by a wall record come with
    // condition type 0 and count the object's touch; tiles under its centre
    // come with type 1 and the cell (column, row) whose tile alone gives
    // the area attribute (any tile when null). Later entries overwrite
    // what earlier ones wrote; a removal ends the walk.
    static void applyTileGimmicks(Object* object, const TileList& tiles, int conditionType,
                                  const engine::Vec2* cell);
    static void applySlopeGimmicks(Object* object, SlopeList* slopes);

    const engine::Vec2& getReturnedPos() const { return _returnedPos; }
    void setReturnedPos(const engine::Vec2& position) { _returnedPos = position; }
    bool getBuriedInWallFlag() const { return _buriedInWallFlag; }
    void setBuriedInWallFlag(bool buried) { _buriedInWallFlag = buried; }

protected:
    ObjectCollision() = default;
    virtual bool init(Object* object);

    Object* getOwner() const { return _object; }

private:
    // The tiles under the owner's wall areas moved by offset replace the
    // list.
    void refreshWallCollisionTileList(TileList& tiles, const engine::Vec2& offset) const;
    // Marks the owner hidden by tiles of layers in front of it and applies
    // the gimmicks of the tiles under its centre moved by correction; with
    // wall areas only the tile of the centre's cell gives the area
    // attribute.
    void markOverlapAndCentreTiles(const engine::Vec2& correction, bool withAreas);
    // The tile walls ahead of the record in the move's and gravity's
    // directions.
    void collectAheadTileWalls(const WallHitInfo& record, const engine::Vec2& move,
                               std::vector<HitTileWall>* ahead) const;
    // Cuts push down to what the owner's slopes and tiles allow for its
    // wall rects (whose union is bounds).
    void limitPushBySlopesAndTiles(engine::Vec2& push, const std::vector<engine::Rect>& rects,
                                   const engine::Rect& bounds);
    // Cuts or passes on push for the objects the owner's rects would enter.
    void pushAgainstObjectsInFront(LockObjList& lockList, engine::Vec2& push, const std::vector<engine::Rect>& rects,
                                   VisitedList& visited);
    // Carries the objects standing on the owner by its move of the frame.
    void carryObjects(LockObjList& lockList, Object* owner, const WallHitInfo& record,
                      const std::vector<Object*>& objects, const TileList& wallTiles);

    // Slope tests the tile sweep asks, kept apart from the tile rules.
    static bool slopeConnectsTileUp(SlopeList* slopes, const engine::Rect& tileRect, const engine::Rect& rect);
    static void pushRectBackFromSlopesX(engine::Rect& rect, bool& pushedX, SlopeList* slopes, SlopeList* passable,
                                        Object* owner, const engine::Rect& slopeCheckRect,
                                        const engine::Rect& oldRect, const TileList& tiles, float moveX);
    static void pushRectBackFromSlopesY(engine::Rect& rect, bool& pushedY, SlopeList* slopes, SlopeList* passable,
                                        float moveY);
    static bool slopeTouchesRect(Slope* slope, const engine::Rect& rect);

    // One target of the hit pass: every overlapping pair of an attack quad
    // and a hit quad. Returns whether a pair touched.
    bool hitTarget(Object* target, const std::vector<Vertex4>& attacks);
    // Hands the touched portals to the owner; returns whether it took any.
    bool takePortals();

    Object* _object = nullptr;  // the owner, not retained
    // None of the lists holds a reference: the scene keeps the objects, and
    // an object leaving the scene is taken out of every list first.
    std::vector<Object*> _objectList;
    std::vector<Object*> _hitObjectList;
    std::vector<Object*> _wallObjectList;
    std::vector<Portal*> _portalList;
    engine::RefPtr<SlopeCheckRect> _slopeCheckRect;
    std::unique_ptr<WallHitInfoGroup> _wallHitInfoGroup;
    std::unique_ptr<WallHitInfoGroup> _oldWallHitInfoGroup;
    std::unique_ptr<WallHitInfoGroup> _prevWallHitInfoGroup;
    engine::Vec2 _returnedPos;
    bool _buriedInWallFlag = false;
    // Written by the wall pass on worker threads; each carries its own lock.
    std::unique_ptr<ObjectPointerList> _leftWallObjectList;
    std::unique_ptr<ObjectPointerList> _rightWallObjectList;
    std::unique_ptr<ObjectPointerList> _upWallObjectList;
    std::unique_ptr<ObjectPointerList> _downWallObjectList;
};

}  // namespace zerv
