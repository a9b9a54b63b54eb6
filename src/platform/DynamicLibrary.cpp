/*
 * Opens one shared library after checking its path and ELF headers, and looks up symbols in it. An
 * object owns at most one handle: opening closes the one already held, and moving hands it over.
 * Opening and lookup share one error text, which each clears at its start.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/ElfFile.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string lastDlError(const std::string& fallback) {
    // dlerror also clears the pending message, so it is read once and copied.
    const char* text = dlerror();
    return text ? std::string(text) : fallback;
}

}  // namespace

DynamicLibrary::~DynamicLibrary() { close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : _handle(std::exchange(other._handle, nullptr)),
      _path(std::move(other._path)),
      _error(std::move(other._error)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    // Without this test a self-move would close the library it is meant to keep.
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
    _error = ElfFile::checkSharedObject(absolutePath);
    if (!_error.empty()) return false;
    // Drops any stale message, so the text read after a failure belongs to this dlopen.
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
    // A symbol may exist with a null address; dlerror then has nothing to say and the fallback
    // text is used.
    if (!address) _error = lastDlError("symbol \"" + name + "\" is null");
    return address;
}

std::vector<std::string> DynamicLibrary::listLibraries(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code typeError;
        // Only the last extension counts, so "libx.so.1" is left out.
        if (p.extension() == ".so" && it->is_regular_file(typeError)) out.push_back(p.string());
    }
    // Directory iteration has no set order. A folder that cannot be read gives an empty list.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace platform
