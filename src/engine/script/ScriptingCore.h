#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <js/ErrorReport.h>
#include <js/GCAPI.h>
#include <js/Promise.h>
#include <js/ValueArray.h>
#include <jsapi.h>

#include "engine/script/ScriptCodeOwner.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptHeapBlame.h"
#include "engine/script/ScriptHeapWatch.h"
#include "engine/script/ScriptHoldings.h"

namespace engine {

class LocalStorage;
class NodeBinding;
class ScriptSilencer;
class ScriptJobQueue;
class ScriptWatchdog;

// The script host: one SpiderMonkey context with the standard classes and one
// global object, made by start() and torn down by cleanup() (or recreated by
// restart()). The engine itself is initialised once per process and stays so.
//
// Every call into script made through the host enters the global's realm,
// and every error that escapes such a call (and every engine warning) is
// reported as one line "file:line:message\n" to the error sink. A native
// that returns false without an exception ends the running script silently:
// the call returns false and nothing is reported. Script failures are never
// fatal.
//
// Every outermost call into script (evaluation, function call, the promise
// jobs, or a CallScope of the caller's) runs under a time budget and a
// memory budget far beyond what any normal script needs. A script that
// overruns one is stopped: the line "file:line:script stopped after N s" or
// "file:line:script stopped: it took more than N MB" goes to the error sink
// and the call returns false like any failed call. The time spent in natives
// counts: every native of the bindings looks at the budgets when it returns
// (see budgetedNative), and the call is stopped there. A call that returns
// by itself has done its work: it is never told or counted as stopped
// afterwards for its time, its wait or the memory it took, though it may
// have ended past one of them before a look found it there.
//
// The time budget counts processor time. A call that waits (on the disk, in
// a native) is held to a ceiling on its own time as well (WAIT_CEILING): the
// time on the wall less the time it spent ready to run while other programs
// held the processor, so a call starved of a processor on a busy machine is
// never stopped for it (see ScriptWatchdog). Its stop line tells the call's
// own time and how much of it was processor time: "script stopped after N s
// (M s of processor time)".
//
// A call that runs inside one of the engine's built-ins is held to the same
// budgets: the built-ins that run long (sorting, string building, regular
// expressions) look for the engine's interrupts, the collected heap's limit
// makes them fail where they fill it, and the one that does neither on deep
// input (JSON.parse) refuses what it cannot parse within them before it
// starts (see BuiltinGuards). A stop in a built-in is told at the place in
// the script that called it.
//
// The script heap has two limits, far above what the largest sound plugin
// keeps (hundreds of megabytes of live objects: a path-finding grid, a
// level's data), and below what the machine lets the process take (see
// fitToMachine): the engine's collected heap (objects) holds at most the
// collected heap's limit, and everything the scripts hold (that heap and
// what the engine keeps for it: string characters, array elements,
// buffers) at most the heap limit. The heap watch (ScriptHeapWatch) keeps
// them and names the owner whose code keeps growing the heap past them;
// whose code runs is told by one rule (ScriptCodeOwner). The host knows the
// parts of the scripts: each outermost call and, inside it, each span of an
// owner's call (a plugin's methods called through its handle, any function
// of its file the host calls back: OwnerScope), the owner where no script
// runs, and each promise job with the owner of the code it runs. Every
// stop is told as "script stopped: ..." like the others, naming the owner
// to blame.
//
// Stops, and every error line while the errors are logged (setErrorsLogged:
// while plugins start), go to the engine log too. Promise jobs still waiting
// when a drain is stopped are dropped with one line.
//
// Main thread only.
class ScriptingCore final : private ScriptHeapWatch::Host {
public:
    // Registration of bindings on a fresh global; false is logged and the
    // start goes on.
    using RegisterCallback = std::function<bool(JSContext* cx, JS::HandleObject global)>;
    // Receives each finished error line, including its trailing line feed.
    using ErrorSink = std::function<void(const std::string& line)>;

