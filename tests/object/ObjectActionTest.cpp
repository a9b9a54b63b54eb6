// Actions of objects: the command dispatcher, link evaluation and action
// switching, on a small project written here.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../input/ControllerTestSupport.h"
#include "ObjectTestSupport.h"
#include "animation/AnimationMotion.h"
#include "animation/BasePlayer.h"
#include "data/AnimationData.h"
#include "data/MotionData.h"
#include "data/ObjectCommandData.h"
#include "debug/DebugExecuteLogWindow.h"
#include "input/InputDataRaw.h"
#include "object/ObjectAction.h"
#include "object/ObjectMovement.h"

using namespace objecttest;
using zerv::Object;
using zerv::ObjectAction;

namespace {

// Animation 10: motion 1 of two frames of 0.1 s, motion 2 of one; both
// face right and left. Animation 11 holds only direction records for the
// fallback rules: motion 1 the candidates, motion 2 the shown ones.
const char* const kActionProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "hero", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [
       {"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1, "directionBit": 80,
         "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100},
                       {"id": 2, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]},
       {"id": 2, "name": "run", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1, "directionBit": 80,
         "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}]}]}]},
    {"id": 11, "name": "directions", "folder": false, "type": 0, "resourceInfoList": [],
     "motionList": [
       {"id": 1, "name": "single", "directionList": [
         {"id": 1, "name": "left and right", "directionBit": 80}, {"id": 2, "name": "left", "directionBit": 16}]},
       {"id": 2, "name": "kept", "directionList": [
         {"id": 1, "name": "bottom row", "directionBit": 14}, {"id": 2, "name": "left column", "directionBit": 146}]},
       {"id": 3, "name": "groups", "directionList": [
         {"id": 1, "name": "4 and 7", "directionBit": 144}, {"id": 2, "name": "2 and 3", "directionBit": 12}]},
       {"id": 9, "name": "shown", "directionList": [
         {"id": 1, "name": "2 and 8", "directionBit": 260}, {"id": 2, "name": "8 and 9", "directionBit": 768},
         {"id": 3, "name": "6", "directionBit": 64}, {"id": 4, "name": "1 only", "directionBit": 2}]}]}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "movableWhenJumping": true,
     "actionList": [
       {"id": 1, "name": "Stand", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100, "turnSpeed": 100,
        "objCommandList": [
          {"id": 1, "commandType": 35, "ignored": true},
          {"id": 2, "commandType": 11, "disappearObjectRecover": {"objectId": -1}},
          {"id": 3, "commandType": 34, "wait": {"duration300": 30}},
          {"id": 4, "commandType": 35}]},
       {"id": 2, "name": "Run", "animMotionId": 2, "moveSpeed": 50, "upDownMoveSpeed": 40, "turnSpeed": 30},
       {"id": 3, "name": "Carry", "animMotionId": 2, "takeOverMotion": true, "moveSpeed": 100,
        "upDownMoveSpeed": 100, "turnSpeed": 100},
       {"id": 4, "name": "Jump", "animMotionId": 1, "jumpable": true, "moveSpeed": 100, "upDownMoveSpeed": 100,
        "turnSpeed": 100},
       {"id": 5, "name": "Stand again", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100,
        "turnSpeed": 100}],
     "actionLinkList": [
       {"id": 1, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0,
        "linkConditionList": [{"id": 1, "type": 16, "condAnd": false, "waitTime": {"time": 0}}]}]},
    {"id": 2, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [
       {"id": 1, "name": "Idle", "objCommandList": [
         {"id": 1, "commandType": 12, "instanceConfigurable": true}, {"id": 2, "commandType": 35}]},
       {"id": 2, "name": "Other"}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

engine::RefPtr<zerv::data::ObjectCommandData> command(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return zerv::data::ObjectCommandData::create(doc);
}

// A malformed record is reported with its text, but the helper still goes on to return a link. The
// check is an EXPECT because gtest's ASSERT macros need a function that returns void.
engine::RefPtr<zerv::data::ObjectActionLinkData> link(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    EXPECT_FALSE(doc.HasParseError()) << json;
    return zerv::data::ObjectActionLinkData::create(doc);
}

// Lists the queue's command ids in queue order. An empty entry becomes 0 instead of being skipped,
// so the result has the queue's length and a hole in it shows up in a comparison.
std::vector<uint32_t> idsOf(const ObjectAction::CommandList& list) {
    std::vector<uint32_t> ids;
    for (const auto& entry : list) ids.push_back(entry ? entry->getId() : 0);
    return ids;
}

// An action whose plugin commands answer result codes chosen by the test
// (per command id, one per run, the last repeated), and whose Disable
// executor runs a hook.
class ScriptedAction : public ObjectAction {
public:
    // Passes false and -1 to init, where the common-action test passes true and 1 to create, so a
    // scripted action is set up as an ordinary one.
    static engine::RefPtr<ScriptedAction> make(Object* owner, zerv::data::ObjectActionData* data) {
        engine::RefPtr<ScriptedAction> action(new ScriptedAction());
        action->init(data, owner, false, -1);
        return action;
    }
    // Notes the command first, then takes the next scripted answer. With codes {1, 0} the first
    // run answers 1, the second 0, and later ones 0 again, because the last code is not erased. An
    // id without a script gets an empty list from the map lookup and answers Finished.
    int execActionCustom(zerv::data::ObjectCommandData* command) override {
        ran.push_back(command->getId());
        std::vector<int>& answers = codes[command->getId()];
        if (answers.empty()) return Finished;
        const int code = answers.front();
        if (answers.size() > 1) answers.erase(answers.begin());
        return code;
    }
    // The id is noted before the hook runs, because a hook may remove the object that owns this
    // action. The run is then on record whatever the hook does.
    void execActionDisable(zerv::data::ObjectCommandData* command) override {
        ran.push_back(command->getId());
        if (onDisable) onDisable();
    }

    std::map<uint32_t, std::vector<int>> codes;
    // Called in the middle of a command run, which lets a test look at state that is there just
    // for that run, or change the object under the dispatcher. When left empty, the Disable
    // command is simply recorded.
    std::function<void()> onDisable;
    // Ids in the order of execution, shared by both executors. It grows over several updates, so a
    // test that looks at one update by itself clears it first.
    std::vector<uint32_t> ran;
};

class ObjectActionTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kActionProject; }

    // The base fixture has to succeed first. A fatal failure in its SetUp leaves just that
    // function, so it is asked for here before going on. The console belongs to a singleton and
    // can still hold lines from earlier work, hence the clearing.
    void SetUp() override {
        ObjectFixture::SetUp();
        if (HasFatalFailure()) return;
        console()->clear();
    }

    static zerv::DebugExecuteLogWindow* console() {
        return zerv::DebugManager::getInstance()->getDebugExecuteLogWindow();
    }
    // The console's lines since the test began, without their numbers.
    static std::vector<std::string> logged() {
        std::vector<std::string> lines;
        // The line number takes up the first five characters. A line shorter than that would make
        // substr throw std::out_of_range, so a change to the console's prefix has to be followed
        // here.
        for (const std::string& line : console()->getLineList()) lines.push_back(line.substr(5));
        return lines;
    }

    // The hero's current action replaced by a scripted one running the
    // plugin commands with these ids.
    ScriptedAction* scripted(Object* hero, const std::vector<uint32_t>& pluginIds) {
        // Built on the data of action 2, which is why the console calls a scripted action "Run"
        // even though the hero starts in "Stand".
        engine::RefPtr<ScriptedAction> action = ScriptedAction::make(hero, hero->getObjectAction(2)->getObjectActionData());
        ObjectAction::CommandList list;
        for (uint32_t id : pluginIds)
            list.push_back(command(R"({"commandType": 1000, "id": )" + std::to_string(id) + R"(, "custom": {}})"));
        action->setObjCommandList(std::move(list));
        // The table is edited as a local copy and handed back, so the hero sees the new action
        // once setObjectActionList has run. The table's reference keeps the action alive after the
        // local one ends, and the returned pointer is good as long as the hero keeps that table.
        Object::ObjectActionList actions = hero->getObjectActionList();
        actions.set(2, action);
        hero->setObjectActionList(std::move(actions));
        // Made current directly, without Object::setup, so the queue filled above is not replaced
        // by the refill that comes with entering an action.
        hero->setCurrentObjectAction(action.get());
        return action.get();
    }

    // Input: the built-in operation keys A (1) and the four directions
    // (9 up, 10 down, 11 left, 12 right) on the keyboard.
    void startInput() {
        using controllertest::pcKey;
        input = InputManager::getInstance();
        ASSERT_TRUE(input->init(controllertest::mapping({{1, 1, -1, -1, -1, pcKey(CODE_A)},
                                                         {2, 9, -1, -1, -1, pcKey(CODE_UP)},
                                                         {3, 10, -1, -1, -1, pcKey(CODE_DOWN)},
                                                         {4, 11, -1, -1, -1, pcKey(CODE_LEFT)},
                                                         {5, 12, -1, -1, -1, pcKey(CODE_RIGHT)}})
                                    .get()));
    }
    // Holds the keys (internal codes) from this frame on.
    void hold(const std::vector<int>& codes) {
        // The keys are registered together before the one update, so a combination such as left
        // and down arrives in the same frame. They stay down afterwards until they are released or
        // the input is reset.
        for (int code : codes) input->getInputDataRaw()->registerKeyPressed(code, 0);
        input->update(kFrame);
    }

    static constexpr int CODE_A = 118, CODE_UP = 115, CODE_DOWN = 116, CODE_LEFT = 10, CODE_RIGHT = 117;
    // Null until startInput has run, so a test has to call that before hold.
    InputManager* input = nullptr;
};

// --- dispatcher -----------------------------------------------------------------------------------------

TEST_F(ObjectActionTest, AWaitHoldsTheRunAndTheLinksUntilItHasPassed) {
    Object* hero = make(1);
    ASSERT_NE(hero, nullptr);
    ObjectAction* stand = hero->getCurrentObjectAction();
    ASSERT_EQ(stand->getId(), 1);

    // The first update finishes the set-up and does not try the links.
    hero->update(kFrame);
    // Command 1 is marked ignored and leaves no line. The wait is logged and taken off the queue
    // at once, so what remains is command 4, with the hold flag telling that the run was cut
    // short.
    EXPECT_EQ(logged(), (std::vector<std::string>{"[Hero->Stand]:Restore Destroyed Object", "[Hero->Stand]:Wait"}));
    EXPECT_EQ(idsOf(stand->getObjCommandList()), std::vector<uint32_t>{4});
    EXPECT_TRUE(stand->getHasHoldCommandList());

    // The wait is 30 units of 1/300 s, that is 0.1 s. Updates two to six still fall within it, and
    // the End Scene command must stay queued through them.
    for (int frame = 2; frame <= 6; ++frame) hero->update(kFrame);  // the object waits 0.1 s
    EXPECT_EQ(idsOf(stand->getObjCommandList()), std::vector<uint32_t>{4});

    hero->update(kFrame);  // the hold keeps the link (always true) from firing; End Scene runs
    EXPECT_EQ(hero->getCurrentObjectAction()->getId(), 1);
    EXPECT_EQ(logged().back(), "[Hero->Stand]:End Scene");
    EXPECT_TRUE(stand->getObjCommandList().empty());

    // No hold is left over from the update before, so the links are tried again. The hero's link
    // needs a wait of 0 s, which holds, and leads from action 1 to action 2.
    hero->update(kFrame);
    EXPECT_EQ(hero->getCurrentObjectAction()->getId(), 2);
}

// Pins what the dispatcher does with an executor's answer: 1 keeps the command and goes on, 2
// keeps it and ends the run with the hold flag set, 3 drops it and ends the run, and 0 or an
// unknown code such as 7 drops it and goes on.
TEST_F(ObjectActionTest, ResultCodesKeepHoldOrStopTheRun) {
    struct Case {
        const char* name;
        std::map<uint32_t, std::vector<int>> codes;
        std::vector<uint32_t> ranFirst, queueAfterFirst, ranSecond;
        bool hold;
    };
    // In the first case commands 1 and 2 both answer 1 and command 3 finishes, which leaves {1, 2}
    // in their old order for the second update. In the hold case command 1 answers 2 and then 0,
    // so the second update runs 1, 2 and 3 in one go.
    const Case cases[] = {
        {"two keeps stay in front in order", {{1, {1}}, {2, {1, 0}}}, {1, 2, 3}, {1, 2}, {1, 2}, false},
        {"a hold keeps the command and ends the run", {{1, {2, 0}}}, {1}, {1, 2, 3}, {1, 2, 3}, true},
        {"a stop finishes the command and ends the run", {{1, {3}}}, {1}, {2, 3}, {2, 3}, false},
        {"other codes finish", {{1, {7}}}, {1, 2, 3}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* hero = make(1);
        ScriptedAction* action = scripted(hero, {1, 2, 3});
        action->codes = c.codes;
        console()->clear();
        action->update(kFrame);
        EXPECT_EQ(action->ran, c.ranFirst);
        // One console line per executed command, whatever its answer: a command that is kept or
        // held is logged just like one that finishes.
        EXPECT_EQ(logged().size(), c.ranFirst.size());
        EXPECT_EQ(idsOf(action->getObjCommandList()), c.queueAfterFirst);
        EXPECT_EQ(action->getHasHoldCommandList(), c.hold);
        action->ran.clear();
        action->update(kFrame);
        EXPECT_EQ(action->ran, c.ranSecond);
        hero->removeSelf(false, true);
    }
}

TEST_F(ObjectActionTest, TheActionWaitCounterDropsFivePerFrameAndBlocksCommands) {
    Object* hero = make(1);
    ScriptedAction* action = scripted(hero, {1});
    // The first update takes 8 down to 3, which is still above zero, so the command is blocked.
    // The second would reach -2 but stops at 0, and the command runs in that same update. The
    // action's duration counts both frames, the blocked one included.
    action->setWaitDuration300(8);
    action->update(kFrame);
    EXPECT_EQ(action->getWaitDuration300(), 3);
    EXPECT_TRUE(action->ran.empty());
    action->update(kFrame);
    EXPECT_EQ(action->getWaitDuration300(), 0);
    EXPECT_EQ(action->ran, std::vector<uint32_t>{1});
    EXPECT_FLOAT_EQ(action->getDuration(), 2 * kFrame);
}

TEST_F(ObjectActionTest, TheSaveSwitchIsReadOnlyForOneGuardedRunOnly) {
    Object* hero = make(1);
    ScriptedAction* action = scripted(hero, {});
    zerv::data::PlaySwitchData* save = manager->getPlayData()->getCommonSwitchData(
        static_cast<int>(zerv::data::EnumProjectSystemSwitch::SaveFile));
    ASSERT_NE(save, nullptr);
    std::vector<bool> seen;
    // Reads the switch while the command is executing. After the update it is writable again, so a
    // check from outside could not tell whether the guard had worked.
    action->onDisable = [&] { seen.push_back(save->getReadOnly()); };

    action->setDisableChangingFileSaveSwitchNextExecOtherAction(true);
    action->setObjCommandList({command(R"({"commandType": 12, "id": 5})")});
    action->update(kFrame);
    EXPECT_FALSE(save->getReadOnly());
    // The guard clears itself after one run. The second command therefore finds the switch
    // writable, which gives the false at the end of the expected list.
    EXPECT_FALSE(action->getDisableChangingFileSaveSwitchNextExecOtherAction());
    action->setObjCommandList({command(R"({"commandType": 12, "id": 6})")});
    action->update(kFrame);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ObjectActionTest, AnExecutorThatRemovesItsOwnerEndsTheRunSafely) {
    Object* hero = make(1);
    ScriptedAction* action = scripted(hero, {});
    action->setObjCommandList({command(R"({"commandType": 12, "id": 5})"), command(R"({"commandType": 12, "id": 6})")});
    action->onDisable = [hero] { hero->removeSelf(false, true); };
    // Removing the hero can release its actions, this one among them. The extra reference keeps
    // the action alive while update unwinds and for the checks below. The hero pointer itself is
    // not used again after the update.
    const engine::RefPtr<ObjectAction> watch(action);
    action->update(kFrame);
    // The command that removed the owner is logged; the next one waits.
    EXPECT_EQ(action->ran, std::vector<uint32_t>{5});
    EXPECT_EQ(logged(), std::vector<std::string>{"[Hero->Run]:Disable Object"});
    // The run stops as soon as the owner is gone. Command 6 stays in the queue unexecuted, since
    // running it would mean working on an object that has been removed.
    EXPECT_EQ(idsOf(action->getObjCommandList()), std::vector<uint32_t>{6});
    EXPECT_TRUE(layer->getObjectList().empty());
}

TEST_F(ObjectActionTest, EnteringAnActionRefillsItStayingKeepsIt) {
    Object* hero = make(1);
    ObjectAction* stand = hero->getCurrentObjectAction();
    stand->update(kFrame);  // runs up to the wait
    ASSERT_EQ(idsOf(stand->getObjCommandList()), std::vector<uint32_t>{4});

    // An action id of -1 asks for no change, so the current action keeps its shortened queue and
    // its running time.
    hero->setup(-1, -1, -1, false);  // stays
    EXPECT_EQ(idsOf(stand->getObjCommandList()), std::vector<uint32_t>{4});
    EXPECT_FLOAT_EQ(stand->getDuration(), kFrame);

    hero->setup(2, -1, -1, false);
    hero->setup(1, -1, -1, false);
    // Going to action 2 and back enters "Stand" anew. The same action object gets its full list
    // again, including the ignored command 1, which shows that ignored commands are left out when
    // the queue runs and not when it is filled. The duration starts again from zero.
    EXPECT_EQ(idsOf(stand->getObjCommandList()), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(stand->getDuration(), 0.0f);
}

TEST_F(ObjectActionTest, PlacedObjectsRunTheirOwnInstanceConfigurableCommands) {
    const zerv::data::ObjectActionData* idle = project->getObjectData(2)->getActionData(1);
    ASSERT_NE(idle, nullptr);
    struct Case {
        const char* name;
        int objectId;
        bool override;
        std::vector<uint32_t> ids;
        std::vector<int> types;
        bool logged;
    };
    // The placement's command 1 is an End Scene (35) in place of the
    // definition's Disable (12).
    const Case cases[] = {
        {"a placed object takes its own command", 2, true, {1, 2}, {35, 35}, false},
        {"a start point keeps the definition's", 99999999, true, {1, 2}, {12, 35}, false},
        {"a missing override skips the command", 2, false, {2}, {35}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = placementOf(
            (R"({"id": 30, "name": "placed crate", "partType": 0, "objectId": )" + std::to_string(c.objectId) + "}")
                .c_str());
        engine::RefPtr<Object> crate = Object::create(layer, 2, -1, engine::Vec2(10, 10), engine::Vec2(1, 1), 0, -1,
                                                      -1, -1, -1);
        // The placement has to be attached before the list is built, because the choice between
        // the definition's command and the override depends on it, and the log message takes the
        // placement's name.
        crate->setScenePartObjectData(placement.get());
        ObjectAction::CommandTable overrides;
        if (c.override) overrides.set(1, command(R"({"commandType": 35, "id": 1})"));
        // Created inside the loop, so a message from one case cannot satisfy the check of the
        // next.
        LogCapture log;
        const ObjectAction::CommandTable list =
            ObjectAction::getObjCommandListByInstanceConfigurable(&idle->getObjCommandList(), &overrides, crate.get());
        std::vector<uint32_t> ids;
        std::vector<int> types;
        for (const auto& [id, entry] : list) {
            ids.push_back(static_cast<uint32_t>(id));
            types.push_back(static_cast<int>(entry->getCommandType()));
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(log.contains("\"placed crate\": no placed command 1"), c.logged);
    }
}

// --- links ----------------------------------------------------------------------------------------------

TEST_F(ObjectActionTest, ChangeTypesCombineInputAndConditions) {
    startInput();
    // Conditions: none, one that holds (waited 0 s), one that fails (waited
    // 99 s), one that would hold but is ignored.
    const std::map<std::string, std::string> conditions = {
        {"none", "[]"},
        {"true", R"([{"id": 1, "type": 16, "condAnd": false, "waitTime": {"time": 0}}])"},
        {"false", R"([{"id": 1, "type": 16, "condAnd": false, "waitTime": {"time": 99}}])"},
        {"ignored", R"([{"id": 1, "type": 16, "ignored": true, "condAnd": false, "waitTime": {"time": 0}}])"},
    };
    struct Case {
        int type;
        bool held;
        bool noInput, useInput;
        const char* conditions;
        bool fires;
    };
    // Type 0 needs both input and conditions, and an empty condition list does not stand in its
    // way. Type 1 is content with either, but there an empty or wholly ignored list does not count
    // as fulfilled. Type 2 fires on the finished animation and type 3 regardless, both even with a
    // failing condition. Type 4 does not fire although key and condition both hold. With noInput
    // the link wants no key held.
    const Case cases[] = {
        {0, true, false, true, "none", true},       {0, false, false, true, "none", false},
        {0, true, false, true, "true", true},       {0, false, false, true, "true", false},
        {0, true, false, true, "false", false},     {0, false, false, false, "true", true},
        {0, false, false, false, "false", false},   {0, false, true, false, "none", true},
        {0, false, true, false, "true", true},      {0, true, true, false, "true", false},
        {0, true, false, true, "ignored", true},    {0, false, false, true, "ignored", false},
        {1, true, false, true, "false", true},      {1, false, false, true, "true", true},
        {1, false, false, true, "false", false},    {1, false, false, true, "none", false},
        {1, false, false, false, "ignored", false}, {2, false, false, false, "false", true},
        {3, false, false, false, "false", true},    {3, true, false, true, "none", true},
        {4, true, false, true, "true", false},
    };
    Object* crate = make(2);  // no player: the animation counts as finished
    ObjectAction* idle = crate->getCurrentObjectAction();
    bool held = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.held ? " held" : " free")
                                        << (c.noInput ? " noInput" : "") << (c.useInput ? " useInput" : "")
                                        << " conditions " << c.conditions);
        // The key state carries over from case to case in the input manager, so keys are touched
        // just when a case wants something different from the one before.
        if (c.held != held) {
            if (c.held)
                hold({CODE_A});
            else {
                input->getInputDataRaw()->registerKeyReleased(CODE_A, 0);
                input->update(kFrame);
                input->update(kFrame);  // the release itself counts as input for a frame
            }
            held = c.held;
        }
        const std::string text =
            R"({"id": 7, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": )" + std::to_string(c.type) +
            R"(, "noInput": )" + (c.noInput ? "true" : "false") + R"(, "useInput": )" +
            (c.useInput ? "true" : "false") +
            R"(, "inputConditionList": [{"id": 1, "operationKeyId": 1, "triggerType": 0, "condAnd": false,
                 "directionBit": 0, "directionInputType": 0, "useKey": true, "acceptFrameCount": 0}],
               "linkConditionList": )" +
            conditions.at(c.conditions) + "}";
        // The new link takes the place of the previous case's. If a type 3 link were left behind,
        // it would fire in the type 4 case that follows and hide the result expected there.
        idle->registActionLink({link(text)});
        // The check stores the link that fired. Without this reset, a link stored by an earlier
        // case would still be there in a case that must not fire.
        idle->setObjectActionLinkData(nullptr);
        EXPECT_EQ(idle->checkActionLinkCondition(), c.fires ? 2 : -1);
        EXPECT_EQ(idle->getObjectActionLinkData() != nullptr, c.fires);
    }
}

