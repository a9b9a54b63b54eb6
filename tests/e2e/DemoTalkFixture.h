#pragma once

// The base of the cases that read the demo's signpost on the field: its
// message window and the scroll message after it, where they stand in the
// view, and the frame read back as rows from the top.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "DemoFixture.h"
#include "presentation/ActionCommandMessageTextUi.h"
#include "presentation/ActionCommandScrollMessageTextUi.h"
#include "presentation/GuiManager.h"

namespace e2etest {

// What the talk stop of the demo's generator writes.
namespace talk {
constexpr int SIGNPOST = 200;
constexpr float SIGN_X = 200.0f;
// The window: 400 x 100 centred at (320, 64) of the view; the scroll box:
// 300 x 120 centred at (474, 80).
constexpr int WINDOW_LEFT = 120, WINDOW_TOP = 14, WINDOW_RIGHT = 520, WINDOW_BOTTOM = 114;
constexpr int ROLL_LEFT = 324, ROLL_TOP = 20, ROLL_RIGHT = 624, ROLL_BOTTOM = 140;
}  // namespace talk

template <typename Gui>
Gui* firstGui() {
    for (const auto& entry : GuiManager::getInstance()->getGuiList())
        if (auto* gui = dynamic_cast<Gui*>(entry.get())) return gui;
    return nullptr;
}
inline zerv::ActionCommandMessageTextUi* messageWindow() {
    return firstGui<zerv::ActionCommandMessageTextUi>();
}
inline zerv::ActionCommandScrollMessageTextUi* scroll() {
    return firstGui<zerv::ActionCommandScrollMessageTextUi>();
}

inline bool white(const engine::Color4B& c) {
    return c.r >= 230 && c.g >= 230 && c.b >= 230;
}

class DemoTalkFixture : public DemoFixture {
protected:
    explicit DemoTalkFixture(std::string projectJson = demoProjectJson()) : DemoFixture(std::move(projectJson)) {}

    // Starts the game with the hero landed beside the sign.
    void standAtTheSign() {
        startOnTheField();
        if (HasFatalFailure()) return;
        zerv::Object* h = hero();
        ASSERT_NE(h, nullptr);
        ASSERT_GT(runUntil(120, [h] { return h->getOnFloor(); }), 0);
        place(h, talk::SIGN_X - 20.0f, demo::GROUND_TOP - 0.5f);
        runFrames(5);
        ASSERT_EQ(objectsOf(talk::SIGNPOST).size(), 1u);
    }
    // Up at the sign; true when the window opened.
    bool readTheSign() {
        press(GLFW_KEY_UP);
        const int opened = runUntil(10, [] { return messageWindow() != nullptr; });
        release(GLFW_KEY_UP);
        return opened > 0;
    }
    bool closeTheWindow() {
        press(GLFW_KEY_ENTER);
        const int closed = runUntil(10, [] { return messageWindow() == nullptr; });
        release(GLFW_KEY_ENTER);
        return closed > 0;
    }
};

}  // namespace e2etest
