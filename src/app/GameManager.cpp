#include "app/GameManager.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <mutex>
#include <numbers>

#include "app/ActionLog.h"
#include "app/BaseLayer.h"
#include "app/ConfigFile.h"
#include "app/DebugLog.h"
#include "app/FileUtilsRuntime.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/ThreadManager.h"
#include "data/JsonReader.h"
#include "data/ObjectTakeoverStatesData.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "data/ProjectPath.h"
#include "data/SceneData.h"
#include "data/Timer.h"
#include "data/TransitionFlowData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/script/ScriptingCore.h"
#include "input/InputDataRaw.h"
#include "input/InputGamepadData.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "object/BulletManager.h"
#include "presentation/EffectManager.h"
#include "presentation/FontManager.h"
#include "presentation/GuiManager.h"
#include "presentation/ImageManager.h"
#include "presentation/MovieManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/PrimitiveManager.h"
#include "scene/Scene.h"
#include "script/DllPluginManager.h"
#include "script/JsPlugins.h"

namespace {

engine::RefPtr<GameManager>& instanceSlot() {
    static engine::RefPtr<GameManager> instance;
    return instance;
}

struct ApplicationPath {
    std::mutex mutex;
    std::string path;  // empty: the engine's writable folder
};

ApplicationPath& applicationPathSlot() {
    static ApplicationPath slot;
    return slot;
}

// The path without its last character (the trailing '/').
std::string withoutLastCharacter(const std::string& path) {
    return path.empty() ? path : path.substr(0, path.size() - 1);
}

const char* describeStatus(engine::FileUtils::Status status) {
    switch (status) {
        case engine::FileUtils::Status::NotExists:
            return "the file does not exist";
        case engine::FileUtils::Status::OpenFailed:
            return "the file cannot be opened";
        case engine::FileUtils::Status::ReadFailed:
            return "the file cannot be read";
        case engine::FileUtils::Status::TooLarge:
            return "the file is too large";
        case engine::FileUtils::Status::NotAFile:
            return "the path is not a regular file";
        case engine::FileUtils::Status::OK:
            break;
    }
    return "the file cannot be read";
}

// Why text is not JSON the reader accepts. The check parses iteratively
// without building anything, so hostile nesting cannot exhaust the stack.
std::string describeJsonError(const std::string& text) {
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::Reader reader;
    rapidjson::BaseReaderHandler<> handler;
    reader.Parse<rapidjson::kParseIterativeFlag>(memory, handler);
    if (!reader.HasParseError())
        return engine::Log::format("JSON nested deeper than %u levels", zerv::data::JsonReader::MAX_DEPTH);
    return engine::Log::format("JSON parse error at byte %zu: %s", reader.GetErrorOffset(),
                               rapidjson::GetParseError_En(reader.GetParseErrorCode()));
}

}  // namespace

GameManager::SecondsClock GameManager::monotonicSeconds = &GameManager::steadyClockSeconds;

int64_t GameManager::steadyClockSeconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

// --- life cycle ------------------------------------------------------------------------------

GameManager::GameManager()
    : _lastWallClockSeconds(monotonicSeconds()),
      _loadingTimer(zerv::Timer::create()),
      _timer(zerv::Timer::create()) {
    _timer->start();
    _saveDir = saveFolderFor(engine::FileUtils::getInstance()->getWritablePath(), getApplicationPath());
}

GameManager::~GameManager() = default;

GameManager* GameManager::getInstance() {
    engine::RefPtr<GameManager>& instance = instanceSlot();
    if (!instance) {
        instance = engine::RefPtr<GameManager>(new GameManager());
        engine::Director::getInstance()->getScheduler()->scheduleUpdate(instance.get(), UPDATE_PRIORITY,
                                                                        false);
        ThreadManager::threadLog("_gameManager: 0x%" PRIxPTR, reinterpret_cast<uintptr_t>(instance.get()));
        // A restart event of the raw input queue restarts the project.
        InputDataRaw::restartHandler = [] {
            if (hasInstance()) getInstance()->restartProjectData();
        };
    }
    return instance.get();
}

