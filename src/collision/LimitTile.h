#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace zerv {

class Object;

// An invisible wall tile on one side of a limit rectangle: it keeps its
// owner object inside (or, without an owner, the objects of the player
// group). Its position is its lower-left corner in engine coordinates.
//
// Not built yet: it is a plain node with its layer id, size, owner and first
// position; it is no tile of a tile map and no wall test asks it yet.
class LimitTile : public engine::Node {
public:
    static engine::RefPtr<LimitTile> create(int layerId, const engine::Size& size);

    int getLayerId() const { return _layerId; }
    virtual const Object* getObject() const { return _object; }
    virtual void setObject(const Object* object) { _object = object; }
    virtual const engine::Vec2& getInitPos() const { return _initPos; }
    virtual void setInitPos(const engine::Vec2& position) { _initPos = position; }

protected:
    LimitTile() = default;
    virtual bool init(int layerId, const engine::Size& size);

private:
    int _layerId = 0;
    const Object* _object = nullptr;  // the owner, not retained
    engine::Vec2 _initPos;
};

}  // namespace zerv
