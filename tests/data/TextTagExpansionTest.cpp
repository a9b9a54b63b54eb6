#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "DataTestSupport.h"
#include "PlayFakes.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "data/RunningGameTextVariables.h"
#include "data/TextTagExpander.h"
#include "data/TextVariableSource.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// A JSON string literal of text (backslashes and quotes escaped).
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string textJson(int id, std::string_view name, std::string_view english,
                     std::string_view japanese = {}) {
    std::string texts = R"("en_US": )" + jsonString(english);
    if (!japanese.empty()) texts += R"(, "ja_JP": )" + jsonString(japanese);
    return R"({"id": )" + std::to_string(id) + R"(, "name": )" + jsonString(name) +
           R"(, "folder": false, "fontId": 0, "letterSpacing": 0, "lineSpacing": 0, "text": {)" + texts +
           "}}";
}

std::string objectJson(int id, std::string_view name) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": )" + jsonString(name) + R"(, "folder": false})";
}

engine::RefPtr<ProjectData> makeProject() {
    const std::string texts = "[" + textJson(1, "Shown", "a\\T[2]") + "," + textJson(2, "Second", "b\\T[1]") +
                              "," + textJson(7, "Five", "5") + "," + textJson(8, "Hello", "x", "ja-x") + "," +
                              textJson(9, "OnlyEnglish", "y") + "]";
    // Objects 21 to 23 are named with the pieces of a tag: inserted, they
    // complete or begin tags around them.
    const std::string objects = "[" + objectJson(3, "Hero") + "," + objectJson(4, "\\O[4]") + "," +
                                objectJson(6, "x\\O[6]") + "," + objectJson(21, "5") + "," +
                                objectJson(22, "0,5]") + "," + objectJson(23, "\\") + "]";
    return ProjectData::create(
        parseJson(R"({"gameInformation": {"title": "T", "author": "", "genre": "", "description": "",
                      "language": ["en_US", "ja_JP"], "mainLanguage": "en_US"},
                  "soundSetting": {"bgmVolume": 100, "seVolume": 100, "voiceVolume": 100},
                  "actionProgramSetting": {"memo": ""}, "objectActionProgramSettings": {"memo": ""},
                  "variableList": [
                      {"id": 5, "name": "Score", "folder": false, "initialValue": 0, "toBeSaved": true,
                       "memo": ""}],
                  "textList": )" +
                  texts + R"(, "objectList": )" + objects +
                  R"(, "transitionFlow": {}, "transitionPortalList": [],
                  "playerCharacter": [[], [], [], []]})"),
        "");
}

// Variables handed in by the test: the common ones of a play data, and
// object instances by id and by name.
class FakeVariables : public TextVariableSource {
public:
    const PlayData* getPlayData() const override { return playData; }
    const PlayObjectData* getObjectPlayData(int objectId) const override {
        const auto found = byId.find(objectId);
        return found == byId.end() ? nullptr : found->second;
    }
    const PlayObjectData* getObjectPlayDataByName(std::string_view name) const override {
        const auto found = byName.find(std::string(name));
        return found == byName.end() ? nullptr : found->second;
    }

    const PlayData* playData = nullptr;
    std::map<int, const PlayObjectData*> byId;
    std::map<std::string, const PlayObjectData*> byName;
};

class TextTagExpansion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(project, nullptr);
        ASSERT_NE(playData, nullptr);
        variables.playData = playData.get();
        hero = PlayObjectData::create(project->getObjectData(3));
        ASSERT_NE(hero, nullptr);
        hero->getVariableData(9)->setValue(48.75);  // built-in variable 9, "X"
        variables.byId[3] = hero.get();
        variables.byName["Hero"] = hero.get();
    }

    void setScore(double value) { playData->getCommonVariableData(5)->setValue(value); }

    std::string expand(const std::string& text, std::list<int> used = {}, const char* locale = nullptr) {
        return project->getExpandedText(locale, text, used, variables);
    }

    engine::RefPtr<ProjectData> project = makeProject();
    engine::RefPtr<PlayData> playData = PlayData::create(project.get());
    engine::RefPtr<PlayObjectData> hero;
    FakeVariables variables;
};

