/*
 * Hands out one shared state per program, made at the first request and found again by the
 * program's address.
 */
#include "engine/render/GLProgramStateCache.h"

#include <memory>

namespace engine {
namespace {

std::unique_ptr<GLProgramStateCache>& instance() {
    static std::unique_ptr<GLProgramStateCache> cache;
    return cache;
}

}  // namespace

GLProgramStateCache* GLProgramStateCache::getInstance() {
    auto& cache = instance();
    if (!cache) cache.reset(new GLProgramStateCache());
    return cache.get();
}

void GLProgramStateCache::destroyInstance() {
    instance().reset();
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    if (!program) return nullptr;
    auto it = _states.find(program);
    if (it != _states.end()) return it->second.get();
    RefPtr<GLProgramState> state = GLProgramState::create(program);
    // The map owns the state. The returned pointer lasts until the cache is cleared or destroyed,
    // unless the caller takes a reference.
    return _states.emplace(program, std::move(state)).first->second.get();
}

}  // namespace engine
