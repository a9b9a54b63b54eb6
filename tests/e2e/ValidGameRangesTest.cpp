// Numbers a made game uses, through the player on the demo with one change
// each: none is refused. A 1-pixel picture stretched across the screen by
// its placement's scaling shows as a bar across the screen; an object
// scaled past a thousandfold at run time comes back from a save at its
// scale. Each row stays within its time and memory, the scale's top value
// too: a scaling sizes nothing by itself.
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlayVariableData.h"
#include "data/NumberKind.h"
#include "support/LogCapture.h"
#include "support/PngFile.h"
#include "support/ResourceMeter.h"

namespace {

using namespace e2etest;

constexpr int64_t MIB = int64_t{1} << 20;
constexpr int TITLE_LOGO = 100;
constexpr int BAR = 900;  // the picture, animation, object and placement the change adds
// The bar's feet, below the title's options: 1920 pixels to the right and
// 8 up from there.
constexpr float BAR_X = 0.0f, BAR_Y = 340.0f;
constexpr float BAR_MIDDLE_Y = BAR_Y - 4.0f;
constexpr float BAR_MIDDLE_X = 320.0f;
const engine::Color4B BAR_RED{255, 0, 0, 255};

// A copy of the record of `id` in the list, with the id `copyId`, appended.
rapidjson::Value& appendCopy(rapidjson::Document& doc, rapidjson::Value& list, int id, int copyId) {
    rapidjson::Value copy(*recordWithId(list, id), doc.GetAllocator());
    copy["id"].SetInt(copyId);
    list.PushBack(copy, doc.GetAllocator());
    return list[list.Size() - 1];
}

// The title gets a 1-pixel red picture (img/bar.png) as the title logo's
// twin, placed at (BAR_X, BAR_Y) with the scalings given, in percent.
// With width 2 the picture is img/bar2.png, 2 pixels wide: the middle of
// its feet is a whole pixel.
std::function<void(rapidjson::Document&)> barScaledBy(double scalingX, double scalingY, float x = BAR_X,
                                                      int width = 1) {
    return [scalingX, scalingY, x, width](rapidjson::Document& doc) {
        auto& a = doc.GetAllocator();
        rapidjson::Value& image = appendCopy(doc, doc["imageList"], TITLE_LOGO, BAR);
        image["filename"].SetString(width == 2 ? "img/bar2.png" : "img/bar.png", a);
        rapidjson::Value& animation = appendCopy(doc, doc["animationList"], TITLE_LOGO, BAR);
        animation["resourceInfoList"][0]["imageId"].SetInt(BAR);
        for (rapidjson::Value& motion : animation["motionList"].GetArray())
            for (rapidjson::Value& direction : motion["directionList"].GetArray()) {
                direction["imageWidth"].SetInt(width);
                direction["imageHeight"].SetInt(1);
            }
        appendCopy(doc, doc["objectList"], TITLE_LOGO, BAR)["animationId"].SetInt(BAR);
        rapidjson::Value& title = *recordWithId(doc["sceneList"], demo::TITLE);
        rapidjson::Value& placed = appendCopy(doc, title["scenePartList"], TITLE_LOGO, BAR);
        placed["objectId"].SetInt(BAR);
        placed["x"].SetDouble(x);
        placed["y"].SetDouble(BAR_Y);
        placed["scalingX"].SetDouble(scalingX);
        placed["scalingY"].SetDouble(scalingY);
    };
}

enum class Play {
    BarOnTheTitle,          // the bar shows across the title
    BarAroundItsFeet,       // the bar grows from its placed point, its feet's middle
    ScaledHeroSavedLoaded,  // the field's hero scaled, saved and loaded
};

struct Row {
    const char* name;
    std::function<void(rapidjson::Document&)> edit;
    Play play;
    // The hero's scale, in percent, set at run time through its scaling
    // variables.
    double heroScalingX = 100.0, heroScalingY = 100.0;
    // Lines a load may tell: positions past the coordinates a float tells
    // apart, where a hero at the top scaling pushes what it overlaps.
    bool farPositionsRefused = false;
    double cpuSeconds = 30.0;
    int64_t growthBytes = 256 * MIB;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// Budgets: 30 s of processor time for runs the demo does in a few
// seconds, and a resident growth of 256 MiB where the demo's run takes up
// to 60 MiB (the first in a process sets up GL). A scale that sized a
// texture, a grid or a loop by itself would pass both by far.
const Row kRows[] = {
    // 192,000 % of 1 pixel: 1920 pixels, across the 640 of the screen.
    {"APicturePlacedAt192000Percent", barScaledBy(192000.0, 800.0), Play::BarOnTheTitle},
    // 9,600 % of 2 pixels placed at the screen's middle: the picture's
    // origin is the middle of its feet, and the bar grows from there, 96
    // pixels either way and 8 up.
    {"APictureScaledGrowsFromItsPlacedPoint", barScaledBy(9600.0, 800.0, BAR_MIDDLE_X, 2),
     Play::BarAroundItsFeet},
    // The top of the scalings: still a bar, at no cost of its own.
    {"APicturePlacedAtTheTopScaling", barScaledBy(zerv::data::NumberKind::Scaling.hi, 800.0),
     Play::BarOnTheTitle},
    {"AnObjectScaledPastAThousandfoldAtRunTime", nullptr, Play::ScaledHeroSavedLoaded, 150000.0, 120000.0},
    {"AnObjectScaledToTheTopAtRunTime", nullptr, Play::ScaledHeroSavedLoaded,
     zerv::data::NumberKind::Scaling.hi, -zerv::data::NumberKind::Scaling.hi, true},
};

class ValidGameRangesTest : public DemoFixture, public ::testing::WithParamInterface<Row> {
protected:
    ValidGameRangesTest() : DemoFixture(editedDemoProject(GetParam().edit)) {}

