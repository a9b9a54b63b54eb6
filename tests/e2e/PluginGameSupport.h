#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "debug/DebugManager.h"

namespace e2etest {

// Helpers of the game tests whose plugins run in the player: the demo
// game's start-up scripts written into a game folder, and the lines the
// scripts leave on the action-log console.

// Writes the demo game's plugins/prepare.js and plugins/init.js into the
// game folder `game` (ending in '/'), with text put at the top of init.js.
inline void writeDemoStartup(const std::string& game, const std::string& topOfInit = "") {
    const std::string demo = std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/";
    apptest::writeFile(game + "plugins/prepare.js", apptest::readFile(demo + "prepare.js"));
    apptest::writeFile(game + "plugins/init.js", topOfInit + apptest::readFile(demo + "init.js"));
}

// The console's lines without their line numbers.
inline std::vector<std::string> consoleLines() {
    std::vector<std::string> lines =
        zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList();
    for (std::string& line : lines) line.erase(0, line.find(' ') + 1);
    return lines;
}

// How many of the lines hold the text.
inline std::size_t countLines(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

}  // namespace e2etest
