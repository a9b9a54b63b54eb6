#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <js/GCAPI.h>
#include <js/GCVector.h>
#include <jsapi.h>

#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptHeapBlame.h"
#include "engine/script/ScriptHeapTrend.h"
#include "engine/script/ScriptHeapTuning.h"
#include "engine/script/ScriptHoldings.h"
#include "engine/script/ScriptMakers.h"

namespace engine {

class ScriptWriters;

// Keeps what the scripts hold within their heap limits and names the owner
// (a plugin) whose code keeps growing it. One unit with one state:
//
//   Idle      the heap is well under its limits, or holds steady near them
//             however near: nothing is noted, and it is weighed only as it
//             grows a step (or reaches its limit, when it held steady).
//   Looking   the heap grew a step within the last steps below its limits
//             (or a running part was found keeping much): the maker of each
//             new object is noted (ScriptMakers: the owner whose code made
//             it, by the one rule of ScriptCodeOwner), and what each owner's
//             code made that the scripts still hold, wherever it is kept,
//             is counted at each further step of growth (ScriptHeapCensus;
//             texts, which have no maker, by who writes them into their
//             containers: ScriptWriters). The look ends after a few weighs
//             that find no new high, or when the heap falls well under.
//   PastLimit the heap is past its limits and no owner is named yet: it is
//             given room, a step at a time up to a limit's worth, while the
//             counts go on.
//
// Every owner whose holdings grew in each of the last counts, and by its
// share of the heap's growth (ScriptHeapTrend), is stopped: its code, if it
// runs, is stopped where it runs; if not, it is told as stopped while the
// call that runs goes on. A running part that keeps growing past the limits
// (a runaway allocation) is stopped where it runs, as the owner whose code
// runs in it (ScriptHeapBlame). Where no owner can be named, once the heap
// is a limit's worth past its limit the stop is told naming the call that
// allocated the most and the owners that ran in it, nothing is turned off,
// and the call that runs is stopped only past that ceiling.
//
// One allowance: what the owners turned off still hold, and what a stopped
// call left, are counted apart: every limit and every room a script is
// judged by (the stops, the collected heap's limit, JSON.parse's room)
// reaches past its figure by as much, up to another limit's worth, so the
// other owners keep the room they had.
//
// The tuning figures are named together in ScriptHeapTuning.
//
// Main thread only.
class ScriptHeapWatch {
public:
    enum class State { Idle, Looking, PastLimit };
    // A heap limit the running call is to be stopped for.
    enum class Overrun { None, Heap, GcHeap };

    // The host's side: the call under way, the owners, and the stops it
    // tells.
    class Host {
    public:
        virtual ~Host() = default;
        // The outermost call under way (its sequence is odd while it runs).
        virtual bool isInCall() const = 0;
        virtual uint64_t callSequence() const = 0;
        // The owner whose code runs now (see ScriptCodeOwner), and whether
        // an owner's code may run.
        virtual int ownerOfRunningCode() const = 0;
        virtual bool isOwnerOn(int owner) const = 0;
        // Each owner's own values (its object, the globals its code made)
        // with their owners, for a count; false when there is no owner.
        virtual bool ownerAnchors(JS::MutableHandleValueVector anchors, std::vector<int>& owners) = 0;
        virtual int ownerOfFile(std::string_view file) const = 0;
        // Tells the stop of an owner whose code does not run now (or of
        // memory no owner can be named for): the call that runs goes on.
        virtual void tellStopGoingOn(const ScriptHeapBlame::Verdict& verdict, Overrun overrun) = 0;
        // After a collection that may have let much go.
        virtual void handBackFreePages() = 0;
        // The functions whose calls are edges of the code that runs from
        // now on (writesBy their owner as each starts, and the owner before
        // it as it returns: see ScriptSilencer), in place of the last
        // given; empty: none.
        virtual void keepEdges(JS::HandleObjectVector functions, const std::vector<int>& owners) = 0;
    };

    // What the watch stopped the running call for, with where.
    struct RunningStop {
        uint64_t sequence = 0;
        Overrun overrun = Overrun::None;
        // Where the allocation that failed was made, if one did ("" else).
        std::string file;
        unsigned line = 0;
        ScriptHeapBlame::Verdict verdict;
    };

