#pragma once

#include <string>
#include <string_view>

// Writes a file so that a reader finds either the old or the new contents,
// never a half-written file: the data goes to a temporary file of a name of
// its own in the same folder ("<name>.tmp." and 8 hexadecimal digits), is
// flushed to the disk, the temporary file is then renamed over the target
// and the folder flushed, so the new name survives a power loss too. A
// failure leaves the old file as it was and removes the temporary file.
// For the save slots and the settings file.
//
// The temporary file is made new (never an existing file, never through a
// symbolic link) and stays locked while it is written. Temporary files that
// a killed writer left behind are unlocked: each write first removes those
// left by writes of the same file, and nothing else in the folder (other
// programs keep their own files of that form there).
class AtomicFileWriter {
public:
    // True when the file holds data; otherwise false with the reason in
    // *error (when given).
    static bool write(const std::string& path, std::string_view data, std::string* error = nullptr);

    // Whether a file name (without its folder) has the form of a temporary
    // file of this writer.
    static bool isTemporaryName(std::string_view name);
    // Whether a file name is that of a temporary file for the file named
    // target (both without their folder).
    static bool isTemporaryNameOf(std::string_view name, std::string_view target);
    // Removes the temporary files for the file at path that no writer holds;
    // returns how many went.
    static int removeStaleTemporaryFiles(const std::string& path);
};
