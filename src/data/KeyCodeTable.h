#pragma once

#include <span>

#include "engine/input/EventKeyboard.h"

namespace zerv::data {

// The coding of keyboard keys in "pcInput" of the input mapping. Inside the
// player a key is its engine key code (engine::EventKeyboard::KeyCode) + 32;
// the project file and the settings file store the editor's key code + 32
// (the Qt toolkit's Key values). Values below 32 are other inputs and the
// same in both codings.
class KeyCodeTable {
public:
    // One key: its engine code and its editor code (-1 when the editor has
    // none). Kept in ascending engine order; some editor codes serve several
    // engine keys (Shift and Right Shift, Home and Keypad Home ...) and
    // Escape has two editor codes.
    struct Row {
        engine::EventKeyboard::KeyCode engine;
        int file;
    };

    static std::span<const Row> rows();

    // File coding to runtime coding: the first row (lowest engine code)
    // holding the editor code; values without a row and values below 32 stay
    // as they are.
    static int toRuntime(int pcInput);
    // Runtime coding to file coding: the first row of the engine code.
    // Values without an editor code are written unchanged, so that they read
    // back as the same key.
    static int toFile(int pcInput);
};

}  // namespace zerv::data
