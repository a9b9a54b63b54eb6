#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"

namespace engine {

// Programs by name. The built-in programs (GLProgram::SHADER_NAME_*) are made
// on first request: position-texture-colour (sprites) and position-colour
// (colour layers, shapes).
class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // The program with the name, or null.
    GLProgram* getGLProgram(const std::string& name);
    // The program with the name when the cache holds it; makes none.
    GLProgram* findGLProgram(const std::string& name) const;
    void addGLProgram(GLProgram* program, const std::string& name);
    // Forgets every program; built-in ones are made again on request.
    void reloadDefaultGLPrograms();

private:
    GLProgramCache() = default;
    RefPtr<GLProgram> makeBuiltIn(const std::string& name) const;

    std::unordered_map<std::string, RefPtr<GLProgram>> _programs;
};

}  // namespace engine
