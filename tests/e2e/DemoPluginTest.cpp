// The demo game's script plugin, its menu key and a long play.
//
// The plugin (games/demo/plugins/greeting.js) shows its parameter, a
// greeting, as a sign in the field's sky: the sign's text is the record's
// parameter and changes with it. F1 opens the menu bar over the game, a
// settings page opens from it, and once both are closed the game plays on.
// The long play, ten minutes of frames under seeded random keys, is left out
// of the default run:
//   build/tests/test_e2e --gtest_also_run_disabled_tests --gtest_filter='*TenMinutes*'
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "DemoFixture.h"
#include "collision/LimitTileSet.h"
#include "debug/DebugManager.h"
#include "engine/script/LabelTTF.h"

namespace {

using namespace e2etest;

// The sign's parameters in the demo's data (scripts/demo/plugin.py).
constexpr const char* kGreetingPlugin = "greeting";
constexpr float kSignLeft = 44.0f, kSignMiddle = 18.0f;  // scene pixels, y down

// The demo's project with the greeting plugin's text replaced; the demo's
// own when `text` is empty.
std::string projectWithGreeting(const std::string& text) {
    const std::string json = demoProjectJson();
    if (text.empty()) return json;
    rapidjson::Document project;
    project.Parse(json.c_str());
    for (auto& plugin : project["pluginList"].GetArray()) {
        if (std::string(plugin["name"].GetString()) == kGreetingPlugin)
            plugin["paramValueJson"]["text"].SetString(text.c_str(), project.GetAllocator());
    }
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    project.Accept(writer);
    return out.GetString();
}

// The text of the demo's greeting parameter.
std::string demoGreeting() {
    rapidjson::Document project;
    project.Parse(demoProjectJson().c_str());
    for (const auto& plugin : project["pluginList"].GetArray()) {
        if (std::string(plugin["name"].GetString()) == kGreetingPlugin)
            return plugin["paramValueJson"]["text"].GetString();
    }
    return "";
}

class DemoPluginTest : public DemoFixture {
protected:
    explicit DemoPluginTest(std::string projectJson = demoProjectJson()) : DemoFixture(std::move(projectJson)) {}

    // The script labels on the field's first layer.
    static std::vector<engine::LabelTTF*> signs() {
        std::vector<engine::LabelTTF*> found;
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        zerv::SceneLayer* layer = scene ? scene->getSceneLayer(1) : nullptr;
        if (!layer) return found;
        for (engine::Node* child : layer->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) found.push_back(label);
        }
        return found;
    }
    struct Held {
        std::string what;
        engine::RefPtr<engine::Ref> ref;
    };
    // Holds what the current scene's layers made.
    void holdTheScenesParts() {
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        ASSERT_NE(scene, nullptr);
        size_t limitTiles = 0;
        for (const auto& [layerId, layer] : scene->getSceneLayerList()) {
            const std::string where = "layer " + std::to_string(layerId);
            for (const auto& object : layer->getObjectList())
                _held.push_back({where + " object " + std::to_string(object->getObjectData()->getId()), object});
            for (const auto& map : layer->getTileMapList()) {
                _held.push_back({where + " tile map", map});
                if (const zerv::LimitTileSet* set = map->getLimitTileSet())
                    for (const auto& tile : set->getLimitTileList()) {
                        _held.push_back({where + " limit tile", tile});
                        ++limitTiles;
                    }
            }
        }
        ASSERT_GT(limitTiles, 0u);
    }
    // Held things hold each other (the scene its layers, a layer its tile
    // maps): drop each whose last holder is this test, until none is left
    // or what is left is held from elsewhere.
    void expectNothingHeldElsewhere() {
        for (bool dropped = true; dropped;) {
            dropped = std::erase_if(_held, [](const Held& h) { return h.ref->getReferenceCount() == 1; }) > 0;
        }
        for (const Held& h : _held)
            ADD_FAILURE() << h.what << " is still held " << h.ref->getReferenceCount() - 1 << " times";
        _held.clear();
    }
    // What a case holds goes before the game does.
    void TearDown() override {
        _held.clear();
        DemoFixture::TearDown();
    }

