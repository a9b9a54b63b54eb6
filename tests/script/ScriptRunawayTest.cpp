// Project scripts of every kind that run away: each is stopped once and
// turned off with one line naming its record, later calls give the caller's
// fallback without running it, and a snippet of the same table under
// another key still runs.

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptLinkConditions.h"
#include "script/ScriptSnippets.h"

namespace {

using namespace std::chrono_literals;
using scripttest::ZervFixture;
using Table = ScriptSnippets::Table;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScriptRunawayTest : public ZervFixture {
protected:
    void SetUp() override {
        ZervFixture::SetUp();
        core()->setTimeBudget(150ms);
        // The demo game's executors, which find a snippet by its key.
        writeFile("plugins/prepare.js", readText(std::string(ZERV_SOURCE_DIR) + "/games/demo/plugins/prepare.js"));
        ASSERT_TRUE(core()->runScript("plugins/prepare.js")) << lastError();
        ASSERT_TRUE(buildZerv());
        loadProject("");
        loadJsPlugins();
    }
};

TEST_F(ScriptRunawayTest, EveryKindOfProjectScriptIsTurnedOffAfterOneStopWithALineNamingItsRecord) {
    struct Case {
        Table table;
        const char* executor;
        std::vector<int> key;
        std::vector<int> args;
        const char* name;
    };
    const Case cases[] = {
        {Table::ObjectSwitchVariableChange, "execObjectActionCommandSwitchVariableChange", {3, 1, 2}, {3, 99, 1, 2},
         "the variable script of object 3, action 1, command 2"},
        {Table::ObjectScriptEvaluate, "execObjectActionCommandScriptEvaluate", {3, 1, 2}, {3, 99, 1, 2},
         "the script of object 3, action 1, command 2"},
        {Table::ObjectLinkCondition, "execObjectLinkConditionScript", {3, 4, 5}, {3, 99, 4, 5},
         "the condition script of object 3, link 4, condition 5"},
        {Table::TileGimmick, "execTilesetTileGimmickSwitchVariableChange", {7, 2, 3, 0}, {7, 2, 3, 0},
         "the tile script of tileset 7, tile (2, 3), entry 0"},
        {Table::SceneCourse, "execSceneCourseSwitchVariableChange", {20, 6, 1, 2}, {20, 6, 1, 2},
         "the course script of scene 20, part 6, point 1, entry 2"},
        {Table::PortalPreMove, "execPortalPreMoveSwitchVariableChange", {9, 0, 1}, {9, 0, 1},
         "the pre-move script of portal 9, end 0, entry 1"},
        {Table::PortalPostMove, "execPortalPostMoveSwitchVariableChange", {9, 1, 0}, {9, 1, 0},
         "the post-move script of portal 9, end 1, entry 0"},
        {Table::TransitionLinkPostMove, "execTransitionLinkPostMoveSwitchVariableChange", {7, 3}, {7, 3},
         "the post-move script of transition link 7, entry 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executor);
        // The stop allowance starts anew with each load of the plugins.
        loadJsPlugins();
        const bool statements = c.table == Table::ObjectScriptEvaluate;
        ASSERT_TRUE(ScriptSnippets::compile(c.table, c.key, statements ? "for (;;) {}" : "(function(){for(;;){}})()"))
            << lastError();
        // A neighbour of the same table: its key's last number one more.
        std::vector<int> otherKey = c.key;
        std::vector<int> otherArgs = c.args;
        ++otherKey.back();
        ++otherArgs.back();
        ASSERT_TRUE(ScriptSnippets::compile(c.table, otherKey, statements ? "return 7;" : "7")) << lastError();

        const uint64_t stops = core()->getStopCount();
        const size_t lines = console().size();
        for (int call = 0; call < 3; ++call) {
            const std::optional<double> result = callScriptFunctionNumber(c.executor, c.args);
            ASSERT_TRUE(result.has_value());
            EXPECT_TRUE(std::isnan(*result));
        }
        EXPECT_EQ(core()->getStopCount() - stops, 1u);
        const std::vector<std::string> all = console();
        const std::vector<std::string> added(all.begin() + static_cast<std::ptrdiff_t>(lines), all.end());
        ASSERT_EQ(added.size(), 2u) << ::testing::PrintToString(added);
        // Named by the snippet (the engine's line of an empty loop is its
        // function's).
        EXPECT_EQ(added[0].rfind(ScriptSnippets::sourceName(c.table, c.key) + ":", 0), 0u) << added[0];
        EXPECT_NE(added[0].find(":script stopped after 0.15 s\n"), std::string::npos) << added[0];
        EXPECT_EQ(added[1], std::string("Runtime error: ") + c.name + " was stopped; it is turned off.");
        EXPECT_EQ(callScriptFunctionNumber(c.executor, otherArgs), std::optional<double>(7.0));
    }
}

// A condition turned off does not hold and costs nothing; one that has not
// run away answers as before.
TEST_F(ScriptRunawayTest, ATurnedOffConditionDoesNotHold) {
    ASSERT_TRUE(ScriptSnippets::compile(Table::ObjectLinkCondition, std::vector<int>{1, 2, 3}, "(function(){for(;;){}})()"));
    ASSERT_TRUE(ScriptSnippets::compile(Table::ObjectLinkCondition, std::vector<int>{1, 2, 4}, "true"));
    EXPECT_EQ(callObjectLinkConditionScript(1, 10, 2, 3), std::optional<bool>(false));
    EXPECT_EQ(callObjectLinkConditionScript(1, 11, 2, 3), std::optional<bool>(false));
    EXPECT_EQ(core()->getStopCount(), 1u);
    EXPECT_EQ(callObjectLinkConditionScript(1, 10, 2, 4), std::optional<bool>(true));
}

}  // namespace