TEST_F(ObjectActionTest, LinksAreTriedByPriorityAndTheFirstGatheredWinsATie) {
    Object* crate = make(2);
    ObjectAction* idle = crate->getCurrentObjectAction();
    const auto always = [](int id, int priority, int target) {
        return link(R"({"id": )" + std::to_string(id) + R"(, "actionIdPair": [1, )" + std::to_string(target) +
                    R"(], "priority": )" + std::to_string(priority) + R"(, "changeConditionType": 3})");
    };
    // Higher numbers come first: links 1 and 3 share priority 3 and keep the order they were
    // registered in, then link 4 with 2 and link 2 with 1. The targets 11 to 14 are not actions of
    // the crate, and the check merely returns the number.
    idle->registActionLink({always(1, 3, 11), always(2, 1, 12), always(3, 3, 13), always(4, 2, 14)});
    std::vector<uint32_t> order;
    for (const auto& [priority, links] : idle->getNextObjectActionLinkList()) {
        for (const auto& entry : links) order.push_back(entry->getId());
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 4, 2}));
    EXPECT_EQ(idle->checkActionLinkCondition(), 11);
    EXPECT_EQ(idle->getObjectActionLinkData()->getId(), 1u);
}

TEST_F(ObjectActionTest, ACommonActionReturnsToThePreviousOrTheInitialAction) {
    Object* hero = make(1);
    // The link written below names action 3 as its target, yet 3 is not expected in either case.
    // For a common action the stored previous action decides: 4 leads back to 4, and -1, meaning
    // none, leads to the hero's initial action 1.
    engine::RefPtr<ObjectAction> common =
        ObjectAction::create(hero->getObjectAction(5)->getObjectActionData(), hero, true, 1);
    ObjectAction::NextLinkList links;
    links.set(0, {link(R"({"id": 1, "actionIdPair": [5, 3], "priority": 0, "changeConditionType": 3})")});
    common->setNextObjectActionLinkList(std::move(links));
    for (const auto& [previous, expected] : std::vector<std::pair<int, int>>{{4, 4}, {-1, 1}}) {
        common->setPreActionID(previous);
        EXPECT_EQ(common->checkActionLinkCondition(), expected) << "previous " << previous;
    }
    // Into a jumpable action, the object's jump starts.
    common->setPreActionID(4);
    // Lowered first, because the loop above has already led into action 4 once and may have raised
    // it. The flag seen afterwards can then come just from the check in between.
    hero->setJumpActionFlag(false);
    common->checkActionLinkCondition();
    EXPECT_TRUE(hero->getJumpActionFlag());
}

