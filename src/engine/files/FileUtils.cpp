/*
 * Finds, reads, writes and manages files through one shared object, which a delegate can replace.
 * Reads resolve a name with fullPathForFilename, which tries the search paths and then the current
 * folder and caches what it finds; readRaw then checks the file type and a size limit chosen by
 * extension. Writes, renames and removals take the path as given. _mutex guards the search paths,
 * the cache and the writable path, while a separate mutex guards the shared instance.
 */
#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"
#include "platform/AppFolders.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Built on first use, so that getInstance also works when called during the static initialisation
// of another source file.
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
    // Flushed here so that an error still hidden in the stream's buffer shows in the check below;
    // the destructor would drop it silently.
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

// The slot owns the object. The pointer is valid until setDelegate or destroyInstance replaces it;
// after destroyInstance the next call builds a new default object.
FileUtils* FileUtils::getInstance() {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot.reset(FileUtilsAccess::make());
    return slot.get();
}

void FileUtils::setDelegate(std::unique_ptr<FileUtils> delegate) {
    std::lock_guard lock(instanceMutex());
    // The old object is destroyed while the mutex is held, so a delegate's destructor must not
    // call getInstance.
    instanceSlot() = std::move(delegate);
}

void FileUtils::destroyInstance() { setDelegate(nullptr); }

std::string FileUtils::withSlash(std::string path) {
    // An empty path stays empty; a slash added to it would turn it into the root folder.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(_mutex);
    std::string p = withSlash(path);
    if (p.empty()) return;
    // A path already listed keeps its place, even when front is set.
    for (const auto& existing : _searchPaths)
        if (existing == p) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), p);
    else
        _searchPaths.push_back(p);
    // Names resolved earlier may now be found in another folder first, so the cached answers no
    // longer hold.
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
    // A hit is returned without looking at the disk, so changes made outside this class need
    // purgeCachedEntries.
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
    // A miss is not cached, so a file created later is found by the next call.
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

// Gives -1 when the name does not resolve or the size cannot be read, which keeps an empty file
// (0) distinct.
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
    // The order of the entries is unspecified, so a caller that needs one must sort. Folders are
    // told apart by their trailing slash.
    for (const auto& entry : fs::directory_iterator(full, ec)) {
        std::string p = entry.path().string();
        if (entry.is_directory(ec)) p.push_back('/');
        out.push_back(std::move(p));
    }
    return out;
}

