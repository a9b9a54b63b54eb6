/*
 * Shows the switches and variables of one object in an ImGui window and writes changes back to its
 * play record. Each draw copies the record's values into the window's own arrays, lets the widgets
 * work on them and then stores the entries that differ. Arrays and lists are matched by position
 * alone, so reading and writing must walk the lists in the same order. The arrays are sized before
 * the first read and again whenever a list changes its length.
 */
#include "debug/DebugObjectInfoWindow.h"

#include "app/GameManager.h"
#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/ScenePartObjectData.h"
#include "debug/DebugWindowFit.h"
#include "object/Object.h"
#include "object/ObjectAction.h"

namespace zerv {

namespace {

// Variables shared by every instance of a kind: read and written through
// the instance record's lookup, which leads to the kind's record.
bool isKindVariable(int64_t id) {
    return id == 20 || id == 21;
}

// Reading and writing both go through here, so they reach the same record. For id 20 the value
// comes from the lookup, for id 5 from the list entry itself; the result may be null.
data::PlayVariableData* variableOf(const data::PlayObjectData& play, int64_t id,
                                   const engine::RefPtr<data::PlayVariableData>& entry) {
    return isKindVariable(id) ? play.getVariableData(static_cast<int>(id)) : entry.get();
}

}  // namespace

// Gives null when init refuses, which happens for a null object; the half-made window is then
// released by its RefPtr.
engine::RefPtr<DebugObjectInfoWindow> DebugObjectInfoWindow::create(Object* object, const engine::Vec2& position) {
    engine::RefPtr<DebugObjectInfoWindow> window(new DebugObjectInfoWindow());
    return window->init(object, position) ? window : nullptr;
}

DebugObjectInfoWindow::~DebugObjectInfoWindow() = default;

bool DebugObjectInfoWindow::init(Object* object, const engine::Vec2& position) {
    if (!object) return false;
    setObject(object);
    _shown = true;
    // Needs the object to be set already, and must come before the values are read into the
    // arrays.
    sizeArrays();
    readValues();
    _position = position;
    return true;
}

void DebugObjectInfoWindow::setObject(Object* object) {
    _object = object;
}

// The name given to the placed object takes precedence over the one in its definition. Without
// either the result is empty.
std::string DebugObjectInfoWindow::getObjectName(const Object* object) {
    if (!object) return {};
    if (const data::ScenePartObjectData* placement = object->getScenePartObjectData()) return placement->getName();
    const data::ObjectData* definition = object->getObjectData();
    return definition ? definition->getName() : std::string();
}

// Without an object or a play record both counts are 0, so nothing is read or written.
void DebugObjectInfoWindow::sizeArrays() {
    const data::PlayObjectData* play = _object ? _object->getPlayObjectData() : nullptr;
    sizeValues(play ? play->getSwitchList().size() : 0, play ? play->getVariableList().size() : 0);
}

void DebugObjectInfoWindow::readValues() {
    const data::PlayObjectData* play = _object ? _object->getPlayObjectData() : nullptr;
    if (!play) return;
    // The lists may have grown since the window was made (a record set up
    // again); the window never reads past its arrays.
    if (play->getSwitchList().size() != _switchCount || play->getVariableList().size() != _variableCount)
        sizeArrays();
    std::size_t index = 0;
    // A null entry reads as off but still takes up its position, otherwise all later values would
    // shift by one.
    for (const auto& [id, entry] : play->getSwitchList()) _switchValues[index++] = entry && entry->getValue();
    index = 0;
    for (const auto& [id, entry] : play->getVariableList()) {
        const data::PlayVariableData* variable = variableOf(*play, id, entry);
        _variableValues[index++] = variable ? variable->getValue() : 0.0;
    }
}

// Writes only the values that differ from the record, so untouched entries never see a setValue.
// The bounds checks stop at the array sizes in case a list has grown since the values were read.
void DebugObjectInfoWindow::applyValues() {
    data::PlayObjectData* play = _object ? _object->getPlayObjectData() : nullptr;
    if (!play) return;
    std::size_t index = 0;
    for (const auto& [id, entry] : play->getSwitchList()) {
        if (index >= _switchCount) break;
        if (entry && entry->getValue() != _switchValues[index]) entry->setValue(_switchValues[index]);
        ++index;
    }
    index = 0;
    for (const auto& [id, entry] : play->getVariableList()) {
        if (index >= _variableCount) break;
        data::PlayVariableData* variable = variableOf(*play, id, entry);
        if (variable && variable->getValue() != _variableValues[index]) variable->setValue(_variableValues[index]);
        ++index;
    }
    // Both calls run after all values are in place, and on each pass, whether or not something
    // changed.
    play->adjustData();
    GameManager::getInstance()->updateObjectVariableAndSwitch();
}

void DebugObjectInfoWindow::draw() {
    if (!_shown || !_object) return;
    // Must come before the widgets and before applyValues: otherwise old array values would
    // overwrite what the game has changed since the last frame.
    readValues();
    const data::PlayObjectData* play = _object->getPlayObjectData();

    // One window per object, even for objects of the same name.
    const std::string title = getObjectName(_object.get()) + "##" + std::to_string(reinterpret_cast<uintptr_t>(this));
    DebugWindowPlacement placement;
    // A position of zero means none was given, and the placement is left to fitNextWindow.
    if (_position != engine::Vec2::ZERO) placement.position = ImVec2(_position.x, _position.y);
    fitNextWindow(title.c_str(), ImVec2(420.0f, 0.0f), placement);
    if (ImGui::Begin(title.c_str(), &_shown)) {
        const ImVec2 placed = ImGui::GetWindowPos();
        // Remembers where the user has moved the window, so the next frame asks for that place and
        // not the first one.
        if (placed.x != _position.x || placed.y != _position.y) _position = engine::Vec2(placed.x, placed.y);

        const ObjectAction* action = _object->getCurrentObjectAction();
        const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
        if (actionData) ImGui::Text(GameManager::tr("Action Name: %s", ""), actionData->getName().c_str());
        const engine::Vec2 position = _object->getDispPosition();
        ImGui::Text(GameManager::tr("Position: (%4.2f, %4.2f)", ""), position.x, position.y);
        ImGui::Text(GameManager::tr("Layer: %d", ""), _object->getLayerId());
        ImGui::Text(GameManager::tr("Instance ID: %d", ""), _object->getInstanceId());

        ImGui::Separator();
        ImGui::TextUnformatted(GameManager::tr("Switch", ""));
        drawSwitches(play->getSwitchList(), 160.0f);

        ImGui::Separator();
        ImGui::TextUnformatted(GameManager::tr("Variable", ""));
        drawVariables(play->getVariableList(), 180.0f, 1.0);

        ImGui::Separator();
        // Only clears the flag; this frame still reaches applyValues, so a last edit is not lost.
        if (ImGui::Button(GameManager::tr("Close", ""))) _shown = false;
    }
    ImGui::End();
    applyValues();
}

}  // namespace zerv