    // A window of the demo's size, read at scene points (y down) of the
    // left screen.
    struct Window {
        std::vector<engine::Color4B> pixels = readWindow(demo::SCREEN_WIDTH, demo::SCREEN_HEIGHT);
        engine::Color4B at(float x, float y) const {
            const int row = demo::SCREEN_HEIGHT - 1 - static_cast<int>(y);
            return pixels[static_cast<size_t>(row) * demo::SCREEN_WIDTH + static_cast<size_t>(x)];
        }
        // The sign's yellow pixels in columns [left, right) of its row band.
        int yellowIn(float left, float right) const {
            int count = 0;
            for (float y = kSignMiddle - 10.0f; y <= kSignMiddle + 10.0f; y += 1.0f)
                for (float x = left; x < right; x += 1.0f) {
                    const engine::Color4B c = at(x, y);
                    count += c.r > 200 && c.g > 170 && c.b < 150;
                }
            return count;
        }
    };

private:
    std::vector<Held> _held;
};

// The sign with the demo's greeting and with a short one in a copy of the
// project: the label holds the parameter's text, and the window shows
// yellow letters from the sign's left end as far as the text reaches.
class DemoPluginGreetingTest : public DemoPluginTest, public ::testing::WithParamInterface<const char*> {
protected:
    DemoPluginGreetingTest() : DemoPluginTest(projectWithGreeting(GetParam())) {}
};

TEST_P(DemoPluginGreetingTest, TheSignInTheFieldShowsThePluginsParameter) {
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    runFrames(2);
    const std::string expected = *GetParam() ? GetParam() : demoGreeting();
    ASSERT_FALSE(expected.empty());

    const std::vector<engine::LabelTTF*> labels = signs();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels.front()->getString(), expected);
    const Window window;
    EXPECT_GT(window.yellowIn(kSignLeft, kSignLeft + 20.0f), 10);
    // Far right of the short text's end, the long one's letters still show.
    const int farRight = window.yellowIn(kSignLeft + 120.0f, kSignLeft + 200.0f);
    if (expected.size() > 20) {
        EXPECT_GT(farRight, 10);
    } else {
        EXPECT_EQ(farRight, 0);
    }
    // Nothing yellow in the sky below the sign.
    int below = 0;
    for (float x = kSignLeft; x < kSignLeft + 200.0f; x += 1.0f) {
        const engine::Color4B c = window.at(x, kSignMiddle + 40.0f);
        below += c.r > 200 && c.b < 150;
    }
    EXPECT_EQ(below, 0);
    EXPECT_EQ(consoleErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Greetings, DemoPluginGreetingTest, ::testing::Values("", "Hi there"),
                         [](const auto& info) { return *info.param ? "Changed" : "TheDemos"; });

