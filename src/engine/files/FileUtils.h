#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// File access with search paths. Every read goes through the virtual
// getContents, so a subclass installed with setDelegate (the resource layer)
// sees all of them. Safe to call from the loader thread.
class FileUtils {
public:
    // NotAFile: the path names a folder, a FIFO, a device or a socket.
    enum class Status { OK, NotExists, OpenFailed, ReadFailed, TooLarge, NotAFile };

    // The largest file of each kind a read accepts, by file name extension.
    // Far above what any game ships; they only stop a path that leads to
    // something endless or absurd from being read into memory.
    static constexpr int64_t MAX_DATA_FILE_SIZE = int64_t{256} << 20;   // .json, SpriteStudio files
    static constexpr int64_t MAX_IMAGE_FILE_SIZE = int64_t{256} << 20;  // .png, .jpg, .gif ...
    static constexpr int64_t MAX_SCRIPT_FILE_SIZE = int64_t{64} << 20;  // .js
    static constexpr int64_t MAX_FONT_FILE_SIZE = int64_t{256} << 20;   // .ttf, .otf, .ttc
    static constexpr int64_t MAX_SOUND_FILE_SIZE = int64_t{1} << 30;    // .ogg, .wav, .mp3
    static constexpr int64_t MAX_OTHER_FILE_SIZE = int64_t{1} << 30;    // anything else
    // The limit for a file name, with the name of its kind (for messages).
    static int64_t maxFileSizeFor(std::string_view filename, const char** kind = nullptr);

    virtual ~FileUtils() = default;

    static FileUtils* getInstance();
    // Replaces the instance (null restores a plain FileUtils on next use).
    static void setDelegate(std::unique_ptr<FileUtils> delegate);
    static void destroyInstance();

    // Search paths are tried in order, then the current folder; relative
    // search paths are taken from the current folder. Each ends with '/'.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // The full path of an existing file or folder, or "" when none is found.
    // Results are cached until purgeCachedEntries.
    std::string fullPathForFilename(const std::string& filename) const;
    void purgeCachedEntries();

    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path);
    int64_t getFileSize(const std::string& filename) const;
    std::vector<std::string> listFiles(const std::string& dirPath) const;

    // Reads a whole file; the path may be relative to the search paths.
    // Only regular files (also behind symbolic links) are read, and only up
    // to the limit of their kind; anything else is refused with a warning
    // naming the file. The string and data reads below go through it and
    // give empty results when it fails.
    virtual Status getContents(const std::string& filename, std::string& buffer) const;
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;

    bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    bool addStringToFile(const std::string& data, const std::string& fullPath) const;
    bool addDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool renameFile(const std::string& oldFullPath, const std::string& newFullPath) const;
    bool renameFile(const std::string& path, const std::string& oldName, const std::string& newName) const;
    bool createDirectory(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;

    // The folder the player may write to (ends with '/'), made when missing.
    // By default ${XDG_DATA_HOME:-~/.local/share}/zerv-player/.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

protected:
    FileUtils();
    // Reads a file at a resolved full path with no transformation (regular
    // files within their kind's limit only, see getContents).
    static Status readRaw(const std::string& fullPath, std::string& buffer);

private:
    friend struct FileUtilsAccess;
    static std::string withSlash(std::string path);

    mutable std::mutex _mutex;
    std::vector<std::string> _searchPaths;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;
};

}  // namespace engine
