#pragma once

#include <optional>

#include "imgui.h"

namespace zerv {

// How a menu window is placed when it first shows, and where it is asked to
// stand.
struct DebugWindowPlacement {
    // Where the window is to stand this frame; none: where it stands (or
    // ImGui's own place for a new window).
    std::optional<ImVec2> position;
    // A new window shows in the middle of the game window (as a popup does).
    bool centred = false;
};

// Keeps a top-level menu window inside the game window, below the menu bar
// when it shows: the window is at most as large as that area (its contents
// scroll when they need more) and is moved back inside whenever it would
// stand out of it, also after the player dragged it or the game window
// shrank. Called right before the window's Begin, with the name it is
// begun with; firstUseSize is its size on first use (0 on an axis: fitted
// to its contents).
void fitNextWindow(const char* name, const ImVec2& firstUseSize, const DebugWindowPlacement& placement = {});

}  // namespace zerv
