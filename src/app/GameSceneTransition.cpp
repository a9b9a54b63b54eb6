// GameScene's scene changes: the two phases of effects, the capture of the
// scenes into the fade pictures and the switch between the scenes.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/SceneCapture.h"
#include "data/BaseSceneChangeEffectData.h"
#include "data/FlowLinkData.h"
#include "data/FlowScreenData.h"
#include "data/IfCallFunc.h"
#include "data/MoveSettingData.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/Sequence.h"
#include "data/TransitionFlowData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/core/CallFunc.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/core/FadeIn.h"
#include "engine/core/FadeOut.h"
#include "engine/core/LayerColor.h"
#include "engine/core/MoveBy.h"
#include "engine/core/Sequence.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "presentation/AudioManager.h"
#include "scene/Camera.h"
#include "scene/PortalTouchedData.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/SceneTopMost.h"

namespace {

using zerv::data::BaseSceneChangeEffectData;
using zerv::data::EnumBgmChangeTiming;
using zerv::data::EnumBgmChangeType;

// The order of the kinds matters, because isPush, isSlide and the menu test in
// RenderSceneToFadeSprite compare ranges. Two kinds have no name here: 1 is the fade through
// black, and 6 is the slide that falls to movementOf's default, to the right.
constexpr int KIND_NONE = 0;
constexpr int KIND_FADE_WHITE = 2;
constexpr int KIND_SLIDE_UP = 3;
constexpr int KIND_SLIDE_DOWN = 4;
constexpr int KIND_SLIDE_LEFT = 5;
constexpr int KIND_PUSH_UP = 7;
constexpr int KIND_PUSH_DOWN = 8;
constexpr int KIND_PUSH_LEFT = 9;
constexpr int KIND_PUSH_RIGHT = 10;

// The effect kinds 1 to 10; any other value plays none.
int kindOf(zerv::data::EnumMoveEffect effect) {
    // Values outside 1 to 10 become KIND_NONE, so the range tests below never meet an unknown
    // kind.
    const int kind = static_cast<int>(effect);
    return kind >= 1 && kind <= KIND_PUSH_RIGHT ? kind : KIND_NONE;
}

bool isPush(int kind) {
    return kind >= KIND_PUSH_UP && kind <= KIND_PUSH_RIGHT;
}

bool isSlide(int kind) {
    return kind >= KIND_SLIDE_UP && kind < KIND_PUSH_UP;
}

// The way a slide or push moves the pictures, by the distance d.
engine::Vec2 movementOf(int kind, float d) {
    switch (kind) {
        case KIND_SLIDE_UP:
        case KIND_PUSH_UP:
            return {0.0f, d};
        case KIND_SLIDE_DOWN:
        case KIND_PUSH_DOWN:
            return {0.0f, -d};
        case KIND_SLIDE_LEFT:
        case KIND_PUSH_LEFT:
            return {-d, 0.0f};
        // Kinds 6 and 10, the slide and the push to the right, end here.
        default:
            return {d, 0.0f};
    }
}

bool movesVertically(int kind) {
    return kind == KIND_SLIDE_UP || kind == KIND_SLIDE_DOWN || kind == KIND_PUSH_UP || kind == KIND_PUSH_DOWN;
}

// Without a debug manager the answer is false, and switchScene settles the scene.
bool settleSkipped() {
    return zerv::DebugManager::hasInstance() && zerv::DebugManager::getInstance()->getSkipSceneSettle();
}

engine::Camera* defaultCamera() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running ? engine::Camera::getDefaultCamera(running) : nullptr;
}

}  // namespace

// What one phase plays.
struct GameScene::PhaseSettings {
    // These defaults are what a phase without effect data plays: no picture effect, zero seconds,
    // no sound and the music kept.
    int kind = KIND_NONE;
    float seconds = 0.0f;
    bool playSe = false;
    int seId = -1;
    EnumBgmChangeType bgmType = EnumBgmChangeType::Keep;
    EnumBgmChangeTiming bgmTiming = EnumBgmChangeTiming::EffectStart;
    bool bgmFadeOut = false;
    int bgmId = -1;
    bool bgmLoop = false;
};

