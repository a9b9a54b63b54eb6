/*
 * Draws a small fixed bar near the bottom of the game view with pause, step and frame rate
 * controls. The buttons only change _state, which is read through getState(), while an accepted
 * rate goes at once to both GameManager and the Director. draw() does nothing until the window is
 * shown.
 */
#include "debug/DebugPerformanceAndSpeedSettingsWindow.h"

#include "app/GameManager.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/imgui/ImGuiCompat.h"
#include "imgui.h"

namespace zerv {

engine::RefPtr<DebugPerformanceAndSpeedSettingsWindow> DebugPerformanceAndSpeedSettingsWindow::create() {
    engine::RefPtr<DebugPerformanceAndSpeedSettingsWindow> window(new DebugPerformanceAndSpeedSettingsWindow());
    return window->init() ? window : nullptr;
}

DebugPerformanceAndSpeedSettingsWindow::~DebugPerformanceAndSpeedSettingsWindow() = default;

bool DebugPerformanceAndSpeedSettingsWindow::init() {
    // Without a GameManager the field falls back to 60, so init() does not depend on a running
    // game.
    _frameRate = GameManager::hasInstance() ? GameManager::getInstance()->getFrameRate() : 60;
    _state = STATE_RUN;
    return true;
}

const char* DebugPerformanceAndSpeedSettingsWindow::getPauseButtonLabel() const {
    return _state == STATE_RUN ? "||" : ">";
}

void DebugPerformanceAndSpeedSettingsWindow::pressPauseButton() {
    if (_state == STATE_RUN)
        _state = STATE_PAUSED;
    else if (_state == STATE_PAUSED)
        _state = STATE_RUN;
}

// Works from any state, a running game included; this class does not leave STATE_STEP by itself.
void DebugPerformanceAndSpeedSettingsWindow::pressStepButton() {
    _state = STATE_STEP;
}

bool DebugPerformanceAndSpeedSettingsWindow::applyFrameRate(int frameRate) {
    // Below 1 the interval would be infinite or negative.
    if (frameRate < 1 || frameRate > MAX_FRAME_RATE) return false;
    setGameFrameRate(frameRate);
    return true;
}

// Keeps the two holders of the rate in step: GameManager takes frames per second, the Director
// seconds per frame, so 50 becomes 0.02. The division needs a rate above zero, which callers check
// first.
void DebugPerformanceAndSpeedSettingsWindow::setGameFrameRate(int frameRate) {
    GameManager::getInstance()->setFrameRate(frameRate);
    engine::Director::getInstance()->setAnimationInterval(1.0f / static_cast<float>(frameRate));
}

void DebugPerformanceAndSpeedSettingsWindow::draw() {
    if (!_shown) return;
    engine::Size frame(0.0f, 0.0f);
    if (const engine::GLView* view = engine::Director::getInstance()->getOpenGLView()) {
        frame = view->getFrameSize();
        frame.width *= view->getFrameZoomFactor();
        frame.height *= view->getFrameZoomFactor();
    }
    // Centred, with 25 pixels left below the 40 high bar: a 960 by 640 frame puts it at (370,
    // 575).
    ImGui::SetNextWindowPos(ImVec2((frame.width - 220.0f) * 0.5f, frame.height - 40.0f - 25.0f));
    ImGui::SetNextWindowSize(ImVec2(220.0f, 40.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::Begin(GameManager::tr("Performance/Speed Settings", ""), &_shown, ImVec2(0.0f, 0.0f), 0.5f,
                      flags)) {
        // ImGui wants End() after every Begin(), even one that returned false.
        ImGui::End();
        // Hidden from view, the game is not left at an odd rate.
        setGameFrameRate(60);
        return;
    }
    if (ImGui::Button(getPauseButtonLabel(), ImVec2(32.0f, 24.0f))) pressPauseButton();
    ImGui::SameLine(0.0f, 4.0f);
    if (ImGui::Button("|>", ImVec2(32.0f, 24.0f))) pressStepButton();
    ImGui::SameLine(0.0f, 16.0f);
    ImGui::TextUnformatted("FPS");
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::SetNextItemWidth(100.0f);
    // Taken anew from the game each frame, so a refused entry such as 0 or 121 is not carried
    // over.
    int value = GameManager::getInstance()->getFrameRate();
    if (ImGui::InputInt("##fps", &value, 1, 100) && value != GameManager::getInstance()->getFrameRate())
        applyFrameRate(value);
    ImGui::End();
}

}  // namespace zerv
