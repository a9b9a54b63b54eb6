/*
 * Checks how nodes behave as a tree: the order of children, drawing, inherited opacity, colour and
 * camera mask, entering and leaving a running scene, and attached components. Many tests build a
 * small tree whose nodes or components append to one shared log, then compare the whole log, so a
 * wrong order, a missing call and an extra call all show. The log is declared ahead of the objects
 * that write to it, since they keep a plain pointer and may still write while being removed or
 * destroyed. Tests about running state begin with startScene, as a node runs only while it hangs
 * in a running scene.
 */
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Component.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

using NodeTreeTest = CoreTest;

// Reads the list as it is stored and does not sort it, so a test can see the order before and
// after sortAllChildren.
std::vector<std::string> childNames(const Node& node) {
    std::vector<std::string> names;
    for (const auto& child : node.getChildren()) names.push_back(child->getName());
    return names;
}

// Children sort by z, and equal z falls back to arrival. What counts as an arrival is the subtle
// part: adding a child does, and so does a real change of its z, but setting the value it already
// has does not.
TEST_F(NodeTreeTest, ChildrenSortByLocalZThenArrival) {
    std::vector<std::string> log;
    auto parent = TracingNode::create("p", &log);
    parent->addChild(TracingNode::create("a", &log), 1);
    parent->addChild(TracingNode::create("b", &log), 0);
    parent->addChild(TracingNode::create("c", &log), 1);
    parent->addChild(TracingNode::create("d", &log), -1);
    parent->addChild(TracingNode::create("e", &log), 0);
    // Kept in order of addition until sorted.
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    parent->sortAllChildren();
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));

    // Re-setting the same z changes nothing; a new z re-arrives after equals.
    parent->getChildByName("b")->setLocalZOrder(0);
    parent->sortAllChildren();
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    // a drops from 1 to 0 and arrives behind b and e. The list looks the same as before because a
    // already stood right after e.
    parent->getChildByName("a")->setLocalZOrder(0);
    parent->sortAllChildren();
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    // Going to 5 and back to 0 makes two real changes even though no sort happens between them, so
    // b loses its place and ends up behind a.
    parent->getChildByName("b")->setLocalZOrder(5);
    parent->getChildByName("b")->setLocalZOrder(0);
    parent->sortAllChildren();
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"d", "e", "a", "b", "c"}));
}

// A node draws its negative children, then itself, then the rest. An invisible node cuts off its
// whole subtree: underHidden was never hidden itself, yet it must not appear in the log.
TEST_F(NodeTreeTest, VisitDrawsNegativeZBeforeTheParent) {
    std::vector<std::string> log;
    auto parent = TracingNode::create("p", &log);
    parent->addChild(TracingNode::create("front", &log), 2);
    parent->addChild(TracingNode::create("back", &log), -3);
    parent->addChild(TracingNode::create("zero", &log), 0);
    auto hidden = TracingNode::create("hidden", &log);
    hidden->addChild(TracingNode::create("underHidden", &log));
    hidden->setVisible(false);
    parent->addChild(hidden, 1);
    // No sortAllChildren is needed before this; front was added first and still draws last.
    parent->visit(nullptr, Mat4(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"back.draw", "p.draw", "zero.draw", "front.draw"}));
}

