/*
 * Checks the link between native nodes and their script wrappers: one wrapper per node, who keeps
 * whom alive, which script type a node gets, and how calls and errors cross over. Native nodes are
 * made visible to script with expose(), and collections are forced to see what survives. A wrapper
 * holds a reference to its node, and a wrapper whose node is also held natively is kept with its
 * script state. Destruction is observed through one counter that the node and layer subclasses
 * share.
 */
#include "ScriptTestFixture.h"
#include "engine/core/Layer.h"
#include "engine/script/NodeBinding.h"

namespace {

using script_test::ScriptTest;

// Nodes whose destruction the tests can see.
int g_destroyed = 0;

class CountingNode : public engine::Node {
public:
    static engine::RefPtr<CountingNode> create() { return engine::RefPtr<CountingNode>(new CountingNode()); }
    ~CountingNode() override { ++g_destroyed; }
};

class CountingLayer : public engine::Layer {
public:
    // A layer has to pass init() before use; when that fails the result is null and the RefPtr
    // frees the layer.
    static engine::RefPtr<CountingLayer> create() {
        engine::RefPtr<CountingLayer> layer(new CountingLayer());
        return layer->init() ? layer : nullptr;
    }
    ~CountingLayer() override { ++g_destroyed; }
};

class NodeBindingTest : public ScriptTest {
protected:
    // The counter is shared by all tests in the file, so every one starts from zero.
    void SetUp() override {
        ScriptTest::SetUp();
        g_destroyed = 0;
    }

    // Makes `name` a global that refers to the wrapper of a native node.
    void expose(const char* name, engine::Node* node, const char* fallback = nullptr) {
        // Rooted because defining the property can allocate, and a collection would move or free
        // an unrooted wrapper. The fallback names the script type to use for a class without its
        // own binding.
        JS::RootedObject wrapper(cx(), engine::jsb_ref_get_or_create_jsobject(cx(), node, fallback));
        ASSERT_TRUE(wrapper);
        JS::RootedObject global(cx(), core()->getGlobalObject());
        ASSERT_TRUE(JS_DefineProperty(cx(), global, name, wrapper, JSPROP_ENUMERATE));
    }

    // The second pass can pick up what only became unreachable during the first.
    void collect() {
        for (int i = 0; i < 2; ++i) core()->garbageCollect();
    }

