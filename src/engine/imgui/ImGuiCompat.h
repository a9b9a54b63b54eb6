#pragma once

#include "imgui.h"

// Calls of the older ImGui API that the menu is written against, in their
// Dear ImGui 1.86 form.
namespace ImGui {

// Closes the popups that are open above the current popup level (at the top
// level: every open popup), as if the user had dismissed them. Does nothing
// without a context or an open popup.
void ForcedClosePopup();

// The background alpha of windows that do not set their own: the alpha of
// the style's window background colour.
void SetWindowFillAlphaDefault(float alpha);
float GetWindowFillAlphaDefault();

// The older Begin with a size used the first time and a background alpha
// (negative: the style's); the size (when not zero) and the alpha become
// next-window settings.
bool Begin(const char* name, bool* open, const ImVec2& sizeOnFirstUse, float backgroundAlpha,
           ImGuiWindowFlags flags = 0);

}  // namespace ImGui
