// The script host's owners: whose code runs, the globals each owner's code
// made, the owners' names in stop lines, and the host's side of the heap
// watch.

#include <algorithm>
#include <utility>

#include <js/GCAPI.h>
#include <jsfriendapi.h>

#include "engine/base/Log.h"
#include "engine/script/ScriptWatchdog.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

constexpr double MEGABYTE = 1.0 / (1 << 20);

}  // namespace

ScriptingCore::Overrun ScriptingCore::fromHeap(ScriptHeapWatch::Overrun overrun) {
    switch (overrun) {
        case ScriptHeapWatch::Overrun::Heap:
            return Overrun::Heap;
        case ScriptHeapWatch::Overrun::GcHeap:
            return Overrun::GcHeap;
        case ScriptHeapWatch::Overrun::None:
            break;
    }
    return Overrun::None;
}

bool ScriptingCore::isInCall() const {
    return _watchdog && _watchdog->isInCall();
}

uint64_t ScriptingCore::callSequence() const {
    return _watchdog ? _watchdog->callSequence() : 0;
}

int ScriptingCore::ownerOfRunningCode() const {
    return _codeOwner.ownerOfRunningCode(_cx, _heap.runningOwner());
}

int ScriptingCore::ownerOfFileName(std::string_view file) const {
    return _codeOwner.ownerOfFile(file);
}

// toObject needs an object value, so undefined or a number gets NO_OWNER before that call.
int ScriptingCore::ownerOfFunction(JS::HandleValue function) const {
    if (!_cx || !function.isObject()) return ScriptHeapBlame::NO_OWNER;
    return _codeOwner.ownerOfCallable(_cx, &function.toObject());
}

// Each successful append to anchors is paired with one push to owners, so both lists grow in step.
// An owner comes up for its own object and again for each global noted under its number, so
// numbers can repeat. False means there was nothing to gather from; true does not promise a
// complete list, since entries that fail are left out.
bool ScriptingCore::ownerAnchors(JS::MutableHandleValueVector anchors, std::vector<int>& owners) {
    if (!_cx || !_ownerObjects) return false;
    JSAutoRealm realm(_cx, _global.get());
    // The owners' anchors: each one's own object and the globals its code
    // made (a data property's value: no getter runs).
    std::vector<std::pair<int, JSObject*>> objects;
    _ownerObjects(objects);
    // With no owner there is nobody to name.
    if (objects.empty() && _globalOwners.empty()) return false;
    for (const auto& [owner, object] : objects) {
        if (!object || !anchors.append(JS::ObjectValue(*object))) continue;
        owners.push_back(owner);
    }
    JS::RootedObject global(_cx, _global.get());
    JS::RootedId key(_cx);
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(_cx);
    for (const GlobalOwner& entry : _globalOwners) {
        key = entry.key->get();
        // A void key or a failed lookup skips just this entry. The exception is cleared so that it
        // does not stay pending into the next lookup.
        if (key.isVoid() || !JS_GetOwnPropertyDescriptorById(_cx, global, key, &descriptor)) {
            JS_ClearPendingException(_cx);
            continue;
        }
        // Accessors are left out, and so are values that are not GC things: a global holding 5
        // adds no anchor, one holding an object or a string does.
        if (descriptor.isNothing() || !descriptor->isDataDescriptor() || !descriptor->value().isGCThing())
            continue;
        if (!anchors.append(descriptor->value())) break;
        owners.push_back(entry.owner);
    }
    JS_ClearPendingException(_cx);
    return true;
}

// Handles a heap stop after which the call continues. The count, the notice and the record are
// made for named and unnamed stops alike; _namedHeapStops and the owner's callback are reached
// only with a named owner.
void ScriptingCore::tellStopGoingOn(const ScriptHeapBlame::Verdict& verdict, ScriptHeapWatch::Overrun overrun) {
    StopRecord record;
    record.owner = verdict.owner;
    record.callWentOn = true;
    record.unnamed = verdict.unnamed || verdict.owner == ScriptHeapBlame::NO_OWNER;
    if (!record.unnamed && _ownerDescriber) record.file = _ownerDescriber(verdict.owner).file;
    ++_stopCount;
    _lastStopFile = record.file;
    reportNotice(Log::format("%s:0:%s%s", record.file.empty() ? "no filename" : record.file.c_str(),
                             heapStopMessage(fromHeap(overrun)).c_str(), blameText(verdict).c_str()));
    recordStop(record);
    if (record.unnamed) return;
    ++_namedHeapStops;
    ownerStopped(verdict.owner, true);
}

void ScriptingCore::ownerStopped(int owner, bool callGoesOn) {
    if (!_ownerStopped) return;
    // Lives until the function returns, so it spans the whole callback; globalPropertyHook notes
    // no owner while _hostWork is above zero.
    const HostWork work(this);
    _ownerStopped(owner, callGoesOn);
}

// Returns true on every path, because false from such a hook would make the script's own property
// addition fail. The hook only notes who added the global, and only when the running code has an
// owner.
bool ScriptingCore::globalPropertyHook(JSContext* cx, JS::HandleObject, JS::HandleId id, JS::HandleValue) {
    ScriptingCore* core = fromContext(cx);
    if (!core || core->_hostWork > 0) return true;
    const int owner = core->ownerOfRunningCode();
    if (owner == ScriptHeapBlame::NO_OWNER) return true;
    // The standard classes resolve as they are first used, whoever uses them.
    if (JS_IdToProtoKey(cx, id) != JSProto_Null) return true;
    core->noteGlobalOwner(id, owner);
    return true;
}