// What the callback at the end of a phase needs of its start.
struct GameScene::TransitionContext {
    // The finish callback captures this by value, since it runs long after calcMoveEffect has
    // returned.
    PhaseSettings phase;
    bool phase1 = true;
    bool portal = false;
    bool sceneChange = false;
    bool fromStart = false;
    // Kept here as well as in _effectData, so the callback still has the effect its phase started
    // with.
    engine::RefPtr<BaseSceneChangeEffectData> effect;
    engine::Quaternion cameraRotation;
};

// Picks the portal's data or the link chosen by index. Null is a valid answer: the phases still
// run, with the defaults of PhaseSettings.
engine::RefPtr<BaseSceneChangeEffectData> GameScene::findEffectData(bool portal) const {
    GameManager* manager = GameManager::getInstance();
    if (portal) return manager->getPortalData();
    // A scene end asked in a frame where no link fired still names the link
    // of the last change, counted in the list of the scene before; outside
    // this scene's list there is nothing to play.
    if (_targetSceneLinkDataIdx < 0 || _targetSceneLinkDataIdx >= static_cast<int>(_curSceneLinkDataList.size())) {
        engine::Log::info("GameScene: link %d is not one of this scene's %zu links; the change plays no effect",
                          _targetSceneLinkDataIdx, _curSceneLinkDataList.size());
        return nullptr;
    }
    return _curSceneLinkDataList[_targetSceneLinkDataIdx];
}

// Looks up the first screen of the link's pair in the flow and compares its menu id with the start
// screen's. Portal data is no FlowLinkData and gives false, as does an empty pair or a screen the
// flow lacks.
bool GameScene::isFromStartLink(const BaseSceneChangeEffectData* effect) const {
    const auto* link = dynamic_cast<const zerv::data::FlowLinkData*>(effect);
    const zerv::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const zerv::data::TransitionFlowData* flow = project ? project->getTransitionFlow() : nullptr;
    if (!link || !flow || link->getscreenIdPair().empty()) return false;
    // A flow without a start screen never starts from it.
    for (const auto& screen : flow->getFlowScreenList()) {
        if (screen && screen->getId() == link->getscreenIdPair()[0])
            return screen->getSceneMenuId() == START_LINK_SCENE_ID;
    }
    return false;
}