bool GameManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void GameManager::purge() {
    engine::RefPtr<GameManager>& instance = instanceSlot();
    if (!instance) return;
    engine::RefPtr<GameManager> manager = instance;

    if (engine::RefPtr<zerv::Scene> scene = manager->_currentScene) scene->end(false);
    manager->finalPlugins();
    manager->_currentLayer = nullptr;

    // The managers go in a fixed order, the menu before the input and the
    // fonts last; only those that exist are released.
    ParticleManager::purge();
    EffectManager::purge();
    BulletManager::purge();
    ImageManager::purge();
    MovieManager::purge();
    zerv::DebugManager::purge();
    PrimitiveManager::purge();
    InputManager::purge();
    GuiManager::purge();
    FontManager::purge();
    DllPluginManager::purge();
    ThreadManager::purge();

    if (engine::ScriptingCore::hasInstance()) engine::ScriptingCore::cleanup();

    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(manager.get());
    instance = nullptr;
}

// --- per frame -----------------------------------------------------------------------------------

void GameManager::update(float dt) {
    const int64_t now = monotonicSeconds();
    const int64_t elapsed = now - _lastWallClockSeconds;

    _timer->laptime();
    _loadingTimer->laptime();

    updateSceneState();
    updateLoadResources();

    _currentTime += static_cast<double>(elapsed);
    _lastWallClockSeconds = now;

    if (DllPluginManager* natives = DllPluginManager::getInstance()) natives->update(dt);
    updateJsPlugins(dt);
    // Promise reactions queued by this frame's scripts run once a frame.
    if (engine::ScriptingCore::hasInstance()) engine::ScriptingCore::getInstance()->runPendingJobs();

    if (!isSceneChanging()) ++_frame;
}

void GameManager::updateSceneState() {
    // The request is taken off first, so one queued while it is served waits
    // for the next frame.
    const SceneStateRequest request = _sceneStateRequest;
    _sceneStateRequest = SceneStateRequest::None;
    switch (request) {
        case SceneStateRequest::None:
            updateRestartKeys();
            break;
        case SceneStateRequest::Start:
            startProjectData(_requestSceneId);
            break;
        case SceneStateRequest::Restart:
            restartProjectData();
            break;
        case SceneStateRequest::Stop:
            stopProjectData();
            break;
        case SceneStateRequest::LoadAndStart:
            loadAndStartProjectData(_requestProjectFilePath, _requestSceneId);
            break;
    }
}

void GameManager::updateRestartKeys() {
    if (!InputManager::hasInstance()) return;
    const InputManager* input = InputManager::getInstance();
    if (input->isTriggeredKeyboard(InputKeyboardData::KEY_F5) && !_isPortalMoving && !_isSceneMoving) {
        restartProjectData();
        return;
    }
    // The pad combination restarts during moves too.
    if (const InputGamepadData* pad = input->getGamepad(0);
        pad && pad->getGamepadType() == InputGamepadData::GAMEPAD_XBOX360) {
        const InputGamepadData::InputData* back = pad->getInput(RESTART_PAD_INPUT_1);
        const InputGamepadData::InputData* start = pad->getInput(RESTART_PAD_INPUT_2);
        if (back && start && back->getPressed() && start->getPressed()) {
            restartProjectData();
            return;
        }
    }
    if (input->isTriggeredKeyboard(InputKeyboardData::KEY_PLUS)) ThreadManager::changeUsedThreadCount(1);
    if (input->isTriggeredKeyboard(InputKeyboardData::KEY_MINUS)) ThreadManager::changeUsedThreadCount(-1);
}

// No resources are loaded in the background yet.
void GameManager::updateLoadResources() {}

// --- project ---------------------------------------------------------------------------------------

std::string GameManager::getProjectPathFromProjectFile(const std::string& projectFilePath) {
    return zerv::data::ProjectPath::folderOf(projectFilePath);
}