namespace {

// The extension is stored in lower case without its dot, as maxFileSizeFor compares it with a
// lowercased name; the limit is in bytes.
struct FileKind {
    const char* extension;
    const char* kind;
    int64_t limit;
};

// clang-format off
constexpr std::array<FileKind, 20> FILE_KINDS = {{
    {"json", "data", FileUtils::MAX_DATA_FILE_SIZE},
    // Packed frame records, each read and checked when the file loads; far
    // more than the largest project makes.
    {"ssbp", "SpriteStudio", int64_t{64} << 20},
    {"sspj", "data", FileUtils::MAX_DATA_FILE_SIZE},
    {"ssae", "data", FileUtils::MAX_DATA_FILE_SIZE},
    {"ssce", "data", FileUtils::MAX_DATA_FILE_SIZE},
    {"ssee", "data", FileUtils::MAX_DATA_FILE_SIZE},
    {"png", "image", FileUtils::MAX_IMAGE_FILE_SIZE},
    {"jpg", "image", FileUtils::MAX_IMAGE_FILE_SIZE},
    {"jpeg", "image", FileUtils::MAX_IMAGE_FILE_SIZE},
    {"gif", "image", FileUtils::MAX_IMAGE_FILE_SIZE},
    {"bmp", "image", FileUtils::MAX_IMAGE_FILE_SIZE},
    {"webp", "image", FileUtils::MAX_IMAGE_FILE_SIZE},
    {"js", "script", FileUtils::MAX_SCRIPT_FILE_SIZE},
    {"ttf", "font", FileUtils::MAX_FONT_FILE_SIZE},
    {"otf", "font", FileUtils::MAX_FONT_FILE_SIZE},
    {"ttc", "font", FileUtils::MAX_FONT_FILE_SIZE},
    {"ogg", "sound", FileUtils::MAX_SOUND_FILE_SIZE},
    {"wav", "sound", FileUtils::MAX_SOUND_FILE_SIZE},
    {"mp3", "sound", FileUtils::MAX_SOUND_FILE_SIZE},
    {"m4a", "sound", FileUtils::MAX_SOUND_FILE_SIZE},
}};
// clang-format on

// Closes a descriptor when the read ends, whichever way.
class ScopedFd {
public:
    explicit ScopedFd(int fd) : _fd(fd) {}
    ~ScopedFd() {
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would close the same descriptor twice, and by then the number could belong to another
    // file.
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

const char* describeFileType(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

}  // namespace

int64_t FileUtils::maxFileSizeFor(std::string_view filename, const char** kind) {
    const size_t slash = filename.rfind('/');
    const size_t dot = filename.rfind('.');
    std::string extension;
    // The dot must follow the last slash: a/b.PNG gives png, while dir.v2/readme has no extension
    // and falls under the limit for other files.
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        // std::tolower is undefined for negative values, hence the cast of bytes above 127 to
        // unsigned char.
        for (const char c : filename.substr(dot + 1))
            extension.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    for (const FileKind& entry : FILE_KINDS) {
        if (extension == entry.extension) {
            if (kind) *kind = entry.kind;
            return entry.limit;
        }
    }
    if (kind) *kind = "other";
    return MAX_OTHER_FILE_SIZE;
}

FileUtils::Status FileUtils::readRaw(const std::string& fullPath, std::string& buffer) {
    // Cleared first and filled only on success, so a failure leaves the buffer empty and never
    // with part of a file.
    buffer.clear();
    // Non-blocking, so that opening a FIFO does not wait for a writer; the
    // type is then checked on the open file itself, after any symbolic link.
    const ScopedFd fd(::open(fullPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return Status::OpenFailed;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Status::ReadFailed;
    if (!S_ISREG(info.st_mode)) {
        Log::warning("\"%s\" is %s; only regular files are read", fullPath.c_str(),
                     describeFileType(info.st_mode));
        return Status::NotAFile;
    }
    const char* kind = nullptr;
    const int64_t limit = maxFileSizeFor(fullPath, &kind);
    const auto tooLarge = [&] {
        Log::warning("\"%s\" is larger than the %lld bytes allowed for %s files; not read", fullPath.c_str(),
                     static_cast<long long>(limit), kind);
        return Status::TooLarge;
    };
    // A file of exactly the limit is still read.
    if (info.st_size > limit) return tooLarge();

    // Reads to the end, but never past the limit: a file that grows while it
    // is read stops there too.
    std::string data;
    // The reported size is only a hint for the allocation: files under /proc, for example, report
    // 0 and still have content, so the loop reads until the end.
    data.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof(chunk));
        // A signal interrupted the read before any data arrived; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Status::ReadFailed;
        if (n == 0) break;
        data.append(chunk, static_cast<size_t>(n));
        // Checked after each chunk, so at most 65536 bytes beyond the limit are held before the
        // read gives up.
        if (static_cast<int64_t>(data.size()) > limit) return tooLarge();
    }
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
    // A failure and an empty file both give an empty string; getContents returns the status that
    // tells them apart.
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

// Append mode keeps the present content and creates the file when it is missing.
bool FileUtils::addStringToFile(const std::string& data, const std::string& fullPath) const {
    return writeFile(fullPath, data.data(), data.size(), std::ios::app);
}

bool FileUtils::addDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const {
    return writeFile(fullPath, data.data(), data.size(), std::ios::app);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
    std::error_code ec;
    // Gives false without an error when nothing was there, so removing a missing file reports
    // false. An empty folder is removed as well.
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
    // The cache may still map a name to the old path, or to a file that the rename has just
    // replaced.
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
    // Success is judged by the folder being there afterwards, because create_directories returns
    // false when it already existed.
    return fs::is_directory(path, ec);
}

bool FileUtils::removeDirectory(const std::string& path) const {
    std::error_code ec;
    // Deletes the folder with all its contents; a missing path is no error and gives true. The
    // cache is cleared even after a failure, since part of the tree may be gone.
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
        // The lock covers only the copy of the path, so the disk work below does not hold up other
        // threads.
        std::lock_guard lock(_mutex);
        path = _writablePath;
    }
    // Made on first use, so that callers can put files in it directly.
    std::error_code ec;
    if (!path.empty() && !fs::is_directory(path, ec)) {
        fs::create_directories(path, ec);
        if (ec) Log::warning("cannot create the writable folder \"%s\": %s", path.c_str(), ec.message().c_str());
    }
    // The path is returned even when the folder could not be created; the failure shows only in
    // the log and in later writes.
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(_mutex);
    // The slash lets callers append a file name directly to getWritablePath.
    _writablePath = withSlash(path);
}

}  // namespace engine
