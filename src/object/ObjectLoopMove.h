#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;
class OthersLoopCourse;

// Carries an object around a loop course once it has entered it.
//
// Not built yet: no loop is ever run; startMove, update and finishMove do
// nothing and the object is never moving.
class ObjectLoopMove : public engine::Ref {
public:
    // Null without an object.
    static engine::RefPtr<ObjectLoopMove> create(Object* object);

    virtual void startMove(OthersLoopCourse* course, bool reverse);
    virtual void update(float dt);
    virtual void finishMove();
    // A loop is being run.
    virtual bool getMoving() const { return false; }
    // A loop is being run that carries the object by itself.
    virtual bool getMovingAuto() const { return false; }

protected:
    ObjectLoopMove() = default;
    virtual bool init(Object* object);

    Object* getObject() const { return _object; }

private:
    Object* _object = nullptr;  // the owner, not retained
};

}  // namespace zerv
