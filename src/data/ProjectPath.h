#pragma once

#include <string>
#include <string_view>

namespace zerv::data {

// File names that come from project data, kept inside the project folder.
class ProjectPath {
public:
    // The project folder path of a project file: everything up to and
    // including its second-to-last '/' ("games/demo/data/project.json" gives
    // "games/demo/", "data/project.json" gives ""). Records prefix it directly
    // to the file names they read.
    static std::string folderOf(std::string_view projectFile);

    // True when a file name from the project stays inside the project folder:
    // not absolute, no drive letter, and no ".." that climbs above the folder
    // ('/' and '\' both count as separators here).
    static bool isInside(std::string_view fileName);

    // projectPath followed directly by fileName; "" with a warning naming
    // `what` when the name would leave the project folder.
    static std::string join(std::string_view projectPath, std::string_view fileName, std::string_view what);
};

}  // namespace zerv::data
