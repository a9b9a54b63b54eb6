#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "engine/core/Director.h"
#include "engine/script/ScriptTestFixture.h"
#include "script/JsPlugins.h"
#include "script/ScriptApi.h"

namespace scripttest {

// What outcome gives when a native ended the script.
inline constexpr const char* STOPS = "<stops>";

// The script host of ScriptTest with the game manager (application name and
// version set) and the menu manager whose console the script lines reach.
class ZervFixture : public script_test::ScriptTest {
protected:
    void SetUp() override {
        purgeManagers();
        ScriptTest::SetUp();
        GameManager::getInstance()->setAppName("Zerv Player");
        GameManager::getInstance()->setAppVersion("1.2.3");
    }

    void TearDown() override {
        setJsPluginsLoaded(false);
        ScriptTest::TearDown();
        purgeManagers();
    }

    static void purgeManagers() {
        GameManager::purge();
        zerv::DebugManager::purge();
        engine::Director::purge();
    }

    // registerScriptApi as the plugin start calls it: in the global's realm.
    bool buildZerv() {
        JSAutoRealm realm(cx(), core()->getGlobalObject());
        return registerScriptApi(cx());
    }

    // The JSON text of the expression's value, or STOPS when a native ended
    // the script there. A native ends a script silently: no console line.
    std::string outcome(const std::string& expression) {
        run("var done = false, out;");
        const size_t consoleLines = console().size();
        const bool ok = core()->evalString("out = (" + expression + "); done = true;");
        EXPECT_EQ(console().size(), consoleLines) << expression;
        if (!ok) return eval("done") == "false" ? STOPS : "<error>" + lastError();
        return eval("out");
    }
    // A table of expressions and their outcomes.
    struct Outcome {
        std::string expression;
        std::string result;
    };
    void checkOutcomes(const std::vector<Outcome>& cases) {
        for (const Outcome& c : cases) EXPECT_EQ(outcome(c.expression), c.result) << c.expression;
    }

    // The console's lines without their numbers, oldest first.
    static std::vector<std::string> console() {
        std::vector<std::string> lines =
            zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->getLineList();
        for (std::string& line : lines) line.erase(0, line.find(' ') + 1);
        return lines;
    }

    // Gives the game manager a project of the temporary folder with these
    // members (JSON text ending with a comma, or empty) and main language.
    void loadProject(const std::string& members, const std::string& mainLanguage = "ja_JP") {
        const std::string json =
            "{" + members +
            R"( "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
            "screenWidth": 320, "screenHeight": 180, "actionProgramSetting": {}, "objectActionProgramSettings": {},
            "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
            "gameInformation": {"title": "Plugins", "language": ["en_US", "ja_JP"], "mainLanguage": ")" +
            mainLanguage + R"("}})";
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        ASSERT_FALSE(doc.HasParseError()) << json;
        auto project = zerv::data::ProjectData::create(doc, folder);
        ASSERT_TRUE(project);
        GameManager::getInstance()->setProjectData(project);
        GameManager::getInstance()->setProjectFilePath(folder + "data/project.json");
    }
};

}  // namespace scripttest
