#include "engine/script/ScriptingCore.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <js/BuildId.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Context.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/MemoryCallbacks.h>
#include <js/SourceText.h>
#include <js/Warnings.h>
#include <jsfriendapi.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/script/BuiltinGuards.h"
#include "engine/script/LocalStorage.h"
#include "engine/script/NodeBinding.h"
#include "engine/script/ScriptJobQueue.h"
#include "engine/script/ScriptSilencer.h"
#include "engine/script/ScriptWatchdog.h"
#include "platform/MachineMemory.h"

namespace engine {

namespace {

// Free bytes of the C heap from which a full collection hands its pages back
// to the system.
constexpr size_t TRIM_FREE_BYTES = size_t{64} << 20;
// The least the engine's nursery (its young objects) holds.
constexpr uint32_t MIN_NURSERY_BYTES = uint32_t{1} << 20;

// The standard global's operations, and a hook on every property added to
// it: a global made by an owner's code is the owner's.
const JSClassOps kGlobalClassOps = {ScriptingCore::globalPropertyHook,
                                    JS::DefaultGlobalClassOps.delProperty,
                                    JS::DefaultGlobalClassOps.enumerate,
                                    JS_NewEnumerateStandardClasses,
                                    JS_ResolveStandardClass,
                                    JS_MayResolveStandardClass,
                                    JS::DefaultGlobalClassOps.finalize,
                                    JS::DefaultGlobalClassOps.call,
                                    JS::DefaultGlobalClassOps.construct,
                                    JS_GlobalObjectTraceHook};

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &kGlobalClassOps, nullptr, nullptr, nullptr};

// The engine's self-hosted code, parsed by the first context and decoded
// from this copy by every later one (a restart is then a few milliseconds).
// Kept for the whole process, as the engine requires.
std::vector<uint8_t>& selfHostedCache() {
    static auto* cache = new std::vector<uint8_t>();
    return *cache;
}

bool saveSelfHostedCode(JSContext*, JS::SelfHostedCache code) {
    selfHostedCache().assign(code.begin(), code.end());
    return true;
}

bool buildId(JS::BuildIdCharVector* id) {
    static const char kId[] = "zerv-player-mozjs-102";
    return id->append(kId, sizeof(kId) - 1);
}

// JS_Init may run only once per process, and JS_ShutDown would forbid any
// later context, so the engine stays initialised until the process ends.
// Then the host (if still there) is torn down and the engine shut down, so
// that the engine's helper threads are stopped before its static objects go.
// Nothing is compiled under the name of a file whose code is silenced (see
// ScriptSilencer): the file run again, or code its frames still running
// compile at run time.
bool validateFilename(JSContext* cx, const char* filename) {
    const ScriptingCore* core = ScriptingCore::fromContext(cx);
    return !core || !core->refusesCompile(filename);
}

bool initialiseEngine() {
    static const bool ok = [] {
        JS::SetProcessBuildIdOp(buildId);
        JS::SetFilenameValidationCallback(validateFilename);
        if (!JS_Init()) {
            Log::error("the script engine failed to initialise");
            return false;
        }
        std::atexit([] {
            ScriptingCore::cleanup();
            JS_ShutDown();
        });
        return true;
    }();
    return ok;
}

ScriptingCore::ErrorSink& errorSink() {
    static ScriptingCore::ErrorSink sink;
    return sink;
}

bool& errorsLogged() {
    static bool logged = true;
    return logged;
}

std::string withoutLineFeed(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// A line that always reaches the engine log, and the sink when there is one.
void reportLogged(const std::string& text) {
    if (errorSink()) {
        errorSink()(text);
        Log::warning("%s", withoutLineFeed(text).c_str());
    } else {
        Log::error("%s", withoutLineFeed(text).c_str());
    }
}

// The process's anonymous resident memory in bytes (resident less what is
// shared with files), from /proc; 0 when it cannot be read.
size_t anonymousResidentBytes() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    // "size resident shared ...", in pages.
    char* end = nullptr;
    std::strtoull(text, &end, 10);
    const unsigned long long resident = std::strtoull(end, &end, 10);
    const unsigned long long shared = std::strtoull(end, nullptr, 10);
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    return static_cast<size_t>(resident > shared ? resident - shared : 0) *
           static_cast<size_t>(pageSize > 0 ? pageSize : 4096);
}

// Room for the host's own work on script things (silencing, giving way,
// noting frames) where the scripts filled the collected heap: its limit is
// lifted while the work lasts and put back as it stood.
class GcRoom {
public:
    explicit GcRoom(JSContext* cx) : _cx(cx), _limit(JS_GetGCParameter(cx, JSGC_MAX_BYTES)) {
        JS_SetGCParameter(_cx, JSGC_MAX_BYTES, UINT32_MAX);
    }
    ~GcRoom() { JS_SetGCParameter(_cx, JSGC_MAX_BYTES, _limit); }
    GcRoom(const GcRoom&) = delete;
    GcRoom& operator=(const GcRoom&) = delete;

private:
    JSContext* _cx;
    uint32_t _limit;
};

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

ScriptingCore* ScriptingCore::s_instance = nullptr;

ScriptingCore::CallScope::CallScope(ScriptingCore* core, std::string label) : _core(core) {
    if (_core) _core->enterCall(label);
}

ScriptingCore::CallScope::~CallScope() {
    if (!_core) return;
    // A scope its owner did not finish is weighed as it ends.
    if (!_finished) _core->finishCall();
    _core->leaveCall();
}

bool ScriptingCore::CallScope::finish() {
    _finished = true;
    return !_core || _core->finishCall();
}

ScriptingCore::OwnerScope::OwnerScope(ScriptingCore* core, int owner)
    : _core(core && core->_cx ? core : nullptr) {
    if (_core) _core->_heap.beginPart(owner, {});
}

ScriptingCore::OwnerScope::~OwnerScope() {
    finish();
}

bool ScriptingCore::OwnerScope::finish() {
    if (_finished || !_core) {
        _finished = true;
        return true;
    }
    _finished = true;
    const Overrun overrun = _core->endPart();
    if (overrun == Overrun::None || !_core->_watchdog || !_core->_watchdog->isInCall()) return true;
    _core->stopCall(overrun);
    return false;
}

void ScriptingCore::enterCall(const std::string& label) {
    if (!_watchdog) return;
    const bool outermost = !_watchdog->isInCall();
    _watchdog->enter();
    if (outermost) _heap.beginPart(ScriptHeapBlame::NO_OWNER, label);
}

void ScriptingCore::leaveCall() {
    // Looked up again: a restart during the call may have made a new
    // watchdog, which ignores a leave without an enter.
    if (!_watchdog) return;
    _watchdog->leave();
    if (_watchdog->isInCall()) return;
    _stopWarningDue = false;
    if (_runaway.noted && _silencer && _cx) _silencer->dropFrames(_cx);
    _runaway = RunawayLook();
    // The call's part ends; what a stopped call left is settled and a count
    // put off while it ran is made.
    _heap.afterCall();
    _globalsPruned = false;
}

bool ScriptingCore::finishCall() {
    if (!_watchdog || !_watchdog->isOutermostCall()) return true;
    if (_watchdog->wasStopReported()) return false;
    // A call that returned by itself has done its work, even one that ran
    // past its time, its wait or the memory it may take just before it
    // returned: it is not stopped now. The heap's limits are another
    // matter: they bound what the scripts hold, which outlives the call. A
    // call that certainly kept much of what leaves the heap past one (or
    // failed an allocation in the collected heap, and caught it) is stopped
    // as it ends, once: nothing else would stop short calls that each keep
    // a little, which may never look for an interrupt after they allocate.
    const Overrun overrun = _cx ? fromHeap(_heap.atCallReturn()) : Overrun::None;
    if (overrun == Overrun::None) return true;
    stopCall(overrun);
    return false;
}

void ScriptingCore::recordStop(StopRecord record) {
    record.number = _stopCount;
    _stopRecords.push_back(std::move(record));
    while (_stopRecords.size() > MAX_STOP_RECORDS) _stopRecords.pop_front();
}

bool ScriptingCore::wasCallStoppedSince(uint64_t count) const {
    // Records fall off the end only after MAX_STOP_RECORDS stops: a count
    // that changed by more is a stopped call among them.
    if (_stopCount - count > MAX_STOP_RECORDS) return true;
    for (const StopRecord& record : _stopRecords)
        if (record.number > count && !record.callWentOn) return true;
    return false;
}

std::vector<ScriptingCore::StopRecord> ScriptingCore::getStopsSince(uint64_t count) const {
    std::vector<StopRecord> records;
    for (const StopRecord& record : _stopRecords)
        if (record.number > count) records.push_back(record);
    return records;
}

size_t ScriptingCore::machineCeiling(uint64_t allowedBytes) {
    if (allowedBytes == 0) return HEAP_LIMIT;
    return static_cast<size_t>(std::min<uint64_t>(HEAP_LIMIT, allowedBytes / MACHINE_SHARE_DIVISOR));
}

void ScriptingCore::fitToMachine(uint64_t allowedBytes) {
    const size_t ceiling = machineCeiling(allowedBytes);
    setHeapLimit(ceiling);
    setGcHeapLimit(ceiling);
    setMemoryBudget(ceiling);
    if (ceiling < HEAP_LIMIT) {
        const double megabytes = 1.0 / (1 << 20);
        Log::warning(
            "the machine allows the player %.0f MB of memory: scripts may hold %.0f MB (a %s of it) "
            "rather than %.0f MB",
            static_cast<double>(allowedBytes) * megabytes, static_cast<double>(ceiling) * megabytes,
            MACHINE_SHARE_DIVISOR == 4 ? "quarter" : "share", static_cast<double>(HEAP_LIMIT) * megabytes);
    }
}

ScriptingCore::Overrun ScriptingCore::watchdogOverrun() const {
    if (_watchdog->isCallOverMemoryBudget()) return Overrun::Memory;
    if (_watchdog->isCallOverWaitCeiling()) return Overrun::Wait;
    if (_watchdog->isCallOverBudget()) return Overrun::Time;
    return Overrun::None;
}

ScriptingCore::Overrun ScriptingCore::checkWatchdogNow(bool measureMemory) {
    return _watchdog->checkNow(measureMemory) ? watchdogOverrun() : Overrun::None;
}

ScriptingCore::ScriptingCore() {
    fitToMachine(platform::MachineMemory::allowedBytes());
}

ScriptingCore::~ScriptingCore() {
    stop();
}

ScriptingCore* ScriptingCore::getInstance() {
    if (!s_instance) s_instance = new ScriptingCore();
    return s_instance;
}

bool ScriptingCore::hasInstance() {
    return s_instance != nullptr;
}

void ScriptingCore::cleanup() {
    delete s_instance;
    s_instance = nullptr;
}

ScriptingCore* ScriptingCore::fromContext(JSContext* cx) {
    return cx ? static_cast<ScriptingCore*>(JS_GetContextPrivate(cx)) : nullptr;
}

ScriptingCore::ErrorSink ScriptingCore::setErrorSink(ErrorSink sink) {
    ErrorSink previous = std::move(errorSink());
    errorSink() = std::move(sink);
    return previous;
}

void ScriptingCore::reportError(const char* filename, unsigned line, const std::string& message) {
    const char* file = filename && *filename ? filename : "no filename";
    const std::string text = Log::format("%s:%u:%s\n", file, line, message.c_str());
    if (errorSink()) {
        errorSink()(text);
        if (errorsLogged()) Log::warning("%s", withoutLineFeed(text).c_str());
    } else {
        Log::error("%s", withoutLineFeed(text).c_str());
    }
}

void ScriptingCore::reportNotice(const std::string& text) {
    reportLogged(text + "\n");
}

void ScriptingCore::setErrorsLogged(bool logged) {
    errorsLogged() = logged;
}

bool ScriptingCore::areErrorsLogged() {
    return errorsLogged();
}

void ScriptingCore::reportRefusal(JSContext* cx, const std::string& message) {
    JS::AutoFilename file;
    unsigned line = 0;
    if (!cx || !JS::DescribeScriptedCaller(cx, &file, &line)) line = 0;
    reportError(file.get(), line, message);
}

bool ScriptingCore::checkAfterNative(JSContext* cx, std::chrono::steady_clock::time_point nativeStart) {
    ScriptingCore* core = fromContext(cx);
    if (!core || !core->_watchdog || !core->_watchdog->isInCall()) return true;
    const bool slow = std::chrono::steady_clock::now() - nativeStart > SLOW_NATIVE;
    Overrun overrun = core->findOverrun(slow);
    if (overrun == Overrun::None) overrun = core->checkWatchdogNow(slow);
    if (overrun == Overrun::None || !core->mayStopNow(overrun)) return true;
    // The stop cannot be caught: whatever the native threw goes with it.
    JS_ClearPendingException(cx);
    return core->stopCall(overrun);
}

void ScriptingCore::addRegisterCallback(RegisterCallback callback) {
    _registerCallbacks.push_back(std::move(callback));
}

bool ScriptingCore::start() {
    if (_cx) return true;
    if (!initialiseEngine()) return false;

    // The collected heap's limit is the context's maximum.
    JSContext* cx = JS_NewContext(static_cast<uint32_t>(getGcHeapLimit()));
    if (!cx) {
        Log::error("cannot create the script context");
        return false;
    }
    // The job queue must exist before the self-hosted code is set up.
    auto jobQueue = std::make_unique<ScriptJobQueue>();
    JS::SetJobQueue(cx, jobQueue.get());
    JS::InitDispatchToEventLoop(cx, ScriptJobQueue::dispatchToEventLoop, jobQueue.get());
    auto& cache = selfHostedCache();
    if (!JS::InitSelfHostedCode(cx, JS::SelfHostedCache(cache.data(), cache.size()),
                                cache.empty() ? saveSelfHostedCode : nullptr)) {
        Log::error("cannot initialise the script context");
        JS_DestroyContext(cx);
        return false;
    }
    _cx = cx;
    _jobQueue = std::move(jobQueue);
    // With no small limit of the collected heap to collect it often, the
    // nursery's own sizing settles on a few hundred kilobytes for scripts
    // that make many short-lived objects, and then promotes and collects
    // them at several times the cost (measured: twice the processor time
    // for 5,000 objects a frame). From a megabyte up it grows as they need.
    JS_SetGCParameter(cx, JSGC_MIN_NURSERY_BYTES, MIN_NURSERY_BYTES);
    JS_SetContextPrivate(cx, this);
    JS::SetWarningReporter(cx, reportWarning);
    JS::SetPromiseRejectionTrackerCallback(cx, trackRejection, this);
    JS_AddExtraGCRootsTracer(cx, traceRoots, this);
    JS_AddInterruptCallback(cx, interruptCallback);
    JS::SetOutOfMemoryCallback(cx, outOfMemory, this);
    JS_SetGCCallback(cx, collected, this);
    _watchdog = std::make_unique<ScriptWatchdog>(cx, _timeBudget, _memoryBudget, _waitCeiling);
    _globalOwners.clear();
    _globalOwnerIndex.clear();
    _globalsPruned = false;

    JS::RealmOptions options;
    JS::RootedObject global(cx,
                            JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global) {
        Log::error("cannot create the script global object");
        stop();
        return false;
    }
    _global = global;
    // The context stays in the global's realm, so code that uses the context
    // directly (native plugins) always has a realm.
    _previousRealm = JS::EnterRealm(cx, global);
    _realmEntered = true;
    if (!JS::InitRealmStandardClasses(cx)) {
        reportPendingException();
        Log::error("cannot initialise the script standard classes");
        stop();
        return false;
    }
    if (!installBuiltinGuards(cx, global)) {
        reportPendingException();
        Log::error("cannot guard the script built-ins");
        stop();
        return false;
    }
    _heap.attach(cx, global);
    _nodeBinding = std::make_unique<NodeBinding>(cx);

    for (size_t i = 0; i < _registerCallbacks.size(); ++i) {
        if (!_registerCallbacks[i](cx, global)) {
            reportPendingException();
            Log::warning("script binding module %zu failed to register", i + 1);
        }
    }
    return true;
}

bool ScriptingCore::restart() {
    stop();
    return start();
}

void ScriptingCore::stop() {
    if (!_cx) return;
    // Everything that holds script things must let go while the runtime is
    // alive; the final collection of the context then finalises every
    // wrapper, which releases the native objects scripts still held.
    // The watchdog thread is joined before the context it may interrupt goes.
    _watchdog.reset();
    _heap.detach();
    _globalOwners.clear();
    _globalOwnerIndex.clear();
    JS_ClearPendingException(_cx);
    JS::ShutdownAsyncTasks(_cx);
    if (_jobQueue) {
        _jobQueue->shutDown(_cx);
        _jobQueue->dropAll();
    }
    _unhandledRejections.clear();
    _untoldRejections = 0;
    _nodeBinding.reset();
    _silencer.reset();
    _localStorage.reset();
    _localStorageTried = false;
    ScriptTracedRoot::clearAll();
    if (_realmEntered) JS::LeaveRealm(_cx, _previousRealm);
    _realmEntered = false;
    _previousRealm = nullptr;
    JS_RemoveExtraGCRootsTracer(_cx, traceRoots, this);
    JS_DestroyContext(_cx);
    _cx = nullptr;
    // The engine does not own the queue; it goes after the context.
    _jobQueue.reset();
}

JSObject* ScriptingCore::getGlobalObject() const {
    return _cx ? _global.get() : nullptr;
}

void ScriptingCore::setTimeBudget(std::chrono::steady_clock::duration budget) {
    _timeBudget = budget;
    if (_watchdog) _watchdog->setBudget(budget);
}

void ScriptingCore::setMemoryBudget(size_t bytes) {
    _memoryBudget = bytes;
    if (_watchdog) _watchdog->setMemoryBudget(bytes);
}

void ScriptingCore::setWaitCeiling(std::chrono::steady_clock::duration ceiling) {
    _waitCeiling = ceiling;
    if (_watchdog) _watchdog->setWaitCeiling(ceiling);
}

bool ScriptingCore::interruptCallback(JSContext* cx) {
    // The engine also interrupts for its own work (collections), and the
    // watchdog for a long call to be weighed; only a call found past a
    // budget or limit is stopped.
    ScriptingCore* core = fromContext(cx);
    if (!core || !core->_watchdog) return true;
    // The host's own work (silencing an owner turned off) is never cut
    // short; the call is looked at again at its next interrupt.
    if (core->_hostWork > 0) return true;
    const Overrun overrun = core->findOverrun(true);
    if (overrun == Overrun::None || !core->mayStopNow(overrun)) return true;
    core->stopCall(overrun);
    // False without an exception ends the script as an uncatchable error.
    core->_stopWarningDue = true;
    return false;
}

ScriptingCore::Overrun ScriptingCore::findOverrun(bool weighHeap) {
    if (!_watchdog || _hostWork > 0) return Overrun::None;
    const uint64_t sequence = _watchdog->callSequence();
    if ((sequence & 1) == 0) return Overrun::None;
    if (const ScriptHeapWatch::RunningStop* stop = _heap.runningStop(sequence))
        return fromHeap(stop->overrun);
    if (const Overrun found = watchdogOverrun(); found != Overrun::None) return found;
    return fromHeap(_heap.lookAtRunningCall(weighHeap));
}

bool ScriptingCore::mayStopNow(Overrun overrun) {
    if (overrun != Overrun::Time && overrun != Overrun::Wait) return true;
    const uint64_t sequence = _watchdog->callSequence();
    if (_runaway.sequence != sequence) {
        const std::chrono::steady_clock::duration now = _watchdog->callOwnTime();
        // Found a grace after it was marked (a native, a built-in that
        // looks for no interrupt, ran all along): what runs now held the
        // call through it, and is where the time went.
        const std::chrono::steady_clock::duration marked = _watchdog->markedOwnTime();
        if (marked.count() > 0 && now - marked >= _watchdog->runawayGrace()) return true;
        _runaway = RunawayLook{sequence, now, false};
        const HostWork work(this);
        const GcRoom room(_cx);
        _runaway.noted = silencer().noteFrames(_cx, _global.handle());
        // With no frame noted it is stopped where it runs now.
        return !_runaway.noted;
    }
    return !_runaway.noted || _watchdog->callOwnTime() - _runaway.notedAt >= _watchdog->runawayGrace();
}

bool ScriptingCore::runawayPlace(std::string& file, unsigned& line) {
    if (!_runaway.noted || _runaway.sequence != _watchdog->callSequence() || !_silencer) return false;
    const HostWork work(this);
    return _silencer->stayedFrame(_cx, file, line);
}

bool ScriptingCore::stopCall(Overrun overrun) {
    if (!_watchdog || !_watchdog->takeStopReport()) return false;
    JS::AutoFilename file;
    unsigned line = 0;
    std::string where;
    // The stop the heap watch asked for, with the place of a failed
    // allocation.
    const ScriptHeapWatch::RunningStop* heapStop = _heap.runningStop(_watchdog->callSequence());
    const bool heap = overrun == Overrun::Heap || overrun == Overrun::GcHeap;
    const bool recorded = heap && heapStop && !heapStop->file.empty();
    const bool loops = (overrun == Overrun::Time || overrun == Overrun::Wait) && runawayPlace(where, line);
    if (loops) {
        // Told where it loops, not where the interrupt found it.
    } else if (overrun == Overrun::GcHeap && recorded) {
        // Told where the allocation failed, not where the script was caught.
        where = heapStop->file;
        line = heapStop->line;
    } else if (JS::DescribeScriptedCaller(_cx, &file, &line) && file.get()) {
        where = file.get();
    } else if (recorded) {
        where = heapStop->file;
        line = heapStop->line;
    } else {
        line = 0;
    }
    ++_stopCount;
    _lastStopFile = where;
    _heap.callStopped();
    const double megabytes = 1.0 / (1 << 20);
    std::string message;
    switch (overrun) {
        case Overrun::Time:
            message =
                Log::format("script stopped after %g s", std::chrono::duration<double>(_timeBudget).count());
            break;
        case Overrun::Wait:
            message = Log::format("script stopped after %.1f s (%.1f s of processor time)",
                                  std::chrono::duration<double>(_watchdog->callOwnTime()).count(),
                                  std::chrono::duration<double>(_watchdog->callProcessorTime()).count());
            break;
        case Overrun::Memory:
            message = Log::format("script stopped: it took more than %g MB",
                                  static_cast<double>(_memoryBudget) * megabytes);
            break;
        case Overrun::Heap:
        case Overrun::GcHeap:
            message = heapStopMessage(overrun);
            break;
        case Overrun::None:
            break;
    }
    // The owner blamed for the heap, or else the one whose code runs.
    const bool blamed = heap && heapStop;
    StopRecord record;
    record.file = where;
    record.line = line;
    record.owner = blamed ? heapStop->verdict.owner : loops ? ownerOfFileName(where) : ownerOfRunningCode();
    if (blamed) {
        message += blameText(heapStop->verdict);
        record.unnamed = heapStop->verdict.unnamed;
    }
    reportLogged(
        Log::format("%s:%u:%s\n", where.empty() ? "no filename" : where.c_str(), line, message.c_str()));
    recordStop(record);
    // A plugin stopped for memory is turned off for good: such stops are
    // bounded by the plugins, and counted apart.
    const bool memory = overrun == Overrun::Memory || overrun == Overrun::Heap || overrun == Overrun::GcHeap;
    if (memory && record.owner != ScriptHeapBlame::NO_OWNER && !record.unnamed) ++_namedHeapStops;
    if (record.owner != ScriptHeapBlame::NO_OWNER) ownerStopped(record.owner, false);
    if (_drainingJobs && _jobQueue) {
        const size_t dropped = _jobQueue->dropAll();
        if (dropped > 0)
            reportNotice(Log::format(
                "Runtime error: the promise jobs were stopped, and the %zu still waiting are dropped.",
                dropped));
    }
    return false;
}

void ScriptingCore::traceRoots(JSTracer* trc, void* data) {
    ScriptTracedRoot::traceAll(trc);
    auto* core = static_cast<ScriptingCore*>(data);
    if (core && core->_jobQueue) core->_jobQueue->trace(trc);
}

void ScriptingCore::reportWarning(JSContext* cx, JSErrorReport* report) {
    if (!report) return;
    // The engine follows a stop with its own "terminated" warning and stack;
    // the stop line has said it already.
    if (ScriptingCore* core = fromContext(cx); core && core->_stopWarningDue) {
        core->_stopWarningDue = false;
        return;
    }
    reportError(report->filename, report->lineno, report->message() ? report->message().c_str() : "");
}

void ScriptingCore::trackRejection(JSContext*, bool, JS::HandleObject promise,
                                   JS::PromiseRejectionHandlingState state, void* data) {
    auto* core = static_cast<ScriptingCore*>(data);
    auto& list = core->_unhandledRejections;
    if (state == JS::PromiseRejectionHandlingState::Unhandled) {
        // Only the first few are kept to be told; the rest are counted.
        if (list.size() < MAX_REJECTION_LINES) {
            list.push_back(std::make_unique<ScriptHeapObject>(promise.get()));
        } else {
            ++core->_untoldRejections;
        }
        return;
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->get() == promise.get()) {
            list.erase(it);
            return;
        }
    }
    if (core->_untoldRejections > 0) --core->_untoldRejections;
}