    void editCopy(const std::string& folder) override {
        ASSERT_TRUE(testsupport::writePngFile(folder + "img/bar.png", 1, 1, {BAR_RED}));
        ASSERT_TRUE(testsupport::writePngFile(folder + "img/bar2.png", 2, 1, {BAR_RED, BAR_RED}));
    }

    static zerv::Object* only(int objectId) {
        const std::vector<zerv::Object*> found = objectsOf(objectId);
        return found.size() == 1 ? found.front() : nullptr;
    }
    static zerv::data::PlayVariableData* variableOf(zerv::Object* object,
                                                    zerv::data::EnumObjectSystemVariable id) {
        return object->getPlayObjectData()->getVariableData(static_cast<int>(id));
    }

    // The title's window row through the bar's middle: every pixel of it
    // is the bar's red.
    void expectTheBarAcrossTheScreen() {
        const std::vector<engine::Color4B> pixels = readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
        const int row = demo::SCREEN_HEIGHT - 1 - static_cast<int>(BAR_MIDDLE_Y);
        int red = 0;
        for (int x = 0; x < demo::SCREEN_WIDTH; ++x) {
            const engine::Color4B c =
                pixels[static_cast<size_t>(row) * demo::SCREEN_WIDTH + static_cast<size_t>(x)];
            red += c.r >= 250 && c.g <= 5 && c.b <= 5;
        }
        EXPECT_EQ(red, demo::SCREEN_WIDTH) << "the bar's pixels in the row across the screen";
        // Above and below it the title's background shows.
        for (const float y : {BAR_Y - 14.0f, BAR_Y + 6.0f}) {
            const int other = demo::SCREEN_HEIGHT - 1 - static_cast<int>(y);
            const engine::Color4B c = pixels[static_cast<size_t>(other) * demo::SCREEN_WIDTH + 8];
            EXPECT_LT(c.r, 100) << "beside the bar, at y " << y;
        }
    }

    // The row through the bar's middle is red from 96 pixels left of its
    // placed point to 96 right of it, and not beyond; the rows 8 up and
    // 1 below its feet are not.
    void expectTheBarAroundItsFeet() {
        const std::vector<engine::Color4B> pixels = readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
        auto red = [&pixels](int x, float y) {
            const int row = demo::SCREEN_HEIGHT - 1 - static_cast<int>(y);
            const engine::Color4B c =
                pixels[static_cast<size_t>(row) * demo::SCREEN_WIDTH + static_cast<size_t>(x)];
            return c.r >= 250 && c.g <= 5 && c.b <= 5;
        };
        const int left = static_cast<int>(BAR_MIDDLE_X) - 96, right = static_cast<int>(BAR_MIDDLE_X) + 96;
        int inside = 0;
        for (int x = left; x < right; ++x) inside += red(x, BAR_MIDDLE_Y);
        EXPECT_EQ(inside, right - left) << "the bar's pixels from its left end to its right end";
        for (const int x : {left - 2, right + 1})
            EXPECT_FALSE(red(x, BAR_MIDDLE_Y)) << "beside the bar, at x " << x;
        for (const float y : {BAR_Y - 9.0f, BAR_Y + 1.0f})
            EXPECT_FALSE(red(static_cast<int>(BAR_MIDDLE_X), y)) << "above or below the bar, at y " << y;
        EXPECT_TRUE(red(left, BAR_Y - 8.0f)) << "the bar's top row";
        EXPECT_TRUE(red(right - 1, BAR_Y - 1.0f)) << "the bar's bottom row";
    }