bool GameManager::loadJsonFile(const std::string& projectFilePath) {
    _projectFilePath = projectFilePath;
    const std::string projectPath = getProjectPathFromProjectFile(projectFilePath);

    std::string text;
    const engine::FileUtils::Status status =
        engine::FileUtils::getInstance()->getContents(projectFilePath, text);

    actionLog(true, "projectFilePath:");
    actionLog(true, "%s", projectFilePath.c_str());

    if (status != engine::FileUtils::Status::OK)
        return reportLoadFailure(projectFilePath, describeStatus(status));

    rapidjson::Document document;
    if (!zerv::data::JsonReader::parse(text, document, projectFilePath)) {
        // Read without a resource key, an enciphered project file is no JSON
        // at all: the parse error would hide the cause.
        if (engine::FileUtilsRuntime::isEnciphered(text)) {
            return reportLoadFailure(projectFilePath,
                                     "the resources are enciphered and the key in " +
                                         engine::FileUtilsRuntime::infoJsonPathFor(projectFilePath) +
                                         " is missing or unusable");
        }
        return reportLoadFailure(projectFilePath, describeJsonError(text));
    }

    if (!_projectData) {
        engine::RefPtr<zerv::data::ProjectData> projectData =
            zerv::data::ProjectData::create(document, projectPath, _editorLocale);
        if (!projectData) {
            return reportLoadFailure(
                projectFilePath,
                "not a project definition (\"transitionFlow\", \"transitionPortalList\" or "
                "\"playerCharacter\" is missing)");
        }
        _projectData = projectData;
    }
    _playData = zerv::data::PlayData::create(_projectData.get());
    loadConfig();
    return true;
}

bool GameManager::reportLoadFailure(const std::string& projectFilePath, const std::string& reason) {
    const std::string message = "Cannot load the project file " + projectFilePath + ": " + reason;
    engine::Log::error("%s", message.c_str());
    actionLog(true, "%s", message.c_str());
    return false;
}

zerv::data::ProjectData* GameManager::getProjectData() const {
    return _projectData.get();
}

void GameManager::setProjectData(engine::RefPtr<zerv::data::ProjectData> projectData) {
    _projectData = std::move(projectData);
}

zerv::data::PlayData* GameManager::getPlayData() const {
    return _playData.get();
}

void GameManager::setPlayData(engine::RefPtr<zerv::data::PlayData> playData) {
    _playData = std::move(playData);
}

bool GameManager::loadProjectData(const std::string& projectFilePath) {
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return loadJsonFile(projectFilePath);
}

// --- project life cycle -------------------------------------------------------------------------

void GameManager::startScene(int sceneId) {
    _sceneStateRequest = SceneStateRequest::Start;
    _requestSceneId = sceneId;
}

void GameManager::restartScene() {
    _sceneStateRequest = SceneStateRequest::Restart;
}

void GameManager::stopScene() {
    _sceneStateRequest = SceneStateRequest::Stop;
}

void GameManager::loadAndStartScene(const std::string& projectFilePath, int sceneId) {
    _sceneStateRequest = SceneStateRequest::LoadAndStart;
    _requestProjectFilePath = projectFilePath;
    _requestSceneId = sceneId;
}

int GameManager::getFirstSceneId() const {
    if (!_projectData) return -1;
    for (const auto& entry : _projectData->getSceneList()) {
        const zerv::data::SceneData* scene = entry.second.get();
        if (scene && !scene->getFolder()) return scene->getId();
    }
    return -1;
}

int GameManager::getStartSceneId() const {
    if (!_projectData) return -1;
    int sceneId = -1;
    if (const zerv::data::TransitionFlowData* flow = _projectData->getTransitionFlow())
        sceneId = flow->getStartSceneId().value_or(-1);
    return sceneId >= 0 ? sceneId : getFirstSceneId();
}

bool GameManager::createAndStartScene(int sceneId, bool applyScreenSettings) {
    zerv::data::SceneData* sceneData = _projectData ? _projectData->getSceneData(sceneId) : nullptr;
    engine::Layer* layer = _currentLayer.get();
    if (!sceneData || !layer) {
        engine::Log::warning("GameManager: scene %d cannot be started: %s", sceneId,
                             !sceneData ? "the project has no such scene" : "there is no game layer");
        return false;
    }
    engine::RefPtr<zerv::Scene> scene =
        zerv::Scene::create(sceneData, 0, zerv::Scene::EnumCreateType::Transition);
    if (!scene) {
        engine::Log::warning("GameManager: scene %d cannot be made", sceneId);
        return false;
    }
    layer->addChild(scene.get(), SCENE_Z_ORDER, SCENE_TAG);
    scene->start(layer, applyScreenSettings);
    // A layer that is not on the stage yet does not enter what it is given;
    // the scene enters here (the layer itself is not entered twice).
    if (!scene->isRunning()) scene->onEnter();
    scene->update(engine::Director::getInstance()->getDeltaTime());
    return true;
}

