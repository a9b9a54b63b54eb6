/*
 * Checks the script label class: how font names pass through the installable hook, which messages
 * bad calls throw, and how the renderer callback supplies the child that is drawn. Tests create
 * labels in script and fetch the native object through label() to look at its state. The hook and
 * the renderer are global to the process and not tied to a host, so the fixture clears them around
 * the tests.
 */
#include "ScriptTestFixture.h"
#include "engine/script/FontFilePathHook.h"
#include "engine/script/LabelTTF.h"
#include "engine/script/NodeBinding.h"

namespace {

using script_test::ScriptTest;

// Names that hookA was given, in call order. FailuresKeepTheBindingMessages uses it to tell
// whether a call reached the hook before it failed.
std::vector<std::string> g_hookCalls;

std::string hookA(const std::string& name) {
    g_hookCalls.push_back(name);
    return "fonts/" + name + ".ttf";
}
// Changes nothing; it serves as a second, distinct function pointer for the nesting test.
std::string hookB(const std::string& name) {
    return name;
}

class LabelTTFTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        g_hookCalls.clear();
        engine::setFontFilePathFunc(nullptr);
    }
    // Hook and renderer are cleared while the host still exists, so neither carries over into a
    // later test.
    void TearDown() override {
        engine::setFontFilePathFunc(nullptr);
        engine::LabelTTF::setRenderer(nullptr);
        ScriptTest::TearDown();
    }

    // Gives null when the script fails, when the result is not an object, or when the native node
    // is not a label. The pointer is borrowed and takes no reference, so something else has to
    // keep the node alive while it is used.
    engine::LabelTTF* label(const char* expression) {
        JS::RootedValue v(cx());
        if (!core()->evalString(expression, &v) || !v.isObject()) return nullptr;
        return dynamic_cast<engine::LabelTTF*>(engine::NodeBinding::getNative(&v.toObject()));
    }

    // Turns a throw into its message. eval returns JSON, so the text arrives in double quotes, and
    // a statement that does not throw yields 'no error', which then fails the comparison.
    std::string errorOf(const std::string& statement) {
        return eval("(function(){ try { " + statement +
                    "; return 'no error'; } catch (e) { return e.message; } })()");
    }
};

// Each install returns the hook it replaces, which lets a caller put the former one back; null
// stands for no hook.
TEST_F(LabelTTFTest, InstallingHooksNests) {
    EXPECT_EQ(engine::getFontFilePathFunc(), nullptr);
    EXPECT_EQ(engine::setFontFilePathFunc(hookA), nullptr);
    EXPECT_EQ(engine::setFontFilePathFunc(hookB), hookA);
    EXPECT_EQ(engine::setFontFilePathFunc(hookA), hookB);
    EXPECT_EQ(engine::setFontFilePathFunc(nullptr), hookA);
    EXPECT_EQ(engine::getFontFilePathFunc(), nullptr);
}

TEST_F(LabelTTFTest, WithoutHookFontNamesPassUnchanged) {
    run("var l = new cc.LabelTTF('hi', 'Arial', 20);");
    engine::LabelTTF* l = label("l");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getFontName(), "Arial");
    EXPECT_EQ(l->getString(), "hi");
    EXPECT_FLOAT_EQ(l->getFontSize(), 20);
    // Both calls work on the same native label, so the pointer fetched above still applies. The
    // definition replaces the text and the name set just before it.
    run("l.setFontName('Other'); l.initWithStringAndTextDefinition('x', { fontName: 'Def', fontSize: 9 });");
    EXPECT_EQ(l->getFontName(), "Def");
    EXPECT_EQ(l->getString(), "x");
    EXPECT_EQ(eval("l instanceof cc.Node"), "true");
}

TEST_F(LabelTTFTest, EveryFontEntryPointGoesThroughTheHook) {
    engine::setFontFilePathFunc(hookA);
    // Scripts that declare a variable end in the bare expression l, because the value of the last
    // expression is what label() receives.
    struct Case {
        const char* script;
        const char* fontName;
    } cases[] = {
        {"var l = new cc.LabelTTF('t', 'mplus', 12); l", "fonts/mplus.ttf"},
        {"cc.LabelTTF.create('t', 'made', 12)", "fonts/made.ttf"},
        {"var l = new cc.LabelTTF(); l.initWithString('t', 'init', 12, cc.size(100, 20), 1, 2); l",
         "fonts/init.ttf"},
        {"var l = new cc.LabelTTF(); l.initWithStringAndTextDefinition('t', { fontName: 'def', fontSize: 14 "
         "}); l",
         "fonts/def.ttf"},
        {"var l = new cc.LabelTTF(); l.setFontName('set'); l", "fonts/set.ttf"},
    };
    for (const auto& c : cases) {
        engine::LabelTTF* l = label(c.script);
        ASSERT_NE(l, nullptr) << c.script << lastError();
        EXPECT_EQ(l->getFontName(), c.fontName) << c.script;
    }
    // Same call as in the table, made again to check the arguments after the font size: box size,
    // then horizontal and vertical alignment.
    engine::LabelTTF* l =
        label("var l = new cc.LabelTTF(); l.initWithString('t', 'init', 12, cc.size(100, 20), 1, 2); l");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getDimensions(), engine::Size(100, 20));
    EXPECT_EQ(l->getTextDefinition().alignment, 1);
    EXPECT_EQ(l->getTextDefinition().verticalAlignment, 2);
}

