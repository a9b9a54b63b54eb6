#pragma once

#include <jsapi.h>

namespace engine {

// The hand-written module of the bindings: the jsb namespace object and the
// global require(path), which runs another script of the game through
// FileUtils. Paths are relative to the search paths; absolute paths and
// paths with a ".." part are refused, so scripts reach no file outside the
// game and the player's resources.
class JsbBinding {
public:
    static bool registerModule(JSContext* cx, JS::HandleObject global);
    // True for a relative path without "..", empty or "." parts.
    static bool isSafeScriptPath(const std::string& path);
};

}  // namespace engine
