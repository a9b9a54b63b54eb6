#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "engine/script/ScriptHoldings.h"

namespace engine {

// Names the owner whose holdings keep growing while the scripts' heap stays
// past its limit. The host adds what each owner holds (a census of the
// heap, garbage collected) each time the heap has grown another step past
// the limit. An owner is to blame when it grew the most in each of the last
// INTERVALS intervals between censuses, by at least MIN_GROWTH and by
// MIN_GROWTH more than anyone else, the memory no owner holds alone counted
// as one more competitor that cannot be blamed. So an owner that kept much
// once (a level's data loaded at a scene start, a cache filled to its bound)
// is never named for another's leak however large its one keep, and garbage
// of any amount, made by anyone, changes nothing: a census counts only what
// is still held.
class ScriptHeapTrend {
public:
    static constexpr size_t MIN_GROWTH = size_t{1} << 20;
    static constexpr size_t INTERVALS = 2;

    struct Verdict {
        int owner = -1;
        // What it held at the last census, and what it grew by over the
        // intervals judged.
        size_t held = 0;
        size_t grown = 0;
    };

    // canBlame: whether an owner may be named (not one already turned off).
    void add(ScriptHoldings holdings);
    std::optional<Verdict> verdict(const std::function<bool(int owner)>& canBlame) const;
    // The owner that grew the most in the last interval (as the verdict
    // judges each interval), if one did: a running part that grows at once
    // beside it (a level's data loaded) is not taken for the leak.
    std::optional<int> lastLeader(const std::function<bool(int owner)>& canBlame) const;
    // What no owner holds grew by since the first census after a reset.
    size_t sharedGrowth() const;
    size_t censuses() const { return _history.size(); }
    void reset() {
        _history.clear();
        _firstShared = 0;
    }

private:
    // The owner that grew the most in the interval ending at census `end`
    // (-1 when none grew enough past the rest).
    std::optional<Verdict> leader(size_t end, const std::function<bool(int owner)>& canBlame) const;

    std::deque<ScriptHoldings> _history;
    size_t _firstShared = 0;
};

}  // namespace engine
