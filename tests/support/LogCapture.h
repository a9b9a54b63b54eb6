#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

// Collects the log lines written while it is alive (all of them, or only
// warnings and errors) and puts the previous sink back at the end. Lines
// may come from other threads (audio, workers): they are appended under a
// lock, and the queries take it too.
class LogCapture {
public:
    enum class Filter { All, WarningsAndErrors };

    explicit LogCapture(Filter filter = Filter::All) {
        _previous = engine::Log::setSink([this, filter](engine::LogLevel level, const std::string& line) {
            if (filter == Filter::WarningsAndErrors && level == engine::LogLevel::Info) return;
            std::lock_guard lock(_mutex);
            lines.push_back(line);
        });
    }
    ~LogCapture() { engine::Log::setSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines holding text.
    int count(std::string_view text) const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const auto& line : lines) n += line.find(text) != std::string::npos;
        return n;
    }
    bool contains(std::string_view text) const { return count(text) > 0; }
    // Every line, each ended by a new line (for failure messages).
    std::string all() const {
        std::lock_guard lock(_mutex);
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        return text;
    }

    // A copy of the lines so far, safe while other threads still log.
    std::vector<std::string> snapshot() const {
        std::lock_guard lock(_mutex);
        return lines;
    }

    // Read directly only once the logging threads are done.
    std::vector<std::string> lines;

private:
    mutable std::mutex _mutex;
    engine::Log::Sink _previous;
};

// The capture of warnings and errors only.
class WarningCapture : public LogCapture {
public:
    WarningCapture() : LogCapture(Filter::WarningsAndErrors) {}
};

}  // namespace testsupport