TEST_F(TextTagExpansion, EdgeCases) {
    struct Case {
        const char* text;
        double score;
        const char* expected;
        std::list<int> used;
    };
    const Case cases[] = {
        {"Score: \\V[0,5]", 12.9, "Score: 12", {}},
        {"\\V[0,5,1]", 12.96, "12.9", {}},
        {"\\V[0,5,-1]", 123.0, "120.000000", {}},
        {"\\V[1]", 1.0, "", {}},
        {"\\V[]", 1.0, "\\V[]", {}},
        {"\\\\V[0,5]", 1.0, "\\\\V[0,5]", {}},
        {"\\V[0,\\T[7]]", 3.0, "3", {}},
        // Nested two deep: each replacement completes the tag around it.
        {"\\V[0,\\V[0,\\T[7]]]", 5.0, "5", {}},
        {"<\\V[0,\\V[0,\\T[7]]]\\\\>\\O[3]", 5.0, "<5\\\\>Hero", {}},
        // A replacement that ends a tag begun before it.
        {"\\V[0,\\T[7]", 5.0, "\\V[0,5", {}},
        {"a\\T[2]", 0.0, "ab", {1}},
        {"\\T[8]\\T[8]", 0.0, "x", {}},
        {"\\O[3]", 0.0, "Hero", {}},
        {"\\O[99]", 0.0, "", {}},
        // More of the same grammar and formatting.
        {"\\V[0,5,2]", 3.14159, "3.14", {}},
        {"\\V[0,5]", -2.5, "-2", {}},
        {"\\V[0,5,1]", -0.01, "0.0", {}},
        {"\\V[0,5,2,9]", 1.239, "1.23", {}},
        {"\\V[0,5, 1]", 1.25, "1.2", {}},
        {"\\V[0,Score]", 7.0, "7", {}},
        {"\\V[0, 5]", 7.0, "", {}},
        {"\\V[0,05]", 7.0, "", {}},
        {"\\V[0,99]", 7.0, "", {}},
        {"\\V[3,9,2]", 0.0, "48.75", {}},
        {"\\V[Hero,X]", 0.0, "48", {}},
        {"\\V[7,9]", 0.0, "", {}},
        {"\\V[Nobody,X]", 0.0, "", {}},
        {"\\T[Hello]", 0.0, "x", {}},
        {"\\T[Nothing]", 0.0, "", {}},
        {"\\v[0,5] \\X[1] \\V0,5] \\V[0,5", 0.0, "\\v[0,5] \\X[1] \\V0,5] \\V[0,5", {}},
        {"\\V[0,\\5]", 0.0, "\\V[0,\\5]", {}},
        {"[\\O[3]]", 0.0, "[Hero]", {}},
        {"\\O[3", 0.0, "\\O[3", {}},
        {"", 0.0, "", {}},
    };
    for (const Case& c : cases) {
        setScore(c.score);
        EXPECT_EQ(expand(c.text, c.used), c.expected) << c.text;
    }
}

TEST_F(TextTagExpansion, NumbersBeyondIntAndLongDecimalsStayWhole) {
    struct Case {
        const char* text;
        double score;
        const char* expected;
    };
    const Case cases[] = {
        {"\\V[0,5]", 3e9, "3000000000"},
        {"\\V[0,5]", -3e9, "-3000000000"},
        {"\\V[0,5,2]", 3e9 + 0.256, "3000000000.25"},
        // Decimals are clamped to what a double holds.
        {"\\V[0,5,99]", 1.5, "1.500000000000000"},
        {"\\V[0,5,99999999999]", 1.5, "1.500000000000000"},
        {"\\V[0,5,-99]", 123.0, "0.000000"},
    };
    for (const Case& c : cases) {
        setScore(c.score);
        EXPECT_EQ(expand(c.text), c.expected) << c.text << " " << c.score;
    }
    // Too large to scale by the decimals: shown as it is.
    setScore(1e306);
    const std::string huge = expand("\\V[0,5,3]");
    EXPECT_EQ(huge.size(), 307u + 4u);
    EXPECT_EQ(huge.substr(0, 15), "100000000000000");
    EXPECT_EQ(huge.substr(huge.size() - 4), ".000");
}

