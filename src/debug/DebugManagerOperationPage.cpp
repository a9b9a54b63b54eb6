// The Operation settings page of the menu manager and its Key settings
// popup: each operation key of the project is bound to a key or mouse input
// or to an input of the designated gamepad, in the project's current input
// mapping, which the controllers read at once.
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "data/InputMapping.h"
#include "data/InputMappingData.h"
#include "data/OperationKey.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "debug/DebugWindowFit.h"
#include "imgui.h"
#include "input/InputController.h"
#include "input/InputDataRaw.h"
#include "input/InputGamepadData.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"

namespace zerv {

namespace {

const char* tr(const char* text) {
    return GameManager::tr(text, "");
}

// Yields null until a game manager with a loaded project exists, so each caller checks the result.
// It is looked up anew on each call rather than kept, and the caller does not own it.
data::InputMappingData* currentMapping() {
    if (!GameManager::hasInstance()) return nullptr;
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    return project ? project->getInputMapping() : nullptr;
}

// The input of a mapping row that a device kind uses.
int inputOf(const data::InputMapping& mapping, int kind) {
    // Each kind has its own column in the row, so one operation key holds four independent inputs.
    // The default branch serves the keyboard and whatever kind is not listed.
    switch (kind) {
        case DebugKeyNameTable::KIND_XBOX360: return mapping.getCustom1Input();
        case DebugKeyNameTable::KIND_WIRELESS: return mapping.getCustom2Input();
        case DebugKeyNameTable::KIND_GENERIC: return mapping.getDiInput();
        default: return mapping.getPcInput();
    }
}

// Must choose the same column as inputOf for each kind, or the page would show another input than
// the popup stored. A code of -1 stands for no input.
void setInputOf(data::InputMapping& mapping, int kind, int code) {
    switch (kind) {
        case DebugKeyNameTable::KIND_XBOX360: mapping.setCustom1Input(code); break;
        case DebugKeyNameTable::KIND_WIRELESS: mapping.setCustom2Input(code); break;
        case DebugKeyNameTable::KIND_GENERIC: mapping.setDiInput(code); break;
        default: mapping.setPcInput(code); break;
    }
}

// Every row of the current mapping takes the values of the row under the
// same key in the list; rows the list lacks stay.
void restoreMappings(const DebugManager::InputMappingList& from) {
    data::InputMappingData* mapping = currentMapping();
    if (!mapping) return;
    // Values are copied into the existing rows instead of replacing the rows, so pointers to them
    // stay good.
    for (const auto& [key, row] : mapping->getInputMappingList())
        if (const auto* source = from.find(key)) row->copy(**source);
}

// Popup ids by kind: never translated.
constexpr const char* POPUP_IDS[] = {"Custom1 Controller", "Custom2 Controller", "Direct Input", "Keyboard & Mouse"};

// Codes that the popup must not take as a press on a given kind of pad. Code 21, for example, is
// passed over for KIND_XBOX360 but accepted for KIND_WIRELESS, while 23 is the other way round.
bool isSkipped(int kind, int code) {
    switch (kind) {
        case DebugKeyNameTable::KIND_XBOX360: return code >= 18 && code <= 21;
        case DebugKeyNameTable::KIND_WIRELESS: return (code >= 18 && code <= 20) || code == 23;
        default: return false;
    }
}

const ImVec4 REASSIGN_COLOR(1.0f, 0.0f, 0.0f, 1.0f);

}  // namespace

// Tables are built on first use and then kept, so the returned reference lasts as long as the
// cache entry. A kind outside the array, such as -1, gets the generic table instead of reading out
// of bounds.
const DebugKeyNameTable& DebugManager::getKeyNameTable(int kind) {
    if (kind < 0 || kind >= static_cast<int>(_keyNameTables.size())) kind = DebugKeyNameTable::KIND_GENERIC;
    std::unique_ptr<DebugKeyNameTable>& table = _keyNameTables[kind];
    if (!table) table = std::make_unique<DebugKeyNameTable>(kind);
    return *table;
}

// The order of _deviceControllers is kept, because entry k of this list is entry 2 + k of the
// device combo. Controllers without a device name are left out, so callers may dereference the
// name. The pointers remain owned by _deviceControllers.
std::vector<DebugDeviceController*> DebugManager::connectedControllers() const {
    std::vector<DebugDeviceController*> connected;
    for (const auto& controller : _deviceControllers)
        if (controller->isConnected() && controller->getDeviceName()) connected.push_back(controller.get());
    return connected;
}

// Entries 0 and 1 of the device list are not pads and count as the keyboard. For a pad, the kind
// comes from its device name; an id that is no longer connected falls back to the generic kind.
int DebugManager::designatedKind() const {
    if (_deviceIndex < 2) return DebugKeyNameTable::KIND_KEYBOARD;
    for (const DebugDeviceController* controller : connectedControllers())
        if (controller->getId() == _designatedDeviceId)
            return InputGamepadData::gamepadTypeOfName(controller->getDeviceName()->c_str());
    return DebugKeyNameTable::KIND_GENERIC;
}

// The device id says which pad is meant, and the index is worked out from it again. With pads 5
// and 8 connected and 8 designated, the index is 3; when pad 5 goes, pad 8 moves to k = 0 and the
// index becomes 2.
void DebugManager::followDesignatedDevice() {
    if (_deviceIndex < 2) {
        _designatedDeviceId = -1;
        return;
    }
    // The entry follows its gamepad while others come and go; when the pad
    // itself goes, the list falls back to its first entry.
    const std::vector<DebugDeviceController*> connected = connectedControllers();
    for (size_t k = 0; k < connected.size(); ++k) {
        if (connected[k]->getId() == _designatedDeviceId) {
            _deviceIndex = 2 + static_cast<int>(k);
            return;
        }
    }
    _deviceIndex = 0;
    _designatedDeviceId = -1;
}

void DebugManager::drawOperationSettingsWindow() {
    if (!_operationOpen) return;
    data::InputMappingData* mapping = currentMapping();
    // The buttons only set these flags; saving, restoring and closing wait until the window has
    // been ended.
    bool ok = false;
    bool cancel = false;
    const char* title = tr("Operation settings");
    fitNextWindow(title, ImVec2(450.0f, 310.0f));
    if (ImGui::Begin(title, &_operationOpen)) {
        ImGui::TextUnformatted(tr("Control Method Settings"));

        // Has to run before the combo is built, so that index and list describe the same set of
        // pads in this frame.
        followDesignatedDevice();
        const std::vector<DebugDeviceController*> connected = connectedControllers();
        // The two fixed entries come before the pads, which is where the offset of 2 used
        // throughout the page comes from.
        std::vector<std::string> devices{tr("Select Input Device"), tr("Keyboard/mouse")};
        for (const DebugDeviceController* controller : connected)
            devices.push_back(controller->getDisplayName().value_or(""));
        // A choice is remembered by id, not by position: entry 3 stores the id of connected[1].
        // The fixed entries store -1.
        if (drawCombo("##device", &_deviceIndex, devices))
            _designatedDeviceId = _deviceIndex >= 2 ? connected[_deviceIndex - 2]->getId() : -1;

        ImGui::Separator();
        if (_deviceIndex == 0 || !mapping) {
            // The empty area has the same height as the list, so the buttons below do not jump
            // when a device is chosen.
            ImGui::BeginChild("##empty", ImVec2(0.0f, 160.0f));
            ImGui::EndChild();
        } else {
            const int kind = designatedKind();
            const DebugKeyNameTable& table = getKeyNameTable(kind);
            ImGui::BeginChild("##scrollingregion", ImVec2(0.0f, 160.0f));
            for (const auto& [key, row] : mapping->getInputMappingList()) {
                // Rows are told apart by their key, whatever the keys are.
                ImGui::PushID(static_cast<int>(key));
                ImGui::BeginChild("name", ImVec2(120.0f, 20.0f));
                // The name is found through the key id held in the row, not through the list key.
                // A row whose operation key is gone is still drawn, with an empty name.
                const auto* operationKey = mapping->getOperationKeyList().find(row->getKeyId());
                ImGui::TextUnformatted(operationKey ? (*operationKey)->getName().c_str() : "");
                ImGui::EndChild();
                ImGui::SameLine();
                ImGui::BeginChild("input", ImVec2(200.0f, 22.0f));
                const int code = inputOf(*row, kind);
                std::string label;
                if (kind == DebugKeyNameTable::KIND_KEYBOARD) {
                    label = InputController::getKeyCodeNamePc(code);
                } else if (const std::string* name = table.findName(code)) {
                    label = *name;
                }
                // ImGui builds the id only from the part after the three hash signs. The button
                // therefore keeps its identity when its text changes, and an input without a name
                // still gives a usable label.
                label += "###key";
                if (ImGui::Button(label.c_str(), ImVec2(200.0f, 20.0f))) {
                    // Clicking a row opens the popup in capture mode, with the template combo on
                    // the row's present input if the table has it. Otherwise the keyboard starts
                    // at the first entry and a pad keeps the previous position.
                    _selectedKey = key;
                    _keyPopupOpen = true;
                    _keyMode = 1;
                    if (kind == DebugKeyNameTable::KIND_KEYBOARD) _templateIndex = 0;
                    if (const int position = table.findCode(code); position >= 0) _templateIndex = position;
                }
                ImGui::EndChild();
                ImGui::PopID();
            }
            // Drawn after the rows, inside the same child window, while a row is selected. Once
            // the popup reports itself closed, -1 clears the selection and the popup is not called
            // again.
            if (_selectedKey != -1 && !drawKeySettingsPopup()) _selectedKey = -1;
            ImGui::EndChild();
        }

        ImGui::Separator();
        // Takes effect in the live mapping at once, but is only saved by OK; Cancel still leads
        // back to the mapping kept in _openedInputMappings.
        if (ImGui::Button(tr("Reset to Default"))) restoreMappings(_initialInputMappings);
        ImGui::SameLine(320.0f);
        ok = ImGui::Button(tr("OK"));
        ImGui::SameLine();
        cancel = ImGui::Button(tr("Cancel"));
    }
    // ImGui wants End after each Begin, even when Begin returned false for a collapsed window.
    ImGui::End();

    if (ok && GameManager::hasInstance()) GameManager::getInstance()->saveConfig();
    if (cancel) restoreMappings(_openedInputMappings);
    // The close box keeps the edits in force without saving them.
    if (ok || cancel) _operationOpen = false;
}

// Runs once per frame while a row is selected and returns whether the popup stays open. The three
// modes, 0 for a template, 1 for a pressed input and 2 for none, all work on _pendingCode, which
// reaches the mapping only with OK.
bool DebugManager::drawKeySettingsPopup() {
    const int kind = designatedKind();
    const DebugKeyNameTable& table = getKeyNameTable(kind);
    // The kind is used directly as the index, so the order of POPUP_IDS must follow the numeric
    // values of the kinds.
    const char* popupId = POPUP_IDS[kind];
    // Repeated each frame, at the same id level as BeginPopupModal. It cannot reopen a closed
    // popup, because the caller stops calling once false is returned.
    ImGui::OpenPopup(popupId);
    fitNextWindow(popupId, ImVec2(0.0f, 0.0f), {.position = std::nullopt, .centred = true});
    // Returning the flag rather than false keeps the row selected if ImGui merely does not draw
    // the modal in this frame.
    if (!ImGui::BeginPopupModal(popupId, &_keyPopupOpen, ImGuiWindowFlags_AlwaysAutoResize)) return _keyPopupOpen;

    ImGui::TextUnformatted(tr("Key settings"));
    // The template entries: the kind's table, for the keyboard the base
    // reserved keys of the keyboard controller.
    std::vector<int> codes;
    std::vector<std::string> names;
    const InputController* keyboardController =
        InputManager::hasInstance() ? InputManager::getInstance()->getController(0) : nullptr;
    if (kind == DebugKeyNameTable::KIND_KEYBOARD && keyboardController &&
        !keyboardController->getReservedKeyCodePcBase().empty()) {
        for (const auto& [index, reserved] : keyboardController->getReservedKeyCodePcBase()) {
            codes.push_back(reserved->getIndex());
            names.push_back(InputController::getKeyCodeNamePc(reserved->getIndex()));
        }
    } else {
        for (const DebugKeyNameTable::Row& row : table.getRows()) {
            codes.push_back(row.code);
            names.push_back(row.name);
        }
    }
    // A position beyond the entries gives -1, which means no input: with three entries, position 5
    // does not read past the end.
    const auto templateCode = [&]() {
        return _templateIndex >= 0 && _templateIndex < static_cast<int>(codes.size()) ? codes[_templateIndex] : -1;
    };

    if (ImGui::RadioButton(tr("Select a template"), &_keyMode, 0)) {
        _pendingCode = templateCode();
        _pendingName.reset();
    }
    ImGui::SameLine();
    // Outside template mode the combo only moves its position and leaves the pending code alone.
    if (drawCombo("##template", &_templateIndex, names) && _keyMode == 0) _pendingCode = templateCode();

    const bool gamepad = kind != DebugKeyNameTable::KIND_KEYBOARD;
    const bool namedPad = kind == DebugKeyNameTable::KIND_XBOX360 || kind == DebugKeyNameTable::KIND_WIRELESS;
    if (ImGui::RadioButton(namedPad ? tr("Controller input") : tr("Key input"), &_keyMode, 1)) _pendingCode = -1;
    // The name is dropped in each frame and set again from the pending code by the capture call
    // below, so it cannot outlive its code. The reset must therefore come first.
    _pendingName.reset();
    ImGui::SameLine();
    if (gamepad)
        captureGamepadInput(kind);
    else
        captureKeyboardInput();
    if (_pendingCode >= 0 && _keyMode != 0 && _pendingName) {
        const std::string label = *_pendingName + "###pending";
        // Clicking the shown input discards it, so that another can be pressed.
        if (ImGui::Button(label.c_str(), ImVec2(200.0f, 18.0f))) {
            _pendingCode = -1;
            _pendingName.reset();
        }
    } else {
        ImGui::Button(namedPad ? tr("Press a controller button...") : tr("Press a key..."));
    }
    if (ImGui::RadioButton(tr("None"), &_keyMode, 2)) {
        _pendingCode = -1;
        _pendingName.reset();
    }
    ImGui::TextColored(REASSIGN_COLOR, "%s", gamepad ? tr("Click to reassign") : tr("Press a key to reassign"));
    ImGui::Separator();

    const bool ok = ImGui::Button(tr("OK"));
    ImGui::SameLine();
    const bool cancel = ImGui::Button(tr("Cancel"));
    if (ok) {
        data::InputMappingData* mapping = currentMapping();
        // The row is looked up again by key, and nothing is stored if it is no longer there.
        // Without a pending input, -1 is written and the operation key is unbound for this kind
        // only.
        const auto* row = mapping ? mapping->getInputMappingList().find(_selectedKey) : nullptr;
        if (row) setInputOf(**row, kind, _pendingCode);
    }
    if (ok || cancel) {
        // The pending input is shared by all rows, so it is cleared here to keep it from showing
        // up for the next one.
        _pendingCode = -1;
        _pendingName.reset();
        _keyPopupOpen = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return _keyPopupOpen;
}

// The first pressed or triggered input in list order wins. When nothing is pressed, or the pad is
// not found, the earlier code stays, so the choice survives letting go of the button.
void DebugManager::captureGamepadInput(int kind) {
    const InputDataRaw* raw = InputManager::hasInstance() ? InputManager::getInstance()->getInputDataRaw() : nullptr;
    const InputGamepadData* pad = raw ? raw->getGamepad(_designatedDeviceId) : nullptr;
    if (pad) {
        for (const auto& [code, input] : pad->getInputList()) {
            if (!input || isSkipped(kind, code)) continue;
            if (input->getPressed() || input->getTriggered()) {
                _pendingCode = code;
                break;
            }
        }
    }
    // Looked up on every call, not just after a press, because the popup has cleared the name
    // before.
    const std::string* name = getKeyNameTable(kind).findName(_pendingCode);
    if (name) {
        _pendingName = *name;
    } else if (kind == DebugKeyNameTable::KIND_WIRELESS) {
        // An input without a name on this pad counts as none.
        _pendingCode = -1;
    }
}

// Reads the keyboard data of controller 0 and falls back to the raw data if there is none. As with
// the pad, the first pressed key in the list wins and is kept after its release.
void DebugManager::captureKeyboardInput() {
    const InputController* controller =
        InputManager::hasInstance() ? InputManager::getInstance()->getController(0) : nullptr;
    const InputKeyboardData* keyboard = controller ? controller->getInputKeyboardData() : nullptr;
    if (!keyboard && InputManager::hasInstance()) {
        const InputDataRaw* raw = InputManager::getInstance()->getInputDataRaw();
        keyboard = raw ? raw->getKeyboard() : nullptr;
    }
    if (keyboard) {
        for (const auto& [key, record] : keyboard->getInputList()) {
            // Records without a positive key code cannot be bound and are passed over.
            if (!record || !record->getPressed() || record->getKeyCode() <= 0) continue;
            // Lower-case letters count as capitals.
            _pendingCode = InputKeyboardData::upperKeyCode(record->getKeyCode()) + InputController::PC_KEY_OFFSET;
            break;
        }
    }
    // The pending code already includes PC_KEY_OFFSET, the form that is also stored in the mapping
    // and named on the page.
    if (_pendingCode >= 0) _pendingName = InputController::getKeyCodeNamePc(_pendingCode);
}

}  // namespace zerv
