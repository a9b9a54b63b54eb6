/*
 * Leaves the joining and the refusal of escaping paths to ProjectPath::join.
 */
#include "data/ResolveFilePath.h"

#include "data/ProjectPath.h"

namespace zerv::data {

std::string resolveFilePath(std::string path, const std::string& base) {
    return ProjectPath::join(base, path, "file path");
}

}  // namespace zerv::data