// Plays one phase: reads the view, chooses the settings, captures the scene into that phase's
// picture and starts the actions. At their end switchScene runs; after phase 1 it calls this again
// for phase 2, and after phase 2 it closes the change.
void GameScene::calcMoveEffect(bool phase1, bool portal, bool sceneChange) {
    engine::Director* director = engine::Director::getInstance();
    zerv::Scene* scene = getScene();
    if ((sceneChange || _initialCalcMoveEffect) && scene && scene->getCamera())
        scene->getCamera()->update(CAMERA_ADVANCE_SECONDS);

    // The view: its rotation, zoom and the offset its anchor gives.
    const engine::Size visible = director->getVisibleSize();
    engine::Camera* camera = defaultCamera();
    engine::Quaternion rotation;
    engine::Vec2 cameraScale(1.0f, 1.0f);
    engine::Vec2 cameraOffset;
    if (camera) {
        rotation = camera->getRotationQuat();
        cameraScale = engine::Vec2(camera->getScaleX(), camera->getScaleY());
        const engine::Vec2& anchor = camera->getAnchorPoint();
        const engine::Size& size = camera->getContentSize();
        // The shift from the camera's position to the view's corner. An anchor of 0.5 on a width
        // of 960 at scale 1 gives -480; an anchor of 0 gives no shift.
        cameraOffset = engine::Vec2(-anchor.x * size.width * cameraScale.x, -anchor.y * size.height * cameraScale.y);
    }

    TransitionContext context;
    context.phase1 = phase1;
    context.portal = portal;
    context.sceneChange = sceneChange;
    context.cameraRotation = rotation;
    // Only phase 1 looks up the effect and notes the scene to leave. Phase 2 reuses _effectData,
    // because the scene and its link list may have changed by then.
    if (phase1) {
        _leavingScene = scene;
        _effectData = findEffectData(portal);
    }
    context.effect = _effectData;
    _transitionState = phase1 ? TransitionState::Leaving : TransitionState::Entering;

    PhaseSettings& settings = context.phase;
    if (const BaseSceneChangeEffectData* effect = _effectData.get()) {
        // A push is a single movement of both pictures, played in phase 2 with the pre-move kind
        // and duration. Only for other kinds does phase 2 switch to the post-move values.
        settings.kind = kindOf(effect->getPreMoveEffect());
        int duration300 = effect->getPreMoveDuration300();
        if (!phase1 && !isPush(settings.kind)) {
            settings.kind = kindOf(effect->getPostMoveEffect());
            duration300 = effect->getPostMoveDuration300();
        }
        // Durations are stored in 300ths of a second: 150 is half a second.
        settings.seconds = static_cast<float>(duration300) / 300.0f;
        // Sound and music always follow the phase, even for a push whose kind and duration come
        // from the pre-move side.
        settings.playSe = phase1 ? effect->getPreMovePlaySe() : effect->getPostMovePlaySe();
        settings.seId = phase1 ? effect->getPreMoveSeId() : effect->getPostMoveSeId();
        settings.bgmType = phase1 ? effect->getPreMoveBgmChangeType() : effect->getPostMoveBgmChangeType();
        settings.bgmTiming = phase1 ? effect->getPreMoveBgmChangeTiming() : effect->getPostMoveBgmChangeTiming();
        settings.bgmFadeOut = phase1 ? effect->getPreMoveBgmFadeout() : effect->getPostMoveBgmFadeout();
        settings.bgmId = phase1 ? effect->getPreMoveBgmId() : effect->getPostMoveBgmId();
        settings.bgmLoop = phase1 ? effect->getPreMoveBgmLoop() : effect->getPostMoveBgmLoop();
        // Leaving the start screen shows the first scene at once.
        if (!portal && isFromStartLink(effect)) {
            // Only the duration drops to zero; kind, sound and music stay, and the same sequence
            // still runs. replaceScene passes fromStart on to the new scene.
            settings.seconds = 0.0f;
            context.fromStart = true;
        }
    }
    const int kind = settings.kind;
    const bool push = isPush(kind);

    // RenderSceneToFadeSprite does not update the camera for a push, so the scene's textures are
    // refreshed here before the capture.
    if (phase1 && push && scene) scene->updateSceneRenderTextureList(CAMERA_ADVANCE_SECONDS, true);
    if (settings.playSe) AudioManager::getInstance()->playSe(settings.seId);
    if (settings.bgmTiming == EnumBgmChangeTiming::EffectStart) changeBgm(context);

    // The three steps every phase's sequence is made of.
    auto preload = engine::CallFunc::create([this] {
        // Phase 2 uses the same sequence, but its state is Entering, so this step then loads
        // nothing.
        if (_transitionState == TransitionState::Leaving)
            GameManager::getInstance()->loadResources(GameManager::getInstance()->getNextSceneId());
    });
    auto wait = zerv::IfCallFunc::create([this] { return updateLoadingWait(); });
    auto finish = engine::CallFunc::create([this, context] { switchScene(context); });

    // The picture of the phase's scene (plain black without one).
    engine::RenderTexture* picture = phase1 ? _fadeSpriteBefore.get() : _fadeSpriteAfter.get();
    if (scene) {
        RenderSceneToFadeSprite(camera, picture, scene, director->getRenderer(), kind);
    } else {
        picture->beginWithClear(0.0f, 0.0f, 0.0f, 1.0f);
        picture->end();
    }
    // The capture is rendered before the cover and the picture are shown and before any action
    // starts.
    if (engine::Renderer* renderer = director->getRenderer()) renderer->render();
    _layerColor->setOpacity(255);
    _layerColor->setVisible(true);
    picture->setVisible(true);

    const auto runOn = [](engine::Node* node, engine::RefPtr<engine::Action> action) {
        // The common tag lets the running transition be found on whichever node carries it.
        action->setTag(TRANSITION_ACTION_TAG);
        node->runAction(action.get());
    };
    const auto sequence = [&](engine::FiniteTimeAction* effect) {
        // The order matters: loading starts before the effect, the wait comes after it, and finish
        // is last because it replaces the scene.
        return engine::RefPtr<engine::Action>(zerv::Sequence::create(preload, effect, wait, finish, nullptr));
    };
    // Phase 1 fades the old picture out to the cover's colour; phase 2 starts with the new picture
    // transparent and fades it in from that colour.
    if (kind == 1 || kind == KIND_FADE_WHITE) {
        _layerColor->setColor(kind == KIND_FADE_WHITE ? engine::Color3B::WHITE : engine::Color3B::BLACK);
        picture->setPositionY(0.0f);
        if (phase1) {
            picture->setOpacity(255);
            runOn(picture, sequence(engine::FadeOut::create(settings.seconds)));
        } else {
            picture->setOpacity(0);
            runOn(picture, sequence(engine::FadeIn::create(settings.seconds)));
        }
    } else if (isSlide(kind)) {
        _layerColor->setColor(engine::Color3B::BLACK);
        picture->setOpacity(255);
        // The distance is the picture's full size on the moving axis: a scale of 2 and a visible
        // height of 360 give 720.
        const float d = movesVertically(kind) ? picture->getScaleY() * visible.height
                                              : picture->getScaleX() * visible.width;
        const engine::Vec2 m = movementOf(kind, d);
        engine::Vec2 position = picture->getPosition();
        if (movesVertically(kind)) {
            // Phase 1 starts at 0 and moves out. Phase 2 starts one movement back, so that it ends
            // at 0: sliding up by 720 begins at -720.
            position.y = phase1 ? 0.0f : -m.y;
        } else {
            position.x = phase1 ? 0.0f : -m.x;
        }
        picture->setPosition(position);
        runOn(picture, sequence(engine::MoveBy::create(settings.seconds, m)));
    } else if (push) {
        _layerColor->setColor(engine::Color3B::BLACK);
        if (phase1) {
            // The old picture stays while the next scene loads.
            engine::Vec2 position = picture->getPosition();
            (movesVertically(kind) ? position.y : position.x) = 0.0f;
            picture->setPosition(position);
            picture->setOpacity(255);
            // No movement yet: the push waits for phase 2, when both pictures exist.
            runOn(picture, zerv::Sequence::create(preload, wait, finish, nullptr));
        } else {
            // Both pictures move together, the new one pushing the old out.
            engine::RenderTexture* old = _fadeSpriteBefore.get();
            // The old picture takes on the new one's scale, anchor and position, so that the two
            // edges meet without a gap or overlap while they move.
            old->setScale(picture->getScaleX(), picture->getScaleY());
            if (old->getSprite() && picture->getSprite())
                old->getSprite()->setAnchorPoint(picture->getSprite()->getAnchorPoint());
            old->setPosition(picture->getPosition());
            old->setOpacity(255);
            old->setVisible(true);
            picture->setOpacity(255);
            const float d = movesVertically(kind) ? picture->getScaleY() * visible.height
                                                  : picture->getScaleX() * visible.width;
            const engine::Vec2 m = movementOf(kind, d);
            // The new picture starts one full distance behind the old one and ends where the old
            // one began.
            picture->setPosition(picture->getPosition() - m);
            runOn(old, engine::Sequence::create(engine::MoveBy::create(settings.seconds, m), nullptr));
            // Only the new picture's sequence carries finish, so switchScene runs once. Preload
            // and wait are not needed, as the next scene already stands.
            runOn(picture, engine::Sequence::create(engine::MoveBy::create(settings.seconds, m), finish, nullptr));
        }
    } else {
        // No effect: the captured picture stays for the duration.
        _layerColor->setColor(engine::Color3B::BLACK);
        picture->setOpacity(255);
        picture->setPositionY(0.0f);
        // The delay runs on this node, since the picture itself has nothing to animate.
        runOn(this, sequence(engine::DelayTime::create(settings.seconds)));
    }

    if (!scene || !scene->getCamera()) return;
    // Phase 1 records the old view, which prepareMoveObjectSlide and alignCameraForPush compare
    // with the new one. It must happen now, because the old camera may be gone once switchScene
    // has run.
    if (phase1) {
        _preSceneCameraPos = scene->getCamera()->getCameraCenterPos();
        _preSceneCameraScale = cameraScale;
        _preSceneCameraRotationQuat = rotation;
        if (portal && push) captureMoveObjects(_preSceneCameraPos, cameraScale, cameraOffset, rotation);
    } else if (portal && push) {
        // The copies get the same duration as the pictures, so both arrive together.
        prepareMoveObjectSlide(settings.seconds, cameraOffset);
    }
}

