// The script host's heap limits: weighing the scripts' heap, finding what
// keeps it past its limits, and the room each owner is judged by.

#include <algorithm>
#include <utility>

#include <js/GCAPI.h>
#include <js/Interrupt.h>
#include <js/Stack.h>
#include <jsfriendapi.h>

#include "engine/base/Log.h"
#include "engine/script/ScriptHeapCensus.h"
#include "engine/script/ScriptJobQueue.h"
#include "engine/script/ScriptWatchdog.h"
#include "engine/script/ScriptWriters.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

// After a collection that found the scripts within the heap limit, the next
// one waits until they hold this part of the limit more; past the limit the
// heap is given this part of it as room at a time.
constexpr size_t COLLECTION_STEP_DIVISOR = 16;
// The collected heap counts as full when a collection leaves it within this
// part of its limit.
constexpr size_t GC_HEAP_FULL_DIVISOR = 8;

constexpr double MEGABYTE = 1.0 / (1 << 20);
// The steps below the heap's limit in which the heap is watched as it
// grows: once it has grown a step there, the makers of new objects are
// noted and what each owner's code made is counted at each further step,
// as many counts as an owner must grow over before the heap reaches its
// limit, so that a leak is named as it passes it.
constexpr size_t INTERVALS_BELOW_LIMIT = ScriptHeapTrend::INTERVALS + 2;
// Weighs in a row that find the heap grown by less than the trend's least
// growth end a look below the limit (a level's data loaded near it is no
// leak); while the makers are noted the heap is weighed after every few
// of the engine's own collections, so that a look also ends in a game that
// allocates only what the engine collects.
constexpr size_t QUIET_WEIGHS = 4;
constexpr uint64_t COLLECTIONS_PER_WEIGH = 4;

}  // namespace

void ScriptingCore::beginPart(int owner, const std::string& label) {
    if (!_cx) return;
    // The promise reactions an owner's code registers are the owner's.
    if (owner >= 0 && _jobQueue) _jobQueue->makeToken(_cx, _global.handle(), owner);
    // What the containers watched took so far was written by the part
    // that ran until now.
    const size_t held = getHeldBytes();
    if (_writers && _writers->isWatching()) _writers->note(_blame.runningOwner());
    _blame.begin(owner, label, held, majorCollections());
}

ScriptingCore::Overrun ScriptingCore::endPart() {
    if (!_cx || !_blame.isRunning()) return Overrun::None;
    const size_t held = getHeldBytes();
    if (_writers && _writers->isWatching()) _writers->note(_blame.runningOwner());
    _blame.end(held, majorCollections());
    return checkHeap(false, held);
}

ScriptingCore::Overrun ScriptingCore::checkHeap(bool force, size_t held, bool callReturned) {
    if (!_cx || _weighing || JS_IsExceptionPending(_cx)) return Overrun::None;
    // Garbage is collected before anyone is blamed, at most once per step
    // of growth, from the last steps below the limit on (where what each
    // owner holds is counted as the heap grows).
    const size_t step = _heapLimit / COLLECTION_STEP_DIVISOR;
    const size_t limit = heapLimitNow();
    const size_t watchFrom = limit > INTERVALS_BELOW_LIMIT * step ? limit - INTERVALS_BELOW_LIMIT * step : 0;
    // Crossing the limit is weighed at once. A heap that held steady at its
    // last weigh is given the room up to its limit before the next: a game
    // that holds much near the limit and makes garbage is collected no
    // more often than the room asks.
    const bool crossed = held > limit && _heldAfterCollection <= limit;
    const bool lookDue = _makers.isOn() && majorCollections() >= _collectionsAtWeigh + COLLECTIONS_PER_WEIGH;
    const size_t next = _heapSteady && !_makers.isOn() ? std::max(limit, _heldAfterCollection + step)
                                                       : _heldAfterCollection + step;
    if (!force && !crossed && !lookDue && held <= std::max(watchFrom, next)) return Overrun::None;
    return weighAndBlame(held, callReturned);
}

size_t ScriptingCore::gcFullAt(size_t limit) const {
    const size_t margin = _gcHeapLimit / GC_HEAP_FULL_DIVISOR;
    return limit > margin ? limit - margin : 0;
}

bool ScriptingCore::isPastLimits(size_t retained) const {
    return retained > heapLimitNow() || JS_GetGCParameter(_cx, JSGC_BYTES) > gcFullAt(gcHeapLimitNow());
}