TEST_F(TextTagExpansion, TextsAreInsertedInTheGivenLanguageOnceAndTheirIdsKept) {
    std::list<int> used = {1};
    EXPECT_EQ(project->getExpandedText("ja_JP", "\\T[8]-\\T[9]", used, variables), "ja-x-");
    EXPECT_EQ(used, (std::list<int>{1, 8, 9}));
    // A null locale is the project's main language.
    used.clear();
    EXPECT_EQ(project->getExpandedText(nullptr, "\\T[8]", used, variables), "x");
}

TEST_F(TextTagExpansion, ANameThatBringsBackItsOwnTagEnds) {
    LogCapture log;
    // Object 4 is named \O[4]; object 6 is named x\O[6] and grows each pass.
    EXPECT_EQ(expand("<\\O[4]>"), "<\\O[4]>");
    EXPECT_TRUE(log.contains("text expansion stopped after 1000 replacements"));
    const std::string grown = expand("\\O[6]");
    EXPECT_EQ(grown, std::string(TextTagExpander::MAX_REPLACEMENTS, 'x') + "\\O[6]");
}

TEST_F(TextTagExpansion, ATextIsCutAtTheLengthGivenBeforeAndAfterItsTagsAreExpanded) {
    setScore(123456789012.0);
    const struct {
        std::string text;
        size_t maxLength;
        std::string expected;
        bool cut;
    } cases[] = {
        {"abc", 3, "abc", false},
        {"abcd", 3, "abc", true},
        {"a\xc3\xa9", 2, "a", true},  // not inside the two bytes of é
        {"a\xc3\xa9", 3, "a\xc3\xa9", false},
        {"ab\\V[0,5]", 14, "ab123456789012", false},
        {"ab\\V[0,5]", 10, "ab12345678", true},
        // The tags past the length are not expanded.
        {"\\V[0,5]\\V[0,5]", 14, "123456789012\\V", true},
        {std::string(8, 'x') + "\\O[6]", 8, std::string(8, 'x'), true},
    };
    for (const auto& c : cases) {
        std::list<int> used;
        bool cut = !c.cut;
        EXPECT_EQ(project->getExpandedText(nullptr, c.text, used, variables, c.maxLength, &cut), c.expected) << c.text;
        EXPECT_EQ(cut, c.cut) << c.text;
    }
}

// A thousand tags far into a long text, behind backslashes and plain text
// that start no tag: each search for the next tag goes on near the last
// replacement, so the searches pass over the text about once. A pass that
// searched from the start again after each replacement, as the result
// reads, would pass over it a thousand times (and the strings are the
// same either way, so the bytes passed over are what is counted).
TEST_F(TextTagExpansion, ALongTextWithManyTagsExpandsInOnePassOverIt) {
    setScore(7.0);
    std::string backslashes, doubled;
    for (int i = 0; i < 100000; ++i) {
        backslashes += "\\x";
        doubled += "\\\\";
    }
    const std::string leads[] = {backslashes, doubled, "\\x" + std::string(200000, 'a')};
    for (const std::string& lead : leads) {
        SCOPED_TRACE(lead.substr(0, 4));
        std::string text = lead;
        for (int i = 0; i < 1000; ++i) text += "\\V[0,5]";
        TextTagExpander expander(*project, variables, nullptr);
        std::list<int> used;
        EXPECT_EQ(expander.expand(text, used), lead + std::string(1000, '7'));
        EXPECT_GE(expander.scannedBytes(), lead.size());
        EXPECT_LE(expander.scannedBytes(), text.size() + 16 * 1000);
    }
}