// Called at the start or the end of a phase, as its timing says. The manager is told which phase
// asks.
void GameScene::changeBgm(const TransitionContext& context) const {
    const PhaseSettings& phase = context.phase;
    GameManager::BgmInfo music;
    music.bgmId = phase.bgmId;
    music.loop = phase.bgmLoop;
    // A push gives the music half its duration: 1 second of movement means 0.5 seconds here.
    const float seconds = isPush(phase.kind) ? phase.seconds * 0.5f : phase.seconds;
    GameManager::getInstance()->calcMoveBgmEffect(seconds, phase.bgmType, phase.bgmFadeOut, {music}, context.phase1);
}

// Draws the scene into the target with everything the transition itself shows hidden. Kinds up to
// 2 include the menus in the picture; slides and pushes draw them apart into _renderTexture.
void GameScene::RenderSceneToFadeSprite(engine::Camera* /*camera*/, engine::RenderTexture* target, zerv::Scene* scene,
                                        engine::Renderer* renderer, int kind) {
    if (!target || !scene || !renderer) return;
    // The camera takes its place at once for the picture.
    zerv::Camera* sceneCamera = scene->getCamera();
    // A move duration of 0 makes the camera jump to its place for the capture; the real duration
    // is put back afterwards. A push skips this, because for a portal alignCameraForPush has
    // already placed the new camera, and an update could shift it.
    if (!isPush(kind) && sceneCamera) {
        const float moveDuration = sceneCamera->getMoveDuration();
        sceneCamera->setMoveDuration(0.0f);
        sceneCamera->update(engine::Director::getInstance()->getAnimationInterval());
        sceneCamera->setMoveDuration(moveDuration);
    }
    const bool withMenus = kind <= KIND_FADE_WHITE;
    const zerv::SceneTopMost* topMost = scene->getSceneTopMost();
    if (topMost && topMost->getWithMenuRenderTexture() && !withMenus)
        scene->updateSceneRenderTextureListIgnoreMenu(0.0f, false);

    // The picture holds the canvas layer, and with it what the change itself
    // shows there: the pictures in flight, the cover colour and the fade
    // pictures. None of them is part of the scene's picture (a load captures
    // the saved scene while the cover is up).
    engine::Node* const overlays[] = {_moveObjectParent.get(), _layerColor.get(), _fadeSpriteBefore.get(),
                                      _fadeSpriteAfter.get()};
    // Each overlay's own visibility is remembered and restored, since some of them may be hidden
    // already.
    bool shown[std::size(overlays)] = {};
    for (std::size_t i = 0; i < std::size(overlays); ++i) {
        shown[i] = overlays[i]->isVisible();
        overlays[i]->setVisible(false);
    }
    target->setKeepMatrix(true);
    zerv::visitSceneToFadeSprite(renderer, scene, target, withMenus);
    target->setKeepMatrix(false);
    for (std::size_t i = 0; i < std::size(overlays); ++i) overlays[i]->setVisible(shown[i]);

    if (_renderTexture && _renderTexture->getParent()) {
        // During slides and pushes the menus stay still over the moving
        // pictures; during fades the pictures hold them.
        _renderTexture->setVisible(false);
        if (!withMenus) {
            GameManager::visitSceneOnlyMenu(renderer, scene, _renderTexture.get());
            _renderTexture->setVisible(true);
            for (const auto& entry : scene->getMenuLayerList()) entry.second->setVisible(true);
        }
    }
}

