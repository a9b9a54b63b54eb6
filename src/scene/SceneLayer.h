#pragma once

#include <cstdint>

#include "engine/core/Node.h"

namespace zerv {

// A layer of the running scene. Declared here with what the play state asks
// of it; the scene runtime gives it its contents.
class SceneLayer : public engine::Node {
public:
    // A layer's own type is Scene or Menu. As a query argument
    // SceneAndMenu means the scene layers first, then the menu layers.
    enum class EnumType : int32_t {
        Scene = 0,
        Menu = 1,
        SceneAndMenu = 2,
    };

    virtual EnumType getType() const = 0;

protected:
    SceneLayer() = default;
};

}  // namespace zerv
