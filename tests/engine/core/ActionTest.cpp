/*
 * Runs actions on a node of a live scene and checks positions, colours, callbacks and running
 * counts after exact numbers of frames. The fixture starts the scene and adds an empty node; a
 * test then attaches actions and steps the director. Since the first step applies t = 0, an action
 * has advanced by one step fewer than the frames it has seen. End states are covered by a table,
 * while timing, composition, stopping and lifetime have tests of their own.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/ActionManager.h"
#include "engine/core/CallFunc.h"
#include "engine/core/DelayTime.h"
#include "engine/core/FadeIn.h"
#include "engine/core/FadeOut.h"
#include "engine/core/FadeTo.h"
#include "engine/core/Hide.h"
#include "engine/core/MoveBy.h"
#include "engine/core/MoveTo.h"
#include "engine/core/RemoveSelf.h"
#include "engine/core/Repeat.h"
#include "engine/core/RepeatForever.h"
#include "engine/core/RotateBy.h"
#include "engine/core/RotateTo.h"
#include "engine/core/ScaleBy.h"
#include "engine/core/ScaleTo.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Sequence.h"
#include "engine/core/Show.h"
#include "engine/core/Spawn.h"
#include "engine/core/TargetedAction.h"
#include "engine/core/TintTo.h"

using namespace engine;

namespace {

// Actions on a node of a running scene, stepped at the default 1/60 s.
// Frame numbers count mainLoop calls after runAction; float time adds up
// like the game's: 60 steps of 1/60 s make 0.9999997 s, so a 1 s action
// is done in its 62nd step (the first step applies t = 0).
class ActionTest : public CoreTest {
protected:
    void SetUp() override {
        // The purge in the base must come first; done later, it would take away the director that
        // holds the new scene.
        CoreTest::SetUp();
        scene = startScene();
        node = Node::create();
        scene->addChild(node);
    }
    size_t running() const { return node->getNumberOfRunningActions(); }

    RefPtr<Scene> scene;
    RefPtr<Node> node;
};

TEST_F(ActionTest, IntervalTimingAtTheFixedStep) {
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)).get());
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0.0f);  // first step: t = 0
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);
    frames(59);  // 61 steps
    EXPECT_NEAR(node->getPositionX(), 60.0f * 0.9999997f, 1e-4f);
    EXPECT_LT(node->getPositionX(), 60.0f);
    EXPECT_EQ(running(), 1u);
    frames(1);  // 62nd step
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, ActionStartedDuringTheUpdateTakesItsFirstStepNextFrame) {
    int frame = 0;
    // The callback fires in the second frame, after the action manager has had its turn, so the
    // move applies t = 0 in the third frame and reaches x = 1 in the fourth.
    node->schedule(
        [&](float) {
            if (++frame == 1) node->runAction(MoveBy::create(1.0f, Vec2(60, 0)).get());
        },
        "starter");
    frames(1);  // the keyed callback starts its clock
    frames(1);  // runs the action, after the action manager
    EXPECT_EQ(running(), 1u);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);
}

TEST_F(ActionTest, SequenceFinishesTheFirstActionExactlyAtTheSplit) {
    node->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(0.5f, Vec2(0, 30)), nullptr).get());
    frames(30);  // elapsed 0.4833
    EXPECT_LT(node->getPositionX(), 30.0f);
    EXPECT_EQ(node->getPositionY(), 0.0f);
    frames(1);  // elapsed 0.50000018: the split is passed
    EXPECT_EQ(node->getPositionX(), 30.0f);
    // The leftover 0.00000018 s goes to the second move: 30 * 0.00000018 / 0.5 is about 0.00001,
    // hence a y just above zero.
    EXPECT_GT(node->getPositionY(), 0.0f);
    EXPECT_LT(node->getPositionY(), 0.001f);
    frames(31);
    EXPECT_EQ(node->getPosition(), Vec2(30, 30));
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, InstantActionsInASequenceRunWhenReached) {
    std::vector<std::pair<std::string, int>> calls;
    int frame = 0;
    // name is captured by value because the stored callback outlives this call; frame is captured
    // by reference, so a call records the loop counter at the moment it runs.
    auto mark = [&](const char* name) { return CallFunc::create([&, name] { calls.emplace_back(name, frame); }); };
    node->runAction(Sequence::create(mark("a"), DelayTime::create(0.1f), mark("b"), mark("c"), nullptr).get());
    for (frame = 1; frame <= 8; ++frame) frames(1);
    // 6 steps of 1/60 s reach 0.1 s exactly in float: b and c in the 7th.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 7}, {"c", 7}}));
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, SequenceOfInstantActionsRunsAllInTheFirstStep) {
    std::vector<int> order;
    node->runAction(Sequence::create(CallFunc::create([&] { order.push_back(1); }),
                                     CallFunc::create([&] { order.push_back(2); }),
                                     CallFunc::create([&] { order.push_back(3); }), nullptr)
                        .get());
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(running(), 1u);  // a tiny duration remains
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, SequenceCreationStopsAtTheFirstNull) {
    EXPECT_EQ(Sequence::create(), nullptr);
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    RefPtr<FiniteTimeAction> missing;
    int calls = 0;
    // The null in the middle ends the list, so the last callback is dropped and calls ends at 1,
    // not 11.
    auto sequence = Sequence::create(CallFunc::create([&] { ++calls; }), missing, CallFunc::create([&] { calls += 10; }));
    ASSERT_NE(sequence, nullptr);
    node->runAction(sequence.get());
    frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Sequence::create(std::vector<RefPtr<FiniteTimeAction>>{}), nullptr);
}

TEST_F(ActionTest, SpawnLastsTheLongestAndEndsEachPartOnTime) {
    // Lasts 1 s, as long as the longer part. After 31 frames the elapsed time is 0.50000018 s, so
    // the short move has stopped at exactly 30 while the long one is about halfway to 60.
    node->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(30, 0)), MoveBy::create(1.0f, Vec2(0, 60)), nullptr).get());
    frames(31);
    EXPECT_EQ(node->getPositionX(), 30.0f);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(running(), 1u);
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(30, 60));
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, SpawnRunsAnInstantPartOnce) {
    int calls = 0;
    node->runAction(Spawn::create(CallFunc::create([&] { ++calls; }), DelayTime::create(0.5f), nullptr).get());
    frames(31);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, RepeatRunsTheWholeActionEachTime) {
    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }), nullptr)
                           .get(),
                       3)
            .get());
    frames(17);  // 16 steps: 0.2667 s, the first round is over
    EXPECT_EQ(calls, 1);
    // 77 frames in total give about 1.27 s, well past the 0.75 s that three rounds take. The moves
    // add up: 3 * 10 = 30.
    frames(60);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getPositionX(), 30.0f);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, RepeatForeverCarriesTimeIntoTheNextRound) {
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }), nullptr).get())
            .get());
    // The first frame applies t = 0 and the other four end a round apiece, at 0.25, 0.5, 0.75 and
    // 1 s. If a new round spent a frame on its own t = 0 step, the count would be 2 instead of 4.
    for (int i = 0; i < 5; ++i) director()->mainLoop(0.25f);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(running(), 1u);
}

TEST_F(ActionTest, MovesStackWithOtherChanges) {
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)).get());
    node->runAction(MoveBy::create(0.5f, Vec2(0, 30)).get());
    frames(10);
    // After 10 frames x is about 9. The move adds its progress to the position it finds, so the
    // extra 100 survives and x ends at 130; writing start plus delta would end at 30.
    node->setPosition(node->getPositionX() + 100, node->getPositionY());
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 130.0f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-4f);
}

// One row of the end-state table. make builds the action inside the running test, prepare may be
// empty, and check must be set because it is called without being tested first.
struct FinalStateCase {
    const char* name;
    std::function<RefPtr<Action>()> make;
    std::function<void(Node&)> prepare;
    std::function<void(const Node&)> check;
};

class ActionFinalState : public ActionTest, public ::testing::WithParamInterface<FinalStateCase> {};

TEST_P(ActionFinalState, ReachesItsEnd) {
    const FinalStateCase& c = GetParam();
    if (c.prepare) c.prepare(*node);
    node->runAction(c.make().get());
    // 39 steps of 1/60 s make 0.65 s, enough for the 0.5 s actions in the table.
    frames(40);
    EXPECT_EQ(running(), 0u) << c.name;
    c.check(*node);
}

// The less obvious ends: ScaleBy multiplies, 2 * 3 = 6. RotateTo from 350 to 10 turns by +20 and
// stops at 370, since the angle is not wrapped; from 0 to -90 it turns back by 90 instead of
// forward by 270. RotateBy does not wrap either, 370 + 90 = 460. Hide then Show must run in that
// order to leave the node visible.
const FinalStateCase kFinalStateCases[] = {
    {"MoveTo", [] { return RefPtr<Action>(MoveTo::create(0.5f, Vec2(100, 50))); },
     [](Node& n) { n.setPosition(10, 10); }, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100, 50)); }},
    {"ScaleTo", [] { return RefPtr<Action>(ScaleTo::create(0.5f, 2.0f)); }, nullptr,
     [](const Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 2.0f); EXPECT_FLOAT_EQ(n.getScaleY(), 2.0f); }},
    {"ScaleTo x y", [] { return RefPtr<Action>(ScaleTo::create(0.5f, 2.0f, -1.0f)); }, nullptr,
     [](const Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 2.0f); EXPECT_FLOAT_EQ(n.getScaleY(), -1.0f); }},
    {"ScaleBy", [] { return RefPtr<Action>(ScaleBy::create(0.5f, 3.0f)); }, [](Node& n) { n.setScale(2.0f); },
     [](const Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 6.0f); }},
    {"RotateTo takes the short way", [] { return RefPtr<Action>(RotateTo::create(0.5f, 10.0f)); },
     [](Node& n) { n.setRotation(350.0f); }, [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 370.0f); }},
    {"RotateTo backwards", [] { return RefPtr<Action>(RotateTo::create(0.5f, -90.0f)); }, nullptr,
     [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), -90.0f); }},
    {"RotateBy", [] { return RefPtr<Action>(RotateBy::create(0.5f, 90.0f)); }, [](Node& n) { n.setRotation(370.0f); },
     [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 460.0f); }},
    {"FadeOut", [] { return RefPtr<Action>(FadeOut::create(0.5f)); }, nullptr,
     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
    {"FadeIn", [] { return RefPtr<Action>(FadeIn::create(0.5f)); }, [](Node& n) { n.setOpacity(0); },
     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
    {"TintTo", [] { return RefPtr<Action>(TintTo::create(0.5f, 0, 0, 255)); }, nullptr,
     [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(0, 0, 255)); }},
    {"Hide then Show", [] { return RefPtr<Action>(Sequence::create(Hide::create(), Show::create(), nullptr)); }, nullptr,
     [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
    {"Hide", [] { return RefPtr<Action>(Hide::create()); }, nullptr, [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
};

INSTANTIATE_TEST_SUITE_P(Table, ActionFinalState, ::testing::ValuesIn(kFinalStateCases));

TEST_F(ActionTest, FadeAndTintTruncateIntermediateValues) {
    node->runAction(FadeTo::create(1.0f, 0).get());
    node->runAction(TintTo::create(1.0f, Color3B(0, 255, 255)).get());
    frames(31);  // t = 0.50000018
    // 255 * (1 - 0.50000018) is about 127.49995, held as 127. Red falls the same way, while green
    // and blue start and end at 255.
    EXPECT_EQ(node->getOpacity(), 127);
    EXPECT_EQ(node->getColor(), Color3B(127, 255, 255));
}

TEST_F(ActionTest, TargetedActionMovesTheOtherNode) {
    auto other = Node::create();
    scene->addChild(other);
    int done = 0;
    // The sequence belongs to node, though the move inside it acts on other. The callback waits
    // for the move's 0.5 s, which 32 frames cover with 31 steps.
    node->runAction(Sequence::create(TargetedAction::create(other.get(), MoveBy::create(0.5f, Vec2(30, 0)).get()),
                                     CallFunc::create([&] { ++done; }), nullptr)
                        .get());
    frames(32);
    EXPECT_EQ(other->getPositionX(), 30.0f);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(ActionTest, RemoveSelfDestroysTheNodeSafely) {
    struct Watched : Node {
        bool* alive = nullptr;
        ~Watched() override { *alive = false; }
    };
    bool alive = true;
    RefPtr<Watched> watched(new Watched());
    // Must be set before the node can die, because the destructor writes through this pointer
    // without a null check.
    watched->alive = &alive;
    scene->addChild(watched);
    // 5 frames advance the clock by 4 steps, about 0.067 s, so the delay is over. RemoveSelf then
    // drops the scene's reference from inside the node's own action, and the unfinished move below
    // must go with the node.
    watched->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(), nullptr).get());
    watched->runAction(MoveBy::create(1.0f, Vec2(10, 0)).get());
    watched = nullptr;  // only the scene owns it now
    frames(5);
    EXPECT_FALSE(alive);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsCanStopThemselvesAndOthersFromInside) {
    RefPtr<Action> self;
    int after = 0;
    // self is captured by reference because it is still null while the sequence is being built; it
    // is assigned before the first step runs the callback. The 1 s delay at the end means that a
    // running count of 0 after 3 frames can come only from the stop.
    self = Sequence::create(CallFunc::create([&] { node->stopAction(self.get()); }),
                            CallFunc::create([&] { ++after; }), DelayTime::create(1.0f), nullptr)
               .get();
    node->runAction(self.get());
    auto other = MoveBy::create(1.0f, Vec2(60, 0));
    other->setTag(5);
    node->runAction(other.get());
    // Stops the move during the first frame, when it has applied at most its t = 0 step, so x
    // stays 0.
    node->runAction(CallFunc::create([&] { node->stopActionByTag(5); }).get());
    frames(3);
    EXPECT_EQ(after, 1);  // the step that stopped it still completes
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(node->getPositionX(), 0.0f);
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    auto a = DelayTime::create(1.0f);
    a->setTag(3);
    node->runAction(a.get());
    node->runAction(DelayTime::create(1.0f).get());
    EXPECT_EQ(node->getActionByTag(3), a.get());
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_EQ(running(), 1u);
    node->stopAllActions();
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitForIt) {
    auto outside = Node::create();
    outside->runAction(MoveBy::create(1.0f, Vec2(60, 0)).get());
    frames(10);
    EXPECT_EQ(outside->getPositionX(), 0.0f);
    // From here the action starts as if new: t = 0 in the next frame, then 1/60 s. The 10 frames
    // spent outside count for nothing.
    scene->addChild(outside);
    frames(1);
    EXPECT_EQ(outside->getPositionX(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(outside->getPositionX(), 1.0f);
}

TEST_F(ActionTest, PausedNodeKeepsItsActionWhereItWas) {
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)).get());
    frames(2);
    node->pause();
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);
    node->resume();
    // Goes on from 1/60 s to 2/60 s: the paused frames are not made up, and there is no second t =
    // 0 step.
    frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 2.0f);
}

TEST_F(ActionTest, TimeScaleSpeedsActionsUp) {
    director()->getScheduler()->setTimeScale(2.0f);
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)).get());
    frames(2);
    EXPECT_FLOAT_EQ(node->getPositionX(), 2.0f);
}

}  // namespace
