// A scene's music end to end: the game manager's music change on a scene
// move plays it through the audio manager at the stored volume settings, and
// a fading stop ends it; seen through the engine's audio (on its clock).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <thread>

#include "../scene/SceneTestSupport.h"
#include "AppTestSupport.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "data/SoundSettingData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "input/InputManager.h"
#include "presentation/AudioManager.h"
#include "scene/Scene.h"

namespace {

using engine::AudioEngine;
using ChangeType = zerv::data::EnumBgmChangeType;

constexpr float kFrame = 1.0f / 60.0f;

// Scene 1 plays music 1 (at half its file's volume) in a loop.
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 320, "screenHeight": 240, "tileWidth": 16, "tileHeight": 16,
  "soundSetting": {"bgmVolume": 100, "seVolume": 100, "voiceVolume": 100},
  "bgmList": [{"id": 1, "name": "Tone", "folder": false, "filename": "tone.ogg", "volume": 50, "loop": true}],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "bgmId": 1, "loopBgmFlag": true, "playBgmType": 0}]
})";

class SceneMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        purgeAll();
        AudioEngine::end();
        AudioEngine::setOutputMode(AudioEngine::OutputMode::Clock);
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        GameManager::setApplicationPath(dir.path());
        manager = GameManager::getInstance();
        rapidjson::Document doc;
        doc.Parse(kProject);
        {
            scenetest::LogCapture quiet;  // the minimal project lacks optional members
            project = zerv::data::ProjectData::create(doc, std::string(ZERV_FIXTURES_DIR) + "/audio/");
        }
        ASSERT_TRUE(project);
        // The player's stored settings: music at 60 %.
        rapidjson::Document stored;
        stored.Parse(R"({"bgmVolume": 60})");
        project->getSoundSetting()->deserialize(stored);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        audio = AudioManager::getInstance();
        ASSERT_TRUE(audio->init(project->getSoundSetting()));
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        canvas->onEnter();
        scene = zerv::Scene::create(project->getSceneData(1), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        manager->setCurrentScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        if (canvas) canvas->onExit();
        canvas = nullptr;
        purgeAll();
        AudioEngine::end();
        AudioEngine::setOutputMode(AudioEngine::OutputMode::Auto);
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }
    static void purgeAll() {
        GameManager::purge();
        AudioManager::purge();
        InputManager::purge();
        engine::Director::purge();
    }

    // A frame of what matters here, in the director's order: the actions,
    // then the audio manager, then the engine's audio.
    void frame() {
        engine::Director::getInstance()->getActionManager()->update(kFrame);
        audio->update(kFrame);
        AudioEngine::update(kFrame);
    }
    // Frames until the music sounds (its preload runs on the loader thread).
    bool waitForMusic() {
        for (int i = 0; i < 500; ++i) {
            frame();
            if (AudioEngine::getPlayingAudioCount() > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    int musicAudioId() const {
        const std::unique_ptr<AudioManager::AudioInfoList>* instances = audio->getBgmList().find(1);
        return instances && !(*instances)->empty() ? (*instances)->begin()->first : -1;
    }

    apptest::TempDir dir;
    GameManager* manager = nullptr;
    AudioManager* audio = nullptr;
    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<engine::Scene> canvas;
    engine::RefPtr<zerv::Scene> scene;

private:
    std::string _writable;
};

TEST_F(SceneMusicTest, TheScenesMusicPlaysAtTheStoredVolumeAndAFadingStopEndsIt) {
    GameManager::BgmInfo sceneMusic;
    manager->calcMoveBgmEffect(0.0f, ChangeType::Change, false, {sceneMusic}, false);
    ASSERT_TRUE(waitForMusic());
    ASSERT_TRUE(audio->isPlayingBgm(1));
    const int id = musicAudioId();
    ASSERT_GE(id, 0);
    EXPECT_TRUE(AudioEngine::isLoop(id));
    frame();
    EXPECT_NEAR(AudioEngine::getVolume(id), 0.6f * 0.5f, 1e-5);

    // A fading stop over half a second: quieter half way, silent and ended
    // after it, and the master volume back where it was.
    manager->calcMoveBgmEffect(0.5f, ChangeType::Stop, true, {}, false);
    for (int i = 0; i < 16; ++i) frame();
    EXPECT_NEAR(AudioEngine::getVolume(id), 0.3f * 0.5f, 0.02f);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    EXPECT_FALSE(audio->isPlayingBgm(1));
    EXPECT_FLOAT_EQ(audio->getBgmVolume(), 0.6f);
    EXPECT_FALSE(manager->getIsBgmFadeOut());
}

}  // namespace