void ScriptingCore::applyGcHeapLimit() {
    _gcHeapHeld = false;
    if (_cx) JS_SetGCParameter(_cx, JSGC_MAX_BYTES, static_cast<uint32_t>(gcHeapLimitNow()));
}

ScriptingCore::Overrun ScriptingCore::weighAndBlame(size_t heldBefore, bool callReturned) {
    const uint64_t before = majorCollections();
    const size_t retained = collectToWeigh();
    // What a stopped call left is counted apart until the heap is back
    // under its limit without it.
    if (_strayHeld > 0 && retained <= _heapLimit + _ownersOffHeld) {
        setAllowance(_ownersOffHeld, 0);
        applyGcHeapLimit();
    }
    // A running part is blamed once it grew a step past what it kept when
    // first found keeping a step: what it holds for a moment (a value it is
    // about to replace, of whatever size) does not grow so. A call that has
    // returned holds no such value: it is blamed once it kept a step.
    const size_t step = std::max(ScriptHeapBlame::MIN_BLAME, _heapLimit / COLLECTION_STEP_DIVISOR);
    ScriptHeapBlame::Verdict running = _blame.weighed(heldBefore, retained, before, step, callReturned);
    // A running part that keeps growing is stopped once the heap is past its
    // limits themselves: the room given while the heap is watched is for
    // telling the owner that keeps growing, not for a runaway call.
    const size_t base = _heapLimit + _heapAllowance;
    const size_t gcBase = std::min<size_t>(UINT32_MAX, _gcHeapLimit + _heapAllowance);
    const size_t gcBytes = JS_GetGCParameter(_cx, JSGC_BYTES);
    const bool pastBase = retained > base || gcBytes > gcFullAt(gcBase);
    // An allocation failed in the full collected heap: no running part can
    // grow further. One whose own keep took the heap past its limit is the
    // keeper; one that met a heap others had filled is not.
    if (running.kind == ScriptHeapBlame::Verdict::Kind::None && _watchdog &&
        _oomSequence == _watchdog->callSequence())
        running = _blame.keeperPast(retained, base, step);
    // Only one whose own keep takes the heap past its limit, and not beside
    // an owner the counts found growing the most: one that loads a level's
    // data while another's leak holds the heap near its limit is not to
    // blame for it (one that runs away is stopped all the same, at the
    // latest a limit's worth past the limit, where no room is left).
    const auto canBlame = [this](int owner) { return isOwnerOn(owner); };
    const std::optional<int> leader = _trend.lastLeader(canBlame);
    const bool keeps = running.kind == ScriptHeapBlame::Verdict::Kind::Running &&
                       (retained <= running.kept || retained - running.kept <= base) &&
                       (!leader || *leader == running.owner);
    if (pastBase && keeps) return stopRunningPart(running, retained > base ? Overrun::Heap : Overrun::GcHeap);
    if (!isPastLimits(retained)) {
        watchBelowLimit(retained, pastBase);
        // The collected heap is not held full for a call not to blame.
        if (_gcHeapHeld) applyGcHeapLimit();
        return Overrun::None;
    }
    return blameHolder(retained, retained > heapLimitNow() ? Overrun::Heap : Overrun::GcHeap);
}

void ScriptingCore::watchBelowLimit(size_t retained, bool pastBase) {
    const size_t step = _heapLimit / COLLECTION_STEP_DIVISOR;
    const size_t base = _heapLimit + _heapAllowance;
    const size_t gcStep = _gcHeapLimit / COLLECTION_STEP_DIVISOR;
    const size_t gcFull = gcFullAt(std::min<size_t>(UINT32_MAX, _gcHeapLimit + _heapAllowance));
    const size_t gcBytes = JS_GetGCParameter(_cx, JSGC_BYTES);
    // Well under both limits: nothing to watch.
    if (retained + INTERVALS_BELOW_LIMIT * step < base && gcBytes + INTERVALS_BELOW_LIMIT * gcStep < gcFull) {
        endWatch();
        return;
    }
    // Back under the limits themselves: the room given goes.
    if (!pastBase && _watchRoom > 0) {
        _watchRoom = 0;
        applyGcHeapLimit();
    }
    if (!_makers.isOn()) {
        // A heap that holds steady near its limit is left alone, however
        // near: its makers are looked for once it has grown a step there,
        // or a part still running was found keeping much.
        if (_leastNearLimit == 0 || retained < _leastNearLimit) _leastNearLimit = retained;
        if (retained < _leastNearLimit + step && !_blame.isRunningPartFound()) {
            _countDue = false;
            return;
        }
        startLooking(retained);
    } else if (!pastBase && isLookQuiet(retained)) {
        stopLooking(retained);
        return;
    }
    // A script that runs holds what it works on in its frames, which a
    // count would take for nobody's: counted as the call ends.
    if (isScriptRunning()) {
        _countDue = true;
        return;
    }
    // What each owner holds is counted as the heap grows: each time it holds
    // a step more than at the last count, and as a call ends where a count
    // was put off while it ran.
    if (!_countDue && retained < _lastCensusRetained + step) return;
    if (!takeCensus(retained)) return;
    // Past the limits themselves (within the room given): named now if the
    // trend names any.
    if (pastBase) blameTrendLeaders(retained > _heapLimit + _heapAllowance ? Overrun::Heap : Overrun::GcHeap);
}

