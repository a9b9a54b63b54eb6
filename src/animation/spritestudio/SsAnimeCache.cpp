/*
 * Walks each pack of a data set and files its animations under a joined key, so that a lookup by
 * name needs no scan of the packs.
 */
#include "animation/spritestudio/SsAnimeCache.h"

#include "animation/spritestudio/SsbpData.h"

namespace ss {

std::unique_ptr<SsAnimeCache> SsAnimeCache::create(const SsbpData& data) {
    std::unique_ptr<SsAnimeCache> cache(new SsAnimeCache());
    for (int p = 0; p < data.getAnimePackCount(); ++p) {
        const SsAnimePackRecord pack = data.getAnimePack(p);
        for (int a = 0; a < pack.animationCount; ++a) {
            SsAnimeRef ref;
            ref.pack = pack;
            ref.animation = data.getAnimation(pack, a);
            ref.packName = pack.name;
            ref.animationName = ref.animation.name;
            ref.packIndex = p;
            ref.animationIndex = a;
            std::string key;
            key.reserve(pack.name.size() + 1 + ref.animationName.size());
            key.append(pack.name).append("/").append(ref.animationName);
            // A pack "hero" with an animation "run" gives "hero/run"; emplace leaves an entry
            // already there untouched.
            cache->_refs.emplace(std::move(key), ref);
        }
    }
    return cache;
}

const SsAnimeRef* SsAnimeCache::getReference(const std::string& key) const {
    const auto it = _refs.find(key);
    // Points into the map, so it is valid only while the cache lives.
    return it == _refs.end() ? nullptr : &it->second;
}

}  // namespace ss