TEST_F(DemoPluginTest, F1OpensTheMenuBarASettingsPageShowsAndOnceClosedThePlayGoesOn) {
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    zerv::DebugManager* menu = zerv::DebugManager::getInstance();
    ASSERT_FALSE(menu->getMenuBarShown());
    // A sky point under the bar and one where the settings page opens.
    const engine::Vec2 barPoint(600.0f, 6.0f), pagePoint(250.0f, 180.0f);
    const auto isSky = [](const engine::Color4B& c) {
        return std::abs(c.r - 120) <= 3 && std::abs(c.g - 180) <= 3 && std::abs(c.b - 235) <= 3;
    };
    const auto tapF1 = [this] {
        press(GLFW_KEY_F1);
        runFrames(1);
        release(GLFW_KEY_F1);
        runFrames(1);
    };
    {
        const Window window;
        ASSERT_TRUE(isSky(window.at(barPoint.x, barPoint.y)));
        ASSERT_TRUE(isSky(window.at(pagePoint.x, pagePoint.y)));
    }

    tapF1();
    EXPECT_TRUE(menu->getMenuBarShown());
    // The Sound page, as the bar's Settings > Sound item opens it.
    menu->toggleSoundPage();
    runFrames(1);
    EXPECT_TRUE(menu->isSoundOpen());
    {
        const Window window;
        const engine::Color4B bar = window.at(barPoint.x, barPoint.y), page = window.at(pagePoint.x, pagePoint.y);
        EXPECT_LT(bar.r + bar.g + bar.b, 200) << int(bar.r) << " " << int(bar.g) << " " << int(bar.b);
        EXPECT_LT(page.r + page.g + page.b, 300) << int(page.r) << " " << int(page.g) << " " << int(page.b);
    }

    menu->toggleSoundPage();
    tapF1();
    EXPECT_FALSE(menu->getMenuBarShown());
    EXPECT_FALSE(menu->isSoundOpen());
    {
        const Window window;
        EXPECT_TRUE(isSky(window.at(barPoint.x, barPoint.y)));
        EXPECT_TRUE(isSky(window.at(pagePoint.x, pagePoint.y)));
    }
    // The hero walks on.
    zerv::Object* h = hero();
    ASSERT_NE(h, nullptr);
    const float before = feet(h).x;
    press(GLFW_KEY_RIGHT);
    runFrames(20);
    release(GLFW_KEY_RIGHT);
    EXPECT_GT(feet(h).x, before + 30.0f);
    EXPECT_EQ(consoleErrors(), "");
}

// What a scene made is gone once the game has left it: its objects, tile
// maps and their limit tiles (which hold programs). The greeting plugin met
// the field's first layer in script; that wrapper must not keep the layer,
// and all it holds, alive into the next scene. Scene and layers are not held
// here: a node held from outside keeps its wrapper through a collection.
TEST_F(DemoPluginTest, AfterAnF5RestartNothingOfTheFieldIsAlive) {
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    runFrames(30);
    ASSERT_NO_FATAL_FAILURE(holdTheScenesParts());

    tap(GLFW_KEY_F5);
    runUntil(200, [] { return currentSceneId() == demo::TITLE && !changing(); });
    ASSERT_EQ(currentSceneId(), demo::TITLE);
    runFrames(30);
    expectNothingHeldElsewhere();
    EXPECT_EQ(consoleErrors(), "");
}

// A door's scene change lets the field go with all it made, as a restart
// does.
TEST_F(DemoPluginTest, AfterTheDoorToTheGardenNothingOfTheFieldIsAlive) {
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    runFrames(30);
    ASSERT_NO_FATAL_FAILURE(holdTheScenesParts());
    ASSERT_NO_FATAL_FAILURE(takeTheFieldDoor());
    ASSERT_EQ(currentSceneId(), demo::GARDEN);
    runFrames(30);
    expectNothingHeldElsewhere();
    EXPECT_EQ(consoleErrors(), "");
}

// A restart remakes the built-in programs; nothing that outlives it (the
// game layer's pictures, the sign the plugin makes on starting again, the
// animation player's default) keeps the old ones beside the new: as many
// programs are alive on the field after F5 and START as before.
TEST_F(DemoPluginTest, AfterAnF5RestartNoSecondCopyOfAnyProgramIsAlive) {
    const auto livePrograms = [] {
        int count = 0;
        for (GLuint name = 1; name < 1u << 16; ++name) count += glIsProgram(name) ? 1 : 0;
        return count;
    };
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    runFrames(30);
    const int before = livePrograms();
    ASSERT_GT(before, 0);
    for (int restart = 1; restart <= 2; ++restart) {
        tap(GLFW_KEY_F5);
        runUntil(200, [] { return currentSceneId() == demo::TITLE && !changing(); });
        ASSERT_EQ(currentSceneId(), demo::TITLE);
        runFrames(10);
        tap(GLFW_KEY_ENTER);
        runUntil(200, [] { return currentSceneId() == demo::FIELD && !changing(); });
        ASSERT_EQ(currentSceneId(), demo::FIELD);
        runFrames(30);
        EXPECT_EQ(livePrograms(), before) << "after restart " << restart;
    }
    EXPECT_EQ(consoleErrors(), "");
}

