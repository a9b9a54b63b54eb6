#pragma once

#include <atomic>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {

class Object;
class Portal;

// One entry of a collision detector: the game object or portal it stands
// for, which box of the owner it files (its kind) and the quadtree cell it
// was filed into last.
//
// Kinds: 0 an object's wall areas with its movement, 1 its player's wall
// areas, 2 its hit areas, 3 its attack areas, 4 a portal, 5 an object's
// position. The owner is held while the node is entered in a detector.
// Kind and cell are atomic: the wall workers file and query nodes while
// others read them. The owner's class is looked up once, when it is set, so
// the pair callbacks (run for every candidate pair) need no dynamic_cast.
class CollisionNode {
public:
    CollisionNode() = default;
    virtual ~CollisionNode() = default;
    CollisionNode(const CollisionNode&) = delete;
    CollisionNode& operator=(const CollisionNode&) = delete;

    virtual engine::Node* getNode() const { return _owner.get(); }
    virtual void setNode(engine::Node* owner);
    // The owner as a game object or a portal; null when it is neither.
    Object* getObject() const { return _object; }
    Portal* getPortal() const { return _portal; }
    virtual int getKind() const { return _kind.load(std::memory_order_relaxed); }
    virtual void setKind(int kind) { _kind.store(kind, std::memory_order_relaxed); }
    virtual int getCell() const { return _cell.load(std::memory_order_relaxed); }
    virtual void setCell(int cell) { _cell.store(cell, std::memory_order_relaxed); }

private:
    engine::RefPtr<engine::Node> _owner;
    Object* _object = nullptr;
    Portal* _portal = nullptr;
    std::atomic<int> _kind{0};
    std::atomic<int> _cell{-1};
};

}  // namespace zerv
