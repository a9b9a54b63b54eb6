#include "engine/script/ScriptHeapBlame.h"

#include <algorithm>

namespace engine {

void ScriptHeapBlame::begin(int owner, const std::string& label, size_t held, uint64_t collections) {
    if (!_windowStarted || collections != _windowCollections) startWindow(collections);
    Part part;
    part.owner = owner;
    part.label = label;
    part.startHeld = held;
    part.startCollections = collections;
    _parts.push_back(std::move(part));
    if (owner != NO_OWNER) noteOwnerSeen(owner);
}

size_t ScriptHeapBlame::end(size_t held, uint64_t collections) {
    if (_parts.empty()) return 0;
    Part part = std::move(_parts.back());
    _parts.pop_back();
    // Across a collection the growth of the held bytes is not what the part
    // allocated.
    const bool known = collections == part.startCollections && held >= part.startHeld;
    const size_t total = known ? held - part.startHeld : 0;
    const bool ownKnown = known && part.nestedKnown;
    const size_t own = ownKnown && total > part.nested ? total - part.nested : 0;
    if (!_windowStarted || collections != _windowCollections) startWindow(collections);
    if (own > 0 && part.startCollections == _windowCollections) {
        if (part.owner != NO_OWNER) {
            _ownerAllocations[part.owner] += own;
        } else {
            Allocation& allocation = _callAllocations[part.label];
            allocation.bytes += own;
            for (const int seen : part.ownersSeen) {
                if (allocation.owners.size() >= MAX_OWNERS_SEEN) break;
                if (std::find(allocation.owners.begin(), allocation.owners.end(), seen) == allocation.owners.end())
                    allocation.owners.push_back(seen);
            }
        }
    }
    if (!_parts.empty()) {
        Part& parent = _parts.back();
        parent.nested += total;
        if (!known) parent.nestedKnown = false;
    }
    return own;
}

int ScriptHeapBlame::runningOwner() const {
    for (auto it = _parts.rbegin(); it != _parts.rend(); ++it) {
        if (it->owner != NO_OWNER) return it->owner;
    }
    return NO_OWNER;
}

std::string ScriptHeapBlame::runningLabel() const {
    return _parts.empty() ? std::string() : _parts.front().label;
}

std::vector<int> ScriptHeapBlame::runningOwnersSeen() const {
    return _parts.empty() ? std::vector<int>() : _parts.front().ownersSeen;
}

bool ScriptHeapBlame::isRunningPartFound() const {
    return std::any_of(_parts.begin(), _parts.end(), [](const Part& part) { return part.firstFound > 0; });
}

ScriptHeapBlame::Verdict ScriptHeapBlame::weighed(size_t heldBefore, size_t retained, uint64_t collectionsBefore,
                                                  uint64_t collectionsAfter, size_t leastRunning,
                                                  bool endedCounted, bool runningReturned) {
    Verdict best;
    // The most another part certainly kept: the one blamed must have kept
    // MIN_BLAME more (two that allocate alike in one window, one keeping
    // and one letting go as much, are told apart by the next windows).
    size_t second = 0;
    const auto consider = [&](Verdict::Kind kind, int owner, size_t kept, const std::string& label,
                              const std::vector<int>& owners) {
        if (kept <= best.kept) {
            second = std::max(second, kept);
            return;
        }
        second = std::max(second, best.kept);
        best.kind = kind;
        best.owner = owner;
        best.kept = kept;
        best.label = owner == NO_OWNER ? label : std::string();
        best.owners = owner == NO_OWNER ? owners : std::vector<int>();
    };

    // Running parts, innermost first: what the scripts retain now less what
    // was held as the part began, less what the parts inside it allocated;
    // each a candidate once it grew past its first finding.
    for (size_t i = _parts.size(); i-- > 0;) {
        Part& part = _parts[i];
        if (!part.nestedKnown) continue;
        size_t inside = 0;
        if (i + 1 < _parts.size()) {
            const Part& inner = _parts[i + 1];
            // What the running part inside took is known only where nothing
            // was collected since it began.
            if (inner.startCollections != collectionsBefore || heldBefore < inner.startHeld) continue;
            inside = heldBefore - inner.startHeld;
        }
        const size_t taken = part.nested + inside;
        if (retained <= part.startHeld || retained - part.startHeld <= taken) continue;
        const size_t kept = retained - part.startHeld - taken;
        if (kept < leastRunning) continue;
        if (part.firstFound == 0) part.firstFound = kept;
        // Not yet to blame, but what it holds makes no other part certain.
        if (!runningReturned && kept < part.firstFound + leastRunning) {
            second = std::max(second, kept);
            continue;
        }
        consider(Verdict::Kind::Running, part.owner, kept, _parts.front().label, _parts.front().ownersSeen);
    }

    // Parts that ended since the last collection: what they allocated less
    // what this collection freed.
    if (endedCounted && _windowStarted && _windowCollections == collectionsBefore) {
        const size_t freed = heldBefore > retained ? heldBefore - retained : 0;
        for (const auto& [owner, bytes] : _ownerAllocations) {
            if (bytes > freed) consider(Verdict::Kind::Ended, owner, bytes - freed, {}, {});
        }
        for (const auto& [label, allocation] : _callAllocations) {
            if (allocation.bytes > freed)
                consider(Verdict::Kind::Ended, NO_OWNER, allocation.bytes - freed, label, allocation.owners);
        }
    }
    startWindow(collectionsAfter);
    if (best.kept < MIN_BLAME || best.kept < second + MIN_BLAME) return Verdict();
    return best;
}

void ScriptHeapBlame::reset() {
    _parts.clear();
    _windowStarted = false;
    _ownerAllocations.clear();
    _callAllocations.clear();
}

void ScriptHeapBlame::startWindow(uint64_t collections) {
    _windowStarted = true;
    _windowCollections = collections;
    _ownerAllocations.clear();
    _callAllocations.clear();
}

void ScriptHeapBlame::noteOwnerSeen(int owner) {
    if (_parts.empty()) return;
    std::vector<int>& seen = _parts.front().ownersSeen;
    if (seen.size() < MAX_OWNERS_SEEN && std::find(seen.begin(), seen.end(), owner) == seen.end())
        seen.push_back(owner);
}

}  // namespace engine
