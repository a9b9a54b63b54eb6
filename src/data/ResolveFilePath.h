#pragma once

#include <string>

namespace zerv::data {

// The openable path of a file named by the project (the plugin loader's
// plugin scripts, with the project folder path as base): base followed
// directly by path, no separator inserted. A path that would leave the
// project folder (absolute, with a drive letter, or climbing above base with
// "..") is refused with a warning and gives "".
std::string resolveFilePath(std::string path, const std::string& base);

}  // namespace zerv::data
