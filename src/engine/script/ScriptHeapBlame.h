#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "engine/script/ScriptHeapTuning.h"

namespace engine {

// Follows the parts of the scripts that run: the outermost calls into
// script and, inside them, the spans of the calls the host makes for an
// owner (a plugin's methods through its handle): the host tells each one's
// beginning and end with the bytes the scripts hold then and the number of
// the engine's major collections so far. It finds a part still running that
// keeps growing the heap (a runaway call), and remembers which calls made
// the most since the host last asked, to name them where no owner can be.
//
// A collection the host makes to weigh the heap tells what the scripts
// retain (R). A part still running certainly kept R less what was held as
// it began (at most all of that was retained then), less what the parts
// inside it that have ended allocated (theirs, not its own). It is a
// candidate only once it has grown by `leastRunning` (at least MIN_BLAME)
// past what it certainly kept when an earlier weigh first found it keeping
// that much: while it runs it may hold what it is about to let go (the new
// value of what it replaces, of any size, found at whatever point of its
// making a weigh comes), and one that runs away keeps growing past it. It is
// blamed when it certainly kept MIN_BLAME more than any other running part
// (MIN_BLAME and the bounds on what is remembered are ScriptHeapTuning's).
// What a part that ended kept is not judged here: the host counts what each
// owner holds (ScriptHeapCensus) and how it grows (ScriptHeapTrend).
//
// Owners are numbers of the host's (a plugin's id); NO_OWNER marks an
// outermost call, named by its label (what the host called).
class ScriptHeapBlame {
public:
    static constexpr int NO_OWNER = -1;

    struct Verdict {
        enum class Kind {
            // No running part certainly kept enough.
            None,
            // A part still running: the running call is to be stopped.
            Running,
        };
        Kind kind = Kind::None;
        int owner = NO_OWNER;
        // What it certainly kept.
        size_t kept = 0;
        // For NO_OWNER: the outermost call's label and the owners that ran
        // in it.
        std::string label;
        std::vector<int> owners;
        // Nobody is certainly to blame: the stop names what ran, and nothing
        // is turned off for it.
        bool unnamed = false;
        // What no owner holds alone grew by while the heap was watched (for
        // the stop's line).
        size_t sharedGrowth = 0;
    };

    // An outermost call and the owners that ran in it, with what the calls
    // of its label allocated (the growth of the held bytes across them, the
    // owners' spans in them included; across a collection, what they kept).
    struct Call {
        std::string label;
        std::vector<int> owners;
        size_t allocated = 0;
        // How many of its calls ended.
        size_t calls = 0;
    };

    // A part begins: an outermost call (owner NO_OWNER, with a label) or an
    // owner's span. Parts nest.
    void begin(int owner, const std::string& label, size_t held, uint64_t collections);
    // The innermost part ends; the bytes it allocated of its own (0 when
    // not known).
    size_t end(size_t held, uint64_t collections);
    bool isRunning() const { return !_parts.empty(); }
    // The innermost owner whose span runs, or NO_OWNER.
    int runningOwner() const;
    // The label of the outermost part running ("" for none).
    std::string runningLabel() const;
    // Whether a weigh found a part still running keeping leastRunning (not
    // yet to blame): what it holds is to be weighed again as it returns.
    bool isRunningPartFound() const;

    // After a collection made to weigh the scripts: held before it, retained
    // after it, and the engine's count of major collections before it. With
    // runningReturned (the outermost call has returned, and its part not yet
    // ended) what the running parts hold is kept: each is a candidate once
    // it kept leastRunning.
    Verdict weighed(size_t heldBefore, size_t retained, uint64_t collectionsBefore,
                    size_t leastRunning = ScriptHeapTuning::MIN_BLAME, bool runningReturned = false);

    // After weighed: the running part that certainly kept the most of those
    // that kept `least`, where without what it kept the scripts would retain
    // no more than `base`: its own keep took the heap past it. For a heap
    // found full as an allocation failed, where no part can grow further.
    // A call of no owner found so is named unnamed: what it keeps is no
    // owner's.
    Verdict keeperPast(size_t retained, size_t base, size_t least) const;

    // The outermost call that allocated the most since forgetCalls, with the
    // owners that ran in its calls. Where no allocation was counted (each
    // call met a collection), the one that ran owners most often, else the
    // one running.
    Call busiestCall() const;
    void forgetCalls() { _calls.clear(); }

    // Forgets everything (the context goes).
    void reset();

private:
    struct Part {
        int owner = NO_OWNER;
        std::string label;
        size_t startHeld = 0;
        uint64_t startCollections = 0;
        // What the ended parts inside it allocated, and whether each of
        // them was counted.
        size_t nested = 0;
        bool nestedKnown = true;
        std::vector<int> ownersSeen;
        // What it certainly kept when a weigh first found it keeping
        // leastRunning; 0 until then.
        size_t firstFound = 0;
        // What it certainly kept at the last weigh (0: not known).
        size_t lastKept = 0;
    };

    void noteOwnerSeen(int owner);
    void noteCall(const Part& part, size_t own);

    std::vector<Part> _parts;
    std::map<std::string, Call> _calls;
};

}  // namespace engine