void GameManager::clearCarriedObjectLists() {
    _sceneEndTakeoverStatesObjectList.clear();
}

void GameManager::startProjectData(int sceneId) {
    if (!_projectData) {
        engine::Log::warning("GameManager: no project is loaded; scene %d is not started", sceneId);
        return;
    }
    InputManager::getInstance()->setInputMappingData(_projectData->getInputMapping());
    if (engine::RefPtr<zerv::Scene> running = _currentScene) {
        running->end(true);
        _currentScene = nullptr;
    }
    if (sceneId < 0) sceneId = getStartSceneId();
    if (sceneId < 0) {
        engine::Log::warning("GameManager: the project has no scene to start");
        return;
    }

    EffectManager::getInstance()->getEffectList().clear();
    ParticleManager::getInstance()->removeAllParticles();
    InputManager::getInstance()->reset(false);
    if (_playData) _playData->reset(false);
    zerv::DebugManager::getInstance();

    if (!createAndStartScene(sceneId, true)) return;
    setCursorVisible(_projectData->getDisplayMousePointer());
    // The game layer follows the flow links of the new scene.
    if (auto* gameScene = dynamic_cast<GameScene*>(_currentLayer.get()))
        gameScene->initCurSceneLinkDataList(sceneId);
}

void GameManager::restartProjectData() {
    engine::RefPtr<zerv::Scene> running = _currentScene;
    if (!running) return;
    const zerv::data::SceneData* runningData = running->getSceneData();
    int sceneId = runningData ? runningData->getId() : -1;
    running->end(true);
    _currentScene = nullptr;

    // The start link's scene; the running one when the flow has none.
    const zerv::data::TransitionFlowData* flow = _projectData ? _projectData->getTransitionFlow() : nullptr;
    if (const zerv::data::FlowLinkData* link = flow ? flow->getStartLink() : nullptr)
        sceneId = flow->getTargetSceneId(*link).value_or(-1);
    if (sceneId < 0) sceneId = getFirstSceneId();

    finalPlugins();
    if (auto* baseLayer = dynamic_cast<zerv::BaseLayer*>(_currentLayer.get())) baseLayer->reset();
    if (auto* gameScene = dynamic_cast<GameScene*>(_currentLayer.get()))
        gameScene->initCurSceneLinkDataList(sceneId);
    clearCarriedObjectLists();
    EffectManager::getInstance()->getEffectList().clear();
    ParticleManager::getInstance()->removeAllParticles();
    if (InputManager::hasInstance()) InputManager::getInstance()->reset(false);

    // Frames, programs and their states are made again from the files.
    engine::SpriteFrameCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    engine::GLProgramStateCache::destroyInstance();

    if (_playData) _playData->reset(false);
    if (sceneId < 0) {
        engine::Log::warning("GameManager: the project has no scene to restart");
        return;
    }
    createAndStartScene(sceneId, false);
}

void GameManager::stopProjectData() {
    if (!_projectData) return;
    if (engine::RefPtr<zerv::Scene> running = _currentScene) running->end(true);
    _projectData = nullptr;
    finalPlugins();
    if (InputManager::hasInstance()) InputManager::getInstance()->setInputMappingData(nullptr);
    clearCarriedObjectLists();
    // What the game layer queued for drawing the old scene goes too.
    if (auto* gameScene = dynamic_cast<GameScene*>(_currentLayer.get())) {
        if (engine::RenderTexture* texture = gameScene->getRenderTexture()) texture->removeAllCommand();
    }
    _currentScene = nullptr;
}

void GameManager::loadAndStartProjectData(const std::string& projectFilePath, int sceneId) {
    stopProjectData();
    loadProjectData(projectFilePath);
    startProjectData(sceneId);
}

// --- settings file -------------------------------------------------------------------------------

std::string GameManager::getSaveConfigPath() {
    return createAndGetSaveDir() + ConfigFile::FILE_NAME;
}

bool GameManager::isExistConfigData() const {
    return engine::FileUtils::getInstance()->isFileExist(_saveDir + ConfigFile::FILE_NAME);
}

bool GameManager::loadConfig() {
    if (!_projectData || !isExistConfigData()) return false;
    rapidjson::Document document;
    if (!ConfigFile::read(getSaveConfigPath(), document)) return false;
    _projectData->deserializeConfig(document);
    return true;
}

