// The demo game with one hostile text, played by the player: the field's
// signpost (its message window, text 200) or the scroll message after it
// (text 201) given a text far longer than a window shows. Each opens within
// a processor-time and memory budget, draws its first page, says once when
// the text is cut, and closes as the demo's own does; a long credits text
// scrolls to its end without a frame that freezes the game. The signpost
// given a name display of such a text starts with the field within the same
// budgets and shows the letters that stand where the screen is as the view
// scrolls. A window or scroll with a box far larger than the screen, drawn
// through a render texture (or straight, past its budget), lays out only
// what the screen shows of it within the same budgets. A name display or a
// script's label of a million letters seen from far (zoomed out or scaled
// down) lays out a screenful of its letters, thinned across the block.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <utility>

#include "DemoTalkFixture.h"
#include "data/PlayData.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/LabelTTF.h"
#include "engine/text/Label.h"
#include "engine/text/ViewArea.h"
#include "presentation/ObjectParameterTextUi.h"
#include "presentation/TextGui.h"
#include "scene/Camera.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using e2etest::demoProjectJson;
using e2etest::editedDemoProject;
using e2etest::Frame;
using e2etest::messageWindow;
using e2etest::recordWithId;
using e2etest::replaced;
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
// No frame of a scrolling text may take more than 500 ms of processor time
// (of the main thread): a frame that laid the whole text out again takes
// seconds (10,000 lines of credits about 2 s), a frame of a few lines tens
// of milliseconds. The worst frame of the credits came to 17 ms beside a
// load of 22 on 8 cores, and to 113 ms once beside a full machine: the
// budget stands between the two kinds of frame rather than at what one
// machine measured.
constexpr double FRAME_CPU_BUDGET_SECONDS = 0.5;

// A view zoomed out this many times shows the demo font's letters less
// than a pixel wide.
constexpr int FAR_ZOOM = 30;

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

// Credits of 10,000 lines rolled through the scroll message at 240 pixels a
// frame, to their end: the message opens within 1 s of processor time and
// 64 MiB, and no frame on the way takes 500 ms of processor time
// (FRAME_CPU_BUDGET_SECONDS), where laying the whole text out again would.
// The roll moves twice the box's height (120 pixels, five lines) a frame, so
// every frame lays out lines none of which the frame before showed: the
// most a frame of the roll lays out, in about 1,000 frames (at 60 pixels a
// frame the same roll took 4,000 frames, 40 s, of the same work).
constexpr int CREDIT_LINES = 10'000;
constexpr int ROLL_SPEED = 240;
// A frame read back now and then: the first after as many frames, and so on.
constexpr int READ_EVERY = 250;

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