// Resident memory of this process in kilobytes.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The C heap's bytes in use in kebibytes, all arenas: what grows with a
// leak, while resident memory also grows with freed memory malloc keeps.
long heapInUseKilobytes() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

// Ten minutes of frames at 60 a second, stepped as fast as they run, under
// random keys from a fixed seed: the game's keys held and let go, now and
// then F1 (the menu bar) and F5 (a restart, which brings the hero back when
// it has fallen). Resident memory is sampled every ten seconds of frames;
// the last minute's samples stay within 10% of the third minute's, after
// the warm-up.
TEST_F(DemoPluginTest, DISABLED_TenMinutesOfRandomKeysKeepMemoryFlat) {
    ASSERT_NO_FATAL_FAILURE(startOnTheField());
    constexpr int kFrames = 10 * 60 * 60, kSampleEvery = 600;
    const int gameKeys[] = {GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_UP,    GLFW_KEY_DOWN,
                            GLFW_KEY_Z,    GLFW_KEY_SPACE, GLFW_KEY_ENTER, GLFW_KEY_X};
    std::mt19937 random(20261213u);
    std::vector<int> held;
    std::vector<long> samples, heapSamples;
    int nextInput = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (frame >= nextInput) {
            const int roll = std::uniform_int_distribution<int>(0, 999)(random);
            if (roll < 4) {
                press(GLFW_KEY_F5);
                runFrames(1);
                release(GLFW_KEY_F5);
            } else if (roll < 12) {
                press(GLFW_KEY_F1);
                runFrames(1);
                release(GLFW_KEY_F1);
            } else {
                const int key = gameKeys[std::uniform_int_distribution<size_t>(0, std::size(gameKeys) - 1)(random)];
                if (std::find(held.begin(), held.end(), key) != held.end()) {
                    release(key);
                    std::erase(held, key);
                } else {
                    press(key);
                    held.push_back(key);
                }
            }
            nextInput = frame + std::uniform_int_distribution<int>(2, 40)(random);
        }
        runFrames(1);
        if (frame % kSampleEvery == 0) {
            samples.push_back(residentKilobytes());
            heapSamples.push_back(heapInUseKilobytes());
        }
    }
    ASSERT_EQ(samples.size(), static_cast<size_t>(kFrames / kSampleEvery));
    const auto mean = [](auto first, auto last) {
        return std::accumulate(first, last, 0.0) / static_cast<double>(std::distance(first, last));
    };
    // Samples 13 to 18: the third minute; the last six: the tenth.
    const double warm = mean(samples.begin() + 12, samples.begin() + 18);
    const double last = mean(samples.end() - 6, samples.end());
    const auto figures = [](const std::vector<long>& kilobytes) {
        std::string text;
        for (long kb : kilobytes) text += std::to_string(kb / 1024) + " ";
        return text;
    };
    std::cout << "resident MiB every 10 s: " << figures(samples) << "\nheap in use MiB: " << figures(heapSamples)
              << "\nthird minute " << warm / 1024.0 << " MiB, tenth " << last / 1024.0 << " MiB ("
              << 100.0 * (last - warm) / warm << "%)\n";
    RecordProperty("third_minute_kb", static_cast<int>(warm));
    RecordProperty("tenth_minute_kb", static_cast<int>(last));
    EXPECT_LE(std::abs(last - warm), 0.10 * warm);
    // The game still runs a scene and wrote no error.
    EXPECT_NE(GameManager::getInstance()->getCurrentScene(), nullptr);
    EXPECT_EQ(consoleErrors(), "");
}

}  // namespace
