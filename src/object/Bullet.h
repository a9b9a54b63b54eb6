#pragma once

#include "object/Object.h"

namespace zerv {

// An object fired by another object along a bullet locus.
//
// Not built yet: nothing fires bullets; the class exists so that objects
// can tell bullets apart.
class Bullet : public Object {
protected:
    Bullet() = default;
};

}  // namespace zerv
