/*
 * Checks how a project's settings are written out as JSON and read back over a project that
 * already has values. The tests build a ProjectData from inline JSON, change it through setters or
 * deserializeConfig, then compare single getters or the whole text from serializeConfig. Two sets
 * of values matter throughout: the current ones, which loading may change, and the initial ones
 * from the project, which must stay as they were. Input that does not fit has to leave the current
 * values alone, and LogCapture is declared before the load whose warnings are checked.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <utility>
#include <vector>

#include "DataTestSupport.h"
#include "data/InputMapping.h"
#include "data/InputMappingData.h"
#include "data/ProjectData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// A project with two languages, magnified windows, volumes and one keyboard
// row (file code 97) in its input mapping. languages is the JSON of its
// "language" member, or empty for none.
engine::RefPtr<ProjectData> makeProject(const std::string& languages = R"(["en_US", "ja_JP"])",
                                        const char* mainLanguage = "ja_JP") {
    // The member carries its own trailing comma, so an empty argument drops it whole and the JSON
    // around it still parses.
    const std::string languageMember = languages.empty() ? "" : R"("language": )" + languages + ",";
    // Both arguments are pasted into the text unescaped: languages must be valid JSON, and
    // mainLanguage must not contain a quote or a backslash.
    return ProjectData::create(
        parseJson(R"({"screenSettings": 0, "magnifyWindow": true, "windowMagnification": 2,
                  "gameInformation": {"title": "T", "author": "", "genre": "", "description": "", )" +
                  languageMember + R"("mainLanguage": ")" + mainLanguage + R"("},
                  "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
                  "actionProgramSetting": {"memo": ""}, "objectActionProgramSettings": {"memo": ""},
                  "inputMapping": {"inputMappingList": [
                      {"id": 4, "system": false, "keyId": 9, "custom1Input": 1, "custom2Input": 2,
                       "diInput": 3, "pcInput": 97}]},
                  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})"),
        "");
}

// The writer adds no whitespace and keeps the member order, so comparing two of these strings
// compares members, values and order at once.
std::string toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The volumes set here differ from the project's 80, 70 and 60, so the expected text can only come
// from the current values. The language is written as an index into the project's list: "ja_JP" is
// the second of two, which gives 1.
TEST(SettingsFile, WritesTheCurrentSettingsInTheFileOrder) {
    const auto project = makeProject();
    ASSERT_NE(project, nullptr);
    project->getSoundSetting()->setBgmVolume(50);
    project->getSoundSetting()->setSeVolume(60);
    project->getSoundSetting()->setVoiceVolume(70);
    EXPECT_EQ(
        toText(project->serializeConfig()),
        R"({"displayData":{"screenSettings":0,"magnifyWindow":true,"windowMagnification":2,"language":1},)"
        R"("soundData":{"bgmVolume":50,"seVolume":60,"voiceVolume":70},)"
        R"("inputMapping":{"inputMappingList":[{"id":4,"system":false,"keyId":9,"custom1Input":1,)"
        R"("custom2Input":2,"diInput":3,"pcInput":97}]}})");
    // The setter moved only the current volume; the initial one still holds what the project was
    // created with.
    EXPECT_EQ(project->getSoundSetting()->getInitBgmVolume(), 80);
}

// Each value set here differs from what makeProject gives, for instance magnification 3 against 2
// and key 12 against 9. A setting that was not saved or not loaded would therefore show up as the
// project's old value.
TEST(SettingsFile, RoundTripRestoresEverySettingAndLeavesTheProjectsOwn) {
    const auto saved = makeProject();
    saved->setScreenSettings(1);
    saved->setMagnifyWindow(false);
    saved->setWindowMagnification(3);
    saved->getGameInformation()->setMainLanguage("en_US");
    saved->getSoundSetting()->setSeVolume(10);
    saved->getInputMapping()->getInputMapping(4)->setKeyId(12);
    const std::string file = toText(saved->serializeConfig());

    // This second project starts from the same JSON as the first, so any difference found below
    // was brought by the file.
    const auto loaded = makeProject();
    loaded->deserializeConfig(parseJson(file));
    EXPECT_EQ(loaded->getScreenSettings(), 1);
    EXPECT_FALSE(loaded->getMagnifyWindow());
    EXPECT_EQ(loaded->getWindowMagnification(), 3);
    EXPECT_EQ(loaded->getGameInformation()->getMainLanguage(), "en_US");
    EXPECT_EQ(loaded->getSoundSetting()->getSeVolume(), 10);
    EXPECT_EQ(loaded->getInputMapping()->getInputMapping(4)->getKeyId(), 12);
    // The keyboard key is held in the runtime coding and written back as read.
    EXPECT_EQ(loaded->getInputMapping()->getInputMapping(4)->getPcInput(), 125);
    // Comparing the whole text also covers settings not checked one by one, such as the other two
    // volumes. It holds only if the runtime key 125 turns back into the file code 97.
    EXPECT_EQ(toText(loaded->serializeConfig()), file);

    // The project's own settings stay for resetting.
    EXPECT_EQ(loaded->getInitScreenSettings(), 0);
    EXPECT_TRUE(loaded->getInitMagnifyWindow());
    EXPECT_EQ(loaded->getInitWindowMagnification(), 2);
    EXPECT_EQ(loaded->getGameInformation()->getInitMainLanguage(), "ja_JP");
    EXPECT_EQ(loaded->getSoundSetting()->getInitSeVolume(), 70);
    // The initial mapping is a table of its own: row 4 still has key 9 there, while the loaded row
    // has 12.
    EXPECT_EQ(loaded->getInitInputMapping()->getInputMapping(4)->getKeyId(), 9);
}

TEST(SettingsFile, ALanguageOutsideTheListKeepsTheCurrentOne) {
    // Without a language list the main language is in no list: -1 is written.
    const auto unlisted = makeProject("", "en_US");
    ASSERT_NE(unlisted, nullptr);
    const std::string file = toText(unlisted->serializeConfig());
    EXPECT_NE(file.find(R"("language":-1)"), std::string::npos) << file;
    {
        // A file that holds -1 is one serializeConfig itself produces, so loading it must change
        // nothing and log nothing either.
        LogCapture log;
        unlisted->deserializeConfig(parseJson(file));
        EXPECT_EQ(unlisted->getGameInformation()->getMainLanguage(), "en_US");
        EXPECT_TRUE(log.lines.empty());
    }

    // With two languages only the indexes 0 and 1 are valid. The cases take both sides of that
    // range: 2 is the first index past the end, -1 and -2 lie below it, and 2147483647 is the
    // largest 32-bit int. One project serves all four, so a wrong change would also show in later
    // rounds.
    const auto listed = makeProject();
    for (const char* language : {"-1", "2", "-2", "2147483647"}) {
        LogCapture log;
        listed->deserializeConfig(
            parseJson(std::string(R"({"displayData": {"language": )") + language + "}}"));
        EXPECT_EQ(listed->getGameInformation()->getMainLanguage(), "ja_JP") << language;
    }
    // A valid index still works on the same project after the refusals. Without this check the
    // loop above would also pass if the language were never read at all.
    listed->deserializeConfig(parseJson(R"({"displayData": {"language": 0}})"));
    EXPECT_EQ(listed->getGameInformation()->getMainLanguage(), "en_US");
}

// Each member is taken on its own: "screenSettings" arrives without its neighbours in
// "displayData", and "seVolume" without the other volumes. What is left out keeps its current
// value instead of falling back to zero or false.
TEST(SettingsFile, APartialFileChangesOnlyWhatItHolds) {
    const auto project = makeProject();
    project->deserializeConfig(
        parseJson(R"({"displayData": {"screenSettings": 1}, "soundData": {"seVolume": 5}})"));
    EXPECT_EQ(project->getScreenSettings(), 1);
    EXPECT_TRUE(project->getMagnifyWindow());
    EXPECT_EQ(project->getWindowMagnification(), 2);
    EXPECT_EQ(project->getGameInformation()->getMainLanguage(), "ja_JP");
    EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 80);
    EXPECT_EQ(project->getSoundSetting()->getSeVolume(), 5);
    EXPECT_EQ(project->getSoundSetting()->getVoiceVolume(), 60);
    EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 1u);

    // An empty document changes nothing; an empty row list clears the rows.
    project->deserializeConfig(parseJson("{}"));
    EXPECT_EQ(project->getWindowMagnification(), 2);
    EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), 80);
    EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 1u);
    // A mapping object without "inputMappingList" counts as absent, so the row stays. Only a list
    // that is present and empty, as in the next load, means that there shall be no rows.
    project->deserializeConfig(parseJson(R"({"inputMapping": {}})"));
    EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 1u);
    project->deserializeConfig(parseJson(R"({"inputMapping": {"inputMappingList": []}})"));
    EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 0u);
    // Clearing touched only the current table; the project's initial rows are still there.
    EXPECT_GT(project->getInitInputMapping()->getInputMappingCount(), 0u);
}

// The text taken before the loop is the yardstick: if a broken file changes any setting that
// serializeConfig writes, the strings differ. The project is shared by all files, so each of them
// must leave it exactly as it was.
TEST(SettingsFile, MembersOfAnotherTypeAndImpossibleValuesKeepTheCurrentSettings) {
    const auto project = makeProject();
    const std::string before = toText(project->serializeConfig());
    // The files go wrong at different depths. The first has single members of the wrong type, the
    // second has wrong types for the three sections, and the last two are not objects at all.
    // Between them are integers that cannot be used: a magnification of 0 or -4, and 99999999999,
    // which does not fit in 32 bits.
    const char* broken[] = {
        R"({"displayData": {"screenSettings": "1", "magnifyWindow": 0, "windowMagnification": 2.5,
            "language": "ja_JP"}, "soundData": {"bgmVolume": "loud"}, "inputMapping": {"inputMappingList": 3}})",
        R"({"displayData": [], "soundData": 7, "inputMapping": []})",
        R"({"displayData": {"windowMagnification": 0}})",
        R"({"displayData": {"windowMagnification": -4, "screenSettings": 99999999999}})",
        R"([1, 2])",
        "null",
    };
    for (const char* file : broken) {
        LogCapture log;
        project->deserializeConfig(parseJson(file));
        EXPECT_EQ(toText(project->serializeConfig()), before) << file;
        // One message per file is enough here; the exact wording is checked by the tests for
        // volumes and mapping rows.
        EXPECT_FALSE(log.lines.empty()) << file;
    }
}

// Volumes are checked as the display settings are: an integer from 0 to 100
// or the current volume stays, with a warning naming the member.
TEST(SettingsFile, VolumesOutsideZeroToHundredOrOfAnotherTypeKeepTheCurrentOne) {
    // The field bgm is the volume expected after the load: the file's value if it is accepted,
    // otherwise 80 from makeProject.
    struct Case {
        const char* sound;  // the "soundData" object
        int bgm;
        const char* logged;  // null: nothing
    };
    // Both ends of the range are tried from inside and outside: 0 and 100 are taken, -1 and 101
    // are not. The value 1e300 is a JSON number but no integer, so it gets the type message and
    // not the range message. Most strings are fragments, since contains looks for a part of a
    // logged line.
    const Case cases[] = {
        {R"({"bgmVolume": 0})", 0, nullptr},
        {R"({"bgmVolume": 100})", 100, nullptr},
        {R"({"bgmVolume": 101})", 80, R"(config.json: soundData: "bgmVolume" 101 is outside 0 to 100; read as 80)"},
        {R"({"bgmVolume": -1})", 80, R"("bgmVolume" -1 is outside 0 to 100)"},
        {R"({"bgmVolume": 2147483647})", 80, "is outside 0 to 100"},
        {R"({"bgmVolume": 1e300})", 80, R"("bgmVolume" is not an integer)"},
        {R"({"bgmVolume": 50.5})", 80, "is not an integer"},
        {R"({"bgmVolume": "50"})", 80, "is not an integer"},
        {R"({"bgmVolume": true})", 80, "is not an integer"},
        {R"({"bgmVolume": null})", 80, "is not an integer"},
        // Of duplicate members the first counts.
        {R"({"bgmVolume": 30, "bgmVolume": 500})", 30, nullptr},
        {R"({"bgmVolume": 500, "bgmVolume": 30})", 80, "500 is outside 0 to 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        // A new project for each case, because an accepted volume stays: after the first case a
        // refused value would keep 0, not the expected 80.
        const auto project = makeProject();
        LogCapture log;
        project->deserializeConfig(parseJson(std::string(R"({"soundData": )") + c.sound + "}"));
        EXPECT_EQ(project->getSoundSetting()->getBgmVolume(), c.bgm);
        // No case mentions "seVolume", so a bad neighbour must not disturb it.
        EXPECT_EQ(project->getSoundSetting()->getSeVolume(), 70);
        if (c.logged) {
            // The streamed text is evaluated only when the check fails, and that can happen with
            // no lines logged, so front() needs the guard. In the other branch a failure means
            // that there is at least one line.
            EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines.front());
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        }
    }
}

// A project whose keys 1 and 9 have rows (1 twice), for the settings file's
// rows to replace.
engine::RefPtr<ProjectData> makeMappedProject() {
    // Key 1 has two rows, so bringing a key back means bringing back all its rows. Key 9 has a
    // single one. The expected lists below name these rows as {1, 1}, {2, 1} and {3, 9}.
    return ProjectData::create(parseJson(R"({"inputMapping": {"inputMappingList": [
            {"id": 1, "system": false, "keyId": 1, "custom1Input": 0, "custom2Input": 0, "diInput": 0, "pcInput": 97},
            {"id": 2, "system": false, "keyId": 1, "custom1Input": 1, "custom2Input": 1, "diInput": 1, "pcInput": 98},
            {"id": 3, "system": false, "keyId": 9, "custom1Input": 2, "custom2Input": 2, "diInput": 2, "pcInput": 4}]},
            "gameInformation": {}, "soundSetting": {}, "actionProgramSetting": {},
            "objectActionProgramSettings": {},
            "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]})"),
                               "");
}

// Builds a complete row that loads without complaint; row(7, 9, 40) is row 7 for operation key 9.
std::string row(int id, int keyId, int pcInput) {
    return R"({"id": )" + std::to_string(id) + R"(, "system": false, "keyId": )" + std::to_string(keyId) +
           R"(, "custom1Input": 5, "custom2Input": 5, "diInput": 5, "pcInput": )" + std::to_string(pcInput) +
           "}";
}

// (row id, operation key) of every row in table order.
std::vector<std::pair<uint32_t, int>> rowsOf(const InputMappingData& mapping) {
    // The rows are not sorted, so the comparisons also check the order: rows from the file come
    // first, and the project's restored rows follow.
    std::vector<std::pair<uint32_t, int>> rows;
    for (const auto& entry : mapping.getInputMappingList())
        rows.emplace_back(entry.second->getId(), entry.second->getKeyId());
    return rows;
}

// A row of the settings file that cannot be read is refused with a warning;
// every operation key the file then leaves without a row keeps the
// project's rows, so no key is cut off. A clean file replaces the rows whole.
TEST(SettingsFile, RefusedMappingRowsLeaveTheProjectsRowsForKeysWithoutOne) {
    using Rows = std::vector<std::pair<uint32_t, int>>;
    // The list is a std::string because several cases join the output of row with broken elements.
    // It holds only the elements; the brackets are added at the load.
    struct Case {
        const char* what;
        std::string list;  // the "inputMappingList" elements
        Rows rows;
        const char* logged;  // null: nothing
    };
    // In "a number", row 7 covers key 9 and the element at index 1 is refused. Key 1 then has no
    // row, so the project's rows 1 and 2 return, while its row 3 does not, since key 9 is covered.
    // In "clean" nothing is refused, and key 1 stays without a row. Refusal messages count
    // elements from 0, whereas "row 1 for operation key 1" in the last case names a row id.
    const Case cases[] = {
        {"clean", row(7, 9, 40), {{7, 9}}, nullptr},
        {"null", "null", {{1, 1}, {2, 1}, {3, 9}}, "input mapping row 0 is refused: it is not an object"},
        {"a number",
         row(7, 9, 40) + ", 12",
         {{7, 9}, {1, 1}, {2, 1}},
         "row 1 is refused: it is not an object"},
        {"no pcInput",
         row(7, 9, 40) + R"(, {"id": 8, "system": false, "keyId": 1, "custom1Input": 0,
            "custom2Input": 0, "diInput": 0})",
         {{7, 9}, {1, 1}, {2, 1}},
         R"(row 1 is refused: it has no "pcInput")"},
        {"string id",
         R"({"id": "7", "system": false, "keyId": 9, "custom1Input": 0, "custom2Input": 0,
            "diInput": 0, "pcInput": 40})",
         {{1, 1}, {2, 1}, {3, 9}},
         R"(its "id" is not an unsigned integer)"},
        {"negative id",
         R"({"id": -7, "system": false, "keyId": 9, "custom1Input": 0, "custom2Input": 0,
            "diInput": 0, "pcInput": 40})",
         {{1, 1}, {2, 1}, {3, 9}},
         R"(its "id" is not an unsigned integer)"},
        {"huge input",
         R"({"id": 7, "system": false, "keyId": 9, "custom1Input": 0, "custom2Input": 0,
            "diInput": 4294967296, "pcInput": 40})",
         {{1, 1}, {2, 1}, {3, 9}},
         R"(its "diInput" is not an integer)"},
        {"number system",
         R"({"id": 7, "system": 0, "keyId": 9, "custom1Input": 0, "custom2Input": 0,
            "diInput": 0, "pcInput": 40})",
         {{1, 1}, {2, 1}, {3, 9}},
         R"(its "system" is not a boolean)"},
        // The project's row 1 would take an id the file gives to key 9: it stays out.
        {"id taken", row(1, 9, 40) + ", null", {{1, 9}, {2, 1}}, "row 1 for operation key 1 stays out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading replaces the current rows, so each case needs a project that still has its three
        // rows.
        const auto project = makeMappedProject();
        ASSERT_NE(project, nullptr);
        LogCapture log;
        project->deserializeConfig(parseJson(R"({"inputMapping": {"inputMappingList": [)" + c.list + "]}}"));
        EXPECT_EQ(rowsOf(*project->getInputMapping()), c.rows);
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines.front());
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        }
        // The restored rows are copies: the project's own stay untouched.
        EXPECT_EQ(rowsOf(*project->getInitInputMapping()), (Rows{{1, 1}, {2, 1}, {3, 9}}));
        // Row 2 is missing only in the clean case, where there is nothing to compare. Elsewhere it
        // was restored, and a different address shows that a later change to the current row
        // cannot reach the initial one.
        if (const InputMapping* restored = project->getInputMapping()->getInputMapping(2)) {
            EXPECT_NE(restored, project->getInitInputMapping()->getInputMapping(2));
        }
    }
}

// Rows past the limit are refused at load, from the settings file and from
// the project alike.
TEST(SettingsFile, RowsPastTheLimitAreRefused) {
    // The limit is 1024, so 1029 rows are built, all for key 9. Their ids run from 100 to 1128 and
    // cannot clash with the project's rows 1 to 3.
    std::string list;
    const size_t count = InputMappingData::MAX_INPUT_MAPPING_COUNT + 5;
    for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + row(static_cast<int>(i + 100), 9, 40);
    const std::string mapping = R"({"inputMappingList": [)" + list + "]}";
    {
        const auto project = makeMappedProject();
        LogCapture log;
        project->deserializeConfig(parseJson(R"({"inputMapping": )" + mapping + "}"));
        // The limit counts the rows read from the file, not the table that results. The five
        // refused rows trigger the return of rows 1 and 2 for key 1, which makes 1024 + 2 = 1026.
        // Row 3 stays out because the file has rows for key 9.
        EXPECT_EQ(project->getInputMapping()->getInputMappingCount(),
                  InputMappingData::MAX_INPUT_MAPPING_COUNT + 2);
        // Key 1 lost no row of its own: the project's come back.
        EXPECT_NE(project->getInputMapping()->getInputMapping(1), nullptr);
        EXPECT_TRUE(
            log.contains("settings file: \"inputMappingList\" has 1029 rows; the 5 beyond the first 1024 "
                         "are refused"));
    }
    // Read as a project's own mapping, the same text has no earlier rows to bring back, so the
    // count ends at exactly 1024. The message names the project file as its source instead of the
    // settings file.
    LogCapture log;
    const auto fromProject = InputMappingData::create(parseJson(mapping));
    EXPECT_EQ(fromProject->getInputMappingCount(), InputMappingData::MAX_INPUT_MAPPING_COUNT);
    EXPECT_TRUE(log.contains("project file: \"inputMappingList\" has 1029 rows"));
}

}  // namespace
}  // namespace zerv::data