    // The processor time one outermost call into script may take.
    static constexpr std::chrono::seconds TIME_BUDGET{5};
    // The own time one outermost call may take, waits included (never less
    // than the time budget): its time on the wall less what it spent ready
    // to run while other programs held the processor (see ScriptWatchdog).
    // Three budgets: what a call that takes its whole budget of processor
    // time and waits twice as long again takes.
    static constexpr std::chrono::seconds WAIT_CEILING{15};
    // The scripts' memory bounds at most: far above the hundreds of
    // megabytes a large sound plugin keeps. A machine (or its container)
    // that allows the process less than MACHINE_SHARE_DIVISOR times this
    // lowers each to that share of what it allows (see fitToMachine): a
    // runaway allocation is stopped only once it holds about this much, and
    // the rest of the game needs the rest.
    // The memory one outermost call into script may add to the process.
    static constexpr size_t MEMORY_BUDGET = size_t{1} << 30;
    // What all scripts together may hold (collected heap and what the engine
    // keeps beside it for them).
    static constexpr size_t HEAP_LIMIT = size_t{1} << 30;
    // The engine's collected heap alone.
    static constexpr size_t GC_HEAP_LIMIT = size_t{1} << 30;
    static constexpr size_t MACHINE_SHARE_DIVISOR = 4;
    // The most globals whose owner is remembered (the globals an owner's
    // code made are its own); names of globals deleted since go when it
    // fills. What a global's value holds is counted for the owner whose
    // code made it all the same, once the heap nears its limit.
    static constexpr size_t MAX_GLOBAL_OWNERS = 65536;
    // A drain of the promise jobs tells this many unhandled rejections one
    // by one and the rest in one line.
    static constexpr size_t MAX_REJECTION_LINES = 16;
    // A native that took longer than this also weighs the process's memory
    // when it returns.
    static constexpr std::chrono::milliseconds SLOW_NATIVE{1};

    // Marks an outermost call into script for the time budget while it
    // lives (nested scopes count as part of the outer one). The host's own
    // calls make one; callers that read properties before calling (which
    // may run getters) make one around the whole.
    class CallScope {
    public:
        // label: what is called, for the line of a stop that can name no
        // script ("Zerv.plugins.updatePlugins"); the outermost scope's counts.
        explicit CallScope(ScriptingCore* core, std::string label = {});
        ~CallScope();
        // For the outermost scope: ends the call in place of the
        // destructor, weighing the heap it leaves; false when it was
        // stopped. Nothing may run in the scope after it.
        bool finish();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        ScriptingCore* _core;
        bool _finished = false;
    };

    // Marks the call the host makes for an owner while it lives (a number
    // of the caller's, 0 or more: a plugin's id): a part of the scripts the
    // heap watch follows, whose owner stands for the code that runs where
    // no script does (see ScriptCodeOwner), and at whose edges the writes
    // into watched containers are noted. Nested scopes: the innermost
    // counts.
    class OwnerScope {
    public:
        OwnerScope(ScriptingCore* core, int owner);
        ~OwnerScope();
        // Ends the span in place of the destructor; false when the call it
        // runs in is to be stopped (a part still running kept the heap past
        // its limit): a native returns false then, with no exception.
        bool finish();
        OwnerScope(const OwnerScope&) = delete;
        OwnerScope& operator=(const OwnerScope&) = delete;

    private:
        ScriptingCore* _core;
        bool _finished = false;
    };

    // Marks the host's own work on script things while it lives (turning an
    // owner's code off, silencing its file): the interrupt callback stops
    // nothing meanwhile, so the work is never cut short by the stop of the
    // call it runs in (the watchdog asks again and again for an interrupt
    // of a call past its budget).
    class HostWork {
    public:
        explicit HostWork(ScriptingCore* core) : _core(core) {
            if (_core) ++_core->_hostWork;
        }
        ~HostWork() {
            if (_core) --_core->_hostWork;
        }
        HostWork(const HostWork&) = delete;
        HostWork& operator=(const HostWork&) = delete;

    private:
        ScriptingCore* _core;
    };

