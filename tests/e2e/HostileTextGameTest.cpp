// The demo game with one hostile text, played by the player: the field's
// signpost (its message window, text 200) or the scroll message after it
// (text 201) given a text far longer than a window shows. Each opens within
// a processor-time and memory budget, draws its first page, says once when
// the text is cut, and closes as the demo's own does; a long credits text
// scrolls to its end without a frame that freezes the game.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <string>
#include <utility>

#include "DemoTalkFixture.h"
#include "presentation/TextGui.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using e2etest::demoProjectJson;
using e2etest::replaced;
using e2etest::Frame;
using e2etest::messageWindow;
using e2etest::scroll;
using e2etest::white;
using testsupport::ResourceMeter;
using namespace e2etest::talk;
namespace demo = e2etest::demo;

// Opening a window may take this much processor time of the main thread
// (the frame it opens in and the frame that first draws it) and add this
// much to the player's peak memory: far above what the demo's own texts
// take, far below what the long texts took when every letter of them was
// laid out (19 to 29 s and 1.3 to 1.9 GB).
constexpr double OPEN_CPU_BUDGET_SECONDS = 1.0;
constexpr int64_t OPEN_MEMORY_BUDGET_BYTES = int64_t{64} << 20;
// No frame of a scrolling text may take longer than this: a frame that laid
// the whole text out again takes seconds (10,000 lines of credits about 2 s),
// a frame of a few lines tens of milliseconds, and the worst of 4,000 frames
// measured beside a full machine came to 113 ms.
constexpr double FRAME_CPU_BUDGET_SECONDS = 0.5;

// Budgets of processor time are checked in plain builds: a sanitized build
// measures the sanitizer.
void expectWithinCpuBudget(double seconds, double budget, const char* what) {
    if (!ResourceMeter::SANITIZED) {
        EXPECT_LT(seconds, budget) << what;
    }
}

// The longest text a window shows, in bytes.
constexpr size_t LIMIT = 1'048'576;
static_assert(LIMIT == zerv::TextGui::MAX_TEXT_LENGTH);

