#pragma once

#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgramState.h"

namespace engine {

// One shared program state per program, for nodes that use a program without
// values of their own (so they batch together).
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    // Null for a null program.
    GLProgramState* getGLProgramState(GLProgram* program);
    void removeAllGLProgramState() { _states.clear(); }

private:
    GLProgramStateCache() = default;
    // The state keeps its program (the key) alive.
    std::unordered_map<GLProgram*, RefPtr<GLProgramState>> _states;
};

}  // namespace engine