    // A stop, as the host told it.
    struct StopRecord {
        // The stop count it made.
        uint64_t number = 0;
        // Where it was told ("" for no script), and the owner running or
        // blamed (-1 for none).
        std::string file;
        unsigned line = 0;
        int owner = -1;
        // True when the part blamed had ended: the call that ran then went
        // on. False when that call was stopped.
        bool callWentOn = false;
        // For the heap's limits: no owner was to blame (the line names the
        // call and the owners that ran in it).
        bool unnamed = false;
    };
    // An owner's file (for the stop line's "file:0:") and its name in lines
    // ("plugin 2 (plugins/a.js)").
    struct OwnerInfo {
        std::string file;
        std::string name;
    };
    using OwnerDescriber = std::function<OwnerInfo(int owner)>;
    // Called as an owner is blamed for a stop, before anything else runs:
    // the caller turns its code off and lets go of what it keeps. callGoesOn:
    // the part blamed had ended, and the call that runs now goes on.
    using OwnerStopped = std::function<void(int owner, bool callGoesOn)>;
    // The owner whose code a script file holds, or -1.
    using OwnerOfFile = std::function<int(std::string_view file)>;
    // Whether an owner's code may run (false once it is turned off).
    using OwnerIsOn = std::function<bool(int owner)>;
    // Adds each owner's own object (a plugin's) as (owner, object).
    using OwnerObjects = std::function<void(std::vector<std::pair<int, JSObject*>>& objects)>;

    static ScriptingCore* getInstance();
    // True while the singleton exists; never creates it.
    static bool hasInstance();
    // Tears the host down (context, global, bindings, callbacks) and deletes
    // the singleton.
    static void cleanup();

    // Installs the sink for error lines and returns the previous one. An
    // empty sink sends the lines to the engine log.
    static ErrorSink setErrorSink(ErrorSink sink);
    // Formats "file:line:message\n" ("no filename" for a null or empty
    // file) and hands it to the sink (and to the engine log while errors are
    // logged).
    static void reportError(const char* filename, unsigned line, const std::string& message);
    // A line of the host's own ("text\n"): to the sink and the engine log.
    static void reportNotice(const std::string& text);
    // Whether every error line also goes to the engine log (true at first;
    // the plugin host turns it off once the game runs, on again when the
    // plugins stop). Lines of stops always go there.
    static void setErrorsLogged(bool logged);
    static bool areErrorsLogged();
    // Reports a refused native argument as an error line at the place in
    // the script that called the native.
    static void reportRefusal(JSContext* cx, const std::string& message);
    // Called by every native of the bindings when it returns (see
    // budgetedNative): false (with no exception pending, which ends the
    // script) when the call it runs in is to be stopped.
    static bool checkAfterNative(JSContext* cx, std::chrono::steady_clock::time_point nativeStart);

    // Callbacks run at every start, in the order they were added.
    void addRegisterCallback(RegisterCallback callback);

    bool start();
    // Destroys the context and starts again with the same callbacks.
    bool restart();
    bool isStarted() const { return _cx != nullptr; }

