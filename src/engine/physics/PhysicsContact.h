#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

class PhysicsWorld;

// Contact points (world space) and the normal, which points from shape A
// toward shape B.
struct PhysicsContactData {
    static constexpr int POINT_MAX = 4;
    Vec2 points[POINT_MAX];
    int count = 0;
    Vec2 normal;
};

// A touching pair of shapes, from its begin to its separate callback. The
// world owns it; listeners receive it by reference and must not keep it.
class PhysicsContact {
public:
    enum class EventCode { NONE, BEGIN, PRESOLVE, POSTSOLVE, SEPARATE };

    PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b);
    PhysicsContact(const PhysicsContact&) = delete;
    PhysicsContact& operator=(const PhysicsContact&) = delete;

    PhysicsShape* getShapeA() const { return _shapeA.get(); }
    PhysicsShape* getShapeB() const { return _shapeB.get(); }
    PhysicsWorld* getWorld() const { return _world; }
    const PhysicsContactData* getContactData() const { return &_data; }
    EventCode getEventCode() const { return _eventCode; }
    // A free pointer for the listeners.
    void* getData() const { return _userData; }
    void setData(void* data) { _userData = data; }

    // Used by the world.
    void setContactData(const PhysicsContactData& data) { _data = data; }
    void setEventCode(EventCode code) { _eventCode = code; }

private:
    PhysicsWorld* _world;
    RefPtr<PhysicsShape> _shapeA;
    RefPtr<PhysicsShape> _shapeB;
    PhysicsContactData _data;
    EventCode _eventCode = EventCode::NONE;
    void* _userData = nullptr;
};

}  // namespace engine
