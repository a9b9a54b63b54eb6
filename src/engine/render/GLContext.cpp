#include "engine/render/GLContext.h"

namespace engine {

void GLContext::contextCreated() {
    ++_generation;
    _active = true;
}

void GLContext::contextDestroyed() {
    _active = false;
}

}  // namespace engine