const char* const kSignText =
    R"("Welcome to the field, \\C[#FC0]\\O[2]\\C[]!\nScore \\V[0,1]   Lives \\V[0,2]\nPress Enter to walk on.")";
const char* const kRollText =
    R"("The sign says:\n\\O[2] has \\V[0,2] lives.\nWalk right to find\nthe lift and the door.\n\\C[#8F8]Good luck!\\C[]")";

std::string letters(size_t count) {
    std::string text;
    text.reserve(count);
    for (size_t i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

// count lines of `width` letters each (at least the line's number).
std::string lines(size_t count, size_t width) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        std::string line = "line " + std::to_string(i + 1);
        if (line.size() < width) line += letters(width - line.size());
        text += line;
        if (i + 1 < count) text += '\n';
    }
    return text;
}

std::string repeated(const std::string& piece, size_t count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// The text as a JSON string (backslashes and line feeds escaped).
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    quoted.reserve(text.size() + text.size() / 8 + 2);
    for (char c : text) {
        if (c == '\\')
            quoted += "\\\\";
        else if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

enum class Window { Sign, Roll };

struct Row {
    const char* name;
    Window window;
    std::string (*text)();
    bool cut;  // the text passes the length a window shows
    const char* line;  // another line the text brings ("" for none)
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row kRows[] = {
    {"SignWordAtTheLimit", Window::Sign, [] { return letters(LIMIT); }, false, ""},
    {"SignWordOnePastTheLimit", Window::Sign, [] { return letters(LIMIT + 1); }, true, ""},
    {"SignWordOf1000000Letters", Window::Sign, [] { return letters(1'000'000); }, false, ""},
    {"SignWordOf10000000Letters", Window::Sign, [] { return letters(10'000'000); }, true, ""},
    {"Sign100000Lines", Window::Sign, [] { return lines(100'000, 0); }, true, ""},
    {"Sign10000LinesOf1000Letters", Window::Sign, [] { return lines(10'000, 1'000); }, true, ""},
    {"Sign10000ShortLines", Window::Sign, [] { return lines(10'000, 0); }, false, ""},
    {"Sign100000VariableTags", Window::Sign, [] { return repeated("\\V[0,1]", 100'000); }, false,
     "text expansion stopped after 1000 replacements"},
    {"RollWordOf1000000Letters", Window::Roll, [] { return letters(1'000'000); }, false, ""},
    {"Roll10000LinesOf1000Letters", Window::Roll, [] { return lines(10'000, 1'000); }, true, ""},
};

// What the opening of a window took.
struct Opening {
    double cpuSeconds = 0.0;
    int64_t growthBytes = 0;
};

class HostileTextGame : public e2etest::DemoTalkFixture {
protected:
    explicit HostileTextGame(std::string json) : DemoTalkFixture(std::move(json)) {}

    // Presses key until the predicate holds (at most 10 frames) and draws
    // one frame more: the main thread's processor time and the memory that
    // took.
    template <typename Predicate>
    Opening openWith(int key, Predicate opened) {
        Opening result;
        const ResourceMeter meter;
        const double start = ResourceMeter::threadCpuSeconds();
        press(key);
        const int frames = runUntil(10, opened);
        release(key);
        runFrames(1);
        result.cpuSeconds = ResourceMeter::threadCpuSeconds() - start;
        result.growthBytes = meter.growthBytes();
        EXPECT_GT(frames, 0) << "the window did not open";
        return result;
    }
};

class HostileTextGameTest : public HostileTextGame, public ::testing::WithParamInterface<Row> {
protected:
    HostileTextGameTest()
        : HostileTextGame(replaced(demoProjectJson(), GetParam().window == Window::Sign ? kSignText : kRollText,
                                   jsonString(GetParam().text()))) {}
};

TEST_P(HostileTextGameTest, TheWindowOpensWithinItsBudgetShowsItsFirstPageAndSaysWhenTheTextIsCut) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(standAtTheSign());
    testsupport::WarningCapture log;

    Opening opening;
    const zerv::TextGui* text = nullptr;
    if (row.window == Window::Sign) {
        opening = openWith(GLFW_KEY_UP, [] { return messageWindow() != nullptr; });
        ASSERT_NE(messageWindow(), nullptr);
        text = messageWindow()->getTextGui();
    } else {
        ASSERT_TRUE(readTheSign());
        runFrames(2);
        opening = openWith(GLFW_KEY_ENTER, [] { return scroll() != nullptr; });
        ASSERT_NE(scroll(), nullptr);
        text = scroll()->getTextGui();
    }
    std::cout << "[ figures  ] " << row.name << ": open " << opening.cpuSeconds * 1000.0 << " ms, +"
              << (opening.growthBytes >> 20) << " MiB\n";
    expectWithinCpuBudget(opening.cpuSeconds, OPEN_CPU_BUDGET_SECONDS, "opening");
    if (ResourceMeter().hasPeak()) {
        EXPECT_LT(opening.growthBytes, OPEN_MEMORY_BUDGET_BYTES + ResourceMeter::FREED_HELD_BYTES);
    }

    // Cut at the limit, said once with the text's id and name.
    ASSERT_NE(text, nullptr);
    const char* const name = row.window == Window::Sign ? "text 200 \"talk_sign\"" : "text 201 \"talk_roll\"";
    const std::string cutLine = std::string(name) + " is longer than the 1048576 bytes a window shows";
    EXPECT_EQ(log.count(cutLine), row.cut ? 1 : 0) << log.all();
    if (row.cut) {
        EXPECT_EQ(text->getString().size(), LIMIT);
    } else if (*row.line == '\0') {
        EXPECT_EQ(text->getString(), row.text());
    }
    // (The window lays its text out again as it finds its clipping parent.)
    if (*row.line) {
        EXPECT_GE(log.count(row.line), 1) << log.all();
    }

    // The first page is drawn in the window.
    if (row.window == Window::Sign) {
        const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
        EXPECT_GT(frame.count(WINDOW_LEFT + 4, WINDOW_TOP + 4, WINDOW_RIGHT - 4, WINDOW_BOTTOM - 4, white), 200)
            << "letters in the window";
        ASSERT_TRUE(closeTheWindow());
    } else {
        // A pixel a frame upwards: after a second the first lines stand in
        // the box, and no frame on the way freezes the game.
        double worst = 0.0;
        for (int frame = 0; frame < 60; ++frame) {
            const double start = ResourceMeter::threadCpuSeconds();
            runFrames(1);
            worst = std::max(worst, ResourceMeter::threadCpuSeconds() - start);
        }
        expectWithinCpuBudget(worst, FRAME_CPU_BUDGET_SECONDS, "worst frame");
        const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
        EXPECT_GT(frame.count(ROLL_LEFT, ROLL_TOP, ROLL_RIGHT, ROLL_BOTTOM, white), 100) << "letters in the box";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTextGameTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Credits of 10,000 lines rolled through the scroll message at 60 pixels a
// frame, to their end: the message opens within its budget and no frame on
// the way takes longer than the budget of a frame.
constexpr int CREDIT_LINES = 10'000;
constexpr int ROLL_SPEED = 60;

std::string creditsGame() {
    std::string credits;
    for (int i = 1; i <= CREDIT_LINES; ++i) {
        credits += "Credit " + std::to_string(i) + ": Someone Who Made It";
        if (i < CREDIT_LINES) credits += '\n';
    }
    return replaced(replaced(demoProjectJson(), kRollText, jsonString(credits)), R"("scrollSpeed": 1.0)",
                    R"("scrollSpeed": )" + std::to_string(ROLL_SPEED) + ".0");
}

class HostileTextCreditsTest : public HostileTextGame {
protected:
    HostileTextCreditsTest() : HostileTextGame(creditsGame()) {}
};

TEST_F(HostileTextCreditsTest, TenThousandLinesOfCreditsScrollToTheirEndWithoutAFrozenFrame) {
    ASSERT_NO_FATAL_FAILURE(standAtTheSign());
    ASSERT_TRUE(readTheSign());
    runFrames(2);
    const Opening opening = openWith(GLFW_KEY_ENTER, [] { return scroll() != nullptr; });
    expectWithinCpuBudget(opening.cpuSeconds, OPEN_CPU_BUDGET_SECONDS, "opening");
    ASSERT_NE(scroll(), nullptr);
    const float end = scroll()->getScrollEnd();
    EXPECT_GT(end, CREDIT_LINES * 20.0f) << "the whole text is laid out end to end";

    // To the end: the message closes when its last line has passed.
    double worst = 0.0;
    int frames = 0;
    const int limit = static_cast<int>(end / ROLL_SPEED) + 20;
    int drawnFrames = 0;
    while (scroll() != nullptr && frames < limit) {
        ++frames;
        if (frames % 1000 == 500) {
            // A frame read back now and then shows the lines in the box (the
            // read itself is not the game's frame and is not timed).
            const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
            drawnFrames += frame.count(ROLL_LEFT, ROLL_TOP, ROLL_RIGHT, ROLL_BOTTOM, white) > 100;
            continue;
        }
        const double start = ResourceMeter::threadCpuSeconds();
        runFrames(1);
        worst = std::max(worst, ResourceMeter::threadCpuSeconds() - start);
    }
    std::cout << "[ figures  ] credits: open " << opening.cpuSeconds * 1000.0 << " ms, +"
              << (opening.growthBytes >> 20) << " MiB, " << frames << " frames, worst frame " << worst * 1000.0
              << " ms\n";
    EXPECT_EQ(scroll(), nullptr) << "the credits ran to their end";
    expectWithinCpuBudget(worst, FRAME_CPU_BUDGET_SECONDS, "worst frame");
    EXPECT_EQ(drawnFrames, (frames + 500) / 1000) << "lines stood in the box on the way";
}

}  // namespace
