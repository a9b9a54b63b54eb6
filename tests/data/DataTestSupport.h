#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace zerv::data::test {

inline rapidjson::Document parseJson(std::string_view text) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    EXPECT_FALSE(doc.HasParseError()) << "test JSON does not parse: " << text;
    return doc;
}

inline std::string readFixture(const std::string& relative) {
    std::ifstream in(std::string(ZERV_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        _previous = engine::Log::setSink(
            [this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::Log::setSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(std::string_view text) const {
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    engine::Log::Sink _previous;
};

}  // namespace zerv::data::test
