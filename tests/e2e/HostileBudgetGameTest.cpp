// Counts in a game folder that are small one by one and add up, each given
// to the player in a copy of the demo with that one change, as a hostile
// folder would: an object of the first scene asking for two billion
// after-images, a scene of 3001 empty layers, tiles of 4096 x 1 under a
// scene of 1638 x 2912 screens, and a fountain of 64 emitters of the most
// particles one emitter holds (64 Mi particles). Each is cut down or
// refused with its line, the game plays on, and the player's processor
// time and the growth of its resident memory stay within the figures
// stated in the table (before these bounds the first three took 6 GB in
// 57 s, 5.2 GB in 60 s and 3.9 GB). The demo as it is runs the same way
// for the baseline, with no line.
//
// Processor time (every thread of the process, the GL driver's included) is
// counted, not time on the clock, so a loaded machine does not count
// against a case; the resident peak is lowered to the set of the moment
// before the player starts.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using namespace e2etest;

constexpr int64_t MIB = int64_t{1} << 20;
constexpr int TITLE_LOGO = 100;  // an object of the title, the first scene
constexpr int SPRAY = 303;       // the fountain's particle animation, in the garden

// Where a case plays the demo to: the title (the first scene), the field
// after START, or the garden behind the field's door.
enum class Reach { Title, AfterStart, Garden };

