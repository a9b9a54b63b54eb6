#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <js/GCAPI.h>
#include <jsapi.h>

#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptHeapTuning.h"

namespace engine {

// Notes which owner's code made each object of the scripts, while the host
// looks for a leak: memory is blamed on the owner whose code made it, not on
// whoever holds it (another owner's cache, the host's objects, a closure
// handed to someone else).
//
// While on, the engine hands every new object of the host's realm to a
// builder of ours (js::SetAllocationMetadataBuilder), which asks the host
// whose code runs (ownerOfCode: the owner of the innermost script's file,
// else the owner whose span runs) and keeps the answer in a byte per 16
// bytes of the engine's cell chunks (a sixteenth of the collected heap at
// most, every cell being 16 bytes or more). The engine's own store of
// allocation metadata costs a few microseconds an object, and a few
// hundred times the allocation itself; a byte of ours costs nothing beside
// the lookup of the running script (a quarter of a microsecond). So that
// the address of a cell stays its own, the nursery (which moves what
// survives it) and compacting collections are off while the makers are
// noted. What was made before start() has no maker.
//
// All of it costs: the engine's compiled code stops allocating inline
// (objects are made some ten to twenty times slower), and the young
// objects of a game are collected as old ones. The host turns it on only
// while the heap keeps growing near its limit, never while a game holds
// steady, however near the limit it holds.
//
// Owners are numbers of the host's, 0 or more; at most ScriptHeapTuning::MAX_MAKERS of them
// are told apart in one look (the rest count as no one's).
//
// Main thread only.
class ScriptMakers {
public:
    static constexpr int NONE = -1;
    // The owner whose code runs now, or NONE.
    using OwnerOfCode = std::function<int(JSContext* cx)>;

    ScriptMakers();
    ~ScriptMakers();
    ScriptMakers(const ScriptMakers&) = delete;
    ScriptMakers& operator=(const ScriptMakers&) = delete;

    // Starts noting the makers of new objects in the realm of `global`,
    // whatever realm cx is in; what an earlier look noted is forgotten.
    // Releases the engine's compiled code, as the engine must when a builder
    // comes or goes. The builder belongs to that realm: stop() takes it
    // from there, whatever realm the context is in then.
    void start(JSContext* cx, JS::HandleObject global, OwnerOfCode ownerOfCode);
    // Stops noting and forgets every maker; the nursery and compaction
    // come back. Nothing to do when off.
    void stop();
    bool isOn() const { return _cx != nullptr; }
    // The owner whose code made the object while the makers were noted, or
    // NONE.
    int makerOf(const JSObject* object) const;
    // The memory the notes take now.
    size_t noteBytes() const { return _chunks.size() * CHUNK_NOTES; }

private:
    class Builder;

    // The engine's cells lie in chunks of this size, aligned to it.
    static constexpr unsigned CHUNK_SHIFT = 20;
    static constexpr unsigned CELL_SHIFT = 4;
    static constexpr size_t CHUNK_NOTES = size_t{1} << (CHUNK_SHIFT - CELL_SHIFT);

    void note(const JSObject* object, int owner);
    uint8_t indexOf(int owner);
    uint8_t* notesFor(uintptr_t chunk, bool make);

    JSContext* _cx = nullptr;
    // The global of the realm the builder is installed in.
    std::unique_ptr<ScriptHeapObject> _global;
    OwnerOfCode _ownerOfCode;
    std::unique_ptr<Builder> _builder;
    std::optional<JS::AutoDisableGenerationalGC> _noNursery;
    uint32_t _compactingBefore = 1;
    // Owner numbers by index (index 0 is no one).
    std::vector<int> _owners;
    int _lastOwner = NONE;
    uint8_t _lastIndex = 0;
    std::unordered_map<uintptr_t, std::unique_ptr<uint8_t[]>> _chunks;
    uintptr_t _lastChunk = 0;
    uint8_t* _lastNotes = nullptr;
};

}  // namespace engine