    // The time budget of one outermost call (TIME_BUDGET unless changed;
    // kept across restarts).
    void setTimeBudget(std::chrono::steady_clock::duration budget);
    std::chrono::steady_clock::duration getTimeBudget() const { return _timeBudget; }
    // The memory budget of one outermost call, in bytes (MEMORY_BUDGET unless
    // changed; kept across restarts).
    void setMemoryBudget(size_t bytes);
    size_t getMemoryBudget() const { return _memoryBudget; }
    // The wait ceiling of one outermost call (WAIT_CEILING unless changed;
    // kept across restarts).
    void setWaitCeiling(std::chrono::steady_clock::duration ceiling);
    std::chrono::steady_clock::duration getWaitCeiling() const { return _waitCeiling; }
    // How many calls have been stopped over a budget since the host was
    // made, and the script file the last one was running in ("" for none).
    // A caller compares the count before and after its call to learn that
    // the call was stopped.
    uint64_t getStopCount() const { return _stopCount; }
    const std::string& getLastStopFile() const { return _lastStopFile; }
    // The stops made since the stop count was `count` (the last
    // MAX_STOP_RECORDS of them at most), oldest first.
    std::vector<StopRecord> getStopsSince(uint64_t count) const;
    // Whether a call was stopped since then (not only a part that had
    // ended blamed while it ran).
    bool wasCallStoppedSince(uint64_t count) const;
    static constexpr size_t MAX_STOP_RECORDS = 16;
    void setOwnerDescriber(OwnerDescriber describer) { _ownerDescriber = std::move(describer); }
    void setOwnerStopped(OwnerStopped stopped) { _ownerStopped = std::move(stopped); }
    void setOwnerOfFile(OwnerOfFile ofFile) { _codeOwner.setOwnerOfFile(std::move(ofFile)); }
    void setOwnerIsOn(OwnerIsOn isOn) { _ownerIsOn = std::move(isOn); }
    void setOwnerObjects(OwnerObjects objects) { _ownerObjects = std::move(objects); }
    // The innermost owner whose span runs, or -1.
    int runningOwner() const { return _heap.runningOwner(); }
    // The owner whose code runs now (see ScriptCodeOwner): the owner of the
    // innermost script's file; where no script runs, the innermost owner
    // whose span runs; or -1.
    int ownerOfRunningCode() const override;
    // Whether the makers of new objects are being noted (the heap grows
    // near or past its limit).
    bool isLookingForMakers() const { return _heap.isLooking(); }
    ScriptHeapWatch::State getHeapWatchState() const { return _heap.state(); }
    // How many of the stops were for memory (the heap's limits, or what a
    // call took) and named an owner, which is turned off for it: a game
    // whose owners leak takes at most one such stop for each of them.
    uint64_t getNamedHeapStopCount() const { return _namedHeapStops; }
    bool isOwnerOn(int owner) const override { return owner < 0 || !_ownerIsOn || _ownerIsOn(owner); }
    // Keeps every function of a script file from running again, wherever
    // it is called from (see ScriptSilencer): a call of one returns
    // undefined at once. For the code of an owner turned off.
    bool silenceFile(const std::string& file);
    // The files silenced so far run again when compiled anew (their owners
    // start again); their code compiled before stays silenced.
    void forgetSilencedFiles();
    // Whether nothing may be compiled under this name (a silenced file's,
    // or what its code compiles at run time).
    bool refusesCompile(const char* filename) const;
    // Calls of `value` (what stood in the place of `target`, a hook that
    // wrapped it) go to `target` from now on, as they were made (see
    // ScriptSilencer::giveWay; `self` stands for a `this` the call does not
    // show); with letGo, what its closures of silenced files keep is let
    // go. False when it cannot give way.
    bool giveWay(JS::HandleObject value, JS::HandleObject target, JS::HandleObject self, bool letGo);
    // An accessor standing in another's place (see ScriptSilencer): what
    // its getter gives and what is assigned through its setter are noted
    // from now on, and told by seenThrough; letGo lets go of what a value's
    // closures of silenced files keep.
    bool watchAccessor(JS::HandleObject getter, JS::HandleObject setter);
    bool seenThrough(JS::HandleObject getter, JS::HandleObject setter, JS::MutableHandleValueVector given,
                     JS::MutableHandleValue assigned);
    bool letGo(JS::HandleObject value);
    // The owner of a function the host is about to call: the owner of its
    // script's file (a bound function's target's), or -1.
    int ownerOfFunction(JS::HandleValue function) const;
    const ScriptCodeOwner& codeOwner() const { return _codeOwner; }
    // The owner of a script file as the engine names it, also of code
    // compiled at run time by the file's code ("plugins/a.js line 3 >
    // eval"), or -1.
    int ownerOfFileName(std::string_view file) const;
    // What each owner's objects hold now, after a full collection (see
    // ScriptHeapCensus); false when there is no owner or it cannot be
    // counted.
    bool countHoldings(ScriptHoldings& out) { return _heap.countHoldings(out); }
    // The three memory bounds (collected heap, heap, a call's memory) for a
    // process allowed `allowedBytes` (0: unknown): the least of their
    // figures above and a MACHINE_SHARE_DIVISOR-th of it, told once in the
    // log when lowered. The host is made fitted to the machine's.
    void fitToMachine(uint64_t allowedBytes);
    static size_t machineCeiling(uint64_t allowedBytes);
    // The heap limit of all scripts together (HEAP_LIMIT unless changed;
    // kept across restarts), and what the scripts hold now.
    void setHeapLimit(size_t bytes) { _heap.setHeapLimit(bytes); }
    size_t getHeapLimit() const { return _heap.heapLimit(); }
    // The limit of the engine's collected heap (GC_HEAP_LIMIT unless
    // changed, at most 4 GiB - 1; kept across restarts).
    void setGcHeapLimit(size_t bytes) { _heap.setGcHeapLimit(bytes); }
    size_t getGcHeapLimit() const { return _heap.gcHeapLimit(); }
    size_t getHeldBytes() const { return _heap.heldBytes(); }
    // What stays held of the owners turned off, and of a stopped call
    // (counted against them: the limits reach past their figures by as
    // much).
    size_t getHeapAllowance() const { return _heap.allowance(); }
    // The limits as they stand now: their figures, with what is counted
    // against owners turned off and the room the heap is given while the
    // host watches it grow past its limit. Every room a script is judged by
    // is judged against these.
    size_t getHeapLimitNow() const { return _heap.heapLimitNow(); }
    size_t getGcHeapLimitNow() const { return _heap.gcHeapLimitNow(); }
    // The promise jobs waiting for the next drain.
    size_t getPendingJobCount() const;

