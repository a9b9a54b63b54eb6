/*
 * Drives the running game as one canvas layer: every frame advances the current scene by a fixed
 * step, draws it into a render texture and then decides whether another scene must follow. The
 * transition state steers this: only while it is Idle is the scene stepped and are requests, flow
 * links and portals looked at. Links leaving the scene are gathered into a list sorted by
 * priority, and the first whose conditions hold supplies the next scene id and the index kept for
 * the change. That list therefore has to be rebuilt for each new scene. The loading wait and the
 * cancelling of a change work on the same state, together with the loading state and timer held by
 * GameManager.
 */
#include "app/GameScene.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/GameManager.h"
#include "data/FlowLinkData.h"
#include "data/FlowLinkInputConditionData.h"
#include "data/FlowScreenData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/Timer.h"
#include "data/TransitionFlowData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/LayerColor.h"
#include "engine/input/InputDispatcher.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "input/InputManager.h"
#include "presentation/PrimitiveManager.h"
#include "scene/Camera.h"
#include "scene/PortalTouchedData.h"
#include "scene/Scene.h"

namespace {

using zerv::data::FlowLinkData;
using zerv::data::FlowLinkInputConditionData;
using zerv::data::FlowScreenData;
using TriggerType = zerv::data::ObjectInputConditionData::EnumTriggerType;

// A function-local static gives the setter and the getter one shared string; the returned
// reference is what lets setFontName assign through it. The initial path holds until setFontName
// is called.
std::string& fontPath() {
    static std::string path = "fonts/ARIALUNI.TTF";
    return path;
}

// Null without a project; callers then act as if there were no links.
const zerv::data::TransitionFlowData* transitionFlow() {
    const zerv::data::ProjectData* project = GameManager::getInstance()->getProjectData();
    return project ? project->getTransitionFlow() : nullptr;
}

// The result points into the flow's own list, so it must not be kept beyond the flow. Null entries
// are skipped, and an unknown id gives null.
const FlowScreenData* findScreen(const zerv::data::TransitionFlowData& flow, int screenId) {
    for (const auto& screen : flow.getFlowScreenList())
        if (screen && screen->getId() == screenId) return screen.get();
    return nullptr;
}

// Direction bits of an input condition (numpad directions 1..9) and the
// operation keys up, down, left, right they stand for; bit 32 (neutral) is
// not a direction.
struct DirectionBit {
    uint32_t bit;
    bool up, down, left, right;
};
// Each bit is 1 shifted left by the numpad digit: 2 is 1 << 1, digit 1, down and left; 128 is 1 <<
// 7, digit 7, up and left. Diagonals set two flags.
constexpr DirectionBit DIRECTION_BITS[] = {
    {2, false, true, true, false},   {4, false, true, false, false},  {8, false, true, false, true},
    {16, false, false, true, false}, {64, false, false, false, true}, {128, true, false, true, false},
    {256, true, false, false, false}, {512, true, false, false, true},
};

// A trigger type outside the four cases gives false, so a condition carrying one cannot hold.
bool testKey(int operationKey, TriggerType trigger) {
    InputManager* input = InputManager::getInstance();
    switch (trigger) {
        case TriggerType::Pressed:
            return input->isPressed(operationKey, -1);
        case TriggerType::Triggered:
            return input->isTriggered(operationKey, -1);
        case TriggerType::Released:
            return input->isReleased(operationKey, -1);
        case TriggerType::Releasing:
            return input->isReleasing(operationKey, -1);
        default:
            return false;
    }
}

}  // namespace

// Gives null when init fails, so the result has to be tested before use.
engine::RefPtr<GameScene> GameScene::create(int sceneId) {
    engine::RefPtr<GameScene> layer(new GameScene());
    return layer->init(sceneId) ? layer : nullptr;
}

// The pointers are tested because init can fail before both pictures have been created.
GameScene::~GameScene() {
    // The change's callbacks reach this layer.
    for (engine::Node* node : {static_cast<engine::Node*>(_fadeSpriteBefore.get()),
                               static_cast<engine::Node*>(_fadeSpriteAfter.get())})
        if (node) node->stopAllActionsByTag(TRANSITION_ACTION_TAG);
}