// Backslashes before a V, T or O that start no tag, ahead of a megabyte and
// a thousand tags (a path such as C:\Videos): a replacement can complete
// only a tag begun right before it, so the searches still pass over the
// text about once, wherever such backslashes stand and however many there
// are. Replacements that complete the tags around them are looked at where
// they are inserted.
TEST_F(TextTagExpansion, BackslashesThatStartNoTagKeepTheSearchesToAboutOnePassOverTheText) {
    setScore(7.0);
    const auto repeated = [](std::string_view piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    const std::string megabyte(1 << 20, 'a');
    const std::string tags = repeated("\\V[0,5]", 1000);
    const std::string sevens(1000, '7');
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"a path at the front", "C:\\Videos" + megabyte + tags, "C:\\Videos" + megabyte + sevens},
        {"\\T at the front", "\\T" + megabyte + tags, "\\T" + megabyte + sevens},
        {"\\O[ with no end at the front", "\\O[" + megabyte + tags, "\\O[" + megabyte + sevens},
        {"\\V in the middle", megabyte + "\\V" + megabyte + tags, megabyte + "\\V" + megabyte + sevens},
        {"\\V right before the tags", megabyte + "\\V" + tags, megabyte + "\\V" + sevens},
        {"a thousand \\T", repeated("\\T" + std::string(1000, 'a'), 1000) + tags,
         repeated("\\T" + std::string(1000, 'a'), 1000) + sevens},
        {"a thousand \\O[ with no end", repeated("\\O[" + std::string(1000, 'a'), 1000) + tags,
         repeated("\\O[" + std::string(1000, 'a'), 1000) + sevens},
        {"\\O[ opened a hundred thousand times", repeated("\\O[", 100000) + tags,
         repeated("\\O[", 100000) + sevens},
        // Each \O[22] inserts "0,5]", which ends the \V[ before it: the
        // tag completed around it is expanded in turn (two replacements
        // each, the most an expansion makes).
        {"nested", "\\V" + megabyte + repeated("\\V[\\O[22]", 500), "\\V" + megabyte + std::string(500, '7')},
        {"nested behind a path", "C:\\Videos" + megabyte + repeated("\\V[0,\\O[21]]", 500),
         "C:\\Videos" + megabyte + std::string(500, '7')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextTagExpander expander(*project, variables, nullptr);
        std::list<int> used;
        EXPECT_EQ(expander.expand(c.text, used), c.expected);
        RecordProperty(std::string(c.name) + ": bytes scanned / text bytes",
                       std::to_string(expander.scannedBytes()) + " / " + std::to_string(c.text.size()));
        EXPECT_GE(expander.scannedBytes(), c.text.size() / 2);
        EXPECT_LE(expander.scannedBytes(), 2 * c.text.size() + 16 * 1000);
    }
}

// The expansion is the one a search from the start after every replacement
// makes, whatever backslashes, brackets and inserted pieces of tags (a
// name that is a backslash, or that ends a tag) a text holds.
TEST_F(TextTagExpansion, ExpandingGivesWhatASearchFromTheStartAfterEachReplacementGives) {
    setScore(7.0);
    // Each tag's replacement holds no whole tag: expanded alone, a tag
    // gives what is inserted for it.
    const auto replacementOf = [&](const std::string& tag) { return expand(tag); };
    const auto fromTheStart = [&](std::string text) {
        std::string before, tag, after;
        for (int n = 0;
             n < TextTagExpander::MAX_REPLACEMENTS && ProjectData::splitTextByTag(text, before, tag, after);
             ++n) {
            text = before + replacementOf(tag) + after;
        }
        return text;
    };
    // Whole tags and tags begun, so that replacements complete the tags
    // around them, several deep.
    const char* const pieces[] = {"\\",   "\\",   "V",      "T",       "O",       "[",      "]",
                                  "]",    "0,5",  "3",      "21",      "22",      "23",     "x",
                                  "\\V[", "\\O[", "\\V[0,", "\\O[21]", "\\O[22]", "\\O[23]"};
    std::mt19937 random(124);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(1, 16);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = count(random); n > 0; --n) text += pieces[piece(random)];
        ASSERT_EQ(expand(text), fromTheStart(text)) << text;
    }
}

TEST_F(TextTagExpansion, WithoutAPlayStateVariablesAreEmpty) {
    variables.playData = nullptr;
    EXPECT_EQ(expand("[\\V[0,5]]"), "[]");
}

