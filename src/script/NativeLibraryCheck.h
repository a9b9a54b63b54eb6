#pragma once

#include <cstddef>
#include <string>

// Checks a native plugin library, and every library it pulls in from the
// game folder, before the loader sees any of them: the loader maps each
// library it opens, and a cut or garbled one faults inside it. The
// libraries a plugin needs are found as the loader finds them (a name with
// a slash as that path; otherwise through the DT_RPATH of the library and
// of the libraries that pulled it in while it has no DT_RUNPATH, then
// LD_LIBRARY_PATH, then its DT_RUNPATH, "$ORIGIN" standing for the folder of
// the library that names it). The first file found under a name is the one
// the loader takes: when it lies in the game folder it must be a whole
// shared object for this machine, and its own needs are checked the same
// way; a file found outside the game folder (a system library) is the
// system's. A name found in the game folder that leads out of it (a link) is
// refused, as is a search path with "$LIB" or "$PLATFORM", which the player
// does not follow. The walk is bounded in depth and in the libraries it
// reads. Main thread only.
class NativeLibraryCheck {
public:
    // How many levels of libraries of the game folder a plugin may pull in
    // below itself, and how many libraries in all (itself included).
    static constexpr int MAX_DEPTH = 8;
    static constexpr size_t MAX_LIBRARIES = 64;
    // The most folders one search path may list, and the most places the
    // walk looks at for one plugin.
    static constexpr size_t MAX_SEARCH_FOLDERS = 64;
    static constexpr size_t MAX_LOOKS = 16384;

    // "" when the library at path (inside the game folder gameFolder) and
    // every library it pulls in from there may be loaded; otherwise why not,
    // naming the library at fault.
    static std::string check(const std::string& path, const std::string& gameFolder);
};
