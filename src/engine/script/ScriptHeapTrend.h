#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/script/ScriptHeapTuning.h"
#include "engine/script/ScriptHoldings.h"

namespace engine {

// Names the owners whose memory keeps growing while the scripts' heap nears
// and passes its limit. The host adds what each owner's code made that the
// scripts still hold (a census of the heap, garbage collected: see
// ScriptHeapCensus) each time the heap has grown another step.
//
// The rule: an owner is to blame when what it holds grew in each of the last
// TREND_INTERVALS intervals between censuses by at least TREND_MIN_GROWTH,
// and over them by at least a TREND_SHARE_DIVISOR-th of all that the heap
// grew by (every part that grew, the memory no owner made among them; the
// figures are ScriptHeapTuning's). Every owner it names is
// a leak. So an owner that kept much once (a level's data loaded at a scene
// start, a cache filled to its bound) is never named however large its one
// keep; garbage of any amount, made by anyone, changes nothing (a census
// counts only what is still held); several owners that leak at once are all
// named, whatever their rates within the share; and an owner that fills a
// cache slowly beside a leak of another (or of no owner's code) is not taken
// for it.
class ScriptHeapTrend {
public:
    struct Verdict {
        int owner = -1;
        // What it held at the last census, and what it grew by over the
        // intervals judged.
        size_t held = 0;
        size_t grown = 0;
    };

    // canBlame: whether an owner may be named (not one already turned off).
    void add(ScriptHoldings holdings);
    // Every owner to blame over the last TREND_INTERVALS intervals, the one that
    // grew the most first.
    std::vector<Verdict> verdicts(const std::function<bool(int owner)>& canBlame) const;
    // The owner that grew the most of those that grew as the rule asks over
    // the last interval alone, if one did: a running part that grows at
    // once beside it (a level's data loaded) is not taken for the leak.
    std::optional<int> lastLeader(const std::function<bool(int owner)>& canBlame) const;
    // What no owner holds grew by since the first census after a reset.
    size_t sharedGrowth() const;
    // What the whole heap grew by over the last `intervals` intervals (each
    // part that grew counted, none that shrank); 0 with fewer censuses.
    size_t growthOver(size_t intervals) const;
    size_t censuses() const { return _history.size(); }
    void reset() {
        _history.clear();
        _firstShared = 0;
    }

private:
    // The owners that grew by at least TREND_MIN_GROWTH in each interval
    // ending at the censuses from `first` to the last, with what they grew
    // by over them, where that is at least a TREND_SHARE_DIVISOR-th of the
    // heap's growth.
    std::vector<Verdict> growers(size_t first, const std::function<bool(int owner)>& canBlame) const;

    std::deque<ScriptHoldings> _history;
    size_t _firstShared = 0;
};

}  // namespace engine
