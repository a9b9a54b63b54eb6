#pragma once

#include <memory>
#include <vector>

#include "collision/MtVector.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;
class Portal;
class Tile;

// The collision record of an object: its wall-contact records, the
// candidate objects of its wall pass and hit pass, the portals it touches
// and the objects touching each of its sides. An object keeps two, one for
// hits and one for walls.
//
// Not built yet: the lists are kept, reset empties them and the objects
// leaving the scene are taken out of them, but the hit pass (update) and the
// wall-contact groups (initWallHitInfoGroup, lateUpdateWallHitInfoGroup) do
// nothing, and no contact record is ever made.
class ObjectCollision : public engine::Ref {
public:
    using ObjectPointerList = MtVector<Object*>;

    // A tile wall touched: its side bits and the tile.
    struct HitTileWall {
        int wallBit = 0;
        Tile* tile = nullptr;
    };

    // One contact between the owner and another object, kept in the
    // objects' attack-hit and hit-attack lists.
    class ObjectWallIntersectTemp : public engine::Ref {
    public:
        static engine::RefPtr<ObjectWallIntersectTemp> create(Object* object);
        ~ObjectWallIntersectTemp() override;

        Object* getObject() const { return _object.get(); }

    private:
        ObjectWallIntersectTemp() = default;

        engine::RefPtr<Object> _object;
    };

    // Null without an owner.
    static engine::RefPtr<ObjectCollision> create(Object* object);
    ~ObjectCollision() override;

    // Empties the wall-contact records, the returned position, the buried
    // flag, the side lists and the object, hit-object and wall-object lists;
    // the portal list stays.
    virtual void reset();
    // The attack-versus-hit pass of the frame.
    virtual void update();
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

    const engine::Vec2& getReturnedPos() const { return _returnedPos; }
    void setReturnedPos(const engine::Vec2& position) { _returnedPos = position; }
    bool getBuriedInWallFlag() const { return _buriedInWallFlag; }
    void setBuriedInWallFlag(bool buried) { _buriedInWallFlag = buried; }

protected:
    ObjectCollision() = default;
    virtual bool init(Object* object);

    Object* getOwner() const { return _object; }

private:
    Object* _object = nullptr;  // the owner, not retained
    // None of the lists holds a reference: the scene keeps the objects, and
    // an object leaving the scene is taken out of every list first.
    std::vector<Object*> _objectList;
    std::vector<Object*> _hitObjectList;
    std::vector<Object*> _wallObjectList;
    std::vector<Portal*> _portalList;
    std::unique_ptr<ObjectPointerList> _leftWallObjectList;
    std::unique_ptr<ObjectPointerList> _rightWallObjectList;
    std::unique_ptr<ObjectPointerList> _upWallObjectList;
    std::unique_ptr<ObjectPointerList> _downWallObjectList;
    engine::Vec2 _returnedPos;
    bool _buriedInWallFlag = false;
};

}  // namespace zerv
