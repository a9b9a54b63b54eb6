/*
 * Works on the path text alone, without asking the file system: join passes a name through
 * isInside, then appends it to a prefix that, as folderOf builds it, is empty or ends in '/', so
 * no separator is added.
 */
#include "data/ProjectPath.h"

#include "engine/base/Log.h"

namespace zerv::data {

std::string ProjectPath::folderOf(std::string_view projectFile) {
    const size_t last = projectFile.rfind('/');
    // With last at 0, last - 1 would wrap to npos and the second search would cover the whole
    // string.
    if (last == std::string_view::npos || last == 0) return {};
    const size_t previous = projectFile.rfind('/', last - 1);
    if (previous == std::string_view::npos) return {};
    return std::string(projectFile.substr(0, previous + 1));
}

bool ProjectPath::isInside(std::string_view fileName) {
    if (fileName.empty()) return true;
    if (fileName.front() == '/' || fileName.front() == '\\') return false;
    if (fileName.size() >= 2 && fileName[1] == ':') return false;  // "C:..."
    int depth = 0;
    size_t start = 0;
    while (start <= fileName.size()) {
        size_t end = fileName.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = fileName.size();
        const std::string_view part = fileName.substr(start, end - start);
        if (part == "..") {
            // Checked at every step, not at the end: "a/../../b" goes 1, 0, -1 and is refused,
            // though "b" would bring the depth back to 0.
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::string ProjectPath::join(std::string_view projectPath, std::string_view fileName,
                              std::string_view what) {
    if (!isInside(fileName)) {
        // The views need not be null-terminated, hence the explicit lengths.
        engine::Log::warning("%.*s: file name \"%.*s\" leaves the project folder; refused",
                             static_cast<int>(what.size()), what.data(), static_cast<int>(fileName.size()),
                             fileName.data());
        return {};
    }
    std::string path;
    path.reserve(projectPath.size() + fileName.size());
    path.append(projectPath).append(fileName);
    return path;
}

}  // namespace zerv::data