bool ScriptingCore::getObjectMember(JS::HandleObject owner, const char* key, JS::MutableHandleValue out) {
    if (!JS_GetProperty(_cx, owner, key, out)) {
        reportPendingException();
        return false;
    }
    return out.isObject();
}

bool ScriptingCore::reportPendingException() {
    if (!_cx || !JS_IsExceptionPending(_cx)) return false;
    // The collected heap filled up. What keeps it full is found first: the
    // call is stopped only where it is the one; else the failed allocation
    // is told as its error.
    if (JS_IsThrowingOutOfMemory(_cx) && _watchdog && _watchdog->isInCall()) {
        const uint64_t sequence = _watchdog->callSequence();
        JS_ClearPendingException(_cx);
        const Overrun overrun = findOverrun(true);
        if (overrun != Overrun::None) {
            stopCall(overrun);
            return true;
        }
        std::string file;
        unsigned line = 0;
        const bool here = _heap.failedAllocation(sequence, file, line);
        reportError(here ? file.c_str() : nullptr, here ? line : 0, "out of memory");
        return true;
    }
    JS::ExceptionStack exception(_cx);
    if (!JS::StealPendingExceptionStack(_cx, &exception)) {
        JS_ClearPendingException(_cx);
        reportError(nullptr, 0, "unknown script error");
        return true;
    }
    JS::ErrorReportBuilder builder(_cx);
    if (!builder.init(_cx, exception, JS::ErrorReportBuilder::WithSideEffects) || !builder.report()) {
        JS_ClearPendingException(_cx);
        reportError(nullptr, 0, "unknown script error");
        return true;
    }
    // Building the report may run script (toString); whatever it threw is
    // not this error's business.
    JS_ClearPendingException(_cx);
    const JSErrorReport* report = builder.report();
    const char* message =
        builder.toStringResult() ? builder.toStringResult().c_str() : "unknown script error";
    reportError(report->filename, report->lineno, message);
    return true;
}

