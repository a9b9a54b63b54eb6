#include "object/ObjectLoopMove.h"

namespace zerv {

engine::RefPtr<ObjectLoopMove> ObjectLoopMove::create(Object* object) {
    engine::RefPtr<ObjectLoopMove> move(new ObjectLoopMove());
    return move->init(object) ? move : nullptr;
}

bool ObjectLoopMove::init(Object* object) {
    _object = object;
    return object != nullptr;
}

void ObjectLoopMove::startMove(OthersLoopCourse*, bool) {}

void ObjectLoopMove::update(float) {}

void ObjectLoopMove::finishMove() {}

}  // namespace zerv