bool GameManager::saveConfig() {
    if (!_projectData) {
        engine::Log::warning("GameManager: no project is loaded; the settings file is not saved");
        return false;
    }
    return ConfigFile::write(getSaveConfigPath(), _projectData->serializeConfig());
}

// --- application folder ---------------------------------------------------------------------------------

void GameManager::setApplicationPath(const std::string& path) {
    std::string folder = path;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    {
        ApplicationPath& slot = applicationPathSlot();
        std::lock_guard lock(slot.mutex);
        slot.path = folder;
    }
    ActionLog::setFolder(folder);
    DebugLog::setFolder(folder);
    ThreadManager::setThreadLogFolder(folder);
}

std::string GameManager::getApplicationPath() {
    ApplicationPath& slot = applicationPathSlot();
    {
        std::lock_guard lock(slot.mutex);
        if (!slot.path.empty()) return slot.path;
    }
    return engine::FileUtils::getInstance()->getWritablePath();
}

// --- canvas and scenes
// --------------------------------------------------------------------------------------

engine::RefPtr<engine::Scene> GameManager::createCanvas(int sceneId, bool loading) {
    engine::RefPtr<engine::Scene> scene = engine::PhysicsWorld::createSceneWithPhysics();
    if (!scene) return nullptr;
    engine::PhysicsWorld* world = scene->getPhysicsWorld();
    world->setIterations(PHYSICS_ITERATIONS);
    world->setGravity(engine::Vec2::ZERO);
    world->setAutoStep(false);
    _physicsWorld = world;

    engine::RefPtr<engine::Layer> layer;
    engine::RenderTexture* renderTexture = nullptr;
    if (loading) {
        layer = LoadingScene::create();
    } else if (engine::RefPtr<GameScene> gameScene = GameScene::create(sceneId)) {
        renderTexture = gameScene->getRenderTexture();
        layer = gameScene;
    }

    // The callbacks reach the manager through the singleton, so a canvas that
    // outlives the manager calls nothing stale.
    engine::RefPtr<engine::EventListenerPhysicsContact> listener =
        engine::EventListenerPhysicsContact::create();
    listener->onContactBegin = [](engine::PhysicsContact& contact) {
        return !hasInstance() || getInstance()->onContactBeginCallback(contact);
    };
    listener->onContactPreSolve = [](engine::PhysicsContact& contact, engine::PhysicsContactPreSolve& solve) {
        return !hasInstance() || getInstance()->onContactPreSolveCallback(contact, solve);
    };
    listener->onContactSeparate = [](engine::PhysicsContact& contact) {
        if (hasInstance()) getInstance()->onContactSeparateCallback(contact);
    };
    world->addContactListener(listener.get());

    if (layer) {
        scene->addChild(layer.get());
        // Drawn over the layer.
        if (renderTexture) scene->addChild(renderTexture);
    } else {
        engine::Log::warning("GameManager: the canvas layer for scene %d could not be made", sceneId);
    }
    setCurrentLayer(layer.get());
    return scene;
}

engine::Layer* GameManager::getCurrentLayer() const {
    return _currentLayer.get();
}

void GameManager::setCurrentLayer(engine::Layer* layer) {
    _currentLayer = layer;
}

zerv::Scene* GameManager::getCurrentScene() const {
    return _currentScene.get();
}

void GameManager::setCurrentScene(zerv::Scene* scene) {
    _currentScene = scene;
}

int GameManager::setNextSceneId(int sceneId) {
    _prevSceneId = _nextSceneId;
    _nextSceneId = sceneId;
    return _prevSceneId;
}

zerv::Timer* GameManager::getLoadingTimer() const {
    return _loadingTimer.get();
}

zerv::Timer* GameManager::getTimer() const {
    return _timer.get();
}

// --- physics -----------------------------------------------------------------------------------------------

engine::PhysicsWorld* GameManager::getPhysicsWorld() const {
    return _physicsWorld.get();
}