void ScriptingCore::reportUnhandledRejections() {
    auto list = std::move(_unhandledRejections);
    _unhandledRejections.clear();
    const size_t untold = std::exchange(_untoldRejections, 0);
    for (const auto& entry : list) {
        JS::RootedObject promise(_cx, entry->get());
        JS::RootedValue reason(_cx, JS::GetPromiseResult(promise));
        JS::RootedObject stack(_cx, JS::GetPromiseResolutionSite(promise));
        JS::ExceptionStack exception(_cx, reason, stack);
        JS::ErrorReportBuilder builder(_cx);
        if (!builder.init(_cx, exception, JS::ErrorReportBuilder::WithSideEffects) || !builder.report()) {
            JS_ClearPendingException(_cx);
            reportError(nullptr, 0, "unhandled promise rejection");
            continue;
        }
        JS_ClearPendingException(_cx);
        const char* message = builder.toStringResult() ? builder.toStringResult().c_str() : "";
        reportError(builder.report()->filename, builder.report()->lineno,
                    std::string("unhandled promise rejection: ") + message);
    }
    if (untold > 0) reportError(nullptr, 0, Log::format("%zu more unhandled promise rejections", untold));
}

bool ScriptingCore::evalString(const std::string& source, JS::MutableHandleValue result,
                               const std::string& filename) {
    if (!_cx) {
        Log::warning("evalString: the script host is not running");
        return false;
    }
    CallScope scope(this);
    JSAutoRealm realm(_cx, _global.get());
    JS::CompileOptions options(_cx);
    options.setLine(1);
    if (!filename.empty()) options.setFile(filename.c_str());
    JS::SourceText<mozilla::Utf8Unit> text;
    if (!text.init(_cx, source.data(), source.size(), JS::SourceOwnership::Borrowed)) {
        reportPendingException();
        return false;
    }
    bool ok = JS::Evaluate(_cx, options, text, result);
    if (!ok) reportPendingException();
    return scope.finish() && ok;
}

