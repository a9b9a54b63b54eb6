#pragma once

#include "debug/DebugExecuteLogWindow.h"
#include "debug/DebugManager.h"

namespace zerv {

// The way tests turn on what the player never does: the debug switches
// (1 to 17) and the Object Information window.
struct DebugSwitchSeam {
    static void set(DebugManager& manager, int number, bool on) { manager._debugSwitches.at(number - 1) = on; }
    static void showObjectInformation(DebugManager& manager, bool shown) {
        manager._objectInformationShown = shown;
    }
};

// Sets the program's line counter (the number the last line carried).
struct LogCounterSeam {
    static void set(long long count) { DebugExecuteLogWindow::lineCounter() = count; }
};

}  // namespace zerv
