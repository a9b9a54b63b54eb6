// Callback wrappers and sequences that wait on conditions, run by a real
// action manager the way the engine runs them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/Function.h"
#include "data/IfCallFunc.h"
#include "data/Sequence.h"
#include "engine/core/ActionManager.h"
#include "engine/core/CallFunc.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Node.h"

namespace zerv {
namespace {

using engine::RefPtr;

class SequenceTest : public ::testing::Test {
protected:
    void run(engine::Action* action) { manager->addAction(action, node.get(), false); }
    bool running() const { return manager->getNumberOfRunningActionsInTarget(node.get()) > 0; }
    // One frame of dt seconds.
    void frame(float dt) { manager->update(dt); }

    RefPtr<engine::Node> node = engine::Node::create();
    RefPtr<engine::ActionManager> manager = engine::ActionManager::create();
};

TEST_F(SequenceTest, WaitsOnTheConditionAfterTheDelayAndAsksItOncePerFrame) {
    bool open = false;
    int asked = 0;
    int called = 0;
    auto condition = IfCallFunc::create([&] {
        ++asked;
        return open;
    });
    auto sequence = Sequence::create(engine::DelayTime::create(1.0f), condition,
                                     engine::CallFunc::create([&] { ++called; }), nullptr);
    ASSERT_NE(sequence, nullptr);
    EXPECT_FLOAT_EQ(sequence->getDuration(), 1.0f);
    run(sequence);

    // The first step only starts the clock; four steps of 0.25 s complete the
    // delay, and the condition is first asked in that fourth step.
    frame(0.25f);
    for (int i = 0; i < 3; ++i) frame(0.25f);
    EXPECT_EQ(asked, 0);
    frame(0.25f);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(called, 0);

    // While the condition is false the sequence waits, asking once a frame,
    // and its time stands still.
    const float elapsed = sequence->getElapsed();
    for (int i = 0; i < 5; ++i) frame(0.25f);
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(called, 0);
    EXPECT_FLOAT_EQ(sequence->getElapsed(), elapsed);
    EXPECT_TRUE(running());

    // The call runs in the frame in which the condition is found true, and
    // the condition is asked only once in that frame.
    open = true;
    frame(0.25f);
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(running());
}

TEST_F(SequenceTest, AConditionThatHoldsWhenTheDelayEndsLetsTheCallRunInThatFrame) {
    int called = 0;
    auto sequence = Sequence::create(engine::DelayTime::create(0.5f), IfCallFunc::create([] { return true; }),
                                     engine::CallFunc::create([&] { ++called; }), nullptr);
    run(sequence);
    frame(0.25f);  // first step: time 0
    frame(0.25f);
    EXPECT_EQ(called, 0);
    frame(0.25f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(running());
}

TEST_F(SequenceTest, InstantActionsRunInTheFirstStepUnlessAConditionHolds) {
    std::vector<std::string> calls;
    bool open = false;
    auto sequence = Sequence::create(engine::CallFunc::create([&] { calls.push_back("a"); }),
                                     engine::CallFunc::create([&] { calls.push_back("b"); }),
                                     IfCallFunc::create([&] { return open; }),
                                     engine::CallFunc::create([&] { calls.push_back("c"); }), nullptr);
    run(sequence);
    frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    frame(0.1f);
    EXPECT_EQ(calls.size(), 2u);
    open = true;
    frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(running());
}

TEST_F(SequenceTest, AConditionAtTheEndHoldsTheSequenceUntilItIsTrue) {
    bool open = false;
    int called = 0;
    run(Sequence::create(engine::CallFunc::create([&] { ++called; }),
                         IfCallFunc::create([&] { return open; }), nullptr));
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(running());
    open = true;
    frame(0.1f);
    EXPECT_FALSE(running());
    EXPECT_EQ(called, 1);
}

TEST_F(SequenceTest, CreationAndCopies) {
    EXPECT_EQ(Sequence::create(static_cast<engine::FiniteTimeAction*>(nullptr)), nullptr);
    EXPECT_EQ(Sequence::create(std::vector<RefPtr<engine::FiniteTimeAction>>{}), nullptr);

    int called = 0;
    RefPtr<engine::FiniteTimeAction> call = engine::CallFunc::create([&] { ++called; });
    auto sequence = Sequence::create(std::vector<RefPtr<engine::FiniteTimeAction>>{call, call});
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->getActionCount(), 2u);
    // A copy runs the same action objects.
    auto copy = sequence->clone();
    ASSERT_NE(copy, nullptr);
    run(copy);
    frame(0.1f);
    EXPECT_EQ(called, 2);
    EXPECT_FALSE(running());
}

TEST(IfCallFunc, OnItsOwnItIsAnInstantActionThatNeverAsks) {
    int asked = 0;
    auto condition = IfCallFunc::create([&] {
        ++asked;
        return true;
    });
    auto node = engine::Node::create();
    auto manager = engine::ActionManager::create();
    manager->addAction(condition, node.get(), false);
    manager->update(0.1f);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node.get()), 0u);

    // execute remembers its answer until the next update.
    EXPECT_TRUE(condition->execute());
    EXPECT_TRUE(condition->execute());
    EXPECT_EQ(asked, 1);
    condition->update(0.0f);
    condition->execute();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(condition->result());

    auto copy = condition->clone();
    EXPECT_FALSE(copy->result()) << "a copy has no answer yet";
    EXPECT_TRUE(copy->execute());
    EXPECT_EQ(asked, 3);
}

TEST(Function, GetFuncReturnsACopy) {
    auto wrapper = Function<int()>::create([] { return 1; });
    const auto before = wrapper->getFunc();
    wrapper->setFunc([] { return 2; });
    EXPECT_EQ(before(), 1);
    EXPECT_EQ(wrapper->getFunc()(), 2);

    float received = 0.0f;
    auto perFrame = Function<void(float)>::create([&](float dt) { received = dt; });
    perFrame->getFunc()(0.5f);
    EXPECT_FLOAT_EQ(received, 0.5f);
}

}  // namespace
}  // namespace zerv