// Positions return to zero because slides and pushes leave the pictures displaced, and some
// effects set only one axis before they start.
void GameScene::hideFadePictures() {
    _layerColor->setVisible(false);
    for (engine::RenderTexture* picture : {_fadeSpriteBefore.get(), _fadeSpriteAfter.get()}) {
        picture->setVisible(false);
        picture->setPosition(engine::Vec2::ZERO);
    }
}

// The end of both phases. After Entering it cleans up and goes idle; after Leaving it changes the
// scene, carries the portal's objects, settles the result and starts phase 2. In any other state
// it only hides the pictures and makes a due music change.
void GameScene::switchScene(const TransitionContext& context) {
    GameManager* manager = GameManager::getInstance();
    hideFadePictures();
    if (context.phase.bgmTiming == EnumBgmChangeTiming::EffectEnd) changeBgm(context);

    if (_transitionState == TransitionState::Entering) {
        clearMoveObjects();
        // The state is idle and _effectData emptied before the post-move actions run, so they meet
        // a finished transition. The local reference keeps the effect alive meanwhile.
        _transitionState = TransitionState::Idle;
        _leavingScene = nullptr;
        const engine::RefPtr<BaseSceneChangeEffectData> effect = std::move(_effectData);
        if (effect && effect->getPostMoveExecuteObjectAction())
            manager->calcObjectActionProgram(effect->getPostMoveObjectActionList());
        updateCurSceneLinkDataList();
        // The moving flags fall last, after the actions have been started and the links refreshed.
        manager->setIsPortalMoving(false);
        manager->setIsSceneMoving(false);
        return;
    }
    if (_transitionState != TransitionState::Leaving) return;

    const int next = manager->getNextSceneId();
    _linkListSceneId = next;
    InputManager::getInstance()->reset(false);
    bool newScene = false;
    // A move within the same scene, or one without a valid id, leaves newScene false; the steps
    // below then work on the scene that stays.
    if (next >= 0 && context.sceneChange) newScene = replaceScene(context, next);
    // The scene stays when it is not left: a loading scene shown meanwhile
    // made it wait, not end.
    if (!newScene && _leavingScene && !manager->getCurrentScene() &&
        _leavingScene->getScenePhase() != zerv::Scene::EnumPhase::Ended)
        manager->setCurrentScene(_leavingScene.get());

    // Read only now, after a replacement or a restored current scene, so it is the scene that will
    // be entered.
    zerv::Scene* scene = getScene();
    // A scene that stays keeps its own links.
    if (!newScene && scene && scene->getSceneData()) _linkListSceneId = scene->getSceneData()->getId();
    if (context.portal) {
        // Objects are carried before settling, so that the settling updates already include them.
        carryPortalObjects(newScene);
        if (scene && scene->getCamera()) scene->getCamera()->update(CAMERA_ADVANCE_SECONDS);
    }
    if (scene && !settleSkipped()) settleScene(scene, true);
    if (context.portal) {
        // Aligned after settling, because those updates run the camera too and could undo the
        // alignment.
        if (isPush(context.phase.kind)) alignCameraForPush(context.phase.kind);
        // Cleared only now: carryPortalObjects and alignCameraForPush both read this list.
        manager->setPortalTouchedPlayerList({});
        _carriedObjects.clear();
    }

    if (const BaseSceneChangeEffectData* effect = context.effect.get();
        effect && effect->getPostMoveChangeSwitchVariable()) {
        const auto* portalData = dynamic_cast<const zerv::data::MoveSettingData*>(effect);
        // Only a portal move has an ab id to report; a link passes -1.
        const int abId = context.portal && portalData ? portalData->getAbId() : -1;
        manager->calcSwichVariableChange(effect->getPostMoveSwitchVariableAssignList(),
                                         context.portal ? GameManager::EnumPlaceType::Portal
                                                        : GameManager::EnumPlaceType::TransitionLinkPostMove,
                                         effect->getId(), abId, context.portal ? 1 : -1);
        // Applies the changed switches before phase 2 captures the scene, so the picture shows
        // their effect.
        manager->updateObjectVariableAndSwitch();
    }
    // The scene has already been replaced, so phase 2 runs with sceneChange false.
    calcMoveEffect(false, context.portal, false);
    _initialCalcMoveEffect = false;
}

