/*
 * Builds an effect's node tree from its records and decides which nodes become emitters. create
 * copies the settings, makes the nodes in record order, links them, and then fills the two cached
 * costs. Both costs go through planEmitters, the same plan a renderer follows, so the cost and the
 * emitters made agree on which nodes count. The node vector owns the nodes, and the tree links and
 * plan entries refer into it by pointer or index.
 */
#include "animation/spritestudio/SsEffectModel.h"

#include <algorithm>
#include <map>

#include "animation/spritestudio/SsCellCache.h"
#include "animation/spritestudio/SsEffectEmitter.h"
#include "animation/spritestudio/SsbpData.h"
#include "engine/base/Log.h"

namespace ss {

std::unique_ptr<SsEffectModel> SsEffectModel::create(const SsbpData& data, int index,
                                                     const SsCellCache& cells) {
    const SsEffectFileRecord effect = data.getEffectFile(index);
    std::unique_ptr<SsEffectModel> model(new SsEffectModel());
    model->_name = std::string(effect.name);
    model->_fps = effect.fps;
    model->_lockRandSeed = effect.lockRandSeed != 0;
    model->_lockedSeed = effect.lockedSeed;
    model->_layoutScaleX = effect.layoutScaleX;
    model->_layoutScaleY = effect.layoutScaleY;
    model->_nodes.reserve(static_cast<size_t>(effect.nodeCount));
    for (int n = 0; n < effect.nodeCount; ++n) {
        const SsEffectNodeRecord record = data.getEffectNode(effect, n);
        auto node = std::make_unique<SsEffectNode>();
        node->index = record.index;
        node->parentIndex = record.parentIndex;
        node->type = record.type;
        node->behavior.blendType = record.blendType;
        // A cell index without a reference in the cache leaves the behaviour's default cell in
        // place. The node is still kept, because parent indices count positions in _nodes.
        if (const SsCellRef* cell = cells.getReference(record.cellIndex)) {
            node->behavior.cellIndex = record.cellIndex;
            node->behavior.cell = *cell;
        }
        for (int k = 0; k < record.behaviourCount; ++k) {
            if (auto element = SsEffectElementBase::create(data, data.getBehaviour(record, k)))
                node->behavior.elements.push_back(std::move(element));
        }
        // Without a basic element an emitter's parameters are undefined, and
        // without a particle it has no schedule: such a node emits nothing.
        if (node->type == SsEffectNode::TYPE_EMITTER && !SsEffectEmitter::canEmit(*node))
            engine::Log::warning(
                "ssbp \"%s\": effect \"%s\" node %d has no basic element or fewer than one particle; it "
                "emits nothing",
                data.getName().c_str(), model->_name.c_str(), n);
        model->_nodes.push_back(std::move(node));
    }
    // The file check keeps every parent below its node, so this makes a tree.
    for (size_t n = 1; n < model->_nodes.size(); ++n) {
        const int parent = model->_nodes[n]->parentIndex;
        // Starting at 1 leaves node 0 unlinked as the root. Requiring parent < n rules out a node
        // linked under itself or in a cycle.
        if (parent >= 0 && static_cast<size_t>(parent) < n)
            model->_nodes[parent]->addChildEnd(model->_nodes[n].get());
    }
    // The costs come last because planEmitters reads the type and parent of the finished node
    // list.
    model->_particleCost = model->particleCost();
    model->_leastParticleCost = model->leastParticleCost();
    return model;
}

std::vector<int> SsEffectModel::planEmitters(bool* nestingWarning) const {
    constexpr int MAX_EMITTERS_PER_PARENT = 10;
    const int count = static_cast<int>(_nodes.size());
    const auto parentOf = [&](int index) {
        // An index out of range gives -1, so climbing past the root ends instead of reading
        // outside the vector.
        return index >= 0 && index < count ? _nodes[size_t(index)]->parentIndex : -1;
    };
    // An emitter's parent emitter is its node's grandparent (the particle
    // node between them is not an emitter).
    std::vector<int> plan(_nodes.size(), NO_EMITTER);
    std::map<int, int> perParent;
    for (int i = 0; i < count; ++i) {
        const SsEffectNode& node = *_nodes[size_t(i)];
        if (node.type != SsEffectNode::TYPE_EMITTER) continue;
        int parent = node.parentIndex;
        // With emitter 1 under node 0, particle 2 under 1 and emitter 3 under 2, emitter 3 gets
        // parent 1. An emitter directly under node 0 keeps 0.
        if (parent != 0 && parent >= 0 && parent < count) parent = parentOf(parent);
        // The count goes up before the test, so the tenth emitter of a parent passes and the
        // eleventh is refused, in node order.
        bool tooDeep = ++perParent[parent] > MAX_EMITTERS_PER_PARENT;
        if (!tooDeep && parent > 0 && parent < count) {
            const int grandparent = parentOf(parent);
            // Continuing that chain, emitter 5 under particle 4 under emitter 3 has parent 3,
            // grandparent 2, and node 2's parent is 1, above 0: one level too many.
            tooDeep = grandparent > 0 && parentOf(grandparent) > 0;
        }
        if (tooDeep) {
            if (nestingWarning) *nestingWarning = true;
            continue;
        }
        plan[size_t(i)] = parent;
    }
    return plan;
}

// A root emitter of 50 slots with a child of 8 costs 50 + 8 x 50 = 450. The floor of 1 keeps a
// child counted once when its parent has no slots.
int64_t SsEffectModel::particleCost() const {
    const std::vector<int> plan = planEmitters();
    const auto slots = [&](int index) {
        return plan[size_t(index)] == NO_EMITTER ? 0 : int64_t{SsEffectEmitter::slotCount(*_nodes[size_t(index)])};
    };
    int64_t cost = 0;
    for (int i = 0; i < static_cast<int>(plan.size()); ++i) {
        const int64_t own = slots(i);
        const int parent = plan[size_t(i)];
        const int64_t parentSlots = parent > 0 && parent < i ? slots(parent) : 0;
        cost += own * std::max<int64_t>(parentSlots, 1);
    }
    return cost;
}

// With one particle each, a child costs 1 x 1 like a root, so the sum is simply the number of
// planned emitters that have slots.
int64_t SsEffectModel::leastParticleCost() const {
    const std::vector<int> plan = planEmitters();
    int64_t cost = 0;
    for (size_t i = 0; i < plan.size(); ++i)
        cost += plan[i] != NO_EMITTER && SsEffectEmitter::slotCount(*_nodes[i]) > 0 ? 1 : 0;
    return cost;
}

}  // namespace ss
