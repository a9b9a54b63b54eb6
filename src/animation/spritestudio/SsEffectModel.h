#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/spritestudio/SsEffectNode.h"

namespace ss {

class SsbpData;
class SsCellCache;

// One effect of a data set: its settings and its nodes in record order,
// each linked as the last child of the node at its parent index (nodes
// with a negative parent stay unlinked).
class SsEffectModel {
public:
    // The effect file record at index, its cells from the cell cache.
    static std::unique_ptr<SsEffectModel> create(const SsbpData& data, int index, const SsCellCache& cells);

    const std::string& getName() const { return _name; }
    // 0 means 30.
    int getFps() const { return _fps; }
    bool isLockRandSeed() const { return _lockRandSeed; }
    int getLockedSeed() const { return _lockedSeed; }
    // Percent.
    int getLayoutScaleX() const { return _layoutScaleX; }
    int getLayoutScaleY() const { return _layoutScaleY; }

    const std::vector<std::unique_ptr<SsEffectNode>>& getNodes() const { return _nodes; }

    // Which nodes a renderer makes emitters of: per node, the index of the
    // emitter's parent (0 for a root emitter) or NO_EMITTER. Emitters past
    // ten under one parent or nested too deeply are not made; nestingWarning
    // is set for them.
    static constexpr int NO_EMITTER = -0x10000;
    std::vector<int> planEmitters(bool* nestingWarning = nullptr) const;
    // The particle slots a renderer evaluates per frame, at most: each
    // emitter's slots, times its parent's for a child emitter (it runs once
    // per parent particle). Memory grows with the same slots.
    int64_t getParticleCost() const { return _particleCost; }
    // The cost with one particle for each emitter: the fewest the effect
    // shows anything with.
    int64_t getLeastParticleCost() const { return _leastParticleCost; }
    // Node 0; null for an effect without nodes.
    const SsEffectNode* getRoot() const { return _nodes.empty() ? nullptr : _nodes.front().get(); }

private:
    SsEffectModel() = default;
    int64_t particleCost() const;
    int64_t leastParticleCost() const;

    std::string _name;
    int _fps = 0;
    bool _lockRandSeed = false;
    int _lockedSeed = 0;
    int _layoutScaleX = 100;
    int _layoutScaleY = 100;
    std::vector<std::unique_ptr<SsEffectNode>> _nodes;
    int64_t _particleCost = 0;
    int64_t _leastParticleCost = 0;
};

}  // namespace ss
