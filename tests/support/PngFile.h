#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace testsupport {

// Writes a picture as an RGBA PNG file, rows from the top (width x height
// pixels); false when the file cannot be written.
bool writePngFile(const std::string& path, int width, int height, const std::vector<engine::Color4B>& pixels);

}  // namespace testsupport