// Keeps one entry per key, found by the key's raw bits. When a noted global is added again, the
// latest owner replaces the earlier one. A new name is dropped without an error when the list is
// still full after pruning.
void ScriptingCore::noteGlobalOwner(JS::HandleId id, int owner) {
    const uint64_t bits = id.get().asRawBits();
    if (const auto found = _globalOwnerIndex.find(bits); found != _globalOwnerIndex.end()) {
        _globalOwners[found->second].owner = owner;
        return;
    }
    // Full: the names of globals deleted since go, once a call at most (a
    // game that keeps as many is not looked through at every global).
    if (_globalOwners.size() >= MAX_GLOBAL_OWNERS && !_globalsPruned) pruneGlobalOwners();
    if (_globalOwners.size() >= MAX_GLOBAL_OWNERS) return;
    GlobalOwner entry;
    // The key has its own allocation, so its address stays the same when the vector grows or the
    // entry is moved.
    entry.key = std::make_unique<ScriptHeap<JS::PropertyKey>>(id.get());
    entry.owner = owner;
    _globalOwnerIndex.emplace(bits, _globalOwners.size());
    _globalOwners.push_back(std::move(entry));
}

void ScriptingCore::pruneGlobalOwners() {
    // Set before the work, so that noteGlobalOwner does not prune again while the flag stands,
    // even when there was no context to look in.
    _globalsPruned = true;
    if (!_cx) return;
    JSAutoRealm realm(_cx, _global.get());
    JS::RootedObject global(_cx, _global.get());
    JS::RootedId key(_cx);
    std::vector<GlobalOwner> kept;
    for (GlobalOwner& entry : _globalOwners) {
        key = entry.key->get();
        bool has = false;
        // A lookup that runs no script and resolves nothing: safe while a
        // property is being added.
        if (!JS_AlreadyHasOwnPropertyById(_cx, global, key, &has)) JS_ClearPendingException(_cx);
        // has stays false after a failed lookup, so such an entry goes together with the deleted
        // ones.
        if (has) kept.push_back(std::move(entry));
    }
    _globalOwners = std::move(kept);
    // Dropping entries shifts the later ones: with the second of three gone, the third moves from
    // position 2 to 1. The stored positions no longer hold, so the index is built anew.
    _globalOwnerIndex.clear();
    for (size_t i = 0; i < _globalOwners.size(); ++i)
        _globalOwnerIndex.emplace(_globalOwners[i].key->get().asRawBits(), i);
}

std::string ScriptingCore::heapStopMessage(Overrun overrun) const {
    if (overrun == Overrun::GcHeap)
        return Log::format("script stopped: its objects filled the %g MB script heap",
                           static_cast<double>(getGcHeapLimit()) * MEGABYTE);
    return Log::format("script stopped: the scripts hold more than %g MB",
                       static_cast<double>(getHeapLimit()) * MEGABYTE);
}

std::string ScriptingCore::ownerName(int owner) const {
    if (_ownerDescriber) {
        std::string name = _ownerDescriber(owner).name;
        if (!name.empty()) return name;
    }
    return "owner " + std::to_string(owner);
}

// Gives the tail of a stop message, either empty or starting with "; ". A named owner ends it
// early; otherwise come the shared growth, the label or "a call", and the owners that ran, as far
// as the verdict has them.
std::string ScriptingCore::blameText(const ScriptHeapBlame::Verdict& verdict) const {
    if (verdict.owner != ScriptHeapBlame::NO_OWNER) {
        const std::string kept = verdict.kept > 0 ? Log::format(" kept at least %.0f MB of it",
                                                                static_cast<double>(verdict.kept) * MEGABYTE)
                                                  : std::string(" ran");
        return "; " + ownerName(verdict.owner) + kept;
    }
    const bool named = !verdict.label.empty() || !verdict.owners.empty();
    // A bare call of the host's, with no owner in it: nothing to add.
    if (!named && verdict.sharedGrowth == 0) return {};
    std::string text = "; no plugin can be named: ";
    if (verdict.sharedGrowth > 0) {
        text += Log::format("what no plugin holds alone grew by %.0f MB",
                            static_cast<double>(verdict.sharedGrowth) * MEGABYTE);
        if (!named) return text;
        text += "; ";
    }
    text += verdict.label.empty() ? std::string("a call") : verdict.label;
    text += verdict.kept > 0
                ? Log::format(" kept at least %.0f MB of it", static_cast<double>(verdict.kept) * MEGABYTE)
                : std::string(" allocated the most");
    if (!verdict.owners.empty()) {
        text += " while ";
        for (size_t i = 0; i < verdict.owners.size(); ++i) {
            // The last name is joined with " and ", the ones between with a comma: three owners
            // read "A, B and C", two read "A and B".
            if (i > 0) text += i + 1 == verdict.owners.size() ? " and " : ", ";
            text += ownerName(verdict.owners[i]);
        }
        text += " ran";
    }
    return text;
}

void ScriptingCore::collected(JSContext* cx, JSGCStatus status, JS::GCReason, void* data) {
    auto* core = static_cast<ScriptingCore*>(data);
    if (status != JSGC_END || !core) return;
    core->_heap.collected(cx);
}

void ScriptingCore::outOfMemory(JSContext* cx, void* data) {
    auto* core = static_cast<ScriptingCore*>(data);
    // data is the core given at registration; a report for a context other than the core's own is
    // ignored.
    if (!core || cx != core->_cx) return;
    core->_heap.outOfMemory(cx);
}

}  // namespace engine
