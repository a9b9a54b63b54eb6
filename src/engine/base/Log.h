#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's log: standard error by default; a sink may be installed (tests,
// the menu console). Thread-safe.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void write(LogLevel level, const std::string& message);

    // Replaces the sink; returns the previous one. An empty sink restores stderr.
    static Sink setSink(Sink sink);

    static std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string formatV(const char* format, va_list args);
};

}  // namespace engine
