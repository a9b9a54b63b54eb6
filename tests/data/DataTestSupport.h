/*
 * Helpers for the data tests: one turns literal JSON into a document, the other loads a fixture
 * file whole. Both report trouble as a non-fatal test failure, so the calling test carries on with
 * whatever was returned.
 */
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "support/LogCapture.h"

namespace zerv::data::test {

inline rapidjson::Document parseJson(std::string_view text) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    EXPECT_FALSE(doc.HasParseError()) << "test JSON does not parse: " << text;
    return doc;
}

inline std::string readFixture(const std::string& relative) {
    // Binary mode keeps the bytes as stored, without line ending translation.
    std::ifstream in(std::string(ZERV_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using LogCapture = testsupport::LogCapture;

}  // namespace zerv::data::test
