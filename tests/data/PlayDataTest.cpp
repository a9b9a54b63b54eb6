/*
 * Checks the state a game runs on, made from a project: common variables and switches, and a
 * record for each object kind. Tests go from project() through PlayData::create(), change some
 * records and look at them after an update, an adjustment, a save, a load or a reset. The load
 * tests save one changed state and load it into a fresh one of the same project, with separate
 * flags for switches, variables and objects. The expected row counts are the built-in rows plus
 * those kProject adds. The last test sends damaged saves through the same calls.
 */
#include "data/PlayData.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/JsonReader.h"
#include "data/ProjectData.h"

namespace zerv::data {
namespace {

using test::LogCapture;
using test::parseJson;
using PV = EnumProjectSystemVariable;
using PS = EnumProjectSystemSwitch;

// The lookups of PlayData take plain numbers. With one overload for variables and one for
// switches, a test can write id() around either enumerator.
constexpr int id(PV v) {
    return static_cast<int>(v);
}
constexpr int id(PS s) {
    return static_cast<int>(s);
}

// Builds a project with the few members given here and appends the caller's. The comma is added
// only when there are members, since a trailing comma would be invalid JSON. The capture lasts
// until the return, so a test that makes its own LogCapture afterwards sees nothing from this
// step.
engine::RefPtr<ProjectData> project(const std::string& members = "") {
    const std::string text =
        R"({"transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []])" +
        (members.empty() ? "" : ", " + members) + "}";
    const rapidjson::Document doc = parseJson(text);
    LogCapture quiet;  // the minimal project lacks many optional members
    return ProjectData::create(doc, "game/");
}

// Two common variables and a switch of the project's own, one overriding a
// built-in volume, and two object kinds.
const char* kProject = R"("variableList": [
        {"id": 24, "name": "Music", "folder": false, "initialValue": 60, "toBeSaved": true, "memo": ""},
        {"id": 100, "name": "Score", "folder": false, "initialValue": 7, "toBeSaved": true, "memo": ""},
        {"id": 101, "name": "Temp", "folder": false, "initialValue": 1, "toBeSaved": false, "memo": ""}],
    "switchList": [
        {"id": 50, "name": "Door", "folder": false, "initialValue": true, "toBeSaved": true, "memo": ""}],
    "objectList": [
        {"id": 5, "name": "Hero", "folder": false, "hp": 30, "maxHp": 30,
         "variableList": [{"id": 2000, "name": "Gold", "folder": false, "initialValue": 0, "toBeSaved": true,
                           "memo": ""}]},
        {"id": 6, "name": "Slime", "folder": false, "hp": 4, "maxHp": 4}])";

// Writes compact JSON without spaces, which the searches in the save tests rely on. A double keeps
// its decimal point, so a value of 1 is found as "value":1.0.
std::string text(const rapidjson::Value& value) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
    return out.GetString();
}

// Collects the keys in iteration order, because several tests check the order of the rows and not
// just which ones exist.
std::vector<int> keysOf(const PlayData::VariableList& list) {
    std::vector<int> keys;
    for (const auto& entry : list) keys.push_back(static_cast<int>(entry.first));
    return keys;
}

