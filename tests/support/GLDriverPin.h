#pragma once

#include <gtest/gtest.h>

namespace testsupport {

// Keeps the GL driver Mesa loads for a window, and VLC's plugins, in memory
// until the test program ends.
//
// When the last window of a process closes, GLFW ends and Mesa unloads its
// driver; what the driver allocated is then reachable from nowhere, and
// LeakSanitizer reports it with frames in an unloaded module that no
// suppression can name; VLC's plugins go the same way when the last
// instance is released. Programs whose cases open and close the player's
// window register this environment; programs that keep one window open for
// the whole run (GLTestWindow) keep the driver loaded without it. Without a
// display it does nothing.
class GLDriverPin : public ::testing::Environment {
public:
    void SetUp() override;
};

}  // namespace testsupport
