/*
 * Reads ELF headers with plain file reads, without mapping or running anything. Both public checks
 * start with the same opener, which verifies the file type and header and loads the program
 * headers. One then tests the section headers and segment ranges, while the other walks the
 * dynamic section and reads library names and search paths from its string table. Failures come
 * back as a reason in text, and an empty string means success.
 */
#include "platform/ElfFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace platform {
namespace {

#if defined(__x86_64__)
// A plugin is loaded into this process, so it has to match the processor this code was built for.
constexpr uint16_t THIS_MACHINE = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t THIS_MACHINE = EM_AARCH64;
#else
#error native plugins are checked for x86-64 and AArch64 only
#endif

// An open file descriptor, closed when it goes. Opened without waiting, so
// a FIFO under the name cannot hold the player.
class FileHandle {
public:
    // A failed open leaves a negative descriptor, which openElf reports before it reads.
    explicit FileHandle(const std::string& path)
        : _fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~FileHandle() {
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would close the same descriptor a second time.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

// Fills the whole buffer or fails. pread may return fewer bytes than asked, so the loop goes on
// from there; 0 means the end of the file and counts as failure.
bool readAt(int fd, void* out, size_t size, uint64_t offset) {
    auto* bytes = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

// True when [offset, offset + count * size) lies within a file of fileSize bytes.
bool withinFile(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
    // Dividing the room left avoids the overflow that count * size could cause. In a 1000-byte
    // file with offset 900 and size 56, 100 / 56 gives 1, so a count of 2 (112 bytes) is refused.
    // Size 0 passes at any offset up to the end and must not reach the division.
    return offset <= fileSize && (size == 0 || count <= (fileSize - offset) / size);
}

// The open file with its size and headers, or why it cannot be read as one.
struct Opened {
    uint64_t size = 0;
    Elf64_Ehdr header{};
    std::vector<Elf64_Phdr> segments;
};

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// The order of the tests matters: header fields are read only after the size test, and trusted to
// have the 64-bit little-endian layout only after the magic and class tests.
std::string openElf(const FileHandle& file, const std::string& path, Opened& out) {
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) return "cannot read " + quoted(path);
    if (!S_ISREG(info.st_mode)) return quoted(path) + " is not a file";
    out.size = static_cast<uint64_t>(info.st_size);
    Elf64_Ehdr& header = out.header;
    if (out.size < sizeof header || !readAt(file.get(), &header, sizeof header, 0))
        return quoted(path) + " is too short for an ELF header";
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return quoted(path) + " is not an ELF file";
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_ident[EI_VERSION] != EV_CURRENT || header.e_machine != THIS_MACHINE)
        return quoted(path) + " is not built for this machine";
    if (header.e_type != ET_DYN) return quoted(path) + " is not a shared object";
    // The entry size must equal the struct because the table is read straight into an array.
    // PN_XNUM means that the real count is stored elsewhere; such files are refused.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 || header.e_phnum == PN_XNUM ||
        !withinFile(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), out.size))
        return "the program headers of " + quoted(path) + " do not lie within the file";
    // e_phnum has 16 bits and 65535 is already refused, so this asks for at most 65534 entries of
    // 56 bytes, 3669904 bytes.
    out.segments.resize(header.e_phnum);
    if (!readAt(file.get(), out.segments.data(), out.segments.size() * sizeof(Elf64_Phdr), header.e_phoff))
        return "cannot read the program headers of " + quoted(path);
    return {};
}

// The file offset of the virtual address range [address, address + size)
// when one loadable segment holds it within the file.
std::optional<uint64_t> fileOffsetOf(const Opened& elf, uint64_t address, uint64_t size) {
    for (const Elf64_Phdr& segment : elf.segments) {
        // Skipping segments that start above the address also keeps the next subtraction from
        // wrapping.
        if (segment.p_type != PT_LOAD || address < segment.p_vaddr) continue;
        const uint64_t inSegment = address - segment.p_vaddr;
        // p_filesz is used because the zero-filled tail of a segment has no bytes in the file. For
        // a segment at address 0x1000, file offset 0x400 and file size 0x200, address 0x1100 with
        // size 0x80 fits and maps to 0x500.
        if (inSegment > segment.p_filesz || size > segment.p_filesz - inSegment) continue;
        return segment.p_offset + inSegment;
    }
    return std::nullopt;
}

// The name at offset in the string table [table, table + tableSize) of the
// file: at most MAX_NAME_BYTES, ended by a NUL within the table.
std::optional<std::string> readName(int fd, uint64_t table, uint64_t tableSize, uint64_t offset) {
    if (offset >= tableSize) return std::nullopt;
    // The extra byte is for the NUL, so a name of exactly MAX_NAME_BYTES still passes. Near the
    // end of the table the window shrinks to what is left.
    const uint64_t room = std::min<uint64_t>(tableSize - offset, ElfFile::MAX_NAME_BYTES + 1);
    std::string bytes(static_cast<size_t>(room), '\0');
    if (!readAt(fd, bytes.data(), bytes.size(), table + offset)) return std::nullopt;
    const size_t end = bytes.find('\0');
    // No NUL means that the name is too long or runs off the table; it is refused rather than cut.
    if (end == std::string::npos) return std::nullopt;
    bytes.resize(end);
    return bytes;
}

}  // namespace