// The child's world origin is 100 from the matrix passed in plus 10 from the parent, and 5 from
// its own position. getModelViewTransform returns what the last visit worked out, so it is read
// after visit.
TEST_F(NodeTreeTest, VisitPassesWorldTransformAndDirtyFlags) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setPosition(10, 0);
    child->setPosition(0, 5);
    parent->visit(nullptr, Mat4::createTranslation(100, 0, 0), 0);
    const Vec2 origin = child->getModelViewTransform().transformPoint(Vec2(0, 0));
    EXPECT_FLOAT_EQ(origin.x, 110);
    EXPECT_FLOAT_EQ(origin.y, 5);

    // Keeps the flags of its latest draw, so each visit below can be checked by itself.
    struct FlagNode : Node {
        uint32_t last = 0;
        void draw(Renderer*, const Mat4&, uint32_t flags) override { last = flags; }
    };
    RefPtr<FlagNode> flagged(new FlagNode());
    parent->addChild(flagged);
    parent->visit(nullptr, Mat4(), 0);
    EXPECT_TRUE(flagged->last & Node::FLAGS_TRANSFORM_DIRTY);
    EXPECT_TRUE(flagged->last & Node::FLAGS_CONTENT_SIZE_DIRTY);
    // The visit before used up the dirty state, so with nothing changed the flags must fall to 0.
    // Flags that stayed set would make every frame look like a change.
    parent->visit(nullptr, Mat4(), 0);
    EXPECT_EQ(flagged->last, 0u);
    parent->setPosition(1, 1);  // a parent's move reaches the children
    parent->visit(nullptr, Mat4(), 0);
    EXPECT_EQ(flagged->last, uint32_t(Node::FLAGS_TRANSFORM_DIRTY));
}

// A mask that misses the visiting camera skips only the node's own draw, not its children. The
// parent has 4 and the camera 2, which share no bit; the child was set to 2 alone, with false
// keeping the call from spreading further down, so only it draws.
TEST_F(NodeTreeTest, CameraMaskFiltersOwnDrawAndAppliesToChildren) {
    std::vector<std::string> log;
    auto parent = TracingNode::create("p", &log);
    auto child = TracingNode::create("c", &log);
    parent->addChild(child);
    parent->setCameraMask(4);
    EXPECT_EQ(child->getCameraMask(), 4);
    child->setCameraMask(2, false);
    director()->setVisitingCameraFlag(2);
    parent->visit(nullptr, Mat4(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"c.draw"}));
}

// Each node keeps its own opacity and colour apart from the displayed ones, which are multiplied
// by the parent's displayed values while the parent cascades. Turning the cascade off must
// therefore bring the node's own values back unharmed.
TEST_F(NodeTreeTest, CascadingOpacityAndColour) {
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);

    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade yet

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);  // 128 * 128 / 255 truncated
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // child does not cascade

    // What is handed down is the child's displayed 64, not its own 128: 255 * 64 / 255 = 64.
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);

    // A child added to a cascading parent takes its opacity at once.
    auto late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 0);

    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);

    parent->setColor(Color3B(255, 128, 0));
    child->setColor(Color3B(128, 255, 255));
    parent->setCascadeColorEnabled(true);
    // Each channel is multiplied separately: 128 * 255 / 255, 255 * 128 / 255 and 255 * 0 / 255.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));
}

// Lookups stop at direct children, so "deep", a grandchild, is not found. The third argument of
// addChild is either a name or a tag, depending on its type.
TEST_F(NodeTreeTest, NamesAndTagsFindDirectChildren) {
    auto parent = Node::create();
    auto a = Node::create();
    auto b = Node::create();
    auto deep = Node::create();
    parent->addChild(a, 0, "first");
    parent->addChild(b, 0, 7);
    a->addChild(deep, 0, "deep");
    EXPECT_EQ(parent->getChildByName("first"), a.get());
    EXPECT_EQ(parent->getChildByTag(7), b.get());
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(b->getName(), "");
    parent->removeChildByName("first");
    EXPECT_EQ(a->getParent(), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// addChild does not move a child from one parent to another: the first parent keeps it. Adding a
// node to itself or adding null leaves the list as it was.
TEST_F(NodeTreeTest, AddingAChildTwiceOrToItselfIsRefused) {
    auto parent = Node::create();
    auto other = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    parent->addChild(parent.get());
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->addChild(nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// Removal without cleanup only exits the subtree, so it can be added again later. With cleanup the
// whole subtree exits first and is cleaned up after that, children before their parent in both
// passes.
TEST_F(NodeTreeTest, RunningStateFollowsTheScene) {
    std::vector<std::string> log;
    auto scene = startScene();
    auto parent = TracingNode::create("p", &log);
    auto child = TracingNode::create("c", &log);
    parent->addChild(child);
    EXPECT_FALSE(parent->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // Children enter first (the base onEnter runs before the override logs).
    EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "p.enter"}));

    log.clear();
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"c.exit", "p.exit"}));

    log.clear();
    scene->addChild(parent);
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "p.enter", "c.exit", "p.exit", "c.cleanup", "p.cleanup"}));
}

