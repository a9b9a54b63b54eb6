// The demo game with one hostile change to its media, played by the
// player: a torch GIF carrying a 32 MiB comment of one-byte sub-blocks,
// shown by three torches at the title, and the demo's own plugin label at
// font size 30000, and with 62 letters at 2048. Each is bounded and told
// with one line, within a time and memory budget: the CPU time the process
// spends (all its threads) and the growth of its peak resident memory from
// the start of the player to the last frame asserted.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "DemoFixture.h"
#include "animation/GifCache.h"
#include "animation/GifPlayer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/LabelTTF.h"
#include "engine/script/ScriptingCore.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"
#include "support/GifFile.h"
#include "support/LogCapture.h"
#include "support/ResourceMeter.h"

namespace {

using e2etest::demoProjectJson;
using e2etest::replaced;

// What one run may take: far above what the demo itself takes (see the
// baseline row), far below what the hostile media took before they were
// bounded (1 GB and more; 28 to 75 s).
constexpr int64_t MEMORY_BUDGET_MIB = 320;
constexpr double CPU_BUDGET_SECONDS = 30.0;

// Three torches (object 301, a GIF animation) stand at the title.
const std::string kLogoPart = R"("name": "logo")";
std::string withTorchesAtTheTitle(std::string json) {
    const size_t logo = json.find(kLogoPart);
    const size_t open = logo == std::string::npos ? std::string::npos : json.rfind('{', logo);
    if (open == std::string::npos) return "the logo part is missing";
    std::string torches;
    for (int i = 0; i < 3; ++i)
        torches += R"({"id": )" + std::to_string(9001 + i) +
                   R"(, "name": "torch", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
                   "locked": false, "priority": 1, "objectId": 301, "initialActionId": -1, "x": )" +
                   std::to_string(120 + 200 * i) + R"(, "y": 330, "scalingX": 100, "scalingY": 100,
                   "rotation": 0, "courseScenePartId": -1, "courseStartPointId": -1},)";
    return json.insert(open, torches);
}

