#pragma once

#include <cstdint>

namespace engine {

// Tracks whether a GL context is current and which one. GL objects (programs,
// textures, framebuffers) are made lazily at their first use and remember the
// generation of the context they were made in; an object whose generation is
// not the current one is made again (its old names died with its context).
// Without a current context nothing touches GL, so logic tests need no window.
class GLContext {
public:
    // Called by the window when its context becomes current / is destroyed.
    static void contextCreated();
    static void contextDestroyed();

    static bool isActive() { return _active; }
    // 0 while no context was ever made; grows by one per new context.
    static uint32_t generation() { return _generation; }

private:
    static inline bool _active = false;
    static inline uint32_t _generation = 0;
};

}  // namespace engine