bool ScriptingCore::evalString(const std::string& source) {
    if (!_cx) {
        Log::warning("evalString: the script host is not running");
        return false;
    }
    JS::RootedValue ignored(_cx);
    return evalString(source, &ignored);
}

bool ScriptingCore::runScript(const std::string& path) {
    if (!_cx) {
        Log::warning("runScript %s: the script host is not running", path.c_str());
        return false;
    }
    JS::RootedValue ignored(_cx);
    return runScript(path, &ignored);
}

bool ScriptingCore::runScript(const std::string& path, JS::MutableHandleValue result) {
    if (!_cx) {
        Log::warning("runScript %s: the script host is not running", path.c_str());
        return false;
    }
    std::string source, scriptPath;
    if (!loadScriptSource(path, source, scriptPath)) return false;
    return evalString(source, result, scriptPath);
}

bool ScriptingCore::loadScriptSource(const std::string& path, std::string& source, std::string& scriptPath) {
    FileUtils* files = FileUtils::getInstance();
    scriptPath = path;
    if (endsWith(path, ".jsc")) {
        scriptPath.pop_back();
        Log::warning("precompiled script %s cannot be run; running %s instead", path.c_str(),
                     scriptPath.c_str());
    } else if (endsWith(path, ".js") && files->isFileExist(path + "c")) {
        Log::info("precompiled script %sc is ignored; running %s", path.c_str(), path.c_str());
    }
    if (files->getContents(scriptPath, source) != FileUtils::Status::OK) {
        Log::warning("cannot read script %s", scriptPath.c_str());
        return false;
    }
    if (source.compare(0, 3, "\xEF\xBB\xBF") == 0) source.erase(0, 3);
    return true;
}

