#include "engine/script/ScriptWriters.h"

#include <algorithm>
#include <utility>

#include <js/Array.h>
#include <js/MapAndSet.h>
#include <js/Proxy.h>
#include <js/TracingAPI.h>
#include <js/UbiNode.h>
#include <js/shadow/Object.h>
#include <jsfriendapi.h>

#include "engine/script/ScriptHeapCensus.h"

namespace engine {

namespace {

uint64_t mix(uint64_t hash, uint64_t value) {
    // A word at a time; only equality is asked of it.
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash * 0x100000001b3ULL;
}

// Folds the cells a small object's slots hold into a hash: a property given
// a new value (a text appended to, say) changes it.
class SlotHasher final : public JS::CallbackTracer {
public:
    explicit SlotHasher(JSContext* cx)
        : JS::CallbackTracer(cx, JS::TracerKind::Callback,
                             JS::TraceOptions(JS::WeakMapTraceAction::Skip, JS::WeakEdgeTraceAction::Skip)) {}

    uint64_t hash = 0;

private:
    void onChild(JS::GCCellPtr thing) override { hash = mix(hash, thing.unsafeAsInteger()); }
};

// Objects up to this size have their slots' cells hashed; a bigger one
// changes its size, its shape or its length as it is written into.
constexpr size_t MAX_HASHED_BYTES = 4096;

}  // namespace

ScriptWriters::ScriptWriters(JSContext* cx) : _cx(cx) {
    JS_AddWeakPointerZonesCallback(cx, sweep, this);
}

ScriptWriters::~ScriptWriters() {
    JS_RemoveWeakPointerZonesCallback(_cx, sweep);
}

void ScriptWriters::reset() {
    _watched.clear();
    _lastBytes.clear();
    _heldAtNote = 0;
}

void ScriptWriters::sweep(JSTracer* trc, void* data) {
    auto* self = static_cast<ScriptWriters*>(data);
    std::erase_if(self->_watched, [trc](const std::unique_ptr<Watched>& watched) {
        return !JS_UpdateWeakPointerAfterGC(trc, &watched->object);
    });
}

uint64_t ScriptWriters::signatureOf(JSObject* object) const {
    uint64_t hash =
        mix(0, reinterpret_cast<uintptr_t>(reinterpret_cast<const JS::shadow::Object*>(object)->shape));
    const size_t size = JS::ubi::Node(object).size(ScriptHeapCensus::mallocSizeOf);
    hash = mix(hash, size);
    // No script runs here: a proxy (whose traps would) is told by its shape
    // and size alone.
    if (js::IsProxy(object)) return hash;
    JS::RootedObject rooted(_cx, object);
    bool isArray = false;
    if (JS::IsArrayObject(_cx, rooted, &isArray) && isArray) {
        uint32_t length = 0;
        if (JS::GetArrayLength(_cx, rooted, &length)) return mix(hash, length);
    }
    bool isMap = false, isSet = false;
    if (JS::IsMapObject(_cx, rooted, &isMap) && isMap) return mix(hash, JS::MapSize(_cx, rooted));
    if (JS::IsSetObject(_cx, rooted, &isSet) && isSet) return mix(hash, JS::SetSize(_cx, rooted));
    JS_ClearPendingException(_cx);
    if (size > MAX_HASHED_BYTES) return hash;
    SlotHasher slots(_cx);
    JS::TraceChildren(&slots, JS::GCCellPtr(object));
    return mix(hash, slots.hash);
}

void ScriptWriters::note(int owner, size_t held) {
    // With nothing watched the note only sets where the next part's
    // growth is weighed from (the count that chooses the containers notes
    // first). Mid-collection an object may be on its way out: what changed
    // is seen, and weighed, at the next note.
    if (_watched.empty()) {
        _heldAtNote = held;
        return;
    }
    if (JS::IsIncrementalGCInProgress(_cx)) return;
    const uint64_t weight = 1 + (held > _heldAtNote ? held - _heldAtNote : 0);
    _heldAtNote = held;
    for (const std::unique_ptr<Watched>& watched : _watched) {
        JSObject* object = watched->object.unbarrieredGet();
        if (!object) continue;
        const uint64_t signature = signatureOf(object);
        if (signature == watched->signature) continue;
        watched->signature = signature;
        watched->writes[owner] += weight;
    }
}

void ScriptWriters::move(ScriptHoldings& holdings, int from, int to, size_t bytes) {
    size_t& source = from >= 0 ? holdings.owners[from] : holdings.shared;
    bytes = std::min(bytes, source);
    source -= bytes;
    holdings.owners[to] += bytes;
}

void ScriptWriters::share(Watched& watched, const ScriptHoldings::Container& now) {
    // What it grew by, among its writers other than its holder.
    const size_t growth = now.bytes > watched.bytes ? now.bytes - watched.bytes : 0;
    uint64_t writes = 0;
    for (const auto& [owner, count] : watched.writes) writes += count;
    // What a closure keeps only its code writes into, whoever's part calls
    // it (a callback a library calls each frame).
    if (growth > 0 && writes > 0 && !now.closed) {
        for (const auto& [owner, count] : watched.writes) {
            if (owner < 0 || owner == now.owner) continue;
            watched.moved[owner] += static_cast<size_t>(
                static_cast<double>(growth) * static_cast<double>(count) / static_cast<double>(writes));
        }
    }
    watched.writes.clear();
    watched.bytes = now.bytes;
    // A container that shrank gives back in proportion.
    size_t moved = 0;
    for (const auto& [owner, bytes] : watched.moved) moved += bytes;
    if (moved > now.bytes) {
        const double kept = static_cast<double>(now.bytes) / static_cast<double>(moved);
        for (auto& [owner, bytes] : watched.moved)
            bytes = static_cast<size_t>(static_cast<double>(bytes) * kept);
    }
}

void ScriptWriters::settle(ScriptHoldings& holdings) {
    std::unordered_map<uintptr_t, const ScriptHoldings::Container*> found;
    found.reserve(holdings.containers.size());
    for (const ScriptHoldings::Container& container : holdings.containers)
        found.emplace(container.object, &container);
    // A container no longer listed (gone, or small again) holds nothing to
    // move.
    std::erase_if(_watched, [&found](const std::unique_ptr<Watched>& watched) {
        return found.count(reinterpret_cast<uintptr_t>(watched->object.unbarrieredGet())) == 0;
    });
    for (const std::unique_ptr<Watched>& watched : _watched) {
        const ScriptHoldings::Container& now =
            *found.at(reinterpret_cast<uintptr_t>(watched->object.unbarrieredGet()));
        share(*watched, now);
        for (const auto& [owner, bytes] : watched->moved)
            if (owner != now.owner) move(holdings, now.owner, owner, bytes);
    }
    choose(holdings);
}

void ScriptWriters::choose(const ScriptHoldings& holdings) {
    // The containers that grew the most since the last count (all of a
    // count's, at the first), beside those already watched that moved
    // something or grew.
    std::vector<std::pair<size_t, const ScriptHoldings::Container*>> grown;
    for (const ScriptHoldings::Container& container : holdings.containers) {
        const auto last = _lastBytes.find(container.object);
        const size_t before = last == _lastBytes.end() ? 0 : last->second;
        if (container.bytes >= before + MIN_GROWTH) grown.emplace_back(container.bytes - before, &container);
    }
    std::sort(grown.begin(), grown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::unordered_map<uintptr_t, size_t> watchedAt;
    for (size_t i = 0; i < _watched.size(); ++i)
        watchedAt.emplace(reinterpret_cast<uintptr_t>(_watched[i]->object.unbarrieredGet()), i);
    std::vector<bool> keep(_watched.size(), false);
    for (size_t i = 0; i < _watched.size(); ++i) keep[i] = !_watched[i]->moved.empty();
    std::vector<const ScriptHoldings::Container*> added;
    for (const auto& [growth, container] : grown) {
        if (const auto at = watchedAt.find(container->object); at != watchedAt.end()) {
            keep[at->second] = true;
            continue;
        }
        added.push_back(container);
    }
    // Those that neither moved nor grew give way to new ones.
    size_t kept = std::count(keep.begin(), keep.end(), true);
    for (size_t i = _watched.size(); i-- > 0 && kept + added.size() > MAX_WATCHED;) {
        if (keep[i]) continue;
        _watched.erase(_watched.begin() + static_cast<std::ptrdiff_t>(i));
        keep.erase(keep.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const ScriptHoldings::Container* container : added) {
        if (_watched.size() >= MAX_WATCHED) break;
        auto watched = std::make_unique<Watched>();
        JSObject* object = reinterpret_cast<JSObject*>(container->object);
        watched->object = object;
        watched->signature = signatureOf(object);
        watched->bytes = container->bytes;
        _watched.push_back(std::move(watched));
    }
    _lastBytes.clear();
    for (const ScriptHoldings::Container& container : holdings.containers)
        _lastBytes.emplace(container.object, container.bytes);
}

}  // namespace engine