void ScriptingCore::startLooking(size_t retained) {
    JSAutoRealm realm(_cx, _global.get());
    _makers.start(_cx, [this](JSContext*) { return ownerOfRunningCode(); });
    if (_writers) _writers->reset();
    // The counts of this look: what was made before it has no maker, so
    // the counts before it told the owners apart otherwise.
    _trend.reset();
    _lastCensusRetained = 0;
    _lookMark = retained;
    _quietWeighs = 0;
    _collectionsAtWeigh = majorCollections();
}

void ScriptingCore::stopLooking(size_t retained) {
    _makers.stop();
    if (_writers) _writers->reset();
    _trend.reset();
    _lastCensusRetained = 0;
    _countDue = false;
    _blame.forgetCalls();
    // The next look waits for the heap to grow another step from here.
    _leastNearLimit = retained;
}

bool ScriptingCore::isLookQuiet(size_t retained) {
    if (retained >= _lookMark + ScriptHeapTrend::MIN_GROWTH || _blame.isRunningPartFound()) {
        _lookMark = std::max(_lookMark, retained);
        _quietWeighs = 0;
        return false;
    }
    _lookMark = std::min(_lookMark, retained);
    return ++_quietWeighs >= QUIET_WEIGHS;
}

bool ScriptingCore::takeCensus(size_t retained) {
    ScriptHoldings holdings;
    if (!countHoldings(holdings)) return false;
    _countDue = false;
    setAllowance(heldByOwnersOff(holdings), _strayHeld);
    _trend.add(std::move(holdings));
    _lastCensusRetained = retained;
    return true;
}

void ScriptingCore::setAllowance(size_t ownersOff, size_t stray) {
    _ownersOffHeld = std::min(ownersOff, _heapLimit);
    _strayHeld = std::min(stray, _heapLimit);
    // What a stopped call left may be held by the owners turned off too.
    _heapAllowance = std::max(_ownersOffHeld, _strayHeld);
}

ScriptingCore::Overrun ScriptingCore::blameTrendLeaders(Overrun overrun) {
    const auto canBlame = [this](int owner) { return isOwnerOn(owner); };
    const std::vector<ScriptHeapTrend::Verdict> leaks = _trend.verdicts(canBlame);
    if (leaks.empty()) return Overrun::None;
    // Each is told and turned off: the innermost of them whose code runs
    // now is stopped where it runs, the others as their code has ended.
    std::vector<int> owners;
    for (const ScriptHeapTrend::Verdict& leak : leaks) owners.push_back(leak.owner);
    const int running = _blame.innermostRunning(owners);
    ScriptHeapBlame::Verdict stopped;
    bool told = false;
    for (const ScriptHeapTrend::Verdict& leak : leaks) {
        ScriptHeapBlame::Verdict verdict;
        verdict.owner = leak.owner;
        verdict.kept = leak.held;
        if (leak.owner == running) {
            stopped = verdict;
            continue;
        }
        tellEndedPart(verdict, overrun);
        told = true;
    }
    if (told) settleEndedParts();
    if (running == ScriptHeapBlame::NO_OWNER) return Overrun::None;
    stopped.kind = ScriptHeapBlame::Verdict::Kind::Running;
    return stopRunningPart(stopped, overrun);
}

