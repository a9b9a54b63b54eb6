#include "engine/script/ScriptHeapBlame.h"

#include <algorithm>
#include <tuple>

namespace engine {

namespace {

void addOwners(std::vector<int>& to, const std::vector<int>& from) {
    for (const int owner : from) {
        if (to.size() >= ScriptHeapTuning::MAX_OWNERS_SEEN) return;
        if (std::find(to.begin(), to.end(), owner) == to.end()) to.push_back(owner);
    }
}

}  // namespace

void ScriptHeapBlame::begin(int owner, const std::string& label, size_t held, uint64_t collections) {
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
    const size_t own = known && part.nestedKnown && total > part.nested ? total - part.nested : 0;
    if (_parts.empty()) {
        // Named by what the heap grew by across it, its owners' spans
        // included: across a collection that is what it kept of it, which
        // names it as well.
        noteCall(part, held > part.startHeld ? held - part.startHeld : 0);
    } else {
        Part& parent = _parts.back();
        parent.nested += total;
        if (!known) parent.nestedKnown = false;
    }
    return own;
}

void ScriptHeapBlame::noteCall(const Part& part, size_t own) {
    auto found = _calls.find(part.label);
    if (found == _calls.end()) {
        if (_calls.size() >= ScriptHeapTuning::MAX_CALLS_SEEN) return;
        found = _calls.emplace(part.label, Call{part.label, {}, 0}).first;
    }
    found->second.allocated += own;
    ++found->second.calls;
    addOwners(found->second.owners, part.ownersSeen);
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

bool ScriptHeapBlame::isRunningPartFound() const {
    return std::any_of(_parts.begin(), _parts.end(), [](const Part& part) { return part.firstFound > 0; });
}

ScriptHeapBlame::Call ScriptHeapBlame::busiestCall() const {
    Call busiest;
    if (!_parts.empty()) {
        busiest.label = _parts.front().label;
        busiest.owners = _parts.front().ownersSeen;
    }
    // Ranked by what they allocated, then by whether owners ran in them and
    // how often.
    const auto rank = [](const Call& call) {
        return std::make_tuple(call.allocated, !call.owners.empty(), call.calls);
    };
    for (const auto& [label, call] : _calls) {
        if (rank(call) > rank(busiest)) busiest = call;
    }
    return busiest;
}

ScriptHeapBlame::Verdict ScriptHeapBlame::weighed(size_t heldBefore, size_t retained,
                                                  uint64_t collectionsBefore, size_t leastRunning,
                                                  bool runningReturned) {
    Verdict best;
    // The most another part certainly kept: the one blamed must have kept
    // MIN_BLAME more.
    size_t second = 0;
    // Innermost first: what the scripts retain now less what was held as the
    // part began, less what the parts inside it allocated; each a candidate
    // once it grew past its first finding.
    for (Part& part : _parts) part.lastKept = 0;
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
        part.lastKept = kept;
        if (kept < leastRunning) continue;
        if (part.firstFound == 0) part.firstFound = kept;
        // Not yet to blame, but what it holds makes no other part certain.
        if (!runningReturned && kept < part.firstFound + leastRunning) {
            second = std::max(second, kept);
            continue;
        }
        if (kept <= best.kept) {
            second = std::max(second, kept);
            continue;
        }
        second = std::max(second, best.kept);
        best.kind = Verdict::Kind::Running;
        best.owner = part.owner;
        best.kept = kept;
        best.label = part.owner == NO_OWNER ? _parts.front().label : std::string();
        best.owners = part.owner == NO_OWNER ? _parts.front().ownersSeen : std::vector<int>();
    }
    if (best.kept < ScriptHeapTuning::MIN_BLAME || best.kept < second + ScriptHeapTuning::MIN_BLAME)
        return Verdict();
    return best;
}

ScriptHeapBlame::Verdict ScriptHeapBlame::keeperPast(size_t retained, size_t base, size_t least) const {
    Verdict best;
    for (const Part& part : _parts) {
        if (part.lastKept < std::max(least, ScriptHeapTuning::MIN_BLAME) || part.lastKept <= best.kept)
            continue;
        if (retained > part.lastKept && retained - part.lastKept > base) continue;
        best.kind = Verdict::Kind::Running;
        best.owner = part.owner;
        best.kept = part.lastKept;
        best.label = part.owner == NO_OWNER ? _parts.front().label : std::string();
        best.owners = part.owner == NO_OWNER ? _parts.front().ownersSeen : std::vector<int>();
        // A call of the host's (a manager's hook) that kept what it holds:
        // memory no owner keeps, for which nothing is turned off.
        best.unnamed = part.owner == NO_OWNER;
    }
    return best;
}

void ScriptHeapBlame::reset() {
    _parts.clear();
    _calls.clear();
}

void ScriptHeapBlame::noteOwnerSeen(int owner) {
    if (_parts.empty()) return;
    addOwners(_parts.front().ownersSeen, {owner});
}

}  // namespace engine
