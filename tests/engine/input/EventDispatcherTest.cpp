/*
 * Checks the order in which an EventDispatcher calls keyboard listeners, which registrations it
 * refuses, and when a listener is silent, removed or released. The tests register recorder
 * listeners that append their name to a shared log, call press to dispatch one key event directly,
 * and compare the log with the expected calls. The dispatcher is the fixture's own, so nothing
 * passes through the input service, but node listeners still depend on the scene the director is
 * running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListenerKeyboard.h"

using namespace engine;

namespace {

class EventDispatcherTest : public ::testing::Test {
protected:
    // The director needs one main loop pass before the scene counts as running. Without it,
    // listeners bound to nodes would stay silent and the tests that expect to hear them would
    // fail.
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop();  // the scene enters
        ASSERT_TRUE(scene->isRunning());
        dispatcher = EventDispatcher::create();
    }
    void TearDown() override {
        dispatcher = nullptr;
        scene = nullptr;
        inputtest::purgeAll();
    }

    // A listener that writes its name into the log on key presses.
    RefPtr<EventListenerKeyboard> recorder(const std::string& name, bool stop = false) {
        auto listener = EventListenerKeyboard::create();
        // The callback holds the fixture by pointer and the name by value, so a listener may
        // outlive the string passed in but must not fire once the fixture is gone.
        listener->onKeyPressed = [this, name, stop](EventKeyboard::KeyCode, int, Event* event) {
            log.push_back(name);
            if (stop) event->stopPropagation();
        };
        return listener;
    }
    void press() {
        // The event lives on the stack for this one call and the log is read right after it, so
        // the tests rely on dispatchEvent calling the listeners before it returns.
        EventKeyboard event(EventKeyboard::Action::PRESSED, EventKeyboard::KeyCode::KEY_SPACE, 65);
        dispatcher->dispatchEvent(&event);
    }
    RefPtr<Node> child(Node* parent, int z) {
        auto node = Node::create();
        parent->addChild(node, z);
        return node;
    }

    RefPtr<Scene> scene;
    RefPtr<EventDispatcher> dispatcher;
    std::vector<std::string> log;
};

// Registration order differs from the expected order, so the result comes from the priorities:
// negative fixed values ascending (-5, -1), then nodes, then positive values ascending (1, 2). The
// nodes are drawn as back, frontChild, front, sameZLater, and their listeners hear the event in
// exactly the reverse order.
TEST_F(EventDispatcherTest, FixedBelowZeroThenTopMostNodeFirstThenFixedAboveZero) {
    auto back = child(scene, 0);
    auto front = child(scene, 5);
    auto frontChild = child(front, -1);  // drawn before front itself
    auto sameZLater = child(scene, 5);   // same z, added later: drawn after front's subtree

    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(recorder("fixed+2"), 2));
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(recorder("fixed+1"), 1));
    ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("back"), back));
    ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("frontChild"), frontChild));
    ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("front"), front));
    ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("sameZLater"), sameZLater));
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(recorder("fixed-1"), -1));
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(recorder("fixed-5"), -5));

    press();
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-5", "fixed-1", "sameZLater", "front", "frontChild",
                                             "back", "fixed+1", "fixed+2"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDispatch) {
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(recorder("first", true), -1));
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(recorder("second"), 1));
    press();
    EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST_F(EventDispatcherTest, RefusesBadRegistrations) {
    // The same listener is refused twice and then accepted, so a refused call must leave it
    // unregistered. Zero is not a valid fixed priority, and a scene graph listener needs a node.
    auto listener = recorder("x");
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(listener, 0));
    EXPECT_FALSE(dispatcher->addEventListenerWithSceneGraphPriority(listener, nullptr));
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(nullptr, 1));
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(EventListenerKeyboard::create(), 1))
        << "a listener without callbacks";
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(listener, 1));
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(listener, 2)) << "registered twice";
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, NodeListenersHearOnlyWhileTheNodeRuns) {
    auto loose = Node::create();  // never added to the scene
    auto inScene = child(scene, 0);
    ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("loose"), loose));
    ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("inScene"), inScene));
    press();
    EXPECT_EQ(log, std::vector<std::string>{"inScene"});

    log.clear();
    inScene->removeFromParentAndCleanup(false);  // kept by this test: stays registered, silent
    press();
    EXPECT_TRUE(log.empty());
    // Adding the node back makes its listener heard again without a new registration.
    scene->addChild(inScene);
    press();
    EXPECT_EQ(log, std::vector<std::string>{"inScene"});
}

TEST_F(EventDispatcherTest, DisabledListenersAndDispatcherAreSilent) {
    auto listener = recorder("a");
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(listener, 1));
    listener->setEnabled(false);
    press();
    EXPECT_TRUE(log.empty());
    listener->setEnabled(true);
    dispatcher->setEnabled(false);
    press();
    EXPECT_TRUE(log.empty());
    dispatcher->setEnabled(true);
    press();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(EventDispatcherTest, ListenerRemovedByAnEarlierCallbackIsNotCalled) {
    RefPtr<EventListenerKeyboard> second = recorder("second");
    auto first = EventListenerKeyboard::create();
    // Both changes concern listeners behind the running one, at priorities 2 and 3 against 1. The
    // removal takes effect within this dispatch but the addition does not, so the first press logs
    // only "first".
    first->onKeyPressed = [&](EventKeyboard::KeyCode, int, Event*) {
        log.push_back("first");
        dispatcher->removeEventListener(second);
        // Added during the dispatch: heard from the next event on.
        dispatcher->addEventListenerWithFixedPriority(recorder("late"), 3);
    };
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(first, 1));
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(second, 2));
    press();
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_FALSE(second->isRegistered());
    log.clear();
    // Otherwise the second press would call first again, which would log its name and register
    // another "late".
    dispatcher->removeEventListener(first);
    press();
    EXPECT_EQ(log, std::vector<std::string>{"late"});
}

TEST_F(EventDispatcherTest, ANodeHeldOnlyByItsListenersIsReleasedWhenItStopsRunning) {
    Node* raw = nullptr;
    {
        auto node = child(scene, 0);
        raw = node.get();
        ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("a"), node));
        ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("b"), node));
    }
    dispatcher->pruneListeners();
    EXPECT_EQ(dispatcher->getListenerCount(), 2u) << "still in the running scene";

    // This reference brings the count to 3 after the node leaves the scene: watch plus one from
    // each of the two listeners. Once watch lets go, only the listeners hold the node, and
    // pruneListeners drops both.
    RefPtr<Node> watch(raw);
    raw->removeFromParent();
    dispatcher->pruneListeners();
    EXPECT_EQ(dispatcher->getListenerCount(), 2u) << "the test still holds it";
    EXPECT_EQ(watch->getReferenceCount(), 3u);
    watch = nullptr;
    dispatcher->pruneListeners();
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

TEST_F(EventDispatcherTest, RemoveForTargetAndForType) {
    auto node = child(scene, 0);
    ASSERT_TRUE(dispatcher->addEventListenerWithSceneGraphPriority(recorder("node"), node));
    ASSERT_TRUE(dispatcher->addEventListenerWithFixedPriority(recorder("fixed"), 1));
    dispatcher->removeEventListenersForTarget(node);
    // The two references left are the local variable and the scene's hold on its child.
    EXPECT_EQ(node->getReferenceCount(), 2u) << "the listener let go of the node";
    press();
    EXPECT_EQ(log, std::vector<std::string>{"fixed"});
    // The only listener left is a keyboard one, so removing another type must not touch it.
    dispatcher->removeEventListenersForType(Event::Type::MOUSE);
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
    dispatcher->removeEventListenersForType(Event::Type::KEYBOARD);
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

}  // namespace
