/*
 * Runs the two start-up scripts in a fresh host and checks what they give to game code: logging,
 * class inheritance, node properties, labels, geometry helpers and the system object. The fixture
 * loads the scripts in order before every test, and a test then runs its own script and compares
 * JSON text from eval or reads the native node behind a script object. The log sink and the font
 * hook live outside the host, so the tests that set them put them back.
 */
#include "ScriptTestFixture.h"
#include "engine/base/Log.h"
#include "engine/script/FontFilePathHook.h"
#include "engine/script/LabelTTF.h"
#include "engine/script/NodeBinding.h"

namespace {

using script_test::ScriptTest;

// The player's start-up order: the boot script, then jsb.js.
class BootScriptsTest : public ScriptTest {
protected:
    // The base set-up comes first because core() is used right after it. A script can return
    // success and still have reported something, so the collected errors are checked as well.
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(core()->runScript("script/jsb_boot.js")) << lastError();
        ASSERT_TRUE(core()->runScript("script/jsb.js")) << lastError();
        ASSERT_TRUE(errors.empty()) << errors[0];
    }
};

// SetUp has already run both scripts once; after the restart they must load again without errors
// and define cc.Class anew.
TEST_F(BootScriptsTest, RunAgainAfterRestart) {
    ASSERT_TRUE(core()->restart());
    EXPECT_TRUE(core()->runScript("script/jsb_boot.js"));
    EXPECT_TRUE(core()->runScript("script/jsb.js"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(eval("typeof cc.Class.extend"), "\"function\"");
}

TEST_F(BootScriptsTest, LogFormatsItsArguments) {
    std::vector<std::string> logged;
    auto previous =
        engine::Log::setSink([&](engine::LogLevel, const std::string& m) { logged.push_back(m); });
    run("cc.log('%s has %d hp', 'hero', 12.7); cc.log('plain', 1, true); cc.log({});");
    // Restored before the assertions, since a failing ASSERT leaves the test at once and the sink
    // refers to the local vector.
    engine::Log::setSink(previous);
    ASSERT_EQ(logged.size(), 3u);
    // %d cuts 12.7 down to 12. Arguments without a placeholder are joined with spaces, as the next
    // line shows.
    EXPECT_EQ(logged[0], "hero has 12 hp");
    EXPECT_EQ(logged[1], "plain 1 true");
    EXPECT_EQ(logged[2], "[object Object]");
}

TEST_F(BootScriptsTest, ClassExtendBuildsNativeBackedSubclasses) {
    // The Hero constructor calls the overridden setTag, which doubles: hp 3 gives tag 6. Boss
    // passes 50 up through Hero, so hp is 50 and the tag 100, and its describe wraps the text from
    // Hero.
    run("var Hero = cc.Node.extend({"
        "  ctor: function (hp) { this._super(); this.hp = hp; this.setTag(hp); },"
        "  setTag: function (t) { this._super(t * 2); },"
        "  describe: function () { return 'hero ' + this.hp; } });"
        "var Boss = Hero.extend({ ctor: function () { this._super(50); }, describe: function () {"
        "  return 'boss/' + this._super(); } });"
        "var h = new Hero(3), b = new Boss();");
    EXPECT_EQ(eval("[h.hp, h.getTag(), h.describe(), h instanceof cc.Node]"), "[3,6,\"hero 3\",true]");
    EXPECT_EQ(eval("[b.hp, b.getTag(), b.describe(), b instanceof Hero]"), "[50,100,\"boss/hero 50\",true]");
    // Plain classes work the same way.
    run("var Counter = cc.Class.extend({ ctor: function (n) { this.n = n; }, next: function () { return "
        "++this.n; } });");
    EXPECT_EQ(eval("new Counter(4).next()"), "5");
}

TEST_F(BootScriptsTest, NodePropertiesMapToTheNativeNode) {
    run("var n = new cc.Node(); n.x = 10; n.y = 20; n.visible = false; n.tag = 4; n.name = 'n';"
        "n.opacity = 128; n.scale = 2; n.rotation = 90; n.width = 30; n.height = 40; n.anchorX = 0;"
        "var child = new cc.Node(); n.addChild(child);");
    JS::RootedValue v(cx());
    ASSERT_TRUE(core()->evalString("n", &v));
    engine::Node* n = engine::NodeBinding::getNative(&v.toObject());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getPosition(), engine::Vec2(10, 20));
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getTag(), 4);
    EXPECT_EQ(n->getOpacity(), 128);
    // script set only n.scale, so this shows that the one property reaches the vertical scale too.
    EXPECT_FLOAT_EQ(n->getScaleY(), 2);
    EXPECT_EQ(n->getContentSize(), engine::Size(30, 40));
    EXPECT_FLOAT_EQ(n->getAnchorPoint().x, 0);
    EXPECT_EQ(eval("[n.x, n.visible, n.childrenCount, n.children[0] === child, child.parent === n]"),
              "[10,false,1,true,true]");
}

std::string toProjectFont(const std::string& name) {
    return "fonts/" + name + ".ttf";
}

TEST_F(BootScriptsTest, LabelSubclassesAndPropertiesUseTheFontHook) {
    // Covers both ways in: the name passed up by a subclass constructor and the fontName property.
    // The hook is removed before the values are read, so the paths seen are the ones stored in the
    // labels.
    engine::setFontFilePathFunc(toProjectFont);
    run("var Title = cc.LabelTTF.extend({ ctor: function (text) { this._super(text, 'title', 32); } });"
        "var t = new Title('Stage 1'); var u = new cc.LabelTTF('x', 'a', 8); u.fontName = 'b';");
    engine::setFontFilePathFunc(nullptr);
    EXPECT_EQ(eval("[t.string, t.fontName, t.fontSize, u.fontName]"),
              "[\"Stage 1\",\"fonts/title.ttf\",32,\"fonts/b.ttf\"]");
}

TEST_F(BootScriptsTest, HelpersAndSystemObject) {
    EXPECT_EQ(eval("cc.pAdd(cc.p(1, 2), cc.p(3, 4))"), "{\"x\":4,\"y\":6}");
    // The far corner counts as inside, so the rectangle test includes its edges.
    EXPECT_EQ(eval("cc.rectContainsPoint(cc.rect(0, 0, 10, 10), cc.p(10, 10))"), "true");
    // A placeholder with no argument left stays in the text as it is.
    EXPECT_EQ(eval("cc.formatStr('%d/%d', 3)"), "\"3/%d\"");
    EXPECT_EQ(eval("cc.sys.localStorage === sys.localStorage && cc.sys.isNative"), "true");
}

}  // namespace
