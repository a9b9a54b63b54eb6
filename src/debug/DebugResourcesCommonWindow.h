#pragma once

#include <cstddef>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The window of the project's common switches and variables. Each frame it
// reads the values, shows them and writes back only those changed in the
// window, so the game's own changes of the frame keep their state.
class DebugResourcesCommonWindow : public engine::Ref {
public:
    static engine::RefPtr<DebugResourcesCommonWindow> create();
    ~DebugResourcesCommonWindow() override;
    // Sized from the play data's common lists (empty without play data).
    virtual bool init();

    virtual bool getShown() const { return _shown; }
    virtual void setShown(bool shown) { _shown = shown; }

    // The values in the window, in the order of the common lists; the
    // setters are what the check boxes and inputs do.
    std::size_t getSwitchCount() const { return _switchCount; }
    std::size_t getVariableCount() const { return _variableCount; }
    bool getSwitchValue(std::size_t index) const;
    void setSwitchValue(std::size_t index, bool value);
    double getVariableValue(std::size_t index) const;
    void setVariableValue(std::size_t index, double value);

    void readValues();
    // Writes the entries that differ; when any did, the play data is
    // adjusted and the game's object values refreshed.
    void applyValues();

    // One frame of the window, while shown.
    void draw();

protected:
    DebugResourcesCommonWindow() = default;

private:
    void sizeArrays();

    bool _shown = false;
    std::unique_ptr<bool[]> _switchValues;
    std::size_t _switchCount = 0;
    std::unique_ptr<double[]> _variableValues;
    std::size_t _variableCount = 0;
};

}  // namespace zerv