// Ends the scene being left and builds the next one. True means a new scene has been added and
// started; on false switchScene treats the move as one without a new scene.
bool GameScene::replaceScene(const TransitionContext& context, int nextSceneId) {
    GameManager* manager = GameManager::getInstance();
    const zerv::data::ProjectData* project = manager->getProjectData();
    zerv::data::SceneData* sceneData = project ? project->getSceneData(nextSceneId) : nullptr;
    // Checked before anything ends: a scene the project lacks keeps the
    // one that runs.
    if (!sceneData) {
        engine::Log::warning("GameScene: scene %d is not in the project; the scene stays", nextSceneId);
        manager->actionLog(true, "Scene %d is not in the project; the scene stays", nextSceneId);
        return false;
    }

    // These references keep the old menu objects alive past the end of their scene, until
    // takeOverMenuObjects has read their values.
    std::vector<engine::RefPtr<zerv::Object>> menuObjects;
    // The ended scene is held by nothing here once this block is left.
    if (const engine::RefPtr<zerv::Scene> leaving = std::move(_leavingScene)) {
        if (const zerv::data::SceneData* left = leaving->getSceneData()) {
            // The music of the scene left is noted while its data can still be reached.
            manager->setPreMoveBgmId(left->getBgmId());
            manager->setPreMoveBgmLoopFlag(left->getLoopBgmFlag());
        }
        // Must come before end, while the scene's layers still hold their objects.
        menuObjects = leaving->getObjectAll(zerv::SceneLayer::EnumType::Menu);
        leaving->end(true);
        // The current scene is cleared only if it is the one that ended; another scene set
        // meanwhile stays.
        if (manager->getCurrentScene() == leaving.get()) manager->setCurrentScene(nullptr);
    }
    // The old scene is gone by now; the next one is built after.
    GameManager::collectScriptHeap();
    // Comes before Scene::create, so the list is ready when the new scene makes its objects; the
    // carried players arrive as copies instead.
    if (context.portal) rebuildIgnoreCreatePlayerList();

    engine::RefPtr<zerv::Scene> scene = zerv::Scene::create(
        sceneData, _startPointGroupIdx,
        context.portal ? zerv::Scene::EnumCreateType::Portal : zerv::Scene::EnumCreateType::Transition);
    if (!scene) {
        engine::Log::warning("GameScene: scene %d cannot be made", nextSceneId);
        return false;
    }
    addChild(scene.get(), GameManager::SCENE_Z_ORDER, GameManager::SCENE_TAG);
    scene->start(this, context.fromStart);
    // The menu values are taken over after start, when the new scene's menu layers can be searched
    // for matches.
    takeOverMenuObjects(scene.get(), menuObjects);
    // Adding to a running parent normally enters the child already; onEnter is called by hand only
    // when that has not happened.
    if (!scene->isRunning()) scene->onEnter();
    // Drawn only into the render texture.
    scene->setVisible(false);
    return true;
}

