#include "engine/files/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"
#include "platform/AppFolders.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

std::string defaultWritablePath() { return platform::AppFolders::dataHome() + "/zerv-player/"; }

bool writeFile(const std::string& fullPath, const void* data, size_t size, std::ios::openmode mode) {
    std::ofstream out(fullPath, std::ios::binary | mode);
    if (!out) {
        Log::warning("cannot open \"%s\" for writing", fullPath.c_str());
        return false;
    }
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.flush();
    if (!out) {
        Log::warning("cannot write \"%s\"", fullPath.c_str());
        return false;
    }
    return true;
}

}  // namespace

struct FileUtilsAccess {
    static FileUtils* make() { return new FileUtils(); }
};

FileUtils::FileUtils() : _writablePath(defaultWritablePath()) {}

FileUtils* FileUtils::getInstance() {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot.reset(FileUtilsAccess::make());
    return slot.get();
}

void FileUtils::setDelegate(std::unique_ptr<FileUtils> delegate) {
    std::lock_guard lock(instanceMutex());
    instanceSlot() = std::move(delegate);
}

void FileUtils::destroyInstance() { setDelegate(nullptr); }

std::string FileUtils::withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(_mutex);
    std::string p = withSlash(path);
    if (p.empty()) return;
    for (const auto& existing : _searchPaths)
        if (existing == p) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), p);
    else
        _searchPaths.push_back(p);
    _fullPathCache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(_mutex);
    _searchPaths.clear();
    for (const auto& p : paths)
        if (!p.empty()) _searchPaths.push_back(withSlash(p));
    _fullPathCache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(_mutex);
    return _searchPaths;
}

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return {};
    std::error_code ec;
    if (isAbsolutePath(filename)) return fs::exists(filename, ec) ? filename : std::string();

    std::lock_guard lock(_mutex);
    if (auto it = _fullPathCache.find(filename); it != _fullPathCache.end()) return it->second;
    for (const auto& dir : _searchPaths) {
        std::string candidate = dir + filename;
        if (fs::exists(candidate, ec)) {
            _fullPathCache.emplace(filename, candidate);
            return candidate;
        }
    }
    // The current folder is the last place searched, also when search paths
    // are set, so a relative path given on the command line still resolves.
    if (fs::exists(filename, ec)) {
        _fullPathCache.emplace(filename, filename);
        return filename;
    }
    return {};
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(_mutex);
    _fullPathCache.clear();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    const std::string full = fullPathForFilename(filename);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    const std::string full = fullPathForFilename(path);
    std::error_code ec;
    return !full.empty() && fs::is_directory(full, ec);
}

int64_t FileUtils::getFileSize(const std::string& filename) const {
    const std::string full = fullPathForFilename(filename);
    std::error_code ec;
    if (full.empty()) return -1;
    const auto size = fs::file_size(full, ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> out;
    const std::string full = fullPathForFilename(dirPath);
    std::error_code ec;
    if (full.empty() || !fs::is_directory(full, ec)) return out;
    for (const auto& entry : fs::directory_iterator(full, ec)) {
        std::string p = entry.path().string();
        if (entry.is_directory(ec)) p.push_back('/');
        out.push_back(std::move(p));
    }
    return out;
}

FileUtils::Status FileUtils::readRaw(const std::string& fullPath, std::string& buffer) {
    buffer.clear();
    std::FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) return Status::OpenFailed;
    std::string data;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) data.append(chunk, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Status::ReadFailed;
    buffer = std::move(data);
    return Status::OK;
}

FileUtils::Status FileUtils::getContents(const std::string& filename, std::string& buffer) const {
    const std::string full = fullPathForFilename(filename);
    if (full.empty()) {
        buffer.clear();
        return Status::NotExists;
    }
    return readRaw(full, buffer);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string s;
    if (getContents(filename, s) != Status::OK) return {};
    return s;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string s;
    if (getContents(filename, s) != Status::OK) return {};
    return std::vector<uint8_t>(s.begin(), s.end());
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeFile(fullPath, data.data(), data.size(), std::ios::trunc);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    return writeFile(fullPath, data.data(), data.size(), std::ios::trunc);
}

bool FileUtils::addStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeFile(fullPath, data.data(), data.size(), std::ios::app);
}

bool FileUtils::addDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    return writeFile(fullPath, data.data(), data.size(), std::ios::app);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code ec;
    const bool removed = fs::remove(fullPath, ec);
    if (removed) {
        std::lock_guard lock(_mutex);
        _fullPathCache.clear();
    }
    return removed && !ec;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) const {
    std::error_code ec;
    fs::rename(oldFullPath, newFullPath, ec);
    if (ec) {
        Log::warning("cannot rename \"%s\" to \"%s\": %s", oldFullPath.c_str(), newFullPath.c_str(),
                     ec.message().c_str());
        return false;
    }
    std::lock_guard lock(_mutex);
    _fullPathCache.clear();
    return true;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldName, const std::string& newName) const {
    const std::string dir = withSlash(path);
    return renameFile(dir + oldName, dir + newName);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    fs::remove_all(path, ec);
    {
        std::lock_guard lock(_mutex);
        _fullPathCache.clear();
    }
    return !ec;
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(_mutex);
        path = _writablePath;
    }
    // Made on first use, so that callers can put files in it directly.
    std::error_code ec;
    if (!path.empty() && !fs::is_directory(path, ec)) {
        fs::create_directories(path, ec);
        if (ec) Log::warning("cannot create the writable folder \"%s\": %s", path.c_str(), ec.message().c_str());
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(_mutex);
    _writablePath = withSlash(path);
}

}  // namespace engine
