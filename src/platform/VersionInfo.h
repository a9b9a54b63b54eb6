#pragma once

#include <string>

namespace platform {

// The player's product name and version, fixed by the build.
class VersionInfo {
public:
    static std::string productName();
    static std::string productVersion();
};

}  // namespace platform