ScriptingCore::Overrun ScriptingCore::blameHolder(size_t retained, Overrun overrun) {
    if (!_makers.isOn()) startLooking(retained);
    // Counted where no script runs (see watchBelowLimit); till then the heap
    // is given room, as it is watched.
    const bool running = isScriptRunning();
    if (running) _countDue = true;
    // What the owners turned off hold now is theirs: the rest is judged
    // against the limits with it counted apart.
    const bool counted = !running && takeCensus(retained);
    if (counted && !isPastLimits(retained)) {
        applyGcHeapLimit();
        return Overrun::None;
    }
    // Named by this count, or while a script runs by the counts so far (the
    // last ones made as the heap grew below its limit).
    if (counted || running) {
        const uint64_t stops = _stopCount;
        const Overrun stopped = blameTrendLeaders(overrun);
        if (stopped != Overrun::None || _stopCount != stops) return stopped;
    }
    if (giveRoom(retained)) return Overrun::None;
    // No room to watch it grow: a running part whose own keep took the heap
    // past its limit is the keeper.
    const ScriptHeapBlame::Verdict keeper =
        _blame.keeperPast(retained, _heapLimit + _heapAllowance,
                          std::max(ScriptHeapBlame::MIN_BLAME, _heapLimit / COLLECTION_STEP_DIVISOR));
    if (keeper.kind == ScriptHeapBlame::Verdict::Kind::Running) return stopRunningPart(keeper, overrun);
    return stopUnnamed(retained, overrun);
}

bool ScriptingCore::giveRoom(size_t retained) {
    // Only while some owner could still be named, or a running part found
    // keeping much may yet show it runs away.
    if (_trend.censuses() == 0 && !_countDue && !_blame.isRunningPartFound()) return false;
    const size_t step = _heapLimit / COLLECTION_STEP_DIVISOR;
    const size_t base = _heapLimit + _heapAllowance;
    const size_t gcBytes = JS_GetGCParameter(_cx, JSGC_BYTES);
    const size_t gcFull = gcFullAt(_gcHeapLimit + _heapAllowance);
    size_t past = retained > base ? retained - base : 0;
    if (gcBytes > gcFull) past = std::max(past, gcBytes - gcFull);
    const size_t room = past + step;
    // A limit's worth past the limit in all, what the owners turned off hold
    // among it.
    if (_heapAllowance + room > _heapLimit) return false;
    _watchRoom = room;
    applyGcHeapLimit();
    return true;
}

void ScriptingCore::endWatch() {
    _leastNearLimit = 0;
    _countDue = false;
    _makers.stop();
    if (_writers) _writers->reset();
    if (_watchRoom == 0 && _trend.censuses() == 0) return;
    _watchRoom = 0;
    _trend.reset();
    _blame.forgetCalls();
    applyGcHeapLimit();
}

ScriptingCore::Overrun ScriptingCore::stopRunningPart(const ScriptHeapBlame::Verdict& verdict,
                                                      Overrun overrun) {
    _heapOverrunVerdict = verdict;
    if (_watchdog && _watchdog->isInCall()) {
        _heapOverrunVerdictSequence = _watchdog->callSequence();
        _heapOverrunSequence = _watchdog->callSequence();
        _heapOverrun = overrun;
        // Told where the allocation failed, if one did in this call.
        const bool failedHere = _oomSequence == _heapOverrunSequence;
        _heapOverrunFile = failedHere ? _oomFile : std::string();
        _heapOverrunLine = failedHere ? _oomLine : 0;
    }
    return overrun;
}

ScriptingCore::Overrun ScriptingCore::stopUnnamed(size_t retained, Overrun overrun) {
    const ScriptHeapBlame::Call call = _blame.busiestCall();
    ScriptHeapBlame::Verdict verdict;
    verdict.owner = ScriptHeapBlame::NO_OWNER;
    verdict.unnamed = true;
    verdict.sharedGrowth = _trend.sharedGrowth();
    verdict.label = call.label;
    verdict.owners = call.owners;
    _trend.reset();
    _blame.forgetCalls();
    // Past a limit's worth past the limit the call that runs is stopped,
    // whoever is to blame: the memory stays bounded.
    const size_t gcBytes = JS_GetGCParameter(_cx, JSGC_BYTES);
    const bool pastCeiling = retained > _heapLimit + _heapLimit ||
                             gcBytes > gcFullAt(std::min<size_t>(UINT32_MAX, 2 * _gcHeapLimit));
    // Calls are told apart by what was called: one of the kind that
    // allocated the most that runs now is stopped (nothing is turned off).
    const bool running = _watchdog && _watchdog->isInCall();
    if (running && (pastCeiling || call.label == _blame.runningLabel())) {
        verdict.kind = ScriptHeapBlame::Verdict::Kind::Running;
        return stopRunningPart(verdict, overrun);
    }
    tellEndedPart(verdict, overrun);
    // The room stays a limit's worth: the next step past it is stopped.
    _watchRoom = _heapLimit > _heapAllowance ? _heapLimit - _heapAllowance : 0;
    applyGcHeapLimit();
    return Overrun::None;
}

