#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/GLDriverPin.h"
#include "support/LogCapture.h"

namespace apptest {

// The cases open and close the player's window: Mesa's driver stays loaded
// across them (see GLDriverPin).
inline ::testing::Environment* const glDriverPin =
    ::testing::AddGlobalTestEnvironment(new testsupport::GLDriverPin);

// A fresh folder under the system's temporary folder, removed with the
// object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zerv-app-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
        EXPECT_FALSE(_path.empty()) << "mkdtemp failed";
    }
    ~TempDir() {
        std::error_code error;
        if (!_path.empty()) std::filesystem::remove_all(_path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing '/'.
    std::string path() const { return _path + "/"; }

private:
    std::string _path;
};

// Sets (or with nullopt unsets) an environment variable for the scope.
class EnvOverride {
public:
    EnvOverride(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (_old) {
            setenv(_name.c_str(), _old->c_str(), 1);
        } else {
            unsetenv(_name.c_str());
        }
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

inline void writeFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a text (without their line feeds).
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The smallest project definition the player accepts, with the screen
// settings the start-up reads.
struct ProjectOptions {
    int screenWidth = 320;
    int screenHeight = 180;
    bool magnifyWindow = false;
    int windowMagnification = 1;
    int screenSettings = 0;
    bool displayMousePointer = true;
    std::string title = "Start-up Fixture";
    // More members, as JSON text ending with a comma (e.g. "\"imageList\": [],").
    std::string extraMembers;
};

inline std::string projectJson(const ProjectOptions& options = {}) {
    std::ostringstream json;
    json << "{\n"
         << "  \"screenWidth\": " << options.screenWidth << ", \"screenHeight\": " << options.screenHeight
         << ",\n"
         << "  \"screenSettings\": " << options.screenSettings << ",\n"
         << "  \"magnifyWindow\": " << (options.magnifyWindow ? "true" : "false") << ",\n"
         << "  \"windowMagnification\": " << options.windowMagnification << ",\n"
         << "  \"displayMousePointer\": " << (options.displayMousePointer ? "true" : "false") << ",\n"
         << "  \"gameInformation\": {\"title\": \"" << options.title
         << "\", \"language\": [\"en_US\"], \"mainLanguage\": \"en_US\"},\n"
         << "  \"soundSetting\": {\"bgmVolume\": 80, \"seVolume\": 70, \"voiceVolume\": 60},\n"
         << "  \"actionProgramSetting\": {}, \"objectActionProgramSettings\": {},\n"
         << "  " << options.extraMembers << "\n"
         << "  \"transitionFlow\": {}, \"transitionPortalList\": [], \"playerCharacter\": [[], [], [], []]\n"
         << "}\n";
    return json.str();
}

using LogCapture = testsupport::LogCapture;

}  // namespace apptest
