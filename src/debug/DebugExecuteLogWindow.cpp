#include "debug/DebugExecuteLogWindow.h"

#include <cstdarg>
#include <string>

#include "app/ActionLog.h"
#include "engine/base/Log.h"

namespace zerv {

engine::RefPtr<DebugExecuteLogWindow> DebugExecuteLogWindow::create() {
    return engine::RefPtr<DebugExecuteLogWindow>(new DebugExecuteLogWindow());
}

void DebugExecuteLogWindow::addLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = engine::Log::formatV(format, args);
    va_end(args);
    engine::Log::info("%s", line.c_str());
    ActionLog::write(true, line);
}

}  // namespace zerv