TEST(PlayData, WithoutProjectDefinitionsHoldsTheBuiltInCommonRows) {
    const auto playData = PlayData::create(project().get());
    ASSERT_NE(playData, nullptr);
    // The built-in rows are not in numeric order: 11 to 13 come after 21. The 21 variables here
    // and the 9 switches below are the base for the counts in the save test.
    EXPECT_EQ(
        keysOf(playData->getCommonVariableList()),
        (std::vector<int>{6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 11, 12, 13, 22, 23, 24, 25, 26}));
    std::vector<int> switches;
    for (const auto& entry : playData->getCommonSwitchList())
        switches.push_back(static_cast<int>(entry.first));
    EXPECT_EQ(switches, (std::vector<int>{1, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_TRUE(playData->getObjectList().empty());

    // COMMON_PLAY_DATA_ID in place of an object id reaches the common rows, so this form and
    // getCommonVariableData() are two ways to the same records. The switch lookup below passes 0
    // for the same purpose.
    EXPECT_EQ(playData->getVariableData(PlayData::COMMON_PLAY_DATA_ID, id(PV::BgmVolume))->getValue(), 100.0);
    EXPECT_EQ(playData->getCommonVariableData(id(PV::_1PController))->getValue(), -1.0);
    EXPECT_EQ(playData->getCommonVariableData(id(PV::MouseX))->getValue(), -1.0);
    EXPECT_TRUE(playData->getSwitchData(0, id(PS::InitialCamera))->getValue());
    EXPECT_TRUE(playData->getCommonSwitchData(id(PS::LoadingScene))->getValue());
    EXPECT_FALSE(playData->getCommonSwitchData(id(PS::QuitTheGame))->getValue());
    EXPECT_EQ(playData->getCommonVariableData(id(PV::FileSlot))->getVariableData()->getName(), "File slot");
    // An unknown id gives null and adds no row. The same holds on the next line for an object kind
    // the project does not have.
    EXPECT_EQ(playData->getCommonVariableData(999), nullptr);
    EXPECT_EQ(playData->getVariableData(5, 2), nullptr);

    // Read-only from the start.
    EXPECT_EQ(playData->getCommonVariableData(id(PV::PlayerCount))->setValue(3), 0.0);
    EXPECT_EQ(playData->getCommonVariableData(id(PV::PlayerCount))->getValue(), 0.0);
    playData->getCommonSwitchData(id(PS::FileExists))->setValue(true);
    EXPECT_FALSE(playData->getCommonSwitchData(id(PS::FileExists))->getValue());
}

TEST(PlayData, TheProjectsDefinitionsJoinAndOverrideBuiltInOnes) {
    const auto playData = PlayData::create(project(kProject).get());
    EXPECT_EQ(playData->getCommonVariableData(24)->getValue(), 60.0);
    EXPECT_EQ(playData->getCommonVariableData(24)->getVariableData()->getName(), "Music");
    EXPECT_EQ(playData->getCommonVariableData(100)->getValue(), 7.0);
    EXPECT_TRUE(playData->getCommonSwitchData(50)->getValue());
    // The override of 24 does not add a row, while 100 and 101 do, so the last key is the last new
    // definition.
    EXPECT_EQ(keysOf(playData->getCommonVariableList()).back(), 101) << "new ones come last";

    ASSERT_NE(playData->getObjectData(5), nullptr);
    // Row 2 of an object kind starts from its "hp" member, 30 for kind 5 and 4 for kind 6, though
    // neither lists a variable with that id.
    EXPECT_EQ(playData->getVariableData(5, 2)->getValue(), 30.0);
    EXPECT_EQ(playData->getVariableData(6, 2)->getValue(), 4.0);
    // Kind 6 defines no switches of its own, so this row is a built-in one.
    EXPECT_NE(playData->getSwitchData(6, 1), nullptr);
    EXPECT_EQ(playData->getSwitchData(7, 1), nullptr);

    // Setting up again binds again and resets.
    playData->getCommonVariableData(100)->setValue(70);
    // A second project object with the same text is bound to the existing state. The 70 is gone
    // and 7 is back, and the object list still has two entries, so the kinds were not added twice.
    playData->setup(project(kProject).get());
    EXPECT_EQ(playData->getCommonVariableData(100)->getValue(), 7.0);
    EXPECT_EQ(playData->getObjectList().size(), 2u);
}

TEST(PlayData, AdjustClampsTheVolumes) {
    const auto playData = PlayData::create(project().get());
    struct Case {
        PV variable;
        double value;
        double expected;
    };
    // Volumes are held between 0 and 100: 130 becomes 100, -3 becomes 0 and 55 stays. The last two
    // rows show that other variables are left alone, even with -3.
    const Case cases[] = {
        {PV::SeVolume, 130, 100},    {PV::SeVolume, -3, 0},  {PV::BgmVolume, 55, 55},
        {PV::VoiceVolume, 101, 100}, {PV::MouseX, 500, 500}, {PV::FileSlot, -3, -3},
    };
    for (const Case& c : cases) {
        PlayVariableData* variable = playData->getCommonVariableData(id(c.variable));
        // The value is out of range until adjustData() runs.
        variable->setValue(c.value);
        playData->adjustData();
        EXPECT_EQ(variable->getValue(), c.expected) << id(c.variable) << " " << c.value;
    }
    // A null record is accepted; the test asks only that the call returns.
    playData->adjustCommonVariableData(nullptr);
}

TEST(PlayData, UpdateAdvancesObjectAndCommonRequests) {
    const auto playData = PlayData::create(project(kProject).get());
    // A request with a time of 0 is carried out by the next update(), so one short step is enough
    // for all three records below.
    playData->getCommonSwitchData(50)->requestValue(false, 0.0f);
    playData->getCommonVariableData(100)->requestValue(1, 0.0f);
    playData->getVariableData(5, 2)->requestValue(9, 0.0f);
    playData->update(0.016f);
    EXPECT_FALSE(playData->getCommonSwitchData(50)->getValue());
    EXPECT_EQ(playData->getCommonVariableData(100)->getValue(), 1.0);
    EXPECT_EQ(playData->getVariableData(5, 2)->getValue(), 9.0);

    // Setting 45 goes past the maximum of 30; the clamp comes with adjustVariableData(), which
    // finds the maximum through the object id given to it.
    playData->getVariableData(5, 2)->setValue(45);
    playData->adjustVariableData(5, playData->getVariableData(5, 2));
    EXPECT_EQ(playData->getVariableData(5, 2)->getValue(), 30.0) << "HP clamped to MaxHP";
    LogCapture log;
    // The record is valid but the object id is not, so this ends in a warning.
    playData->adjustVariableData(9, playData->getVariableData(5, 2));
    EXPECT_TRUE(log.contains("object 9 has no play state"));
}

TEST(PlayData, SaveFormHasAllThreeListsAndInitialValuesOfUnsavedRecords) {
    const auto playData = PlayData::create(project(kProject).get());
    // Variable 101 has "toBeSaved": false, so the save is expected to hold its initial 1.0 and not
    // this 33. Variable 100 is to be saved and appears with 8.0.
    playData->getCommonVariableData(101)->setValue(33);
    playData->getCommonVariableData(100)->setValue(8);
    // The saved value takes its memory from this document's allocator, so the document has to live
    // as long as the value is read.
    rapidjson::Document doc;
    const rapidjson::Value save = playData->saveData(doc.GetAllocator());
    ASSERT_TRUE(save.IsObject());
    ASSERT_TRUE(save["switchList"].IsArray());
    ASSERT_TRUE(save["variableList"].IsArray());
    ASSERT_TRUE(save["objectList"].IsArray());
    // Nine built-in switches and the project's one make 10. For the variables, 21 built-in rows
    // and the new 100 and 101 make 23; 24 only overrides a row.
    EXPECT_EQ(save["switchList"].Size(), 10u);
    EXPECT_EQ(save["variableList"].Size(), 23u);
    EXPECT_EQ(save["objectList"].Size(), 2u);
    const std::string written = text(save);
    EXPECT_NE(written.find(R"({"id":101,"value":1.0})"), std::string::npos) << "not to be saved";
    EXPECT_NE(written.find(R"({"id":100,"value":8.0})"), std::string::npos);
    EXPECT_NE(written.find(R"({"id":6,"value":0.0,"readOnly":true})"), std::string::npos);

    const auto empty = PlayData::create(nullptr);
    empty->getCommonSwitchList().clear();
    empty->getCommonVariableList().clear();
    // The lists are written even when they are empty, so a save has all three keys.
    EXPECT_EQ(text(empty->saveData(doc.GetAllocator())),
              R"({"switchList":[],"variableList":[],"objectList":[]})");
}

// A play state changed everywhere, saved; the same project's fresh play
// state then loads the save with one load bit at a time.
class PlayDataLoad : public testing::Test {
protected:
    void SetUp() override {
        _project = project(kProject);
        const auto played = PlayData::create(_project.get());
        // Each value set here differs from what a fresh state starts with: 55 against 7, false
        // against true, 12 HP against 30 and 99 gold against 0. A test can therefore tell a loaded
        // record from one left alone.
        played->getCommonVariableData(100)->setValue(55);
        played->getCommonVariableData(id(PV::_1PController))->setValue(3);
        played->getCommonVariableData(id(PV::_1PObject))->setValue(5);
        played->getCommonSwitchData(50)->setValue(false);
        played->getObjectData(5)->setHp(12);
        played->getObjectData(5)->getVariableData(2000)->setValue(99);
        // A new rapidjson document holds null, and AddMember() needs an object.
        _save.SetObject();
        // Allocated from the document that will own it; AddMember() then moves the value in,
        // leaving data null.
        rapidjson::Value data = played->saveData(_save.GetAllocator());
        _save.AddMember("playData", data, _save.GetAllocator());

        _fresh = PlayData::create(_project.get());
        // The save holds 3 for this controller and the fresh state 1, so the test can see which of
        // them survives a load.
        _fresh->getCommonVariableData(id(PV::_1PController))->setValue(1);
    }

    // The flags are in the order switches, variables, objects. A test passes true for the parts it
    // wants loaded and then checks that the others kept their fresh values.
    bool load(bool switches, bool variables, bool objects) {
        return _fresh->loadData(_save["playData"], switches, variables, objects);
    }

    engine::RefPtr<ProjectData> _project;
    rapidjson::Document _save;
    engine::RefPtr<PlayData> _fresh;
};

TEST_F(PlayDataLoad, VariablesOnlyKeepSwitchesObjectsAndControllers) {
    ASSERT_TRUE(load(false, true, false));
    EXPECT_EQ(_fresh->getCommonVariableData(100)->getValue(), 55.0);
    EXPECT_EQ(_fresh->getCommonVariableData(id(PV::_1PObject))->getValue(), 5.0);
    // Both this record and the object number above it were changed before the save, yet only the
    // object number is taken over.
    EXPECT_EQ(_fresh->getCommonVariableData(id(PV::_1PController))->getValue(), 1.0) << "controllers stay";
    EXPECT_TRUE(_fresh->getCommonSwitchData(50)->getValue());
    EXPECT_EQ(_fresh->getObjectData(5)->getHp(), 30.0);
    // Loaded records take over the definitions of the ones they replace.
    EXPECT_EQ(_fresh->getCommonVariableData(100)->getVariableData()->getName(), "Score");
    // The read-only mark is still there after the load.
    EXPECT_TRUE(_fresh->getCommonVariableData(id(PV::PlayerCount))->getReadOnly());
}

TEST_F(PlayDataLoad, SwitchesOnly) {
    ASSERT_TRUE(load(true, false, false));
    EXPECT_FALSE(_fresh->getCommonSwitchData(50)->getValue());
    EXPECT_EQ(_fresh->getCommonSwitchData(50)->getSwitchData()->getName(), "Door");
    EXPECT_TRUE(_fresh->getCommonSwitchData(id(PS::FileExists))->getReadOnly());
    EXPECT_EQ(_fresh->getCommonVariableData(100)->getValue(), 7.0);
    EXPECT_EQ(_fresh->getObjectData(5)->getHp(), 30.0);
}

TEST_F(PlayDataLoad, ObjectsOnly) {
    // Kept only to compare addresses. The load replaces the record, so this pointer must not be
    // dereferenced afterwards.
    PlayObjectData* before = _fresh->getObjectData(5);
    ASSERT_TRUE(load(false, false, true));
    PlayObjectData* after = _fresh->getObjectData(5);
    EXPECT_NE(after, before) << "the record is replaced";
    EXPECT_EQ(after->getHp(), 12.0);
    EXPECT_EQ(after->getVariableData(2000)->getValue(), 99.0);
    // Finding the variable by name has to lead to the new record's row as well, so the names are
    // bound again after a load.
    EXPECT_EQ(after->getVariableDataByName("Gold"), after->getVariableData(2000));
    EXPECT_EQ(after->getObjectData(), _project->getObjectData(5));
    EXPECT_EQ(_fresh->getCommonVariableData(100)->getValue(), 7.0);
    EXPECT_TRUE(_fresh->getCommonSwitchData(50)->getValue());
}

TEST_F(PlayDataLoad, CommonRecordsTakeTheLoadedStateInPlaceAndAReplacedKindMovesToTheEnd) {
    // A loaded common record is the same record with the loaded state, so
    // whatever refers to it (a timer counting it) sees the loaded value.
    PlayVariableData* score = _fresh->getCommonVariableData(100);
    PlaySwitchData* door = _fresh->getCommonSwitchData(50);
    const std::vector<int> order = keysOf(_fresh->getCommonVariableList());
    // Left pending on purpose. Were it kept, a later update() would carry the loaded 55 towards 1.
    score->requestValue(1, 0.5f);
    ASSERT_TRUE(load(true, true, true));
    EXPECT_EQ(_fresh->getCommonVariableData(100), score);
    EXPECT_EQ(score->getValue(), 55.0);
    EXPECT_EQ(score->getOldValue(), 55.0);
    EXPECT_FALSE(score->hasRequest()) << "a request of before the load is dropped";
    EXPECT_EQ(_fresh->getCommonSwitchData(50), door);
    EXPECT_FALSE(door->getValue());
    EXPECT_EQ(keysOf(_fresh->getCommonVariableList()), order);

    // A save naming only some records changes only those; a kind's record
    // is replaced and moves to the end.
    const auto other = PlayData::create(_project.get());
    const std::vector<int> otherOrder = keysOf(other->getCommonVariableList());
    // The save names variable 6 and kind 5 only. Kind 6 is not mentioned and keeps its record,
    // while kind 5 leaves its place and is added again, which turns the order 5, 6 into 6, 5.
    ASSERT_TRUE(other->loadData(parseJson(R"({"variableList": [{"id": 6, "value": 2}],
        "objectList": [{"id": 5, "switchList": [], "variableList": []}]})"),
                                false, true, true));
    EXPECT_EQ(keysOf(other->getCommonVariableList()), otherOrder);
    EXPECT_EQ(other->getCommonVariableData(6)->getValue(), 2.0);
    std::vector<int> objects;
    for (const auto& entry : other->getObjectList()) objects.push_back(static_cast<int>(entry.first));
    EXPECT_EQ(objects, (std::vector<int>{6, 5}));
}

TEST_F(PlayDataLoad, ResetAfterLoadKeepsBuiltInInitialValues) {
    ASSERT_TRUE(load(true, true, true));
    // The save's entries hold ids and values, not initial values, so a reset after a load depends
    // on the definitions being attached again. Without that the hero's scaling could not return to
    // 100 or its HP from the loaded 12 to 30.
    _fresh->reset(false);
    PlayObjectData* hero = _fresh->getObjectData(5);
    EXPECT_EQ(hero->getVariableData(32)->getValue(), 100.0) << "ScalingX";
    EXPECT_EQ(hero->getControllerId(), -1);
    EXPECT_EQ(hero->getVariableData(18)->getValue(), -1.0) << "FixedAnimationFrame";
    EXPECT_EQ(hero->getParentObjectInstanceId(), -1);
    EXPECT_EQ(hero->getHp(), 30.0);
    EXPECT_EQ(_fresh->getCommonVariableData(100)->getValue(), 7.0);
    EXPECT_EQ(_fresh->getCommonVariableData(25)->getValue(), 100.0);
    EXPECT_TRUE(_fresh->getCommonSwitchData(50)->getValue());
}

TEST(PlayData, LoadAddsUnknownRecordsWithoutDefinitions) {
    const auto playData = PlayData::create(project(kProject).get());
    ASSERT_TRUE(playData->loadData(parseJson(R"({"variableList": [{"id": 400, "value": 3}],
        "objectList": [{"id": 77, "switchList": [], "variableList": [{"id": 2, "value": 6}]}]})"),
                                   false, true, true));
    PlayVariableData* unknown = playData->getCommonVariableData(400);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getVariableData(), nullptr);
    // A record without a definition can still be changed, and the save below writes it with 9.0,
    // so data the project does not know survives a load and a save.
    unknown->setValue(9);
    rapidjson::Document doc;
    EXPECT_NE(text(playData->saveData(doc.GetAllocator())).find(R"({"id":400,"value":9.0})"),
              std::string::npos);
    PlayObjectData* stranger = playData->getObjectData(77);
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(stranger->getObjectData(), nullptr);
    // The HP is read from row 2, which the save gave as 6; there is no project object to supply
    // another value.
    EXPECT_EQ(stranger->getHp(), 6.0);
}