bool ScriptingCore::compileFunction(const std::string& name, const std::vector<std::string>& argumentNames,
                                    const std::string& body, const std::string& filename, unsigned line,
                                    JS::MutableHandleObject function) {
    if (!_cx) {
        Log::warning("compileFunction %s: the script host is not running", name.c_str());
        return false;
    }
    JSAutoRealm realm(_cx, _global.get());
    std::vector<const char*> names;
    names.reserve(argumentNames.size());
    for (const auto& argument : argumentNames) names.push_back(argument.c_str());
    JS::CompileOptions options(_cx);
    // The engine counts the function's header line before the body.
    options.setLine(line > 0 ? line - 1 : 0);
    if (!filename.empty()) options.setFile(filename.c_str());
    JS::SourceText<mozilla::Utf8Unit> text;
    if (!text.init(_cx, body.data(), body.size(), JS::SourceOwnership::Borrowed)) {
        reportPendingException();
        return false;
    }
    JS::RootedObjectVector scope(_cx);
    JSFunction* compiled = JS::CompileFunction(_cx, scope, options, name.c_str(),
                                               static_cast<unsigned>(names.size()), names.data(), text);
    if (!compiled) {
        reportPendingException();
        return false;
    }
    function.set(JS_GetFunctionObject(compiled));
    return true;
}

