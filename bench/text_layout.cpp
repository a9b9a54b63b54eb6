// Laying out a message of 40 lines and 2,000 characters (one label per
// character) in the multi-line text node, base-node form, the way message
// windows and scrolling messages do:
//
//   BM_FirstLayout    a new text node laid out once: every line node and
//                     label made
//   BM_Relayout       the same node given another text of the same shape:
//                     line nodes and labels set up again in place
//   BM_ScrollFrame    one frame of a scrolling message: the same text moved
//                     by a new offset
//   BM_Ratios         the three in one loop, with relayout / first and
//                     scroll / first as counters; here the relayout is a
//                     new node's first one, whose labels still change
//                     their alignment and grow their letter buffers
//
// Targets: BM_Relayout at most half of BM_FirstLayout, BM_ScrollFrame at
// most a tenth of it.
//
// The project (a copy of DejaVu Sans as its font) is written to a temporary
// folder. No window is needed: labels lay out without a GL context.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameManager.h"
#include "engine/base/Color.h"
#include "engine/base/Utf8.h"
#include "engine/files/FileUtils.h"
#include "engine/text/FontLibrary.h"
#include "presentation/TextGui.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 40;
constexpr int kPerLine = 50;

const char* const kPool =
    "The quick brown fox jumps over the lazy dog. 吾輩は猫である。名前はまだ無い。"
    "どこで生れたかとんと見当がつかぬ。0123456789!?";

// 40 lines of 50 characters from the pool, starting at shift; every fifth
// line starts with a colour tag and every seventh with a size tag.
std::string message(size_t shift) {
    std::u32string pool;
    engine::Utf8::toUtf32(kPool, pool);
    std::string text;
    for (int line = 0; line < kLines; ++line) {
        if (line) text += '\n';
        if (line % 5 == 0) text += "\\C[#f80]";
        if (line % 7 == 0) text += "\\S[+4]";
        std::u32string characters;
        for (int i = 0; i < kPerLine; ++i)
            characters += pool[(shift + size_t(line) * kPerLine + i) % pool.size()];
        std::string utf8;
        engine::Utf8::fromUtf32(characters, utf8);
        text += utf8;
    }
    return text;
}

// The project with its one font, loaded once for the whole run.
bool haveProject() {
    static const bool ok = [] {
        const std::string font = engine::FontLibrary::getInstance()->getDefaultFontPath();
        if (font.empty()) return false;
        const fs::path folder = fs::temp_directory_path() / ("zerv-bench-text-" + std::to_string(getpid()));
        fs::create_directories(folder / "fonts");
        fs::create_directories(folder / "data");
        fs::copy_file(font, folder / "fonts/ProjectSans.ttf", fs::copy_options::overwrite_existing);
        std::ofstream(folder / "data/project.json") << R"({
  "screenWidth": 640, "screenHeight": 480, "screenSettings": 0, "magnifyWindow": false,
  "windowMagnification": 1, "displayMousePointer": true,
  "gameInformation": {"title": "Text bench", "language": ["en_US"], "mainLanguage": "en_US"},
  "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
  "actionProgramSetting": {}, "objectActionProgramSettings": {},
  "fontList": [{"id": 1, "name": "Sans", "imageFontFlag": false, "fontName": "ProjectSans", "fontSize": 16}],
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []]
})";
        engine::FileUtils::getInstance()->setWritablePath(folder.string() + "/");
        GameManager::setApplicationPath(folder.string() + "/");
        const bool loaded = GameManager::getInstance()->loadJsonFile((folder / "data/project.json").string());
        std::atexit([] {
            std::error_code error;
            fs::remove_all(fs::temp_directory_path() / ("zerv-bench-text-" + std::to_string(getpid())),
                           error);
        });
        return loaded;
    }();
    return ok;
}

engine::RefPtr<zerv::TextGui> newText() {
    return zerv::TextGui::create(1, engine::Color3B::WHITE, 255);
}

void layOut(zerv::TextGui& text, const std::string& message) {
    text.updateText(message, 1, 4, 0, 0, 8, 8);
}

void scroll(zerv::TextGui& text, const std::string& message, float offset) {
    text.updateText(message, 1, 4, 900, 300, 8, 8, offset);
}

void BM_FirstLayout(benchmark::State& state) {
    if (!haveProject()) return state.SkipWithError("no project font");
    const std::string text = message(0);
    for (auto _ : state) {
        engine::RefPtr<zerv::TextGui> gui = newText();
        layOut(*gui, text);
        benchmark::DoNotOptimize(gui->getWidth());
    }
}
BENCHMARK(BM_FirstLayout)->Unit(benchmark::kMillisecond);

void BM_Relayout(benchmark::State& state) {
    if (!haveProject()) return state.SkipWithError("no project font");
    const std::string texts[2] = {message(0), message(7)};
    engine::RefPtr<zerv::TextGui> gui = newText();
    layOut(*gui, texts[0]);
    size_t n = 0;
    for (auto _ : state) layOut(*gui, texts[++n % 2]);
}
BENCHMARK(BM_Relayout)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state) {
    if (!haveProject()) return state.SkipWithError("no project font");
    const std::string text = message(0);
    engine::RefPtr<zerv::TextGui> gui = newText();
    layOut(*gui, text);
    float offset = 0;
    for (auto _ : state) scroll(*gui, text, offset += 0.5f);
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

void BM_Ratios(benchmark::State& state) {
    if (!haveProject()) return state.SkipWithError("no project font");
    using Clock = std::chrono::steady_clock;
    const std::string texts[2] = {message(0), message(7)};
    double first = 0, relayout = 0, frame = 0;
    size_t n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::RefPtr<zerv::TextGui> gui = newText();
        layOut(*gui, texts[0]);
        const auto t1 = Clock::now();
        layOut(*gui, texts[1]);
        const auto t2 = Clock::now();
        scroll(*gui, texts[1], 0.0f);  // the scrolling box's first frame
        const auto t3 = Clock::now();
        scroll(*gui, texts[1], float(++n));
        const auto t4 = Clock::now();
        first += std::chrono::duration<double>(t1 - t0).count();
        relayout += std::chrono::duration<double>(t2 - t1).count();
        frame += std::chrono::duration<double>(t4 - t3).count();
    }
    state.counters["relayout_over_first"] = relayout / first;
    state.counters["scroll_over_first"] = frame / first;
}
BENCHMARK(BM_Ratios)->Unit(benchmark::kMillisecond);

}  // namespace
