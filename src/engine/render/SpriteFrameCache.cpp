#include "engine/render/SpriteFrameCache.h"

#include <memory>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::unique_ptr<SpriteFrameCache>& instance() {
    static std::unique_ptr<SpriteFrameCache> cache;
    return cache;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& cache = instance();
    if (!cache) cache.reset(new SpriteFrameCache());
    return cache.get();
}

void SpriteFrameCache::destroyInstance() {
    instance().reset();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        Log::warning("SpriteFrameCache: no frame \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second.get();
}

}  // namespace engine