struct Row {
    const char* name;
    std::function<void(rapidjson::Document&)> edit;
    Reach reach;
    // Texts of the lines naming the project or a scene, one line each.
    std::vector<std::string> lines;
    double cpuSeconds;
    int64_t growthBytes;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

rapidjson::Value* findById(rapidjson::Value& list, int id) {
    for (rapidjson::Value& record : list.GetArray())
        if (record.HasMember("id") && record["id"].IsInt() && record["id"].GetInt() == id) return &record;
    return nullptr;
}

// The demo's project with the row's change.
std::string projectWith(const Row& row) {
    rapidjson::Document doc;
    doc.Parse(demoProjectJson().c_str());
    if (doc.HasParseError() || !doc.IsObject()) return "the demo's project does not parse";
    if (row.edit) row.edit(doc);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

void twoBillionAfterImages(rapidjson::Document& doc) {
    if (rapidjson::Value* logo = findById(doc["objectList"], TITLE_LOGO))
        (*logo)["afterimageCount"].SetInt(2000000000);
}

void threeThousandLayers(rapidjson::Document& doc) {
    rapidjson::Value* title = findById(doc["sceneList"], demo::TITLE);
    if (!title) return;
    for (int n = 2; n <= 3001; ++n) {
        rapidjson::Value key(("layer" + std::to_string(n)).c_str(), doc.GetAllocator());
        title->AddMember(key, rapidjson::Value(rapidjson::kObjectType), doc.GetAllocator());
    }
}

void wideTilesUnderAHugeField(rapidjson::Document& doc) {
    doc["tileWidth"].SetInt(4096);
    doc["tileHeight"].SetInt(1);
    if (rapidjson::Value* field = findById(doc["sceneList"], demo::FIELD)) {
        (*field)["horzScreenCount"].SetInt(1638);
        (*field)["vertScreenCount"].SetInt(2912);
    }
}

// 64 emitters of 1048576 particles: each is what one emitter may hold,
// together 128 times what a scene's emitters may.
void fountainOfManyEmitters(rapidjson::Document& doc) {
    rapidjson::Value* spray = findById(doc["animationList"], SPRAY);
    if (!spray) return;
    rapidjson::Value& emitters = (*spray)["particleList"];
    const rapidjson::Value first(emitters[0], doc.GetAllocator());
    emitters.Clear();
    for (int id = 1; id <= 64; ++id) {
        rapidjson::Value emitter(first, doc.GetAllocator());
        emitter["id"].SetInt(id);
        emitter["emitVolume"].SetInt(1048576);
        emitters.PushBack(emitter, doc.GetAllocator());
    }
}

// Budgets: 30 s of processor time for a run the demo does in about 4 s,
// and a resident growth of 256 MiB where the demo's run takes up to 60 MiB
// (the first in a process sets up GL) and the after-images' budget of an
// object kind is 64 MiB; 768 MiB for the layers, whose render textures
// stay within the 512 MiB all render textures share. All far below what any
// of them took unbounded.
const Row kRows[] = {
    {"TheDemoAsItIs", nullptr, Reach::Garden, {}, 30.0, 256 * MIB},
    // The logo keeps what 64 MiB of after-images holds.
    {"TwoBillionAfterImages",
     twoBillionAfterImages,
     Reach::Title,
     // Refused as read: no object keeps more after-images than a count
     // holds. The budget bounds what the counts it takes add up to.
     {"project.json: object 100: \"afterimageCount\" 2000000000 is outside 0 to 65536; read as 0"},
     30.0,
     256 * MIB},
    // 100 layers are read, one line; being plain, they draw straight and
    // take no render textures.
    {"ThreeThousandLayers",
     threeThousandLayers,
     Reach::Title,
     {"project.json: scene 100: \"layer101\" and the layers after it are not read: a scene has at most 100 "
      "layers"},
     30.0,
     768 * MIB},
    // 256 columns of 4096 by 1048320 rows of 1: the field is refused as it
    // is read, and START leads nowhere.
    {"WideTilesUnderAHugeField",
     wideTilesUnderAHugeField,
     Reach::AfterStart,
     {"project.json: scene 1: \"horzScreenCount\" 1638 and \"vertScreenCount\" 2912 make 268369920 tile "
      "cells a layer, more than 4194304; the scene is refused"},
     30.0,
     256 * MIB},
    // The first emitter made (the last listed) would pass 524288 particles:
    // none is made.
    {"FountainOfManyEmitters",
     fountainOfManyEmitters,
     Reach::Garden,
     {"scene 2: emitter 64 of particle effect 303 (1048576 particles) is not made"},
     30.0,
     256 * MIB},
};

class HostileBudgetGameTest : public DemoFixture, public ::testing::WithParamInterface<Row> {
protected:
    HostileBudgetGameTest() : DemoFixture(projectWith(GetParam())) {}

    // Plays the demo to where the row's change shows, then 120 frames more.
    void play(Reach reach) {
        if (reach == Reach::Garden) {
            ASSERT_NO_FATAL_FAILURE(startOnTheField());
            ASSERT_NO_FATAL_FAILURE(takeTheFieldDoor());
        } else {
            ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
            if (reach == Reach::AfterStart) {
                tap(GLFW_KEY_ENTER);
                runFrames(200);
            }
        }
        runFrames(120);
    }
};

TEST_P(HostileBudgetGameTest, IsCutDownWithOneLineWithinItsTimeAndMemory) {
    const Row& row = GetParam();
    testsupport::WarningCapture log;
    const testsupport::ResourceMeter meter;
    ASSERT_NO_FATAL_FAILURE(play(row.reach));
    const double cpu = meter.elapsedCpuSeconds();
    const int64_t growth = meter.growthBytes();
    std::cout << "[ measured ] " << row.name << ": " << cpu << " s of processor time, resident "
              << (meter.hasPeak() ? "peak" : "set") << " +" << growth / MIB << " MiB (budgets "
              << row.cpuSeconds << " s, " << row.growthBytes / MIB << " MiB)\n";
    EXPECT_LT(cpu, row.cpuSeconds);
    EXPECT_LT(growth, row.growthBytes + testsupport::ResourceMeter::FREED_HELD_BYTES) << growth / MIB << " MiB";
    if (row.reach == Reach::AfterStart) {
        EXPECT_EQ(currentSceneId(), demo::TITLE) << "the refused field is not entered";
    }

    // The lines naming the project file or a scene.
    const std::regex named(R"(project\.json:|(^|[^A-Za-z])scene \d+: )");
    std::vector<std::string> lines;
    for (const std::string& line : log.lines)
        if (std::regex_search(line, named)) lines.push_back(line);
    ASSERT_EQ(lines.size(), row.lines.size()) << log.all();
    for (const std::string& text : row.lines) {
        EXPECT_EQ(
            std::count_if(lines.begin(), lines.end(),
                          [&text](const std::string& line) { return line.find(text) != std::string::npos; }),
            1)
            << text << "\n"
            << log.all();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileBudgetGameTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
