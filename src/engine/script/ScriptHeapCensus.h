#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include <jsapi.h>

#include "engine/script/ScriptHoldings.h"

namespace engine {

// Tells what each owner's objects hold of the scripts' heap: the bytes of
// every cell reachable from an owner's anchors that nothing else reaches
// first, with the memory the engine keeps beside each (elements, slots,
// buffers, string characters). Meant right after a full collection, when
// what is reachable is what is held.
//
// The walk starts from the engine's roots and goes everywhere but into an
// anchor (a value the caller names as an owner's: its plugin object, the
// globals its code made) or a function compiled from an owner's script
// file (ownerOfFile names those: their closures hold what the owner's code
// keeps). What it reaches is shared. Then each owner's anchors and the
// functions of its files found on the way are walked in turn into what is
// left, and what each reaches first is its own. So what an owner keeps on
// its object, in its closures (its promise reactions' among them) or in a
// global it made is its, wherever the hook that calls it keeps its handle;
// what the host keeps too is shared, and what owners alone share is the
// first one's (by their numbers). Weak maps' entries are not followed: the
// engine keeps a value only while its key lives, which the walk cannot
// tell.
//
// The walk keeps a bit for every 8 bytes of the heap's address range it
// meets (a 64th of the heap) and a stack of cells still to look at, in
// blocks (the children of a cell taken from it are looked at at once, so a
// flat array of small objects never fills it), and takes about a tenth of
// a microsecond a cell: half a second for five million small objects. The
// host counts only when the heap nears or passes its limit.
//
// Main thread; nothing may be collected while it runs (it makes no script
// value).
class ScriptHeapCensus {
public:
    // The owner whose code a script file holds, or -1.
    using OwnerOfFile = std::function<int(std::string_view file)>;

    // Counts the heap into `out`; false (and `out` left empty) when the
    // engine cannot list its roots. The anchors are rooted by the caller.
    static bool take(JSContext* cx, const JS::HandleValueVector& anchors,
                     const std::vector<int>& anchorOwners, const OwnerOfFile& ownerOfFile,
                     ScriptHoldings& out);
};

}  // namespace engine
