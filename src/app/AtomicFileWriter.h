#pragma once

#include <string>
#include <string_view>

// Writes a file so that a reader finds either the old or the new contents,
// never a half-written file: the data goes to "<path>.tmp" in the same
// folder, is flushed to the disk, the temporary file is then renamed over
// the target and the folder flushed, so the new name survives a power loss
// too. A failure leaves the old file as it was and removes the
// temporary file. For the save slots and the settings file.
class AtomicFileWriter {
public:
    // True when the file holds data; otherwise false with the reason in
    // *error (when given).
    static bool write(const std::string& path, std::string_view data, std::string* error = nullptr);

    static std::string temporaryPathFor(const std::string& path) { return path + ".tmp"; }
};
