/*
 * Checks how transition links and screens are read from JSON and then queried as a flow. The link
 * tests feed single link texts to FlowLinkData::create; the flow tests build a document through
 * makeFlow or directly, then ask for the start scene, a scene's outgoing links or a link's target.
 * Links name screen ids while those queries work in scene ids, so the tests that resolve a scene
 * supply both lists. Where a logged message is checked, the LogCapture is created before the call
 * that should write it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "SceneChangeJson.h"
#include "data/TransitionFlowData.h"

namespace zerv::data {
namespace {

using test::flowLinkText;
using test::inputConditionJson;
using test::LogCapture;
using test::parseJson;
using test::screenText;
using test::setMember;

// Pastes the given JSON texts unchanged and in order, so a test can slip in an incomplete entry
// and can rely on vector order being file order.
engine::RefPtr<TransitionFlowData> makeFlow(const std::vector<std::string>& links,
                                            const std::vector<std::string>& screens) {
    std::string text = R"({"flowLinkList": [)";
    // The comma goes before every element but the first: no links give [] and two give [a,b], with
    // no trailing comma for the parser to reject.
    for (size_t i = 0; i < links.size(); ++i) text += (i ? "," : "") + links[i];
    text += R"(], "flowScreenList": [)";
    for (size_t i = 0; i < screens.size(); ++i) text += (i ? "," : "") + screens[i];
    text += "]}";
    return TransitionFlowData::create(parseJson(text));
}

TEST(FlowLinkData, ReadsItsConditionsAndSettings) {
    const auto link = FlowLinkData::create(parseJson(flowLinkText(17, R"("screenIdPair": [1, 2])", 4)));
    ASSERT_NE(link, nullptr);
    // The link's id is also the id of its scene-change settings.
    EXPECT_EQ(link->getId(), 17);
    EXPECT_EQ(link->getPreMoveBgmId(), 4);
    EXPECT_EQ(link->getPriority(), 4);
    EXPECT_EQ(link->getscreenIdPair(), (std::vector<int>{1, 2}));
    EXPECT_EQ(link->getFromScreenId(), 1);
    EXPECT_EQ(link->getToScreenId(), 2);
    EXPECT_EQ(link->getStartPointGroup(), 2);
    EXPECT_EQ(link->getChangeConditionType(), FlowLinkData::EnumChangeConditionType::Any);
    EXPECT_FALSE(link->getNoInput());
    EXPECT_TRUE(link->getUseInput());
    EXPECT_EQ(link->getInputConditionList().size(), 1u);
    EXPECT_TRUE(link->getSceneTerminated());
    EXPECT_TRUE(link->getTimeElapsed());
    EXPECT_EQ(link->getTimeElapsed300(), 900);
    EXPECT_TRUE(link->getSwitchVariableChanged());
    ASSERT_EQ(link->getSwitchVariableConditionList().size(), 1u);
    EXPECT_EQ(link->getMemo(), "to the castle");
}

// Each typeIdPair entry is itself a pair whose second number is the screen id, so [[0, 3], [0, 5]]
// reads as {3, 5}. When screenIdPair is present as well it is ignored: 8 and 9 do not appear. An
// entry that is not a pair, or having neither member, makes the whole link fail.
TEST(FlowLinkData, ScreenPairComesFromTypeIdPairFirst) {
    struct Case {
        const char* pairMembers;
        bool loads;
        std::vector<int> pair;
    };
    const Case cases[] = {
        {R"("typeIdPair": [[0, 3], [0, 5]])", true, {3, 5}},
        {R"("typeIdPair": [[0, 3], [0, 5]], "screenIdPair": [8, 9])", true, {3, 5}},
        {R"("screenIdPair": [8, 9])", true, {8, 9}},
        {R"("typeIdPair": [[0, 3], 5])", false, {}},
        {R"("memoOnly": 1)", false, {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const auto link = FlowLinkData::create(parseJson(flowLinkText(1, c.pairMembers)));
        // Comparing with the expected outcome first means the pair is read only from a link that
        // loaded. The empty vectors of the failing cases are never compared.
        ASSERT_EQ(link != nullptr, c.loads) << c.pairMembers;
        if (link) {
            EXPECT_EQ(link->getscreenIdPair(), c.pair) << c.pairMembers;
        }
    }
}

// A pair with a single id still loads, so a caller can meet a link without a target. Index 0 holds
// 8; index 1 does not exist and reads as -1.
TEST(FlowLinkData, AScreenIndexOutsideThePairIsLoggedNotRead) {
    const auto link = FlowLinkData::create(parseJson(flowLinkText(1, R"("screenIdPair": [8])")));
    ASSERT_NE(link, nullptr);
    // Created after the link has loaded, so the message found below comes from the getter and not
    // from loading.
    LogCapture log;
    EXPECT_EQ(link->getToScreenId(), -1);
    EXPECT_TRUE(log.contains("transition link 1 has no screen id at index 1"));
}

TEST(FlowLinkData, MissingSettingsRejectTheLink) {
    for (const char* key : {"postMoveBgmChangeTiming", "id", "priority", "inputConditionList",
                            "switchVariableConditionList", "memo", "timeElapsed300"}) {
        // Parsed anew for each key, because removing a member changes the document and the losses
        // would otherwise add up.
        rapidjson::Document json = parseJson(flowLinkText(1, R"("screenIdPair": [1, 2])"));
        // RemoveMember returns false for a member that is not there. Asserting on it proves that
        // the text had the key, so the refusal below is due to its loss.
        ASSERT_TRUE(json.RemoveMember(key)) << key;
        LogCapture log;
        EXPECT_EQ(FlowLinkData::create(json), nullptr) << key;
        EXPECT_TRUE(log.contains(key)) << key;
    }
}

// The flag of a condition tells whether it joins the one after it. Conditions 1 and 2 join onward
// and 3 does not, which closes the group {1, 2, 3}. Condition 4 asks to join a next one that does
// not exist, and the end of the list closes its group {4}.
TEST(FlowLinkData, InputConditionsGroupAtEachConditionThatDoesNotJoinTheNext) {
    rapidjson::Document json = parseJson(flowLinkText(1, R"("screenIdPair": [1, 2])"));
    setMember(json, "inputConditionList",
              "[" + inputConditionJson(1, true) + "," + inputConditionJson(2, true) + "," +
                  inputConditionJson(3, false) + "," + inputConditionJson(4, true) + "]");
    const auto link = FlowLinkData::create(json);
    ASSERT_NE(link, nullptr);
    const auto& groups = link->getInputConditionGroupList();
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[0].size(), 3u);
    EXPECT_EQ(groups[0][2]->getId(), 3u);
    ASSERT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(groups[1][0]->getId(), 4u);
}

// The first number of a typeIdPair entry must be 0 at both ends: link 2 fails this at its start
// and link 3 at its end. Link 5 has only one end and is left out too. Link 4 carries plain screen
// ids without types and is accepted.
TEST(TransitionFlowData, OnlyLinksBetweenScenesEnterTheFlow) {
    LogCapture log;
    const auto flow = makeFlow(
        {
            flowLinkText(1, R"("typeIdPair": [[0, 3], [0, 5]])"),
            flowLinkText(2, R"("typeIdPair": [[1, 3], [0, 5]])"),
            flowLinkText(3, R"("typeIdPair": [[0, 3], [2, 5]])"),
            flowLinkText(4, R"("screenIdPair": [3, 5])"),
            flowLinkText(5, R"("typeIdPair": [[0, 3]])"),
            // Fails to load: no screens at all.
            flowLinkText(6, R"("memoOnly": 1)"),
        },
        {});
    ASSERT_NE(flow, nullptr);
    std::vector<int> ids;
    for (const auto& link : flow->getFlowLinkList()) ids.push_back(link->getId());
    EXPECT_EQ(ids, (std::vector<int>{1, 4}));
    // The lookup by id hands out the very object the list holds. Link 4 sits at index 1 because
    // links left out leave no gap.
    EXPECT_EQ(flow->getFlowLinkData(4), flow->getFlowLinkList()[1].get());
    EXPECT_EQ(flow->getFlowLinkData(2), nullptr);
    // The element number is the zero-based place in the file's list, so link 6 is reported as
    // element 5.
    EXPECT_TRUE(log.contains("transition flow: link (element 5) failed to load"));
}

// Two screens share id 4. Both stay in the list, but the lookup stops at the first, giving 10 and
// not 20. Screen 5 lacks its sceneMenuId and is dropped with a message, which leaves two.
TEST(TransitionFlowData, ScreensAreFoundFirstInFileOrder) {
    LogCapture log;
    const auto flow = makeFlow({}, {screenText(4, 10), R"({"id": 5, "scene": true})", screenText(4, 20)});
    ASSERT_EQ(flow->getFlowScreenList().size(), 2u);
    ASSERT_NE(flow->getFlowScreenData(4), nullptr);
    EXPECT_EQ(flow->getFlowScreenData(4)->getSceneMenuId(), 10);
    EXPECT_EQ(flow->getFlowScreenData(5), nullptr);
    EXPECT_TRUE(log.contains("\"sceneMenuId\""));
}

// Both lists may be absent without failing the flow. Callers get an object whose queries answer
// with empty, null or nullopt.
TEST(TransitionFlowData, AnEmptyOrMissingFlowHasNoLinksScreensOrStart) {
    LogCapture log;
    const auto flow = TransitionFlowData::create(parseJson("{}"));
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(flow->getFlowLinkList().empty());
    EXPECT_EQ(flow->getFlowScreenData(1), nullptr);
    EXPECT_EQ(flow->getStartLink(), nullptr);
    EXPECT_EQ(flow->getStartSceneId(), std::nullopt);
    EXPECT_TRUE(log.contains("no start screen"));
}

TEST(TransitionFlowData, TheStartSceneIsTheTargetOfTheFirstLinkLeavingTheStartScreen) {
    // Screen 1 is the start; links 10 and 11 leave it, 10 first in the list.
    const auto flow = makeFlow(
        {
            flowLinkText(12, R"("screenIdPair": [2, 3])", 9),
            flowLinkText(10, R"("screenIdPair": [1, 2])"),
            flowLinkText(11, R"("screenIdPair": [1, 3])", 5),
        },
        {screenText(2, 100), screenText(1, FlowScreenData::SCENE_MENU_ID_START), screenText(3, 300)});
    // The start screen is recognised by its scene menu id, not by its place in the list. Link 12
    // comes first and has priority 9 but leaves screen 2, so link 10 is chosen; it leads to screen
    // 2, which stands for scene 100.
    ASSERT_NE(flow->getStartLink(), nullptr);
    EXPECT_EQ(flow->getStartLink()->getId(), 10);
    EXPECT_EQ(flow->getStartSceneId(), 100);
}

TEST(TransitionFlowData, SceneLinksAreTriedByDescendingPriorityThenListOrder) {
    const auto flow = makeFlow(
        {
            flowLinkText(1, R"("screenIdPair": [1, 2])", 0),
            flowLinkText(2, R"("screenIdPair": [1, 3])", 5),
            flowLinkText(3, R"("screenIdPair": [2, 1])", 9),
            flowLinkText(4, R"("screenIdPair": [1, 2])", 5),
            // A second screen standing for the same scene.
            flowLinkText(5, R"("screenIdPair": [4, 2])", 1),
        },
        {screenText(1, 100), screenText(2, 200), screenText(3, 300), screenText(4, 100)});
    std::vector<int> ids;
    for (const FlowLinkData* link : flow->getSceneLinks(100)) ids.push_back(link->getId());
    // Scene 100 is shown by screens 1 and 4, so links 1, 2, 4 and 5 qualify, while link 3 leaves
    // screen 2 and is out despite its priority 9. Links 2 and 4 tie at 5 and keep list order, then
    // come 5 with priority 1 and 1 with priority 0.
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 5, 1}));
    EXPECT_EQ(flow->getTargetSceneId(*flow->getFlowLinkData(2)), 300);
    EXPECT_TRUE(flow->getSceneLinks(999).empty());
}

// Loading does not check that a link's target screen exists. The gap shows only when the target is
// asked for, so callers have to handle nullopt.
TEST(TransitionFlowData, ALinkToAMissingScreenHasNoTarget) {
    const auto flow = makeFlow({flowLinkText(1, R"("screenIdPair": [1, 7])")}, {screenText(1, 100)});
    LogCapture log;
    EXPECT_EQ(flow->getTargetSceneId(*flow->getFlowLinkData(1)), std::nullopt);
    EXPECT_TRUE(log.contains("transition link 1 leads to no screen"));
}

}  // namespace
}  // namespace zerv::data