TEST(ProjectDataTags, SplitTextByTagFindsTheLeftmostValidTag) {
    struct Case {
        const char* text;
        bool found;
        const char* before;
        const char* tag;
        const char* after;
    };
    const Case cases[] = {
        {"ab\\V[1,2]cd", true, "ab", "\\V[1,2]", "cd"},
        {"\\V[0,\\T[7]]", true, "\\V[0,", "\\T[7]", "]"},
        {"\\\\\\O[1]", true, "\\\\", "\\O[1]", ""},
        {"\\T[x]", true, "", "\\T[x]", ""},
        {"\\T[]]", false, "", "", ""},
        {"\\T[x", false, "", "", ""},
        {"xx\\T[", false, "", "", ""},
        {"\\O[]x]", false, "", "", ""},
        {"\\Q[1]", false, "", "", ""},
    };
    for (const Case& c : cases) {
        std::string before = "-", tag = "-", after = "-";
        ASSERT_EQ(ProjectData::splitTextByTag(c.text, before, tag, after), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(before, c.before) << c.text;
            EXPECT_EQ(tag, c.tag) << c.text;
            EXPECT_EQ(after, c.after) << c.text;
        } else {
            EXPECT_EQ(before + tag + after, "---") << "outputs untouched: " << c.text;
        }
    }
}

TEST(ProjectDataTags, IsNumber) {
    struct Case {
        const char* text;
        bool accepted;
        int value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"120", true, 120},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 214748364},
        {"99999999999999999999", false, 999999999},
        {"012", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {"1 ", false, 1},
        {"12a3", false, 12},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        int value = -7;
        EXPECT_EQ(ProjectData::isNumber(c.text, &value), c.accepted) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_TRUE(ProjectData::isNumber("5", nullptr));
}

TEST(ProjectDataTags, IsHexNumber) {
    int value = -7;
    EXPECT_TRUE(ProjectData::isHexNumber("fF", &value));
    EXPECT_EQ(value, 255);
    EXPECT_TRUE(ProjectData::isHexNumber("FFFFFFFF", &value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(ProjectData::isHexNumber("1FFFFFFFF", &value)) << "32-bit arithmetic wraps";
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(ProjectData::isHexNumber("0x10", &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(ProjectData::isHexNumber("", &value));
    EXPECT_FALSE(ProjectData::isHexNumber("-1", nullptr));
}

TEST(ProjectDataTags, StringSplit) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(ProjectData::stringSplit("a,,b", ','), (Pieces{"a", "", "b"}));
    EXPECT_EQ(ProjectData::stringSplit(",a", ','), (Pieces{"", "a"}));
    EXPECT_EQ(ProjectData::stringSplit("a,", ','), (Pieces{"a"}));
    EXPECT_EQ(ProjectData::stringSplit("", ','), Pieces{});
    EXPECT_EQ(ProjectData::stringSplit(",", ','), (Pieces{""}));
    EXPECT_EQ(ProjectData::stringSplit("abc", ','), (Pieces{"abc"}));
}

// The running game's variables: the game manager's play state and the
// objects of its current scene.
class RunningGameTags : public ::testing::Test {
protected:
    void TearDown() override { GameManager::purge(); }
};

TEST_F(RunningGameTags, VariablesComeFromTheGameManagersPlayDataAndScene) {
    const auto project = makeProject();
    ASSERT_NE(project, nullptr);
    std::list<int> used;
    // Nothing runs yet.
    EXPECT_EQ(project->getExpandedText(nullptr, "[\\V[0,5]][\\V[3,9]]", used), "[][]");

    const auto playData = PlayData::create(project.get());
    playData->getCommonVariableData(5)->setValue(42);
    auto scene = engine::makeRef<test::FakeScene>();
    ObjectData* heroDefinition = project->getObjectData(3);
    test::FakeObject* menuHero = scene->add(heroDefinition, SceneLayer::EnumType::Menu, 1);
    menuHero->getPlayObjectData()->getVariableData(9)->setValue(2);
    GameManager::getInstance()->setPlayData(playData);
    GameManager::getInstance()->setCurrentScene(scene.get());
    // Menu layers are searched after the scene layers.
    EXPECT_EQ(project->getExpandedText(nullptr, "[\\V[0,5]][\\V[3,9]]", used), "[42][2]");
    test::FakeObject* sceneHero = scene->add(heroDefinition, SceneLayer::EnumType::Scene, 2);
    sceneHero->getPlayObjectData()->getVariableData(9)->setValue(1);
    EXPECT_EQ(project->getExpandedText(nullptr, "\\V[3,9]", used), "1");
}

}  // namespace
}  // namespace zerv::data