    explicit ScriptHeapWatch(Host& host);
    ~ScriptHeapWatch();
    ScriptHeapWatch(const ScriptHeapWatch&) = delete;
    ScriptHeapWatch& operator=(const ScriptHeapWatch&) = delete;

    // A context starts (with its global made: the host's realm) or goes.
    void attach(JSContext* cx, JS::HandleObject global);
    void detach();

    State state() const { return _state; }
    // Whether the makers of new objects are noted.
    bool isLooking() const { return _makers.isOn(); }

    // The limits (kept across contexts) and the limits as they stand now:
    // their figures with the allowance and the room given past them.
    void setHeapLimit(size_t bytes) { _heapLimit = bytes; }
    size_t heapLimit() const { return _heapLimit; }
    void setGcHeapLimit(size_t bytes);
    size_t gcHeapLimit() const { return _gcHeapLimit; }
    size_t heapLimitNow() const;
    size_t gcHeapLimitNow() const;
    size_t allowance() const { return _allowance.total(); }
    // What the scripts hold now: the collected heap and what the engine
    // keeps beside it for them.
    size_t heldBytes() const;

    // The parts of the scripts (see ScriptHeapBlame): an outermost call
    // (owner NO_OWNER, with its label) or an owner's span. A part that ends
    // may be found keeping the heap past its limit (while looking, the heap
    // is weighed when it took a megabyte or more).
    void beginPart(int owner, const std::string& label);
    Overrun endPart();
    int runningOwner() const { return _blame.runningOwner(); }
    // An edge of the code that runs: from here on `owner`'s code runs (see
    // ScriptCodeOwner; a part's begin and end, a promise job's begin, and
    // while containers are watched the start and return of each callback
    // their holders keep of other owners' files (Host::keepEdges) are such
    // edges). What the containers watched took since the last edge is
    // noted for the code that ran until now (ScriptWriters).
    void writesBy(int owner);
    // The same where the code that runs from here on is the running code's
    // (asked only while containers are watched).
    void writesByRunningCode();
    // The owner whose code runs since the last edge.
    int writer() const { return _writer; }

    // A look at the running call (the interrupt callback, a native's
    // return): a stop the watch has asked for, or a weigh where the heap
    // may be past a limit (always where a collection found it full).
    Overrun lookAtRunningCall(bool weighHeap);
    // The outermost call returns: what it kept is weighed where it may
    // have taken the heap past a limit.
    Overrun atCallReturn();
    // The outermost call has ended (its part too): what a stopped call
    // left is collected, and a count put off while it ran is made.
    void afterCall();
    // The running call was stopped: collected as it ends.
    void callStopped() { _collectAfterCall = true; }
    // The stop the watch asked of the call of this sequence, if any.
    const RunningStop* runningStop(uint64_t sequence) const;
    // The place of the allocation that failed in the call of this
    // sequence, if one did.
    bool failedAllocation(uint64_t sequence, std::string& file, unsigned& line) const;

    // What each owner holds now (see ScriptHeapCensus), after a full
    // collection; false when there is no owner or it cannot be counted.
    bool countHoldings(ScriptHoldings& out);
    // The maker of an object while looking (-1 else).
    int makerOf(const JSObject* object) const { return _makers.makerOf(object); }

    // The engine's collection and out-of-memory callbacks.
    void collected(JSContext* cx);
    void outOfMemory(JSContext* cx);

private:
    // One allowance: what the owners turned off hold, and what a stopped
    // call left past the limit that no owner turned off holds (kept until
    // the heap is back under its limit without it).
    struct Allowance {
        size_t ownersOff = 0;
        size_t stray = 0;
        // What a stopped call left may be held by the owners turned off.
        size_t total() const { return ownersOff > stray ? ownersOff : stray; }
    };

    size_t step() const { return _heapLimit / ScriptHeapTuning::STEP_DIVISOR; }
    size_t gcFullAt(size_t limit) const;
    size_t gcBytes() const;
    uint64_t majorCollections() const;
    // Whether what the scripts retain (and the collected heap now) is past
    // the limits as they stand.
    bool isPastLimits(size_t retained) const;
    // Past the figures and the allowance (the room aside).
    bool isPastBase(size_t retained) const;
    void applyGcHeapLimit();

