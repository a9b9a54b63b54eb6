#pragma once

#include "collision/Tile.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;

// An invisible wall tile on one side of a limit rectangle: a tile of type
// Limit (wall bits 15) without picture, tileset or map cell. It holds its
// owner object inside or, without an owner, the objects of the player
// group. Its position is its lower-left corner in engine coordinates.
class LimitTile : public Tile {
public:
    static engine::RefPtr<LimitTile> create(int layerId, const engine::Size& size);

    virtual const Object* getObject() const { return _object; }
    virtual void setObject(const Object* object) { _object = object; }
    // The position given when the set was made.
    virtual const engine::Vec2& getInitPos() const { return _initPos; }
    virtual void setInitPos(const engine::Vec2& position) { _initPos = position; }

    // Whether the tile stops obj: only its owner when it has one, else an
    // object of group 0.
    bool isNeedCheck(const Object* obj) const;

    void update(float /*dt*/) override {}
    // Limit tiles are never drawn.
    void draw(engine::Renderer* /*renderer*/, const engine::Mat4& /*transform*/, uint32_t /*flags*/) override {}

protected:
    LimitTile() = default;
    using Tile::init;
    virtual bool init(int layerId, const engine::Size& size);

private:
    const Object* _object = nullptr;  // the owner, not retained
    engine::Vec2 _initPos;
};

}  // namespace zerv
