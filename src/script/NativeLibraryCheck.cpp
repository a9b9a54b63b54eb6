#include "script/NativeLibraryCheck.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "platform/ElfFile.h"
#include "script/GameFolder.h"

namespace fs = std::filesystem;

namespace {

// The folder part of a path, as the loader takes it for $ORIGIN.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name or search path with "$ORIGIN" (or "${ORIGIN}") put in; false when
// it holds another token ($LIB, $PLATFORM) the player does not follow.
bool expandOrigin(const std::string& text, const std::string& origin, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '$') {
            out += text[i++];
            continue;
        }
        if (text.compare(i, 7, "$ORIGIN") == 0) {
            out += origin;
            i += 7;
        } else if (text.compare(i, 9, "${ORIGIN}") == 0) {
            out += origin;
            i += 9;
        } else {
            return false;
        }
    }
    return true;
}

// A relative folder is the loader's: relative to the working folder.
std::string absoluteOf(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
    return ec ? path : absolute.lexically_normal().string();
}

// True when path, as written (links not followed), lies inside folder.
bool liesIn(const std::string& folder, const std::string& path) {
    const fs::path root = fs::path(absoluteOf(folder));
    const fs::path inner = fs::path(absoluteOf(path));
    auto part = inner.begin();
    for (auto rootPart = root.begin(); rootPart != root.end(); ++rootPart, ++part) {
        if (rootPart->empty()) continue;  // a trailing separator
        if (part == inner.end() || *part != *rootPart) return false;
    }
    return true;
}

class Walk {
public:
    explicit Walk(std::string gameFolder) : _game(std::move(gameFolder)) {}

    // Checks the library at path (found under its name by the library
    // `user`, or the plugin itself) and what it needs.
    std::string visit(const std::string& path, int depth, const std::vector<std::string>& inheritedRpath) {
        std::error_code ec;
        const std::string real = fs::canonical(path, ec).string();
        if (ec) return "cannot read " + fileNameOf(path);
        if (!_seen.insert(real).second) return {};
        if (_seen.size() > NativeLibraryCheck::MAX_LIBRARIES)
            return "it pulls in more than " + std::to_string(NativeLibraryCheck::MAX_LIBRARIES) +
                   " libraries from the game folder";
        if (std::string reason = platform::ElfFile::checkSharedObject(path); !reason.empty())
            return depth == 0 ? reason : "its library " + fileNameOf(path) + " is not whole: " + reason;
        platform::ElfFile::Dynamic dynamic;
        if (std::string reason = platform::ElfFile::readDynamic(path, dynamic); !reason.empty()) return reason;
        if (dynamic.needed.empty()) return {};

        const std::string origin = folderOf(path);
        std::vector<std::string> runPath;
        std::vector<std::string> rpath;
        if (std::string reason = folders(dynamic.runPath, origin, path, runPath); !reason.empty()) return reason;
        if (std::string reason = folders(dynamic.rpath, origin, path, rpath); !reason.empty()) return reason;
        // A library with a RUNPATH has no RPATH of its own; the RPATHs of the
        // chain that pulled it in are searched only for a library without a
        // RUNPATH, and are passed on either way.
        std::vector<std::string> chain = dynamic.hasRunPath ? std::vector<std::string>() : rpath;
        chain.insert(chain.end(), inheritedRpath.begin(), inheritedRpath.end());
        std::vector<std::string> search = dynamic.hasRunPath ? std::vector<std::string>() : chain;
        search.insert(search.end(), _libraryPath.begin(), _libraryPath.end());
        search.insert(search.end(), runPath.begin(), runPath.end());

        for (const std::string& name : dynamic.needed) {
            std::string expanded;
            if (!expandOrigin(name, origin, expanded))
                return fileNameOf(path) + " names a library through a token other than $ORIGIN";
            std::vector<std::string> candidates;
            if (expanded.find('/') != std::string::npos) {
                candidates.push_back(absoluteOf(expanded));
            } else {
                for (const std::string& folder : search) candidates.push_back(folder + "/" + expanded);
            }
            if (std::string reason = take(candidates, depth, chain); !reason.empty()) return reason;
        }
        return {};
    }

    void setLibraryPath(const char* text) {
        if (!text) return;
        std::string entry;
        for (const char* c = text;; ++c) {
            if (*c == ':' || *c == ';' || *c == '\0') {
                if (_libraryPath.size() < NativeLibraryCheck::MAX_SEARCH_FOLDERS)
                    _libraryPath.push_back(absoluteOf(entry));
                entry.clear();
                if (*c == '\0') break;
            } else {
                entry += *c;
            }
        }
    }

private:
    // The folders of a search path, with $ORIGIN put in.
    std::string folders(const std::string& text, const std::string& origin, const std::string& path,
                        std::vector<std::string>& out) const {
        if (text.empty()) return {};
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(':', start);
            if (end == std::string::npos) end = text.size();
            std::string folder;
            if (!expandOrigin(text.substr(start, end - start), origin, folder))
                return "the search path of " + fileNameOf(path) + " uses a token other than $ORIGIN";
            if (out.size() >= NativeLibraryCheck::MAX_SEARCH_FOLDERS)
                return "the search path of " + fileNameOf(path) + " lists more than " +
                       std::to_string(NativeLibraryCheck::MAX_SEARCH_FOLDERS) + " folders";
            out.push_back(absoluteOf(folder));
            start = end + 1;
        }
        return {};
    }

    // The first candidate that exists is the loader's pick.
    std::string take(const std::vector<std::string>& candidates, int depth, const std::vector<std::string>& rpath) {
        for (const std::string& candidate : candidates) {
            if (++_looks > NativeLibraryCheck::MAX_LOOKS)
                return "its libraries take more than " + std::to_string(NativeLibraryCheck::MAX_LOOKS) +
                       " places to look in";
            struct stat info {};
            if (::stat(candidate.c_str(), &info) != 0) continue;
            const bool inGame = GameFolder::contains(_game, candidate);
            if (!inGame) {
                // Named in the game folder but leading out of it.
                if (liesIn(_game, candidate))
                    return "its library " + fileNameOf(candidate) + " leads outside the game folder";
                return {};
            }
            if (!S_ISREG(info.st_mode)) return "its library " + fileNameOf(candidate) + " is not a file";
            if (depth + 1 > NativeLibraryCheck::MAX_DEPTH)
                return "its libraries need libraries more than " + std::to_string(NativeLibraryCheck::MAX_DEPTH) +
                       " deep";
            return visit(candidate, depth + 1, rpath);
        }
        return {};
    }

    std::string _game;
    std::set<std::string> _seen;
    size_t _looks = 0;
    std::vector<std::string> _libraryPath;
};

}  // namespace

std::string NativeLibraryCheck::check(const std::string& path, const std::string& gameFolder) {
    Walk walk(gameFolder);
    walk.setLibraryPath(std::getenv("LD_LIBRARY_PATH"));
    return walk.visit(path, 0, {});
}
