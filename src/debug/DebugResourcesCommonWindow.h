#pragma once

#include "debug/DebugValuesWindow.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The window of the project's common switches and variables. Each frame it
// reads the values, shows them and writes back only those changed in the
// window, so the game's own changes of the frame keep their state.
class DebugResourcesCommonWindow : public DebugValuesWindow {
public:
    static engine::RefPtr<DebugResourcesCommonWindow> create();
    ~DebugResourcesCommonWindow() override;
    // Sized from the play data's common lists (empty without play data).
    virtual bool init();

    // The common lists' values into the window, in their order.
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
};

}  // namespace zerv
