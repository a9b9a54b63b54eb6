#pragma once

#include <cstddef>
#include <memory>

#include "engine/base/Ref.h"
#include "imgui.h"

namespace zerv {

// The part the debug windows of switches and variables share: the values
// shown, in the order of the lists they come from, and their check boxes and
// number inputs. The windows read the values in before a frame and write
// back the changed ones after it.
class DebugValuesWindow : public engine::Ref {
public:
    virtual bool getShown() const { return _shown; }
    virtual void setShown(bool shown) { _shown = shown; }

    // The setters are what the check boxes and inputs do.
    std::size_t getSwitchCount() const { return _switchCount; }
    std::size_t getVariableCount() const { return _variableCount; }
    bool getSwitchValue(std::size_t index) const;
    void setSwitchValue(std::size_t index, bool value);
    double getVariableValue(std::size_t index) const;
    void setVariableValue(std::size_t index, double value);

protected:
    // Zeroed arrays of these lengths.
    void sizeValues(std::size_t switchCount, std::size_t variableCount);

    // A check box per switch of the list, named by its definition, in a
    // scrolling child of the given height.
    template <class SwitchList>
    void drawSwitches(const SwitchList& list, float height);
    // A number input per variable of the list; fastStep is the step of a
    // held Ctrl (0: none).
    template <class VariableList>
    void drawVariables(const VariableList& list, float height, double fastStep);

    bool _shown = false;
    std::unique_ptr<bool[]> _switchValues;
    std::size_t _switchCount = 0;
    std::unique_ptr<double[]> _variableValues;
    std::size_t _variableCount = 0;
};

template <class SwitchList>
void DebugValuesWindow::drawSwitches(const SwitchList& list, float height) {
    ImGui::BeginChild("##Switch", ImVec2(0.0f, height));
    std::size_t index = 0;
    for (const auto& [id, entry] : list) {
        if (index >= _switchCount) break;
        const auto* definition = entry ? entry->getSwitchData() : nullptr;
        ImGui::PushID(static_cast<int>(index));
        ImGui::Checkbox(definition ? definition->getName().c_str() : "", &_switchValues[index]);
        ImGui::PopID();
        ++index;
    }
    ImGui::EndChild();
}

template <class VariableList>
void DebugValuesWindow::drawVariables(const VariableList& list, float height, double fastStep) {
    ImGui::BeginChild("##Variable", ImVec2(0.0f, height));
    std::size_t index = 0;
    for (const auto& [id, entry] : list) {
        if (index >= _variableCount) break;
        const auto* definition = entry ? entry->getVariableData() : nullptr;
        ImGui::PushID(static_cast<int>(index));
        ImGui::InputDouble(definition ? definition->getName().c_str() : "", &_variableValues[index], 1.0, fastStep,
                           "%.2f");
        ImGui::PopID();
        ++index;
    }
    ImGui::EndChild();
}

}  // namespace zerv
