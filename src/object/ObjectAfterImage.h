#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The fading copies an object leaves behind while it moves.
//
// Not built yet: it shows nothing and stop does nothing.
class ObjectAfterImage : public engine::Ref {
public:
    static engine::RefPtr<ObjectAfterImage> create();

    // Ends the after-image and removes its copies.
    virtual void stop();

protected:
    ObjectAfterImage() = default;
};

}  // namespace zerv
