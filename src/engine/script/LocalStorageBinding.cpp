/*
 * Gives scripts the object sys.localStorage, whose functions turn their arguments into strings and
 * pass them to the store held by the script host of the calling context. Trouble in the store is
 * not thrown at the script: a read gives null, and a write past the limits is reported as a
 * refusal while the script continues. A wrong argument count, where it is checked, or a failed
 * conversion makes the native return false, which the script engine takes as a thrown error.
 */
#include "engine/script/LocalStorageBinding.h"

#include <algorithm>
#include <string>

#include <js/CallArgs.h>
#include <js/PropertySpec.h>

#include "engine/base/Log.h"
#include "engine/script/CocosBinding.h"
#include "engine/script/LocalStorage.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

// Null when the context has no host or the host has no store; the callers treat both alike and
// throw nothing.
LocalStorage* storageOf(JSContext* cx) {
    ScriptingCore* core = ScriptingCore::fromContext(cx);
    return core ? core->getLocalStorage() : nullptr;
}

bool getItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1) return reportArgumentCount(cx, "sys.localStorage.getItem", args.length(), 1);
    std::string key, value;
    if (!scriptValueToString(cx, args[0], key)) return false;
    LocalStorage* storage = storageOf(cx);
    // Null lets a script tell a missing key from a stored empty string, which comes back as "".
    if (!storage || !storage->getItem(key, value)) {
        args.rval().setNull();
        return true;
    }
    return toScript(cx, value, args.rval());
}

// The key as a refusal line names it: quoted, and cut.
std::string keyName(const std::string& key) {
    constexpr size_t SHOWN = 64;
    // The cut counts bytes: a key of 70 bytes appears as its first 64 followed by three dots, so a
    // huge key cannot flood the log.
    return "\"" + (key.size() > SHOWN ? key.substr(0, SHOWN) + "..." : key) + "\"";
}

// Refused writes leave the store as it was, with a line; the script goes on.
bool setItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 2) return reportArgumentCount(cx, "sys.localStorage.setItem", args.length(), 2);
    // Set first, because the refusals below return true from several places and all of them give
    // undefined.
    args.rval().setUndefined();
    // Measured before anything is copied: a value of more characters than
    // an item holds bytes cannot fit.
    for (unsigned i = 0; i < 2; ++i) {
        const size_t length = scriptStringLength(args[i]);
        // Passing this test does not prove that the text fits: 600000 characters of two bytes each
        // make 1200000 bytes, more than the 1048576 allowed. The store measures the converted text
        // again and answers TooLong.
        if (length <= LocalStorage::MAX_ITEM_BYTES) continue;
        ScriptingCore::reportRefusal(
            cx, Log::format("sys.localStorage.setItem: a %s of %zu characters is refused; an item holds at most "
                            "%zu bytes",
                            i == 0 ? "key" : "value", length, LocalStorage::MAX_ITEM_BYTES));
        return true;
    }
    std::string key, value;
    if (!scriptValueToString(cx, args[0], key) || !scriptValueToString(cx, args[1], value)) return false;
    LocalStorage* storage = storageOf(cx);
    if (!storage) return true;
    switch (storage->setItem(key, value)) {
        case LocalStorage::SetResult::Stored:
        // Nothing is reported here for a failed write, as the store logs the database's error
        // itself.
        case LocalStorage::SetResult::Failed:
            break;
        case LocalStorage::SetResult::TooLong:
            // The larger of the two sizes is shown, which is sure to be one over the limit: a key
            // of 5 bytes with a value of 1200000 prints 1200000.
            ScriptingCore::reportRefusal(
                cx, Log::format("sys.localStorage.setItem(%s): %zu bytes are refused; an item holds at most %zu bytes",
                                keyName(key).c_str(), std::max(key.size(), value.size()),
                                LocalStorage::MAX_ITEM_BYTES));
            break;
        case LocalStorage::SetResult::OverQuota:
            ScriptingCore::reportRefusal(
                cx, Log::format("sys.localStorage.setItem(%s): refused; the store would hold more than its %zu bytes",
                                keyName(key).c_str(), LocalStorage::MAX_TOTAL_BYTES));
            break;
        case LocalStorage::SetResult::TooMany:
            // The cast matches %lld, since int64_t is not long long on every platform.
            ScriptingCore::reportRefusal(
                cx, Log::format("sys.localStorage.setItem(%s): refused; the store holds its most items, %lld",
                                keyName(key).c_str(), static_cast<long long>(LocalStorage::MAX_ITEMS)));
            break;
    }
    return true;
}

bool removeItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1) return reportArgumentCount(cx, "sys.localStorage.removeItem", args.length(), 1);
    std::string key;
    if (!scriptValueToString(cx, args[0], key)) return false;
    // The store's answer is dropped, so a script gets undefined whether or not the key was stored.
    if (LocalStorage* storage = storageOf(cx)) storage->removeItem(key);
    args.rval().setUndefined();
    return true;
}

// The argument count is not checked here, unlike in the other three functions; arguments are
// ignored.
bool clear(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (LocalStorage* storage = storageOf(cx)) storage->clear();
    args.rval().setUndefined();
    return true;
}

// JS_FS_END has to stay last, because JS_DefineFunctions reads entries until it meets that mark.
const JSFunctionSpec kStorageFunctions[] = {
    ENGINE_FN("getItem", getItem, 1, JSPROP_ENUMERATE),
    ENGINE_FN("setItem", setItem, 2, JSPROP_ENUMERATE),
    ENGINE_FN("removeItem", removeItem, 1, JSPROP_ENUMERATE),
    ENGINE_FN("clear", clear, 0, JSPROP_ENUMERATE),
    JS_FS_END,
};

}  // namespace

bool LocalStorageBinding::registerModule(JSContext* cx, JS::HandleObject global) {
    JS::RootedObject sys(cx, CocosBinding::getOrCreateNamespace(cx, global, "sys"));
    if (!sys) return false;
    JS::RootedObject storage(cx, JS_NewPlainObject(cx));
    // The chain stops at the first failure and returns false. READONLY and PERMANENT keep scripts
    // from replacing or deleting sys.localStorage, while the object behind it remains an ordinary
    // one that can be extended.
    return storage && JS_DefineFunctions(cx, storage, kStorageFunctions) &&
           JS_DefineProperty(cx, sys, "localStorage", storage,
                             JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT);
}

}  // namespace engine
