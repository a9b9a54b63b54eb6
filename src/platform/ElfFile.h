#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// What the player reads of a shared object file before the loader may see
// it. Every read is bounded by the file's size and by the limits below, so a
// truncated or garbled file gives a reason, never a fault or a stall (a
// FIFO or device under the name is refused without being read).
class ElfFile {
public:
    // The most entries of a dynamic section, libraries one object names as
    // needed, and bytes of one name or search path that are read.
    static constexpr size_t MAX_DYNAMIC_ENTRIES = 4096;
    static constexpr size_t MAX_NEEDED = 256;
    static constexpr size_t MAX_NAME_BYTES = 4096;

    // The libraries an object needs and where it asks the loader to look.
    struct Dynamic {
        std::vector<std::string> needed;  // DT_NEEDED, in order
        std::string runPath;              // DT_RUNPATH ("" when absent)
        std::string rpath;                // DT_RPATH ("" when absent)
        bool hasRunPath = false;
        bool hasRpath = false;
    };

    // "" when the file is a whole shared object for this machine: its ELF
    // header, its program headers and every segment's file extent lie within
    // the file, and so does its section header table when it has one (the
    // loader maps segments as the headers describe them, and touching a page
    // past the end of the file raises SIGBUS). Otherwise why not.
    static std::string checkSharedObject(const std::string& path);

    // Reads the dynamic section of a file that passed checkSharedObject into
    // out: "" when it could be read (an object without one needs nothing),
    // otherwise why not.
    static std::string readDynamic(const std::string& path, Dynamic& out);
};

}  // namespace platform
