// Loading a large project file: rapidjson's bare parse of the text against
// the player's parse and the building of the project definition from it.
//
// The generated project (about 20 MB) has hundreds of folders of variables,
// switches and texts (four languages each), long screen-effect lists, object
// groups and particle images: the records the project root reads so far.
// The second one is the demo's project with every record list (scenes,
// objects, animations, images, sounds, portals...) repeated a hundred times
// under new ids: the shape of a real game.
//
// Each load case reports "ratio_to_parse": its best CPU time over that of
// rapidjson's bare parse of the same text, measured beside it in the same
// run (goal: within 1.5 for the demo-shaped project). CPU time of the
// thread, so other work on a shared machine counts for little.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "data/JsonReader.h"
#include "data/ProjectData.h"

namespace {

using zerv::data::JsonReader;
using zerv::data::ProjectData;

constexpr int kFolders = 300;
constexpr int kPerFolder = 100;
constexpr const char* kLanguages[] = {"en_US", "ja_JP", "zh_CN", "fr_FR"};

class ProjectWriter {
public:
    std::string text;

    void raw(const char* s) { text += s; }
    void format(const char* fmt, auto... args) {
        char buffer[512];
        const int n = std::snprintf(buffer, sizeof(buffer), fmt, args...);
        text.append(buffer, static_cast<size_t>(n));
    }

