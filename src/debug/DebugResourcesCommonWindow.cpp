/*
 * Mirrors the play data's common switches and variables into the arrays of DebugValuesWindow, lets
 * ImGui edit those copies and writes the differences back. Entries are matched purely by their
 * place in the list, so reading, drawing and applying must walk the lists in the same order.
 * draw() runs all three steps in one call, which keeps an old copy from overwriting newer game
 * values.
 */
#include "debug/DebugResourcesCommonWindow.h"

#include "app/GameManager.h"
#include "data/PlayData.h"
#include "debug/DebugWindowFit.h"

namespace zerv {

namespace {

// Looked up on each call rather than kept, since the play data can be replaced; null when there is
// no GameManager.
data::PlayData* playData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
}

}  // namespace

engine::RefPtr<DebugResourcesCommonWindow> DebugResourcesCommonWindow::create() {
    engine::RefPtr<DebugResourcesCommonWindow> window(new DebugResourcesCommonWindow());
    return window->init() ? window : nullptr;
}

DebugResourcesCommonWindow::~DebugResourcesCommonWindow() = default;

bool DebugResourcesCommonWindow::init() {
    sizeArrays();
    readValues();
    return true;
}

void DebugResourcesCommonWindow::sizeArrays() {
    const data::PlayData* play = playData();
    sizeValues(play ? play->getCommonSwitchList().size() : 0, play ? play->getCommonVariableList().size() : 0);
}

void DebugResourcesCommonWindow::readValues() {
    const data::PlayData* play = playData();
    if (!play) return;
    // The play data may have been made again (another project) since the
    // window was.
    if (play->getCommonSwitchList().size() != _switchCount ||
        play->getCommonVariableList().size() != _variableCount)
        sizeArrays();
    std::size_t index = 0;
    // A null entry still takes up a place, as false here and 0.0 below, so later values stay
    // aligned.
    for (const auto& [id, entry] : play->getCommonSwitchList()) _switchValues[index++] = entry && entry->getValue();
    index = 0;
    for (const auto& [id, entry] : play->getCommonVariableList())
        _variableValues[index++] = entry ? entry->getValue() : 0.0;
}

void DebugResourcesCommonWindow::applyValues() {
    data::PlayData* play = playData();
    if (!play) return;
    bool changed = false;
    std::size_t index = 0;
    for (const auto& [id, entry] : play->getCommonSwitchList()) {
        // Stops at the array's end should the list have grown since the last read.
        if (index >= _switchCount) break;
        if (entry && entry->getValue() != _switchValues[index]) {
            entry->setValue(_switchValues[index]);
            changed = true;
        }
        // Counted for null and unchanged entries too, or the following values would go to the
        // wrong switches.
        ++index;
    }
    index = 0;
    for (const auto& [id, entry] : play->getCommonVariableList()) {
        if (index >= _variableCount) break;
        if (entry && entry->getValue() != _variableValues[index]) {
            entry->setValue(_variableValues[index]);
            changed = true;
        }
        ++index;
    }
    // Without a difference the adjusting and refreshing are skipped, so an untouched window costs
    // only the comparison.
    if (!changed) return;
    play->adjustData();
    GameManager::getInstance()->updateObjectVariableAndSwitch();
}

void DebugResourcesCommonWindow::draw() {
    if (!_shown) return;
    readValues();
    const data::PlayData* play = playData();
    const char* title = GameManager::tr("Data of Common Variables and Switches", "");
    fitNextWindow(title, ImVec2(480.0f, 0.0f));
    if (ImGui::Begin(title, &_shown) && play) {
        ImGui::TextUnformatted(GameManager::tr("Switch", ""));
        drawSwitches(play->getCommonSwitchList(), 160.0f);
        ImGui::Separator();
        ImGui::TextUnformatted(GameManager::tr("Variable", ""));
        drawVariables(play->getCommonVariableList(), 180.0f, 0.0);
    }
    ImGui::End();
    applyValues();
}

}  // namespace zerv
