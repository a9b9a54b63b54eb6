#pragma once

// Games of a few plugins, each a row of a table, played through the player
// with the demo's plugin manager: the plugins a row needs, under fixed ids
// and files, in the order they are listed (a library first, then the quiet
// plugin, the plugin the row is about, and a plugin over it). Every plugin
// but the one the row is about is a ticker: its update counts its frames
// (`frames`), counts the calls handed no number of seconds (`badSeconds`),
// and it keeps a text in save data (`data`).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PluginBlameFixture.h"
#include "PluginGameSupport.h"
#include "script/JsPlugins.h"

namespace e2etest {

// The plugins of a row, by role.
struct TablePlugin {
    int id;
    const char* file;
};
inline constexpr TablePlugin kLibPlugin{1, "plugins/lib.js"};
inline constexpr TablePlugin kQuietPlugin{2, "plugins/quiet.js"};
inline constexpr TablePlugin kUpperPlugin{4, "plugins/upper.js"};

// A ticker's members (see above), `name` its name; `more` runs at the end
// of each update.
inline std::string tickerMembers(const std::string& name, const std::string& more = "") {
    return "name: '" + name + "', frames: 0, badSeconds: 0, data: '" + name +
           "-first',\n"
           "  update: function (seconds) {\n"
           "    this.frames++; if (typeof seconds !== 'number') this.badSeconds++;\n    " +
           more +
           "\n  },\n"
           "  getInternal: function () { return this.data; },\n"
           "  setInternal: function (value) { this.data = value; },\n";
}

// The quiet plugin: a ticker that also logs a line every 60 frames.
inline std::string quietTicker() {
    return "({ " +
           tickerMembers("quiet", "if (this.frames % 60 === 0) Zerv.log('quiet: frame ' + this.frames);") +
           "})";
}

// The rows' machine: the scripts may hold 128 MB (a quarter of it),
// reached in 16 frames at 8 MB a frame.
inline constexpr uint64_t kMachineBytes = uint64_t{512} << 20;
// The call (or frame) of a plugin's from which a row's fault begins: past
// the start (whose last frames alone update the plugins), so that the
// scripts' memory is weighed before it.
inline constexpr int kFaultFrom = 30;
// The frames the other plugins run after the stop.
inline constexpr int kFramesAfter = 240;

class PluginTableGameTest : public PluginBlameGameTest {
protected:
    struct Written {
        TablePlugin plugin;
        std::string code;
    };

    // Writes the project with these plugins listed in this order, and their
    // files.
    void writeGame(const std::vector<Written>& plugins) {
        std::string list;
        for (const Written& written : plugins) {
            if (!list.empty()) list += ",\n";
            const std::string file = written.plugin.file;
            const std::string name = file.substr(file.find('/') + 1, file.size() - file.find('/') - 4);
            list += R"({"id": )" + std::to_string(written.plugin.id) + R"(, "name": ")" + name +
                    R"(", "folder": false, "filename": ")" + file + R"(", "enabled": true})";
            apptest::writeFile(game() + file, written.code);
        }
        apptest::writeFile(project, projectOpening("Blame", 320, 180) + R"(,
          "pluginList": [)" + list + R"(],
          "sceneList": [{"id": 20, "name": "First", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
            "layer1": {"name": "front", "tile": {}}, "scenePartList": []}]})");
        _listed.clear();
        for (const Written& written : plugins) _listed.push_back(written.plugin);
    }

    static std::string member(int id, const std::string& name) {
        return "Zerv.plugins.find(" + std::to_string(id) + ").plugin." + name;
    }
    // The counters of each listed plugin left on: its frames, and the other
    // members named (those it has as numbers).
    std::vector<std::pair<std::string, double>> counters(const std::vector<std::string>& more = {}) const {
        std::vector<std::pair<std::string, double>> found;
        for (const TablePlugin& plugin : _listed) {
            if (isJsPluginTurnedOff(plugin.id)) continue;
            std::vector<std::string> names = {"frames"};
            names.insert(names.end(), more.begin(), more.end());
            for (const std::string& name : names) {
                const std::string counter = member(plugin.id, name);
                if (text("typeof " + counter) == "number") found.emplace_back(counter, number(counter));
            }
        }
        return found;
    }

    // Each counter of `before` grows by `frames`, and every ticker left on
    // was handed a number of seconds each time.
    void expectOthersUpdateOn(const std::vector<std::pair<std::string, double>>& before, int frames,
                              const std::string& shown) const {
        for (const auto& [counter, value] : before)
            EXPECT_EQ(number(counter) - value, static_cast<double>(frames)) << counter << shown;
        for (const TablePlugin& plugin : _listed) {
            const std::string badSeconds = member(plugin.id, "badSeconds");
            if (isJsPluginTurnedOff(plugin.id) || text("typeof " + badSeconds) != "number") continue;
            EXPECT_EQ(number(badSeconds), 0.0) << plugin.file << shown;
        }
    }

    // A save then a load hand each plugin left on its data: changed after
    // the save, it is back as the save kept it after the load.
    void expectSaveAndLoadReachEveryLivePlugin() {
        std::vector<std::pair<int, std::string>> data;
        for (const TablePlugin& plugin : _listed) {
            if (isJsPluginTurnedOff(plugin.id) || text("typeof " + member(plugin.id, "data")) != "string")
                continue;
            data.emplace_back(plugin.id, text(member(plugin.id, "data")));
        }
        ASSERT_FALSE(data.empty());
        request(zerv::data::EnumProjectSystemSwitch::SaveFile, 1);
        for (const auto& [id, saved] : data)
            ASSERT_TRUE(core()->evalString(member(id, "data") + " = 'changed';"));
        request(zerv::data::EnumProjectSystemSwitch::LoadFile, 1);
        for (const auto& [id, saved] : data)
            EXPECT_EQ(text(member(id, "data")), saved)
                << "plugin " << id << ::testing::PrintToString(consoleLines());
    }

    // The listed plugins but `off` (and those in `offBefore`) are on.
    void expectAloneTurnedOff(int off, const std::vector<int>& offBefore, const std::string& shown) const {
        for (const TablePlugin& plugin : _listed) {
            const bool wasOff = std::find(offBefore.begin(), offBefore.end(), plugin.id) != offBefore.end();
            EXPECT_EQ(isJsPluginTurnedOff(plugin.id), plugin.id == off || wasOff) << plugin.file << shown;
        }
    }

    // Runs frames until a stop is made after `stops`, at most `frames`.
    static void runToStopAfter(uint64_t stops, int frames) {
        for (int frame = 0; frame < frames && core()->getStopCount() == stops; ++frame) runFrames(1);
    }

    // The console's lines from the `from`th on (the console keeps far more
    // than a row writes).
    static std::vector<std::string> linesFrom(size_t from) {
        std::vector<std::string> lines = consoleLines();
        if (from <= lines.size())
            lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from));
        return lines;
    }

private:
    std::vector<TablePlugin> _listed;
};

}  // namespace e2etest