    // A folder of kPerFolder leaves, every tenth of them in a nested folder.
    template <class Leaf>
    void folderList(const char* key, int idBase, Leaf leaf) {
        format("\"%s\": [", key);
        int id = 1;
        for (int f = 0; f < kFolders; ++f) {
            if (f) raw(",");
            format("{\"id\": %d, \"name\": \"Folder %d\", \"folder\": true, \"children\": [", idBase + f, f);
            for (int i = 0; i < kPerFolder; ++i, ++id) {
                if (i) raw(",");
                if (i % 10 == 9) {
                    format("{\"id\": %d, \"name\": \"Nested %d\", \"folder\": true, \"children\": [",
                           idBase * 2 + id, id);
                    leaf(id);
                    raw("]}");
                } else {
                    leaf(id);
                }
            }
            raw("]}");
        }
        raw("],\n");
    }
};

std::string makeProject() {
    ProjectWriter w;
    w.text.reserve(24u << 20);
    w.raw(
        "{\"gameIcon\": \"icon.png\", \"gameType\": 1, \"playerCount\": 2, \"tileWidth\": 32, "
        "\"tileHeight\": 32,"
        "\"screenWidth\": 1280, \"screenHeight\": 720, \"screenSettings\": 0, \"magnifyWindow\": true,"
        "\"windowMagnification\": 2, \"displayMenuBar\": false, \"displayMousePointer\": true,"
        "\"loadingSceneId\": 3,\n");
    w.raw("\"screenEffectValueList\": [");
    for (int i = 0; i < 20000; ++i) w.format("%s%d.%03d", i ? "," : "", i % 97, i % 1000);
    w.raw("],\n\"screenEffectFlagList\": [");
    for (int i = 0; i < 20000; ++i) w.format("%s%s", i ? "," : "", i % 3 ? "true" : "false");
    w.raw(
        "],\n\"gameInformation\": {\"title\": \"Benchmark\", \"author\": \"Zerv\", \"genre\": \"Action\","
        "\"description\": \"A generated project\", \"language\": [\"en_US\", \"ja_JP\", \"zh_CN\", "
        "\"fr_FR\"],"
        "\"mainLanguage\": \"en_US\"},\n");
    w.raw("\"soundSetting\": {\"bgmVolume\": 90, \"seVolume\": 80, \"voiceVolume\": 70},\n");
    w.raw(
        "\"actionProgramSetting\": {\"autoApart\": true, \"gridShow\": true, \"gridMagnet\": true,"
        "\"actionIconHide\": false, \"memo\": \"\"},\n");
    w.folderList("variableList", 1000000, [&](int id) {
        w.format(
            "{\"id\": %d, \"name\": \"Variable %d\", \"folder\": false, \"initialValue\": %d.5,"
            " \"toBeSaved\": %s, \"memo\": \"counts something in stage %d\"}",
            id, id, id % 1000, id % 2 ? "true" : "false", id % 40);
    });
    w.folderList("switchList", 1000000, [&](int id) {
        w.format(
            "{\"id\": %d, \"name\": \"Switch %d\", \"folder\": false, \"initialValue\": %s,"
            " \"toBeSaved\": %s, \"memo\": \"opens door %d\"}",
            id, id, id % 3 ? "false" : "true", id % 2 ? "true" : "false", id);
    });
    w.folderList("textList", 1000000, [&](int id) {
        w.format(
            "{\"id\": %d, \"name\": \"Text %d\", \"folder\": false, \"fontId\": %d, \"letterSpacing\": 1,"
            " \"lineSpacing\": 4, \"text\": {",
            id, id, id % 5);
        for (int l = 0; l < 4; ++l) {
            w.format("%s\"%s\": \"Line %d of the story in %s: \\\\V[%d] coins collected so far.\"",
                     l ? ", " : "", kLanguages[l], id, kLanguages[l], id % 100);
        }
        w.raw("}}");
    });
    w.raw(
        "\"objectActionProgramSettings\": {\"autoApart\": false, \"gridShow\": true, \"gridMagnet\": false,"
        "\"actionIconHide\": true, \"memo\": \"\"},\n");
    w.raw("\"animParticleImageList\": [");
    for (int i = 1; i <= 5000; ++i) {
        w.format(i % 2 ? "%s{\"id\": %d, \"filename\": \"particle.png\"}" : "%s%d", i > 1 ? "," : "", i);
    }
    w.raw("],\n\"transitionFlow\": {}, \"transitionPortalList\": [],\n\"playerCharacter\": [");
    for (int p = 0; p < 4; ++p) {
        w.raw(p ? ",[" : "[");
        for (int i = 0; i < 1000; ++i) w.format("%s%d", i ? "," : "", i + p);
        w.raw("]");
    }
    w.raw("],\n\"pluginList\": [],\n\"objectGroup\": [");
    for (int i = 0; i < 20000; ++i) w.format("%s\"Group %d\"", i ? "," : "", i);
    w.raw("]}\n");
    return w.text;
}

// The demo's project with each list of records repeated kCopies times, the
// copies' ids moved past the originals' so every record stays its own.
constexpr int kCopies = 100;
constexpr int kIdStride = 1000000;

std::string makeDemoShapedProject() {
    std::ifstream file(std::string(ZERV_SOURCE_DIR) + "/games/demo/data/project.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (!doc.IsObject()) return {};
    auto& alloc = doc.GetAllocator();
    for (auto& member : doc.GetObject()) {
        if (!member.value.IsArray() || member.value.Empty() || !member.value[0].IsObject()) continue;
        rapidjson::Value& list = member.value;
        const rapidjson::SizeType originals = list.Size();
        for (int copy = 1; copy < kCopies; ++copy) {
            for (rapidjson::SizeType i = 0; i < originals; ++i) {
                rapidjson::Value record(list[i], alloc);
                if (record.IsObject() && record.HasMember("id") && record["id"].IsInt())
                    record["id"].SetInt(record["id"].GetInt() + copy * kIdStride);
                list.PushBack(record, alloc);
            }
        }
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The two projects: 0 the generated lists, 1 the demo-shaped one.
const std::string& project(int which = 0) {
    static const std::string lists = makeProject();
    static const std::string demo = makeDemoShapedProject();
    return which ? demo : lists;
}

void setBytes(benchmark::State& state, int which) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(project(which).size()));
    state.counters["MB"] = static_cast<double>(project(which).size()) / (1 << 20);
}

// Seconds per bare rapidjson parse of a project, measured once per project
// beside the load cases so their ratio shares the run's conditions.
double bareParseSeconds(int which) {
    static double seconds[2] = {0, 0};
    if (seconds[which] == 0) {
        const std::string& text = project(which);
        double best = 1e30;
        for (int round = 0; round < 15; ++round) {
            const double start = threadSeconds();
            rapidjson::Document doc;
            doc.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(doc);
            best = std::min(best, threadSeconds() - start);
        }
        seconds[which] = best;
    }
    return seconds[which];
}

void reportRatio(benchmark::State& state, int which, double bestSeconds) {
    state.counters["ratio_to_parse"] = bestSeconds / bareParseSeconds(which);
}

// rapidjson's own parse of the text into a document: the reference.
void BM_BareParse(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::string& text = project(which);
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        if (doc.HasParseError()) state.SkipWithError("generated project does not parse");
        benchmark::DoNotOptimize(doc);
    }
    setBytes(state, which);
}
BENCHMARK(BM_BareParse)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The player's parse (with its nesting limit).
void BM_PlayerParse(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::string& text = project(which);
    double best = 1e30;
    for (auto _ : state) {
        const double start = threadSeconds();
        rapidjson::Document doc;
        if (!JsonReader::parse(text, doc, "bench")) state.SkipWithError("generated project does not parse");
        benchmark::DoNotOptimize(doc);
        best = std::min(best, threadSeconds() - start);
    }
    setBytes(state, which);
    reportRatio(state, which, best);
}
BENCHMARK(BM_PlayerParse)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Building the project definition from a parsed document (the release of
// the result is left out of the time).
void BM_BuildProjectData(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    rapidjson::Document doc;
    JsonReader::parse(project(which), doc, "bench");
    for (auto _ : state) {
        auto data = ProjectData::create(doc, "game/");
        if (!data) state.SkipWithError("generated project does not load");
        benchmark::DoNotOptimize(data.get());
        state.PauseTiming();
        data = nullptr;
        state.ResumeTiming();
    }
    setBytes(state, which);
}
BENCHMARK(BM_BuildProjectData)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole load as the player does it: parse, build, release the document.
// Compare with BM_BareParse (ratio_to_parse). The definition lives for the
// whole run, so its release is timed apart below.
void BM_LoadProject(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::string& text = project(which);
    double best = 1e30;
    for (auto _ : state) {
        const double start = threadSeconds();
        engine::RefPtr<ProjectData> data;
        {
            rapidjson::Document doc;
            if (JsonReader::parse(text, doc, "bench")) data = ProjectData::create(doc, "game/");
        }
        best = std::min(best, threadSeconds() - start);
        if (!data) state.SkipWithError("generated project does not load");
        benchmark::DoNotOptimize(data.get());
        state.PauseTiming();
        data = nullptr;
        state.ResumeTiming();
    }
    setBytes(state, which);
    reportRatio(state, which, best);
}
BENCHMARK(BM_LoadProject)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Releasing a loaded project definition (a project stop or restart).
void BM_ReleaseProjectData(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    rapidjson::Document doc;
    JsonReader::parse(project(which), doc, "bench");
    for (auto _ : state) {
        state.PauseTiming();
        auto data = ProjectData::create(doc, "game/");
        state.ResumeTiming();
        data = nullptr;
    }
    setBytes(state, which);
}
BENCHMARK(BM_ReleaseProjectData)->ArgName("demo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
