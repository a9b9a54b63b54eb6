#pragma once

#include <gtest/gtest.h>

#include "input/InputDataRaw.h"

namespace rawinputtest {

// One frame of the raw store, as the input manager runs it: the replay of the
// queued events, then the end-of-frame bookkeeping.
inline void frame(InputDataRaw& raw) {
    raw.applyRegisteredData();
    raw.update();
}

struct Flags {
    bool triggered;
    bool pressed;
    bool released;
};

inline ::testing::AssertionResult hasFlags(const InputButtonData* data, Flags expected) {
    if (!data) return ::testing::AssertionFailure() << "no record";
    const Flags actual{data->getTriggered(), data->getPressed(), data->getReleased()};
    if (actual.triggered == expected.triggered && actual.pressed == expected.pressed &&
        actual.released == expected.released)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "triggered/pressed/released are " << actual.triggered << "/" << actual.pressed << "/"
           << actual.released << ", expected " << expected.triggered << "/" << expected.pressed << "/"
           << expected.released;
}

constexpr Flags IDLE{false, false, false};
constexpr Flags TRIGGERED{true, true, false};  // went down this frame
constexpr Flags HELD{false, true, false};      // held since an earlier frame
constexpr Flags RELEASED{false, false, true};  // went up this frame
constexpr Flags TAPPED{true, false, true};     // went down and up within the frame

// A fresh raw store for each test.
class RawInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        raw = InputDataRaw::create();
        ASSERT_TRUE(raw);
    }
    void frame() { rawinputtest::frame(*raw); }

    engine::RefPtr<InputDataRaw> raw;
};

}  // namespace rawinputtest