TEST_F(ObjectActionTest, DirectionBitsAskTheDirectionKeys) {
    startInput();
    Object* crate = make(2);
    ObjectAction* idle = crate->getCurrentObjectAction();
    struct Case {
        int bits;
        std::vector<int> keys;
        bool holds;
    };
    // Bits are numbered like a numeric keypad: 4 is left, 6 right, 1 down-left and 9 up-right.
    // With several bits set, one match is enough. A diagonal needs both of its keys, while bit 4
    // also accepts left held together with down. Left and right together do not satisfy bit 5.
    const Case cases[] = {
        {(1 << 4) | (1 << 6), {CODE_LEFT}, true},   {(1 << 4) | (1 << 6), {CODE_RIGHT}, true},
        {(1 << 4) | (1 << 6), {CODE_UP}, false},    {1 << 1, {CODE_LEFT}, false},
        {1 << 1, {CODE_LEFT, CODE_DOWN}, true},     {1 << 4, {CODE_LEFT, CODE_DOWN}, true},
        {1 << 9, {CODE_RIGHT, CODE_UP}, true},      {1 << 9, {CODE_UP}, false},
        {1 << 5, {CODE_LEFT, CODE_RIGHT}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.bits << " keys " << c.keys.size());
        // Lets go of the keys of the case before, since hold just adds presses. Otherwise left
        // would still be down when a later case holds right.
        input->reset(true);
        hold(c.keys);
        idle->registActionLink({link(
            R"({"id": 1, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0, "useInput": true,
                "inputConditionList": [{"id": 1, "operationKeyId": 0, "triggerType": 0, "condAnd": false,
                  "directionBit": )" +
            std::to_string(c.bits) + R"(, "directionInputType": 0, "useKey": false, "acceptFrameCount": 0}]})")});
        EXPECT_EQ(idle->checkActionLinkCondition(), c.holds ? 2 : -1);
    }
}

// --- switching ------------------------------------------------------------------------------------------

TEST_F(ObjectActionTest, TheDirectionFallbackPicksByTheRules) {
    Object* hero = make(1);
    zerv::data::AnimationData* animation = project->getAnimationData(11);
    zerv::data::MotionData* shownMotion = animation->getMotionData(9);
    const auto shown = [&](int id) { return shownMotion->getDirectionData(id); };
    struct Case {
        const char* name;
        int motion, moveBits;
        zerv::data::DirectionData* current;
        int expected;  // direction id; 0: the motion's own choice
    };
    // A direction mask has bit n set for keypad digit n. In motion 3 record 1 covers 4 and 7,
    // record 2 covers 2 and 3, and moving with bits 4 and 2 makes both candidates. Showing 2 and 8
    // shares the bottom row with record 2. Showing 8 and 9 has no bottom digit but shares the top
    // row with record 1. Showing 6 has neither, so the right column it shares with digit 3 picks
    // record 2.
    const Case cases[] = {
        {"a single-digit record wins", 1, 1 << 4, animation->getDirectionData(1, 1), 2},
        {"the shown mask stays", 2, 1 << 1, animation->getDirectionData(2, 2), 2},
        {"the bottom row decides first", 3, (1 << 4) | (1 << 2), shown(1), 2},
        {"then the top row", 3, (1 << 4) | (1 << 2), shown(2), 1},
        {"then the columns", 3, (1 << 4) | (1 << 2), shown(3), 2},
        {"fewer than two candidates: the motion", 3, 1 << 4, shown(4), 0},
        {"nothing shown: the motion", 2, 1 << 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zerv::data::MotionData* motion = animation->getMotionData(c.motion);
        // Where the fallback does not apply, the expected record is asked of the motion itself, so
        // these cases check that the call is passed on and not which record the motion picks.
        const zerv::data::DirectionData* expected = c.expected ? motion->getDirectionData(c.expected)
                                                               : motion->getDirectionDataByDirectionBit(c.moveBits, 0);
        EXPECT_EQ(hero->getDirectionData(c.moveBits, 0, motion, c.current), expected);
    }
}

TEST_F(ObjectActionTest, TakingOverTheMotionKeepsItsFrame) {
    struct Case {
        int action;
        int motion;
        int frame;
    };
    // Stand (motion 1) has played into its second frame.
    const Case cases[] = {{3, 1, 1}, {5, 1, 0}, {2, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to action " << c.action);
        Object* hero = make(1);
        // A frame of "Stand" lasts 30/300 s. Eight updates go past the first but not to the end of
        // the second, and the assertion after them makes sure a kept frame can be told from a
        // restarted one.
        for (int frame = 0; frame < 8; ++frame) hero->getPlayer()->update(kFrame);
        ASSERT_EQ(hero->getBasePlayer()->getCurrentAnimationMotion()->getFrameDataNo(), 1);
        hero->setup(c.action, -1, -1, false);
        EXPECT_EQ(hero->getCurrentObjectAction()->getId(), c.action);
        EXPECT_EQ(hero->getCurrentAnimMotionId(), c.motion);
        ASSERT_NE(hero->getBasePlayer(), nullptr);
        // The object has its own access to the base player, which must still match the one inside
        // its player after the switch.
        EXPECT_EQ(hero->getBasePlayer(), hero->getPlayer()->getBasePlayer());
        EXPECT_EQ(hero->getPlayer()->getCurrentActionNo(), c.motion);
        EXPECT_EQ(hero->getBasePlayer()->getCurrentAnimationMotion()->getFrameDataNo(), c.frame);
        hero->removeSelf(false, true);
    }
}

TEST_F(ObjectActionTest, TheNewSpeedsComeAtOnceOrOverVariable31Seconds) {
    for (const double seconds : {0.0, 0.2}) {
        SCOPED_TRACE(testing::Message() << seconds << " s");
        Object* hero = make(1);
        // Set before the switch, because setup decides on entering the action whether the speeds
        // jump or glide.
        variable(hero, EnumObjectSystemVariable::DurationToTakeOverAccelerationMoveSpeed)->setValue(seconds);
        hero->setup(2, -1, -1, false);
        zerv::ObjectMovement* movement = hero->getObjectMovement();
        const auto speeds = [&] {
            return std::vector<float>{movement->getMoveSpeed()->getValue(), movement->getUpDownMoveSpeed()->getValue(),
                                      movement->getTurnSpeed()->getValue()};
        };
        const auto advance = [&](int frames) {
            for (int frame = 0; frame < frames; ++frame) {
                // The three timers are advanced directly and not through the hero's update, so
                // links, commands and movement cannot interfere with the speeds being measured.
                for (auto* timer : {movement->getMoveSpeed(), movement->getUpDownMoveSpeed(), movement->getTurnSpeed()})
                    timer->update(kFrame);
            }
        };
        if (seconds == 0.0) {
            EXPECT_EQ(speeds(), (std::vector<float>{50, 40, 30}));
        } else {
            // Right after the switch the old speeds still apply. The move speed then goes from 100
            // to 50, so about 75 is expected in the middle. Thirteen updates in all carry the
            // timers past the 0.2 s, and there the targets must be met exactly.
            EXPECT_EQ(speeds(), (std::vector<float>{100, 100, 100}));
            advance(7);  // half way
            EXPECT_NEAR(movement->getMoveSpeed()->getValue(), 75.0f, 5.0f);
            advance(6);
            EXPECT_EQ(speeds(), (std::vector<float>{50, 40, 30}));
        }
        hero->removeSelf(false, true);
    }
}

TEST_F(ObjectActionTest, AJumpableActionWhileJumpingKeepsTheOldVelocityForTheJumpTop) {
    Object* hero = make(1);
    zerv::ObjectMovement* movement = hero->getObjectMovement();
    // The jump and its velocity have to be in place before setup, which looks at them while
    // entering the action. The velocity of 7 is moved aside into the kept value and the current
    // one drops to zero. Lowering the action flag first proves that setup raised it.
    hero->setJumping(true);
    movement->setVertVelocity(engine::Vec2(0.0f, 7.0f));
    hero->setJumpActionFlag(false);
    hero->setup(4, -1, -1, false);
    EXPECT_EQ(movement->getVertVelocity(), engine::Vec2::ZERO);
    EXPECT_TRUE(movement->getKeepJumping());
    EXPECT_EQ(movement->getKeepVertVelocity(), engine::Vec2(0.0f, 7.0f));
    EXPECT_TRUE(hero->getJumpActionFlag());
    // Follows from movableWhenJumping, which is true in the hero's project data.
    EXPECT_TRUE(hero->getJumpMovable());
}

}  // namespace
