#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The action log: a UTF-8 text file in the application folder named
// "action_log.txt", or "action_log<N>.txt" when the log number N is
// positive. The first line written in a run starts the file afresh with a
// byte-order mark; every later line is appended. A line may start with the
// local time as "[YYYY/MM/DD hh:mm:ss] ". Failed writes are ignored (a log
// must never stop the game).
class ActionLog {
public:
    // The folder of the file (ends with '/'; the engine's writable folder
    // until set). Changing the folder or the log number starts a new file at
    // the next line.
    static void setFolder(const std::string& folder);
    static std::string getFolder();
    static void setLogNumber(int logNumber);
    static int getLogNumber();

    // "action_log.txt" for a log number of 0 or below, else
    // "action_log<N>.txt".
    static std::string fileNameFor(int logNumber);
    static std::string getPath();

    // Appends message and a line feed, after the time prefix when withTime.
    static void write(bool withTime, std::string_view message);
    static void writeFormat(bool withTime, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // "[%d/%02d/%02d %02d:%02d:%02d] " of a local time.
    static std::string timePrefix(const std::tm& localTime);

    // The next line starts the file afresh, as at the start of a run.
    static void restart();
};
