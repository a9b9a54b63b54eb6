#include "engine/render/GLContext.h"

namespace engine {

void GLContext::contextCreated() {
    ++_generation;
    _active = true;
    _thread = std::this_thread::get_id();
    invalidateBindings();
}

void GLContext::contextDestroyed() {
    _active = false;
    invalidateBindings();
}

void GLContext::useProgram(GLuint program) {
    if (_program == program) return;
    glUseProgram(program);
    _program = program;
}

void GLContext::activeTexture(GLuint unit) {
    if (_activeUnit == unit) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    _activeUnit = unit;
}

void GLContext::bindTexture2D(GLuint unit, GLuint texture) {
    if (unit >= TRACKED_TEXTURE_UNITS) {
        activeTexture(unit);
        glBindTexture(GL_TEXTURE_2D, texture);
        return;
    }
    // The unit is made active even when the texture is bound there already:
    // callers go on with calls on the active unit's texture (an upload).
    activeTexture(unit);
    if (_textures[unit] == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    _textures[unit] = texture;
}

void GLContext::bindVertexArray(GLuint vertexArray) {
    if (_vertexArray == vertexArray) return;
    glBindVertexArray(vertexArray);
    _vertexArray = vertexArray;
}

void GLContext::bindArrayBuffer(GLuint buffer) {
    if (_arrayBuffer == buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    _arrayBuffer = buffer;
}

void GLContext::invalidateBindings() {
    _program = kUnknown;
    _activeUnit = kUnknown;
    for (GLuint& t : _textures) t = kUnknown;
    _vertexArray = kUnknown;
    _arrayBuffer = kUnknown;
}

void GLContext::deleteTexture(GLuint texture) {
    if (!texture) return;
    glDeleteTextures(1, &texture);
    for (GLuint& t : _textures)
        if (t == texture) t = 0;
}

void GLContext::deleteProgram(GLuint program) {
    if (!program) return;
    glDeleteProgram(program);
    // A program in use stays in use until another is chosen; its name may
    // be given out again afterwards.
    if (_program == program) _program = kUnknown;
}

void GLContext::deleteVertexArray(GLuint vertexArray) {
    if (!vertexArray) return;
    glDeleteVertexArrays(1, &vertexArray);
    if (_vertexArray == vertexArray) _vertexArray = 0;
}

void GLContext::deleteBuffer(GLuint buffer) {
    if (!buffer) return;
    glDeleteBuffers(1, &buffer);
    if (_arrayBuffer == buffer) _arrayBuffer = 0;
}

}  // namespace engine
