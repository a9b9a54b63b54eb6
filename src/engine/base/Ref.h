#pragma once

#include <cstdint>

namespace engine {

// Intrusive reference count. A new object starts at zero; the first RefPtr
// that takes it owns it. Back-pointers (parent, owner) stay raw.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() const { ++_referenceCount; }
    void release() const {
        if (--_referenceCount == 0) delete this;
    }
    uint32_t getReferenceCount() const { return _referenceCount; }

private:
    mutable uint32_t _referenceCount = 0;
};

}  // namespace engine