TEST_F(HostileTextCreditsTest, TenThousandLinesOfCreditsScrollToTheirEndWithNoFrameOf500MsOfProcessorTime) {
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
        if (frames % READ_EVERY == READ_EVERY / 2) {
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
    expectWithinCpuBudget(worst, FRAME_CPU_BUDGET_SECONDS,
                          "the worst frame, of 500 ms of processor time at most");
    EXPECT_EQ(drawnFrames, (frames + READ_EVERY / 2) / READ_EVERY) << "lines stood in the box on the way";
}

// The signpost's window at the largest size a window is read with,
// 1,048,576 pixels a side, holding 20 lines of 50,000 letters (600,000
// pixels long, from the box's left edge): the screen shows the middle of
// the box, where the lines pass, and only that part is laid out, within the
// budgets of a window's opening.
class HostileTextHugeWindowTest : public HostileTextGame {
protected:
    HostileTextHugeWindowTest()
        : HostileTextGame(
              replaced(replaced(replaced(demoProjectJson(), kSignText, jsonString(lines(20, 50'000))),
                                R"("windowWidth": 400)", R"("windowWidth": 1048576)"),
                       R"("windowHeight": 100)", R"("windowHeight": 1048576)")) {}
};

TEST_F(HostileTextHugeWindowTest, AWindowOfTheLargestSizeLaysOutOnlyWhatTheScreenShowsOfIt) {
    ASSERT_NO_FATAL_FAILURE(standAtTheSign());
    const Opening opening = openWith(GLFW_KEY_UP, [] { return messageWindow() != nullptr; });
    ASSERT_NE(messageWindow(), nullptr);
    runFrames(2);
    const zerv::TextGui* text = messageWindow()->getTextGui();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getWidth(), 1048576.0f - 2 * 24);  // less the margins
    size_t letters = 0;
    for (const auto& line : text->getLineNodeList()) letters += line->getChildrenCount();
    std::cout << "[ figures  ] huge window: open " << opening.cpuSeconds * 1000.0 << " ms, +"
              << (opening.growthBytes >> 20) << " MiB, " << letters << " letters laid out\n";
    expectWithinCpuBudget(opening.cpuSeconds, OPEN_CPU_BUDGET_SECONDS, "opening");
    if (ResourceMeter().hasPeak()) {
        EXPECT_LT(opening.growthBytes, OPEN_MEMORY_BUDGET_BYTES + ResourceMeter::FREED_HELD_BYTES);
    }
    EXPECT_GT(letters, 100u);
    EXPECT_LE(letters, zerv::TextGui::MAX_SHOWN_LETTERS);
    const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
    EXPECT_GT(frame.count(0, 0, demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT, white), 1000)
        << "letters on the screen";
    ASSERT_TRUE(closeTheWindow());
}

// The scroll message after it at the largest size read, with the same
// lines: they start below the box, far below the screen, and nothing of
// them is laid out until they come into view.
class HostileTextHugeRollTest : public HostileTextGame {
protected:
    HostileTextHugeRollTest()
        : HostileTextGame(
              replaced(replaced(replaced(demoProjectJson(), kRollText, jsonString(lines(20, 50'000))),
                                R"("backgroundWidth": 300)", R"("backgroundWidth": 1048576)"),
                       R"("backgroundHeight": 120)", R"("backgroundHeight": 1048576)")) {}
};

TEST_F(HostileTextHugeRollTest, AScrollMessageOfTheLargestSizeLaysOutOnlyWhatTheScreenShowsOfIt) {
    ASSERT_NO_FATAL_FAILURE(standAtTheSign());
    ASSERT_TRUE(readTheSign());
    runFrames(2);
    const Opening opening = openWith(GLFW_KEY_ENTER, [] { return scroll() != nullptr; });
    ASSERT_NE(scroll(), nullptr);
    double worst = 0.0;
    for (int frame = 0; frame < 30; ++frame) {
        const double start = ResourceMeter::threadCpuSeconds();
        runFrames(1);
        worst = std::max(worst, ResourceMeter::threadCpuSeconds() - start);
    }
    const zerv::TextGui* text = scroll()->getTextGui();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getHeight(), 1048576.0f - 2 * 10);  // less the margins
    size_t letters = 0;
    for (const auto& line : text->getLineNodeList()) letters += line->getChildrenCount();
    std::cout << "[ figures  ] huge scroll: open " << opening.cpuSeconds * 1000.0 << " ms, +"
              << (opening.growthBytes >> 20) << " MiB, worst frame " << worst * 1000.0 << " ms, " << letters
              << " letters laid out\n";
    expectWithinCpuBudget(opening.cpuSeconds, OPEN_CPU_BUDGET_SECONDS, "opening");
    expectWithinCpuBudget(worst, FRAME_CPU_BUDGET_SECONDS,
                          "the worst frame, of 500 ms of processor time at most");
    if (ResourceMeter().hasPeak()) {
        EXPECT_LT(opening.growthBytes, OPEN_MEMORY_BUDGET_BYTES + ResourceMeter::FREED_HELD_BYTES);
    }
    EXPECT_EQ(letters, 0u) << "the lines stand below the screen";
}

// --- huge windows through a render texture ------------------------------------------------------

// The signpost's window and the scroll after it with a box larger than the
// screen while the sign is scaled or the view zoomed out, so that their
// text goes to a render texture: a box of the largest size read, 1,048,576
// a side (no texture holds it: its lines are drawn straight), and one of
// 4,096 x 2,048 (a texture of 32 MiB holds it), within the render textures'
// budget and with it spent (its lines drawn straight too). Each holds a
// text of about a million letters that passes where the screen shows the
// box; only what the screen shows of the box is laid out: the window opens
// and the scroll rises through the screen within the budgets of the text
// rows (the texture's own bytes on top of the memory's), and the screen
// shows their letters. (The texture's box is not larger: a software GL
// spends 0.2 to 1 s of processor time making a texture of 64 MiB, as the
// machine is loaded, and more for a larger one; the texture's cost, not the
// text's.) The box of the largest size seen zoomed out 30 times shows
// letters smaller than a pixel: a few of them, thinned, are laid out.
enum class Look { ScaledSign, ZoomedOutView, FarZoomedOutView };

struct HugeRow {
    const char* name;
    Window window;
    bool largest;  // the box: of the largest size, or one a texture holds
    Look look;
    bool spent;  // the render textures' budget
};

void PrintTo(const HugeRow& row, std::ostream* out) {
    *out << row.name;
}

constexpr int LARGEST_SIDE = 1'048'576;
constexpr int TEXTURE_WIDTH = 4'096, TEXTURE_HEIGHT = 2'048;

const HugeRow kHugeRows[] = {
    {"WindowOfTheLargestSizeOnAScaledSign", Window::Sign, true, Look::ScaledSign, false},
    {"WindowOfTheLargestSizeInAZoomedOutView", Window::Sign, true, Look::ZoomedOutView, false},
    {"WindowOfATexturesSizeOnAScaledSign", Window::Sign, false, Look::ScaledSign, false},
    {"WindowOfATexturesSizeInAZoomedOutView", Window::Sign, false, Look::ZoomedOutView, false},
    {"WindowOfATexturesSizeOnAScaledSignBudgetSpent", Window::Sign, false, Look::ScaledSign, true},
    {"WindowOfATexturesSizeInAZoomedOutViewBudgetSpent", Window::Sign, false, Look::ZoomedOutView, true},
    {"ScrollOfTheLargestSizeOnAScaledSign", Window::Roll, true, Look::ScaledSign, false},
    {"ScrollOfTheLargestSizeInAZoomedOutView", Window::Roll, true, Look::ZoomedOutView, false},
    {"ScrollOfATexturesSizeOnAScaledSign", Window::Roll, false, Look::ScaledSign, false},
    {"ScrollOfATexturesSizeInAZoomedOutView", Window::Roll, false, Look::ZoomedOutView, false},
    {"ScrollOfATexturesSizeOnAScaledSignBudgetSpent", Window::Roll, false, Look::ScaledSign, true},
    {"ScrollOfATexturesSizeInAZoomedOutViewBudgetSpent", Window::Roll, false, Look::ZoomedOutView, true},
    {"WindowOfTheLargestSizeInAFarZoomedOutView", Window::Sign, true, Look::FarZoomedOutView, false},
    {"ScrollOfTheLargestSizeInAFarZoomedOutView", Window::Roll, true, Look::FarZoomedOutView, false},
};

// The texts pass where the screen shows the box. The window's lines start
// at the box's left edge and are centred on its middle: in the largest box
// 20 lines of 50,000 letters (600,000 pixels long), in the other 500 lines
// of 2,000 letters that fill it. The scroll's lines are centred across the
// box and rise from its bottom edge through it: in the largest box 20,000
// lines of 50 letters (a block of 480,000 pixels) rising 20,000 pixels a
// frame, in the other the 500 lines of 2,000 letters (12,000 pixels) rising
// 256.
std::string hugeText(const HugeRow& row) {
    if (!row.largest) return lines(500, 2'000);
    return row.window == Window::Sign ? lines(20, 50'000) : lines(20'000, 50);
}

std::string hugeGame(const HugeRow& row) {
    const std::string width = std::to_string(row.largest ? LARGEST_SIDE : TEXTURE_WIDTH);
    const std::string height = std::to_string(row.largest ? LARGEST_SIDE : TEXTURE_HEIGHT);
    const std::string json = demoProjectJson();
    if (row.window == Window::Sign)
        return replaced(replaced(replaced(json, kSignText, jsonString(hugeText(row))),
                                 R"("windowWidth": 400)", R"("windowWidth": )" + width),
                        R"("windowHeight": 100)", R"("windowHeight": )" + height);
    const std::string speed = row.largest ? "20000.0" : "256.0";
    return replaced(replaced(replaced(replaced(json, kRollText, jsonString(hugeText(row))),
                                      R"("backgroundWidth": 300)", R"("backgroundWidth": )" + width),
                             R"("backgroundHeight": 120)", R"("backgroundHeight": )" + height),
                    R"("scrollSpeed": 1.0)", R"("scrollSpeed": )" + speed);
}

class HostileTextHugeRenderTest : public HostileTextGame, public ::testing::WithParamInterface<HugeRow> {
protected:
    HostileTextHugeRenderTest() : HostileTextGame(hugeGame(GetParam())) {}
    void TearDown() override {
        engine::RenderTexture::setBudgetBytes(engine::RenderTexture::DEFAULT_BUDGET_BYTES);
        HostileTextGame::TearDown();
    }

    // The sign scaled as its variables give it (an action change sets it
    // again), or the view zoomed out to twice (30 times) its width and
    // height.
    void look(Look look) {
        if (look == Look::ScaledSign) {
            const std::vector<zerv::Object*> signs = objectsOf(e2etest::talk::SIGNPOST);
            ASSERT_EQ(signs.size(), 1u);
            zerv::data::PlayObjectData* play = signs.front()->getPlayObjectData();
            using zerv::data::EnumObjectSystemVariable;
            for (const EnumObjectSystemVariable id :
                 {EnumObjectSystemVariable::ScalingX, EnumObjectSystemVariable::ScalingY})
                play->getVariableData(static_cast<int>(id))->setExternalValue(125);
            signs.front()->setScale(engine::Vec2(1.25f, 1.25f));
        } else {
            zerv::Camera* camera = GameManager::getInstance()->getCurrentScene()->getCamera();
            ASSERT_NE(camera, nullptr);
            const float zoom = look == Look::FarZoomedOutView ? static_cast<float>(FAR_ZOOM) : 2.0f;
            camera->setCommandZoom(engine::Vec2(zoom, zoom), 0.0f);
        }
        runFrames(2);
    }
};

TEST_P(HostileTextHugeRenderTest, TheBoxIsLaidOutWhereTheScreenShowsItWithinTheTextRowsBudgets) {
    const HugeRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(standAtTheSign());
    ASSERT_NO_FATAL_FAILURE(look(row.look));
    // No render texture made from now on fits.
    if (row.spent) engine::RenderTexture::setBudgetBytes(engine::RenderTexture::getAllocatedBytes());

    const ResourceMeter meter;
    Opening opening;
    double worst = 0.0;
    const auto timedFrame = [&worst] {
        const double start = ResourceMeter::threadCpuSeconds();
        runFrames(1);
        worst = std::max(worst, ResourceMeter::threadCpuSeconds() - start);
    };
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
        // It rises until its first line stands a screen above the box's
        // middle (the first line's top is at the offset above the box's
        // top), where the screen shows its lines.
        const float reached = static_cast<float>(demo::SCREEN_HEIGHT) - text->getHeight() / 2;
        for (int frame = 0; frame < 60 && scroll() && scroll()->getScrollOffset() < reached; ++frame)
            timedFrame();
        ASSERT_NE(scroll(), nullptr) << "the scroll ended before its lines reached the screen";
        ASSERT_GE(scroll()->getScrollOffset(), reached);
    }
    ASSERT_NE(text, nullptr);
    size_t letters = 0;
    for (const auto& line : text->getLineNodeList()) letters += line->getChildrenCount();
    // The letters drawn, white, or grey where the texture is drawn at half
    // its size, over the window's black.
    const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
    const auto letter = [](const engine::Color4B& c) { return std::min({c.r, c.g, c.b}) >= 120; };
    const bool far = row.look == Look::FarZoomedOutView;
    EXPECT_GT(frame.count(0, 0, demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT, letter), far ? 20 : 2000)
        << "letters on the screen";
    // Ten frames more: the window stands, the scroll goes on rising.
    for (int i = 0; i < 10; ++i) timedFrame();
    const int64_t growth = meter.growthBytes();

    const int margin = row.window == Window::Sign ? 24 : 10;
    EXPECT_EQ(text->getWidth(),
              static_cast<float>((row.largest ? LARGEST_SIDE : TEXTURE_WIDTH) - 2 * margin));
    // No texture holds the largest box; the other's fits the budget as it
    // is.
    const bool straight = row.spent || row.largest;
    EXPECT_EQ(text->isDrawnStraight(), straight);
    EXPECT_EQ(text->getRenderTex() == nullptr, straight);
    const int64_t textureBytes =
        straight ? 0
                 : engine::RenderTexture::bytesOf(static_cast<int>(text->getWidth()),
                                                  static_cast<int>(text->getHeight()), false);
    std::cout << "[ figures  ] " << row.name << ": open " << opening.cpuSeconds * 1000.0
              << " ms, worst frame " << worst * 1000.0 << " ms, +" << (growth >> 20) << " MiB (a texture of "
              << (textureBytes >> 20) << " MiB), " << letters << " letters laid out\n";
    expectWithinCpuBudget(opening.cpuSeconds, OPEN_CPU_BUDGET_SECONDS, "opening");
    expectWithinCpuBudget(worst, FRAME_CPU_BUDGET_SECONDS, "the worst frame");
    if (meter.hasPeak()) {
        EXPECT_LT(growth, OPEN_MEMORY_BUDGET_BYTES + textureBytes + ResourceMeter::FREED_HELD_BYTES);
    }
    EXPECT_GT(letters, 100u);
    EXPECT_LE(letters, zerv::TextGui::MAX_SHOWN_LETTERS);
}

INSTANTIATE_TEST_SUITE_P(Boxes, HostileTextHugeRenderTest, ::testing::ValuesIn(kHugeRows),
                         [](const ::testing::TestParamInfo<HugeRow>& info) {
                             return std::string(info.param.name);
                         });

// --- name displays ---------------------------------------------------------------------------

// The signpost's name display: text 202 in the window's font, white, over
// the sign, its box centred at adjustX to the right of it.
constexpr int NAME_TEXT = 202;
constexpr int NAME_ADJUST_Y = -56;
// The band of the screen (rows from the top) the name's letters stand in.
constexpr int NAME_TOP = 200, NAME_BOTTOM = 240;
// The band of the plugin's sign, 18 pixels below the top.
constexpr int SIGN_TOP = 4, SIGN_BOTTOM = 32;
// The demo font's letters are 12 pixels apart.
constexpr double LETTER_STEP = 12.0;

// The signpost given a name display of text: its box centred adjustX to the
// right of the sign, at scale percent of the sign's size.
void addNameDisplay(rapidjson::Document& doc, const std::string& text, double adjustX, int scale) {
    rapidjson::Document::AllocatorType& a = doc.GetAllocator();
    rapidjson::Value words(rapidjson::kObjectType);
    words.AddMember("en_US", rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), a),
                    a);
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("id", NAME_TEXT, a);
    record.AddMember("name", "talk_name", a);
    record.AddMember("folder", false, a);
    record.AddMember("fontId", 200, a);
    record.AddMember("letterSpacing", 0, a);
    record.AddMember("lineSpacing", 0, a);
    record.AddMember("text", words, a);
    doc["textList"].PushBack(record, a);

    rapidjson::Value display(rapidjson::kObjectType);
    display.AddMember("id", 1, a);
    display.AddMember("showText", true, a);
    display.AddMember("textId", NAME_TEXT, a);
    for (const char* channel : {"textColorR", "textColorG", "textColorB", "textColorA"})
        display.AddMember(rapidjson::StringRef(channel), 255, a);
    display.AddMember("adjustX", adjustX, a);
    display.AddMember("adjustY", NAME_ADJUST_Y, a);
    display.AddMember("scaleX", scale, a);
    display.AddMember("scaleY", scale, a);
    display.AddMember("rotation", 0, a);
    rapidjson::Value displays(rapidjson::kArrayType);
    displays.PushBack(display, a);
    rapidjson::Value* sign = recordWithId(doc["objectList"], e2etest::talk::SIGNPOST);
    if (sign) sign->AddMember("additionalDisplayList", displays, a);
}

std::string nameGame(const std::string& text, double adjustX) {
    return editedDemoProject([&](rapidjson::Document& doc) { addNameDisplay(doc, text, adjustX, 100); });
}

// What shows the text: the signpost's name display, or the label of the
// demo's script plugin (its greeting, at the field's top left).
enum class Shown { Name, PluginSign };

struct NameRow {
    const char* name;
    Shown shown;
    std::string (*text)();
    double adjustX;
    bool cut;           // the text passes the length a window shows
    const char* start;  // what the first line laid out starts with ("" to leave it)
    bool spansTheView;  // the letters stand across the whole screen, wherever it scrolls
};

void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.name;
}

const NameRow kNameRows[] = {
    {"NameOfTheSign", Shown::Name, [] { return std::string("Signpost"); }, 0.0, false, "Signpost", false},
    // The box, 12,000,000 pixels wide, centred over the sign: its middle
    // letters stand there.
    {"NameOf1000000Letters", Shown::Name, [] { return letters(1'000'000); }, 0.0, false, "", true},
    // The same box moved right by half its width: the name starts at the sign.
    {"NameOf1000000LettersFromItsStart", Shown::Name, [] { return letters(1'000'000); }, 6'000'000.0, false,
     "abcdefghij", true},
    {"NameAtTheLimit", Shown::Name, [] { return letters(LIMIT); }, LIMIT* LETTER_STEP / 2, false,
     "abcdefghij", true},
    {"NameOnePastTheLimit", Shown::Name, [] { return letters(LIMIT + 1); }, LIMIT* LETTER_STEP / 2, true,
     "abcdefghij", true},
    // 10,000 lines of 100 letters: a box 1,200 wide and 200,000 high.
    {"Name10000LinesOf100Letters", Shown::Name, [] { return lines(10'000, 100); }, 0.0, false, "", true},
    // A script's label of a million letters (a native takes up to 1,048,576).
    {"PluginSignOf1000000Letters", Shown::PluginSign, [] { return letters(1'000'000); }, 0.0, false, "",
     true},
};

std::string shownGame(const NameRow& row) {
    if (row.shown == Shown::PluginSign)
        return replaced(demoProjectJson(), "Hello from a script plugin!", row.text());
    return nameGame(row.text(), row.adjustX);
}

// A game whose field shows a long text over the sign or in its sky.
class HostileShownGame : public HostileTextGame {
protected:
    explicit HostileShownGame(std::string json) : HostileTextGame(std::move(json)) {}

    static zerv::ObjectParameterTextUi* nameDisplay() {
        return e2etest::firstGui<zerv::ObjectParameterTextUi>();
    }
    // The label the plugin's sign draws with.
    static engine::Label* pluginSign() {
        engine::Label* found = nullptr;
        const auto walk = [&found](const auto& self, const engine::Node* node) -> void {
            for (const auto& child : node->getChildren()) {
                if (dynamic_cast<const engine::LabelTTF*>(node) && dynamic_cast<engine::Label*>(child.get()))
                    found = static_cast<engine::Label*>(child.get());
                self(self, child.get());
            }
        };
        if (const engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            walk(walk, scene);
        return found;
    }
    // The letters laid out in the name's line nodes.
    static size_t laidOutLetters(const zerv::TextGui& text) {
        size_t count = 0;
        for (const auto& line : text.getLineNodeList()) count += line->getChildrenCount();
        return count;
    }
    // START on the title: the frames up to the field's first drawn frame,
    // with the sign and its text, and what they took. Player 1 then takes
    // the keyboard.
    Opening startTheField() {
        Opening opening;
        {
            const ResourceMeter meter;
            const double start = ResourceMeter::threadCpuSeconds();
            tap(GLFW_KEY_ENTER);
            runUntil(200, [] { return currentSceneId() == demo::FIELD && !changing(); });
            runFrames(1);
            opening.cpuSeconds = ResourceMeter::threadCpuSeconds() - start;
            opening.growthBytes = meter.growthBytes();
        }
        EXPECT_EQ(currentSceneId(), demo::FIELD);
        tap(GLFW_KEY_DOWN);
        return opening;
    }
};

class HostileNameGameTest : public HostileShownGame, public ::testing::WithParamInterface<NameRow> {
protected:
    HostileNameGameTest() : HostileShownGame(shownGame(GetParam())) {}

    // The letters' pixels in the text's band, between two columns of the
    // screen: the name's white, the sign's yellow.
    static int lettersBetween(Shown shown, int left, int right) {
        const Frame frame(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
        if (shown == Shown::Name) return frame.count(left, NAME_TOP, right, NAME_BOTTOM, white);
        return frame.count(left, SIGN_TOP, right, SIGN_BOTTOM,
                           [](const engine::Color4B& c) { return c.r >= 200 && c.g >= 180 && c.b <= 120; });
    }
};

TEST_P(HostileNameGameTest, TheFieldStartsWithinItsBudgetAndTheTextShowsWhatTheScreenShowsOfIt) {
    const NameRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    testsupport::WarningCapture log;

    // The field starts, with the sign and its name.
    const Opening opening = startTheField();
    ASSERT_EQ(currentSceneId(), demo::FIELD);
    std::cout << "[ figures  ] " << row.name << ": field start " << opening.cpuSeconds * 1000.0 << " ms, +"
              << (opening.growthBytes >> 20) << " MiB\n";
    expectWithinCpuBudget(opening.cpuSeconds, OPEN_CPU_BUDGET_SECONDS, "the field's start");
    if (ResourceMeter().hasPeak()) {
        EXPECT_LT(opening.growthBytes, OPEN_MEMORY_BUDGET_BYTES + ResourceMeter::FREED_HELD_BYTES);
    }

    // What a screen and a half holds of the demo font, and no more.
    const size_t screenful = std::max(static_cast<size_t>((demo::SCREEN_WIDTH / LETTER_STEP + 8) * 1.5 *
                                                          (demo::SCREEN_HEIGHT / 16.0 + 8) * 1.5),
                                      zerv::TextGui::MAX_SHOWN_LETTERS);
    const zerv::TextGui* text = nullptr;
    const engine::Label* sign = nullptr;
    const auto laidOut = [&] { return text ? laidOutLetters(*text) : sign->getLetterCount(); };
    if (row.shown == Shown::Name) {
        const zerv::ObjectParameterTextUi* display = nameDisplay();
        ASSERT_NE(display, nullptr);
        text = display->getTextGui();
        ASSERT_NE(text, nullptr);
        const std::string cutLine = "text 202 \"talk_name\" is longer than the 1048576 bytes a window shows";
        EXPECT_EQ(log.count(cutLine), row.cut ? 1 : 0) << log.all();
        EXPECT_EQ(text->getString().size(), row.cut ? LIMIT : row.text().size());
        ASSERT_FALSE(text->getLineNodeList().empty());
        if (*row.start) {
            std::string shown;
            for (const auto& child : text->getLineNodeList()[0]->getChildren())
                if (const auto* label = dynamic_cast<const engine::Label*>(child.get()))
                    shown += label->getString();
            EXPECT_TRUE(shown.starts_with(row.start)) << shown.substr(0, 40);
        }
    } else {
        sign = pluginSign();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->getString().size(), row.text().size());
        // Its first letters, at the label's left end, are laid out.
        ASSERT_GT(sign->getLetterCount(), 0u);
        EXPECT_LT(sign->getLetterRect(0).getMinX(), 8.0f);
    }
    EXPECT_LE(laidOut(), screenful);
    EXPECT_GT(lettersBetween(row.shown, 0, demo::SCREEN_WIDTH), 200) << "the text's letters";

    // The hero walks right and the view scrolls with it: no frame on the
    // way freezes the game, and the letters that come into view are drawn.
    double worst = 0.0;
    {
        const ResourceMeter meter;
        press(GLFW_KEY_RIGHT);
        for (int frame = 0; frame < 150; ++frame) {
            const double start = ResourceMeter::threadCpuSeconds();
            runFrames(1);
            worst = std::max(worst, ResourceMeter::threadCpuSeconds() - start);
        }
        release(GLFW_KEY_RIGHT);
        std::cout << "[ figures  ] " << row.name << ": worst frame " << worst * 1000.0 << " ms, +"
                  << (meter.growthBytes() >> 20) << " MiB\n";
        if (meter.hasPeak()) {
            EXPECT_LT(meter.growthBytes(), OPEN_MEMORY_BUDGET_BYTES + ResourceMeter::FREED_HELD_BYTES);
        }
    }
    expectWithinCpuBudget(worst, FRAME_CPU_BUDGET_SECONDS, "worst frame");
    EXPECT_LE(laidOut(), screenful);
    if (row.spansTheView) {
        EXPECT_GT(lettersBetween(row.shown, demo::SCREEN_WIDTH / 2, demo::SCREEN_WIDTH), 100)
            << "letters scrolled in";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileNameGameTest, ::testing::ValuesIn(kNameRows),
                         [](const ::testing::TestParamInfo<NameRow>& info) {
                             return std::string(info.param.name);
                         });

// --- texts seen from far ------------------------------------------------------------------------

// The sign's name display, or the plugin's sign, of 1,000 lines of 1,000
// letters seen from far: the field's camera part 30 times the screen (the
// field seen zoomed out 30 times), or the name display at 3 % of the sign's
// size. Its letters are drawn less than a pixel wide; every one of them is
// in view. The field starts and plays within the budgets of the text rows,
// at most a screenful of small letters is laid out (however many the view
// holds), one line names the text, and the letters laid out are spread
// over the whole block, which the screen shows: the display is thinned,
// not cut.
constexpr int FAR_SCALE_PERCENT = 3;
constexpr size_t FAR_LINES = 1'000, FAR_LETTERS = 1'000;

enum class Far { ZoomedOut, Scaled };

struct FarRow {
    const char* name;
    Shown shown;
    Far far;
};

void PrintTo(const FarRow& row, std::ostream* out) {
    *out << row.name;
}

const FarRow kFarRows[] = {
    {"NameOf1000LinesOf1000LettersZoomedOut30Times", Shown::Name, Far::ZoomedOut},
    {"NameOf1000LinesOf1000LettersScaledTo3Percent", Shown::Name, Far::Scaled},
    {"PluginSignOf1000LinesOf1000LettersZoomedOut30Times", Shown::PluginSign, Far::ZoomedOut},
};

std::string farGame(const FarRow& row) {
    return editedDemoProject([&row](rapidjson::Document& doc) {
        rapidjson::Document::AllocatorType& a = doc.GetAllocator();
        const std::string text = lines(FAR_LINES, FAR_LETTERS);
        if (row.shown == Shown::Name) {
            addNameDisplay(doc, text, 0.0, row.far == Far::Scaled ? FAR_SCALE_PERCENT : 100);
        } else {
            doc["pluginList"][0]["paramValueJson"]["text"].SetString(
                text.c_str(), static_cast<rapidjson::SizeType>(text.size()), a);
        }
        if (row.far != Far::ZoomedOut) return;
        rapidjson::Value* field = recordWithId(doc["sceneList"], demo::FIELD);
        if (!field) return;
        for (rapidjson::Value& part : (*field)["scenePartList"].GetArray()) {
            if (!part.HasMember("camera")) continue;
            part["camera"]["width"] = demo::SCREEN_WIDTH * FAR_ZOOM;
            part["camera"]["height"] = demo::SCREEN_HEIGHT * FAR_ZOOM;
        }
    });
}

class HostileFarTextGameTest : public HostileShownGame, public ::testing::WithParamInterface<FarRow> {
protected:
    HostileFarTextGameTest() : HostileShownGame(farGame(GetParam())) {}

    // Where a rectangle of a node's plane stands on the screen, in pixels
    // from the top left, through the first camera that draws the node.
    static engine::Rect onScreen(const engine::Node& node, const engine::Rect& rect) {
        const engine::Mat4 toWorld = node.getNodeToWorldTransform();
        for (const engine::Camera* camera : engine::Camera::getCameras(node.getScene())) {
            if (!camera->isVisible() ||
                !(node.getCameraMask() & static_cast<unsigned short>(camera->getCameraFlag())))
                continue;
            const engine::Mat4 toClip = camera->getViewProjectionMatrix() * toWorld;
            float left = 1e30f, right = -1e30f, top = 1e30f, bottom = -1e30f;
            for (const float x : {rect.getMinX(), rect.getMaxX()}) {
                for (const float y : {rect.getMinY(), rect.getMaxY()}) {
                    const engine::Vec3 clip = toClip.transformPoint(engine::Vec3(x, y, 0.0f));
                    const float column = (clip.x + 1.0f) * 0.5f * demo::SCREEN_WIDTH;
                    const float row = (1.0f - clip.y) * 0.5f * demo::SCREEN_HEIGHT;
                    left = std::min(left, column);
                    right = std::max(right, column);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row);
                }
            }
            return {left, top, right - left, bottom - top};
        }
        return {};
    }
};

TEST_P(HostileFarTextGameTest, TheFieldPlaysWithinTheTextRowsBudgetsAndTheTextIsThinnedAcrossItsBlock) {
    const FarRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    testsupport::WarningCapture log;
    const Opening opening = startTheField();
    ASSERT_EQ(currentSceneId(), demo::FIELD);

    zerv::TextGui* text = nullptr;
    engine::Label* sign = nullptr;
    engine::Node* shown = nullptr;
    engine::Size block;
    if (row.shown == Shown::Name) {
        ASSERT_NE(nameDisplay(), nullptr);
        text = nameDisplay()->getTextGui();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->getBaseNode(), nullptr);
        shown = text->getBaseNode();
        block = engine::Size(text->getWidth(), text->getHeight());
    } else {
        sign = pluginSign();
        ASSERT_NE(sign, nullptr);
        shown = sign;
        block = sign->getContentSize();
    }
    const auto laidOut = [&] { return text ? laidOutLetters(*text) : sign->getLetterCount(); };
    // The block seen from far, on the screen.
    const engine::Rect screen(0, 0, demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
    const engine::Rect whole = onScreen(*shown, engine::Rect(0, 0, block.width, block.height));
    const engine::Rect seen = engine::ViewArea::intersection(whole, screen);
    ASSERT_GT(seen.size.height, 60.0f) << "the block is on the screen";
    ASSERT_LT(whole.size.height, 3.0f * demo::SCREEN_HEIGHT) << "seen from far";

    // The rows of the screen from the first letter laid out to the last:
    // the lines laid out (the label's letters) stand from the block's top
    // to its bottom as the screen shows it.
    const auto letterRows = [&] {
        engine::Rect rows(0, 1e30f, 0, -2e30f);
        const auto add = [&rows](const engine::Rect& r) {
            const float top = std::min(rows.getMinY(), r.getMinY()),
                        bottom = std::max(rows.getMaxY(), r.getMaxY());
            rows = engine::Rect(0, top, 0, bottom - top);
        };
        if (text) {
            for (const auto& line : text->getLineNodeList())
                if (line->getChildrenCount() > 0) add(onScreen(*line, engine::Rect(0, 0, 0, 0)));
        } else {
            for (size_t i = 0; i < sign->getLetterCount(); ++i) add(onScreen(*sign, sign->getLetterRect(i)));
        }
        return rows;
    };
    // The pixels the text changes in the top and the bottom third of what
    // the screen shows of the block: a frame with it against one without.
    const auto drawnThirds = [&] {
        const Frame with(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
        shown->setVisible(false);
        const Frame without(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
        shown->setVisible(true);
        const int left = static_cast<int>(seen.getMinX()), right = static_cast<int>(seen.getMaxX());
        const int top = static_cast<int>(seen.getMinY()), bottom = static_cast<int>(seen.getMaxY());
        const int third = (bottom - top) / 3;
        const auto changed = [&](int from, int to) {
            int n = 0;
            for (int y = from; y < to; ++y)
                for (int x = left; x < right; ++x) {
                    const engine::Color4B &a = with.at(x, y), &b = without.at(x, y);
                    n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 48;
                }
            return n;
        };
        return std::pair<int, int>(changed(top, top + third), changed(bottom - third, bottom));
    };
    std::cout << "[ figures  ] " << row.name << ": field start " << opening.cpuSeconds * 1000.0 << " ms, +"
              << (opening.growthBytes >> 20) << " MiB, " << laidOut() << " letters laid out\n";
    expectWithinCpuBudget(opening.cpuSeconds, OPEN_CPU_BUDGET_SECONDS, "the field's start");
    if (ResourceMeter().hasPeak()) {
        EXPECT_LT(opening.growthBytes, OPEN_MEMORY_BUDGET_BYTES + ResourceMeter::FREED_HELD_BYTES);
    }
    EXPECT_LE(laidOut(), zerv::TextGui::MAX_SHOWN_LETTERS);
    EXPECT_GT(laidOut(), 1000u) << "the display is not dropped";
    const engine::Rect rows = letterRows();
    EXPECT_LE(rows.getMinY(), seen.getMinY() + seen.size.height * 0.1f) << "letters at the block's top";
    EXPECT_GE(rows.getMaxY(), seen.getMaxY() - seen.size.height * 0.1f) << "letters at the block's bottom";
    // Letters drawn smaller than a pixel cover a pixel's centre now and
    // then: some in each third.
    const std::pair<int, int> thirds = drawnThirds();
    EXPECT_GT(thirds.first, 10) << "pixels drawn in the top third";
    EXPECT_GT(thirds.second, 10) << "pixels drawn in the bottom third";
    // Said once, naming the text.
    const std::string said = row.shown == Shown::Name
                                 ? "text 202 \"talk_name\": more than "
                                 : "Label \"line 1abcdefghijklmnopqrstuvwxyzabcdefgh\": more than ";
    EXPECT_EQ(log.count(said), 1) << log.all();

    // The hero walks right: no frame freezes the game.
    double worst = 0.0;
    {
        const ResourceMeter meter;
        press(GLFW_KEY_RIGHT);
        for (int frame = 0; frame < 60; ++frame) {
            const double start = ResourceMeter::threadCpuSeconds();
            runFrames(1);
            worst = std::max(worst, ResourceMeter::threadCpuSeconds() - start);
        }
        release(GLFW_KEY_RIGHT);
        std::cout << "[ figures  ] " << row.name << ": worst frame " << worst * 1000.0 << " ms, +"
                  << (meter.growthBytes() >> 20) << " MiB, " << laidOut() << " letters laid out\n";
        if (meter.hasPeak()) {
            EXPECT_LT(meter.growthBytes(), OPEN_MEMORY_BUDGET_BYTES + ResourceMeter::FREED_HELD_BYTES);
        }
    }
    expectWithinCpuBudget(worst, FRAME_CPU_BUDGET_SECONDS, "worst frame");
    EXPECT_LE(laidOut(), zerv::TextGui::MAX_SHOWN_LETTERS);
    EXPECT_EQ(log.count(said), 1) << "once";
}

INSTANTIATE_TEST_SUITE_P(Far, HostileFarTextGameTest, ::testing::ValuesIn(kFarRows),
                         [](const ::testing::TestParamInfo<FarRow>& info) {
                             return std::string(info.param.name);
                         });

// --- texts seen from far, then near again --------------------------------------------------------

// The sign's name display, or the plugin's sign, of 1,000 lines of 1,000
// letters seen from far for five seconds and then near again: a plugin
// scales the field's first layer (which holds the sign, its name and the
// plugin's sign) to 1/30 and back to its own size, or the field's camera
// zooms out 30 times and back, at once or over a second. Near again, the
// text shows on the screen what it showed before it was seen from far (the
// pixels it changes, and those of its own colour) within a screenful of
// letters: what was thinned for the far view is laid out whole again, and
// laid out again a handful of times on the way, not at each frame.
constexpr int FAR_VARIABLE = 900;
constexpr int FAR_FRAMES = 300;

// Once variable FAR_VARIABLE (900) is 1, the plugin scales the current
// scene's first layer by its parameter `scale` for `frames` frames, then
// back to its own size, and sets the variable back to 0.
constexpr const char* kZoomerPlugin = R"(({
  name: 'zoomer',
  load: function (id, locale, internal, params) {
    this.scale = Number(params.scale) || 1;
    this.frames = Number(params.frames) || 1;
    this.left = 0;
  },
  update: function () {
    var scene = Zerv.sceneInstances.getCurrent();
    var layer = scene ? scene.getLayerByIndex(0) : null;
    if (!layer) return;
    var far = Zerv.variables.get(900);
    if (this.left === 0 && far.getValue() === 1) {
      layer.setScale(this.scale);
      this.left = this.frames;
    } else if (this.left > 0 && --this.left === 0) {
      layer.setScale(1);
      far.setValue(0);
    }
  }
}))";

// How the text goes far and comes back: its layer scaled by a plugin, the
// camera zoomed at once, or the camera zooming for a second each way.
enum class Away { LayerScaled, CameraZoomedOut, CameraZooming };

struct NearRow {
    const char* name;
    Shown shown;
    Away away;
};

void PrintTo(const NearRow& row, std::ostream* out) {
    *out << row.name;
}

// (Two lists, each an entry of its own: a row takes 3 to 6 s of processor
// time.)
const NearRow kNearAtOnceRows[] = {
    {"NameOnALayerScaledTo1Over30AndBack", Shown::Name, Away::LayerScaled},
    {"NameInAViewZoomedOut30TimesAndBack", Shown::Name, Away::CameraZoomedOut},
    {"PluginSignOnALayerScaledTo1Over30AndBack", Shown::PluginSign, Away::LayerScaled},
};
const NearRow kNearZoomingRows[] = {
    {"NameInAViewZoomingOut30TimesAndBackForASecondEachWay", Shown::Name, Away::CameraZooming},
    {"PluginSignInAViewZoomingOut30TimesAndBackForASecondEachWay", Shown::PluginSign, Away::CameraZooming},
};

std::string nearGame(const NearRow& row) {
    return editedDemoProject([&row](rapidjson::Document& doc) {
        rapidjson::Document::AllocatorType& a = doc.GetAllocator();
        const std::string text = lines(FAR_LINES, FAR_LETTERS);
        if (row.shown == Shown::Name) {
            addNameDisplay(doc, text, 0.0, 100);
        } else {
            doc["pluginList"][0]["paramValueJson"]["text"].SetString(
                text.c_str(), static_cast<rapidjson::SizeType>(text.size()), a);
        }
        rapidjson::Value variable(rapidjson::kObjectType);
        variable.AddMember("id", FAR_VARIABLE, a);
        variable.AddMember("name", "Far", a);
        variable.AddMember("folder", false, a);
        variable.AddMember("initialValue", 0, a);
        variable.AddMember("toBeSaved", false, a);
        variable.AddMember("memo", "", a);
        doc["variableList"].PushBack(variable, a);
        if (row.away != Away::LayerScaled) return;
        rapidjson::Value params(rapidjson::kObjectType);
        params.AddMember("scale", 1.0 / FAR_ZOOM, a);
        params.AddMember("frames", FAR_FRAMES, a);
        rapidjson::Value plugin(rapidjson::kObjectType);
        plugin.AddMember("id", 501, a);
        plugin.AddMember("name", "zoomer", a);
        plugin.AddMember("folder", false, a);
        plugin.AddMember("filename", "plugins/zoomer.js", a);
        plugin.AddMember("srcFilename", "zoomer.js", a);
        plugin.AddMember("enabled", true, a);
        plugin.AddMember("paramValueJson", params, a);
        doc["pluginList"].PushBack(plugin, a);
    });
}

class HostileNearAgainTextGameTest : public HostileShownGame, public ::testing::WithParamInterface<NearRow> {
protected:
    HostileNearAgainTextGameTest() : HostileShownGame(nearGame(GetParam())) {}
    void editCopy(const std::string& folder) override {
        std::ofstream(folder + "plugins/zoomer.js", std::ios::binary) << kZoomerPlugin;
    }
    static zerv::data::PlayVariableData* far() {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(FAR_VARIABLE);
    }
};

TEST_P(HostileNearAgainTextGameTest, NearAgainTheTextShowsWhatItShowedBeforeItWasSeenFromFar) {
    const NearRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    startTheField();
    ASSERT_EQ(currentSceneId(), demo::FIELD);
    runFrames(30);  // the hero lands, the view settles

    zerv::TextGui* text = nullptr;
    engine::Label* sign = nullptr;
    engine::Node* shown = nullptr;
    if (row.shown == Shown::Name) {
        ASSERT_NE(nameDisplay(), nullptr);
        text = nameDisplay()->getTextGui();
        ASSERT_NE(text, nullptr);
        shown = text;
    } else {
        sign = pluginSign();
        ASSERT_NE(sign, nullptr);
        shown = sign;
    }
    const auto laidOut = [&] { return text ? laidOutLetters(*text) : sign->getLetterCount(); };
    // What the text draws: the pixels it changes (a frame with it against
    // one without) and those of its own colour (the name's white, the
    // sign's yellow).
    struct Drawn {
        int changed = 0;
        int bright = 0;
    };
    const auto ownColour = [&row](const engine::Color4B& c) {
        return row.shown == Shown::Name ? white(c) : c.r >= 200 && c.g >= 180 && c.b <= 120;
    };
    const auto drawn = [&] {
        const Frame with(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
        shown->setVisible(false);
        const Frame without(readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT));
        shown->setVisible(true);
        Drawn result;
        for (int y = 0; y < demo::SCREEN_HEIGHT; ++y)
            for (int x = 0; x < demo::SCREEN_WIDTH; ++x) {
                const engine::Color4B &a = with.at(x, y), &b = without.at(x, y);
                result.changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 48;
                result.bright += ownColour(a) && !ownColour(b);
            }
        return result;
    };
    const Drawn before = drawn();
    const size_t laidOutBefore = laidOut();

    // From far for five seconds, and near again; the frames after which
    // the text was laid out again (for another part, or as many letters).
    const auto laidOutArea = [&] { return text ? text->getLaidOutArea() : sign->getLaidOutArea(); };
    int layouts = 0;
    size_t laidOutFar = 0;
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            const engine::Rect area = laidOutArea();
            const size_t letters = laidOut();
            runFrames(1);
            layouts += laidOutArea() != area || laidOut() != letters;
            laidOutFar = std::max(laidOutFar, laidOut());
        }
    };
    const float seconds = row.away == Away::CameraZooming ? 1.0f : 0.0f;
    zerv::Camera* camera = GameManager::getInstance()->getCurrentScene()->getCamera();
    ASSERT_NE(camera, nullptr);
    if (row.away == Away::LayerScaled) {
        far()->setValue(1);
        for (int frame = 0; frame < FAR_FRAMES + 10 && far()->getValue() != 0; ++frame) frames(1);
        ASSERT_EQ(far()->getValue(), 0) << "back to its size";
    } else {
        camera->setCommandZoom(engine::Vec2(FAR_ZOOM, FAR_ZOOM), seconds);
        frames(FAR_FRAMES);
        camera->setCommandZoom(engine::Vec2(1.0f, 1.0f), seconds);
        frames(static_cast<int>(seconds * 60.0f));
    }
    frames(2);
    EXPECT_EQ(camera->getZoom(), engine::Vec2(1.0f, 1.0f));
    // A handful of layouts on the way out and back (each time the view
    // passes what was laid out, or comes twice as near), not one a frame of
    // the zoom (120).
    EXPECT_LE(layouts, 16);
    const Drawn after = drawn();
    std::cout << "[ figures  ] " << row.name << ": before " << before.changed << " pixels changed, "
              << before.bright << " bright, " << laidOutBefore << " letters laid out; far " << laidOutFar
              << " letters laid out at most, " << layouts << " layouts; near again " << after.changed
              << " pixels changed, " << after.bright << " bright, " << laidOut() << " letters laid out\n";
    EXPECT_GT(before.bright, 10'000) << "the text covers the screen";
    EXPECT_NEAR(after.changed, before.changed, before.changed / 50);
    EXPECT_NEAR(after.bright, before.bright, before.bright / 50);
    EXPECT_LE(laidOut(), zerv::TextGui::MAX_SHOWN_LETTERS);
}

std::string nearRowName(const ::testing::TestParamInfo<NearRow>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(NearAgainAtOnce, HostileNearAgainTextGameTest, ::testing::ValuesIn(kNearAtOnceRows),
                         nearRowName);
INSTANTIATE_TEST_SUITE_P(NearAgainZooming, HostileNearAgainTextGameTest,
                         ::testing::ValuesIn(kNearZoomingRows), nearRowName);

}  // namespace
