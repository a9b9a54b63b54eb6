#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The menu's action log console: the numbered lines of executed commands,
// script errors and plugin messages. Writers pass finished text under the
// format "%s", so text from the project is never read as a format.
//
// Not built yet: there is no console window; each line goes to the engine
// log and, with the time, to the action log.
class DebugExecuteLogWindow : public engine::Ref {
public:
    static engine::RefPtr<DebugExecuteLogWindow> create();

    virtual void addLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    DebugExecuteLogWindow() = default;
};

}  // namespace zerv