    Overrun check(bool force, size_t held, bool callReturned = false);
    Overrun weighAndBlame(size_t heldBefore, bool callReturned);
    void watchBelowLimit(size_t retained, bool pastBase);
    Overrun blameHolder(size_t retained, Overrun overrun);
    // Stops every owner the trend names (named: whether it named any).
    Overrun blameTrendLeaders(Overrun overrun, bool& named);
    bool giveRoom(size_t retained);
    // Idle again: the notes, the counts and the room go.
    void endWatch();
    // The callbacks the holders of the containers watched keep (listed by
    // the count, rooted in `callbacks`) get edges; none while nothing is
    // watched.
    void edgeCallbacks(const ScriptHoldings& holdings, JS::HandleObjectVector callbacks);
    void dropEdges();
    void startLooking(size_t retained);
    void stopLooking(size_t retained);
    // While looking below the limits: whether the heap found no new high
    // over the last weighs.
    bool isLookQuiet(size_t retained);
    bool takeCensus(size_t retained);
    void setAllowance(size_t ownersOff, size_t stray);
    size_t heldByOwnersOff(const ScriptHoldings& holdings) const;
    // Whether an owner is turned off, for what its code wrote to stay its.
    std::function<bool(int owner)> ownersOff() const;
    // A running part's verdict named for the owner whose code runs now.
    ScriptHeapBlame::Verdict namedByCode(ScriptHeapBlame::Verdict verdict) const;
    Overrun stopRunningPart(const ScriptHeapBlame::Verdict& verdict, Overrun overrun);
    Overrun stopUnnamed(size_t retained, Overrun overrun);
    void tellEndedPart(const ScriptHeapBlame::Verdict& verdict, Overrun overrun);
    void settleEndedParts();
    void settleAfterBlame();
    size_t collectToWeigh();
    bool isScriptRunning() const;

    Host& _host;
    JSContext* _cx = nullptr;
    State _state = State::Idle;
    size_t _heapLimit;
    size_t _gcHeapLimit;
    // The engine's memory counters, read through their getters, and the
    // host's global.
    ScriptHeapObject _memoryInfo;
    ScriptHeapObject _global;
    ScriptHeapBlame _blame;
    ScriptHeapTrend _trend;
    ScriptMakers _makers;
    std::unique_ptr<ScriptWriters> _writers;
    // The owner whose code runs since the last edge (writesBy).
    int _writer = ScriptHeapBlame::NO_OWNER;
    // The writer where no container was watched when its code began: the
    // code that runs when the next note is made stands for it.
    static constexpr int UNKNOWN_WRITER = -2;
    // Whether the host keeps edges the watch gave it.
    bool _edges = false;
    Allowance _allowance;
    // PastLimit: the room given past the limits.
    size_t _room = 0;
    // Weighs: what the last left, whether it found no more than the one
    // before it, and the engine's major collections then.
    size_t _heldAfterCollection = 0;
    bool _heapSteady = false;
    uint64_t _collectionsAtWeigh = 0;
    // Idle near the limits: the least the scripts retained since they came
    // near (0: not near).
    size_t _leastNearLimit = 0;
    // Looking: the highest the scripts retained at a weigh, and the weighs
    // since it was passed.
    size_t _lookHigh = 0;
    size_t _quietWeighs = 0;
    // What the scripts retained at the last count, and whether a count was
    // put off while a script ran.
    size_t _lastCensusRetained = 0;
    bool _countDue = false;
    // Set while the watch collects to weigh.
    bool _weighing = false;
    // Set when a collection found the collected heap full during the
    // running call: the engine's limit is held at what it held then until
    // the call ends or a weigh stops nothing that runs.
    bool _gcHeapHeld = false;
    bool _collectAfterCall = false;
    RunningStop _runningStop;
    // The call in which a collection found the collected heap full, and the
    // one in which an allocation failed there (and where).
    uint64_t _gcHeapFullSequence = 0;
    uint64_t _oomSequence = 0;
    std::string _oomFile;
    unsigned _oomLine = 0;
};

}  // namespace engine
