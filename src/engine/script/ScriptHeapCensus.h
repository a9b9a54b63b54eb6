#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include <jsapi.h>

#include "engine/script/ScriptHeapTuning.h"
#include "engine/script/ScriptHoldings.h"

namespace engine {

// Tells what each owner's code made of what the scripts' heap holds: the
// bytes of every cell reachable from the engine's roots, with the memory the
// engine keeps beside each (elements, slots, a Map's or Set's table,
// buffers, string characters), each counted for one owner or for no one.
// Meant right after a full collection, when what is reachable is what is
// held.
//
// An object whose maker is known (makerOf: the owner whose code made it,
// while the host noted makers) is its maker's, and so is what it reaches
// that nothing else reaches first (its strings, its elements, what was
// made before the makers were noted), wherever it is kept: in another
// owner's object, in the host's, in a closure handed to anyone. Where no
// maker is known (what was made before the makers were noted, and what
// no one's code made), the holder stands in for it: an owner's anchors (a
// value the caller names as an owner's: its plugin object, the globals its
// code made) and the functions compiled from its script files (ownerOfFile
// names those: their closures hold what its code keeps) are its own, and
// so is what they reach that nothing else does.
//
// The walk starts from the engine's roots and goes everywhere but into an
// object of a known maker, an anchor or a function of an owner's file:
// what it reaches is no one's. Each owner's objects, anchors and functions
// found so are then walked in turn into what is left, and what each reaches
// first is its own, until no owner has any left (a function of one owner's
// file met in another's walk is put aside for the first, with its
// closure). A weak map holds the value of each entry whose key lives, and
// right after a full collection no other entry is left: its values are
// walked like any object's children, each its maker's or else the map's
// holder's.
//
// Such a function met in another owner's walk (or where no owner's walk
// runs) is listed with that holder (the first ScriptHeapTuning::
// MAX_CALLBACKS_HELD met of each, up to MAX_CALLBACKS): a callback the
// holder's code may call in script, with no edge between. What the host's
// debugger reaches (a wrapper of each value it looks at) is walked last:
// it holds none of them.
//
// A text has no maker: it is counted with the object that holds it. An
// object that holds much itself (its elements, its slots, the texts in
// them) is listed as a container with its holder, so that the host can
// tell who writes into it (see ScriptWriters).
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
    // The size of a block the engine allocated, as its memory reports ask.
    static size_t mallocSizeOf(const void* block);
    // What an object keeps itself: its cell, slots and elements, and a
    // Map's or Set's table (which the engine's size of the cell leaves
    // out: told by its entries, MAP_ENTRY_BYTES or SET_ENTRY_BYTES each).
    static size_t ownBytes(JSContext* cx, JSObject* object);
    static constexpr size_t MAP_ENTRY_BYTES = 32;
    static constexpr size_t SET_ENTRY_BYTES = 24;
    // The owner whose code a script file holds, or -1.
    using OwnerOfFile = std::function<int(std::string_view file)>;
    // The owner whose code made an object, or -1 (none, or not known).
    using MakerOf = std::function<int(const JSObject* object)>;

    // Counts the heap into `out`; false (and `out` left empty) when the
    // engine cannot list its roots. The anchors are rooted by the caller.
    // makerOf may be empty: no maker is known.
    static bool take(JSContext* cx, const JS::HandleValueVector& anchors,
                     const std::vector<int>& anchorOwners, const OwnerOfFile& ownerOfFile,
                     const MakerOf& makerOf, ScriptHoldings& out);
};

}  // namespace engine