bool ScriptingCore::callFunction(JS::HandleValue thisValue, JS::HandleValue function,
                                 const JS::HandleValueArray& args, JS::MutableHandleValue result) {
    if (!_cx) return false;
    if (!function.isObject() || !JS::IsCallable(&function.toObject())) return false;
    // A function of an owner's file that the host calls back runs as the
    // owner's code, whoever's call the host makes it in (a span of its
    // own); an owner turned off runs none.
    const int owner = ownerOfFunction(function);
    if (!isOwnerOn(owner)) return false;
    CallScope scope(this);
    JSAutoRealm realm(_cx, _global.get());
    std::optional<OwnerScope> span;
    if (owner != ScriptHeapBlame::NO_OWNER && owner != _heap.runningOwner()) span.emplace(this, owner);
    const bool ok = JS::Call(_cx, thisValue, function, args, result);
    if (!ok) reportPendingException();
    const bool ran = !span || span->finish();
    return scope.finish() && ran && ok;
}

bool ScriptingCore::callFunctionName(JS::HandleObject owner, const char* name,
                                     const JS::HandleValueArray& args, JS::MutableHandleValue result) {
    if (!_cx || !owner) return false;
    JSAutoRealm realm(_cx, _global.get());
    JS::RootedValue function(_cx);
    if (!JS_GetProperty(_cx, owner, name, &function)) {
        reportPendingException();
        return false;
    }
    JS::RootedValue thisValue(_cx, JS::ObjectValue(*owner));
    return callFunction(thisValue, function, args, result);
}

