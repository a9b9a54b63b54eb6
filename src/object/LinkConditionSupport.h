#pragma once

// Small helpers the link-condition tests and the command executors share.

#include "data/ObjectData.h"
#include "object/Object.h"
#include "object/ObjectAction.h"

namespace zerv::linkcondition {

// Wall and slope side bits.
constexpr int SIDE_UP = 1;
constexpr int SIDE_DOWN = 8;

template <class T>
const T* as(const ObjectAction::Condition* condition) {
    return dynamic_cast<const T*>(condition);
}

// The id and group of an object's definition, -1 without one.
inline int definitionId(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition ? static_cast<int>(definition->getId()) : -1;
}

inline int definitionGroup(const Object* object) {
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    return definition ? static_cast<int>(definition->getGroup()) : -1;
}

}  // namespace zerv::linkcondition