    engine::NodeBinding* binding() { return core()->getNodeBinding(); }
};

TEST_F(NodeBindingTest, SameNativeNodeGivesSameScriptObject) {
    auto parent = engine::Node::create();
    auto child = engine::Node::create();
    parent->addChild(child.get(), 0, 5);
    JSObject* first = engine::jsb_ref_get_or_create_jsobject(cx(), child.get());
    JSObject* second = engine::jsb_ref_get_or_create_jsobject(cx(), child.get());
    EXPECT_EQ(first, second);
    expose("parent", parent.get());
    // Two different lookups must lead to the same object, so script can compare nodes with ===.
    EXPECT_EQ(eval("parent.getChildByTag(5) === parent.getChildren()[0]"), "true");
    EXPECT_EQ(eval("parent.getChildByTag(5).getParent() === parent"), "true");
    EXPECT_EQ(eval("parent.getParent()"), "null");
}

TEST_F(NodeBindingTest, WrapperSurvivesCollectionsWhileReferenced) {
    auto parent = engine::Node::create();
    auto child = CountingNode::create();
    parent->addChild(child.get(), 0, 5);
    expose("parent", parent.get());
    // The marker exists only on the script object; if the wrapper were made afresh after a
    // collection, it would be missing.
    run("var keep = parent.getChildByTag(5); keep.marker = 'mine';");
    for (int i = 0; i < 3; ++i) {
        // Leaves 50000 dead objects behind so that the collection has real work to do.
        run("var junk = []; for (var i = 0; i < 50000; ++i) junk.push({ i: i }); junk = null;");
        collect();  // compacting: wrappers move
    }
    EXPECT_EQ(eval("parent.getChildByTag(5) === keep"), "true");
    EXPECT_EQ(eval("parent.getChildByTag(5).marker"), "\"mine\"");
    EXPECT_EQ(eval("keep instanceof cc.Node"), "true");
}

TEST_F(NodeBindingTest, WrapperOfANodeHeldElsewhereKeepsItsScriptState) {
    auto node = CountingNode::create();
    EXPECT_EQ(node->getReferenceCount(), 1u);
    expose("held", node.get());
    // One reference from the local RefPtr and one from the wrapper.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    // Script has no way left to reach the wrapper, but the node is still held natively, so the
    // collection must spare it together with its note.
    run("held.note = 'kept'; delete globalThis.held;");
    collect();
    // The native side still holds the node: the same object comes back.
    EXPECT_EQ(binding()->getWrapperCount(), 1u);
    expose("again", node.get());
    EXPECT_EQ(eval("again.note"), "\"kept\"");
}

TEST_F(NodeBindingTest, UnreferencedWrapperIsCollectedWithItsLastNodeReference) {
    auto node = CountingNode::create();
    expose("held", node.get());
    run("delete globalThis.held;");
    node = nullptr;  // the wrapper is now the node's only holder
    EXPECT_EQ(g_destroyed, 0);
    // Until here the wrapper kept the node alive although script could not reach it; the node goes
    // when the wrapper is collected.
    collect();
    EXPECT_EQ(binding()->getWrapperCount(), 0u);
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(NodeBindingTest, NodeLivesWhileScriptHoldsItAndDiesAfter) {
    // Holds no reference. It stays valid after the block only because the wrapper in 'orphan' owns
    // the node.
    engine::Node* raw = nullptr;
    {
        auto node = CountingNode::create();
        raw = node.get();
        expose("orphan", node.get());
    }  // the native side lets go
    EXPECT_EQ(g_destroyed, 0);
    run("orphan.setTag(9);");
    collect();
    EXPECT_EQ(eval("orphan.getTag()"), "9");
    // Still the one object for that node after compacting collections.
    expose("same", raw);
    EXPECT_EQ(eval("same === orphan"), "true");
    // Both globals name the one wrapper, so the node must outlive this and go only once 'orphan'
    // is cleared and a collection has run.
    run("same = null;");
    EXPECT_EQ(g_destroyed, 0);
    run("orphan = null;");
    collect();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(NodeBindingTest, HostTeardownReleasesEveryNodeScriptHeld) {
    {
        auto node = CountingNode::create();
        auto layer = CountingLayer::create();
        expose("a", node.get());
        expose("b", layer.get());
        run("var list = [a, b];");
    }
    EXPECT_EQ(g_destroyed, 0);
    // The nodes are still reachable from a, b and list, so it is the teardown and not an ordinary
    // collection that has to release them.
    engine::ScriptingCore::cleanup();
    EXPECT_EQ(g_destroyed, 2);
    // Leaves a running host behind for the end of the test.
    startHost();
}

TEST_F(NodeBindingTest, WrapperTypeFollowsTheNativeClassWithLayerFallback) {
    auto layer = CountingLayer::create();  // a Layer subclass without its own binding
    auto plain = CountingNode::create();
    // CountingLayer has no binding of its own, so the fallback name decides its script type.
    // 'plain' is given none and becomes a cc.Node.
    expose("sceneLayer", layer.get(), "Layer");
    expose("plain", plain.get());
    EXPECT_EQ(eval("sceneLayer instanceof cc.Layer"), "true");
    EXPECT_EQ(eval("plain instanceof cc.Node && !(plain instanceof cc.Layer)"), "true");
    EXPECT_EQ(eval("new cc.Layer() instanceof cc.Node"), "true");
    // A node subclass asked for with the layer fallback gets the layer type.
    auto other = CountingNode::create();
    // The native object is no layer at all; the requested fallback still sets the script type.
    expose("asLayer", other.get(), "Layer");
    EXPECT_EQ(eval("asLayer instanceof cc.Layer"), "true");
}

TEST_F(NodeBindingTest, ScriptChangesReachTheNativeNode) {
    auto root = engine::Node::create();
    expose("root", root.get());
    // The third argument of addChild is a name when it is a string and a tag when it is a number.
    // 'first' therefore replaces the name 'alpha', and b is found under tag 11. c is added and
    // removed again, which leaves two children and a null parent.
    run("var a = new cc.Node(); a.setPosition(10, 20); a.setVisible(false); a.setOpacity(300);"
        "a.setScale(2, 3); a.setRotation(45); a.setTag(7); a.setName('alpha');"
        "root.addChild(a, 2, 'first');"
        "var b = cc.Node.create(); b.setPosition(cc.p(1, 2)); root.addChild(b, -1, 11);"
        "var c = new cc.Node(); root.addChild(c); root.removeChild(c);");
    ASSERT_EQ(root->getChildrenCount(), 2u);
    engine::Node* a = root->getChildByName("first");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPosition(), engine::Vec2(10, 20));
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->getOpacity(), 255);  // clamped
    EXPECT_FLOAT_EQ(a->getScaleX(), 2);
    EXPECT_FLOAT_EQ(a->getScaleY(), 3);
    EXPECT_FLOAT_EQ(a->getRotation(), 45);
    EXPECT_EQ(a->getTag(), 7);  // addChild with a name keeps the tag
    EXPECT_EQ(a->getLocalZOrder(), 2);
    engine::Node* b = root->getChildByTag(11);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPosition(), engine::Vec2(1, 2));
    EXPECT_EQ(b->getLocalZOrder(), -1);
    EXPECT_EQ(eval("[a.getPosition(), a.isVisible(), a.getScaleY(), root.getChildrenCount(), c.getParent()]"),
              "[{\"x\":10,\"y\":20},false,3,2,null]");
    // Native changes show in script.
    a->setPositionX(-4);
    // The getter reads the native node each time and not a copy kept in script.
    EXPECT_EQ(eval("a.getPositionX()"), "-4");
}