ScriptSilencer& ScriptingCore::silencer() {
    if (!_silencer) {
        _silencer = std::make_unique<ScriptSilencer>();
        // A callback's edges, as the host's own (see keepEdges).
        _silencer->setEdgeSink([this](int owner) {
            const int before = _heap.writer();
            _heap.writesBy(owner);
            return before;
        });
    }
    return *_silencer;
}

void ScriptingCore::keepEdges(JS::HandleObjectVector functions, const std::vector<int>& owners) {
    if (!_cx || (functions.empty() && !_silencer)) return;
    const HostWork work(this);
    const GcRoom room(_cx);
    if (!silencer().keepEdges(_cx, _global.handle(), functions, owners))
        Log::warning("the callbacks the plugins keep of one another could not be told apart");
}

bool ScriptingCore::silenceFile(const std::string& file) {
    if (!_cx) return false;
    const HostWork work(this);
    const GcRoom room(_cx);
    return silencer().silence(_cx, _global.handle(), file);
}

void ScriptingCore::forgetSilencedFiles() {
    if (_cx && _silencer) _silencer->forgetFiles(_cx);
}

bool ScriptingCore::refusesCompile(const char* filename) const {
    return _silencer && _silencer->hasFiles() && filename && _silencer->refusesFile(filename);
}