// The callbacks run inside the base methods, hence before the node's own log lines. Adding to a
// scene that already runs delivers both enter steps within addChild, and removal delivers both
// exit steps. The exiting callback clears itself on its first run, so the second round has no
// "callback.exiting".
TEST_F(NodeTreeTest, LifeCallbacksRunFirstAndMayReplaceThemselves) {
    std::vector<std::string> log;
    auto scene = startScene();
    auto node = TracingNode::create("n", &log);
    node->setOnEnterCallback([&] { log.push_back("callback.enter"); });
    node->setonEnterTransitionDidFinishCallback([&] { log.push_back("callback.entered"); });
    node->setOnExitCallback([&] { log.push_back("callback.exit"); });
    node->setonExitTransitionDidStartCallback([&] {
        log.push_back("callback.exiting");
        // A hook that restores the previous callback from inside itself.
        node->setonExitTransitionDidStartCallback(nullptr);
    });
    scene->addChild(node);
    node->removeFromParentAndCleanup(false);
    scene->addChild(node);
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"callback.enter", "n.enter", "callback.entered", "callback.exiting",
                                             "callback.exit", "n.exit", "callback.enter", "n.enter",
                                             "callback.entered", "callback.exit", "n.exit"}));
}

// Leaving the scene without cleanup pauses actions and callbacks; only cleanup drops them. The
// delay of 10 is long enough to outlast these frames, so the final count of 0 comes from the
// cleanup and not from the action ending.
TEST_F(NodeTreeTest, RemovalStopsActionsAndCallbacksOnlyWithCleanup) {
    auto scene = startScene();
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(DelayTime::create(10).get());
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    frames(3);
    EXPECT_EQ(calls, 2);  // the first frame only starts the clock

    node->removeFromParentAndCleanup(false);
    frames(2);
    EXPECT_EQ(calls, 2);  // paused while not running
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    frames(1);
    // The callback's clock was started before the pause, so no frame is lost on the return and the
    // count goes straight from 2 to 3.
    EXPECT_EQ(calls, 3);

    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
}

// entered would be 2 if both addChild and the base's walk over the children entered the new child.
TEST_F(NodeTreeTest, ChildAddedDuringOnEnterIsEnteredOnce) {
    struct Spawner : Node {
        int entered = 0;
        void onEnter() override {
            Node::onEnter();
            ++entered;
        }
    };
    struct Parent : Node {
        RefPtr<Spawner> spawned{new Spawner()};
        void onEnter() override {
            addChild(spawned);  // not running yet: entered by the base below
            Node::onEnter();
        }
    };
    auto scene = startScene();
    RefPtr<Parent> parent(new Parent());
    scene->addChild(parent);
    EXPECT_TRUE(parent->spawned->isRunning());
    EXPECT_EQ(parent->spawned->entered, 1);
}