TEST(PlayData, MalformedSavesLoadWhatTheyCanWithWarnings) {
    const auto playData = PlayData::create(project(kProject).get());
    LogCapture log;
    // A save that is not an object is refused as a whole. Damage further inside only logs a
    // warning and the load still returns true, as the next call shows.
    EXPECT_FALSE(playData->loadData(parseJson("[]"), true, true, true));
    EXPECT_TRUE(log.contains("\"playData\" is not an object"));

    EXPECT_TRUE(playData->loadData(parseJson(R"({"switchList": 5, "objectList": [7, {"id": 6}]})"), true,
                                   true, true));
    EXPECT_TRUE(log.contains("\"switchList\" is not an array"));
    EXPECT_TRUE(log.contains("\"variableList\" is missing"));
    // The bad element is skipped and the one after it is still loaded.
    EXPECT_TRUE(log.contains("\"objectList\" element 0 is not an object"));
    // The object entry without lists still replaces the kind, which set up
    // again has every built-in row.
    ASSERT_NE(playData->getObjectData(6), nullptr);
    EXPECT_EQ(playData->getObjectData(6)->getHp(), 4.0);
    // The switch list that was no array left the existing ten switches in place.
    EXPECT_EQ(playData->getCommonSwitchList().size(), 10u);
}

