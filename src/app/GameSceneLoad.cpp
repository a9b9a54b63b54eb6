// GameScene's load from a save slot.

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/BaseSceneChangeEffectData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/core/CallFunc.h"
#include "engine/core/Director.h"
#include "engine/core/FadeIn.h"
#include "engine/core/FadeOut.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Sequence.h"
#include "engine/core/TargetedAction.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "input/InputManager.h"
#include "presentation/AudioManager.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace {

// The camera advance after the settle pass, as a scene change makes it.
constexpr float LOAD_CAMERA_ADVANCE_SECONDS = 0.1f;
// The saved music comes in over this many seconds.
constexpr float LOAD_BGM_SECONDS = 1.0f;
// The fades out of and into a loaded scene.
constexpr float LOAD_FADE_SECONDS = 1.0f;

}  // namespace

// Three outcomes: a load into the running scene, an immediate change to the saved scene, or a
// change wrapped in a fade. Only the fade outlasts this call; its remaining steps run from the
// action sequence, with _transitionState at LoadFade until finishLoadFade.
void GameScene::calcLoadDataEffect() {
    GameManager* manager = GameManager::getInstance();
    // Tests a single bit: a load bit of 5 (binary 101) goes on to the saved scene, while 3 (binary
    // 011) restores into the running scene and returns.
    if (!(manager->getLoadBit() & 4)) {
        manager->loadData();
        manager->attachLoadData();
        return;
    }
    // The saved scene must still be in the project before anything ends.
    const int savedSceneId = manager->getSceneIdFromSaveDataFile();
    const zerv::data::ProjectData* project = manager->getProjectData();
    // A negative id, a missing project or an unknown scene ends the load here, while the current
    // scene is still running and no play state has been replaced.
    if (savedSceneId < 0 || !project || !project->getSceneData(savedSceneId)) {
        engine::Log::warning("GameScene: the save is of scene %d, which the project does not have; not loaded",
                             savedSceneId);
        manager->actionLog(true, "The save is of scene %d, which the project does not have; not loaded",
                           savedSceneId);
        manager->dropSaveForLoad();
        return;
    }

    zerv::Scene* current = getScene();
    // Without a current scene or its data there is no picture to fade from, so that case loads at
    // once, just like a save of the scene already running.
    const bool fade = current && current->getSceneData() && current->getSceneData()->getId() != savedSceneId;
    if (!fade) {
        if (loadSavedScene()) finishLoadFade();
        return;
    }

    // The scene fades to black, the saved scene is made behind the black and
    // fades in; neither scene runs meanwhile.
    _transitionState = TransitionState::LoadFade;
    engine::Director* director = engine::Director::getInstance();
    // The picture has to be taken now, because loadSavedScene ends this scene before the fade
    // comes back in.
    RenderSceneToFadeSprite(nullptr, _fadeSpriteBefore.get(), current, director->getRenderer(), 0);
    if (engine::Renderer* renderer = director->getRenderer()) renderer->render();
    // As the picture's opacity falls from 255 to 0, this opaque layer is what turns the screen
    // black.
    _layerColor->setColor(engine::Color3B::BLACK);
    _layerColor->setOpacity(255);
    _layerColor->setVisible(true);
    _fadeSpriteBefore->setPosition(engine::Vec2::ZERO);
    _fadeSpriteBefore->setOpacity(255);
    _fadeSpriteBefore->setVisible(true);
    // The sequence runs on this layer, so each fade is wrapped to act on the picture instead. The
    // load sits between them, when the picture is fully transparent, and redraws the same texture
    // for the fade in.
    engine::RefPtr<engine::Action> sequence = engine::Sequence::create(
        engine::TargetedAction::create(_fadeSpriteBefore.get(), engine::FadeOut::create(LOAD_FADE_SECONDS).get()),
        engine::CallFunc::create([this] {
            if (!loadSavedScene()) finishLoadFade();
        }),
        engine::TargetedAction::create(_fadeSpriteBefore.get(), engine::FadeIn::create(LOAD_FADE_SECONDS).get()),
        engine::CallFunc::create([this] { finishLoadFade(); }), nullptr);
    // The tag marks the sequence as one of the actions cancelSceneChange has to stop.
    sequence->setTag(TRANSITION_ACTION_TAG);
    runAction(sequence.get());
}

