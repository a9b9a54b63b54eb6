#include "engine/script/ScriptMakers.h"

#include <algorithm>
#include <new>

#include <jsfriendapi.h>

namespace engine {

// Notes the maker of each new object and attaches no metadata (the engine's
// own store of it is what costs).
class ScriptMakers::Builder final : public js::AllocationMetadataBuilder {
public:
    explicit Builder(ScriptMakers& makers) : _makers(makers) {}

    JSObject* build(JSContext* cx, JS::HandleObject object, js::AutoEnterOOMUnsafeRegion&) const override {
        _makers.note(object.get(), _makers._ownerOfCode ? _makers._ownerOfCode(cx) : NONE);
        return nullptr;
    }

private:
    ScriptMakers& _makers;
};

ScriptMakers::ScriptMakers() = default;

ScriptMakers::~ScriptMakers() {
    stop();
}

void ScriptMakers::start(JSContext* cx, JS::HandleObject global, OwnerOfCode ownerOfCode) {
    stop();
    if (!cx || !global) return;
    _cx = cx;
    _ownerOfCode = std::move(ownerOfCode);
    _owners.assign(1, NONE);
    _lastOwner = NONE;
    _lastIndex = 0;
    // Cells keep their address while noted: nothing young to move, nothing
    // compacted.
    _noNursery.emplace(cx);
    _compactingBefore = JS_GetGCParameter(cx, JSGC_COMPACTING_ENABLED);
    JS_SetGCParameter(cx, JSGC_COMPACTING_ENABLED, 0);
    _global = std::make_unique<ScriptHeapObject>(global.get());
    _builder = std::make_unique<Builder>(*this);
    JSAutoRealm realm(cx, global);
    js::SetAllocationMetadataBuilder(cx, _builder.get());
}

void ScriptMakers::stop() {
    if (!_cx) return;
    {
        // The builder is the realm's, not the context's: cleared where it
        // was installed (the host may stop a look from inside another
        // realm, the debugger's), before it goes.
        JSAutoRealm realm(_cx, _global->get());
        js::SetAllocationMetadataBuilder(_cx, nullptr);
    }
    _global.reset();
    _builder.reset();
    JS_SetGCParameter(_cx, JSGC_COMPACTING_ENABLED, _compactingBefore);
    _noNursery.reset();
    _cx = nullptr;
    _ownerOfCode = nullptr;
    _chunks.clear();
    _lastChunk = 0;
    _lastNotes = nullptr;
}

int ScriptMakers::makerOf(const JSObject* object) const {
    if (!_cx || !object) return NONE;
    const auto address = reinterpret_cast<uintptr_t>(object);
    const auto found = _chunks.find(address >> CHUNK_SHIFT);
    if (found == _chunks.end()) return NONE;
    const uint8_t index = found->second[(address & ((uintptr_t{1} << CHUNK_SHIFT) - 1)) >> CELL_SHIFT];
    return index < _owners.size() ? _owners[index] : NONE;
}

void ScriptMakers::note(const JSObject* object, int owner) {
    const auto address = reinterpret_cast<uintptr_t>(object);
    const uint8_t index = indexOf(owner);
    // A cell of no one's in a chunk with no notes is noted as no one's
    // already.
    uint8_t* notes = notesFor(address >> CHUNK_SHIFT, index != 0);
    if (notes) notes[(address & ((uintptr_t{1} << CHUNK_SHIFT) - 1)) >> CELL_SHIFT] = index;
}

uint8_t ScriptMakers::indexOf(int owner) {
    if (owner < 0) return 0;
    if (owner == _lastOwner) return _lastIndex;
    auto found = std::find(_owners.begin() + 1, _owners.end(), owner);
    if (found == _owners.end()) {
        if (_owners.size() > ScriptHeapTuning::MAX_MAKERS) return 0;
        _owners.push_back(owner);
        found = _owners.end() - 1;
    }
    _lastOwner = owner;
    _lastIndex = static_cast<uint8_t>(found - _owners.begin());
    return _lastIndex;
}

uint8_t* ScriptMakers::notesFor(uintptr_t chunk, bool make) {
    if (_lastNotes && chunk == _lastChunk) return _lastNotes;
    const auto found = _chunks.find(chunk);
    if (found != _chunks.end()) {
        _lastChunk = chunk;
        _lastNotes = found->second.get();
        return _lastNotes;
    }
    if (!make) return nullptr;
    // Out of memory, the chunk's objects count as no one's.
    std::unique_ptr<uint8_t[]> notes(new (std::nothrow) uint8_t[CHUNK_NOTES]());
    if (!notes) return nullptr;
    _lastChunk = chunk;
    _lastNotes = notes.get();
    _chunks.emplace(chunk, std::move(notes));
    return _lastNotes;
}

}  // namespace engine