    JSContext* getGlobalContext() const { return _cx; }
    JSObject* getGlobalObject() const;
    // A handle to the global object, valid until the context goes away.
    JS::HandleObject getGlobalHandle() const { return _global.handle(); }

    // Evaluates script text as a global script.
    bool evalString(const std::string& source, JS::MutableHandleValue result,
                    const std::string& filename = {});
    bool evalString(const std::string& source);
    // Runs a script file read through FileUtils (so enciphered files work).
    // Only plain ".js" can run: a ".jsc" name runs the ".js" beside it, and a
    // ".jsc" found next to a ".js" is ignored; both are logged.
    bool runScript(const std::string& path);
    bool runScript(const std::string& path, JS::MutableHandleValue result);
    // Reads the source of a script file with the rules of runScript; gives
    // the name of the file actually read. False (logged) when unreadable.
    static bool loadScriptSource(const std::string& path, std::string& source, std::string& scriptPath);

    // Compiles a function of the global scope from its body.
    bool compileFunction(const std::string& name, const std::vector<std::string>& argumentNames,
                         const std::string& body, const std::string& filename, unsigned line,
                         JS::MutableHandleObject function);

    // Calls a function with a receiver. A value that is not callable gives
    // false without a report.
    bool callFunction(JS::HandleValue thisValue, JS::HandleValue function, const JS::HandleValueArray& args,
                      JS::MutableHandleValue result);
    // Calls owner[name] with owner as the receiver.
    bool callFunctionName(JS::HandleObject owner, const char* name, const JS::HandleValueArray& args,
                          JS::MutableHandleValue result);
    // The same with native arguments, converted with toScript.
    template <class... Args>
    bool call(JS::HandleValue thisValue, JS::HandleValue function, JS::MutableHandleValue result,
              const Args&... args);
    template <class... Args>
    bool callName(JS::HandleObject owner, const char* name, JS::MutableHandleValue result,
                  const Args&... args);

    // A full, compacting collection; the C heap's free pages then go back
    // to the system too, once 64 MB of them may have come back into use
    // and been let go since they last did.
    void garbageCollect();
    // Runs the promise jobs queued so far (once per frame), then reports the
    // promise rejections that no handler took.
    void runPendingJobs();
    // Called after each promise job with the owner of its code (see
    // ScriptCodeOwner::ownerOfPromiseJob; -1 for none). A drain may run
    // thousands of jobs: it must be cheap.
    using JobFinished = std::function<void(int owner)>;
    void setJobFinished(JobFinished finished) { _jobFinished = std::move(finished); }
    // The edges of a promise job, for the job queue: the owner of the code
    // it will run, whose code writes from its start on (see
    // ScriptHeapWatch::writesBy), and its end.
    int beginJob(JS::HandleObject job);
    void endJob(int owner);

    // Reports and clears the pending exception; false when there was none.
    bool reportPendingException();
    // Reads owner[key] into out; true when it is an object. A throwing read
    // (a getter) is reported like any script error.
    bool getObjectMember(JS::HandleObject owner, const char* key, JS::MutableHandleValue out);

