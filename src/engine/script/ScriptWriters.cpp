#include "engine/script/ScriptWriters.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include <js/GCAPI.h>
#include <jsfriendapi.h>

#include "engine/script/ScriptChildLister.h"

namespace engine {

ScriptWriters::ScriptWriters(JSContext* cx) : _cx(cx), _lister(std::make_unique<ScriptChildLister>(cx)) {
    JS_AddWeakPointerZonesCallback(cx, sweep, this);
}

ScriptWriters::~ScriptWriters() {
    JS_RemoveWeakPointerZonesCallback(_cx, sweep);
}

void ScriptWriters::reset(const std::function<bool(int owner)>& keep) {
    for (const std::unique_ptr<Watched>& watched : _watched) {
        watched->active = false;
        watched->writes.clear();
        std::erase_if(watched->moved, [&keep](const auto& entry) { return !keep || !keep(entry.first); });
    }
    std::erase_if(_watched, [](const std::unique_ptr<Watched>& watched) { return watched->moved.empty(); });
    _lastBytes.clear();
    _counts = 0;
}

void ScriptWriters::applyShares(ScriptHoldings& holdings) {
    if (_watched.empty()) return;
    std::unordered_map<uintptr_t, const ScriptHoldings::Container*> found;
    for (const ScriptHoldings::Container& container : holdings.containers)
        found.emplace(container.object, &container);
    // Gone, or small again: nothing to move.
    std::erase_if(_watched, [&found](const std::unique_ptr<Watched>& watched) {
        return found.count(addressOf(*watched)) == 0;
    });
    for (const std::unique_ptr<Watched>& watched : _watched) {
        const ScriptHoldings::Container& now = *found.at(addressOf(*watched));
        // No writes noted: only what it gave back as it shrank changes.
        share(*watched, now);
        for (const auto& [owner, bytes] : watched->moved)
            if (owner != now.owner) move(holdings, now.owner, owner, bytes);
    }
    std::erase_if(_watched, [](const std::unique_ptr<Watched>& watched) { return watched->moved.empty(); });
}

size_t ScriptWriters::watchedCount() const {
    return static_cast<size_t>(
        std::count_if(_watched.begin(), _watched.end(),
                      [](const std::unique_ptr<Watched>& watched) { return watched->active; }));
}

std::vector<int> ScriptWriters::watchedHolders() const {
    std::vector<int> holders;
    for (const std::unique_ptr<Watched>& watched : _watched) {
        if (watched->active && std::find(holders.begin(), holders.end(), watched->holder) == holders.end())
            holders.push_back(watched->holder);
    }
    return holders;
}

void ScriptWriters::sweep(JSTracer* trc, void* data) {
    // A container gone is left null here and forgotten at the next note or
    // count: a collection may come while either goes through the list.
    auto* self = static_cast<ScriptWriters*>(data);
    for (const std::unique_ptr<Watched>& watched : self->_watched)
        if (watched->object.unbarrieredGet()) JS_UpdateWeakPointerAfterGC(trc, &watched->object);
}

uintptr_t ScriptWriters::addressOf(const Watched& watched) {
    return reinterpret_cast<uintptr_t>(watched.object.unbarrieredGet());
}

void ScriptWriters::note(int owner) {
    // Mid-collection an object may be on its way out: what changed is seen
    // at the next note.
    if (_watched.empty() || JS::IsIncrementalGCInProgress(_cx)) return;
    for (size_t i = 0; i < _watched.size(); ++i) {
        Watched& watched = *_watched[i];
        JSObject* object = watched.object.unbarrieredGet();
        if (!watched.active || !object) continue;
        const std::optional<size_t> written = watched.probe.look(_cx, *_lister, object);
        if (written) watched.writes[owner] += 1 + *written;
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
    for (const auto& [owner, weight] : watched.writes) writes += weight;
    // What a closure keeps only its code writes into, whoever's part calls
    // it (a callback a library calls each frame).
    if (growth > 0 && writes > 0 && !now.closed) {
        for (const auto& [owner, weight] : watched.writes) {
            if (owner < 0 || owner == now.owner) continue;
            watched.moved[owner] += static_cast<size_t>(
                static_cast<double>(growth) * static_cast<double>(weight) / static_cast<double>(writes));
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
    std::erase_if(watched.moved, [](const auto& entry) { return entry.second == 0; });
}

void ScriptWriters::settle(ScriptHoldings& holdings) {
    ++_counts;
    std::unordered_map<uintptr_t, const ScriptHoldings::Container*> found;
    found.reserve(holdings.containers.size());
    for (const ScriptHoldings::Container& container : holdings.containers)
        found.emplace(container.object, &container);
    // A container no longer listed (gone, or small again) holds nothing to
    // move.
    std::erase_if(_watched, [&found](const std::unique_ptr<Watched>& watched) {
        return found.count(addressOf(*watched)) == 0;
    });
    for (const std::unique_ptr<Watched>& watched : _watched) {
        const ScriptHoldings::Container& now = *found.at(addressOf(*watched));
        const bool grew = now.bytes > watched->bytes;
        watched->holder = now.owner;
        share(*watched, now);
        for (const auto& [owner, bytes] : watched->moved)
            if (owner != now.owner) move(holdings, now.owner, owner, bytes);
        // One that did not grow gives its place to those that do; what it
        // moved stays moved.
        if (grew) {
            watched->grewAt = _counts;
        } else {
            watched->active = false;
        }
    }
    std::erase_if(_watched, [](const std::unique_ptr<Watched>& watched) {
        return !watched->active && watched->moved.empty();
    });
    choose(holdings);
    dropOldestSettled();
}

void ScriptWriters::choose(const ScriptHoldings& holdings) {
    // The containers that grew the most since the last count (all of a
    // count's, at the first), beside those watched that grew. What a
    // closure keeps needs no watch.
    std::vector<std::pair<size_t, const ScriptHoldings::Container*>> grown;
    for (const ScriptHoldings::Container& container : holdings.containers) {
        const auto last = _lastBytes.find(container.object);
        const size_t before = last == _lastBytes.end() ? 0 : last->second;
        if (!container.closed && container.bytes >= before + ScriptHeapTuning::WATCH_MIN_GROWTH)
            grown.emplace_back(container.bytes - before, &container);
    }
    std::sort(grown.begin(), grown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::unordered_map<uintptr_t, Watched*> known;
    for (const std::unique_ptr<Watched>& watched : _watched)
        known.emplace(addressOf(*watched), watched.get());
    size_t active = watchedCount();
    for (const auto& [growth, container] : grown) {
        if (active >= ScriptHeapTuning::MAX_WATCHED) break;
        const auto at = known.find(container->object);
        if (at != known.end()) {
            if (!at->second->active) ++active;
            at->second->active = true;
            at->second->holder = container->owner;
            continue;
        }
        auto watched = std::make_unique<Watched>();
        watched->object = reinterpret_cast<JSObject*>(container->object);
        watched->active = true;
        watched->holder = container->owner;
        watched->grewAt = _counts;
        watched->bytes = container->bytes;
        _watched.push_back(std::move(watched));
        ++active;
    }
    // Each watched one as it is now, with the keys of its largest texts.
    for (const std::unique_ptr<Watched>& watched : _watched)
        if (watched->active) watched->probe.take(_cx, *_lister, watched->object.unbarrieredGet());
    _lastBytes.clear();
    for (const ScriptHoldings::Container& container : holdings.containers)
        _lastBytes.emplace(container.object, container.bytes);
}

void ScriptWriters::dropOldestSettled() {
    std::vector<const Watched*> settled;
    for (const std::unique_ptr<Watched>& watched : _watched)
        if (!watched->active) settled.push_back(watched.get());
    if (settled.size() <= ScriptHeapTuning::MAX_SETTLED) return;
    // Those that grew last the longest ago go, their shares back to their
    // holders.
    std::sort(settled.begin(), settled.end(),
              [](const Watched* a, const Watched* b) { return a->grewAt < b->grewAt; });
    settled.resize(settled.size() - ScriptHeapTuning::MAX_SETTLED);
    const std::unordered_set<const Watched*> dropped(settled.begin(), settled.end());
    std::erase_if(_watched, [&dropped](const std::unique_ptr<Watched>& watched) {
        return dropped.count(watched.get()) > 0;
    });
}

}  // namespace engine