TEST_F(NodeBindingTest, BadCallsThrowCatchableErrors) {
    // Every source must throw inside the try block. The cases cover a second parent, cycles, wrong
    // argument types, a this value without a native node (the prototype included) and a
    // constructor called without new.
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"var p = new cc.Node(), q = new cc.Node(); p.addChild(q); new cc.Node().addChild(q);",
         "cc.Node.addChild : the child already has a parent"},
        {"var p = new cc.Node(), q = new cc.Node(); p.addChild(q); q.addChild(p);",
         "cc.Node.addChild : a node cannot be added below itself"},
        {"var p = new cc.Node(); p.addChild(p);", "cc.Node.addChild : a node cannot be added below itself"},
        {"new cc.Node().addChild({});", "cc.Node.addChild : Error processing arguments"},
        {"new cc.Node().setPosition('x', 1);", "cc.Node.setPosition : Error processing arguments"},
        {"cc.Node.prototype.getTag.call({});", "cc.Node.getTag : Invalid Native Object"},
        {"cc.Node.prototype.getTag.call(cc.Node.prototype);", "cc.Node.getTag : Invalid Native Object"},
        {"cc.Node();", "cc.Node : must be called with new"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(std::string("(function(){ try { ") + c.source +
                       " return 'no error'; } catch (e) { return e.message; } })()"),
                  std::string("\"") + c.message + "\"")
            << c.source;
    }
    // Errors that script catches must not be reported to the host as well.
    EXPECT_TRUE(errors.empty());
}

TEST_F(NodeBindingTest, ScriptSubclassesKeepTheirPrototypeWhenFoundFromNative) {
    auto root = engine::Node::create();
    expose("root", root.get());
    // No script variable keeps the new Hero; its node is held by root alone. The wrapper must
    // still survive the collection, or its prototype and hp would be lost.
    run("class Hero extends cc.Node { constructor() { super(); this.hp = 3; } hit() { return --this.hp; } }"
        "root.addChild(new Hero(), 0, 1);");
    collect();
    EXPECT_EQ(eval("root.getChildByTag(1) instanceof Hero"), "true");
    // hit() lowers hp from 3 to 2, and the next lookup must see that 2, so both calls reached the
    // same object.
    EXPECT_EQ(eval("root.getChildByTag(1).hit()"), "2");
    EXPECT_EQ(eval("root.getChildByTag(1).hp"), "2");
}

}  // namespace
