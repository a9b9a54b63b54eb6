/*
 * Builds a model for each effect file of a data set and keeps them in a map that owns them and is
 * searched by name.
 */
#include "animation/spritestudio/SsEffectCache.h"

#include "animation/spritestudio/SsbpData.h"

namespace ss {

std::unique_ptr<SsEffectCache> SsEffectCache::create(const SsbpData& data, const SsCellCache& cells) {
    std::unique_ptr<SsEffectCache> cache(new SsEffectCache());
    for (int e = 0; e < data.getEffectFileCount(); ++e) {
        std::unique_ptr<SsEffectModel> model = SsEffectModel::create(data, e, cells);
        std::string name = model->getName();
        // emplace leaves an existing entry alone, so a duplicate's model is destroyed here.
        cache->_models.emplace(std::move(name), std::move(model));
    }
    return cache;
}

const SsEffectModel* SsEffectCache::getReference(const std::string& name) const {
    const auto it = _models.find(name);
    return it == _models.end() ? nullptr : it->second.get();
}

}  // namespace ss
