/*
 * Checks small project records one at a time, each built by its create function from parsed JSON:
 * game information, volumes, action program settings, player character lists and particle images.
 * The cases concentrate on what happens when members are missing, have another type or are asked
 * for out of range. The language and volume records hold a current and an initial value, and
 * changing the current one must leave the initial one alone.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <string>

#include "DataTestSupport.h"
#include "data/ActionProgramSettingData.h"
#include "data/AnimParticleImageData.h"
#include "data/GameInformationData.h"
#include "data/ObjectActionProgramSettingsData.h"
#include "data/PlayerCharacterData.h"
#include "data/SoundSettingData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;

// The engine language wins only if it equals an entry of the list: "ja_JP" does, while "ja" is
// just the start of one and "fr_FR" is not there. Otherwise the project's "mainLanguage" applies,
// here "en_US" with index 0. The choice is made at creation, so the initial language follows it
// too.
TEST(GameInformationData, EngineLanguageOverridesTheMainLanguageWhenTheProjectHasIt) {
    const rapidjson::Document doc =
        parseJson(R"({"title": "T", "author": "A", "genre": "G", "description": "D",
        "language": ["en_US", "ja_JP"], "mainLanguage": "en_US"})");
    struct Case {
        const char* engineLanguage;
        const char* main;
        int mainId;
    };
    for (const Case& c : {Case{"ja_JP", "ja_JP", 1}, Case{"fr_FR", "en_US", 0}, Case{"ja", "en_US", 0},
                          Case{"", "en_US", 0}}) {
        SCOPED_TRACE(c.engineLanguage);
        const auto info = GameInformationData::create(doc, c.engineLanguage);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getMainLanguage(), c.main);
        EXPECT_EQ(info->getInitMainLanguage(), c.main);
        EXPECT_EQ(info->getMainLanguageId(), c.mainId);
    }
    // Created with the override, the record starts at "ja_JP", index 1. Switching to "en_US" then
    // gives two different indexes, 0 for the current and 1 for the initial language.
    const auto info = GameInformationData::create(doc, "ja_JP");
    EXPECT_EQ(info->getTitle(), "T");
    EXPECT_EQ(info->getAuthor(), "A");
    EXPECT_EQ(info->getGenre(), "G");
    EXPECT_EQ(info->getDescription(), "D");

    // The settings menu changes only the current language.
    info->setMainLanguage("en_US");
    EXPECT_EQ(info->getMainLanguageId(), 0);
    EXPECT_EQ(info->getInitMainLanguageId(), 1);
}

// With no list the engine language cannot match, and the preset "en_US" remains. Even that preset
// has no index, so callers must expect -1 from the id getters.
TEST(GameInformationData, WithoutLanguagesKeepsEnglishAndAnswersMinusOne) {
    const rapidjson::Document doc =
        parseJson(R"({"title": "T", "author": "A", "genre": "G", "description": "D"})");
    const auto info = GameInformationData::create(doc, "ja_JP");
    EXPECT_EQ(info->getMainLanguage(), "en_US");
    EXPECT_EQ(info->getLanguageCount(), 0);
    EXPECT_EQ(info->getMainLanguageId(), -1);
    EXPECT_EQ(info->getLanguageId("en_US"), -1);
}

TEST(GameInformationData, LanguageIndexOutsideTheListGivesEmptyWithAWarning) {
    const rapidjson::Document doc = parseJson(R"({"language": ["en_US", "ja_JP"], "mainLanguage": 5})");
    const auto info = GameInformationData::create(doc);
    EXPECT_EQ(info->getMainLanguage(), "en_US");  // a non-string main language is ignored
    EXPECT_EQ(info->getTitle(), "");              // a missing text reads as empty
    EXPECT_EQ(info->getLanguage(1), "ja_JP");
    // The list has two entries, so 2 is the first index past the end. The value -1 matters because
    // getMainLanguageId answers it for an unlisted language, and it may be passed on to
    // getLanguage.
    for (int index : {2, -1, 1000}) {
        LogCapture log;
        EXPECT_EQ(info->getLanguage(index), "");
        EXPECT_TRUE(log.contains("language index")) << index;
    }
}

TEST(SoundSettingData, ReadsVolumesAsZeroWhenAbsentAndKeepsInitialCopies) {
    const rapidjson::Document doc = parseJson(R"({"bgmVolume": 80, "voiceVolume": 40})");
    const auto sound = SoundSettingData::create(doc);
    EXPECT_EQ(sound->getBgmVolume(), 80);
    EXPECT_EQ(sound->getSeVolume(), 0);
    EXPECT_EQ(sound->getInitSeVolume(), 0);
    EXPECT_EQ(sound->getVoiceVolume(), 40);
    EXPECT_EQ(sound->getInitVoiceVolume(), 40);
}

// The two records start with different volumes, so every value that arrives in the second one must
// have come through the serialized object.
TEST(SoundSettingData, SerializeAndDeserializeTheCurrentVolumes) {
    const auto sound =
        SoundSettingData::create(parseJson(R"({"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60})"));
    sound->setSeVolume(35);
    // The document only lends its allocator. The serialized value keeps its memory there, so out
    // is declared first and outlives saved.
    rapidjson::Document out;
    const rapidjson::Value saved = sound->serialize(out.GetAllocator());
    // These two checks stop the test early, because the lookups below need an object that has
    // members.
    ASSERT_TRUE(saved.IsObject());
    ASSERT_EQ(saved.MemberCount(), 3u);
    EXPECT_STREQ(saved.MemberBegin()->name.GetString(), "bgmVolume");
    EXPECT_EQ(saved["seVolume"].GetInt(), 35);

    const auto other =
        SoundSettingData::create(parseJson(R"({"bgmVolume": 1, "seVolume": 2, "voiceVolume": 3})"));
    EXPECT_TRUE(other->deserialize(saved));
    EXPECT_EQ(other->getBgmVolume(), 80);
    EXPECT_EQ(other->getSeVolume(), 35);
    EXPECT_EQ(other->getVoiceVolume(), 60);
    EXPECT_EQ(other->getInitSeVolume(), 2);

    // A settings document is outside input: what is absent or not a number
    // keeps the current volume.
    EXPECT_TRUE(other->deserialize(parseJson(R"({"bgmVolume": "loud", "seVolume": 10})")));
    // The 80 comes from the earlier deserialize, not from the 1 given at creation: a bad member
    // keeps the latest value. The call still returned true, so one unusable member does not fail
    // the whole load.
    EXPECT_EQ(other->getBgmVolume(), 80);
    EXPECT_EQ(other->getSeVolume(), 10);
    EXPECT_EQ(other->getVoiceVolume(), 60);
}

TEST(ActionProgramSettings, BothKindsReadTheSameMembers) {
    const rapidjson::Document doc = parseJson(
        R"({"autoApart": true, "gridShow": 1, "gridMagnet": true, "actionIconHide": false, "memo": "m"})");
    const auto project = ActionProgramSettingData::create(doc);
    const auto objects = ObjectActionProgramSettingsData::create(doc);
    // The cast gives both pointers the same type, which the braced list needs, and lets one loop
    // check both records through the base class getters.
    for (const ActionProgramSettingData* s :
         {project.get(), static_cast<ActionProgramSettingData*>(objects.get())}) {
        EXPECT_TRUE(s->getAutoApart());
        EXPECT_FALSE(s->getGridShow());  // a number is not true
        EXPECT_TRUE(s->getGridMagnet());
        EXPECT_FALSE(s->getActionIconHide());
        EXPECT_EQ(s->getMemo(), "m");
    }
}

TEST(PlayerCharacterData, LinesTakeEachPlayersEntryOrMinusOne) {
    const auto players = PlayerCharacterData::create(parseJson("[[5, 6], [7], [], []]"));
    using Line = std::array<int, 4>;
    EXPECT_EQ(players->getPlayerCharacterLine(0), (Line{5, 7, -1, -1}));
    EXPECT_EQ(players->getPlayerCharacterLine(1), (Line{6, -1, -1, -1}));
    EXPECT_EQ(players->getPlayerCharacterLine(2), (Line{-1, -1, -1, -1}));
    EXPECT_EQ(players->getPlayerCharacterLine(-1), (Line{-1, -1, -1, -1}));
    ASSERT_NE(players->getPlayerCharacterList(1), nullptr);
    EXPECT_EQ(*players->getPlayerCharacterList(1), (std::vector<int>{7}));
    // A player index outside 0 to 3 gives null, which differs from the empty list of a player
    // without characters, so callers must check before they dereference.
    EXPECT_EQ(players->getPlayerCharacterList(4), nullptr);
    EXPECT_EQ(players->getPlayerCharacterList(-1), nullptr);
}

// The warning depends on the number of lists, not on what they hold: "[[3]]" warns but keeps the
// 3, while the last case has four elements and stays silent. There "x" reads as 0 and 2.5 as 2, so
// each entry keeps its position, and 4 and null become empty lists.
TEST(PlayerCharacterData, FewerThanFourListsOrNoArraysReadAsEmptyLists) {
    struct Case {
        const char* json;
        std::vector<int> player1;
        bool warns;
    };
    for (const Case& c : {Case{"[[3]]", {3}, true}, Case{"[]", {}, true}, Case{"{}", {}, true},
                          Case{R"([[1, "x", 2.5], 4, null, [9]])", {1, 0, 2}, false}}) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        const auto players = PlayerCharacterData::create(parseJson(c.json));
        ASSERT_NE(players, nullptr);
        EXPECT_EQ(players->getPlayer1CharacterList(), c.player1);
        EXPECT_TRUE(players->getPlayer2CharacterList().empty());
        EXPECT_TRUE(players->getPlayer3CharacterList().empty());
        EXPECT_EQ(log.contains("\"playerCharacter\""), c.warns);
        EXPECT_EQ(players->getPlayerCharacterLine(3)[3], -1);
    }
}

TEST(AnimParticleImageData, ReadsObjectsAndBareNumbersOnly) {
    const auto fromObject = AnimParticleImageData::create(parseJson(R"({"id": 4, "filename": "a.png"})"));
    EXPECT_EQ(fromObject->getId(), 4);
    EXPECT_EQ(fromObject->getFilename(), "a.png");
    const auto fromNumber = AnimParticleImageData::create(parseJson("12"));
    EXPECT_EQ(fromNumber->getId(), 12);
    EXPECT_EQ(fromNumber->getFilename(), "");
    EXPECT_EQ(AnimParticleImageData::create(-3)->getId(), -3);
    // The capture begins after the accepted values, so the two lines counted below belong to the
    // string and the array, one for each refusal.
    LogCapture log;
    EXPECT_EQ(AnimParticleImageData::create(parseJson(R"("img.png")")), nullptr);
    EXPECT_EQ(AnimParticleImageData::create(parseJson("[1]")), nullptr);
    EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
}  // namespace zerv::data
