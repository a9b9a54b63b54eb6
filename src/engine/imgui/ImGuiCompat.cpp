/*
 * Maps older ImGui calls onto the current context, its style and the next-window settings.
 */
#include "engine/imgui/ImGuiCompat.h"

#include <algorithm>
#include <cmath>

#include "imgui_internal.h"

namespace ImGui {

void ForcedClosePopup() {
    ImGuiContext* context = GetCurrentContext();
    if (!context) return;
    // With one popup being submitted and three open, level is 1 and the upper two close.
    const int level = context->BeginPopupStack.Size;
    if (context->OpenPopupStack.Size > level) ClosePopupToLevel(level, true);
}

void SetWindowFillAlphaDefault(float alpha) {
    if (!GetCurrentContext()) return;
    // std::clamp would let NaN through; here NaN and both infinities become opaque.
    if (!std::isfinite(alpha)) alpha = 1.0f;
    GetStyle().Colors[ImGuiCol_WindowBg].w = std::clamp(alpha, 0.0f, 1.0f);
}

float GetWindowFillAlphaDefault() {
    return GetCurrentContext() ? GetStyle().Colors[ImGuiCol_WindowBg].w : 1.0f;
}

bool Begin(const char* name, bool* open, const ImVec2& sizeOnFirstUse, float backgroundAlpha,
           ImGuiWindowFlags flags) {
    // One non-zero side is enough: for (300, 0) ImGui fits the height to the content.
    if (sizeOnFirstUse.x != 0.0f || sizeOnFirstUse.y != 0.0f) {
        SetNextWindowSize(sizeOnFirstUse, ImGuiCond_FirstUseEver);
    }
    if (backgroundAlpha >= 0.0f) SetNextWindowBgAlpha(std::min(backgroundAlpha, 1.0f));
    return Begin(name, open, flags);
}

}  // namespace ImGui
