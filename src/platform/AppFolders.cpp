/*
 * Works out where one game's writable files go and makes those folders on request. A project file
 * path is reduced to a game name, which is joined to a data home taken from the environment or the
 * account database. Construction only builds strings; the disk is changed by the two ensure
 * methods alone.
 */
#include "platform/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fixed fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when no account matches, so found is tested too. The strings lie
    // in buffer, and the return copies the path out before buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

bool makeFolder(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code statusError;
    // Success means that a folder is there now, whatever ec says; ec only supplies the reason.
    if (fs::is_directory(path, statusError)) return true;
    if (error) *error = "cannot create folder \"" + path + "\": " + (ec ? ec.message() : "not a folder");
    return false;
}

}  // namespace

AppFolders::AppFolders(std::string dataHome, std::string gameName)
    : _gameName(std::move(gameName)),
      _applicationFolder(withSlash(withSlash(std::move(dataHome)) + "zerv-player/" + _gameName)),
      _saveFolder(_applicationFolder + "save/") {}

AppFolders AppFolders::forProject(const std::string& projectFile) {
    return AppFolders(dataHome(), gameFolderName(projectFile));
}

std::string AppFolders::dataHome() {
    // A relative XDG_DATA_HOME is invalid and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
    return homeFolder() + "/.local/share";
}

std::string AppFolders::gameFolderName(const std::string& projectFile) {
    std::error_code ec;
    fs::path path = projectFile.empty() ? fs::path("data/project.json") : fs::path(projectFile);
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    // Links in the existing part of the path are resolved, so a linked project takes the real
    // folder's name.
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) resolved = absolute.lexically_normal();

    fs::path folder = resolved.parent_path();
    if (folder.filename() == "data") {
        folder = folder.parent_path();
        if (folder.filename() == "Resources") folder = folder.parent_path();
    }
    std::string name = folder.filename().string();
    // For /data/project.json the walk ends at the root, whose filename is empty, so the result is
    // "game".
    if (name.empty() || name == "." || name == "..") return "game";
    return name;
}

bool AppFolders::ensureApplicationFolder(std::string* error) const { return makeFolder(_applicationFolder, error); }

bool AppFolders::ensureSaveFolder(std::string* error) const { return makeFolder(_saveFolder, error); }

}  // namespace platform
