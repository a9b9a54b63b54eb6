#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// The heap watch's tuning figures, named together (see ScriptHeapWatch and
// the parts it asks: ScriptHeapBlame, ScriptHeapTrend, ScriptMakers,
// ScriptHeapCensus, ScriptWriters, ScriptContainerProbe), each under this
// one name wherever it is used.
struct ScriptHeapTuning {
    static constexpr size_t MB = size_t{1} << 20;

    // Weighs (ScriptHeapWatch). After a weigh that found the scripts within
    // their limit, the next waits until they hold this part of the limit
    // more; past the limit the heap is given this part of it as room at a
    // time.
    static constexpr size_t STEP_DIVISOR = 16;
    // The collected heap counts as full within this part of its limit.
    static constexpr size_t GC_FULL_DIVISOR = 8;
    // Weighs in a row that find no new high end a look below the limit.
    static constexpr size_t QUIET_WEIGHS = 4;
    // While looking, the heap is weighed after this many of the engine's
    // own collections.
    static constexpr uint64_t COLLECTIONS_PER_WEIGH = 4;

    // The trend (ScriptHeapTrend): an owner whose holdings grew by at least
    // this in each of the last intervals, and by a share of the heap's
    // growth over them, is to blame.
    static constexpr size_t TREND_MIN_GROWTH = MB;
    static constexpr size_t TREND_INTERVALS = 2;
    static constexpr size_t TREND_SHARE_DIVISOR = 8;
    // The steps below the limit in which a heap that grows is looked at: as
    // many counts as an owner must grow over before the heap reaches it.
    static constexpr size_t STEPS_BELOW_LIMIT = TREND_INTERVALS + 2;

    // Running parts (ScriptHeapBlame): the least a running part must
    // certainly have kept to be blamed, and what is remembered of calls.
    static constexpr size_t MIN_BLAME = MB;
    static constexpr size_t MAX_OWNERS_SEEN = 8;
    static constexpr size_t MAX_CALLS_SEEN = 64;

    // Makers (ScriptMakers): the owners told apart in one look.
    static constexpr size_t MAX_MAKERS = 254;

    // Containers (ScriptHeapCensus, ScriptWriters): an object that holds at
    // least this much itself is listed; one that grew by this between
    // counts is watched, this many at once, and this many that stopped
    // growing keep their writers' shares.
    static constexpr size_t MIN_CONTAINER_BYTES = size_t{256} << 10;
    static constexpr size_t WATCH_MIN_GROWTH = size_t{256} << 10;
    static constexpr size_t MAX_WATCHED = 16;
    static constexpr size_t MAX_SETTLED = 240;
    // The functions of one owner's file another holds listed at a count,
    // the first met of each holder and in all: those the holders of
    // watched containers keep get edges as they are called (ScriptWriters).
    static constexpr size_t MAX_CALLBACKS_HELD = 256;
    static constexpr size_t MAX_CALLBACKS = 4096;
    // How a watched container is looked at (ScriptContainerProbe): child by
    // child up to this size of its own, listed up to this size, with this
    // many tracked keys (of texts no shorter than this), this many new
    // elements read at a look, this many keys read to choose them.
    static constexpr size_t SNAPSHOT_BYTES = 4096;
    static constexpr size_t LISTED_BYTES = MB;
    static constexpr size_t TRACKED_KEYS = 4;
    static constexpr size_t MIN_TRACKED_BYTES = 4096;
    static constexpr uint64_t APPENDED_READS = 64;
    static constexpr size_t KEY_SCAN = 4096;
};

}  // namespace engine
