#pragma once

#include <cstdio>
#include <string>

#include "engine/imgui/CCIMGUI.h"
#include "imgui.h"
#include "imgui_internal.h"

namespace menutest {

// Finds the menu's ImGui items by the window they are drawn in and their
// label, the way ImGui itself names them, and presses them through ImGui's
// own activation (as keyboard navigation does). An item id is its label
// hashed over the id of what it is drawn in.
struct ImGuiDriver {
    static void use() { ImGui::SetCurrentContext(engine::CCIMGUI::getInstance()->getContext()); }

    // The id seed of a top-level window, popup or combo list.
    static ImGuiID window(const std::string& name) { return ImHashStr(name.c_str(), 0, 0); }
    static ImGuiID item(ImGuiID seed, const char* label) { return ImHashStr(label, 0, seed); }
    static ImGuiID pushed(ImGuiID seed, int n) { return ImHashData(&n, sizeof(n), seed); }
    // The name of a child region begun with a text id under a seed.
    static std::string child(const std::string& parent, const char* id, ImGuiID seed) {
        char name[512];
        std::snprintf(name, sizeof(name), "%s/%s_%08X", parent.c_str(), id, item(seed, id));
        return name;
    }
    // The list a combo opens, from the popup level it is drawn at.
    static std::string comboList(int popupLevel) {
        char name[16];
        std::snprintf(name, sizeof(name), "##Combo_%02d", popupLevel);
        return name;
    }
    // The id of a combo list's entry at a position.
    static ImGuiID comboEntry(int popupLevel, int position) {
        return item(pushed(window(comboList(popupLevel)), position), "###item");
    }
    // Presses the item in the next frame it is drawn.
    // Whatever is active (a slider being typed into) lets go first, as a
    // click elsewhere would make it.
    static void press(ImGuiID id) {
        use();
        ImGui::ClearActiveID();
        ImGui::ActivateItem(id);
    }
    static bool isDrawn(const std::string& windowName) {
        use();
        const ImGuiWindow* found = ImGui::FindWindowByName(windowName.c_str());
        return found && found->Active;
    }
    // Presses and releases the key with keyboard navigation on, runFrame()
    // drawing one frame after each. Other test processes share the X server
    // and may take the focus meanwhile; ImGui then drops the held keys, so a
    // press the frame never saw is made again.
    template <class RunFrame>
    static void tapNavKey(ImGuiKey_ imguiKey, RunFrame runFrame) {
        use();
        ImGuiIO& io = ImGui::GetIO();
        const ImGuiConfigFlags flags = io.ConfigFlags;
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
        const int key = io.KeyMap[imguiKey];
        for (int attempt = 0; attempt < 5; ++attempt) {
            io.KeysDown[key] = true;
            runFrame();
            const bool seen = io.KeysDownDuration[key] >= 0.0f;
            io.KeysDown[key] = false;
            runFrame();
            if (seen) break;
        }
        io.ConfigFlags = flags;
    }
    static void type(const char* text) {
        use();
        ImGui::GetIO().AddInputCharactersUTF8(text);
    }
};

}  // namespace menutest
