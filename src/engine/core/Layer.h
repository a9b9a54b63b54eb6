#pragma once

#include "engine/core/Node.h"

namespace engine {

// A full-window container: content size = the window size, the position
// places its bottom-left corner.
class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;

protected:
    Layer();
};

}  // namespace engine
