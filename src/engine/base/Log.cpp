/*
 * Formats printf-style messages and passes them to one process-wide sink, or to stderr when none
 * is installed. The info, warning and error calls reach Log::write through writeV, while logDebug
 * calls the sink itself so that it can drop the message if there is none. One mutex guards the
 * sink and stays locked while the sink runs, so a sink must not log or call setSink.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

#include "engine/base/LogDebug.h"

namespace engine {
namespace {

// A function-local static is built on first use, so logging also works while other files' static
// objects are being constructed.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

Log::Sink& sink() {
    static Log::Sink s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

void writeV(LogLevel level, const char* format, va_list args) {
    Log::write(level, Log::formatV(format, args));
}

}  // namespace

std::string Log::formatV(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses up its argument list, hence the copy; the second pass
    // needs the original intact.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Negative means a formatting error and zero an empty result; both give an empty string.
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string Log::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatV(format, args);
    va_end(args);
    return out;
}

void Log::write(LogLevel level, const std::string& message) {
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(level, message);
        return;
    }
    std::fprintf(stderr, "%s%s\n", prefix(level), message.c_str());
}

Log::Sink Log::setSink(Sink s) {
    std::lock_guard lock(sinkMutex());
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

void Log::info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeV(LogLevel::Info, format, args);
    va_end(args);
}

void Log::warning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeV(LogLevel::Warning, format, args);
    va_end(args);
}

void Log::error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeV(LogLevel::Error, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = Log::formatV(format, args);
    va_end(args);
    std::lock_guard lock(sinkMutex());
    if (sink()) sink()(LogLevel::Info, message);
}

}  // namespace engine
