#include "engine/script/ScriptHeapWatch.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <js/GCAPI.h>
#include <js/Interrupt.h>
#include <js/Stack.h>
#include <jsfriendapi.h>

#include "engine/script/ScriptHeapCensus.h"
#include "engine/script/ScriptWriters.h"

namespace engine {

ScriptHeapWatch::ScriptHeapWatch(Host& host)
    : _host(host), _heapLimit(size_t{1} << 30), _gcHeapLimit(size_t{1} << 30) {}

ScriptHeapWatch::~ScriptHeapWatch() {
    detach();
}

void ScriptHeapWatch::attach(JSContext* cx, JS::HandleObject global) {
    detach();
    _cx = cx;
    _global.set(global);
    _memoryInfo = js::gc::NewMemoryInfoObject(cx);
    _writers = std::make_unique<ScriptWriters>(cx);
}

void ScriptHeapWatch::detach() {
    _makers.stop();
    _writers.reset();
    _memoryInfo.set(nullptr);
    _global.set(nullptr);
    _cx = nullptr;
    _writer = ScriptHeapBlame::NO_OWNER;
    // The host's edges go with the context.
    _edges = false;
    _state = State::Idle;
    _blame.reset();
    _trend.reset();
    _allowance = Allowance();
    _room = 0;
    _heldAfterCollection = 0;
    _heapSteady = false;
    _collectionsAtWeigh = 0;
    _leastNearLimit = 0;
    _lookHigh = 0;
    _quietWeighs = 0;
    _lastCensusRetained = 0;
    _countDue = false;
    _weighing = false;
    _gcHeapHeld = false;
    _collectAfterCall = false;
    _runningStop = RunningStop();
    _gcHeapFullSequence = 0;
    _oomSequence = 0;
}

size_t ScriptHeapWatch::heldBytes() const {
    if (!_cx || !_memoryInfo.get()) return 0;
    // Read also where a script's exception is on its way out (a part that
    // ends by throwing): kept aside and put back.
    JS::AutoSaveExceptionState saved(_cx);
    JS::RootedObject info(_cx, _memoryInfo.get());
    JS::RootedValue value(_cx);
    double total = 0;
    for (const char* counter : {"gcBytes", "mallocBytes"}) {
        if (JS_GetProperty(_cx, info, counter, &value) && value.isNumber()) {
            total += value.toNumber();
        } else {
            JS_ClearPendingException(_cx);
        }
    }
    return static_cast<size_t>(total);
}

void ScriptHeapWatch::setGcHeapLimit(size_t bytes) {
    // The engine takes the limit as 32 bits.
    _gcHeapLimit = std::min<size_t>(bytes, UINT32_MAX);
    if (_cx) JS_SetGCParameter(_cx, JSGC_MAX_BYTES, static_cast<uint32_t>(gcHeapLimitNow()));
}

size_t ScriptHeapWatch::heapLimitNow() const {
    return _heapLimit + _allowance.total() + _room;
}

size_t ScriptHeapWatch::gcHeapLimitNow() const {
    return std::min<size_t>(UINT32_MAX, _gcHeapLimit + _allowance.total() + _room);
}

size_t ScriptHeapWatch::gcFullAt(size_t limit) const {
    const size_t margin = _gcHeapLimit / ScriptHeapTuning::GC_FULL_DIVISOR;
    return limit > margin ? limit - margin : 0;
}

size_t ScriptHeapWatch::gcBytes() const {
    return _cx ? JS_GetGCParameter(_cx, JSGC_BYTES) : 0;
}

uint64_t ScriptHeapWatch::majorCollections() const {
    return _cx ? JS_GetGCParameter(_cx, JSGC_MAJOR_GC_NUMBER) : 0;
}

bool ScriptHeapWatch::isPastLimits(size_t retained) const {
    return retained > heapLimitNow() || gcBytes() > gcFullAt(gcHeapLimitNow());
}

bool ScriptHeapWatch::isPastBase(size_t retained) const {
    const size_t base = _heapLimit + _allowance.total();
    const size_t gcBase = std::min<size_t>(UINT32_MAX, _gcHeapLimit + _allowance.total());
    return retained > base || gcBytes() > gcFullAt(gcBase);
}

void ScriptHeapWatch::applyGcHeapLimit() {
    _gcHeapHeld = false;
    if (_cx) JS_SetGCParameter(_cx, JSGC_MAX_BYTES, static_cast<uint32_t>(gcHeapLimitNow()));
}

void ScriptHeapWatch::beginPart(int owner, const std::string& label) {
    if (!_cx) return;
    writesBy(owner);
    _blame.begin(owner, label, heldBytes(), majorCollections());
}

ScriptHeapWatch::Overrun ScriptHeapWatch::endPart() {
    if (!_cx || !_blame.isRunning()) return Overrun::None;
    const size_t held = heldBytes();
    _blame.end(held, majorCollections());
    // The caller's code goes on.
    writesByRunningCode();
    return check(false, held);
}

void ScriptHeapWatch::writesBy(int owner) {
    // The same code goes on: nothing to tell apart.
    if (owner == _writer) return;
    if (_writers && _writers->isWatching())
        _writers->note(_writer == UNKNOWN_WRITER ? _host.ownerOfRunningCode() : _writer);
    _writer = owner;
}

void ScriptHeapWatch::writesByRunningCode() {
    // Asked only where writes are told apart: the rule looks at the stack.
    writesBy(_writers && _writers->isWatching() ? _host.ownerOfRunningCode() : UNKNOWN_WRITER);
}

ScriptHeapWatch::Overrun ScriptHeapWatch::lookAtRunningCall(bool weighHeap) {
    if (!_cx || !_host.isInCall()) return Overrun::None;
    const uint64_t sequence = _host.callSequence();
    if (_runningStop.sequence == sequence) return _runningStop.overrun;
    // A collection found the collected heap full: weighed now, whatever
    // the caller asked; once no exception is on its way (a failed
    // allocation's).
    const bool full = _gcHeapFullSequence == sequence;
    if (full && !JS_IsExceptionPending(_cx)) _gcHeapFullSequence = 0;
    if (!full && !weighHeap) return Overrun::None;
    return check(full, heldBytes());
}

ScriptHeapWatch::Overrun ScriptHeapWatch::atCallReturn() {
    if (!_cx) return Overrun::None;
    const uint64_t sequence = _host.callSequence();
    if (_runningStop.sequence == sequence) return _runningStop.overrun;
    // A call found keeping much as it ran is weighed as it returns, though
    // the heap may have grown less than a step since; so is one in which
    // the collected heap was found full.
    const bool force =
        _gcHeapFullSequence == sequence || _oomSequence == sequence || _blame.isRunningPartFound();
    return check(force, heldBytes(), true);
}

void ScriptHeapWatch::afterCall() {
    // The call's part ends (no part runs now: nothing is to be stopped).
    endPart();
    if (!_cx) return;
    if (_collectAfterCall) {
        // What a stopped call left goes before the next call runs: a heap
        // it filled would otherwise fail the next calls' allocations (the
        // engine collects in its last ditch at most once a minute) and they
        // would be stopped in its place. What an owner stopped for the heap
        // keeps (if anything still holds it) is then counted against it.
        _collectAfterCall = false;
        settleAfterBlame();
    }
    // A count put off while the call ran is made (the flag goes once it is
    // made, or no longer needed).
    if (_countDue && !_weighing) check(true, heldBytes());
    if (_gcHeapHeld) applyGcHeapLimit();
}

const ScriptHeapWatch::RunningStop* ScriptHeapWatch::runningStop(uint64_t sequence) const {
    return sequence != 0 && _runningStop.sequence == sequence ? &_runningStop : nullptr;
}

bool ScriptHeapWatch::failedAllocation(uint64_t sequence, std::string& file, unsigned& line) const {
    if (sequence == 0 || _oomSequence != sequence) return false;
    file = _oomFile;
    line = _oomLine;
    return true;
}

ScriptHeapWatch::Overrun ScriptHeapWatch::check(bool force, size_t held, bool callReturned) {
    if (!_cx || _weighing || JS_IsExceptionPending(_cx)) return Overrun::None;
    // Garbage is collected before anyone is blamed, at most once per step
    // of growth, from the last steps below the limit on (where what each
    // owner holds is counted as the heap grows).
    const size_t limit = heapLimitNow();
    const size_t below = ScriptHeapTuning::STEPS_BELOW_LIMIT * step();
    const size_t watchFrom = limit > below ? limit - below : 0;
    // Crossing the limit is weighed at once. A heap that held steady at its
    // last weigh is given the room up to its limit before the next: a game
    // that holds much near the limit and makes garbage is collected no
    // more often than the room asks.
    const bool crossed = held > limit && _heldAfterCollection <= limit;
    const bool noting = _makers.isOn();
    const bool lookDue =
        noting && majorCollections() >= _collectionsAtWeigh + ScriptHeapTuning::COLLECTIONS_PER_WEIGH;
    const size_t next = _heapSteady && !noting ? std::max(limit, _heldAfterCollection + step())
                                               : _heldAfterCollection + step();
    if (!force && !crossed && !lookDue && held <= std::max(watchFrom, next)) return Overrun::None;
    return weighAndBlame(held, callReturned);
}

ScriptHeapWatch::Overrun ScriptHeapWatch::weighAndBlame(size_t heldBefore, bool callReturned) {
    const uint64_t before = majorCollections();
    const size_t retained = collectToWeigh();
    // What a stopped call left is counted apart until the heap is back
    // under its limit without it.
    if (_allowance.stray > 0 && retained <= _heapLimit + _allowance.ownersOff) {
        setAllowance(_allowance.ownersOff, 0);
        applyGcHeapLimit();
    }
    // A running part is blamed once it grew a step past what it kept when
    // first found keeping a step: what it holds for a moment (a value it is
    // about to replace, of whatever size) does not grow so. A call that has
    // returned holds no such value: it is blamed once it kept a step.
    const size_t least = std::max(ScriptHeapTuning::MIN_BLAME, step());
    ScriptHeapBlame::Verdict running = _blame.weighed(heldBefore, retained, before, least, callReturned);
    // A running part that keeps growing is stopped once the heap is past
    // its limits themselves: the room given while the heap is watched is
    // for telling the owner that keeps growing, not for a runaway call.
    const size_t base = _heapLimit + _allowance.total();
    const bool pastBase = isPastBase(retained);
    // An allocation failed in the full collected heap: no running part can
    // grow further. One whose own keep took the heap past its limit is the
    // keeper; one that met a heap others had filled is not.
    if (running.kind == ScriptHeapBlame::Verdict::Kind::None && _host.isInCall() &&
        _oomSequence == _host.callSequence())
        running = _blame.keeperPast(retained, base, least);
    // Only one whose own keep takes the heap past its limit, and not beside
    // an owner the counts found growing the most: one that loads a level's
    // data while another's leak holds the heap near its limit is not to
    // blame for it (one that runs away is stopped all the same, at the
    // latest a limit's worth past the limit, where no room is left).
    const auto canBlame = [this](int owner) { return _host.isOwnerOn(owner); };
    const std::optional<int> leader = _trend.lastLeader(canBlame);
    const ScriptHeapBlame::Verdict named = namedByCode(running);
    const bool keeps = running.kind == ScriptHeapBlame::Verdict::Kind::Running &&
                       (retained <= running.kept || retained - running.kept <= base) &&
                       (!leader || *leader == named.owner);
    if (pastBase && keeps) return stopRunningPart(named, retained > base ? Overrun::Heap : Overrun::GcHeap);
    if (!isPastLimits(retained)) {
        watchBelowLimit(retained, pastBase);
        // The collected heap is not held full for a call not to blame.
        if (_gcHeapHeld) applyGcHeapLimit();
        return Overrun::None;
    }
    return blameHolder(retained, retained > heapLimitNow() ? Overrun::Heap : Overrun::GcHeap);
}

void ScriptHeapWatch::watchBelowLimit(size_t retained, bool pastBase) {
    const size_t below = ScriptHeapTuning::STEPS_BELOW_LIMIT;
    const size_t base = _heapLimit + _allowance.total();
    const size_t gcStep = _gcHeapLimit / ScriptHeapTuning::STEP_DIVISOR;
    const size_t gcFull = gcFullAt(std::min<size_t>(UINT32_MAX, _gcHeapLimit + _allowance.total()));
    // Well under both limits: nothing to watch.
    if (retained + below * step() < base && gcBytes() + below * gcStep < gcFull) {
        endWatch();
        return;
    }
    // Back under the limits themselves: the room given goes.
    if (!pastBase && _room > 0) {
        _room = 0;
        applyGcHeapLimit();
    }
    if (_state == State::PastLimit && !pastBase) _state = _makers.isOn() ? State::Looking : State::Idle;
    if (!_makers.isOn()) {
        // A heap that holds steady near its limit is left alone, however
        // near: its makers are looked for once it has grown a step there,
        // or a part still running was found keeping much. With no owner
        // there is nobody to name.
        if (_leastNearLimit == 0 || retained < _leastNearLimit) _leastNearLimit = retained;
        if (retained < _leastNearLimit + step() && !_blame.isRunningPartFound()) {
            _countDue = false;
            return;
        }
        startLooking(retained);
        if (!_makers.isOn()) return;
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
    if (!_countDue && retained < _lastCensusRetained + step()) return;
    if (!takeCensus(retained)) return;
    // Past the limits themselves (within the room given): named now if the
    // trend names any.
    bool named = false;
    if (pastBase) blameTrendLeaders(retained > base ? Overrun::Heap : Overrun::GcHeap, named);
}

void ScriptHeapWatch::startLooking(size_t retained) {
    // With no owner there is nobody to name: nothing is noted, nothing
    // counted.
    JS::RootedValueVector anchors(_cx);
    std::vector<int> owners;
    if (!_host.ownerAnchors(&anchors, owners)) {
        _countDue = false;
        return;
    }
    // In the host's realm, whatever realm is entered now (a look may start
    // in an interrupt taken inside the debugger's).
    _makers.start(_cx, _global.handle(), [this](JSContext*) { return _host.ownerOfRunningCode(); });
    if (_writers) _writers->reset(ownersOff());
    dropEdges();
    // The counts of this look: what was made before it has no maker, so
    // the counts before it told the owners apart otherwise.
    _trend.reset();
    _state = State::Looking;
    _lastCensusRetained = 0;
    _lookHigh = retained;
    _quietWeighs = 0;
    _collectionsAtWeigh = majorCollections();
}

void ScriptHeapWatch::stopLooking(size_t retained) {
    _makers.stop();
    if (_writers) _writers->reset(ownersOff());
    dropEdges();
    _trend.reset();
    _state = State::Idle;
    _lastCensusRetained = 0;
    _countDue = false;
    _blame.forgetCalls();
    // The next look waits for the heap to grow another step from here.
    _leastNearLimit = retained;
}

bool ScriptHeapWatch::isLookQuiet(size_t retained) {
    // A new high by the trend's least growth (or a running part found
    // keeping much) goes on looking; a heap that goes up and down below
    // its high is quiet, however far it swings.
    if (retained >= _lookHigh + ScriptHeapTuning::TREND_MIN_GROWTH || _blame.isRunningPartFound()) {
        _lookHigh = std::max(_lookHigh, retained);
        _quietWeighs = 0;
        return false;
    }
    return ++_quietWeighs >= ScriptHeapTuning::QUIET_WEIGHS;
}

bool ScriptHeapWatch::takeCensus(size_t retained) {
    ScriptHoldings holdings;
    // A count that cannot be made now is not asked for again at every
    // call's end.
    _countDue = false;
    if (!countHoldings(holdings)) return false;
    setAllowance(heldByOwnersOff(holdings), _allowance.stray);
    _trend.add(std::move(holdings));
    _lastCensusRetained = retained;
    return true;
}

void ScriptHeapWatch::setAllowance(size_t ownersOff, size_t stray) {
    _allowance.ownersOff = std::min(ownersOff, _heapLimit);
    _allowance.stray = std::min(stray, _heapLimit);
}

ScriptHeapWatch::Overrun ScriptHeapWatch::blameTrendLeaders(Overrun overrun, bool& named) {
    const auto canBlame = [this](int owner) { return _host.isOwnerOn(owner); };
    const std::vector<ScriptHeapTrend::Verdict> leaks = _trend.verdicts(canBlame);
    named = !leaks.empty();
    if (leaks.empty()) return Overrun::None;
    // Each is told and turned off: the one whose code runs now (see
    // ScriptCodeOwner) is stopped where it runs, the others as their code
    // has ended.
    const int running = _host.ownerOfRunningCode();
    std::optional<ScriptHeapBlame::Verdict> stopped;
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
    if (!stopped) return Overrun::None;
    stopped->kind = ScriptHeapBlame::Verdict::Kind::Running;
    return stopRunningPart(*stopped, overrun);
}

ScriptHeapWatch::Overrun ScriptHeapWatch::blameHolder(size_t retained, Overrun overrun) {
    if (!_makers.isOn()) startLooking(retained);
    // Counted where no script runs (see watchBelowLimit); till then the heap
    // is given room, as it is watched.
    const bool running = isScriptRunning();
    const bool noting = _makers.isOn();
    if (running && noting) _countDue = true;
    // What the owners turned off hold now is theirs: the rest is judged
    // against the limits with it counted apart.
    const bool counted = !running && noting && takeCensus(retained);
    if (counted && !isPastLimits(retained)) {
        applyGcHeapLimit();
        return Overrun::None;
    }
    // Named by this count, or while a script runs by the counts so far (the
    // last ones made as the heap grew below its limit).
    if (counted || running) {
        bool named = false;
        const Overrun stopped = blameTrendLeaders(overrun, named);
        if (named) return stopped;
    }
    if (giveRoom(retained)) return Overrun::None;
    // No room to watch it grow: a running part whose own keep took the heap
    // past its limit is the keeper.
    const ScriptHeapBlame::Verdict keeper = _blame.keeperPast(retained, _heapLimit + _allowance.total(),
                                                              std::max(ScriptHeapTuning::MIN_BLAME, step()));
    if (keeper.kind == ScriptHeapBlame::Verdict::Kind::Running)
        return stopRunningPart(namedByCode(keeper), overrun);
    return stopUnnamed(retained, overrun);
}

bool ScriptHeapWatch::giveRoom(size_t retained) {
    // Only while some owner could still be named, or a running part found
    // keeping much may yet show it runs away.
    if (_trend.censuses() == 0 && !_countDue && !_blame.isRunningPartFound()) return false;
    const size_t base = _heapLimit + _allowance.total();
    const size_t gcFull = gcFullAt(_gcHeapLimit + _allowance.total());
    size_t past = retained > base ? retained - base : 0;
    if (gcBytes() > gcFull) past = std::max(past, gcBytes() - gcFull);
    const size_t room = past + step();
    // A limit's worth past the limit in all, what the owners turned off hold
    // among it.
    if (_allowance.total() + room > _heapLimit) return false;
    _room = room;
    _state = State::PastLimit;
    applyGcHeapLimit();
    return true;
}

void ScriptHeapWatch::endWatch() {
    _leastNearLimit = 0;
    _countDue = false;
    _makers.stop();
    if (_writers) _writers->reset(ownersOff());
    dropEdges();
    _state = State::Idle;
    if (_room == 0 && _trend.censuses() == 0) return;
    _room = 0;
    _trend.reset();
    _blame.forgetCalls();
    applyGcHeapLimit();
}

ScriptHeapBlame::Verdict ScriptHeapWatch::namedByCode(ScriptHeapBlame::Verdict verdict) const {
    // A running part that keeps growing is stopped as the owner whose code
    // runs in it now: the code that makes what it keeps.
    if (verdict.unnamed) return verdict;
    const int owner = _host.ownerOfRunningCode();
    if (owner != ScriptHeapBlame::NO_OWNER) verdict.owner = owner;
    return verdict;
}

ScriptHeapWatch::Overrun ScriptHeapWatch::stopRunningPart(const ScriptHeapBlame::Verdict& verdict,
                                                          Overrun overrun) {
    if (!_host.isInCall()) return overrun;
    _runningStop.sequence = _host.callSequence();
    _runningStop.overrun = overrun;
    _runningStop.verdict = verdict;
    // Told where the allocation failed, if one did in this call.
    const bool failedHere = _oomSequence == _runningStop.sequence;
    _runningStop.file = failedHere ? _oomFile : std::string();
    _runningStop.line = failedHere ? _oomLine : 0;
    return overrun;
}

ScriptHeapWatch::Overrun ScriptHeapWatch::stopUnnamed(size_t retained, Overrun overrun) {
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
    const bool pastCeiling = retained > _heapLimit + _heapLimit ||
                             gcBytes() > gcFullAt(std::min<size_t>(UINT32_MAX, 2 * _gcHeapLimit));
    // Calls are told apart by what was called: one of the kind that
    // allocated the most that runs now is stopped (nothing is turned off).
    if (_host.isInCall() && (pastCeiling || call.label == _blame.runningLabel())) {
        verdict.kind = ScriptHeapBlame::Verdict::Kind::Running;
        return stopRunningPart(verdict, overrun);
    }
    tellEndedPart(verdict, overrun);
    // The room stays a limit's worth: the next step past it is stopped.
    _room = _heapLimit > _allowance.total() ? _heapLimit - _allowance.total() : 0;
    _state = State::PastLimit;
    applyGcHeapLimit();
    return Overrun::None;
}

void ScriptHeapWatch::tellEndedPart(const ScriptHeapBlame::Verdict& verdict, Overrun overrun) {
    _host.tellStopGoingOn(verdict, overrun);
}

void ScriptHeapWatch::settleEndedParts() {
    settleAfterBlame();
    // What the running call still roots of the owners goes as the call
    // ends: settled again then.
    if (_host.isInCall()) _collectAfterCall = true;
}

void ScriptHeapWatch::settleAfterBlame() {
    if (!_cx) return;
    // The count made here stands for one put off.
    _countDue = false;
    const size_t retained = collectToWeigh();
    ScriptHoldings holdings;
    const size_t ownersOff = countHoldings(holdings) ? heldByOwnersOff(holdings) : _allowance.ownersOff;
    // What a stopped call left past the limit that no owner turned off
    // holds (in a global, say) is counted against it all the same: the other
    // calls get a step of room past it, until the heap is back under its
    // limit. Weighed afresh at each settle: what the running call still held
    // at the first (a job of the owner's on its way out) is gone by the one
    // as the call ends.
    size_t past = retained > _heapLimit ? retained - _heapLimit : 0;
    if (gcBytes() > gcFullAt(_gcHeapLimit)) past = std::max(past, gcBytes() - gcFullAt(_gcHeapLimit));
    if (past > 0) past += step();
    setAllowance(ownersOff, past);
    // What the stopped owner kept is let go now.
    _host.handBackFreePages();
    if (!isPastLimits(retained) || retained <= _heapLimit + _allowance.total()) endWatch();
    applyGcHeapLimit();
}

std::function<bool(int owner)> ScriptHeapWatch::ownersOff() const {
    return [this](int owner) { return !_host.isOwnerOn(owner); };
}

size_t ScriptHeapWatch::heldByOwnersOff(const ScriptHoldings& holdings) const {
    size_t held = 0;
    for (const auto& [owner, bytes] : holdings.owners) {
        if (!_host.isOwnerOn(owner)) held += bytes;
    }
    return std::min(held, _heapLimit);
}

size_t ScriptHeapWatch::collectToWeigh() {
    _weighing = true;
    JS::PrepareForFullGC(_cx);
    JS::NonIncrementalGC(_cx, JS::GCOptions::Normal, JS::GCReason::API);
    _weighing = false;
    _collectionsAtWeigh = majorCollections();
    const size_t before = _heldAfterCollection;
    _heldAfterCollection = heldBytes();
    _heapSteady = _heldAfterCollection < before + ScriptHeapTuning::TREND_MIN_GROWTH;
    return _heldAfterCollection;
}

bool ScriptHeapWatch::isScriptRunning() const {
    JS::AutoFilename file;
    return _cx && JS::DescribeScriptedCaller(_cx, &file);
}

bool ScriptHeapWatch::countHoldings(ScriptHoldings& out) {
    out = ScriptHoldings();
    if (!_cx) return false;
    JS::RootedValueVector anchors(_cx);
    std::vector<int> owners;
    if (!_host.ownerAnchors(&anchors, owners)) return false;
    const ScriptHeapCensus::OwnerOfFile ofFile = [this](std::string_view file) {
        return _host.ownerOfFile(file);
    };
    ScriptHeapCensus::MakerOf makerOf;
    if (_makers.isOn()) makerOf = [this](const JSObject* object) { return _makers.makerOf(object); };
    if (!ScriptHeapCensus::take(_cx, anchors, owners, ofFile, makerOf, out)) return false;
    // The callbacks listed, before anything may move them.
    JS::RootedObjectVector callbacks(_cx);
    for (const ScriptHoldings::Callback& callback : out.callbacks) {
        if (!callbacks.append(reinterpret_cast<JSObject*>(callback.object))) break;
    }
    // What others' code wrote into a container counts for the writers;
    // outside a look, what the owners turned off wrote still does.
    if (_writers && _makers.isOn()) {
        _writers->note(_writer);
        _writers->settle(out);
        edgeCallbacks(out, callbacks);
    } else if (_writers) {
        _writers->applyShares(out);
        dropEdges();
    }
    return true;
}

void ScriptHeapWatch::edgeCallbacks(const ScriptHoldings& holdings, JS::HandleObjectVector callbacks) {
    const std::vector<int> holders = _writers ? _writers->watchedHolders() : std::vector<int>();
    JS::RootedObjectVector functions(_cx);
    std::vector<int> owners;
    for (size_t i = 0; i < callbacks.length() && i < holdings.callbacks.size(); ++i) {
        const ScriptHoldings::Callback& callback = holdings.callbacks[i];
        if (std::find(holders.begin(), holders.end(), callback.holder) == holders.end()) continue;
        if (!functions.append(callbacks[i])) break;
        owners.push_back(callback.owner);
    }
    if (owners.empty()) return dropEdges();
    _edges = true;
    _host.keepEdges(functions, owners);
}

void ScriptHeapWatch::dropEdges() {
    if (!_edges) return;
    _edges = false;
    JS::RootedObjectVector none(_cx);
    _host.keepEdges(none, {});
}

void ScriptHeapWatch::collected(JSContext* cx) {
    // The engine collects as a script's allocations grow; the heap is
    // weighed at the next look of the running call (not here, where no
    // script may run), so a call that allocates fast is found as it grows.
    if (_weighing || !_host.isInCall()) return;
    // What the collection left is what the scripts hold in the collected
    // heap. Nearly full, it would make the engine collect again at every few
    // allocations: the heap is weighed at the next look, and what keeps it
    // is stopped.
    const size_t limit = gcHeapLimitNow();
    const size_t bytes = JS_GetGCParameter(cx, JSGC_BYTES);
    if (bytes > gcFullAt(limit)) {
        _gcHeapFullSequence = _host.callSequence();
        // A built-in that looks for no interrupt (JSON.parse) would go on
        // allocating, each allocation past the engine's trigger a collection
        // of the whole heap (hundreds of them, each tracing what the parser
        // holds: seconds to minutes). The heap is held where it is until the
        // weigh: the next allocation that needs more fails at once. The
        // limit is given back when the weigh stops nothing that runs, or as
        // the call ends.
        if (!_gcHeapHeld) {
            _gcHeapHeld = true;
            JS_SetGCParameter(cx, JSGC_MAX_BYTES, static_cast<uint32_t>(std::min<size_t>(bytes, limit)));
        }
    }
    JS_RequestInterruptCallback(cx);
}

void ScriptHeapWatch::outOfMemory(JSContext* cx) {
    // The collected heap is full. Whoever allocated is not the one to blame
    // for that: the heap is weighed at the next look (or as the call ends),
    // and what keeps it is stopped. The place is kept for the stop's line,
    // should the running call be the one.
    if (cx != _cx || !_host.isInCall()) return;
    const uint64_t sequence = _host.callSequence();
    _gcHeapFullSequence = sequence;
    if (_oomSequence != sequence) {
        _oomSequence = sequence;
        JS::AutoFilename file;
        unsigned line = 0;
        if (!JS::DescribeScriptedCaller(cx, &file, &line)) line = 0;
        _oomFile = file.get() ? file.get() : "";
        _oomLine = line;
    }
    JS_RequestInterruptCallback(cx);
}

}  // namespace engine
