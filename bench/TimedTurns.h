#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace benchsupport {

// Two sides of a comparison timed in turns, one run of each per round, so
// that both meet the same load of a shared host whose cores change speed
// within seconds (runs taken one after the other can differ by more than
// what is compared). Each side reports its median run.
class TimedTurns {
public:
    template <class First, class Second>
    void round(First&& first, Second&& second) {
        timeFirst(first);
        timeSecond(second);
    }
    // The halves of a round, for a caller with untimed steps between them.
    template <class Run>
    void timeFirst(Run&& run) {
        _first.push_back(elapsedMs(run));
    }
    template <class Run>
    void timeSecond(Run&& run) {
        _second.push_back(elapsedMs(run));
    }
    double firstMs() const { return median(_first); }
    double secondMs() const { return median(_second); }
    // The first side's median over the second's.
    double ratio() const { return firstMs() / secondMs(); }

    // The wall-clock time of one run, in milliseconds.
    template <class Run>
    static double elapsedMs(Run&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // 0 for no times.
    static double median(std::vector<double> times) {
        if (times.empty()) return 0.0;
        const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
        std::nth_element(times.begin(), middle, times.end());
        return *middle;
    }

private:
    std::vector<double> _first;
    std::vector<double> _second;
};

}  // namespace benchsupport
