#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// A copy of an object drawn in a flat colour where walls or other objects
// hide it.
//
// Not built yet: it shows nothing; update does nothing.
class ObjectSilhouetteImage : public engine::Ref {
public:
    // Null without an object.
    static engine::RefPtr<ObjectSilhouetteImage> create(Object* object);

    virtual void update(float dt);

protected:
    ObjectSilhouetteImage() = default;
    virtual bool init(Object* object);

private:
    Object* _object = nullptr;  // the owner, not retained
};

}  // namespace zerv
