#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "debug/LogFormat.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The Action Log Console: the numbered lines of executed commands, script
// errors and plugin messages, written by the whole runtime whatever the
// window's state and drawn with ImGui while it is open.
//
// Each line is "%04d " and the text, numbered by a counter that runs for the
// whole program (Clear empties the window, the numbers go on). The window
// keeps the last 1001 lines. A text longer than 1023 bytes is cut at a
// character boundary.
class DebugExecuteLogWindow : public engine::Ref {
public:
    static constexpr std::size_t MAX_LINES = 1001;
    static constexpr std::size_t MAX_TEXT_BYTES = 1023;
    static constexpr std::size_t FILTER_BYTES = 64;

    static engine::RefPtr<DebugExecuteLogWindow> create();
    ~DebugExecuteLogWindow() override;

    // A new, empty line list and an empty filter.
    virtual bool init();

    // Adds one line of finished text; nothing in it is read as a format.
    void addLog(std::string_view text);
    // The same with a printf format that must be a constant and fit its
    // arguments (checked while compiling); text from a project goes in as
    // an argument, never as the format.
    template <class... Args>
    void addLog(LogFormatFor<Args...> format, Args... args) {
        if constexpr (sizeof...(Args) == 0) {
            addLog(std::string_view(format.text()));
        } else {
            // One byte beyond the kept text, to see whether the cut splits a
            // character.
            std::array<char, MAX_TEXT_BYTES + 2> buffer;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            const int length = std::snprintf(buffer.data(), buffer.size(), format.text(), args...);
#pragma GCC diagnostic pop
            if (length < 0) return;
            addLog(std::string_view(buffer.data(), std::min<std::size_t>(length, MAX_TEXT_BYTES + 1)));
        }
    }

    // The lines, oldest first.
    std::vector<std::string> getLineList() const;
    void setLineList(const std::vector<std::string>& lines);
    std::size_t getLineCount() const { return _count; }
    // Line i counted from the oldest kept.
    const std::string& getLine(std::size_t index) const;
    // Empties the window; the numbering goes on.
    void clear();

    // The filter typed in the window: a line is shown when it contains it
    // (case-sensitive) or when it is empty.
    std::string_view getFilter() const;
    void setFilter(std::string_view filter);
    bool matchesFilter(std::string_view line) const;

    // One frame of the window; the close box clears *open.
    void draw(bool* open);

    // The number the next line gets minus one: lines written since the
    // program started.
    static int getLineCounter();

    // The longest prefix of text of at most maxBytes that does not end
    // inside a UTF-8 character.
    static std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes);

protected:
    DebugExecuteLogWindow() = default;

private:
    // Tests set the program's line counter through this.
    friend struct LogCounterSeam;
    static long long& lineCounter();

    std::string& slot(std::size_t index) { return _lines[(_first + index) % MAX_LINES]; }

    // A ring of MAX_LINES strings whose buffers are kept and reused, so a
    // full console adds a line without allocating.
    std::vector<std::string> _lines;
    std::size_t _first = 0;
    std::size_t _count = 0;
    std::array<char, FILTER_BYTES> _filter{};
};

}  // namespace zerv