// Shared by the direct load and the fade. The order matters: the old scene ends, the play state is
// loaded, the new scene is added, made current and started, and only then are the saved objects
// attached. Returns false when the saved scene cannot be made; the old one has already ended by
// then.
bool GameScene::loadSavedScene() {
    GameManager* manager = GameManager::getInstance();
    InputManager::getInstance()->reset(true);
    // The reference keeps the scene alive through end() and is dropped with this statement, before
    // the script heap is collected.
    if (engine::RefPtr<zerv::Scene> old = getScene()) old->end(true);
    // The old scene is let go by now; the saved one is built after.
    GameManager::collectScriptHeap();

    // The load step.
    manager->getSceneChangeReappearObjectList().clear();
    manager->loadData();
    const zerv::data::ProjectData* project = manager->getProjectData();
    zerv::data::SceneData* sceneData = project ? project->getSceneData(manager->getLoadSceneId()) : nullptr;
    engine::RefPtr<zerv::Scene> scene =
        sceneData ? zerv::Scene::create(sceneData, _startPointGroupIdx, zerv::Scene::EnumCreateType::LoadData) : nullptr;
    if (!scene) {
        engine::Log::warning("GameScene: the saved scene %d cannot be made", manager->getLoadSceneId());
        initCurSceneLinkDataList(manager->getLoadSceneId());
        return false;
    }
    addChild(scene.get(), GameManager::SCENE_Z_ORDER, GameManager::SCENE_TAG);
    manager->setCurrentScene(scene.get());
    scene->start(this, false);
    if (!scene->isRunning()) scene->onEnter();
    // Drawn only into the render texture.
    scene->setVisible(false);
    // Comes before the settle passes, so that they update and draw the restored state.
    manager->attachLoadData();
    manager->setNextSceneId(sceneData->getId());

    zerv::Camera* camera = scene->getCamera();
    const float moveDuration = camera ? camera->getMoveDuration() : 0.0f;
    // A zero duration lets the camera reach its place at once; the saved value, say 0.5, is put
    // back after the camera advance below.
    if (camera) camera->setMoveDuration(0.0f);
    const bool skipSettle =
        zerv::DebugManager::hasInstance() && zerv::DebugManager::getInstance()->getSkipSceneSettle();
    if (!skipSettle) {
        // The zero step updates the scene without advancing its time.
        for (int pass = 0; pass < 2; ++pass) {
            scene->update(0.0f);
            renderScene(scene.get());
        }
    }
    if (camera) {
        camera->update(LOAD_CAMERA_ADVANCE_SECONDS);
        camera->setMoveDuration(moveDuration);
    }
    // The state tells the two callers apart: a direct load shows no picture and needs no capture.
    if (_transitionState == TransitionState::LoadFade) {
        // The picture the fade brings in.
        engine::Director* director = engine::Director::getInstance();
        RenderSceneToFadeSprite(nullptr, _fadeSpriteBefore.get(), scene.get(), director->getRenderer(), 0);
        if (engine::Renderer* renderer = director->getRenderer()) renderer->render();
    }
    // Set first, since the link list is rebuilt for this scene id.
    _linkListSceneId = sceneData->getId();
    updateCurSceneLinkDataList();
    return true;
}

void GameScene::finishLoadFade() {
    GameManager* manager = GameManager::getInstance();
    _layerColor->setVisible(false);
    _fadeSpriteBefore->setVisible(false);
    _transitionState = TransitionState::Idle;
    // The saved music replaces what played.
    if (AudioManager::hasInstance()) AudioManager::getInstance()->stopAllBgm(0.0f);
    // A save without music leaves silence, as everything playing was stopped just above.
    if (!manager->getLoadedBgm().empty())
        manager->calcMoveBgmEffect(LOAD_BGM_SECONDS, zerv::data::EnumBgmChangeType::Change, false,
                                   manager->getLoadedBgm(), false);
}