std::string ElfFile::checkSharedObject(const std::string& path) {
    FileHandle file(path);
    Opened elf;
    if (std::string reason = openElf(file, path, elf); !reason.empty()) return reason;
    const Elf64_Ehdr& header = elf.header;
    // e_shoff is 0 when a file has no section headers, which is accepted since loading does not
    // need them.
    if (header.e_shoff != 0 && (header.e_shentsize != sizeof(Elf64_Shdr) ||
                                !withinFile(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), elf.size)))
        return "the section headers of " + quoted(path) + " do not lie within the file";
    bool loadable = false;
    for (const Elf64_Phdr& segment : elf.segments) {
        // Applies to segments of every type, not just loadable ones. The size in memory is not
        // compared, as it may rightly exceed the size in the file.
        if (!withinFile(segment.p_offset, 1, segment.p_filesz, elf.size))
            return "a segment of " + quoted(path) + " reaches past the end of the file";
        loadable = loadable || segment.p_type == PT_LOAD;
    }
    if (!loadable) return quoted(path) + " has nothing to load";
    return {};
}

std::string ElfFile::readDynamic(const std::string& path, Dynamic& out) {
    // Clears results of an earlier call, so even a failure leaves none of them behind.
    out = Dynamic();
    FileHandle file(path);
    Opened elf;
    if (std::string reason = openElf(file, path, elf); !reason.empty()) return reason;
    const Elf64_Phdr* dynamic = nullptr;
    for (const Elf64_Phdr& segment : elf.segments) {
        if (segment.p_type != PT_DYNAMIC) continue;
        if (dynamic) return quoted(path) + " has more than one dynamic section";
        dynamic = &segment;
    }
    // A file without a dynamic section names no libraries, which is success with an empty result.
    if (!dynamic) return {};
    if (!withinFile(dynamic->p_offset, 1, dynamic->p_filesz, elf.size))
        return "the dynamic section of " + quoted(path) + " does not lie within the file";
    const uint64_t count = dynamic->p_filesz / sizeof(Elf64_Dyn);
    // Tested before the vector is sized, so the file cannot ask for an arbitrarily large
    // allocation.
    if (count > MAX_DYNAMIC_ENTRIES)
        return "the dynamic section of " + quoted(path) + " has more than " +
               std::to_string(MAX_DYNAMIC_ENTRIES) + " entries";
    std::vector<Elf64_Dyn> entries(static_cast<size_t>(count));
    if (!readAt(file.get(), entries.data(), entries.size() * sizeof(Elf64_Dyn), dynamic->p_offset))
        return "cannot read the dynamic section of " + quoted(path);

    uint64_t tableAddress = 0;
    uint64_t tableSize = 0;
    bool hasTable = false;
    // Holds string-table offsets, not names: the table's own entries may follow the ones that
    // refer to it, so names are read after the loop.
    std::vector<uint64_t> needed;
    std::optional<uint64_t> runPath;
    std::optional<uint64_t> rpath;
    for (const Elf64_Dyn& entry : entries) {
        // DT_NULL ends the list; whatever follows is ignored.
        if (entry.d_tag == DT_NULL) break;
        switch (entry.d_tag) {
            case DT_STRTAB:
                tableAddress = entry.d_un.d_ptr;
                hasTable = true;
                break;
            case DT_STRSZ:
                tableSize = entry.d_un.d_val;
                break;
            case DT_NEEDED:
                if (needed.size() >= MAX_NEEDED)
                    return quoted(path) + " needs more than " + std::to_string(MAX_NEEDED) + " libraries";
                needed.push_back(entry.d_un.d_val);
                break;
            case DT_RUNPATH:
                runPath = entry.d_un.d_val;
                break;
            case DT_RPATH:
                rpath = entry.d_un.d_val;
                break;
            default:
                break;
        }
    }
    // With no names to read the string table is not needed, so its absence is no error here.
    if (needed.empty() && !runPath && !rpath) return {};
    // DT_STRTAB holds a virtual address, which has to be turned into a file offset before pread
    // can use it.
    const std::optional<uint64_t> table = hasTable ? fileOffsetOf(elf, tableAddress, tableSize) : std::nullopt;
    if (!table) return "the string table of " + quoted(path) + " does not lie within the file";
    auto name = [&](uint64_t offset, std::string& text) {
        const std::optional<std::string> read = readName(file.get(), *table, tableSize, offset);
        if (read) text = *read;
        return read.has_value();
    };
    const std::string bad = "a name in the dynamic section of " + quoted(path) + " is not within its string table";
    for (const uint64_t offset : needed) {
        std::string text;
        // Names read before a bad one stay in out, so callers must check the returned reason
        // before using it.
        if (!name(offset, text)) return bad;
        out.needed.push_back(std::move(text));
    }
    if (runPath && !name(*runPath, out.runPath)) return bad;
    if (rpath && !name(*rpath, out.rpath)) return bad;
    // The flags tell a path that is present but empty from one that is absent.
    out.hasRunPath = runPath.has_value();
    out.hasRpath = rpath.has_value();
    return {};
}

}  // namespace platform