    // The hero is scaled through its scaling variables, as a game's command
    // or script does; the game saves to slot 1 (what the crystal's commands
    // do), the hero is scaled back, and the game loads the save: the hero,
    // made anew from its record, comes back at its scale and plays on.
    void scaleSaveAndLoadTheHero(double scalingX, double scalingY) {
        using zerv::data::EnumObjectSystemVariable;
        ASSERT_NO_FATAL_FAILURE(startOnTheField());
        zerv::Object* h = hero();
        ASSERT_NE(h, nullptr);
        ASSERT_GT(runUntil(120, [h] { return h->getOnFloor(); }), 0);
        variableOf(h, EnumObjectSystemVariable::ScalingX)->setValue(scalingX);
        variableOf(h, EnumObjectSystemVariable::ScalingY)->setValue(scalingY);
        runFrames(2);
        const engine::Vec2 scale(static_cast<float>(scalingX * 0.01), static_cast<float>(scalingY * 0.01));
        ASSERT_EQ(engine::Vec2(h->getScaleX(), h->getScaleY()), scale) << "scaled at run time";

        zerv::data::PlayData* play = GameManager::getInstance()->getPlayData();
        play->getCommonVariableData(static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot))
            ->setValue(1);
        play->getCommonSwitchData(static_cast<int>(zerv::data::EnumProjectSystemSwitch::SaveFile))
            ->setValue(true);
        runFrames(2);
        const std::string slot = GameManager::getInstance()->getSaveFilePath(1);
        ASSERT_TRUE(std::filesystem::exists(slot)) << "the game saved";
        variableOf(h, EnumObjectSystemVariable::ScalingX)->setValue(100.0);
        variableOf(h, EnumObjectSystemVariable::ScalingY)->setValue(100.0);
        runFrames(2);
        ASSERT_EQ(h->getScaleX(), 1.0f);

        play->getCommonSwitchData(static_cast<int>(zerv::data::EnumProjectSystemSwitch::LoadFile))
            ->setValue(true);
        ASSERT_GT(runUntil(120, [] { return currentSceneId() == demo::FIELD && !changing(); }), 0);
        for (int frame = 0; frame < 60; ++frame) {
            runFrames(1);
            zerv::Object* back = hero();
            ASSERT_NE(back, nullptr) << "frame " << frame;
            ASSERT_EQ(engine::Vec2(back->getScaleX(), back->getScaleY()), scale)
                << "loaded back at its scale, frame " << frame;
        }
        EXPECT_EQ(variableOf(hero(), EnumObjectSystemVariable::ScalingX)->getValue(), scalingX);
        EXPECT_EQ(variableOf(hero(), EnumObjectSystemVariable::ScalingY)->getValue(), scalingY);
    }
};

TEST_P(ValidGameRangesTest, PlaysAsMadeWithNoLineWithinItsTimeAndMemory) {
    const Row& row = GetParam();
    testsupport::LogCapture log(testsupport::LogCapture::Filter::WarningsAndErrors);
    const testsupport::ResourceMeter meter;
    if (row.play == Play::BarOnTheTitle) {
        ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
        ASSERT_NE(only(BAR), nullptr);
        ASSERT_NO_FATAL_FAILURE(expectTheBarAcrossTheScreen());
        runFrames(120);
        ASSERT_NO_FATAL_FAILURE(expectTheBarAcrossTheScreen());
    } else if (row.play == Play::BarAroundItsFeet) {
        ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
        ASSERT_NE(only(BAR), nullptr);
        ASSERT_NO_FATAL_FAILURE(expectTheBarAroundItsFeet());
    } else {
        ASSERT_NO_FATAL_FAILURE(scaleSaveAndLoadTheHero(row.heroScalingX, row.heroScalingY));
    }
    const double cpu = meter.elapsedCpuSeconds();
    const int64_t growth = meter.growthBytes();
    std::cout << "[ measured ] " << row.name << ": " << cpu << " s of processor time, resident "
              << (meter.hasPeak() ? "peak" : "set") << " +" << growth / MIB << " MiB (budgets "
              << row.cpuSeconds << " s, " << row.growthBytes / MIB << " MiB)\n";
    EXPECT_LT(cpu, row.cpuSeconds);
    EXPECT_LT(growth, row.growthBytes + testsupport::ResourceMeter::FREED_HELD_BYTES)
        << growth / MIB << " MiB";
    EXPECT_EQ(log.count("\"sx\""), 0) << log.all();
    EXPECT_EQ(log.count("\"sy\""), 0) << log.all();
    EXPECT_EQ(log.count("is outside"), log.count("\"px\"") + log.count("\"py\"")) << log.all();
    if (!row.farPositionsRefused) {
        EXPECT_EQ(log.count("is outside"), 0) << log.all();
    }
    EXPECT_EQ(consoleErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, ValidGameRangesTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
