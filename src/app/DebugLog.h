#pragma once

#include <string>
#include <string_view>

// The debug log: "zerv_debug.txt" in the application folder, for any code
// that wants a timestamped trace apart from the action log. Every line
// starts with the local time as "[YYYY/MM/DD hh:mm:ss] "; the first line of
// a run replaces the file (no byte-order mark), later lines are appended.
// Text is written as given, in UTF-8. Failed writes are ignored.
class DebugLog {
public:
    static constexpr const char* FILE_NAME = "zerv_debug.txt";

    // The folder of the file (ends with '/'; the engine's writable folder
    // until set). A change starts a new file at the next line.
    static void setFolder(const std::string& folder);
    static std::string getPath();

    // Appends the time, message and a line feed.
    static void write(std::string_view message);

    // The next line starts the file afresh, as at the start of a run.
    static void restart();
};