TEST_F(LabelTTFTest, FailuresKeepTheBindingMessages) {
    // The label is made before the hook is installed, so its font name stays the plain 'f' that
    // the last check compares with.
    run("var l = new cc.LabelTTF('t', 'f', 10); var node = new cc.Node();");
    engine::setFontFilePathFunc(hookA);
    struct Case {
        const char* statement;
        const char* message;
        // The names the hook must have seen by the time the call fails. Empty means the call was
        // rejected before any font name was passed on, as with the bad size 'big' in
        // initWithString.
        std::vector<std::string> hooked;
    } cases[] = {
        {"l.initWithString('a')",
         "js_cocos2dx_LabelTTF_initWithString : wrong number of arguments: 1, was expecting 3",
         {}},
        {"l.initWithString('a', 'font', 'big')",
         "js_cocos2dx_LabelTTF_initWithString : Error processing arguments",
         {}},
        {"cc.LabelTTF.prototype.initWithString.call(node, 'a', 'f', 1)",
         "js_cocos2dx_LabelTTF_initWithString : Invalid Native Object",
         {}},
        {"l.initWithStringAndTextDefinition('a')",
         "js_cocos2dx_LabelTTF_initWithStringAndTextDefinition : wrong number of arguments: 1, was expecting "
         "2",
         {}},
        // The font name passes the hook even though another field fails.
        {"l.initWithStringAndTextDefinition('a', { fontName: 'bad', fontSize: 'huge' })",
         "js_cocos2dx_LabelTTF_initWithStringAndTextDefinition : Error processing arguments",
         {"bad"}},
        {"cc.LabelTTF.prototype.initWithStringAndTextDefinition.call({}, 'a', {})",
         "js_cocos2dx_LabelTTF_initWithStringAndTextDefinition : Invalid Native Object",
         {}},
        {"l.setFontName()",
         "js_cocos2dx_LabelTTF_setFontName : wrong number of arguments: 0, was expecting 1",
         {}},
        {"cc.LabelTTF.prototype.setFontName.call(node, 'x')",
         "js_cocos2dx_LabelTTF_setFontName : Invalid Native Object",
         {}},
    };
    for (const auto& c : cases) {
        // Cleared for every case so that a name from an earlier one cannot satisfy or spoil the
        // comparison.
        g_hookCalls.clear();
        EXPECT_EQ(errorOf(c.statement), std::string("\"") + c.message + "\"") << c.statement;
        EXPECT_EQ(g_hookCalls, c.hooked) << c.statement;
    }
    // None of the failed calls may have changed the label, not even the one that got as far as the
    // hook.
    EXPECT_EQ(label("l")->getFontName(), "f");
}

TEST_F(LabelTTFTest, RendererBuildsTheDrawnChildFromTheDefinition) {
    engine::LabelTTF::setRenderer([](const engine::LabelTTF& l) {
        auto node = engine::Node::create();
        node->setContentSize(engine::Size(l.getFontSize() * l.getString().size(), l.getFontSize()));
        return node;
    });
    run("var l = new cc.LabelTTF('abc', 'Arial', 10);");
    engine::LabelTTF* l = label("l");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), engine::Size(30, 10));
    ASSERT_NE(l->getRenderNode(), nullptr);
    EXPECT_EQ(l->getChildrenCount(), 1u);
    run("l.setString('abcdef');");
    EXPECT_EQ(l->getContentSize(), engine::Size(60, 10));
    // Still one child after the text change, so the new drawing replaced the old one and was not
    // added beside it.
    EXPECT_EQ(l->getChildrenCount(), 1u);
}

TEST_F(LabelTTFTest, ColourAndOpacityTintTheDrawnChildAlsoAfterATextChange) {
    engine::LabelTTF::setRenderer([](const engine::LabelTTF&) { return engine::Node::create(); });
    // Colour and opacity are set on the label but checked on the drawn child, so they have to be
    // handed down to it.
    run("var l = new cc.LabelTTF('abc', 'Arial', 10); l.setColor(cc.color(255, 200, 40)); l.setOpacity(128);");
    engine::LabelTTF* l = label("l");
    ASSERT_NE(l, nullptr);
    // The checks repeat after setString, where the tint must hold for the drawn child although the
    // script does not set it again.
    for (const char* step : {"", "l.setString('abcdef');"}) {
        run(step);
        ASSERT_NE(l->getRenderNode(), nullptr) << step;
        EXPECT_EQ(l->getRenderNode()->getDisplayedColor(), engine::Color3B(255, 200, 40)) << step;
        EXPECT_EQ(l->getRenderNode()->getDisplayedOpacity(), 128) << step;
    }
}

}  // namespace
