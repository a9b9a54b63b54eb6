#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "AppTestSupport.h"
#include "app/ConfigFile.h"
#include "app/JsonFile.h"
#include "data/JsonReader.h"
#include "data/PlayData.h"
#include "data/PlayVariableData.h"

namespace {

using zerv::data::PlayData;

// A variable may hold a number that is not finite on purpose (a division
// by zero gives NaN): the files the player writes keep it.
TEST(JsonFile, NumbersThatAreNotFiniteSurviveASaveAndReload) {
    apptest::TempDir dir;
    const engine::RefPtr<PlayData> playData = PlayData::create(nullptr);
    constexpr double infinity = std::numeric_limits<double>::infinity();
    playData->getCommonVariableData(12)->setValue(std::nan(""));
    playData->getCommonVariableData(13)->setValue(infinity);
    playData->getCommonVariableData(11)->setValue(-infinity);

    rapidjson::Document document(rapidjson::kObjectType);
    document.AddMember("playData", playData->saveData(document.GetAllocator()), document.GetAllocator());
    document.AddMember("after", true, document.GetAllocator());
    const std::string path = dir.path() + "config.json";
    ASSERT_TRUE(ConfigFile::write(path, document));
    // The whole document, not cut at the first such number.
    const std::string text = apptest::readFile(path);
    EXPECT_NE(text.find("\"value\": NaN"), std::string::npos) << text;
    EXPECT_NE(text.find("\"value\": Infinity"), std::string::npos) << text;
    EXPECT_NE(text.find("\"value\": -Infinity"), std::string::npos) << text;
    EXPECT_NE(text.find("\"after\": true"), std::string::npos) << text;

    rapidjson::Document read;
    ASSERT_TRUE(ConfigFile::read(path, read));
    const engine::RefPtr<PlayData> loaded = PlayData::create(nullptr);
    ASSERT_TRUE(loaded->loadData(read["playData"], true, true, true));
    EXPECT_TRUE(std::isnan(loaded->getCommonVariableData(12)->getValue()));
    EXPECT_EQ(loaded->getCommonVariableData(13)->getValue(), infinity);
    EXPECT_EQ(loaded->getCommonVariableData(11)->getValue(), -infinity);
}

TEST(JsonFile, ProjectFilesStayPlainJson) {
    // Only the player's own files may hold the non-finite forms.
    rapidjson::Document document;
    EXPECT_TRUE(JsonFile::parse("{\"v\": NaN}", document, "written"));
    apptest::LogCapture log;
    EXPECT_FALSE(zerv::data::JsonReader::parse("{\"v\": NaN}", document, "project"));
    EXPECT_TRUE(log.contains("project: JSON parse error"));
}

}  // namespace
