#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

    // The texts a window drew in the last frame, read back from its draw
    // list: each glyph is a quad whose corners carry the glyph's place in
    // the font atlas. One string per row of glyphs, rows top to bottom,
    // glyphs left to right (spaces are not drawn, so they are missing).
    static std::vector<std::string> drawnTexts(const std::string& windowName) {
        use();
        std::vector<std::string> texts;
        const ImGuiWindow* window = ImGui::FindWindowByName(windowName.c_str());
        if (!window || !window->DrawList) return texts;
        std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
        for (const ImFont* font : ImGui::GetIO().Fonts->Fonts)
            for (const ImFontGlyph& glyph : font->Glyphs)
                if (glyph.Visible) glyphs.emplace(std::pair(glyph.U0, glyph.V0), &glyph);
        // (row, column, code point) of each glyph drawn.
        std::vector<std::tuple<int, float, unsigned>> drawn;
        const ImVector<ImDrawVert>& vertices = window->DrawList->VtxBuffer;
        for (int i = 0; i + 3 < vertices.Size; ++i) {
            const auto found = glyphs.find(std::pair(vertices[i].uv.x, vertices[i].uv.y));
            if (found == glyphs.end()) continue;
            const ImFontGlyph& glyph = *found->second;
            if (vertices[i + 2].uv.x != glyph.U1 || vertices[i + 2].uv.y != glyph.V1) continue;
            drawn.emplace_back(static_cast<int>(std::lround(vertices[i].pos.y - glyph.Y0)), vertices[i].pos.x,
                               glyph.Codepoint);
            i += 3;
        }
        std::sort(drawn.begin(), drawn.end());
        int row = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (i == 0 || std::get<0>(drawn[i]) != row) {
                row = std::get<0>(drawn[i]);
                texts.emplace_back();
            }
            const unsigned code = std::get<2>(drawn[i]);
            if (code < 0x80) texts.back() += static_cast<char>(code);
            else texts.back() += '?';
        }
        return texts;
    }
};

}  // namespace menutest
