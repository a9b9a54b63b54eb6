/*
 * Builds the list of switches and variables to reset, from a JSON array or a script array. The two
 * paths treat a wrong container differently: JSON warns and yields an empty list, while a script
 * value that is not an array makes create return null. Inside the array both are lenient, dropping
 * a bad element and going on with the next.
 */
#include "data/ObjectCommandSwitchVariableResetData.h"

#include <js/Array.h>
#include <jsapi.h>

#include "data/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/script/ScriptingCore.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSwitchVariableResetData> ObjectCommandSwitchVariableResetData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSwitchVariableResetData> command(new ObjectCommandSwitchVariableResetData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSwitchVariableResetData> ObjectCommandSwitchVariableResetData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSwitchVariableResetData> command(new ObjectCommandSwitchVariableResetData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSwitchVariableResetData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    // Emptied first so that a second init replaces the list instead of adding to it.
    _switchVariableResetList.clear();
    JsonReader in(json, "switch variable reset");
    const char* key = getCommandTypeKey(TYPE);
    const rapidjson::Value* list = in.find(key);
    if (!list) return true;
    if (!list->IsArray()) {
        engine::Log::warning("reset command %u: \"%s\" is not an array; nothing to reset", getId(), key);
        return true;
    }
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const rapidjson::Value& element = (*list)[i];
        if (!element.IsObject()) {
            engine::Log::warning("reset command %u: element %u is not an object; left out", getId(), i);
            continue;
        }
        // A null entry is not stored, which keeps the list free of nulls. Dropped elements leave
        // no gap: with an object, the number 5 and another object, the third element becomes entry
        // 1.
        if (auto entry = SwitchVariableData::create(element))
            _switchVariableResetList.push_back(std::move(entry));
    }
    return true;
}

bool ObjectCommandSwitchVariableResetData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _switchVariableResetList.clear();
    // This test has to precede JSAutoRealm, which needs a real context and object.
    if (!cx || !object) {
        engine::Log::warning("reset command from script: an array of entries is needed");
        return false;
    }
    JSAutoRealm realm(cx, object);
    bool isArray = false;
    uint32_t length = 0;
    // Two cases end here: a call that failed, perhaps with an exception pending, and a plain
    // answer that the object is no array. A pending exception must be dealt with before returning,
    // or it would disturb later engine calls on this context.
    if (!JS::IsArrayObject(cx, object, &isArray) || !isArray || !JS::GetArrayLength(cx, object, &length)) {
        if (auto* host = engine::ScriptingCore::fromContext(cx))
            host->reportPendingException();
        else
            JS_ClearPendingException(cx);
        engine::Log::warning("reset command from script: an array of entries is needed");
        return false;
    }
    // Rooted because reading elements and creating entries can run script and trigger garbage
    // collection, which may move or free unrooted values.
    JS::RootedValue element(cx);
    JS::RootedObject entryObject(cx);
    for (uint32_t i = 0; i < length; ++i) {
        if (!JS_GetElement(cx, object, i, &element)) {
            if (auto* host = engine::ScriptingCore::fromContext(cx))
                host->reportPendingException();
            else
                JS_ClearPendingException(cx);
            // Undefined sends the failed read into the branch below, so it is logged and skipped
            // like any other element that is not an object.
            element.setUndefined();
        }
        if (!element.isObject()) {
            engine::Log::warning("reset command from script: element %u is not an object; left out", i);
            continue;
        }
        entryObject = &element.toObject();
        if (auto entry = SwitchVariableData::create(cx, entryObject))
            _switchVariableResetList.push_back(std::move(entry));
    }
    return true;
}

}  // namespace zerv::data