void ScriptingCore::tellEndedPart(const ScriptHeapBlame::Verdict& verdict, Overrun overrun) {
    StopRecord record;
    record.owner = verdict.owner;
    record.callWentOn = true;
    record.unnamed = verdict.unnamed || verdict.owner == ScriptHeapBlame::NO_OWNER;
    if (!record.unnamed && _ownerDescriber) record.file = _ownerDescriber(verdict.owner).file;
    const std::string message = overrun == Overrun::Heap
                                    ? Log::format("script stopped: the scripts hold more than %g MB",
                                                  static_cast<double>(_heapLimit) * MEGABYTE)
                                    : Log::format("script stopped: its objects filled the %g MB script heap",
                                                  static_cast<double>(_gcHeapLimit) * MEGABYTE);
    ++_stopCount;
    _lastStopFile = record.file;
    reportNotice(Log::format("%s:0:%s%s", record.file.empty() ? "no filename" : record.file.c_str(),
                             message.c_str(), blameText(verdict).c_str()));
    recordStop(record);
    if (record.unnamed) return;
    ++_namedHeapStops;
    if (_ownerStopped) _ownerStopped(verdict.owner, true);
}

void ScriptingCore::settleEndedParts() {
    settleAfterBlame();
    // What the running call still roots of the owners goes as the call
    // ends: settled again then.
    if (_watchdog && _watchdog->isInCall()) _collectAfterCall = true;
}

void ScriptingCore::settleAfterBlame() {
    if (!_cx) return;
    // The count made here stands for one put off.
    _countDue = false;
    const size_t retained = collectToWeigh();
    ScriptHoldings holdings;
    const size_t ownersOff = countHoldings(holdings) ? heldByOwnersOff(holdings) : _ownersOffHeld;
    // What a stopped call left past the limit that no owner turned off
    // holds (in a global, say) is counted against it all the same: the other
    // calls get a step of room past it, until the heap is back under its
    // limit.
    size_t past = retained > _heapLimit ? retained - _heapLimit : 0;
    const size_t gcBytes = JS_GetGCParameter(_cx, JSGC_BYTES);
    if (gcBytes > gcFullAt(_gcHeapLimit)) past = std::max(past, gcBytes - gcFullAt(_gcHeapLimit));
    if (past > 0) past += _heapLimit / COLLECTION_STEP_DIVISOR;
    setAllowance(ownersOff, std::max(past, _strayHeld));
    // What the stopped owner kept is let go now.
    handBackFreePages();
    if (!isPastLimits(retained) || retained <= _heapLimit + _heapAllowance) endWatch();
    applyGcHeapLimit();
}

size_t ScriptingCore::heldByOwnersOff(const ScriptHoldings& holdings) const {
    size_t held = 0;
    for (const auto& [owner, bytes] : holdings.owners) {
        if (!isOwnerOn(owner)) held += bytes;
    }
    return std::min(held, _heapLimit);
}

size_t ScriptingCore::collectToWeigh() {
    _weighing = true;
    JS::PrepareForFullGC(_cx);
    JS::NonIncrementalGC(_cx, JS::GCOptions::Normal, JS::GCReason::API);
    _weighing = false;
    _collectionsAtWeigh = majorCollections();
    const size_t before = _heldAfterCollection;
    _heldAfterCollection = getHeldBytes();
    _heapSteady = _heldAfterCollection < before + ScriptHeapTrend::MIN_GROWTH;
    return _heldAfterCollection;
}

bool ScriptingCore::isScriptRunning() const {
    JS::AutoFilename file;
    return _cx && JS::DescribeScriptedCaller(_cx, &file);
}