// The scene id is ignored; the first link list is built for START_LINK_SCENE_ID instead. A false
// return can leave the layer partly built, with children already added and the update scheduled,
// so it must then be dropped and not used.
bool GameScene::init(int /*sceneId*/) {
    if (!zerv::BaseLayer::init()) return false;
    PrimitiveManager::getInstance();

    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    _layerColor = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), visible.width, visible.height);
    if (!_layerColor) return false;
    _layerColor->setVisible(false);
    _layerColor->setAnchorPoint(engine::Vec2::ZERO);
    _layerColor->setPosition(engine::Vec2::ZERO);
    _layerColor->setIgnoreAnchorPointForPosition(false);
    // The pictures of a change are shown where the scene's render texture is,
    // through the still camera, whatever the scene's camera did.
    _layerColor->setCameraMask(STILL_CAMERA_MASK, true);
    addChild(_layerColor.get(), FADE_LAYER_Z);
    if (!createFadeSprites(static_cast<int>(visible.width), static_cast<int>(visible.height))) return false;

    _moveObjectParent = engine::Node::create();
    _moveObjectParent->setCameraMask(STILL_CAMERA_MASK, true);
    addChild(_moveObjectParent.get(), MOVE_OBJECT_PARENT_Z, FADE_TAG);

    initCurSceneLinkDataList(START_LINK_SCENE_ID);

    registerInputListener(engine::InputDispatcher::getInstance()->getEventDispatcher(), this);
    zerv::DebugManager::getInstance()->showDebugWindow(this);

    scheduleUpdateWithPriority(UPDATE_PRIORITY);
    GameManager::getInstance()->initPlugins();

    // The window size serves only as a fallback when there is no GL view to ask for the design
    // resolution. Both sides are then raised to at least 1, so a size of 0 or 0.5 still asks for a
    // texture one pixel wide.
    engine::Size design = director->getWinSize();
    if (engine::GLView* view = director->getOpenGLView()) design = view->getDesignResolutionSize();
    const int width = std::max(1, static_cast<int>(design.width));
    const int height = std::max(1, static_cast<int>(design.height));
    // The texture is not added to a parent here, and renderScene draws nothing until it has one.
    _renderTexture = engine::RenderTexture::createUnrefused(width, height);
    if (!_renderTexture) return false;
    _renderTexture->setContentSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    if (engine::Sprite* sprite = _renderTexture->getSprite()) {
        sprite->setAnchorPoint(engine::Vec2::ZERO);
        // Nearest-pixel sampling keeps the picture's edges hard when it is scaled, where linear
        // filtering would blur them.
        if (sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
        // Shown through the scene's menu camera, whose view stays still
        // while the scene's camera moves the canvas's default camera.
        sprite->setCameraMask(STILL_CAMERA_MASK, true);
    }
    // Nothing is shown until the first scene has been drawn into it.
    _renderTexture->setVisible(false);
    return true;
}

