#pragma once

#include <string>

// The folder of the game being played: the project folder, the one that
// holds "data/project.json". The player does not live in it, so it stands
// for the resource root from which the plugin start-up scripts and the
// native plugin libraries are read.
class GameFolder {
public:
    // The absolute project folder of the game manager's project file, ending
    // with '/'; "" while no project file is set.
    static std::string path();

    // True when `path` (which must exist) lies inside the folder `root`
    // once symbolic links and ".." are resolved on both.
    static bool contains(const std::string& root, const std::string& path);
};
