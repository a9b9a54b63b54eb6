#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Finds which part of the scripts kept what took their heap past its limit.
// The parts are the outermost calls into script and, inside them, the spans
// in which an owner's code runs (a plugin's methods): the host tells each
// one's beginning and end with the bytes the scripts hold then, and the
// number of the engine's major collections so far. A collection the host
// makes to weigh the heap tells what the scripts retain (R) and what it
// freed (G: what they held before it, less R). A part certainly kept
//  - while it still runs: R less what was held as it began (at most all of
//    that was retained then), less what the parts inside it that have
//    ended allocated (theirs, not its own);
//  - having ended since the last collection: what it allocated, less G
//    (whatever of it was freed is in G).
// A part is blamed only when it certainly kept at least MIN_BLAME, and
// MIN_BLAME more than any other; so a part that only makes garbage, or keeps
// a little, is never blamed for one that keeps much. (Two parts that each
// allocate alike in one window, one keeping it and one letting go as much
// of what it made before, look alike: the host then weighs each part that
// allocates much as it ends, which tells them apart.) What a part
// allocated is what the scripts' held bytes grew by from its beginning to
// its end, less what the parts inside it took; a part across which the
// engine collected is not counted (its allocation is not known), and the
// parts that ended before a collection are forgotten by it.
//
// Owners are numbers of the host's (a plugin's id); NO_OWNER marks an
// outermost call, named by its label (what the host called).
class ScriptHeapBlame {
public:
    static constexpr int NO_OWNER = -1;
    // The least a part must certainly have kept to be blamed.
    static constexpr size_t MIN_BLAME = size_t{1} << 20;
    // The most owners remembered as having run in one outermost call.
    static constexpr size_t MAX_OWNERS_SEEN = 8;

    struct Verdict {
        enum class Kind {
            // Nobody certainly kept MIN_BLAME.
            None,
            // A part still running: the running call is to be stopped.
            Running,
            // A part that has ended: its owner (or, for NO_OWNER, the
            // outermost call named by label) is to blame, and nothing that
            // runs now.
            Ended,
        };
        Kind kind = Kind::None;
        int owner = NO_OWNER;
        // What it certainly kept.
        size_t kept = 0;
        // For NO_OWNER: the outermost call's label and the owners that ran
        // in it.
        std::string label;
        std::vector<int> owners;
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
    // The label of the outermost part running ("" for none) and the owners
    // that have run in it so far.
    std::string runningLabel() const;
    std::vector<int> runningOwnersSeen() const;
    // Whether a weigh found a part still running keeping leastRunning (not
    // yet to blame): what it holds is to be weighed again as it returns.
    bool isRunningPartFound() const;

    // After a collection made to weigh the scripts: held before it,
    // retained after it, and the engine's count of major collections before
    // and after it. Forgets the parts that have ended. A part still running
    // is a candidate only once it has grown by `leastRunning` (at least
    // MIN_BLAME) past what it certainly kept when an earlier weigh of its
    // span first found it keeping that much: while it runs it may hold what
    // it is about to let go (the new value of what it replaces, of any size,
    // found at whatever point of its making a weigh comes), and one that runs
    // away keeps growing past it.
    // The parts that ended are weighed only when endedCounted: where the
    // engine may also have freed memory between its major collections (its
    // nursery of young objects), what they allocated is not known. With
    // runningReturned (the outermost call has returned, and its part not yet
    // ended) what the running parts hold is kept: each is a candidate once it
    // kept leastRunning.
    Verdict weighed(size_t heldBefore, size_t retained, uint64_t collectionsBefore, uint64_t collectionsAfter,
                    size_t leastRunning = MIN_BLAME, bool endedCounted = true, bool runningReturned = false);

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
    };
    // What the parts that ended since the window began allocated of their
    // own, by owner (outermost calls of no owner by label).
    struct Allocation {
        size_t bytes = 0;
        std::vector<int> owners;
    };

    void startWindow(uint64_t collections);
    void noteOwnerSeen(int owner);

    std::vector<Part> _parts;
    uint64_t _windowCollections = 0;
    bool _windowStarted = false;
    std::map<int, size_t> _ownerAllocations;
    std::map<std::string, Allocation> _callAllocations;
};

}  // namespace engine