struct Row {
    const char* name;
    std::string (*edit)(std::string json);
    bool torchCommentBomb;  // the torch GIF carries the 32 MiB comment
    const char* line;       // the one line that tells it ("" for none)
    bool torches;           // three torches stand at the title
    bool field;             // played on to the field, where the plugin's sign shows
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row kRows[] = {
    {"Demo", [](std::string json) { return withTorchesAtTheTitle(std::move(json)); }, false, "", true, true},
    {"TorchGifWithA32MiBCommentShownThreeTimes",
     [](std::string json) { return withTorchesAtTheTitle(std::move(json)); }, true,
     "effects_torch.gif\" has more than 1048576 data sub-blocks; what follows frame", true, false},
    {"PluginLabelAtSize30000",
     [](std::string json) { return replaced(json, R"("size": 18)", R"("size": 30000)"); }, false,
     "Label: font \"Arial\" at size 30000 is drawn at 2048, the largest text size", false, true},
    {"PluginLabelOf62LettersAt2048",
     [](std::string json) {
         return replaced(replaced(json, R"("size": 18)", R"("size": 2048)"), "Hello from a script plugin!",
                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
     },
     false, "at size 2048: its glyph pages would pass 64 MiB; letters beyond are not drawn", false, true},
};

class HostileMediaDemoTest : public e2etest::DemoFixture, public ::testing::WithParamInterface<Row> {
protected:
    HostileMediaDemoTest() : DemoFixture(GetParam().edit(demoProjectJson())) {}

    void editCopy(const std::string& folder) override {
        if (!GetParam().torchCommentBomb) return;
        // The torch's own frames, then one comment of 16 Mi one-byte
        // sub-blocks (32 MiB), then the end.
        const std::string path = folder + "anim/effects_torch.gif";
        std::string gif = testsupport::readGifBytes(path);
        ASSERT_FALSE(gif.empty());
        ASSERT_EQ(gif.back(), ';');
        gif.pop_back();
        gif += testsupport::gifCommentRecord(int64_t{16} << 20);
        gif += ';';
        std::ofstream(path, std::ios::binary).write(gif.data(), static_cast<std::streamsize>(gif.size()));
    }

    // The label the greeting plugin's sign draws with, when it shows.
    static const engine::Label* pluginSign() {
        const engine::Label* found = nullptr;
        const auto walk = [&found](const auto& self, const engine::Node* node) -> void {
            for (const auto& child : node->getChildren()) {
                if (dynamic_cast<const engine::LabelTTF*>(node) &&
                    dynamic_cast<const engine::Label*>(child.get()))
                    found = static_cast<const engine::Label*>(child.get());
                self(self, child.get());
            }
        };
        if (const engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
            walk(walk, scene);
        return found;
    }

    // The GIF players of the torches on the title's layers.
    static std::vector<zerv::GifPlayer*> torchPlayers() {
        std::vector<zerv::GifPlayer*> players;
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        if (!scene) return players;
        for (const auto& [id, layer] : scene->getSceneLayerList()) {
            for (const auto& object : layer->getObjectList()) {
                if (!object->getObjectData() || object->getObjectData()->getId() != 301) continue;
                const zerv::Player* player = object->getPlayer();
                if (auto* gif = player ? dynamic_cast<zerv::GifPlayer*>(player->getNodePlayer()) : nullptr)
                    players.push_back(gif);
            }
        }
        return players;
    }
};

TEST_P(HostileMediaDemoTest, TheMediaAreBoundedAndToldOnceWithinTheBudget) {
    const Row& row = GetParam();
    // Fonts met by earlier cases in this process, and what was told of
    // them, are forgotten.
    engine::FontAtlasCache::purgeCachedData();
    engine::FontLibrary::destroyInstance();
    testsupport::WarningCapture log;
    const int decodes = zerv::GifCache::getInstance()->getDecodeCount();
    const testsupport::ResourceMeter meter;

    // The plugin draws its label in its load: the script watchdog, which
    // counts the processor time a call takes and the resident memory it
    // adds, is given room so that a slow machine, or a sanitizer (slower, and
    // keeping freed blocks aside), does not stop it; the CPU and memory
    // budgets below bound the row.
    engine::ScriptingCore* scripts = engine::ScriptingCore::getInstance();
    scripts->setTimeBudget(std::chrono::seconds(120));
    scripts->setMemoryBudget(size_t{1} << 30);
    ASSERT_NO_FATAL_FAILURE(startAtTheTitle());
    runFrames(30);
    if (row.torches) {
        // Three torches at the title, one decode, the frames shared.
        const std::vector<zerv::GifPlayer*> torches = torchPlayers();
        ASSERT_EQ(torches.size(), 3u);
        EXPECT_EQ(zerv::GifCache::getInstance()->getDecodeCount(), decodes + 1);
        for (const zerv::GifPlayer* torch : torches) {
            ASSERT_TRUE(torch->getGifAnimation());
            EXPECT_EQ(torch->getGifAnimation()->getGifFrame(0),
                      torches[0]->getGifAnimation()->getGifFrame(0));
            EXPECT_GT(torch->getGifAnimation()->getFrameList().size(), 1u);
        }
        EXPECT_EQ(log.count("effects_torch.gif"), row.torchCommentBomb ? 1 : 0) << log.all();
    }
    if (row.field) {
        tap(GLFW_KEY_ENTER);
        runUntil(200, [] { return currentSceneId() == e2etest::demo::FIELD && !changing(); });
        ASSERT_EQ(currentSceneId(), e2etest::demo::FIELD);
        runFrames(30);
    }
    const double cpu = meter.elapsedCpuSeconds();
    const int64_t growthMiB = meter.growthBytes() >> 20;
    std::cout << "[ measure  ] " << row.name << ": " << cpu << " s of CPU, peak resident memory grew by "
              << growthMiB << " MiB; render textures take " << (engine::RenderTexture::getAllocatedBytes() >> 10)
              << " KiB" << std::endl;
    EXPECT_LE(cpu, CPU_BUDGET_SECONDS);
    if (meter.hasPeak()) {
        EXPECT_LE(growthMiB, MEMORY_BUDGET_MIB + (testsupport::ResourceMeter::FREED_HELD_BYTES >> 20));
    }
    if (*row.line) {
        EXPECT_EQ(log.count(row.line), 1) << log.all();
    }
    if (row.field) {
        const engine::Label* sign = pluginSign();
        ASSERT_TRUE(sign);
        ASSERT_TRUE(sign->getFontAtlas());
        EXPECT_LE(sign->getFontAtlas()->getSize(), 2048.0f);
        EXPECT_LE(sign->getFontAtlas()->getPageBytes(), engine::FontAtlas::MAX_PAGE_BYTES);
        EXPECT_GT(sign->getLetterCount(), 0u);
    }
    EXPECT_EQ(consoleErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileMediaDemoTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