void ScriptingCore::countIfDue() {
    // The flag goes once the count is made (or no longer needed): a count
    // that cannot be made now is made as a later call ends.
    if (!_countDue || !_cx || _weighing) return;
    checkHeap(true, getHeldBytes());
}

bool ScriptingCore::countHoldings(ScriptHoldings& out) {
    out = ScriptHoldings();
    if (!_cx || !_ownerObjects) return false;
    JSAutoRealm realm(_cx, _global.get());
    // The owners' anchors: each one's own object and the globals its code
    // made (a data property's value: no getter runs).
    JS::RootedValueVector anchors(_cx);
    std::vector<int> owners;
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
        if (key.isVoid() || !JS_GetOwnPropertyDescriptorById(_cx, global, key, &descriptor)) {
            JS_ClearPendingException(_cx);
            continue;
        }
        if (descriptor.isNothing() || !descriptor->isDataDescriptor() || !descriptor->value().isGCThing())
            continue;
        if (!anchors.append(descriptor->value())) break;
        owners.push_back(entry.owner);
    }
    JS_ClearPendingException(_cx);
    const OwnerOfFile ofFile = [this](std::string_view file) { return ownerOfFileName(file); };
    ScriptHeapCensus::MakerOf makerOf;
    if (_makers.isOn()) makerOf = [this](const JSObject* object) { return _makers.makerOf(object); };
    if (!ScriptHeapCensus::take(_cx, anchors, owners, ofFile, makerOf, out)) return false;
    // What others' code wrote into a container counts for the writers.
    if (_writers && _makers.isOn()) {
        _writers->note(_blame.runningOwner());
        _writers->settle(out);
    }
    return true;
}

int ScriptingCore::ownerOfFunction(JS::HandleValue function) const {
    if (!_cx || !_ownerOfFile || !function.isObject()) return ScriptHeapBlame::NO_OWNER;
    JS::RootedObject object(_cx, &function.toObject());
    // A bound function runs its target.
    for (int depth = 0; depth < 8 && object && JS_ObjectIsFunction(object); ++depth) {
        JS::RootedFunction fun(_cx, JS_GetObjectFunction(object));
        if (JSObject* target = JS_GetBoundFunctionTarget(fun)) {
            object = target;
            continue;
        }
        // Null for a native.
        JSScript* script = JS_GetFunctionScript(_cx, fun);
        JS_ClearPendingException(_cx);
        const char* file = script ? JS_GetScriptFilename(script) : nullptr;
        return file ? ownerOfFileName(file) : ScriptHeapBlame::NO_OWNER;
    }
    return ScriptHeapBlame::NO_OWNER;
}

bool ScriptingCore::globalPropertyHook(JSContext* cx, JS::HandleObject, JS::HandleId id, JS::HandleValue) {
    ScriptingCore* core = fromContext(cx);
    if (!core || core->_weighing) return true;
    const int owner = core->ownerOfRunningCode();
    if (owner == ScriptHeapBlame::NO_OWNER) return true;
    // The standard classes resolve as they are first used, whoever uses them.
    if (JS_IdToProtoKey(cx, id) != JSProto_Null) return true;
    core->noteGlobalOwner(id, owner);
    return true;
}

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
    entry.key = std::make_unique<ScriptHeap<JS::PropertyKey>>(id.get());
    entry.owner = owner;
    _globalOwnerIndex.emplace(bits, _globalOwners.size());
    _globalOwners.push_back(std::move(entry));
}

void ScriptingCore::pruneGlobalOwners() {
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
        if (has) kept.push_back(std::move(entry));
    }
    _globalOwners = std::move(kept);
    _globalOwnerIndex.clear();
    for (size_t i = 0; i < _globalOwners.size(); ++i)
        _globalOwnerIndex.emplace(_globalOwners[i].key->get().asRawBits(), i);
}

int ScriptingCore::ownerOfRunningCode() {
    if (_cx && _ownerOfFile) {
        JS::AutoFilename file;
        if (JS::DescribeScriptedCaller(_cx, &file) && file.get()) {
            if (_lastCodeFile != file.get()) {
                _lastCodeFile = file.get();
                _lastCodeOwner = ownerOfFileName(_lastCodeFile);
            }
            if (_lastCodeOwner >= 0) return _lastCodeOwner;
        }
    }
    return _blame.runningOwner();
}

