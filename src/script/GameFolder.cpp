/*
 * Derives the absolute game folder from the project file's path, and tests whether a path really
 * lies inside a folder.
 */
#include "script/GameFolder.h"

#include <filesystem>
#include <system_error>

#include "app/GameManager.h"

namespace fs = std::filesystem;

std::string GameFolder::path() {
    const std::string& projectFile = GameManager::getInstance()->getProjectFilePath();
    if (projectFile.empty()) return {};
    std::string folder = GameManager::getProjectPathFromProjectFile(projectFile);
    std::error_code ec;
    // An empty folder stands for the current directory.
    fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec) return {};
    // Resolved as text only: "/games/a/../b" becomes "/games/b", and the slash is added next.
    std::string text = absolute.lexically_normal().string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

bool GameFolder::contains(const std::string& root, const std::string& path) {
    std::error_code ec;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    const fs::path realPath = fs::canonical(path, ec);
    if (ec) return false;
    // Compared part by part, so "/game2" is not inside "/game".
    auto part = realPath.begin();
    // The root itself counts as inside, since only the root's parts have to match.
    for (auto rootPart = realRoot.begin(); rootPart != realRoot.end(); ++rootPart, ++part) {
        if (part == realPath.end() || *part != *rootPart) return false;
    }
    return true;
}