TEST_F(NodeTreeTest, DestroyedNodeDropsItsActionsAndSchedules) {
    ActionManager* actions = director()->getActionManager();
    Scheduler* scheduler = director()->getScheduler();
    // Used only as a lookup key, never to reach the node. It outlives the block below so that the
    // scheduler can be asked about a node that no longer exists.
    void* address = nullptr;
    {
        auto node = Node::create();
        address = node.get();
        node->runAction(DelayTime::create(1).get());
        node->scheduleUpdate();
        node->schedule([](float) {}, "k");
        // The action manager does not keep the node alive: the block's end destroys it, which has
        // to take this entry away too. A leftover would otherwise also apply to a new node at the
        // same address.
        EXPECT_EQ(actions->getNumberOfRunningActions(), 1u);
    }
    EXPECT_EQ(actions->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(scheduler->isScheduledUpdate(address));
    EXPECT_FALSE(scheduler->isScheduled("k", address));
    frames(2);  // nothing dangling is called
}

// --- components ---------------------------------------------------------------------------

class TracingComponent : public Component {
public:
    static RefPtr<TracingComponent> create(const std::string& name, std::vector<std::string>* log) {
        RefPtr<TracingComponent> c(new TracingComponent());
        c->setName(name);
        c->_log = log;
        return c;
    }
    void onAdd() override { _log->push_back(getName() + ".add"); }
    void onRemove() override { _log->push_back(getName() + ".remove"); }
    void onEnter() override { _log->push_back(getName() + ".enter"); }
    void onExit() override { _log->push_back(getName() + ".exit"); }
    void update(float) override { _log->push_back(getName() + ".update"); }

private:
    // Set by create and used by each hook without a check, so these components have to be made
    // through create.
    std::vector<std::string>* _log = nullptr;
};

TEST_F(NodeTreeTest, ComponentsByNameFollowTheirOwner) {
    std::vector<std::string> log;
    auto scene = startScene();
    auto node = Node::create();
    auto mover = TracingComponent::create("mover", &log);
    EXPECT_TRUE(node->addComponent(mover));
    EXPECT_EQ(mover->getOwner(), node.get());
    // The refused component gets no onAdd, which is why the log below has just one "mover.add".
    EXPECT_FALSE(node->addComponent(TracingComponent::create("mover", &log)));  // name taken
    EXPECT_EQ(node->getComponent("mover"), mover.get());
    EXPECT_EQ(node->getComponent<TracingComponent>("mover"), mover.get());
    EXPECT_EQ(node->getComponent("none"), nullptr);

    scene->addChild(node);
    frames(1);  // adding a component scheduled the node's update
    node->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"mover.add", "mover.enter", "mover.update", "mover.exit"}));

    log.clear();
    EXPECT_TRUE(node->removeComponent("mover"));
    EXPECT_FALSE(node->removeComponent("mover"));
    EXPECT_EQ(mover->getOwner(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"mover.remove"}));

    log.clear();
    auto other = TracingComponent::create("other", &log);
    node->addComponent(other);
    // The node already left the scene, so this drops its last reference. other survives through
    // its own pointer and can still be asked for its owner; the node was not running, so no enter
    // or exit is logged.
    node = nullptr;  // the node dies: its components are detached
    EXPECT_EQ(other->getOwner(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"other.add", "other.remove"}));
}

// The body has its own slot outside the named components but goes through the same add, enter,
// exit and remove steps. On replacement the old body is removed before the new one is added, and
// the new one is not entered because the node is no longer running.
TEST_F(NodeTreeTest, PhysicsBodySlotGetsTheSameCallbacks) {
    std::vector<std::string> log;
    auto scene = startScene();
    auto node = Node::create();
    auto body = TracingComponent::create("body", &log);
    node->setPhysicsBody(body);
    EXPECT_EQ(node->getPhysicsBody<TracingComponent>(), body.get());
    EXPECT_EQ(node->getComponent("body"), nullptr);  // not among the named components
    scene->addChild(node);
    node->removeFromParent();
    auto replacement = TracingComponent::create("next", &log);
    node->setPhysicsBody(replacement);
    EXPECT_EQ(body->getOwner(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"body.add", "body.enter", "body.exit", "body.remove", "next.add"}));
    node->setPhysicsBody(nullptr);
    EXPECT_EQ(node->getPhysicsBody<TracingComponent>(), nullptr);
}

// The scene is found through the parents and need not be running. A root that is no scene gives
// null, and a scene is its own scene.
TEST_F(NodeTreeTest, GetSceneWalksToTheRoot) {
    auto scene = Scene::create();
    auto node = Node::create();
    auto child = Node::create();
    node->addChild(child);
    EXPECT_EQ(child->getScene(), nullptr);
    scene->addChild(node);
    EXPECT_EQ(child->getScene(), scene.get());
    EXPECT_EQ(scene->getScene(), scene.get());
}

}  // namespace
