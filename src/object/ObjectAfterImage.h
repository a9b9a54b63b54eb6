#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The fading copies an object leaves behind while it moves.
//
// Not built yet: it shows nothing; update and stop do nothing.
class ObjectAfterImage : public engine::Ref {
public:
    // Null without an object.
    static engine::RefPtr<ObjectAfterImage> create(Object* object);

    virtual void update(float dt);
    // Ends the after-image and removes its copies.
    virtual void stop();

protected:
    ObjectAfterImage() = default;
    virtual bool init(Object* object);

private:
    Object* _object = nullptr;  // the owner, not retained
};

}  // namespace zerv