    // Per-context services of the bindings (null while stopped).
    NodeBinding* getNodeBinding() const { return _nodeBinding.get(); }
    // The store behind sys.localStorage, opened on first use in the
    // writable folder; null when it cannot be opened.
    LocalStorage* getLocalStorage();

    // The host that owns a context.
    static ScriptingCore* fromContext(JSContext* cx);
    // The host's global's hook on every property added to it: a global
    // that an owner's code makes is the owner's.
    static bool globalPropertyHook(JSContext* cx, JS::HandleObject global, JS::HandleId id,
                                   JS::HandleValue value);

private:
    ScriptingCore();
    ~ScriptingCore() override;
    ScriptingCore(const ScriptingCore&) = delete;
    ScriptingCore& operator=(const ScriptingCore&) = delete;

    enum class Overrun { None, Time, Wait, Memory, Heap, GcHeap };
    static Overrun fromHeap(ScriptHeapWatch::Overrun overrun);

    void stop();
    ScriptSilencer& silencer();
    void reportUnhandledRejections();
    void enterCall(const std::string& label);
    void leaveCall();
    // The end of an outermost call; false when it was stopped while it ran
    // or leaves the heap past a limit.
    bool finishCall();
    // Why the running call is to be stopped, or None. weighHeap weighs the
    // scripts' heap when it may be past a limit.
    Overrun findOverrun(bool weighHeap);
    // What the watchdog found the running call past, or None.
    Overrun watchdogOverrun() const;
    // The watchdog's look at the running call now (see checkNow).
    Overrun checkWatchdogNow(bool measureMemory);
    // The end of an owner's span: Heap or GcHeap when the running call is
    // to be stopped.
    Overrun endPart() { return fromHeap(_heap.endPart()); }

    // The heap watch's host.
    bool isInCall() const override;
    uint64_t callSequence() const override;
    bool ownerAnchors(JS::MutableHandleValueVector anchors, std::vector<int>& owners) override;
    int ownerOfFile(std::string_view file) const override { return ownerOfFileName(file); }
    void tellStopGoingOn(const ScriptHeapBlame::Verdict& verdict, ScriptHeapWatch::Overrun overrun) override;
    void handBackFreePages() override;
    void keepEdges(JS::HandleObjectVector functions, const std::vector<int>& owners) override;

    void noteGlobalOwner(JS::HandleId id, int owner);
    // Forgets the globals deleted since they were noted.
    void pruneGlobalOwners();
    // The line of a stop for a heap limit ("script stopped: the scripts
    // hold more than 1024 MB").
    std::string heapStopMessage(Overrun overrun) const;
    // "; plugin 2 (plugins/a.js) kept at least 8 MB of it" and the like.
    std::string blameText(const ScriptHeapBlame::Verdict& verdict) const;
    std::string ownerName(int owner) const;
    void recordStop(StopRecord record);
    // Whether a call found past a budget is to be stopped now: one past its
    // time first runs on for its grace, its frames noted (see
    // ScriptWatchdog::RUNAWAY_GRACE_DIVISOR).
    bool mayStopNow(Overrun overrun);
    // Where a runaway loops: the innermost frame noted that stayed on the
    // stack; false when none did (or none was noted).
    bool runawayPlace(std::string& file, unsigned& line);
    // Tells the stop of the running call once (where it loops, or at the
    // scripted caller's place when there is one) and counts it; false to
    // end the script.
    bool stopCall(Overrun overrun);
    // Hands an owner blamed for a stop to the owner-stopped callback, as
    // the host's own work.
    void ownerStopped(int owner, bool callGoesOn);
    static void traceRoots(JSTracer* trc, void* data);
    static void reportWarning(JSContext* cx, JSErrorReport* report);
    static bool interruptCallback(JSContext* cx);
    static void outOfMemory(JSContext* cx, void* data);
    static void collected(JSContext* cx, JSGCStatus status, JS::GCReason reason, void* data);
    static void trackRejection(JSContext* cx, bool mutedErrors, JS::HandleObject promise,
                               JS::PromiseRejectionHandlingState state, void* data);

    static ScriptingCore* s_instance;

