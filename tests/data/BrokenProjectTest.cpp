// A corpus of broken project files made from the valid fixture: every
// truncation, every member swapped to every other JSON type, and extreme
// numbers. Each must load or be refused with a log line, never crash. Run
// under the sanitizer build to catch silent memory faults too.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/JsonReader.h"
#include "data/ProjectData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::readFixture;

// Parses and builds like a project load; true when a project came out.
bool load(std::string_view text) {
    rapidjson::Document doc;
    if (!JsonReader::parse(text, doc, "broken.json")) return false;
    const auto project = ProjectData::create(doc, "game/", "ja_JP");
    if (!project) return false;
    // Touch what the rest of the player reads first.
    project->getScreenEffectCount();
    project->getScreenEffect(0);
    project->getVariableArray();
    project->getSwitchArray();
    project->getGameInformation()->getMainLanguageId();
    project->getPlayerCharacterData()->getPlayerCharacterLine(0);
    for (const auto& entry : project->getTextList()) entry.second->getText("en_US");
    return true;
}

std::string write(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

// Calls visit on every value below root (members and array elements).
void forEachValue(rapidjson::Value& root, const std::function<void(rapidjson::Value&)>& visit) {
    if (root.IsObject()) {
        for (auto& member : root.GetObject()) {
            visit(member.value);
            forEachValue(member.value, visit);
        }
    } else if (root.IsArray()) {
        for (auto& element : root.GetArray()) {
            visit(element);
            forEachValue(element, visit);
        }
    }
}

TEST(BrokenProject, EveryTruncationIsRefusedWithALogLine) {
    const std::string valid = readFixture("data/project.json");
    ASSERT_TRUE(load(valid));
    // Strip the trailing newline so every shorter prefix is incomplete JSON.
    const size_t end = valid.find_last_not_of(" \n") + 1;
    for (size_t length = 0; length < end; ++length) {
        LogCapture log;
        EXPECT_FALSE(load(std::string_view(valid).substr(0, length))) << length;
        EXPECT_FALSE(log.lines.empty()) << length;
    }
}

TEST(BrokenProject, EveryMemberSwappedToEveryTypeLoadsOrFails) {
    const std::string valid = readFixture("data/project.json");
    const char* replacements[] = {"null",
                                  "true",
                                  "false",
                                  "0",
                                  "-1",
                                  "2147483648",
                                  "-9223372036854775809",
                                  "1e308",
                                  "-1e308",
                                  "0.5",
                                  "\"text\"",
                                  "\"\"",
                                  "[]",
                                  "{}",
                                  "[1, \"x\", null, {}]",
                                  "{\"id\": -1, \"folder\": true, \"children\": 3}"};
    rapidjson::Document original;
    original.Parse(valid.data(), valid.size());
    ASSERT_FALSE(original.HasParseError());
    size_t positions = 0;
    forEachValue(original, [&](rapidjson::Value&) { ++positions; });
    ASSERT_GT(positions, 100u);

    size_t loaded = 0;
    size_t refused = 0;
    for (size_t target = 0; target < positions; ++target) {
        for (const char* replacement : replacements) {
            rapidjson::Document doc;
            doc.CopyFrom(original, doc.GetAllocator());
            rapidjson::Document swapped;
            swapped.Parse(replacement);
            size_t index = 0;
            forEachValue(doc, [&](rapidjson::Value& value) {
                if (index++ == target) value.CopyFrom(swapped, doc.GetAllocator());
            });
            LogCapture log;
            if (load(write(doc))) {
                ++loaded;
            } else {
                ++refused;
                EXPECT_FALSE(log.lines.empty());
            }
        }
    }
    // Only the swaps that remove a required member's presence... none do:
    // a present member of any type counts, so everything loads.
    EXPECT_GT(loaded, 0u);
    EXPECT_EQ(refused, 0u);
}

TEST(BrokenProject, TopLevelOfAnotherTypeOrExtremeNumbersDoNotCrash) {
    struct Case {
        const char* text;
        bool loads;
    };
    const Case cases[] = {
        {"[]", false},
        {"42", false},
        {"\"project\"", false},
        {"null", false},
        {R"({"screenWidth": 1e400})", false},  // out of double range: a parse error
        {R"({"screenWidth": 99999999999999999999, "tileWidth": -99999999999999999999, "playerCount": 1e308,
             "screenEffectValueList": [1e308, -1e308, 5e-324], "screenEffectFlagList": [true, true, true],
             "soundSetting": {"bgmVolume": 4294967296}, "animParticleImageList": [1e20, -1e20, {"id": 2147483648}],
             "variableList": [{"id": -1, "name": "x", "folder": false, "initialValue": 1e308},
                              {"id": 4294967296, "name": "y", "folder": false}],
             "transitionFlow": 0, "transitionPortalList": 0, "playerCharacter": [[1e30, -1e30]]})",
         true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(load(c.text), c.loads) << c.text;
        if (!c.loads) {
            EXPECT_FALSE(log.lines.empty()) << c.text;
        }
    }
}

}  // namespace
}  // namespace zerv::data
