#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// An object that can make a copy of itself. Mixed into Ref-derived classes
// whose copies containers may ask for.
class Clonable {
public:
    virtual ~Clonable() = default;
    // A new object equal to this one, owned by the caller.
    virtual RefPtr<Ref> cloneRef() const = 0;
};

}  // namespace engine