    JSContext* _cx = nullptr;
    JS::Realm* _previousRealm = nullptr;
    bool _realmEntered = false;
    ScriptHeapObject _global;
    std::vector<RegisterCallback> _registerCallbacks;
    std::vector<std::unique_ptr<ScriptHeapObject>> _unhandledRejections;
    size_t _untoldRejections = 0;
    std::unique_ptr<NodeBinding> _nodeBinding;
    std::unique_ptr<ScriptSilencer> _silencer;
    std::unique_ptr<LocalStorage> _localStorage;
    bool _localStorageTried = false;
    std::chrono::steady_clock::duration _timeBudget = TIME_BUDGET;
    size_t _memoryBudget = MEMORY_BUDGET;
    std::chrono::steady_clock::duration _waitCeiling = WAIT_CEILING;
    uint64_t _stopCount = 0;
    std::string _lastStopFile;
    std::unique_ptr<ScriptWatchdog> _watchdog;
    std::unique_ptr<ScriptJobQueue> _jobQueue;
    bool _drainingJobs = false;
    // The process's anonymous resident memory after the C heap's pages
    // were last handed back, or the least since, and the C heap's bytes in
    // use then, or the most since: pages come back only by being used
    // again, or were in use then.
    size_t _anonymousAfterHandBack = 0;
    size_t _inUseAtHandBack = 0;
    // The runaway call whose frames were noted, and its own time then.
    struct RunawayLook {
        uint64_t sequence = 0;
        std::chrono::steady_clock::duration notedAt{};
        bool noted = false;
    };
    RunawayLook _runaway;
    // Set when the interrupt callback stops a script, until the engine's
    // warning about it has been swallowed.
    bool _stopWarningDue = false;
    // The host's own work under way (HostWork).
    int _hostWork = 0;
    // The heap's limits, and who keeps them growing.
    ScriptHeapWatch _heap{*this};
    // Stops for the heap's limits that named an owner.
    uint64_t _namedHeapStops = 0;
    // Whose code runs (the owners' files).
    ScriptCodeOwner _codeOwner;
    // The globals each owner's code made, by key.
    struct GlobalOwner {
        std::unique_ptr<ScriptHeap<JS::PropertyKey>> key;
        int owner = -1;
    };
    std::vector<GlobalOwner> _globalOwners;
    std::map<uint64_t, size_t> _globalOwnerIndex;
    // Whether the globals were pruned during the running call.
    bool _globalsPruned = false;
    std::deque<StopRecord> _stopRecords;
    OwnerDescriber _ownerDescriber;
    OwnerStopped _ownerStopped;
    OwnerIsOn _ownerIsOn;
    OwnerObjects _ownerObjects;
    JobFinished _jobFinished;
};

template <class... Args>
bool ScriptingCore::call(JS::HandleValue thisValue, JS::HandleValue function, JS::MutableHandleValue result,
                         const Args&... args) {
    if (!_cx) return false;
    CallScope scope(this);
    JSAutoRealm realm(_cx, _global.get());
    // The outermost scope ends the call: false when it was stopped, or
    // leaves the heap past a limit.
    if constexpr (sizeof...(Args) == 0) {
        const bool ok = callFunction(thisValue, function, JS::HandleValueArray::empty(), result);
        return scope.finish() && ok;
    } else {
        JS::RootedValueArray<sizeof...(Args)> argv(_cx);
        size_t i = 0;
        if (!(toScript(_cx, args, argv[i++]) && ...)) {
            reportPendingException();
            return false;
        }
        const bool ok = callFunction(thisValue, function, argv, result);
        return scope.finish() && ok;
    }
}

template <class... Args>
bool ScriptingCore::callName(JS::HandleObject owner, const char* name, JS::MutableHandleValue result,
                             const Args&... args) {
    if (!_cx || !owner) return false;
    CallScope scope(this);
    JSAutoRealm realm(_cx, _global.get());
    JS::RootedValue function(_cx);
    if (!JS_GetProperty(_cx, owner, name, &function)) {
        reportPendingException();
        return false;
    }
    JS::RootedValue thisValue(_cx, JS::ObjectValue(*owner));
    const bool ok = call(thisValue, function, result, args...);
    return scope.finish() && ok;
}

}  // namespace engine
