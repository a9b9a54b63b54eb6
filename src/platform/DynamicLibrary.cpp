#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string lastDlError(const std::string& fallback) {
    const char* text = dlerror();
    return text ? std::string(text) : fallback;
}

#if defined(__x86_64__)
constexpr uint16_t THIS_MACHINE = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t THIS_MACHINE = EM_AARCH64;
#else
#error native plugins are checked for x86-64 and AArch64 only
#endif

// An open file descriptor, closed when it goes.
class FileHandle {
public:
    explicit FileHandle(const std::string& path) : _fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~FileHandle() {
        if (_fd >= 0) ::close(_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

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
    if (offset > fileSize || (size != 0 && count > (fileSize - offset) / size)) return false;
    return true;
}

// The loader maps a library's segments from the file as its program headers
// describe them, and touching a page past the end of the file raises SIGBUS:
// a truncated or garbled file must be refused before dlopen sees it. Checks
// that the file is a whole shared object for this machine: its ELF header,
// its program headers and every segment's file extent lie within the file,
// and so does its section header table when it has one. "" when it is;
// otherwise why not.
std::string checkSharedObject(const std::string& path) {
    FileHandle file(path);
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) return "cannot read \"" + path + "\"";
    if (!S_ISREG(info.st_mode)) return "\"" + path + "\" is not a file";
    const auto fileSize = static_cast<uint64_t>(info.st_size);

    Elf64_Ehdr header{};
    if (fileSize < sizeof header || !readAt(file.get(), &header, sizeof header, 0))
        return "\"" + path + "\" is too short for an ELF header";
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return "\"" + path + "\" is not an ELF file";
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_ident[EI_VERSION] != EV_CURRENT || header.e_machine != THIS_MACHINE)
        return "\"" + path + "\" is not built for this machine";
    if (header.e_type != ET_DYN) return "\"" + path + "\" is not a shared object";
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 || header.e_phnum == PN_XNUM ||
        !withinFile(header.e_phoff, header.e_phnum, sizeof(Elf64_Phdr), fileSize))
        return "the program headers of \"" + path + "\" do not lie within the file";
    if (header.e_shoff != 0 && (header.e_shentsize != sizeof(Elf64_Shdr) ||
                                !withinFile(header.e_shoff, header.e_shnum, sizeof(Elf64_Shdr), fileSize)))
        return "the section headers of \"" + path + "\" do not lie within the file";

    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!readAt(file.get(), segments.data(), segments.size() * sizeof(Elf64_Phdr), header.e_phoff))
        return "cannot read the program headers of \"" + path + "\"";
    bool loadable = false;
    for (const Elf64_Phdr& segment : segments) {
        if (!withinFile(segment.p_offset, 1, segment.p_filesz, fileSize))
            return "a segment of \"" + path + "\" reaches past the end of the file";
        loadable = loadable || segment.p_type == PT_LOAD;
    }
    if (!loadable) return "\"" + path + "\" has nothing to load";
    return {};
}

}  // namespace

DynamicLibrary::~DynamicLibrary() { close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : _handle(std::exchange(other._handle, nullptr)),
      _path(std::move(other._path)),
      _error(std::move(other._error)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        close();
        _handle = std::exchange(other._handle, nullptr);
        _path = std::move(other._path);
        _error = std::move(other._error);
    }
    return *this;
}

bool DynamicLibrary::open(const std::string& absolutePath) {
    close();
    _error.clear();
    if (absolutePath.empty() || absolutePath[0] != '/') {
        _error = "not an absolute path: \"" + absolutePath + "\"";
        return false;
    }
    _error = checkSharedObject(absolutePath);
    if (!_error.empty()) return false;
    dlerror();
    _handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!_handle) {
        _error = lastDlError("cannot open \"" + absolutePath + "\"");
        return false;
    }
    _path = absolutePath;
    return true;
}

void DynamicLibrary::close() {
    if (_handle) dlclose(_handle);
    _handle = nullptr;
    _path.clear();
}

void DynamicLibrary::release() {
    _handle = nullptr;
    _path.clear();
}

void* DynamicLibrary::symbol(const std::string& name) {
    _error.clear();
    if (!_handle) {
        _error = "no library is open";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(_handle, name.c_str());
    if (!address) _error = lastDlError("symbol \"" + name + "\" is null");
    return address;
}

std::vector<std::string> DynamicLibrary::listLibraries(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeError;
        if (p.extension() == ".so" && it->is_regular_file(typeError)) out.push_back(p.string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace platform