int ScriptingCore::ownerOfFileName(std::string_view file) const {
    if (!_ownerOfFile) return ScriptHeapBlame::NO_OWNER;
    const int owner = _ownerOfFile(file);
    if (owner >= 0) return owner;
    // Code that an owner's code compiled at run time (eval, new Function)
    // is named after the file that introduced it: "plugins/a.js line 3 >
    // eval".
    const size_t introduced = file.find(" line ");
    return introduced == std::string_view::npos ? owner : _ownerOfFile(file.substr(0, introduced));
}

size_t ScriptingCore::getHeapLimitNow() const {
    return _heapLimit + _heapAllowance + _watchRoom;
}

size_t ScriptingCore::getGcHeapLimitNow() const {
    return std::min<size_t>(UINT32_MAX, _gcHeapLimit + _heapAllowance + _watchRoom);
}

uint64_t ScriptingCore::majorCollections() const {
    return _cx ? JS_GetGCParameter(_cx, JSGC_MAJOR_GC_NUMBER) : 0;
}

std::string ScriptingCore::ownerName(int owner) const {
    if (_ownerDescriber) {
        std::string name = _ownerDescriber(owner).name;
        if (!name.empty()) return name;
    }
    return "owner " + std::to_string(owner);
}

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
            if (i > 0) text += i + 1 == verdict.owners.size() ? " and " : ", ";
            text += ownerName(verdict.owners[i]);
        }
        text += " ran";
    }
    return text;
}

void ScriptingCore::setGcHeapLimit(size_t bytes) {
    // The engine takes the limit as 32 bits.
    _gcHeapLimit = std::min<size_t>(bytes, UINT32_MAX);
    if (_cx) JS_SetGCParameter(_cx, JSGC_MAX_BYTES, static_cast<uint32_t>(gcHeapLimitNow()));
}

void ScriptingCore::collected(JSContext* cx, JSGCStatus status, JS::GCReason, void* data) {
    // The engine collects as a script's allocations grow; the heap is weighed
    // at the next look of the running call (not here, where no script may
    // run), so a call that allocates fast is found as it grows.
    auto* core = static_cast<ScriptingCore*>(data);
    if (status != JSGC_END || !core || core->_weighing || !core->_watchdog || !core->_watchdog->isInCall())
        return;
    // What the collection left is what the scripts hold in the collected
    // heap. Nearly full, it would make the engine collect again at every few
    // allocations: the heap is weighed at the next look, and what keeps it
    // is stopped.
    const uint64_t sequence = core->_watchdog->callSequence();
    const size_t limit = core->gcHeapLimitNow();
    const size_t bytes = JS_GetGCParameter(cx, JSGC_BYTES);
    if (bytes > core->gcFullAt(limit)) {
        core->_gcHeapFullSequence = sequence;
        // A built-in that looks for no interrupt (JSON.parse) would go on
        // allocating, each allocation past the engine's trigger a collection
        // of the whole heap (hundreds of them, each tracing what the parser
        // holds: seconds to minutes). The heap is held where it is until the
        // weigh: the next allocation that needs more fails at once. The
        // limit is given back when the weigh stops nothing that runs, or as
        // the call ends.
        if (!core->_gcHeapHeld) {
            core->_gcHeapHeld = true;
            JS_SetGCParameter(cx, JSGC_MAX_BYTES, static_cast<uint32_t>(std::min<size_t>(bytes, limit)));
        }
    }
    JS_RequestInterruptCallback(cx);
}

void ScriptingCore::outOfMemory(JSContext* cx, void* data) {
    // The collected heap is full. Whoever allocated is not the one to blame
    // for that: the heap is weighed at the next look (or as the call ends),
    // and what keeps it is stopped. The place is kept for the stop's line,
    // should the running call be the one.
    auto* core = static_cast<ScriptingCore*>(data);
    if (!core || cx != core->_cx || !core->_watchdog) return;
    const uint64_t sequence = core->_watchdog->callSequence();
    if ((sequence & 1) == 0) return;
    core->_gcHeapFullSequence = sequence;
    if (core->_oomSequence != sequence) {
        core->_oomSequence = sequence;
        JS::AutoFilename file;
        unsigned line = 0;
        if (!JS::DescribeScriptedCaller(cx, &file, &line)) line = 0;
        core->_oomFile = file.get() ? file.get() : "";
        core->_oomLine = line;
    }
    JS_RequestInterruptCallback(cx);
}

}  // namespace engine