bool ScriptingCore::giveWay(JS::HandleObject value, JS::HandleObject target, JS::HandleObject self,
                            bool letGo) {
    if (!_cx || !value || !target) return false;
    const HostWork work(this);
    const GcRoom room(_cx);
    return silencer().giveWay(_cx, _global.handle(), value, target, self, letGo);
}

bool ScriptingCore::watchAccessor(JS::HandleObject getter, JS::HandleObject setter) {
    if (!_cx || (!getter && !setter)) return false;
    const HostWork work(this);
    const GcRoom room(_cx);
    return silencer().watchAccessor(_cx, _global.handle(), getter, setter);
}

bool ScriptingCore::seenThrough(JS::HandleObject getter, JS::HandleObject setter,
                                JS::MutableHandleValueVector given, JS::MutableHandleValue assigned) {
    if (!_cx || !_silencer) return true;
    const HostWork work(this);
    const GcRoom room(_cx);
    return _silencer->seenThrough(_cx, getter, setter, given, assigned);
}

bool ScriptingCore::letGo(JS::HandleObject value) {
    if (!_cx || !_silencer || !value) return false;
    const HostWork work(this);
    return _silencer->letGo(_cx, value);
}

void ScriptingCore::garbageCollect() {
    if (!_cx) return;
    JS::PrepareForFullGC(_cx);
    JS::NonIncrementalGC(_cx, JS::GCOptions::Shrink, JS::GCReason::API);
    handBackFreePages();
}

void ScriptingCore::handBackFreePages() {
    // The collection ran where much may have just been let go (a scene's
    // end, a stopped owner's memory): the C heap's free pages go back to the
    // system as well, rather than staying resident between the blocks still
    // in use. Where little
    // has been let go since they last went back they stay: the next scene
    // takes them again at once, and handing them back costs every core a
    // flush of its address cache now and each page a fault then. Pages
    // handed back still count as free, so the free count cannot tell them
    // from pages let go since. A page handed back is resident again only
    // once it is used again: what can lie free and resident now is at most
    // what the process's anonymous memory grew by since the last hand-back,
    // and what was in use then and has been let go (each counted from the
    // collections' least and most since, which see every scene's end).
    const struct mallinfo2 heap = mallinfo2();
    const size_t anonymous = anonymousResidentBytes();
    _anonymousAfterHandBack = std::min(_anonymousAfterHandBack, anonymous);
    _inUseAtHandBack = std::max(_inUseAtHandBack, heap.uordblks);
    const size_t mayBeResident = (anonymous - _anonymousAfterHandBack) + (_inUseAtHandBack - heap.uordblks);
    if (heap.fordblks < TRIM_FREE_BYTES || mayBeResident < TRIM_FREE_BYTES) return;
    malloc_trim(0);
    _anonymousAfterHandBack = anonymousResidentBytes();
    _inUseAtHandBack = mallinfo2().uordblks;
}

void ScriptingCore::runPendingJobs() {
    if (!_cx || !_jobQueue) return;
    CallScope scope(this);
    JSAutoRealm realm(_cx, _global.get());
    _drainingJobs = true;
    _jobQueue->runJobs(_cx);
    _drainingJobs = false;
    // The last job's code has ended.
    _heap.writesByRunningCode();
    reportPendingException();
    reportUnhandledRejections();
}

int ScriptingCore::beginJob(JS::HandleObject job) {
    const int owner = _codeOwner.ownerOfPromiseJob(_cx, job);
    _heap.writesBy(owner);
    return owner;
}

void ScriptingCore::endJob(int owner) {
    if (_jobFinished) _jobFinished(owner);
}

size_t ScriptingCore::getPendingJobCount() const {
    return _jobQueue ? _jobQueue->size() : 0;
}

LocalStorage* ScriptingCore::getLocalStorage() {
    if (!_cx) return nullptr;
    if (!_localStorage && !_localStorageTried) {
        _localStorageTried = true;
        FileUtils* files = FileUtils::getInstance();
        const std::string folder = files->getWritablePath();
        if (!files->isDirectoryExist(folder)) files->createDirectory(folder);
        auto storage = std::make_unique<LocalStorage>();
        if (storage->open(folder + "jsb.sqlite")) _localStorage = std::move(storage);
    }
    return _localStorage.get();
}

}  // namespace engine
