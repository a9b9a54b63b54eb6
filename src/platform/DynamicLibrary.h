#pragma once

#include <string>
#include <vector>

namespace platform {

// A shared library opened by absolute path with every symbol bound at once
// and kept private to it; closed when the object goes.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Opens the library; a relative path is refused so that no library
    // search path can choose the file, and so is a file that is not a whole
    // shared object for this machine (its ELF header, program and section
    // headers and every segment lying within the file), which the loader
    // would map and fault on. False with errorText() on failure.
    bool open(const std::string& absolutePath);
    void close();
    // Forgets the library without closing it: it stays mapped until the
    // process ends.
    void release();
    bool isOpen() const { return _handle != nullptr; }
    const std::string& path() const { return _path; }

    // The address of an exported symbol, or null (with errorText()).
    void* symbol(const std::string& name);
    template <class Function>
    Function function(const std::string& name) {
        return reinterpret_cast<Function>(symbol(name));
    }

    // Why the last open or symbol lookup failed ("" when it did not).
    const std::string& errorText() const { return _error; }

    // The ".so" files directly inside folder, as full paths in name order.
    static std::vector<std::string> listLibraries(const std::string& folder);

private:
    void* _handle = nullptr;
    std::string _path;
    std::string _error;
};

}  // namespace platform
