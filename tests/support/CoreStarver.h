#pragma once

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/ResourceMeter.h"

namespace testsupport {

// Starves the calling thread of its processor while it lives, as a machine
// whose every core is busy with other programs would: the thread and
// `busyThreads` threads that spin until the starver goes are pinned to the
// one core the thread runs on, so the scheduler gives it about
// 1 / (busyThreads + 1) of that core. Nothing is timed: the spinners stop
// when they are told to. The destructor puts the thread's cores back. Made,
// stopped and destroyed on the thread it starves.
//
// What the thread took meanwhile: its time on the clock, its processor
// time and its time waiting for the processor (the run queue's delay).
class CoreStarver {
public:
    explicit CoreStarver(int busyThreads) {
        _pinned = pthread_getaffinity_np(pthread_self(), sizeof _cores, &_cores) == 0;
        if (_pinned) {
            cpu_set_t one;
            CPU_ZERO(&one);
            const int cpu = sched_getcpu();
            CPU_SET(cpu >= 0 ? cpu : 0, &one);
            _pinned = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
        }
        // Made after the pinning, the spinners share its core.
        for (int i = 0; i < busyThreads; ++i) {
            _spinners.emplace_back([this] {
                while (!_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
        _wallStart = std::chrono::steady_clock::now();
        _cpuStart = ResourceMeter::threadCpuSeconds();
        _runQueueStart = ResourceMeter::threadRunQueueSeconds();
    }
    ~CoreStarver() { stop(); }
    CoreStarver(const CoreStarver&) = delete;
    CoreStarver& operator=(const CoreStarver&) = delete;

    // Whether the thread could be pinned to one core (the figures below are
    // of a starved thread only then).
    bool isPinned() const { return _pinned; }

    // Stops the spinners and unpins the thread, and keeps the figures.
    void stop() {
        if (_stopped) return;
        _stopped = true;
        _wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
        _cpu = ResourceMeter::threadCpuSeconds() - _cpuStart;
        _runQueue = ResourceMeter::threadRunQueueSeconds() - _runQueueStart;
        _stop.store(true, std::memory_order_relaxed);
        for (std::thread& spinner : _spinners) spinner.join();
        if (_pinned) pthread_setaffinity_np(pthread_self(), sizeof _cores, &_cores);
    }

    // Seconds from the making to the stop: on the clock, of processor time,
    // and waiting for the processor.
    double wallSeconds() const { return _wall; }
    double cpuSeconds() const { return _cpu; }
    double runQueueSeconds() const { return _runQueue; }

private:
    cpu_set_t _cores{};
    bool _pinned = false;
    bool _stopped = false;
    std::atomic<bool> _stop{false};
    std::vector<std::thread> _spinners;
    std::chrono::steady_clock::time_point _wallStart;
    double _cpuStart = 0, _runQueueStart = 0;
    double _wall = 0, _cpu = 0, _runQueue = 0;
};

}  // namespace testsupport
