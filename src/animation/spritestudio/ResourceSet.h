#pragma once

#include <memory>
#include <string>

#include "animation/spritestudio/SsAnimeCache.h"
#include "animation/spritestudio/SsCellCache.h"
#include "animation/spritestudio/SsEffectCache.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

// One loaded ssbp file: its checked image and the caches built from it. The
// records the caches hold view the image, which lives as long as the set;
// destroying the set releases the texture slots of its cell maps.
class ResourceSet {
public:
    ResourceSet(std::unique_ptr<SsbpData> data, std::unique_ptr<SsCellCache> cells,
                std::unique_ptr<SsAnimeCache> animations, std::unique_ptr<SsEffectCache> effects)
        : _data(std::move(data)),
          _cellCache(std::move(cells)),
          _animeCache(std::move(animations)),
          _effectCache(std::move(effects)) {}
    ResourceSet(const ResourceSet&) = delete;
    ResourceSet& operator=(const ResourceSet&) = delete;

    const SsbpData& getData() const { return *_data; }
    const SsCellCache& getCellCache() const { return *_cellCache; }
    const SsAnimeCache& getAnimeCache() const { return *_animeCache; }
    const SsEffectCache& getEffectCache() const { return *_effectCache; }

    // Lookups of the data player; null when absent.
    const SsAnimeRef* getAnimeRef(const std::string& key) const { return _animeCache->getReference(key); }
    const SsCellRef* getCellRef(int index) const { return _cellCache->getReference(index); }
    const SsEffectModel* getEffectModel(const std::string& name) const {
        return _effectCache->getReference(name);
    }

private:
    // Declared first, destroyed last: the caches view it.
    std::unique_ptr<SsbpData> _data;
    std::unique_ptr<SsCellCache> _cellCache;
    std::unique_ptr<SsAnimeCache> _animeCache;
    std::unique_ptr<SsEffectCache> _effectCache;
};

}  // namespace ss
