// Every number of a game folder's files is read through JsonReader, with its
// kind: no runtime source calls rapidjson's unchecked number getters itself.
// (The reader's header makes most of them a compile error; GetInt and
// GetFloat are names other libraries use too, so they are looked for here.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/NumberKind.h"

namespace {

// 1048576 as "1,048,576", as the README writes numbers.
std::string grouped(double value) {
    if (value <= -1.7e308 || value >= 1.7e308) return "";
    const long long whole = static_cast<long long>(value);
    std::string digits = std::to_string(whole < 0 ? -whole : whole);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return (whole < 0 ? "-" : "") + digits;
}

TEST(RawNumberReads, TheReadmeListsEveryKindWithItsRange) {
    std::ifstream in(std::filesystem::path(ZERV_SOURCE_DIR) / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    for (const zerv::data::NumberKind& kind : zerv::data::NumberKind::all()) {
        const std::string lo = grouped(kind.lo);
        const std::string range = lo.empty() ? "any finite number" : lo + " to " + grouped(kind.hi);
        const std::string row = std::string("| ") + kind.name + " | " + range + " |";
        EXPECT_NE(readme.find(row), std::string::npos) << row;
    }
}

TEST(RawNumberReads, NoRuntimeSourceReadsAJsonNumberUnchecked) {
    const std::filesystem::path src = std::filesystem::path(ZERV_SOURCE_DIR) / "src";
    // rapidjson values are reached through "." or "->"; ImGui's storage
    // calls of the same names take an argument.
    const std::regex raw(R"((\.|->)\s*Get(Int|Uint|Int64|Uint64|Double|Float)\s*\(\s*\))");
    std::vector<std::string> found;
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string relative = std::filesystem::relative(entry.path(), src).generic_string();
        // The reader itself, and the engine layer, which reads no file of
        // a game's data (its sprite sheets are checked against their
        // texture).
        if (relative == "data/JsonReader.cpp" || relative.rfind("engine/", 0) == 0) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (std::regex_search(line, raw)) found.push_back(relative + ":" + std::to_string(number) + ": " + line);
        }
    }
    EXPECT_GT(files, 500u);
    std::ostringstream shown;
    for (const std::string& line : found) shown << line << "\n";
    EXPECT_TRUE(found.empty()) << shown.str();
}

}  // namespace
