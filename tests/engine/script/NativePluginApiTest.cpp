/*
 * Takes a small plugin through its whole life against a real script host: initialize puts an
 * object on the global, update runs once, script calls the object, and finalize takes it away. The
 * functions share g_updates, which makes the effect of update visible to script.
 */
#include <js/CallArgs.h>

#include "ScriptTestFixture.h"
#include "engine/script/NativePluginApi.h"

namespace {

using script_test::ScriptTest;

// A plugin as a library would write it, reached through the exported types.
int g_updates = 0;

// Adds the update count to 42, so the 43 expected below proves that update ran exactly once.
bool pluginAnswer(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setInt32(42 + g_updates);
    return true;
}

// The chain stops at the first step that fails and returns false. The object is rooted because the
// later calls may allocate and trigger a collection.
bool pluginInitialize(const char* version, JSContext* cx, JS::HandleObject global) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    return object && engine::setProperty(cx, object, "version", std::string(version)) &&
           JS_DefineFunction(cx, object, "answer", pluginAnswer, 0, 0) &&
           JS_DefineProperty(cx, global, "nativePlugin", object, JSPROP_ENUMERATE);
}

void pluginUpdate(float, JSContext*, JS::HandleObject) {
    ++g_updates;
}

void pluginFinalize(JSContext* cx, JS::HandleObject global) {
    JS_DeleteProperty(cx, global, "nativePlugin");
}

TEST_F(ScriptTest, NativePluginExportsReachTheHostContextAndGlobal) {
    // Going through the exported pointer types makes the compiler check that the plugin signatures
    // match them.
    const ZervPluginInitializeFunc initialize = pluginInitialize;
    const ZervPluginUpdateFunc update = pluginUpdate;
    const ZervPluginFinalizeFunc finalize = pluginFinalize;
    g_updates = 0;
    JS::RootedObject global(cx(), core()->getGlobalObject());
    ASSERT_TRUE(initialize("Zerv Player 0.1.0", cx(), global));
    update(1.0f / 60, cx(), core()->getGlobalHandle());
    EXPECT_EQ(eval("[nativePlugin.version, nativePlugin.answer()]"), "[\"Zerv Player 0.1.0\",43]");
    finalize(cx(), global);
    EXPECT_EQ(eval("typeof nativePlugin"), "\"undefined\"");
    EXPECT_STREQ(engine::kPluginInitializeName, "initialize");
    EXPECT_STREQ(engine::kPluginUpdateName, "update");
    EXPECT_STREQ(engine::kPluginFinalizeName, "finalize");
}

}  // namespace