// Creates the two pictures in a fixed order, and z grows by one for each: the first gets
// FADE_SPRITE_BEFORE_Z and the second that value plus 1, so the picture of the new scene lies over
// that of the old one. Both start hidden.
bool GameScene::createFadeSprites(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    int z = FADE_SPRITE_BEFORE_Z;
    for (engine::RefPtr<engine::RenderTexture>* slot : {&_fadeSpriteBefore, &_fadeSpriteAfter}) {
        *slot = engine::RenderTexture::createUnrefused(width, height);
        if (!*slot) return false;
        engine::RenderTexture* fade = slot->get();
        fade->setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
        fade->setVisible(false);
        if (engine::Sprite* sprite = fade->getSprite()) {
            sprite->setAnchorPoint(engine::Vec2::ZERO);
            if (sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
        }
        fade->setPosition(engine::Vec2::ZERO);
        // With cascading on, an opacity set on the render texture node is passed down to its child
        // sprite, so fading the node fades the picture.
        fade->setCascadeOpacityEnabled(true);
        fade->setCameraMask(STILL_CAMERA_MASK, true);
        addChild(fade, z++, FADE_TAG);
    }
    return true;
}

// The order of the early exits matters: a restart stops everything, and quitting is tested before
// the debug pause so that it also works while paused. The measured time is used only by the pause;
// everything after it runs on the fixed step.
void GameScene::update(float measuredDt) {
    if (_isRestartCanvas) return;
    if (isQuitRequested()) {
        engine::Director::getInstance()->end();
        return;
    }
    if (holdForMenuPause(measuredDt)) return;

    // The game advances one fixed step per frame whatever the frame took.
    const float dt = engine::Director::getInstance()->getAnimationInterval();
    const auto started = std::chrono::steady_clock::now();
    zerv::BaseLayer::update(dt);

    GameManager* manager = GameManager::getInstance();
    if (_transitionState == TransitionState::Idle) {
        if (zerv::Scene* scene = getScene()) {
            scene->update(dt);
            renderScene(scene);
            // A load takes over the rest of the frame (its time is not
            // taken).
            if (serveRequests(dt)) return;
        }
        // The link check must run before the terminate flag is cleared, because a link may have
        // that flag as a condition. The flag also starts a change by itself when no link fires, in
        // which case the check has not set a next scene id.
        if (checkSceneLinkCondition() || manager->getNeedTerminateScene()) {
            const bool terminated = manager->getNeedTerminateScene();
            manager->setNeedTerminateScene(false);
            if (!terminated) manager->setIsSceneMoving(true);
            calcMoveEffect(true, false, true);
        } else if (manager->getNeedPortalMove() && manager->getNextSceneId() >= 0) {
            manager->setNeedPortalMove(false);
            manager->setIsPortalMoving(true);
            calcMoveEffect(true, true, manager->getNeedSceneChange());
        }
    } else if (_moveObjectDuration > 0.0f) {
        // Only the copies of carried objects move during a change.
        updateMoveObjects(dt);
    }

    // The loading scene runs while it is shown.
    zerv::Scene* loading = manager->getLoadingScene();
    if (loading && loading == manager->getCurrentScene()) loading->update(dt);

    _lastUpdateSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// True means the frame has been used up and update must stop. The manager is asked for only if it
// already exists, and without a settings window the game is never held.
bool GameScene::holdForMenuPause(float measuredDt) {
    using PerformanceWindow = zerv::DebugPerformanceAndSpeedSettingsWindow;
    PerformanceWindow* window = zerv::DebugManager::hasInstance()
                                    ? zerv::DebugManager::getInstance()->getDebugPerformanceAndSpeedSettingsWindow()
                                    : nullptr;
    if (!window) return false;
    // The state goes back to paused before the frame runs, and false lets update carry on. So one
    // step request gives one full frame, and the next call finds the pause again.
    if (window->getState() == PerformanceWindow::STATE_STEP) {
        // One whole frame, then paused again.
        window->setState(PerformanceWindow::STATE_PAUSED);
        return false;
    }
    if (window->getState() != PerformanceWindow::STATE_PAUSED) return false;
    // Paused: the scene is only drawn.
    if (zerv::Scene* scene = getScene()) {
        scene->updateVisit(measuredDt);
        renderScene(scene);
    }
    return true;
}

// Missing play data or a missing switch counts as no request.
bool GameScene::isQuitRequested() const {
    const zerv::data::PlayData* playData = GameManager::getInstance()->getPlayData();
    const zerv::data::PlaySwitchData* quit = playData ? playData->getCommonSwitchData(QUIT_THE_GAME_SWITCH) : nullptr;
    return quit && quit->getValue();
}

void GameScene::renderScene(zerv::Scene* scene) {
    if (!_renderTexture || !_renderTexture->getParent() || !scene) return;
    // The scene's own nodes are drawn only into the render texture; the
    // canvas shows the render texture.
    scene->setVisible(true);
    // The scene must be visible for this visit, and the previous call left it hidden. Hiding it
    // again afterwards keeps the canvas's own pass from drawing it a second time beside the
    // texture.
    GameManager::visitScene(engine::Director::getInstance()->getRenderer(), scene, _renderTexture.get());
    _renderTexture->setVisible(true);
    scene->setVisible(false);
}

// Loading is checked last, so pending variable, save, delete and copy requests are served, and the
// play data advanced, before a load takes over. True tells update to leave the frame, which also
// skips the link and portal checks.
bool GameScene::serveRequests(float dt) {
    GameManager* manager = GameManager::getInstance();
    manager->checkRequestVariableAndSwitch();
    manager->checkRequestSave();
    manager->checkRequestDelete();
    manager->checkRequestCopy();
    if (zerv::data::PlayData* playData = manager->getPlayData()) playData->update(dt);
    if (!manager->checkRequestLoad()) return false;
    calcLoadDataEffect();
    return true;
}

// Returns true once the change may go on. It is a state machine that moves at most one state per
// call: 0, 1, 2, then 3 if loading ended in time, or 4, 5, 6 if the loading scene was shown. With
// resources already loaded and no forced display, the first two calls reach state 2 and return
// false; the third reaches 3, resets to 0 and returns true.
bool GameScene::updateLoadingWait() {
    if (_transitionState == TransitionState::Entering) return true;
    GameManager* manager = GameManager::getInstance();
    // Holding a reference keeps the loading scene alive for the whole call, even when
    // hideLoadingScene removes it from this layer.
    engine::RefPtr<zerv::Scene> loading = manager->getLoadingScene();
    if (!loading) return true;

    zerv::Timer* timer = manager->getLoadingTimer();
    // Only a pending request counts as not loaded, so a change that asked for no resources passes
    // straight through.
    const bool loaded = manager->getStateLoadResouces() != GameManager::EnumStateLoadResources::Requested;
    const bool forced =
        zerv::DebugManager::hasInstance() && zerv::DebugManager::getInstance()->getForceLoadingDisplay();
    switch (manager->getStateLoading()) {
        case 0:
            manager->setStateLoading(1);
            break;
        case 1:
            timer->start();
            manager->setStateLoading(2);
            break;
        case 2:
            // A forced display skips this exit even when loading is done, so the wait goes on
            // until the timer brings up the loading scene.
            if (loaded && !forced) {
                manager->setStateLoading(3);
            } else if (timer->getSeconds() > LOADING_SHOW_AFTER_SECONDS) {
                manager->setStateLoading(4);
            }
            break;
        case 4:
            // The current scene is stopped before the loading scene is attached and started, so
            // the two do not run together.
            if (zerv::Scene* current = manager->getCurrentScene()) current->stop();
            addChild(loading.get(), LOADING_SCENE_Z, GameManager::SCENE_TAG);
            loading->start(this, true);
            // Adding a child enters it only if the parent is running; otherwise it has to be
            // entered by hand.
            if (!loading->isRunning()) loading->onEnter();
            manager->setStateLoading(5);
            break;
        case 5:
            // The timer has run since state 1 and is not restarted when the loading scene appears,
            // so the forced duration includes the time waited before it was shown.
            if (forced ? timer->getSeconds() > LOADING_FORCED_SECONDS : loaded) {
                hideLoadingScene();
                manager->setStateLoading(6);
            }
            break;
        default:
            break;
    }
    // The state is read again after the switch, so reaching 3 or 6 ends the wait in this same
    // call. Resetting state and timer here readies them for the next change.
    const int state = manager->getStateLoading();
    if (state != 3 && state != 6) return false;
    manager->setStateLoading(0);
    timer->reset();
    return true;
}

// Does nothing unless the loading scene is a child of this layer, so cancelSceneChange can call it
// without knowing whether the scene was ever shown.
void GameScene::hideLoadingScene() {
    zerv::Scene* loading = GameManager::getInstance()->getLoadingScene();
    if (!loading || loading->getParent() != this) return;
    loading->stop();
    removeChild(loading, true);
}

// Brings a half-done change back to Idle. The tagged actions are stopped first so that none of
// their callbacks can run on the state being cleared below; the moving flags set by update go
// last.
void GameScene::cancelSceneChange() {
    if (_transitionState == TransitionState::Idle) return;
    GameManager* manager = GameManager::getInstance();
    for (engine::Node* node : {static_cast<engine::Node*>(this), static_cast<engine::Node*>(_fadeSpriteBefore.get()),
                               static_cast<engine::Node*>(_fadeSpriteAfter.get())})
        node->stopAllActionsByTag(TRANSITION_ACTION_TAG);
    hideLoadingScene();
    hideFadePictures();
    clearMoveObjects();
    manager->setStateLoading(0);
    manager->getLoadingTimer()->reset();
    // If the change had already taken away the current scene, the one being left is put back,
    // unless it has ended. This must precede the clearing of _leavingScene, and a newer current
    // scene is not replaced.
    if (_leavingScene && !manager->getCurrentScene() &&
        _leavingScene->getScenePhase() != zerv::Scene::EnumPhase::Ended)
        manager->setCurrentScene(_leavingScene.get());
    _leavingScene = nullptr;
    _effectData = nullptr;
    _carriedObjects.clear();
    _transitionState = TransitionState::Idle;
    manager->setIsSceneMoving(false);
    manager->setIsPortalMoving(false);
}

zerv::Scene* GameScene::getScene() const {
    return GameManager::getInstance()->getCurrentScene();
}

void GameScene::close() {
    engine::Director::getInstance()->end();
}

// The id has to be stored first, since the rebuild filters by it. Setting Idle also lets update
// step scenes and test links again.
void GameScene::initCurSceneLinkDataList(int sceneId) {
    _linkListSceneId = sceneId;
    _transitionState = TransitionState::Idle;
    updateCurSceneLinkDataList();
}

// Keeps the links whose source screen, the first id of the pair, shows the scene in
// _linkListSceneId. Without a flow the list stays empty and no link can fire.
void GameScene::updateCurSceneLinkDataList() {
    _curSceneLinkDataList.clear();
    const zerv::data::TransitionFlowData* flow = transitionFlow();
    if (!flow) return;
    for (const auto& link : flow->getFlowLinkList()) {
        if (!link || link->getscreenIdPair().empty()) continue;
        const FlowScreenData* source = findScreen(*flow, link->getscreenIdPair()[0]);
        if (!source || source->getSceneMenuId() != _linkListSceneId) continue;
        // Inserting before the first link of lower priority sorts the list from high to low, and
        // equal priorities keep the flow's order. Priorities 1, 3a, 3b, 2 end up as 3a, 3b, 2, 1.
        const auto lower = std::find_if(_curSceneLinkDataList.begin(), _curSceneLinkDataList.end(),
                                        [&](const auto& other) { return other->getPriority() < link->getPriority(); });
        _curSceneLinkDataList.insert(lower, link);
    }
}

bool GameScene::evaluateInputCondition(const FlowLinkInputConditionData& condition) {
    if (condition.getUseKey()) return testKey(condition.getOperationKeyId(), condition.getTriggerType());
    // Each direction input type owns four consecutive operation keys in the order up, down, left,
    // right: type 0 uses 9 to 12, type 1 uses 13 to 16, type 2 uses 17 to 20. Clamping keeps other
    // values within these. For type 1 and direction bit 2, down and left, keys 14 and 15 are
    // tested and either one is enough.
    const int base = 9 + 4 * std::clamp(static_cast<int>(condition.getDirectionInputType()), 0, 2);
    for (const DirectionBit& direction : DIRECTION_BITS) {
        if ((condition.getDirectionBit() & direction.bit) == 0) continue;
        const bool held = (direction.up && testKey(base, condition.getTriggerType())) ||
                          (direction.down && testKey(base + 1, condition.getTriggerType())) ||
                          (direction.left && testKey(base + 2, condition.getTriggerType())) ||
                          (direction.right && testKey(base + 3, condition.getTriggerType()));
        if (held) return true;
    }
    return false;
}

// Conditions within a group must all hold, and one such group is enough. A null condition fails
// its group, an empty group holds, and no groups at all give false.
bool GameScene::evaluateInput(const FlowLinkData& link) const {
    for (const auto& group : link.getInputConditionGroupList()) {
        const bool holds = std::all_of(group.begin(), group.end(), [](const auto& condition) {
            return condition && evaluateInputCondition(*condition);
        });
        if (holds) return true;
    }
    return false;
}

// The start value is the neutral one for each mode: true for "and", false for "or". Results false
// and true thus give false in all mode and true otherwise. An empty condition list would return
// allMode itself.
bool GameScene::evaluateSwitchVariable(const FlowLinkData& link, bool allMode) const {
    const GameManager* manager = GameManager::getInstance();
    bool result = allMode;
    for (const auto& condition : link.getSwitchVariableConditionList()) {
        bool holds = false;
        if (condition && condition->getSwtch()) {
            GameManager::SwitchDataList switches;
            manager->getSwitchVariableDataList(condition->getSwitchQualifierId(),
                                               condition->getSwitchObjectId(), condition->getSwitchId(),
                                               switches);
            // One id can resolve to several switches, and a single match is enough. If it resolves
            // to none, the condition fails; the same goes for variables below.
            holds = std::any_of(switches.begin(), switches.end(), [&](const auto& switchData) {
                return manager->checkSwitchCondition(condition->getSwitchValue(), switchData->getValue(),
                                                     switchData->isState());
            });
        } else if (condition) {
            GameManager::VariableDataList variables;
            manager->getSwitchVariableDataList(condition->getVariableQualifierId(),
                                               condition->getVariableObjectId(), condition->getVariableId(),
                                               variables);
            holds = std::any_of(variables.begin(), variables.end(), [&](const auto& variable) {
                return manager->checkVariableCondition(
                    condition->getCompareValueType(), variable->getValue(), condition->getCompareOperator(),
                    condition->getComparedValue(), condition->getComparedVariableQualifierId(),
                    condition->getComparedVariableObjectId(), condition->getComparedVariableId());
            });
        }
        result = allMode ? result && holds : result || holds;
    }
    return result;
}

// Walks the links from high to low priority and stops at the first that fires, storing its next
// scene id, index and start point group. These are written only when true is returned.
bool GameScene::checkSceneLinkCondition() {
    const zerv::data::TransitionFlowData* flow = transitionFlow();
    if (!flow || flow->getFlowScreenList().empty()) return false;
    GameManager* manager = GameManager::getInstance();
    for (size_t index = 0; index < _curSceneLinkDataList.size(); ++index) {
        const FlowLinkData& link = *_curSceneLinkDataList[index];
        const bool allMode = link.getChangeConditionType() == FlowLinkData::EnumChangeConditionType::All;
        // Conditions a link does not use must not sway the result, so they start true in all mode
        // and false in any mode. Input starts false in both and is corrected below for all mode.
        bool noInput = allMode;
        bool input = false;
        bool terminated = allMode;
        bool elapsed = allMode;
        bool switchVariable = allMode;

        // A previous scene id of -1 makes this condition hold whatever keys are down.
        if (link.getNoInput())
            noInput = manager->getPrevSceneId() == -1 || InputManager::getInstance()->isNoneInput(-1);
        if (link.getUseInput() && !link.getInputConditionGroupList().empty()) input = evaluateInput(link);
        // A link that does not use input would otherwise be blocked by the false start value. When
        // input is used, its result stands, and with both options set both must hold.
        if (allMode) {
            if (!link.getNoInput() && !link.getUseInput()) {
                noInput = true;
                input = true;
            } else if (link.getNoInput() && !link.getUseInput()) {
                input = true;
            }
        }
        if (link.getSceneTerminated()) terminated = manager->getNeedTerminateScene();
        if (link.getTimeElapsed()) {
            const zerv::Scene* scene = getScene();
            // The link's time is in 1/300 units and the comparison is strict: for a value of 600,
            // an elapsed time of 2.0 gives exactly 600 and does not pass yet. Without a scene the
            // condition fails.
            elapsed = scene && scene->getElapsedTime() * 300.0f > static_cast<float>(link.getTimeElapsed300());
        }
        if (link.getSwitchVariableChanged() && !link.getSwitchVariableConditionList().empty())
            switchVariable = evaluateSwitchVariable(link, allMode);

        // With no conditions set, a link fires at once in all mode and cannot fire in any mode.
        const bool fired = allMode ? (noInput && input && terminated && elapsed && switchVariable)
                                   : (noInput || input || terminated || elapsed || switchVariable);
        if (!fired) continue;
        const FlowScreenData* target = findScreen(*flow, link.getToScreenId());
        // A fired link ends the search even if its target screen is missing; links of lower
        // priority are not tried.
        if (!target) return false;
        manager->setNextSceneId(target->getSceneMenuId());
        // The index refers to the list as it stands now, so rebuilding the list makes it stale.
        _targetSceneLinkDataIdx = static_cast<int>(index);
        _startPointGroupIdx = link.getStartPointGroup();
        return true;
    }
    return false;
}

// Takes the bare name, without folder or extension: "Test" becomes "fonts/Test.ttf".
void GameScene::setFontName(const std::string& name) {
    fontPath() = "fonts/" + name + ".ttf";
}

// Returns the full path, not the name given to setFontName. The reference is to the shared string,
// so a later setFontName changes what it shows.
const std::string& GameScene::getFontName() {
    return fontPath();
}
