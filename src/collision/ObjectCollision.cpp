#include "collision/ObjectCollision.h"

#include <algorithm>

#include "object/Object.h"

namespace zerv {

namespace {

template <class List, class Entry>
void eraseAll(List& list, const Entry* entry) {
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

}  // namespace

engine::RefPtr<ObjectCollision::ObjectWallIntersectTemp> ObjectCollision::ObjectWallIntersectTemp::create(
    Object* object) {
    engine::RefPtr<ObjectWallIntersectTemp> record(new ObjectWallIntersectTemp());
    record->_object = object;
    return record;
}

ObjectCollision::ObjectWallIntersectTemp::~ObjectWallIntersectTemp() = default;

engine::RefPtr<ObjectCollision> ObjectCollision::create(Object* object) {
    engine::RefPtr<ObjectCollision> collision(new ObjectCollision());
    return collision->init(object) ? collision : nullptr;
}

ObjectCollision::~ObjectCollision() = default;

bool ObjectCollision::init(Object* object) {
    if (!object) return false;
    _object = object;
    _leftWallObjectList = std::make_unique<ObjectPointerList>();
    _rightWallObjectList = std::make_unique<ObjectPointerList>();
    _upWallObjectList = std::make_unique<ObjectPointerList>();
    _downWallObjectList = std::make_unique<ObjectPointerList>();
    return true;
}

void ObjectCollision::reset() {
    _returnedPos = engine::Vec2::ZERO;
    _buriedInWallFlag = false;
    for (ObjectPointerList* side : {_leftWallObjectList.get(), _rightWallObjectList.get(),
                                    _upWallObjectList.get(), _downWallObjectList.get()})
        side->clear();
    _objectList.clear();
    _hitObjectList.clear();
    _wallObjectList.clear();
}

void ObjectCollision::update() {}

void ObjectCollision::initWallHitInfoGroup() {}

void ObjectCollision::lateUpdateWallHitInfoGroup() {}

void ObjectCollision::addObject(Object* object) {
    if (object && std::find(_objectList.begin(), _objectList.end(), object) == _objectList.end())
        _objectList.push_back(object);
}

void ObjectCollision::removeObject(Object* object) {
    const auto found = std::find(_objectList.begin(), _objectList.end(), object);
    if (found != _objectList.end()) _objectList.erase(found);
}

void ObjectCollision::forgetObject(const Object* object) {
    if (!object) return;
    eraseAll(_objectList, object);
    eraseAll(_hitObjectList, object);
    eraseAll(_wallObjectList, object);
    Object* entry = const_cast<Object*>(object);
    for (ObjectPointerList* side : {_leftWallObjectList.get(), _rightWallObjectList.get(),
                                    _upWallObjectList.get(), _downWallObjectList.get()}) {
        while (side->contains(entry)) side->remove(entry);
    }
}

}  // namespace zerv