// Updates and draws the scene twice with no time passing, so that what depends on an earlier
// update or drawing is in place before the capture.
void GameScene::settleScene(zerv::Scene* scene, bool keepPhysicsFlag) {
    GameManager* manager = GameManager::getInstance();
    zerv::Camera* camera = scene->getCamera();
    const float moveDuration = camera ? camera->getMoveDuration() : 0.0f;
    const bool alivePhysics = manager->getAlivePhysicsObj();
    // With a move duration of 0 the camera reaches its target during these passes instead of
    // starting to glide; the real duration returns afterwards.
    if (camera) camera->setMoveDuration(0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        scene->update(0.0f);
        renderScene(scene);
    }
    if (camera) camera->setMoveDuration(moveDuration);
    // The updates may change the manager's physics flag, so the value from before them is put back
    // on request.
    if (keepPhysicsFlag) manager->setAlivePhysicsObj(alivePhysics);
}

// Passes variables and switches from the old scene's menu objects to their counterparts in the new
// one. Objects without a definition, play data or counterpart are skipped, and the new ones keep
// their starting values.
void GameScene::takeOverMenuObjects(zerv::Scene* scene, const std::vector<engine::RefPtr<zerv::Object>>& objects) {
    for (const auto& given : objects) {
        const zerv::data::ObjectData* definition = given ? given->getObjectData() : nullptr;
        if (!definition || !given->getPlayObjectData()) continue;
        zerv::Object* match = nullptr;
        for (const auto& entry : scene->getMenuLayerList()) {
            for (const auto& object : entry.second->getObjectList()) {
                // The definition alone would not tell two objects of one kind apart, so scene
                // parts id and layer id must agree too. The first match wins.
                if (object && object->getObjectData() && object->getObjectData()->getId() == definition->getId() &&
                    object->getScenePartsId() == given->getScenePartsId() &&
                    object->getLayerId() == given->getLayerId()) {
                    match = object.get();
                    break;
                }
            }
            // The inner break leaves only the object loop; this one ends the search through the
            // layers.
            if (match) break;
        }
        if (!match || !match->getPlayObjectData()) continue;
        match->getPlayObjectData()->takeOverVariableList(given->getPlayObjectData());
        match->getPlayObjectData()->takeOverSwitchList(given->getPlayObjectData());
    }
}