void GameManager::updatePhysics(float dt) {
    if (!_physicsWorld) return;
    // Tile walls (-2) and slopes (-3) never move: a world of nothing else is
    // not stepped, except once more right after its last other body went.
    bool alive = false;
    for (const engine::RefPtr<engine::PhysicsBody>& body : _physicsWorld->getAllBodies()) {
        const int group = body->getGroup();
        if (group != -2 && group != -3) {
            alive = true;
            break;
        }
    }
    if (!alive && !_alivePhysicsObj) return;
    _alivePhysicsObj = alive;
    _physicsWorld->step(dt);

    if (_airResistance == 0.0f) return;
    const float dragFactor = 0.5f * _airDensity * _dragCoefficient;
    for (const engine::RefPtr<engine::PhysicsBody>& body : _physicsWorld->getAllBodies()) {
        const engine::PhysicsShape* shape = body->getFirstShape();
        const float mass = body->getMass();
        if (!body->isDynamic() || !shape || !(mass > 0.0f) || !std::isfinite(mass)) continue;
        const engine::Vec2 velocity = body->getVelocity();
        const engine::Vec2 u = velocity / PIXELS_PER_METRE;
        // The radius, in metres, of a circle of the shape's area.
        const float radius = std::sqrt(shape->getArea() / std::numbers::pi_v<float>) / PIXELS_PER_METRE;
        const engine::Vec2 drag = engine::Vec2(std::fabs(u.x) * u.x, std::fabs(u.y) * u.y) *
                                  (dragFactor * radius * _airResistance / mass);
        body->setVelocity(velocity - drag);
    }
}

// Every pair the engine's pre-filter lets through collides: the layer, part,
// rope, slope and tile rules need the scene's objects and parts.
bool GameManager::onContactBeginCallback(engine::PhysicsContact& /*contact*/) {
    return true;
}

bool GameManager::onContactPreSolveCallback(engine::PhysicsContact& /*contact*/,
                                            engine::PhysicsContactPreSolve& /*solve*/) {
    return true;
}

void GameManager::onContactSeparateCallback(engine::PhysicsContact& /*contact*/) {}

// --- view
// ------------------------------------------------------------------------------------------------------

void GameManager::setCursorVisible(bool visible) {
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
        view->setCursorVisible(visible);
}

// --- save folder
// ---------------------------------------------------------------------------------------------------

std::string GameManager::saveFolderFor(const std::string& writablePath, const std::string& applicationPath) {
    std::string parent = withoutLastCharacter(writablePath);
    const size_t parentSlash = parent.rfind('/');
    parent = parentSlash == std::string::npos ? std::string() : parent.substr(0, parentSlash + 1);

    std::string name = withoutLastCharacter(applicationPath);
    const size_t nameSlash = name.rfind('/');
    if (nameSlash != std::string::npos) name.erase(0, nameSlash + 1);
    return parent + name + "/save/";
}

std::string GameManager::createAndGetSaveDir() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(_saveDir) && !files->createDirectory(_saveDir))
        engine::Log::warning("GameManager: the save folder %s cannot be made", _saveDir.c_str());
    return _saveDir;
}

std::string GameManager::getFilePath() const {
    return getApplicationPath() + "game_data.json";
}

// --- plugins
// -------------------------------------------------------------------------------------------------------

void GameManager::finalPlugins() {
    unloadJsPlugins();
    if (DllPluginManager* natives = DllPluginManager::getInstance()) natives->unload();
    if (engine::ScriptingCore::hasInstance() && engine::ScriptingCore::getInstance()->isStarted()) {
        // The typeof test keeps a run whose plugins never started (Zerv was
        // never declared) from reporting a reference error.
        engine::ScriptingCore::getInstance()->evalString(
            "if(typeof Zerv !== \"undefined\" && Zerv){ Zerv.log(\"Zerv: \" + Zerv); delete Zerv; Zerv = "
            "null; }");
    }
}

// --- logs
// ----------------------------------------------------------------------------------------------------------

void GameManager::actionLog(bool withTime, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = engine::Log::formatV(format, args);
    va_end(args);
    ActionLog::write(withTime, message);
}

void GameManager::debugLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = engine::Log::formatV(format, args);
    va_end(args);
    DebugLog::write(message);
}

void GameManager::setLogNumber(int logNumber) {
    ActionLog::setLogNumber(logNumber);
}

int GameManager::getLogNumber() {
    return ActionLog::getLogNumber();
}

const char* GameManager::tr(const char* text, const char* /*context*/) {
    return text;
}
