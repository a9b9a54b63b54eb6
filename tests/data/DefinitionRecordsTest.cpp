/*
 * Checks how variable, switch and text records are built from JSON, from plain values and as an
 * empty record. A test typically parses a literal, hands the document to a create function and
 * reads the record back through its getters, which pins down the defaults for missing or mistyped
 * members. Children of folders are reached through FolderTree::findById. The last test also
 * depends on the project held by the GameManager singleton, so its fixture purges that singleton
 * afterwards.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "data/SwitchData.h"
#include "data/TextData.h"
#include "data/VariableData.h"

namespace zerv::data {
namespace {

using test::parseJson;

TEST(VariableData, ReadsNumbersAsDoublesAndMissingMembersAsZero) {
    struct Case {
        const char* json;
        double initialValue;
        bool toBeSaved;
    };
    // A member of the wrong type counts as missing and is not converted: the string "9" reads as
    // 0.0 and the number 1 as false. An integer such as 3 is still a number and reads as 3.0.
    for (const Case& c :
         {Case{R"({"id": 1, "name": "v", "folder": false, "initialValue": 2.5, "toBeSaved": true,
                                   "memo": "m"})",
               2.5, true},
          Case{R"({"id": 1, "name": "v", "folder": false, "initialValue": 3})", 3.0, false},
          Case{R"({"id": 1, "name": "v", "folder": false, "initialValue": "9", "toBeSaved": 1})", 0.0, false},
          Case{R"({"id": 1, "name": "v"})", 0.0, false}}) {
        SCOPED_TRACE(c.json);
        const auto variable = VariableData::create(parseJson(c.json));
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->getId(), 1u);
        EXPECT_EQ(variable->getName(), "v");
        EXPECT_FALSE(variable->getFolder());
        EXPECT_EQ(variable->getChildren(), nullptr);
        EXPECT_EQ(variable->getInitialValue(), c.initialValue);
        EXPECT_EQ(variable->getToBeSaved(), c.toBeSaved);
    }
}

TEST(VariableData, FoldersReadOnlyTheirHeadAndNestedChildren) {
    // The folder carries an initial value of 5 and a save flag of true on purpose. Both must be
    // dropped along with the memo, leaving 0.0, false and an empty string.
    const auto folder = VariableData::create(parseJson(R"({"id": 7, "name": "f", "folder": true,
        "initialValue": 5, "toBeSaved": true, "memo": "not read",
        "children": [{"id": 8, "name": "g", "folder": true, "children": [
            {"id": 9, "name": "leaf", "folder": false, "initialValue": 1, "toBeSaved": false, "memo": ""}]}]})"));
    EXPECT_TRUE(folder->getFolder());
    EXPECT_EQ(folder->getInitialValue(), 0.0);
    EXPECT_FALSE(folder->getToBeSaved());
    EXPECT_EQ(folder->getMemo(), "");
    // Search the root's children for id 8, then that folder's own children for id 9, which shows
    // that a folder inside a folder keeps its list.
    const VariableData* inner = FolderTree::findById(folder->getChildren(), 8u);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->getFolder());
    EXPECT_EQ(FolderTree::findById(inner->getChildren(), 9u)->getInitialValue(), 1.0);
}

TEST(VariableAndSwitchData, CreateFromValuesIsNeverAFolder) {
    const auto variable = VariableData::create(12, "HP", 100.5, true, "hit points");
    EXPECT_EQ(variable->getId(), 12u);
    EXPECT_EQ(variable->getName(), "HP");
    EXPECT_EQ(variable->getInitialValue(), 100.5);
    EXPECT_TRUE(variable->getToBeSaved());
    EXPECT_EQ(variable->getMemo(), "hit points");
    EXPECT_FALSE(variable->getFolder());
    // A record that is not a folder has a null child list, not an empty one.
    EXPECT_EQ(variable->getChildren(), nullptr);

    const auto sw = SwitchData::create(3, "Invincible", true, false, "");
    EXPECT_EQ(sw->getId(), 3u);
    EXPECT_TRUE(sw->getInitialValue());
    EXPECT_FALSE(sw->getToBeSaved());
    EXPECT_FALSE(sw->getFolder());
}

TEST(SwitchData, OnlyJsonTrueIsAnInitialTrue) {
    // The number 1 and the string "true" must both give false, so there is no truthiness
    // conversion. The save flag stays true in every row to show that the rest of the record is
    // still read.
    for (const auto& [value, expected] : std::vector<std::pair<std::string, bool>>{
             {"true", true}, {"false", false}, {"1", false}, {"\"true\"", false}}) {
        const auto sw = SwitchData::create(parseJson(
            R"({"id": 2, "name": "s", "folder": false, "toBeSaved": true, "memo": "", "initialValue": )" +
            value + "}"));
        EXPECT_EQ(sw->getInitialValue(), expected) << value;
        EXPECT_TRUE(sw->getToBeSaved());
    }
}

const std::vector<std::string> kLanguages{"ja_JP", "en_US"};

// Of the three texts one survives: fr_FR is not in kLanguages, and ja_JP is, but its value is a
// number and not a string. That leaves en_US and a list size of 1.
TEST(TextData, KeepsOnlyTheProjectsLanguagesWithoutFallback) {
    const auto text = TextData::create(parseJson(R"({"id": 4, "name": "t", "folder": false, "fontId": -1,
        "letterSpacing": 2, "lineSpacing": -3, "text": {"en_US": "Hello", "fr_FR": "Bonjour", "ja_JP": 5}})"),
                                       kLanguages);
    EXPECT_EQ(text->getId(), 4u);
    // The -1 in the file wraps to the largest unsigned 32-bit value, the same id an empty record
    // reports.
    EXPECT_EQ(text->getFontId(), 0xFFFFFFFFu);
    EXPECT_EQ(text->getLetterSpacing(), 2);
    EXPECT_EQ(text->getLineSpacing(), -3);
    ASSERT_NE(text->getTextList(), nullptr);
    EXPECT_EQ(text->getTextList()->size(), 1u);
    EXPECT_STREQ(text->getText("en_US"), "Hello");
    // A language without a text gives an empty string, never null and never the text of another
    // language. The lookup is also case-sensitive, as "en_us" shows.
    EXPECT_STREQ(text->getText("ja_JP"), "");
    EXPECT_STREQ(text->getText("fr_FR"), "");
    EXPECT_STREQ(text->getText("en_us"), "");
}

TEST(TextData, WithoutTextMemberHasAnEmptyListAndFoldersHaveNone) {
    const auto noText =
        TextData::create(parseJson(R"({"id": 1, "name": "t", "folder": false, "fontId": 2})"), kLanguages);
    // An ordinary record without texts has an empty list, while a folder has a null one. Code that
    // walks the list has to allow for both.
    ASSERT_NE(noText->getTextList(), nullptr);
    EXPECT_TRUE(noText->getTextList()->empty());

    const auto folder = TextData::create(parseJson(R"({"id": 2, "name": "f", "folder": true, "children": [
        {"id": 3, "name": "c", "folder": false, "fontId": 1, "text": {"ja_JP": "Child"}}]})"),
                                         kLanguages);
    EXPECT_EQ(folder->getTextList(), nullptr);
    EXPECT_STREQ(folder->getText("ja_JP"), "");
    EXPECT_STREQ(FolderTree::findById(folder->getChildren(), 3u)->getText("ja_JP"), "Child");
}

TEST(TextData, EmptyRecordHasNoIdsAndNoTexts) {
    const auto text = TextData::create();
    EXPECT_EQ(text->getId(), 0xFFFFFFFFu);
    EXPECT_EQ(text->getFontId(), 0xFFFFFFFFu);
    EXPECT_EQ(text->getTextList(), nullptr);
    EXPECT_STREQ(text->getText("en_US"), "");
    EXPECT_STREQ(text->getText(), "");
}

class TextDataMainLanguage : public ::testing::Test {
protected:
    // The project is set on a singleton that outlives the test, so it has to go here or later
    // tests would see a main language they did not set.
    void TearDown() override { GameManager::purge(); }
};

TEST_F(TextDataMainLanguage, NullCodeFollowsTheRunningProjectsMainLanguage) {
    const auto text = TextData::create(
        parseJson(
            R"({"id": 1, "name": "t", "folder": false, "text": {"en_US": "Hello", "ja_JP": "Konnichiwa"}})"),
        kLanguages);
    EXPECT_STREQ(text->getText(), "");  // no project loaded

    // The main language is listed second, so a lookup that simply took the first language would
    // return "Hello" and fail.
    const auto project = ProjectData::create(parseJson(R"({"gameInformation": {"language": ["en_US", "ja_JP"],
        "mainLanguage": "ja_JP"}, "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": []})"),
                                             "");
    ASSERT_NE(project, nullptr);
    GameManager::getInstance()->setProjectData(project);
    EXPECT_STREQ(text->getText(), "Konnichiwa");
    // The same text object is asked again without being rebuilt. The main language is therefore
    // looked up on each call and not stored when the record is created.
    project->getGameInformation()->setMainLanguage("en_US");
    EXPECT_STREQ(text->getText(), "Hello");
    // The record has no de_DE text, so the result is empty even though two other languages are
    // present.
    project->getGameInformation()->setMainLanguage("de_DE");
    EXPECT_STREQ(text->getText(), "");
}

}  // namespace
}  // namespace zerv::data
