// Loading a large project file: rapidjson's bare parse of the text against
// the player's parse and the building of the project definition from it.
//
// The generated project (about 20 MB) has hundreds of folders of variables,
// switches and texts (four languages each), long screen-effect lists, object
// groups and particle images: the records the project root reads so far.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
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

const std::string& project() {
    static const std::string text = makeProject();
    return text;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(project().size()));
    state.counters["MB"] = static_cast<double>(project().size()) / (1 << 20);
}

// rapidjson's own parse of the text into a document: the reference.
void BM_BareParse(benchmark::State& state) {
    const std::string& text = project();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        if (doc.HasParseError()) state.SkipWithError("generated project does not parse");
        benchmark::DoNotOptimize(doc);
    }
    setBytes(state);
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// The player's parse (with its nesting limit).
void BM_PlayerParse(benchmark::State& state) {
    const std::string& text = project();
    for (auto _ : state) {
        rapidjson::Document doc;
        if (!JsonReader::parse(text, doc, "bench")) state.SkipWithError("generated project does not parse");
        benchmark::DoNotOptimize(doc);
    }
    setBytes(state);
}
BENCHMARK(BM_PlayerParse)->Unit(benchmark::kMillisecond);

// Building the project definition from a parsed document (the release of
// the result is left out of the time).
void BM_BuildProjectData(benchmark::State& state) {
    rapidjson::Document doc;
    JsonReader::parse(project(), doc, "bench");
    for (auto _ : state) {
        auto data = ProjectData::create(doc, "game/");
        if (!data) state.SkipWithError("generated project does not load");
        benchmark::DoNotOptimize(data.get());
        state.PauseTiming();
        data = nullptr;
        state.ResumeTiming();
    }
    setBytes(state);
}
BENCHMARK(BM_BuildProjectData)->Unit(benchmark::kMillisecond);

// The whole load as the player does it: parse, build, release the document.
// Compare with BM_BareParse; the aim is no more than twice its time. The
// definition lives for the whole run, so its release is timed apart below.
void BM_LoadProject(benchmark::State& state) {
    const std::string& text = project();
    for (auto _ : state) {
        engine::RefPtr<ProjectData> data;
        {
            rapidjson::Document doc;
            if (JsonReader::parse(text, doc, "bench")) data = ProjectData::create(doc, "game/");
        }
        if (!data) state.SkipWithError("generated project does not load");
        benchmark::DoNotOptimize(data.get());
        state.PauseTiming();
        data = nullptr;
        state.ResumeTiming();
    }
    setBytes(state);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

// Releasing a loaded project definition (a project stop or restart).
void BM_ReleaseProjectData(benchmark::State& state) {
    rapidjson::Document doc;
    JsonReader::parse(project(), doc, "bench");
    for (auto _ : state) {
        state.PauseTiming();
        auto data = ProjectData::create(doc, "game/");
        state.ResumeTiming();
        data = nullptr;
    }
    setBytes(state);
}
BENCHMARK(BM_ReleaseProjectData)->Unit(benchmark::kMillisecond);

}  // namespace
