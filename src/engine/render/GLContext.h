#pragma once

#include <cstdint>
#include <thread>

#include "engine/render/GL.h"

namespace engine {

// Tracks whether a GL context is current and which one. GL objects (programs,
// textures, framebuffers) are made lazily at their first use and remember the
// generation of the context they were made in; an object whose generation is
// not the current one is made again (its old names died with its context).
// Without a current context nothing touches GL, so logic tests need no window.
//
// It also mirrors the bindings the engine makes (program, 2D textures per
// unit, active unit, vertex array, array buffer), so that a binding already
// in place costs no GL call. Every binding of the engine goes through these
// functions; GL code of others (custom draw commands) is followed by
// invalidateBindings(), after which the next binding of each kind is issued.
class GLContext {
public:
    // Texture units whose bindings are mirrored (GL 3.3 offers at least 16).
    static constexpr GLuint TRACKED_TEXTURE_UNITS = 16;

    // Called by the window when its context becomes current / is destroyed.
    static void contextCreated();
    static void contextDestroyed();

    static bool isActive() { return _active; }
    // 0 while no context was ever made; grows by one per new context.
    static uint32_t generation() { return _generation; }
    // True on the thread the context was made on (the only one that may
    // call GL).
    static bool isContextThread() { return _active && std::this_thread::get_id() == _thread; }

    // --- bindings ----------------------------------------------------------------------
    static void useProgram(GLuint program);
    static void activeTexture(GLuint unit);
    // Binds to the unit (which stays the active one).
    static void bindTexture2D(GLuint unit, GLuint texture);
    static void bindVertexArray(GLuint vertexArray);
    static void bindArrayBuffer(GLuint buffer);
    // Forgets what is bound (GL was called by someone else).
    static void invalidateBindings();
    // Deletes the names and forgets their bindings (GL falls back to 0 for
    // a deleted name, and a later object may get the same name).
    static void deleteTexture(GLuint texture);
    static void deleteProgram(GLuint program);
    static void deleteVertexArray(GLuint vertexArray);
    static void deleteBuffer(GLuint buffer);

private:
    static constexpr GLuint kUnknown = 0xffffffffu;

    static inline bool _active = false;
    static inline uint32_t _generation = 0;
    static inline std::thread::id _thread;

    static inline GLuint _program = kUnknown;
    static inline GLuint _activeUnit = kUnknown;
    static inline GLuint _textures[TRACKED_TEXTURE_UNITS] = {};
    static inline GLuint _vertexArray = kUnknown;
    static inline GLuint _arrayBuffer = kUnknown;
};

}  // namespace engine
