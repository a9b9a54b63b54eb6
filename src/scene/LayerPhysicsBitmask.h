#pragma once

namespace engine {
class Node;
}

namespace zerv {

// The category and collision bit of every physics body of a layer, so that
// the bodies of different layers never meet: bit (layer id - 1), 16 bits
// higher on the layers of the menu scene. The bit number is taken modulo 32:
// the menu scene's own layers (9999 and 99999) lie far beyond 32 bits and
// wrap around instead of shifting out of the word.
int getLayerPhysicsBitmask(int layerId, int sceneId);

// Gives the physics body of physicsNode that bit as its category and
// collision bit masks; nothing without a node or without a body.
void setLayerPhysicsBitmask(engine::Node* physicsNode, int layerId, int sceneId);

}  // namespace zerv
