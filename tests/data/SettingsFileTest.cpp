#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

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
    const std::string languageMember = languages.empty() ? "" : R"("language": )" + languages + ",";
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

std::string toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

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
    EXPECT_EQ(project->getSoundSetting()->getInitBgmVolume(), 80);
}

TEST(SettingsFile, RoundTripRestoresEverySettingAndLeavesTheProjectsOwn) {
    const auto saved = makeProject();
    saved->setScreenSettings(1);
    saved->setMagnifyWindow(false);
    saved->setWindowMagnification(3);
    saved->getGameInformation()->setMainLanguage("en_US");
    saved->getSoundSetting()->setSeVolume(10);
    saved->getInputMapping()->getInputMapping(4)->setKeyId(12);
    const std::string file = toText(saved->serializeConfig());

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
    EXPECT_EQ(toText(loaded->serializeConfig()), file);

    // The project's own settings stay for resetting.
    EXPECT_EQ(loaded->getInitScreenSettings(), 0);
    EXPECT_TRUE(loaded->getInitMagnifyWindow());
    EXPECT_EQ(loaded->getInitWindowMagnification(), 2);
    EXPECT_EQ(loaded->getGameInformation()->getInitMainLanguage(), "ja_JP");
    EXPECT_EQ(loaded->getSoundSetting()->getInitSeVolume(), 70);
    EXPECT_EQ(loaded->getInitInputMapping()->getInputMapping(4)->getKeyId(), 9);
}

TEST(SettingsFile, ALanguageOutsideTheListKeepsTheCurrentOne) {
    // Without a language list the main language is in no list: -1 is written.
    const auto unlisted = makeProject("", "en_US");
    ASSERT_NE(unlisted, nullptr);
    const std::string file = toText(unlisted->serializeConfig());
    EXPECT_NE(file.find(R"("language":-1)"), std::string::npos) << file;
    {
        LogCapture log;
        unlisted->deserializeConfig(parseJson(file));
        EXPECT_EQ(unlisted->getGameInformation()->getMainLanguage(), "en_US");
        EXPECT_TRUE(log.lines.empty());
    }

    const auto listed = makeProject();
    for (const char* language : {"-1", "2", "-2", "2147483647"}) {
        LogCapture log;
        listed->deserializeConfig(
            parseJson(std::string(R"({"displayData": {"language": )") + language + "}}"));
        EXPECT_EQ(listed->getGameInformation()->getMainLanguage(), "ja_JP") << language;
    }
    listed->deserializeConfig(parseJson(R"({"displayData": {"language": 0}})"));
    EXPECT_EQ(listed->getGameInformation()->getMainLanguage(), "en_US");
}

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
    project->deserializeConfig(parseJson(R"({"inputMapping": {}})"));
    EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 1u);
    project->deserializeConfig(parseJson(R"({"inputMapping": {"inputMappingList": []}})"));
    EXPECT_EQ(project->getInputMapping()->getInputMappingCount(), 0u);
    EXPECT_GT(project->getInitInputMapping()->getInputMappingCount(), 0u);
}

TEST(SettingsFile, MembersOfAnotherTypeAndImpossibleValuesKeepTheCurrentSettings) {
    const auto project = makeProject();
    const std::string before = toText(project->serializeConfig());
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
        EXPECT_FALSE(log.lines.empty()) << file;
    }
}

}  // namespace
}  // namespace zerv::data
