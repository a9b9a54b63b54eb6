#include "animation/spritestudio/SsEffectModel.h"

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
        if (parent >= 0 && static_cast<size_t>(parent) < n)
            model->_nodes[parent]->addChildEnd(model->_nodes[n].get());
    }
    return model;
}

}  // namespace ss
