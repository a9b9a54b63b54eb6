#include "debug/DebugWindowFit.h"

#include <algorithm>

#include "imgui_internal.h"

namespace zerv {

namespace {

// Where ImGui puts a window it has no place for.
const ImVec2 NEW_WINDOW_OFFSET(60.0f, 60.0f);

float clampInto(float position, float size, float areaStart, float areaSize) {
    // A window larger than the area (it cannot be, once fitted) keeps its
    // top or left edge in view.
    return std::max(areaStart, std::min(position, areaStart + areaSize - size));
}

}  // namespace

void fitNextWindow(const char* name, const ImVec2& firstUseSize, const DebugWindowPlacement& placement) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 origin = viewport->WorkPos;
    const ImVec2 area = viewport->WorkSize;
    if (!(area.x > 0.0f) || !(area.y > 0.0f)) return;

    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), area);
    const ImVec2 firstSize(std::min(firstUseSize.x, area.x), std::min(firstUseSize.y, area.y));
    ImGui::SetNextWindowSize(firstSize, ImGuiCond_FirstUseEver);

    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    if (!window && placement.centred && !placement.position && (firstSize.x <= 0.0f || firstSize.y <= 0.0f)) {
        // Its size comes from its contents: ImGui centres it by that.
        ImGui::SetNextWindowPos(ImVec2(origin.x + area.x * 0.5f, origin.y + area.y * 0.5f), ImGuiCond_Always,
                                ImVec2(0.5f, 0.5f));
        return;
    }
    const ImVec2 known = window ? window->SizeFull : firstSize;
    const ImVec2 size(std::min(known.x, area.x), std::min(known.y, area.y));
    ImVec2 wanted;
    if (placement.position) {
        wanted = *placement.position;
    } else if (window) {
        wanted = window->Pos;
    } else if (placement.centred) {
        wanted = ImVec2(origin.x + (area.x - size.x) * 0.5f, origin.y + (area.y - size.y) * 0.5f);
    } else {
        wanted = ImVec2(viewport->Pos.x + NEW_WINDOW_OFFSET.x, viewport->Pos.y + NEW_WINDOW_OFFSET.y);
    }
    const ImVec2 fitted(clampInto(wanted.x, size.x, origin.x, area.x), clampInto(wanted.y, size.y, origin.y, area.y));
    // A window that stands inside is left alone, so the player can move it.
    if (!window || placement.position || fitted.x != window->Pos.x || fitted.y != window->Pos.y)
        ImGui::SetNextWindowPos(fitted);
}

}  // namespace zerv
