#pragma once

#include "engine/base/Ref.h"

// Base of the input state classes. They are reference counted like every
// engine object, and copying one copies its fields while the copy starts
// with its own reference count (an engine::Ref itself cannot be copied).
class InputRef : public engine::Ref {
public:
    InputRef() = default;
    InputRef(const InputRef&) : engine::Ref() {}
    InputRef& operator=(const InputRef&) { return *this; }
    ~InputRef() override = default;
};
