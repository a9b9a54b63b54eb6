#pragma once

#include "engine/base/Mat4.h"

namespace engine {
class Node;
}

namespace ss {

class ResourceManager;

// The SpriteStudio data player: selects a loaded data set, plays one of its
// animations, decodes each frame into part states and draws the parts.
//
// Not built yet: it holds only what drawing a part reads of it: the node
// that owns it, the node matrix (given by setNodeMatrix) as its root matrix
// (identity until one is given) and the masks-enabled flag (on). Selecting,
// playing, advancing, applying frames and drawing do not exist yet.
class SsAnimePlayer {
public:
    SsAnimePlayer(ResourceManager* resourceManager, engine::Node* node)
        : _resourceManager(resourceManager), _node(node) {}

    ResourceManager* getResourceManager() const { return _resourceManager; }
    // The engine node the player draws for; parts of a player without one
    // draw nothing.
    engine::Node* getOwnerNode() const { return _node; }

    void setNodeMatrix(const engine::Mat4& matrix) {
        _nodeMatrix = matrix;
        _nodeMatrixGiven = true;
    }
    // The matrix every part's drawing matrix is applied under.
    const engine::Mat4& getRootMatrix() const {
        return _nodeMatrixGiven ? _nodeMatrix : engine::Mat4::IDENTITY;
    }

    bool getMasksEnabled() const { return _masksEnabled; }
    void setMasksEnabled(bool enabled) { _masksEnabled = enabled; }

private:
    ResourceManager* _resourceManager = nullptr;
    engine::Node* _node = nullptr;
    engine::Mat4 _nodeMatrix;
    bool _nodeMatrixGiven = false;
    bool _masksEnabled = true;
};

}  // namespace ss
