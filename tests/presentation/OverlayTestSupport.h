#pragma once

// The object tests' project with pictures and movies of its own, written by
// the fixture into a temporary project folder: a red 8 x 4 PNG, a file that
// is no picture, a short YUV4MPEG2 movie of solid red frames, a longer one,
// a file that is no movie and one that starts like an enciphered resource.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../input/ControllerTestSupport.h"
#include "../object/ObjectTestSupport.h"
#include "../platform/TestEnvironment.h"
#include "data/ObjectCommandImageShowData.h"
#include "data/ObjectCommandMovieShowData.h"
#include "input/InputDataRaw.h"
#include "presentation/PrimitiveManager.h"
#include "support/PngFile.h"

namespace overlaytest {

using objecttest::CRATE;
using objecttest::HERO;
using objecttest::kFrame;
using testsupport::LogCapture;

enum ImageIds : int { IMAGE_RED = 5, IMAGE_BROKEN = 6, IMAGE_UNKNOWN = 77 };
enum MovieIds : int {
    MOVIE_RED = 1,
    MOVIE_MISSING = 2,
    MOVIE_GARBAGE = 3,
    MOVIE_LONG = 4,
    MOVIE_CIPHERED = 5,
    MOVIE_NEGATIVE = 6,  // a record of width -1
    MOVIE_VAST = 7       // a record of 20000 x 20000
};

constexpr int MOVIE_WIDTH = 16;
constexpr int MOVIE_HEIGHT = 8;
constexpr int OK_KEY = 26;

// A YUV4MPEG2 file of frames solid red frames (full-range 4:2:0).
inline bool writeRedMovie(const std::string& path, int frames) {
    std::ofstream out(path, std::ios::binary);
    out << "YUV4MPEG2 W" << MOVIE_WIDTH << " H" << MOVIE_HEIGHT << " F25:1 Ip A1:1 C420jpeg\n";
    const size_t luma = size_t(MOVIE_WIDTH) * MOVIE_HEIGHT;
    const std::string y(luma, char(81)), u(luma / 4, char(90)), v(luma / 4, char(240));
    for (int i = 0; i < frames; ++i) out << "FRAME\n" << y << u << v;
    return bool(out);
}

inline std::string overlayProjectText() {
    const std::string lists = R"(
  "imageList": [{"id": 5, "name": "red", "folder": false, "filename": "img/red.png"},
                {"id": 6, "name": "broken", "folder": false, "filename": "img/broken.png"}],
  "movieList": [
    {"id": 1, "name": "red", "folder": false, "filename": "mov/red.y4m", "volume": 80, "width": 16, "height": 8},
    {"id": 2, "name": "missing", "folder": false, "filename": "mov/missing.y4m", "volume": 100, "width": 16, "height": 8},
    {"id": 3, "name": "garbage", "folder": false, "filename": "mov/garbage.mp4", "volume": 100, "width": 16, "height": 8},
    {"id": 4, "name": "long", "folder": false, "filename": "mov/long.y4m", "volume": 100, "width": 16, "height": 8},
    {"id": 5, "name": "ciphered", "folder": false, "filename": "mov/ciphered.y4m", "volume": 100, "width": 16, "height": 8},
    {"id": 6, "name": "negative", "folder": false, "filename": "mov/red.y4m", "volume": 100, "width": -1, "height": 8},
    {"id": 7, "name": "vast", "folder": false, "filename": "mov/red.y4m", "volume": 100, "width": 20000, "height": 20000}],)";
    // The object project with the lists put in first.
    return "{" + lists + std::string(objecttest::kProject + 1);
}

// ObjectFixture's scene and objects on a project in a folder of its own.
class OverlayFixture : public objecttest::ObjectFixture {
protected:
    void SetUp() override {
        purgeAll();
        PrimitiveManager::purge();
        ASSERT_FALSE(folder.path().empty());
        std::filesystem::create_directories(folder / "img");
        std::filesystem::create_directories(folder / "mov");
        ASSERT_TRUE(testsupport::writePngFile(folder / "img/red.png", 8, 4,
                                              std::vector<engine::Color4B>(8 * 4, {255, 0, 0, 255})));
        std::ofstream(folder / "img/broken.png") << "not a picture";
        ASSERT_TRUE(writeRedMovie(folder / "mov/red.y4m", 5));
        ASSERT_TRUE(writeRedMovie(folder / "mov/long.y4m", 25));
        std::ofstream(folder / "mov/garbage.mp4") << std::string(4096, '\x5a');
        std::ofstream(folder / "mov/ciphered.y4m") << "enc" << std::string(4096 + 16, '\x01');

        manager = GameManager::getInstance();
        rapidjson::Document doc;
        const std::string text = overlayProjectText();
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError()) << "test project does not parse";
        {
            LogCapture quiet;  // the broken picture is reported while the project loads
            project = zerv::data::ProjectData::create(doc, folder.path() + "/");
        }
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
        layer = scene->getSceneLayer(1);
        ASSERT_NE(layer, nullptr);
        hero = placedBy(*layer, objecttest::PART_HERO);
        crate = placedBy(*layer, objecttest::PART_CRATE);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(crate, nullptr);
    }
    void TearDown() override {
        ObjectFixture::TearDown();
        PrimitiveManager::purge();
    }

    // A command record with every field at its default, shaped by edit.
    template <class Data>
    static engine::RefPtr<Data> command(const std::function<void(Data&)>& edit) {
        rapidjson::Document doc;
        doc.Parse("{}");
        engine::RefPtr<Data> data;
        {
            LogCapture quiet;
            data = Data::create(doc);
        }
        if (data) edit(*data);
        return data;
    }

    // The OK operation key on the keyboard's Return key.
    void mapOkKey() {
        using namespace controllertest;
        ASSERT_TRUE(
            InputManager::getInstance()->init(mapping({{1, OK_KEY, -1, -1, -1, pcKey(CODE_RETURN)}}).get()));
    }
    // One input frame in which Return goes down (pressed) or nothing happens.
    void inputFrame(bool pressReturn) {
        InputManager* input = InputManager::getInstance();
        if (pressReturn) input->getInputDataRaw()->registerKeyPressed(controllertest::CODE_RETURN, 0);
        input->update(kFrame);
        input->afterUpdate(kFrame);
        if (pressReturn) input->getInputDataRaw()->registerKeyReleased(controllertest::CODE_RETURN, 0);
    }

    int sceneWait() const { return scene->getWaitDuration300(); }
    static int objectWait(const zerv::Object* object) { return object->getWaitDuration300(); }

    platform_test::TempFolder folder;
    zerv::Object* hero = nullptr;
    zerv::Object* crate = nullptr;
};

// Runs step every few milliseconds until done holds or seconds pass; true
// when done held.
inline bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      double seconds = 15.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace overlaytest