// Mutated saves: each either parses and loads, or is refused by the
// parser; none may crash (run under the sanitizers too).
TEST(PlayData, FuzzedSaveCorpusLoadsOrIsRefused) {
    const auto source = PlayData::create(project(kProject).get());
    rapidjson::Document doc;
    const std::string valid = text(source->saveData(doc.GetAllocator()));

    const char* replacements[] = {"null",  "true", "-1", "4294967295", "1e308",
                                  "\"x\"", "[]",   "{}", "[[]]",       "0.5"};
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round comes back in the next run.
    std::mt19937 random(12345);
    LogCapture quiet;
    int loaded = 0;
    for (int round = 0; round < 600; ++round) {
        std::string mutated = valid;
        const int edits = 1 + static_cast<int>(random() % 4);
        // Truncating at 0 can empty the text, and the next line takes a remainder by its size, so
        // the loop stops there.
        for (int e = 0; e < edits && !mutated.empty(); ++e) {
            const size_t at = random() % mutated.size();
            switch (random() % 4) {
                case 0:  // flip a byte
                    mutated[at] = static_cast<char>(random() % 256);
                    break;
                case 1:  // truncate
                    mutated.resize(at);
                    break;
                case 2: {  // replace a value after a colon by another type
                    const size_t colon = mutated.find(':', at);
                    // Leaves the switch only. The round goes on, with this edit having changed
                    // nothing.
                    if (colon == std::string::npos) break;
                    // The value is taken to end at the next comma or closing brace. For a plain
                    // number that is the whole value; for a list or object it is only the first
                    // piece, so the replacement often breaks the nesting too.
                    const size_t end = mutated.find_first_of(",}", colon);
                    if (end == std::string::npos) break;
                    mutated.replace(colon + 1, end - colon - 1,
                                    replacements[random() % std::size(replacements)]);
                    break;
                }
                default:  // drop a stretch
                    mutated.erase(at, random() % 40);
                    break;
            }
        }
        rapidjson::Document save;
        if (!JsonReader::parse(mutated, save, "fuzzed save")) continue;
        // A fresh state for each round, so damage loaded earlier cannot carry over.
        const auto target = PlayData::create(project(kProject).get());
        target->loadData(save, true, true, true);
        // Loading alone might leave a bad record unnoticed, so the loaded state is also reset,
        // adjusted, advanced and saved.
        target->reset(false);
        target->adjustData();
        target->update(0.016f);
        rapidjson::Document again;
        target->saveData(again.GetAllocator());
        ++loaded;
    }
    EXPECT_GT(loaded, 50) << "the corpus should exercise the loader, not only the parser";
}

}  // namespace
}  // namespace zerv::data
