#pragma once

#include <memory>
#include <vector>

#include "collision/MtVector.h"
#include "collision/ObjectWallIntersect.h"
#include "collision/WallHitInfo.h"
#include "collision/WallHitInfoGroup.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class LockObjList;
class Object;
class Portal;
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
// Not built yet: the wall-contact groups are kept and emptied, but the wall
// pass that builds them from the wall areas (initWallHitInfoGroup,
// lateUpdateWallHitInfoGroup) does nothing.
class ObjectCollision : public engine::Ref {
public:
    using ObjectPointerList = MtVector<Object*>;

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
    // position. The lock list holds the objects the pass may change.
    // Not built yet: no correction and no contacts; the lists stay empty.
    virtual void updateWall(LockObjList& lockList, float x, float y, float& moveX, float& moveY, int& tileWallBit,
                            std::vector<HitTileWall>& linkConditionTileWall, std::vector<HitTileWall>& aheadTileWall,
                            int& slopeBit, ObjectPointerList* left, ObjectPointerList* right, ObjectPointerList* up,
                            ObjectPointerList* down, bool& buried, engine::Vec2& returnedPosition);
    // Rebuild the wall-contact groups from the owner's wall areas.
    virtual void initWallHitInfoGroup();
    virtual void lateUpdateWallHitInfoGroup();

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

    const engine::Vec2& getReturnedPos() const { return _returnedPos; }
    void setReturnedPos(const engine::Vec2& position) { _returnedPos = position; }
    bool getBuriedInWallFlag() const { return _buriedInWallFlag; }
    void setBuriedInWallFlag(bool buried) { _buriedInWallFlag = buried; }

protected:
    ObjectCollision() = default;
    virtual bool init(Object* object);

    Object* getOwner() const { return _object; }

private:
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
