/*
 * Runs the game around one singleton: it loads a project, starts, restarts and stops its scenes,
 * and does the work of each frame. Public requests are only noted and served by the next update.
 * Loading builds the project data and the play data; starting then picks a scene, starts the
 * plugins, resets the play data and puts the scene on the current layer. Switches and variables
 * are addressed by object, instance and number, across the play data and the running scene's
 * objects. purge takes everything down in a fixed order.
 */
#include "app/GameManager.h"
#include "app/SceneCapture.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>

#include "animation/spritestudio/ResourceManager.h"
#include "animation/spritestudio/SsRenderPlatform.h"
#include "app/ActionLog.h"
#include "app/BaseLayer.h"
#include "app/ConfigFile.h"
#include "app/DebugLog.h"
#include "app/FileUtilsRuntime.h"
#include "app/GameScene.h"
#include "app/LoadingScene.h"
#include "app/SaveSlotCache.h"
#include "app/SceneResourceList.h"
#include "app/ThreadManager.h"
#include "app/TranslationTable.h"
#include "collision/Slope.h"
#include "data/Helpers.h"
#include "data/IfCallFunc.h"
#include "data/JsonReader.h"
#include "data/MoveSettingData.h"
#include "data/ObjectActionExcecData.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/ObjectReappearData.h"
#include "data/ObjectTakeoverStatesData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/ProjectPath.h"
#include "data/SaturatedInt.h"
#include "data/SceneData.h"
#include "data/Sequence.h"
#include "data/Timer.h"
#include "data/TransitionFlowData.h"
#include "data/ValueOperation.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/CallFunc.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Sequence.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/script/ScriptingCore.h"
#include "input/InputDataRaw.h"
#include "input/InputGamepadData.h"
#include "input/InputKeyboardData.h"
#include "input/InputManager.h"
#include "object/BulletManager.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectDamageInvincible.h"
#include "object/ObjectTemplateMove.h"
#include "object/ObjectVisible.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "presentation/FadeToBgmVolume.h"
#include "presentation/FontManager.h"
#include "presentation/GuiManager.h"
#include "presentation/ImageManager.h"
#include "presentation/MovieManager.h"
#include "presentation/ParticleManager.h"
#include "presentation/PrimitiveManager.h"
#include "scene/PhysicsBase.h"
#include "scene/PhysicsRopeParts.h"
#include "scene/PortalTouchedData.h"
#include "scene/Scene.h"
#include "script/DllPluginManager.h"
#include "script/GameFolder.h"
#include "script/JsPlugins.h"
#include "script/ScriptApi.h"
#include "script/ScriptSnippets.h"
#include "script/ScriptFunctions.h"

namespace {

// Owns the manager. _instance is a plain copy of the same pointer, so install and purge must
// change the two together.
engine::RefPtr<GameManager>& instanceSlot() {
    static engine::RefPtr<GameManager> instance;
    return instance;
}

// The translations of the player's own texts, built from the built-in table
// on first use and dropped by purge.
std::unique_ptr<TranslationTable>& translationMapSlot() {
    static std::unique_ptr<TranslationTable> map;
    return map;
}

// The shared program states of the built-in programs the cache holds, by
// the programs' names.
using BuiltInStates = std::vector<std::pair<engine::RefPtr<engine::GLProgramState>, const char*>>;
// Programs the cache does not hold are passed over, so the list can be shorter than the names.
// Each state is kept with its name because the name is what finds its successor after the caches
// were emptied.
BuiltInStates builtInStates() {
    BuiltInStates states;
    engine::GLProgramCache* cache = engine::GLProgramCache::getInstance();
    for (const char* name : {engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                             engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                             engine::GLProgram::SHADER_NAME_POSITION_COLOR,
                             engine::GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP}) {
        if (engine::GLProgram* program = cache->findGLProgram(name))
            states.emplace_back(engine::GLProgramStateCache::getInstance()->getGLProgramState(program), name);
    }
    return states;
}

// Every node under `node` drawing with one of the discarded shared states
// takes the state of the program now made under the same name: the nodes
// that outlive a restart (the game layer's render textures) would otherwise
// keep a second copy of each built-in program alive. States of their own
// (a shader with its values) stay.
void takeNewBuiltInStates(engine::Node* node, const BuiltInStates& discarded) {
    // A null node ends the walk, which covers a director without a running scene.
    if (!node) return;
    engine::GLProgramState* state = node->getGLProgramState();
    for (const auto& [old, name] : discarded) {
        if (state && state == old.get()) {
            // The lookup goes by name, so the nodes that shared one old state share one new state
            // as well. Once replaced, the node needs no comparison with the rest of the list.
            node->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(name));
            break;
        }
    }
    for (const auto& child : node->getChildren()) takeNewBuiltInStates(child.get(), discarded);
}

constexpr const char* DEFAULT_EDITOR_LOCALE = "en_US";
// The plugin start-up scripts of the game folder.
constexpr const char* PLUGIN_PREPARE_SCRIPT = "plugins/prepare.js";
constexpr const char* PLUGIN_INIT_SCRIPT = "plugins/init.js";
constexpr int FILE_SLOT_VARIABLE = static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot);
constexpr int FILE_EXISTS_SWITCH = static_cast<int>(zerv::data::EnumProjectSystemSwitch::FileExists);
// The actions on the game layer that wait for a music change's preloads.
constexpr int BGM_WAIT_ACTION_TAG = 0x3b6d;

// The mutex lets the path be set and read from different threads.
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
    // The path has to end in '/': "/data/zerv/" gives "/data/zerv", while a path without the slash
    // would lose a letter of its name.
    return path.empty() ? path : path.substr(0, path.size() - 1);
}

// Gives the reason that loadJsonFile puts into its failure message. The cases return directly; OK,
// or a value not listed, falls through to the general text at the end.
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
    // This is called only after JsonReader has refused the text. When a parse without its depth
    // limit finds no error, the nesting is named as the cause.
    if (!reader.HasParseError())
        return engine::Log::format("JSON nested deeper than %u levels", zerv::data::JsonReader::MAX_DEPTH);
    return engine::Log::format("JSON parse error at byte %zu: %s", reader.GetErrorOffset(),
                               rapidjson::GetParseError_En(reader.GetParseErrorCode()));
}

// Body groups: what a shape belongs to.
constexpr int GROUP_OBJECT = 1;
constexpr int GROUP_PART = 2;
constexpr int GROUP_ROPE = 3;
constexpr int GROUP_OBJECT_NO_PHYSICS = 4;
// Terrain has negative groups, while objects, parts and ropes have positive ones. The contact
// rules rely on this when they test for a group above 0.
constexpr int GROUP_TILE = -2;
constexpr int GROUP_SLOPE = -3;

// Null when the shape has no body. A dynamic_cast of null gives null again, so the helpers below
// can pass the result straight on.
engine::Node* nodeOfShape(const engine::PhysicsShape& shape) {
    const engine::PhysicsBody* body = shape.getBody();
    return body ? body->getNode() : nullptr;
}

// An object's body sits on its physics node, a child of the object.
zerv::Object* objectOfShape(const engine::PhysicsShape& shape) {
    const engine::Node* node = nodeOfShape(shape);
    return node ? dynamic_cast<zerv::Object*>(node->getParent()) : nullptr;
}

// A physics part carries its body itself.
zerv::PhysicsBase* partOfShape(const engine::PhysicsShape& shape) {
    return dynamic_cast<zerv::PhysicsBase*>(nodeOfShape(shape));
}

// The layer of the object or part a shape belongs to; nothing when the
// shape's owner cannot be found.
std::optional<int> layerIdOfShape(const engine::PhysicsShape& shape) {
    // An object is found through its physics node's parent, anything else through the part itself.
    // Without a result the layer rule in onContactBeginCallback does not apply, so an unknown
    // owner does not count as being on another layer.
    const int group = shape.getGroup();
    if (group == GROUP_OBJECT || group == GROUP_OBJECT_NO_PHYSICS) {
        if (const zerv::Object* object = objectOfShape(shape)) return object->getLayerId();
        return std::nullopt;
    }
    if (const zerv::PhysicsBase* part = partOfShape(shape)) return part->getLayerId();
    return std::nullopt;
}

// The body's non-collision groups, one bit per group, kept in its tag.
int nonCollisionMaskOf(const engine::PhysicsShape& shape) {
    // A shape without a body gets the mask 0, which has no bit in common with another mask and
    // therefore forbids no contact.
    const engine::PhysicsBody* body = shape.getBody();
    return body ? body->getTag() : 0;
}

// Any missing link from the object over its template move to the command counts as respecting
// walls.
bool ignoresOtherObjectWalls(const zerv::Object* object) {
    const zerv::ObjectTemplateMove* move = object ? object->getObjectTemplateMove() : nullptr;
    const zerv::data::ObjectCommandTemplateMoveData* command = move ? move->getObjCommand() : nullptr;
    return command && command->getIgnoreOtherObjectWallArea();
}

// Which side of the line from a through b p lies on: positive on the left
// (above a line running to the right), 0 on the line.
float crossFrom(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p) {
    // With a at (0, 0), b at (10, 0) and p at (3, 5) the result is 5 * 10 - 3 * 0 = 50, so p is on
    // the left, above the line. Swapping a and b turns the sign round.
    const engine::Vec2 d = b - a;
    const engine::Vec2 v = p - a;
    return v.y * d.x - v.x * d.y;
}

}  // namespace

// The clock is reached through a pointer so it can be exchanged. A replacement must not run
// backwards, because update adds the difference between two readings to the play time.
GameManager::SecondsClock GameManager::monotonicSeconds = &GameManager::steadyClockSeconds;

// The steady clock does not follow changes of the system's time. The cast drops the fraction, so
// 3.9 seconds reads as 3.
int64_t GameManager::steadyClockSeconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

// --- life cycle ------------------------------------------------------------------------------

GameManager::GameManager()
    : _lastWallClockSeconds(monotonicSeconds()),
      _loadingTimer(zerv::Timer::create()),
      _timer(zerv::Timer::create()),
      _saveSlotCache(std::make_unique<SaveSlotCache>()) {
    _timer->start();
    // The save folder is worked out here from the application path of this moment.
    // setApplicationPath does not work it out again, so the path has to be set before the manager
    // is made.
    _saveDir = saveFolderFor(engine::FileUtils::getInstance()->getWritablePath(), getApplicationPath());
}

GameManager::~GameManager() = default;

GameManager* GameManager::makeInstance() {
    // A manager that already exists is returned as it is; only the first call makes and installs
    // one.
    if (!instanceSlot()) install(engine::RefPtr<GameManager>(new GameManager()));
    return instanceSlot().get();
}

// The old manager is taken down completely before the new one goes in, because the purge also
// releases the other managers and the script core. Passing null just removes the present one.
void GameManager::setInstance(engine::RefPtr<GameManager> manager) {
    purge();
    if (manager) install(std::move(manager));
}

void GameManager::install(engine::RefPtr<GameManager> manager) {
    instanceSlot() = manager;
    _instance = manager.get();
    // The scheduler is given a plain pointer; purge takes it off the schedule again before letting
    // go of the manager.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(manager.get(), UPDATE_PRIORITY, false);
    // The kernel id of the thread that made the manager (the main thread),
    // so the pool's lines can be told from the main thread's.
    ThreadManager::threadLog("_gameManager: made on thread %d", static_cast<int>(::gettid()));
    // A restart event of the raw input queue restarts the project.
    InputDataRaw::restartHandler = [] {
        if (hasInstance()) getInstance()->restartProjectData();
    };
}

// Called after the references to an ended scene were dropped, so that what only the scene kept
// alive can be collected.
void GameManager::collectScriptHeap() {
    if (engine::ScriptingCore::hasInstance()) engine::ScriptingCore::getInstance()->garbageCollect();
}

void GameManager::purge() {
    // Dropped before the test for an instance, since tr can build the table without a manager.
    translationMapSlot().reset();
    engine::RefPtr<GameManager>& instance = instanceSlot();
    if (!instance) return;
    // This second reference keeps the manager alive until the function returns, after the slot has
    // already let go of it.
    engine::RefPtr<GameManager> manager = instance;
    // The manager stays installed during the teardown, so a restart event arriving meanwhile must
    // find no handler.
    InputDataRaw::restartHandler = nullptr;

    // The scene ends first and the plugins follow while the other managers still exist, since both
    // may call them on their way out.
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
    // The SpriteStudio data sets, then the texture slots they load into.
    ss::ResourceManager::purge();
    ss::SsRenderPlatform::purge();
    InputManager::purge();
    GuiManager::purge();
    FontManager::purge();
    DllPluginManager::purge();
    ThreadManager::purge();

    // The script core goes after finalPlugins, which still evaluates a script to remove the Zerv
    // object.
    if (engine::ScriptingCore::hasInstance()) engine::ScriptingCore::cleanup();

    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(manager.get());
    instance = nullptr;
    _instance = nullptr;
}

// --- per frame -----------------------------------------------------------------------------------

void GameManager::update(float dt) {
    const int64_t now = monotonicSeconds();
    // Counted in whole seconds: readings of 10, 10 and 11 add 0 and then 1. Many frames add
    // nothing, yet the sum keeps up with the clock because the difference is taken between
    // readings, not from dt.
    const int64_t elapsed = now - _lastWallClockSeconds;

    _timer->laptime();
    _loadingTimer->laptime();

    // State requests are served before the plugins update, so the plugins already see the scene
    // that was started or stopped in this frame.
    updateSceneState();
    updateLoadResources();

    _currentTime += static_cast<double>(elapsed);
    // Stores the reading from the top of the function, not a fresh one. The time this update
    // itself takes is thus counted in the next frame instead of being lost.
    _lastWallClockSeconds = now;

    if (DllPluginManager* natives = DllPluginManager::getInstance()) natives->update(dt);
    updateJsPlugins(dt);
    // Promise reactions queued by this frame's scripts run once a frame.
    if (engine::ScriptingCore::hasInstance()) engine::ScriptingCore::getInstance()->runPendingJobs();

    // The frame number stands still during a scene change, while the save cache below moves on
    // with each update.
    if (!isSceneChanging()) ++_frame;
    _saveSlotCache->nextFrame();
}

void GameManager::updateSceneState() {
    // The request is taken off first, so one queued while it is served waits
    // for the next frame.
    const SceneStateRequest request = _sceneStateRequest;
    _sceneStateRequest = SceneStateRequest::None;
    switch (request) {
        // The keys are looked at only in a frame without a request, so F5 cannot restart on top of
        // a start or stop served in the same frame.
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
    // F5 needs a finished move: it is ignored while a portal or scene move is under way.
    if (input->isTriggeredKeyboard(InputKeyboardData::KEY_F5) && !_isPortalMoving && !_isSceneMoving) {
        restartProjectData();
        // Without this return, the pad combination below could restart a second time in the same
        // frame.
        return;
    }
    // The pad combination restarts during moves too.
    if (const InputGamepadData* pad = input->getGamepad(0);
        pad && pad->getGamepadType() == InputGamepadData::GAMEPAD_XBOX360) {
        const InputGamepadData::InputData* back = pad->getInput(RESTART_PAD_INPUT_1);
        const InputGamepadData::InputData* start = pad->getInput(RESTART_PAD_INPUT_2);
        // Both inputs have to be down in the same frame; the null tests cover a pad that does not
        // report one of them.
        if (back && start && back->getPressed() && start->getPressed()) {
            restartProjectData();
            return;
        }
    }
    if (input->isTriggeredKeyboard(InputKeyboardData::KEY_PLUS)) ThreadManager::changeUsedThreadCount(1);
    if (input->isTriggeredKeyboard(InputKeyboardData::KEY_MINUS)) ThreadManager::changeUsedThreadCount(-1);
}

// Follows a preload through its states. Requested becomes Loaded once every entry is 1, and Loaded
// becomes Idle one update later, so other code can see Loaded between the two updates. With no
// entries all_of is true, so a scene that needs no textures passes through in the same way.
void GameManager::updateLoadResources() {
    switch (_stateLoadResources) {
        case EnumStateLoadResources::Requested: {
            const bool allArrived = std::all_of(_loadResources.begin(), _loadResources.end(),
                                                [](const auto& entry) { return entry.second == 1; });
            if (allArrived) _stateLoadResources = EnumStateLoadResources::Loaded;
            break;
        }
        case EnumStateLoadResources::Loaded:
            // The entries are kept until here because requestTexture uses them to avoid asking
            // twice for one path.
            _loadResources.clear();
            _stateLoadResources = EnumStateLoadResources::Idle;
            break;
        case EnumStateLoadResources::Idle:
            break;
    }
}

// --- project ---------------------------------------------------------------------------------------

std::string GameManager::getProjectPathFromProjectFile(const std::string& projectFilePath) {
    return zerv::data::ProjectPath::folderOf(projectFilePath);
}

// Reads and parses the file, builds the project data and then the play data from it. On failure
// neither of the two is changed, although _projectFilePath already names the new file.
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

    // A project already held is kept and the parsed document is not used for it. To switch
    // projects the old one has to be dropped first, as stopProjectData does.
    if (!_projectData) {
        // The game's texts follow the user's system language when the
        // project offers it (any language, not only those of the menu).
        engine::RefPtr<zerv::data::ProjectData> projectData = zerv::data::ProjectData::create(
            document, projectPath, engine::Application::getCurrentLanguageShortName());
        if (!projectData) {
            return reportLoadFailure(
                projectFilePath,
                "not a project definition (\"transitionFlow\", \"transitionPortalList\" or "
                "\"playerCharacter\" is missing)");
        }
        _projectData = projectData;
    }
    // The play data needs the project data, the file switch needs the play data, and loadConfig
    // writes its settings into the project data. The three calls therefore come last.
    _playData = zerv::data::PlayData::create(_projectData.get());
    updateFileExistSwitch();
    loadConfig();
    return true;
}

// Returns false in each case, so loadJsonFile can report and leave in one statement. The message
// goes to the engine's log and to the action log.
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
    // The file utility's cached entries are dropped first, so the project's files are looked up
    // afresh and not through results from an earlier project.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return loadJsonFile(projectFilePath);
}

// --- project life cycle -------------------------------------------------------------------------

void GameManager::startScene(int sceneId) {
    // Only notes the wish; updateSceneState serves it in the next update, when no scene code is on
    // the call stack. There is one slot for all four kinds of request, so a later one made before
    // that update replaces the earlier one.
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
    // The path is copied, because the caller's string may be gone by the time the request is
    // served.
    _requestProjectFilePath = projectFilePath;
    _requestSceneId = sceneId;
}

// Takes the first entry in the list's own order that is a scene and not a folder. Gives -1 when no
// project is loaded or the list holds only folders.
int GameManager::getFirstSceneId() const {
    if (!_projectData) return -1;
    for (const auto& entry : _projectData->getSceneList()) {
        const zerv::data::SceneData* scene = entry.second.get();
        if (scene && !scene->getFolder()) return scene->getId();
    }
    return -1;
}

// The transition flow decides first. Without a flow, or with one that names no start scene, the id
// stays -1 and the first real scene is used. The result can still be -1, which callers have to
// test.
int GameManager::getStartSceneId() const {
    if (!_projectData) return -1;
    int sceneId = -1;
    if (const zerv::data::TransitionFlowData* flow = _projectData->getTransitionFlow())
        sceneId = flow->getStartSceneId().value_or(-1);
    return sceneId >= 0 ? sceneId : getFirstSceneId();
}

// Makes the scene, puts it on the current layer, starts it and updates it once. When false is
// returned nothing has been added to the layer, so the caller can simply stop.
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
    // Added before start is called, so the scene already has its parent and place in the drawing
    // order when it starts.
    layer->addChild(scene.get(), SCENE_Z_ORDER, SCENE_TAG);
    scene->start(layer, applyScreenSettings);
    // A layer that is not on the stage yet does not enter what it is given;
    // the scene enters here (the layer itself is not entered twice).
    if (!scene->isRunning()) scene->onEnter();
    // One update right away brings the scene to its first state without waiting for the next
    // frame.
    scene->update(engine::Director::getInstance()->getDeltaTime());
    return true;
}

// These lists carry objects from one scene to the next. A restart or stop drops them, so that the
// next scene does not bring back objects of the run before.
void GameManager::clearCarriedObjectLists() {
    _sceneEndTakeoverStatesObjectList.clear();
    _portalTouchedPlayerList.clear();
    _sceneChangeReappearObjectList.clear();
    _notReappearObjectList.clear();
    _commandReappearObjectList.clear();
}

// An entry goes only when both ids match: the same layer number in another scene is kept. Null
// entries stay too, because the test fails for them before anything is read.
void GameManager::removeTakeoverStatesObject(int sceneId, int sceneLayerId) {
    std::erase_if(
        _sceneEndTakeoverStatesObjectList, [&](const engine::RefPtr<zerv::ObjectTakeoverStatesData>& state) {
            return state && state->getSceneId() == sceneId && state->getSceneLayerId() == sceneLayerId;
        });
}

// The list comes in by value and is moved into place, so it replaces the held one instead of
// adding to it. The other list setters below work the same way.
void GameManager::setSceneChangeReappearObjectList(ObjectReappearDataList list) {
    _sceneChangeReappearObjectList = std::move(list);
}

void GameManager::setCommandReappearObjectList(ObjectReappearDataList list) {
    _commandReappearObjectList = std::move(list);
}

void GameManager::setNotReappearObjectList(ObjectReappearDataList list) {
    _notReappearObjectList = std::move(list);
}

void GameManager::setPortalTouchedPlayerList(PortalTouchedDataList list) {
    _portalTouchedPlayerList = std::move(list);
}

void GameManager::setIgnoreCreatePlayerList(IgnoreCreateObjectDataList list) {
    _ignoreCreatePlayerList = std::move(list);
}

engine::RefPtr<GameManager::IgnoreCreateObjectData> GameManager::IgnoreCreateObjectData::create(
    int playerId, int objectId) {
    return engine::RefPtr<IgnoreCreateObjectData>(new IgnoreCreateObjectData(playerId, objectId));
}

void GameManager::cancelSceneChange() {
    // A layer of another kind, such as the one made for loading, has no scene change to cancel and
    // is left alone.
    if (auto* gameScene = dynamic_cast<GameScene*>(_currentLayer.get())) gameScene->cancelSceneChange();
}

// Ends the running scene if there is one, resets plugins, effects, input and play data, and starts
// the given scene with its music. A negative id asks for the project's own start scene. The
// project has to be loaded already.
void GameManager::startProjectData(int sceneId) {
    if (!_projectData) {
        engine::Log::warning("GameManager: no project is loaded; scene %d is not started", sceneId);
        return;
    }
    InputManager::getInstance()->setInputMappingData(_projectData->getInputMapping());
    cancelSceneChange();
    // The local reference keeps the scene alive while end runs. Both references are then dropped
    // before the collection, as either would keep the scene and its script objects from being
    // freed.
    if (engine::RefPtr<zerv::Scene> running = _currentScene) {
        running->end(true);
        _currentScene = nullptr;
        running = nullptr;
        collectScriptHeap();
    }
    if (sceneId < 0) sceneId = getStartSceneId();
    if (sceneId < 0) {
        engine::Log::warning("GameManager: the project has no scene to start");
        return;
    }

    // The plugins and the compiled scripts of the project have to be in place before the scene
    // starts, because its first update follows at once.
    initPlugins();
    EffectManager::getInstance()->getEffectList().clear();
    ParticleManager::getInstance()->removeAllParticles();
    InputManager::getInstance()->reset(false);
    if (_playData) _playData->reset(false);
    zerv::DebugManager::getInstance();

    // Screen settings are applied on a start but not on a restart, which passes false and goes on
    // with the screen as it is.
    if (!createAndStartScene(sceneId, true)) return;
    if (const zerv::data::SceneData* sceneData = _projectData->getSceneData(sceneId))
        startSceneMusic(*sceneData);
    zerv::DebugManager* menu = zerv::DebugManager::getInstance();
    menu->setMenuBarShown(_projectData->getDisplayMenuBar());
    menu->initDisplayData();
    setCursorVisible(_projectData->getDisplayMousePointer());
    // The game layer follows the flow links of the new scene.
    if (auto* gameScene = dynamic_cast<GameScene*>(_currentLayer.get()))
        gameScene->initCurSceneLinkDataList(sceneId);
}

// Goes back to the flow's start scene without reading the project file again. The running scene
// ends, plugins, frames and shader programs are made anew, and then a fresh scene follows. With no
// running scene it only cancels a pending scene change.
void GameManager::restartProjectData() {
    cancelSceneChange();
    engine::RefPtr<zerv::Scene> running = _currentScene;
    if (!running) return;
    const zerv::data::SceneData* runningData = running->getSceneData();
    // Read before the scene ends, since it is the id to fall back on when the flow has no start
    // link.
    int sceneId = runningData ? runningData->getId() : -1;
    running->end(true);
    _currentScene = nullptr;

    // The start link's scene; the running one when the flow has none.
    const zerv::data::TransitionFlowData* flow = _projectData ? _projectData->getTransitionFlow() : nullptr;
    if (const zerv::data::FlowLinkData* link = flow ? flow->getStartLink() : nullptr)
        sceneId = flow->getTargetSceneId(*link).value_or(-1);
    // A start link without a target scene gives -1 and ends up here, at the first scene. The
    // running scene's id survives only when there is no start link at all.
    if (sceneId < 0) sceneId = getFirstSceneId();

    // Unloaded only after the scene has ended, so that whatever its end calls in the plugins is
    // still there.
    finalPlugins();
    if (auto* baseLayer = dynamic_cast<zerv::BaseLayer*>(_currentLayer.get())) baseLayer->reset();
    if (auto* gameScene = dynamic_cast<GameScene*>(_currentLayer.get()))
        gameScene->initCurSceneLinkDataList(sceneId);
    if (zerv::DebugManager::hasInstance()) zerv::DebugManager::getInstance()->setDebugDisplayData(nullptr);
    clearCarriedObjectLists();
    running = nullptr;
    collectScriptHeap();
    // Frames, programs and their states are made again from the files, and
    // before the plugins start: a node a plugin makes on starting (the
    // greeting's sign) would otherwise take the programs about to be
    // discarded and keep them, a second copy of each, for as long as it
    // lives; and frames it put in the cache would be lost.
    const BuiltInStates discarded = builtInStates();
    engine::SpriteFrameCache::destroyInstance();
    engine::GLProgramCache::destroyInstance();
    engine::GLProgramStateCache::destroyInstance();
    // The references in discarded keep the old states alive past the destruction of the caches. No
    // new state can therefore get the address of an old one and be taken for it.
    takeNewBuiltInStates(engine::Director::getInstance()->getRunningScene(), discarded);
    initPlugins();
    EffectManager::getInstance()->getEffectList().clear();
    ParticleManager::getInstance()->removeAllParticles();
    if (InputManager::hasInstance()) InputManager::getInstance()->reset(false);

    if (_playData) _playData->reset(false);
    // Tested this late so that the plugins and the play data are fresh even when there is no scene
    // to show.
    if (sceneId < 0) {
        engine::Log::warning("GameManager: the project has no scene to restart");
        return;
    }
    if (!createAndStartScene(sceneId, false)) return;
    if (const zerv::data::SceneData* sceneData = _projectData->getSceneData(sceneId))
        startSceneMusic(*sceneData);
    zerv::DebugManager::getInstance()->initDisplayData();
}

// Silences the music no object owns, all sound effects and all voices, each without a fade, and
// then asks for the scene's own music.
void GameManager::startSceneMusic(const zerv::data::SceneData& sceneData) {
    AudioManager* audio = AudioManager::getInstance();
    audio->stopAllBgmNonObject(0.0f);
    audio->stopAllSe(0.0f);
    audio->stopAllVoice(0.0f);
    BgmInfo music;
    music.bgmId = sceneData.getBgmId();
    music.loop = sceneData.getLoopBgmFlag();
    // Goes the way of a scene move with a list of one entry: the music is preloaded and an action
    // on the current layer plays it when it has arrived. The scene must therefore be running
    // already.
    calcMoveBgmEffect(0.0f, zerv::data::EnumBgmChangeType::Change, false, {music}, false);
}

// Ends the scene and lets go of the project with everything derived from it, in an order that
// keeps each part alive as long as the next one may need it. A manager without a project has
// nothing to do.
void GameManager::stopProjectData() {
    if (!_projectData) return;
    cancelSceneChange();
    // What the cache remembers of loads and saves belongs to the project being dropped and must
    // not answer for the next one.
    _saveSlotCache->dropLoadDocument();
    _saveSlotCache->forgetSave();
    if (engine::RefPtr<zerv::Scene> running = _currentScene) running->end(true);
    // Let go only after the scene has ended, since ending may still read the definitions. The
    // plugins come after it, and _currentScene is cleared just before the collection.
    _projectData = nullptr;
    finalPlugins();
    // The mapping belongs to the project just dropped, so the input manager must not go on using
    // it.
    if (InputManager::hasInstance()) InputManager::getInstance()->setInputMappingData(nullptr);
    if (zerv::DebugManager::hasInstance()) zerv::DebugManager::getInstance()->setDebugDisplayData(nullptr);
    clearCarriedObjectLists();
    // What the game layer queued for drawing the old scene goes too.
    if (auto* gameScene = dynamic_cast<GameScene*>(_currentLayer.get())) {
        if (engine::RenderTexture* texture = gameScene->getRenderTexture()) texture->removeAllCommand();
    }
    _currentScene = nullptr;
    collectScriptHeap();
}

void GameManager::loadAndStartProjectData(const std::string& projectFilePath, int sceneId) {
    // Stopping sets the project data to null, which is what lets loadJsonFile build the new one.
    // If the load then fails, startProjectData finds no project, logs that and returns.
    stopProjectData();
    loadProjectData(projectFilePath);
    startProjectData(sceneId);
}

// --- settings file -------------------------------------------------------------------------------

std::string GameManager::getSaveConfigPath() {
    // Asking for this path also makes the save folder when it does not exist yet.
    return createAndGetSaveDir() + ConfigFile::FILE_NAME;
}

bool GameManager::isExistConfigData() const {
    // Joins the path itself instead of calling getSaveConfigPath, which would make the folder just
    // to answer a question.
    return engine::FileUtils::getInstance()->isFileExist(_saveDir + ConfigFile::FILE_NAME);
}

bool GameManager::loadConfig() {
    // A missing settings file is the normal case of a first run: the project's own settings stay
    // and nothing is logged.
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
        // Only the assignment is done under the lock. DebugLog takes a lock of its own in
        // setFolder, so the three log folders are set after this one is released.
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
        // The path is copied while the lock is held; the file utility is asked only after it is
        // released.
        std::lock_guard lock(slot.mutex);
        if (!slot.path.empty()) return slot.path;
    }
    return engine::FileUtils::getInstance()->getWritablePath();
}

// --- canvas and scenes
// --------------------------------------------------------------------------------------

engine::RefPtr<engine::Scene> GameManager::createCanvas(int sceneId, bool loading) {
    // Builds the stage for a scene: a physics world, a loading or game layer and the listener that
    // sends contacts to this manager. It returns the stage without showing it; the callers decide
    // how it replaces the present one.
    engine::RefPtr<engine::Scene> scene = engine::PhysicsWorld::createSceneWithPhysics();
    if (!scene) return nullptr;
    engine::PhysicsWorld* world = scene->getPhysicsWorld();
    world->setIterations(PHYSICS_ITERATIONS);
    // The world starts without gravity and does not step by itself. It moves only when
    // updatePhysics is called, which can also leave a step out.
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
        // Without a manager the contact stands, the same answer as when no rule objects to it.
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
    // If no layer could be made, this clears the current one, and createAndStartScene then refuses
    // to start a scene.
    setCurrentLayer(layer.get());
    createLoadingScene();
    return scene;
}

void GameManager::startCanvas(bool loading) {
    setNextSceneId(0);
    if (engine::RefPtr<engine::Scene> canvas = createCanvas(0, loading))
        engine::Director::getInstance()->runWithScene(canvas.get());
}

void GameManager::restartCanvas(bool loading) {
    setNextSceneId(0);
    engine::RefPtr<engine::Scene> canvas = createCanvas(0, loading);
    if (!canvas) return;
    engine::Director* director = engine::Director::getInstance();
    // startCanvas uses runWithScene for the first stage. Here one is already running, so it is
    // replaced, with the animation halted around the exchange.
    director->stopAnimation();
    director->replaceScene(canvas.get());
    director->startAnimation();
}

engine::RefPtr<engine::Scene> GameManager::changeCanvas(int sceneId, bool loading) {
    // Stores the id first, because createCanvas is then given _nextSceneId; the id before it stays
    // available as the previous one.
    setNextSceneId(sceneId);
    engine::RefPtr<engine::Scene> canvas = createCanvas(_nextSceneId, loading);
    if (InputManager::hasInstance()) InputManager::getInstance()->reset(false);
    return canvas;
}

engine::RefPtr<engine::Scene> GameManager::changeCanvas() {
    // The target was stored earlier through setNextSceneId, so only the stage is made here. The
    // input is reset afterwards so that keys held in the old scene do not act in the new one.
    engine::RefPtr<engine::Scene> canvas = createCanvas(_nextSceneId, false);
    if (InputManager::hasInstance()) InputManager::getInstance()->reset(false);
    return canvas;
}

zerv::Scene* GameManager::getLoadingScene() const {
    return _loadingScene.get();
}

void GameManager::setLoadingScene(zerv::Scene* scene) {
    _loadingScene = scene;
}

// True also when the project names no loading scene. False means that one was named but could not
// be made, and the game then goes on without it.
bool GameManager::createLoadingScene() {
    const int loadingSceneId = _projectData ? _projectData->getLoadingSceneId() : -1;
    if (loadingSceneId < 0) return true;
    zerv::data::SceneData* sceneData = _projectData->getSceneData(loadingSceneId);
    engine::RefPtr<zerv::Scene> scene =
        sceneData ? zerv::Scene::create(sceneData, -1, zerv::Scene::EnumCreateType::Loading) : nullptr;
    if (!scene) {
        engine::Log::warning("GameManager: the loading scene %d %s; scene changes go on without it",
                             loadingSceneId, sceneData ? "cannot be made" : "is not a scene of the project");
        return false;
    }
    _loadingScene = scene;
    return true;
}

void GameManager::removeLoadingScene() {
    if (!_loadingScene) return;
    // Detached only when the current layer really is its parent, since a loading scene may have
    // been made without ever being put on a layer. The reference is dropped in either case.
    if (auto* layer = dynamic_cast<zerv::BaseLayer*>(_currentLayer.get());
        layer && _loadingScene->getParent() == layer)
        layer->removeChild(_loadingScene.get(), true);
    _loadingScene = nullptr;
}

zerv::data::MoveSettingData* GameManager::getPortalData() const {
    return _portalData.get();
}

void GameManager::setPortalData(zerv::data::MoveSettingData* portalData) {
    _portalData = portalData;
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

// Moves the ids along by one: with 4 as the next scene, a call with 7 makes 4 the previous and 7
// the next scene, and returns 4.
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

// --- requests of the running scene ---------------------------------------------------------------------

void GameManager::checkRequestSave() {
    zerv::Scene* scene = _currentScene.get();
    if (!scene || !scene->getRequestSwitchSaveFile()) return;
    saveData();
    // Cleared whatever the outcome, so that one request leads to one save and not to another in
    // each following frame. The delete and copy requests below do the same.
    scene->setRequestSwitchSaveFile(false);
}

void GameManager::checkRequestDelete() {
    zerv::Scene* scene = _currentScene.get();
    if (!scene || !scene->getRequestSwitchDeleteFile()) return;
    deleteData();
    scene->setRequestSwitchDeleteFile(false);
}

void GameManager::checkRequestCopy() {
    zerv::Scene* scene = _currentScene.get();
    if (!scene || !scene->getRequestSwitchCopyFile()) return;
    copyData();
    scene->setRequestSwitchCopyFile(false);
}

bool GameManager::checkRequestLoad() {
    zerv::Scene* scene = _currentScene.get();
    if (!scene || !scene->getRequestSwitchLoadFile()) return false;
    // Cleared before the read here, so the request is used up whatever readSaveForLoad returns.
    scene->setRequestSwitchLoadFile(false);
    return readSaveForLoad();
}

// --- save slots -------------------------------------------------------------------------------------------

std::string GameManager::getSaveFilePath(int slot) const {
    // The slot goes into the name unchanged, so slot 3 is "play_3.json". The name is built on
    // _saveDir, and the folder need not exist yet.
    return _saveDir + "play_" + std::to_string(slot) + ".json";
}

std::optional<int> GameManager::slotFromVariable(int variableId) const {
    const zerv::data::PlayVariableData* variable =
        _playData ? _playData->getCommonVariableData(variableId) : nullptr;
    if (!variable) return std::nullopt;
    // The fraction is cut off towards zero: 2.9 names slot 2 and -0.5 names slot 0.
    const double value = std::trunc(variable->getValue());
    // Outside this range (or not a number) there is no slot to name.
    if (!(value >= static_cast<double>(std::numeric_limits<int>::min()) &&
          value <= static_cast<double>(std::numeric_limits<int>::max()))) {
        // The test is written as "not inside the range" because both comparisons are false for a
        // value that is not a number, which then ends up here as well. Converting such a value to
        // int would be undefined.
        engine::Log::warning("GameManager: variable %d holds %g, which names no save slot", variableId,
                             variable->getValue());
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void GameManager::updateFileExistSwitch() {
    zerv::data::PlaySwitchData* fileExists =
        _playData ? _playData->getCommonSwitchData(FILE_EXISTS_SWITCH) : nullptr;
    if (!fileExists) return;
    const std::optional<int> slot = slotFromVariable(FILE_SLOT_VARIABLE);
    // A file that holds no save (broken, or not written by a player) counts
    // as none.
    const bool exists = slot && _saveSlotCache->holdsSave(getSaveFilePath(*slot), [this, &slot] {
        // The full check is handed over as a function, so holdsSave can leave out reading the file
        // when it does not need to.
        rapidjson::Document document;
        return readSaveSlot(*slot, document, false) == SaveSlotState::Valid;
    });
    // Read-only to the game, not to the manager.
    const bool readOnly = fileExists->getReadOnly();
    // A read-only switch would not take the value, so the flag is lifted for one write and then
    // put back to whatever it was.
    fileExists->setReadOnly(false);
    fileExists->setValue(exists);
    fileExists->setReadOnly(readOnly);
}

void GameManager::deleteData() {
    const std::optional<int> slot = slotFromVariable(FILE_SLOT_VARIABLE);
    if (!slot) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = getSaveFilePath(*slot);
    if (!files->isFileExist(path)) return;
    if (!files->removeFile(path))
        engine::Log::warning("GameManager: the save %s cannot be removed", path.c_str());
    // The cache may still count the slot as holding a save. It has to forget that before the
    // switch is worked out again on the next line.
    _saveSlotCache->forgetSave();
    updateFileExistSwitch();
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
    // _alivePhysicsObj holds the answer of the call before. When the last moving body has gone,
    // alive is false but the member still true, so one more step is made; the call after that
    // returns here.
    if (!alive && !_alivePhysicsObj) return;
    _alivePhysicsObj = alive;
    _physicsWorld->step(dt);

    if (_airResistance == 0.0f) return;
    const float dragFactor = 0.5f * _airDensity * _dragCoefficient;
    for (const engine::RefPtr<engine::PhysicsBody>& body : _physicsWorld->getAllBodies()) {
        const engine::PhysicsShape* shape = body->getFirstShape();
        const float mass = body->getMass();
        // The drag is divided by the mass, so a mass of zero or infinity is passed over. The
        // negated comparison also catches a mass that is not a number.
        if (!body->isDynamic() || !shape || !(mass > 0.0f) || !std::isfinite(mass)) continue;
        const engine::Vec2 velocity = body->getVelocity();
        // The drag is worked out in metres, while the bodies move in pixels.
        const engine::Vec2 u = velocity / PIXELS_PER_METRE;
        // The radius, in metres, of a circle of the shape's area.
        const float radius = std::sqrt(shape->getArea() / std::numbers::pi_v<float>) / PIXELS_PER_METRE;
        // Multiplying the size by the signed value squares each component but keeps its direction:
        // -2 gives -4. Subtracted from the velocity, the drag therefore works against the movement
        // on both axes.
        const engine::Vec2 drag = engine::Vec2(std::fabs(u.x) * u.x, std::fabs(u.y) * u.y) *
                                  (dragFactor * radius * _airResistance / mass);
        body->setVelocity(velocity - drag);
    }
}

int GameManager::getPhysicsIterations() const {
    return _physicsWorld ? _physicsWorld->getIterations() : 0;
}

void GameManager::setPhysicsIterations(int iterations) {
    if (_physicsWorld) _physicsWorld->setIterations(iterations);
}

// The direction is in degrees and the magnitude counts metres, turned into pixels here. Each
// canvas starts with a world without gravity, so this has to be called again after createCanvas.
void GameManager::setGravity(float magnitude, float direction) {
    if (_physicsWorld)
        _physicsWorld->setGravity(zerv::getVectorFromDegree(direction) * (magnitude * PIXELS_PER_METRE));
}

// The first rule that applies decides; shapes tell what they belong to by
// their group.
bool GameManager::onContactBeginCallback(engine::PhysicsContact& contact) {
    engine::PhysicsShape* a = contact.getShapeA();
    engine::PhysicsShape* b = contact.getShapeB();
    // Returning true lets the contact stand and false drops it. A contact that lacks a shape is
    // let stand, since no rule can be applied to it.
    if (!a || !b) return true;
    const int groupA = a->getGroup();
    const int groupB = b->getGroup();

    // Two objects: only a template move that ignores other objects' walls
    // lets them through each other.
    if (groupA == GROUP_OBJECT && groupB == GROUP_OBJECT) {
        const zerv::Object* objectA = objectOfShape(*a);
        const zerv::Object* objectB = objectOfShape(*b);
        // The decision for two objects is made here, so the layer, group and category rules below
        // do not apply to them.
        return !ignoresOtherObjectWalls(objectA) && !ignoresOtherObjectWalls(objectB);
    }

    if (groupA > 0 && groupB > 0) {
        const std::optional<int> layerA = layerIdOfShape(*a);
        const std::optional<int> layerB = layerIdOfShape(*b);
        // Only two known and different layers rule the contact out.
        if (layerA && layerB && *layerA != *layerB) return false;
        // One shared group is enough: the masks 0110 and 0100 have the bit 0100 in common, so the
        // two pass through each other.
        if ((nonCollisionMaskOf(*a) & nonCollisionMaskOf(*b)) != 0) return false;
        // The categories work the other way round: the contact needs at least one bit in common.
        if ((a->getCategoryBitmask() & b->getCategoryBitmask()) == 0) return false;
        if (groupA == GROUP_OBJECT_NO_PHYSICS || groupB == GROUP_OBJECT_NO_PHYSICS) return false;
    }

    if (groupA == GROUP_ROPE && groupB == GROUP_ROPE) {
        // Parts with the same scene parts id belong together and do not collide with each other.
        // Different ids collide, and so does a pair whose owner cannot be found.
        const zerv::PhysicsBase* partA = partOfShape(*a);
        const zerv::PhysicsBase* partB = partOfShape(*b);
        return !partA || !partB || partA->getScenePartsId() != partB->getScenePartsId();
    }
    if (groupA == GROUP_ROPE || groupB == GROUP_ROPE) {
        const engine::PhysicsShape& ropeShape = groupA == GROUP_ROPE ? *a : *b;
        const engine::PhysicsShape& other = groupA == GROUP_ROPE ? *b : *a;
        if (zerv::PhysicsBase* rope = partOfShape(ropeShape)) {
            // Set before the ignored body is looked at, so the rope counts as touching even when
            // this contact is then dropped.
            rope->setIsContacting(true);
            const auto* segment = dynamic_cast<const zerv::PhysicsRopeParts*>(rope);
            if (segment && segment->getIgnoreBody() && segment->getIgnoreBody() == other.getBody())
                return false;
        }
    }

    if ((groupA == GROUP_SLOPE && groupB > 0) || (groupB == GROUP_SLOPE && groupA > 0)) {
        const engine::PhysicsShape& slopeShape = groupA == GROUP_SLOPE ? *a : *b;
        const engine::PhysicsShape& other = groupA == GROUP_SLOPE ? *b : *a;
        const auto* slope = dynamic_cast<const zerv::Slope*>(nodeOfShape(slopeShape));
        const engine::Node* otherNode = nodeOfShape(other);
        // The position of the other shape's node decides the side, not the point of contact. When
        // either node is unknown, the slope blocks.
        return !slope || !otherNode || checkPassSlope(*slope, otherNode->getPosition());
    }

    if ((groupA == GROUP_TILE && groupB > 0) || (groupB == GROUP_TILE && groupA > 0)) {
        const engine::PhysicsShape& tileShape = groupA == GROUP_TILE ? *a : *b;
        const engine::PhysicsShape& other = groupA == GROUP_TILE ? *b : *a;
        const auto* edge = dynamic_cast<const engine::PhysicsShapeEdgeSegment*>(&tileShape);
        const engine::Node* otherNode = nodeOfShape(other);
        // The same pattern as for slopes; a tile shape that is not an edge has no side to test and
        // blocks.
        return !edge || !otherNode || checkPassTile(*edge, otherNode->getPosition());
    }

    if ((groupA == GROUP_OBJECT && groupB == GROUP_PART) ||
        (groupA == GROUP_PART && groupB == GROUP_OBJECT)) {
        const engine::PhysicsShape& objectShape = groupA == GROUP_OBJECT ? *a : *b;
        const engine::PhysicsShape& partShape = groupA == GROUP_OBJECT ? *b : *a;
        if (zerv::Object* object = objectOfShape(objectShape)) {
            // Each contact that begins between an object and a part leaves a record with the
            // part's body. onContactSeparateCallback finds it by that body and takes it out, so
            // the list tells what the object touches at present.
            engine::RefPtr<zerv::Object::HitPhysicsObjData> record =
                zerv::Object::HitPhysicsObjData::create();
            record->setNormal(contact.getContactData()->normal);
            record->setPhysicsBody(partShape.getBody());
            object->getHitPhysicsObjList().push_back(record);
        }
    }
    return true;
}

// Contacts are decided when they begin; nothing is changed before solving, so each one goes on.
bool GameManager::onContactPreSolveCallback(engine::PhysicsContact& /*contact*/,
                                            engine::PhysicsContactPreSolve& /*solve*/) {
    return true;
}

void GameManager::onContactSeparateCallback(engine::PhysicsContact& contact) {
    const engine::PhysicsShape* a = contact.getShapeA();
    const engine::PhysicsShape* b = contact.getShapeB();
    if (!a || !b) return;
    // Only the pairs that onContactBeginCallback records are looked at: an object and a part, in
    // either order.
    const bool objectFirst = a->getGroup() == GROUP_OBJECT && b->getGroup() == GROUP_PART;
    const bool partFirst = a->getGroup() == GROUP_PART && b->getGroup() == GROUP_OBJECT;
    if (!objectFirst && !partFirst) return;
    zerv::Object* object = objectOfShape(objectFirst ? *a : *b);
    const engine::PhysicsBody* partBody = (objectFirst ? b : a)->getBody();
    if (!object) return;
    // All records of this body go at once, and null entries with them.
    std::erase_if(object->getHitPhysicsObjList(),
                  [partBody](const auto& record) { return !record || record->getPhysicsBody() == partBody; });
}

// True means that the contact stands and the slope blocks; false lets the other side through.
// onContactBeginCallback returns the answer directly, so the meaning must not be turned round.
bool GameManager::checkPassSlope(const zerv::Slope& slope, const engine::Vec2& position) const {
    // The slope's points are in scene coordinates, the node's position is not, so both ends are
    // converted before the comparison.
    const engine::Vec2 a = zerv::Scene::getPositionCocos2dFromScene(slope.getStartPoint());
    const engine::Vec2 b = zerv::Scene::getPositionCocos2dFromScene(slope.getEndPoint());
    const float side = crossFrom(a, b, position);
    const zerv::data::OthersSlopeData* data = slope.getSlopeData();
    if (!data) return true;
    // For a slope from (0, 0) to (10, 0) and a node at (5, -3), side is -3 * 10 = -30. The node is
    // below, so a slope passable from below lets it through. Exactly on the line, neither test
    // applies and the slope blocks.
    if (side < 0.0f && data->getPassableFromLower()) return false;
    if (side > 0.0f && data->getPassableFromUpper()) return false;
    return true;
}

bool GameManager::checkPassTile(const engine::PhysicsShapeEdgeSegment& edge,
                                const engine::Vec2& position) const {
    const engine::PhysicsBody* body = edge.getBody();
    const engine::Node* tile = body ? body->getNode() : nullptr;
    // The edge's points are relative to the tile, so the tile's position is added to both.
    const engine::Vec2 origin = tile ? tile->getPosition() : engine::Vec2::ZERO;
    // The edge blocks only a node on its left side, seen from point A to point B. A node exactly
    // on the line gives 0 and passes, so the order of the two points decides which side of a tile
    // is solid.
    return crossFrom(origin + edge.getPointA(), origin + edge.getPointB(), position) > 0.0f;
}

// --- view
// ------------------------------------------------------------------------------------------------------

void GameManager::setCursorVisible(bool visible) {
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
        view->setCursorVisible(visible);
}

// --- save folder
// ---------------------------------------------------------------------------------------------------

std::string GameManager::saveFolderFor(const std::string& writablePath, const std::string& applicationPath) {
    // Puts the saves beside the writable folder, under the application folder's name.
    // "/data/files/" and "/games/zerv/" give the parent "/data/" and the name "zerv", so the
    // result is "/data/zerv/save/". Both paths have to end in '/'.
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
    // A folder that cannot be made is only logged. The path is returned all the same, and the
    // write that follows reports its own failure.
    if (!files->isDirectoryExist(_saveDir) && !files->createDirectory(_saveDir))
        engine::Log::warning("GameManager: the save folder %s cannot be made", _saveDir.c_str());
    return _saveDir;
}

std::string GameManager::getFilePath() const {
    return getApplicationPath() + "game_data.json";
}

// --- plugins
// -------------------------------------------------------------------------------------------------------

void GameManager::initPlugins() {
    // The start-up scripts (and what they require) are read from the game
    // folder, behind the player's own resources.
    if (_pluginSearchPath.empty()) {
        const std::string gameFolder = GameFolder::path();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::vector<std::string> paths = files->getSearchPaths();
        // The folder is remembered only when it was added here, so finalPlugins does not take away
        // a search path that was there before.
        if (!gameFolder.empty() && std::find(paths.begin(), paths.end(), gameFolder) == paths.end()) {
            files->addSearchPath(gameFolder);
            _pluginSearchPath = gameFolder;
        }
    }
    engine::ScriptingCore* core = nullptr;
    // The core stays null when scripting was not started. Each use below tests for that, so both
    // start-up scripts are reported as failed while the native plugins are still loaded.
    if (engine::ScriptingCore::hasInstance() && engine::ScriptingCore::getInstance()->isStarted())
        core = engine::ScriptingCore::getInstance();
    zerv::DebugExecuteLogWindow* console = zerv::DebugManager::getInstance()->getDebugExecuteLogWindow();

    if (!core || !core->runScript(PLUGIN_PREPARE_SCRIPT))
        console->addLog("Runtime error in %s", PLUGIN_PREPARE_SCRIPT);
    // The script functions are registered between the two start-up scripts, so the second can use
    // them. The realm of the global object has to be entered before anything is defined on it, and
    // is left again at the end of the block.
    if (core) {
        JSAutoRealm realm(core->getGlobalContext(), core->getGlobalObject());
        registerScriptApi(core->getGlobalContext());
    }
    if (!core || !core->runScript(PLUGIN_INIT_SCRIPT)) console->addLog("Runtime error in %s", PLUGIN_INIT_SCRIPT);
    if (DllPluginManager* natives = DllPluginManager::getInstance()) natives->load();
    loadJsPlugins();
    // Without a project there is nothing to compile, and only the plugins have been started.
    if (!_projectData) return;
    // Project scripts are compiled last, when the functions and plugins they refer to have been
    // set up.
    for (const auto& entry : _projectData->getObjectList()) compileObjectScriptsRecursive(*entry.second);
    ScriptSnippets::compileCourseScripts(*_projectData);
    ScriptSnippets::compileTileScripts(*_projectData);
    ScriptSnippets::compileTransitionLinkScripts(*_projectData);
    ScriptSnippets::compilePortalScripts(*_projectData);
}

void GameManager::compileObjectScripts(const zerv::data::ObjectData& object) {
    ScriptSnippets::compileObjectScripts(object);
}

void GameManager::compileObjectScriptsRecursive(const zerv::data::ObjectData& object) {
    // A folder's children are compiled first, at any depth, and then the entry itself, whether it
    // is a folder or not.
    if (const auto* children = object.getFolder() ? object.getChildren() : nullptr) {
        for (const auto& child : *children) compileObjectScriptsRecursive(*child.second);
    }
    compileObjectScripts(object);
}

// Takes back what initPlugins set up: the script plugins first, then the native ones, then the
// Zerv object and the search path. Parts that were never started are passed over, so a call
// without a running project is possible.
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
    if (!_pluginSearchPath.empty()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        std::erase(paths, _pluginSearchPath);
        files->setSearchPaths(paths);
        // Emptied so that the next initPlugins adds the folder again; a path left here would make
        // it skip that step.
        _pluginSearchPath.clear();
    }
}

// --- logs
// ----------------------------------------------------------------------------------------------------------

void GameManager::actionLog(bool withTime, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The text is finished here and handed on as plain text, so a percent sign inside an argument
    // is not read as a format again.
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

const char* GameManager::tr(const char* text, const char* context) {
    std::unique_ptr<TranslationTable>& map = translationMapSlot();
    // Works without a manager too: the table is built on the first call and the default locale is
    // then used.
    if (!map) map = std::make_unique<TranslationTable>(TranslationTable::builtInTable());
    // The two branches together give a string by value, and binding it to this reference keeps it
    // alive until the function returns.
    const std::string& locale =
        hasInstance() ? getInstance()->getEditorLocale() : std::string(DEFAULT_EDITOR_LOCALE);
    return map->translate(text, context, locale);
}

// --- switches and variables
// ------------------------------------------------------------------------------------------------------

namespace {

using zerv::data::PlayObjectData;
using zerv::data::PlaySwitchData;
using zerv::data::PlayVariableData;
using zerv::data::SwitchVariableAssignData;
using zerv::data::SwitchVariableConditionData;

// Stands for an operand that could not be obtained. It is not tested here but passed on, so
// ValueOperation decides what comes of it.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
// A qualifier above 0 is the id of one instance. -1 asks for the instance that the object's own
// system variable names, and -2 for all instances.
constexpr int QUALIFIER_SINGLE = -1;
constexpr int QUALIFIER_EVERY = -2;
// Object ids that name objects relative to the asking one.
constexpr int OBJECT_SELF = -2;
constexpr int OBJECT_LOCKED = -5;
constexpr int OBJECT_PARENT = -7;

constexpr int systemSwitch(zerv::data::EnumObjectSystemSwitch id) {
    return static_cast<int>(id);
}

// -1 stands for an object without a definition; the lookups ask for ids above 0, so it matches
// none of them.
int definitionIdOf(const zerv::Object& object) {
    const zerv::data::ObjectData* definition = object.getObjectData();
    return definition ? static_cast<int>(definition->getId()) : -1;
}

// The first object of the list with that instance id; null when none.
zerv::Object* firstWithInstanceId(const GameManager::ObjectArray& objects, int instanceId) {
    for (const auto& object : objects) {
        if (object && object->getInstanceId() == instanceId) return object.get();
    }
    return nullptr;
}

// The records of an address: the common one, every instance's or one
// instance's, per the qualifier (-1 already replaced by the single-instance
// id).
template <class Record, class Common, class Own>
void collectRecords(const GameManager& manager, int qualifierId, int objectId, int id,
                    std::vector<engine::RefPtr<Record>>& out, Common&& common, Own&& own) {
    // Object id 0 addresses the common switches and variables of the project, where the qualifier
    // plays no part.
    if (objectId == 0) {
        if (Record* record = common(id)) out.emplace_back(record);
        return;
    }
    // A negative object id is relative to an asking object, and none is given here. A qualifier of
    // 0 or less, other than the one for every instance, names nothing either.
    if (objectId < 0 || (qualifierId != QUALIFIER_EVERY && qualifierId <= 0)) return;
    const std::optional<GameManager::ObjectArray> objects = manager.getTargetObjectListByObjectId(objectId);
    if (!objects) return;
    if (qualifierId == QUALIFIER_EVERY) {
        // Instances without play data or without this record are left out, so the number of
        // results can be smaller than the number of instances. Results are added to out, which is
        // not cleared first.
        for (const auto& object : *objects) {
            PlayObjectData* play = object->getPlayObjectData();
            if (Record* record = play ? own(*play, id) : nullptr) out.emplace_back(record);
        }
        return;
    }
    zerv::Object* object = firstWithInstanceId(*objects, qualifierId);
    PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
    if (Record* record = play ? own(*play, id) : nullptr) out.emplace_back(record);
}

// Reads an object's variable, then brings it into its limits.
bool readObjectVariable(zerv::Object* object, int variableId, double& value) {
    PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
    PlayVariableData* variable = play ? play->getVariableData(variableId) : nullptr;
    if (!variable) return false;
    // Taken before the adjustment, so the caller gets the value as it stood. With an upper limit
    // of 100, a variable holding 120 is read as 120 this time and as 100 the next.
    value = variable->getValue();
    play->adjustVariableData(variable);
    return true;
}

}  // namespace

int GameManager::getSingleInstanceId(int objectId) const {
    // The answer is itself kept in a system variable of the object's play data, as a double that
    // is brought into the range of an int. 0 means there is none, and the lookups take an id of 0
    // as no instance.
    const PlayVariableData* single =
        _playData ? _playData->getVariableData(
                        objectId, static_cast<int>(zerv::data::EnumObjectSystemVariable::SingleInstanceID))
                  : nullptr;
    return single ? zerv::data::saturatedInt(single->getValue()) : 0;
}

void GameManager::getSwitchVariableDataList(int qualifierId, int objectId, int id,
                                            SwitchDataList& out) const {
    // Replaced before the call because collectRecords knows only instance ids and the value for
    // every instance. For the common records the qualifier is left as it is, since it is not used.
    if (objectId > 0 && qualifierId == QUALIFIER_SINGLE) qualifierId = getSingleInstanceId(objectId);
    collectRecords<PlaySwitchData>(
        *this, qualifierId, objectId, id, out,
        [this](int switchId) { return _playData ? _playData->getCommonSwitchData(switchId) : nullptr; },
        [](PlayObjectData& play, int switchId) { return play.getSwitchData(switchId); });
}

void GameManager::getSwitchVariableDataList(int qualifierId, int objectId, int id,
                                            VariableDataList& out) const {
    if (objectId > 0 && qualifierId == QUALIFIER_SINGLE) qualifierId = getSingleInstanceId(objectId);
    collectRecords<PlayVariableData>(
        *this, qualifierId, objectId, id, out,
        [this](int variableId) { return _playData ? _playData->getCommonVariableData(variableId) : nullptr; },
        [](PlayObjectData& play, int variableId) { return play.getVariableData(variableId); });
}

bool GameManager::checkSwitchCondition(SwitchVariableConditionData::EnumSwitchValueType type, bool value,
                                       PlaySwitchData::EnumState state) const {
    using Type = SwitchVariableConditionData::EnumSwitchValueType;
    switch (type) {
        case Type::On:
            return value;
        case Type::Off:
            return !value;
        // These two look at the recorded state and not at the value, so On can hold for a switch
        // while TurnedOn does not.
        case Type::TurnedOn:
            return state == PlaySwitchData::EnumState::SwitchedOn;
        case Type::TurnedOff:
            return state == PlaySwitchData::EnumState::SwitchedOff;
    }
    return false;
}

bool GameManager::checkVariableCondition(SwitchVariableConditionData::EnumCompareValueType type, double value,
                                         SwitchVariableConditionData::EnumCompareOperator compareOperator,
                                         double constant, int comparedQualifierId, int comparedObjectId,
                                         int comparedVariableId) const {
    using Type = SwitchVariableConditionData::EnumCompareValueType;
    double operand = NOT_A_NUMBER;
    if (type == Type::Constant) {
        operand = constant;
    } else if (type == Type::Variable) {
        VariableDataList compared;
        getSwitchVariableDataList(comparedQualifierId, comparedObjectId, comparedVariableId, compared);
        // A variable that cannot be found makes the condition false whatever the operator is.
        if (compared.empty()) return false;
        // With several instances the first one found supplies the value to compare with.
        operand = compared.front()->getValue();
    }
    return zerv::data::ValueOperation::compare(static_cast<int32_t>(compareOperator), value, operand);
}

int GameManager::getSwitchValue(int objectId, int qualifierId, int switchId) const {
    // There are three answers: 0 for off, 1 for on and 2 for no such switch. The result must not
    // be used as a plain truth value, since 2 would count as on.
    constexpr int NOT_FOUND = 2;
    if (objectId == 0) {
        const PlaySwitchData* common = _playData ? _playData->getCommonSwitchData(switchId) : nullptr;
        return common ? (common->getValue() ? 1 : 0) : NOT_FOUND;
    }
    // Several instances can differ, so there is no one answer for all of them. Ids relative to an
    // object are not known here.
    if (objectId < 0 || qualifierId == QUALIFIER_EVERY) return NOT_FOUND;
    if (qualifierId == QUALIFIER_SINGLE) qualifierId = getSingleInstanceId(objectId);
    const std::optional<ObjectArray> objects = getTargetObjectListByObjectId(objectId);
    if (!objects) return NOT_FOUND;
    for (const auto& object : *objects) {
        if (object->getInstanceId() != qualifierId) continue;
        const PlayObjectData* play = object->getPlayObjectData();
        if (const PlaySwitchData* own = play ? play->getSwitchData(switchId) : nullptr)
            return own->getValue() ? 1 : 0;
    }
    return NOT_FOUND;
}

// value is written only when a variable was found, and true is returned just then, so a caller can
// set a default beforehand. object is needed only for the negative, relative ids.
bool GameManager::getVariableValue(int objectId, int qualifierId, int variableId, double& value,
                                   zerv::Object* object) {
    if (objectId == 0) {
        PlayVariableData* common = _playData ? _playData->getCommonVariableData(variableId) : nullptr;
        if (!common) return false;
        value = common->getValue();
        // Adjusted after the value was taken, as readObjectVariable does for the variables of
        // objects.
        _playData->adjustCommonVariableData(common);
        return true;
    }
    if (objectId > 0) {
        if (qualifierId == QUALIFIER_SINGLE)
            qualifierId = getSingleInstanceId(objectId);
        else if (qualifierId < 0 && qualifierId != QUALIFIER_EVERY)
            return false;
        const std::optional<ObjectArray> objects = getTargetObjectListByObjectId(objectId);
        if (!objects) return false;
        // Every match is read (and adjusted); the last one read wins.
        bool found = false;
        for (const auto& candidate : *objects) {
            if (qualifierId != QUALIFIER_EVERY && candidate->getInstanceId() != qualifierId) continue;
            // The read stands before the || on purpose: in the other order it would be skipped
            // once one match had been found, and the remaining variables would not be adjusted.
            found = readObjectVariable(candidate.get(), variableId, value) || found;
        }
        return found;
    }
    // From here on the id is negative and relative to the asking object, so without one nothing
    // can be found.
    if (!object) return false;
    switch (objectId) {
        case OBJECT_SELF:
            return readObjectVariable(object, variableId, value);
        case OBJECT_LOCKED: {
            if (!_currentScene) return false;
            bool found = false;
            // Several objects may be locked at once; as above, each is read and the last one found
            // gives the value.
            for (const auto& locked : _currentScene->getObjectAllLocked(
                     object->getInstanceId(), zerv::SceneLayer::EnumType::SceneAndMenu))
                found = readObjectVariable(locked.get(), variableId, value) || found;
            return found;
        }
        case OBJECT_PARENT: {
            const PlayObjectData* play = object->getPlayObjectData();
            const int parentId = play ? play->getParentObjectInstanceId() : -1;
            // A negative id means that the object has no parent. A parent that has left the scene
            // is not found by the lookup below, and readObjectVariable answers false for null.
            if (parentId < 0) return false;
            return readObjectVariable(getTargetObjectByInstanceId(parentId), variableId, value);
        }
        default:
            return false;
    }
}

void GameManager::assignSwitchData(SwitchVariableAssignData::EnumSwitchAssignValue value,
                                   PlaySwitchData* switchData) {
    using Value = SwitchVariableAssignData::EnumSwitchAssignValue;
    // Null is accepted, so callers can pass the result of a lookup directly. A read-only switch
    // keeps its value; updateFileExistSwitch therefore lifts the flag before it writes.
    if (!switchData || switchData->getReadOnly()) return;
    switch (value) {
        case Value::On:
            switchData->setValue(true);
            break;
        case Value::Off:
            switchData->setValue(false);
            break;
        case Value::Toggle:
            switchData->setValue(!switchData->getValue());
            break;
        default:
            break;
    }
}

void GameManager::assignVariableData(SwitchVariableAssignData::EnumVariavleAssignValue assignOperator,
                                     PlayVariableData* variable, double operand) {
    using Operator = SwitchVariableAssignData::EnumVariavleAssignValue;
    if (!variable) return;
    const auto code = static_cast<int32_t>(assignOperator);
    // Set and Remainder are the ends of the range of operators. A code outside it leaves the
    // variable as it is.
    if (code < static_cast<int32_t>(Operator::Set) || code > static_cast<int32_t>(Operator::Remainder))
        return;
    variable->setValue(zerv::data::ValueOperation::assign(code, variable->getValue(), operand));
}

zerv::Object* GameManager::getTargetObjectByInstanceId(int instanceId) const {
    if (!_currentScene) return nullptr;
    for (const auto& object : _currentScene->getObjectAll(zerv::SceneLayer::EnumType::SceneAndMenu)) {
        if (object->getInstanceId() == instanceId) return object.get();
    }
    return nullptr;
}

std::optional<GameManager::ObjectArray> GameManager::getTargetObjectListByObjectId(int objectId) const {
    // No result at all means there is no running scene; an empty list means the scene has no
    // instance of the object. Callers test for the first and simply find nothing to do for the
    // second.
    if (!_currentScene) return std::nullopt;
    ObjectArray objects;
    for (const auto& object : _currentScene->getObjectAll(zerv::SceneLayer::EnumType::SceneAndMenu)) {
        if (definitionIdOf(*object) == objectId) objects.push_back(object);
    }
    return objects;
}

GameManager::ObjectArray GameManager::getTargetObjectLocked(zerv::Object* object, int layerType) const {
    if (!object || !_currentScene) return {};
    zerv::SceneLayer::EnumType kind = static_cast<zerv::SceneLayer::EnumType>(layerType);
    // A negative type asks for the kind of layer the object itself is on. An object without a
    // layer is treated as one of the scene.
    if (layerType < 0) {
        const zerv::SceneLayer* layer = object->getSceneLayer();
        kind = layer ? layer->getType() : zerv::SceneLayer::EnumType::Scene;
    }
    return _currentScene->getObjectAllLocked(object->getInstanceId(), kind);
}

double GameManager::calcScriptOperand(const SwitchVariableAssignData& assign, EnumPlaceType placeType,
                                      int index, int a1, int a2, int a3) const {
    const std::string& script = assign.getAssignScript();
    // An empty script is not reported as an error; the operand is just not a number.
    if (script.empty()) return NOT_A_NUMBER;
    const char* name = nullptr;
    std::vector<int> args;
    // The place decides which compiled function is called and what a1 to a3 mean. For a portal, a3
    // is not passed on but chooses between the functions before and after the move. index tells
    // the function which entry of the list is meant.
    switch (placeType) {
        case EnumPlaceType::SceneCourse:
            name = "execSceneCourseSwitchVariableChange";
            args = {a1, a2, a3, index};
            break;
        case EnumPlaceType::Portal:
            name =
                a3 == 0 ? "execPortalPreMoveSwitchVariableChange" : "execPortalPostMoveSwitchVariableChange";
            args = {a1, a2, index};
            break;
        case EnumPlaceType::TransitionLinkPostMove:
            name = "execTransitionLinkPostMoveSwitchVariableChange";
            args = {a1, index};
            break;
    }
    const std::optional<double> result = name ? callScriptFunctionNumber(name, args) : std::nullopt;
    if (result) return *result;
    // A failed call is shown in the execution log with its script text, and the assignment goes on
    // with an operand that is not a number.
    const std::string line =
        engine::Log::format("Runtime error in switchVariableChange(script: %s).", script.c_str());
    zerv::DebugManager::getInstance()->getDebugExecuteLogWindow()->addLog("%s", line.c_str());
    return NOT_A_NUMBER;
}

// Works through the assignments in order, so a later one sees what an earlier one wrote. An entry
// for a switch is finished in the first half and goes on to the next; an entry for a variable
// first gets its operand and then looks for its target. The place and a1 to a3 matter only for
// operands from scripts.
void GameManager::calcSwichVariableChange(const AssignDataList& list, EnumPlaceType placeType, int a1, int a2,
                                          int a3) {
    using ValueType = SwitchVariableAssignData::EnumVariableAssignValueType;
    for (size_t index = 0; index < list.size(); ++index) {
        const SwitchVariableAssignData* assign = list[index].get();
        if (!assign) continue;

        if (assign->getSwtch()) {
            const int objectId = assign->getSwitchObjectId();
            const int switchId = assign->getSwitchId();
            if (objectId == 0) {
                assignSwitchData(assign->getSwitchValue(),
                                 _playData ? _playData->getCommonSwitchData(switchId) : nullptr);
                continue;
            }
            if (objectId < 0) continue;
            const std::optional<ObjectArray> objects = getTargetObjectListByObjectId(objectId);
            if (!objects) continue;
            int qualifierId = assign->getSwitchQualifierId();
            // Tested before the single instance is looked up, because both are negative and the
            // test for a usable id below would refuse this one.
            if (qualifierId == QUALIFIER_EVERY) {
                for (const auto& object : *objects) {
                    PlayObjectData* play = object->getPlayObjectData();
                    assignSwitchData(assign->getSwitchValue(),
                                     play ? play->getSwitchData(switchId) : nullptr);
                }
                continue;
            }
            if (qualifierId == QUALIFIER_SINGLE) qualifierId = getSingleInstanceId(objectId);
            // getSingleInstanceId gives 0 when no instance is named, so that case ends here
            // together with other unusable ids.
            if (qualifierId <= 0) continue;
            zerv::Object* object = firstWithInstanceId(*objects, qualifierId);
            PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
            assignSwitchData(assign->getSwitchValue(), play ? play->getSwitchData(switchId) : nullptr);
            continue;
        }

        double operand = NOT_A_NUMBER;
        switch (assign->getVariableAssignValueType()) {
            case ValueType::Constant:
                operand = assign->getAssignValue();
                break;
            case ValueType::Variable: {
                const int sourceObjectId = assign->getAssignVariableObjectId();
                const int sourceId = assign->getAssignVariableId();
                if (sourceObjectId == 0) {
                    const PlayVariableData* common =
                        _playData ? _playData->getCommonVariableData(sourceId) : nullptr;
                    // A missing source ends the list here.
                    if (!common) return;
                    operand = common->getValue();
                    break;
                }
                // A relative source, or below it a qualifier that names no instance, leaves the
                // operand not a number, and the assignment goes on with that. Only a source that
                // was looked for and not found ends the list.
                if (sourceObjectId < 0) break;
                int qualifierId = assign->getAssignVariableQualifierId();
                if (qualifierId == QUALIFIER_SINGLE) qualifierId = getSingleInstanceId(sourceObjectId);
                if (qualifierId < 1) break;
                const std::optional<ObjectArray> objects = getTargetObjectListByObjectId(sourceObjectId);
                const PlayVariableData* source = nullptr;
                // Without a running scene the list is empty, so source stays null and the test
                // after the loop ends the list.
                for (const auto& object : objects ? *objects : ObjectArray{}) {
                    const PlayObjectData* play = object->getPlayObjectData();
                    if (object->getInstanceId() != qualifierId || !play) continue;
                    if ((source = play->getVariableData(sourceId))) break;
                }
                if (!source) return;
                operand = source->getValue();
                break;
            }
            case ValueType::Random:
                // Drawn once for the entry and before the targets are found, so all instances of a
                // target get the same number.
                operand = assign->getRandomOperand();
                break;
            case ValueType::Script:
                operand = calcScriptOperand(*assign, placeType, static_cast<int>(index), a1, a2, a3);
                break;
        }

        // The target is addressed like the source, but one that cannot be found only skips this
        // entry.
        const int objectId = assign->getVariableObjectId();
        const int variableId = assign->getVariableId();
        const auto assignOperator = assign->getVariableAssignOperator();
        if (objectId == 0) {
            assignVariableData(assignOperator,
                               _playData ? _playData->getCommonVariableData(variableId) : nullptr, operand);
            continue;
        }
        if (objectId < 0) continue;
        const std::optional<ObjectArray> objects = getTargetObjectListByObjectId(objectId);
        if (!objects) continue;
        int qualifierId = assign->getVariableQualifierId();
        if (qualifierId == QUALIFIER_EVERY) {
            for (const auto& object : *objects) {
                PlayObjectData* play = object->getPlayObjectData();
                assignVariableData(assignOperator, play ? play->getVariableData(variableId) : nullptr,
                                   operand);
            }
            continue;
        }
        if (qualifierId == QUALIFIER_SINGLE) qualifierId = getSingleInstanceId(objectId);
        if (qualifierId <= 0) continue;
        zerv::Object* object = firstWithInstanceId(*objects, qualifierId);
        PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
        if (!play) continue;
        assignVariableData(assignOperator, play->getVariableData(variableId), operand);
        play->adjustData();
    }
}

// Makes objects play actions named by a list. Entries whose object, instance or scene is missing
// are passed over, and the rest are still played.
void GameManager::calcObjectActionProgram(const ObjectActionExcecDataList& list) {
    const auto play = [](zerv::Object* object, int actionId) {
        // Held: playing an action may take the object off its layer.
        const engine::RefPtr<zerv::Object> keep(object);
        object->playAction(actionId, object->getDispDirection(), -1);
        // An update of zero length lets the new action take effect in this frame without moving it
        // on. The action is asked for again because playAction may have replaced it or left none.
        if (zerv::ObjectAction* action = object->getCurrentObjectAction()) action->update(0.0f);
    };
    for (const auto& entry : list) {
        if (!entry) continue;
        // The entry holds two ids, the object's own action and a common one, and the flag says
        // which of them counts.
        const int actionId = entry->getActionBox() ? entry->getActionId() : entry->getCommonActionId();
        const std::optional<ObjectArray> objects = getTargetObjectListByObjectId(entry->getObjectId());
        if (!objects) continue;
        int qualifierId = entry->getQualifierId();
        if (qualifierId == QUALIFIER_EVERY) {
            for (const auto& object : *objects) play(object.get(), actionId);
            continue;
        }
        if (qualifierId == QUALIFIER_SINGLE) qualifierId = getSingleInstanceId(entry->getObjectId());
        if (qualifierId <= 0) continue;
        if (zerv::Object* object = firstWithInstanceId(*objects, qualifierId)) play(object, actionId);
    }
}

// --- requests and write-back
// ------------------------------------------------------------------------------------------------------

void GameManager::checkRequestVariableAndSwitch() {
    // Holds the scene while the play data is reset. Common records come first, then those of each
    // object in the scene and its menus, and the request is cleared at the end so that it is
    // served once.
    const engine::RefPtr<zerv::Scene> scene = _currentScene;
    if (!scene || !scene->getRequestSwitchInit()) return;
    if (_playData) _playData->reset(true);
    for (const auto& object : scene->getObjectAll(zerv::SceneLayer::EnumType::SceneAndMenu)) {
        if (PlayObjectData* play = object->getPlayObjectData()) play->reset(true);
    }
    scene->setRequestSwitchInit(false);
}

void GameManager::updateByChangingVariableAndSwitch() {
    // Objects are brought in line first. The file switch follows because the slot variable may now
    // name another slot.
    updateObjectVariableAndSwitch();
    updateFileExistSwitch();
}

void GameManager::updateObjectVariableAndSwitch() {
    const engine::RefPtr<zerv::Scene> scene = _currentScene;
    if (!scene) return;
    for (const auto& object : scene->getObjectAll(zerv::SceneLayer::EnumType::SceneAndMenu)) {
        object->checkCreateConnectObject(false, true);
        // Visibility is changed only where it differs from the disabled flag. The particles are
        // thus removed once, at the moment the object is hidden, and not again in each call.
        if (object->getDisabled()) {
            if (object->isVisible()) {
                object->setVisible(false);
                object->removeParticles(-2);
            }
        } else if (!object->isVisible()) {
            object->setVisible(true);
        }

        const PlayObjectData* play = object->getPlayObjectData();
        const PlaySwitchData* invincible =
            play ? play->getSwitchData(systemSwitch(zerv::data::EnumObjectSystemSwitch::Invincible))
                 : nullptr;
        if (!invincible || !invincible->getValue()) continue;
        const zerv::ObjectVisible* visible = object->getObjectVisible();
        zerv::ObjectDamageInvincible* damage = visible ? visible->getObjectDamageInvincible() : nullptr;
        // Started only when it is not running yet; otherwise the effect would begin anew in each
        // call while the switch is on.
        if (damage && !damage->isInvincible()) damage->start(true);
    }
}

// --- resource preloading
// ------------------------------------------------------------------------------------------------------

namespace {

// GIF images are decoded by the animation players, not the texture cache.
bool isGifPath(const std::string& path) {
    // Looks anywhere in the path and only for the two plain spellings, so ".Gif" is not
    // recognised.
    return path.find(".GIF") != std::string::npos || path.find(".gif") != std::string::npos;
}

}  // namespace

void GameManager::preloadSceneData(zerv::data::SceneData* sceneData) {
    if (!sceneData || !_projectData) return;
    AudioManager* audio = AudioManager::getInstance();
    // Only sound effects are loaded here; images go through loadResources, and music is preloaded
    // when calcMoveBgmEffect asks for it.
    for (const int seId : SceneResourceList(*_projectData, *sceneData).collectSoundEffects())
        audio->preloadSe(seId, {});
}

void GameManager::loadResources(int sceneId) {
    zerv::data::SceneData* sceneData = _projectData ? _projectData->getSceneData(sceneId) : nullptr;
    if (!sceneData) {
        engine::Log::warning("GameManager: no scene %d to load the resources of", sceneId);
        return;
    }
    loadResources(sceneData);
}

void GameManager::loadResources(zerv::data::SceneData* sceneData) {
    // A second call while a request is out does nothing, so the entries being waited for belong to
    // one scene.
    if (_stateLoadResources == EnumStateLoadResources::Requested || !sceneData || !_projectData) return;
    for (const std::string& path : SceneResourceList(*_projectData, *sceneData).collectImages(true))
        requestTexture(path);
    // Set even when no texture had to be asked for: the empty list counts as complete in the next
    // update.
    _stateLoadResources = EnumStateLoadResources::Requested;
}

void GameManager::requestTexture(const std::string& path) {
    // Left out are paths already asked for, GIF images and files that do not exist. They must not
    // get an entry, since one that is never answered would keep the state at Requested.
    if (_loadResources.contains(path) || isGifPath(path) ||
        !engine::FileUtils::getInstance()->isFileExist(path))
        return;
    // Entered before the load is asked for, so a completion that comes at once finds its entry.
    _loadResources[path] = 0;
    // The completion names the path it was asked for, so it finds its entry
    // whether the load succeeded or not.
    engine::TextureCache::getInstance()->addImageAsync(path, [path](engine::Texture2D* texture) {
        if (hasInstance()) getInstance()->onTextureLoaded(path, texture);
    });
}

void GameManager::onTextureLoaded(const std::string& path, const engine::Texture2D* texture) {
    const auto entry = _loadResources.find(path);
    // The entries may have been cleared by the time a texture arrives, and then there is nothing
    // left to mark.
    if (entry == _loadResources.end()) return;
    if (!texture) engine::Log::warning("GameManager: the texture %s could not be loaded", path.c_str());
    // 1 means answered, not loaded: a texture that failed is marked too, as one unreadable image
    // would otherwise hold up the whole preload.
    entry->second = 1;
}

void GameManager::clearLoadResources(int sceneId) {
    zerv::data::SceneData* sceneData = _projectData ? _projectData->getSceneData(sceneId) : nullptr;
    if (!sceneData) {
        engine::Log::warning("GameManager: no scene %d to release the resources of", sceneId);
        return;
    }
    clearLoadResources(sceneData);
}

void GameManager::clearLoadResources(zerv::data::SceneData* sceneData) {
    // Not done while a request is out, since it could remove textures that have just been asked
    // for.
    if (_stateLoadResources == EnumStateLoadResources::Requested || !sceneData || !_projectData) return;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& path : SceneResourceList(*_projectData, *sceneData).collectImages(false)) {
        if (!isGifPath(path)) cache->removeTextureForKey(path);
    }
}

void GameManager::clearAllLoadResources() {
    engine::TextureCache::getInstance()->removeAllTextures();
}

// --- music on scene moves
// ------------------------------------------------------------------------------------------------------

void GameManager::calcMoveBgmEffect(float duration, zerv::data::EnumBgmChangeType changeType, bool fadeOut,
                                    const BgmInfoList& list, bool preMove) {
    // Stops or changes the music when a scene is left or entered. A Stop works at once or through
    // a fade; a Change preloads each entry of the list and plays it from a waiting action. Without
    // a running scene nothing happens.
    const engine::RefPtr<zerv::Scene> scene = _currentScene;
    if (!scene) return;
    // Copied, so the walk below does not depend on the caller's list staying as it is.
    const BgmInfoList entries = list;
    engine::Layer* layer = _currentLayer.get();
    AudioManager* audio = AudioManager::getInstance();
    // The change plays out through actions on the current layer.
    const auto run = [layer](engine::RefPtr<engine::Action> action) {
        // Without a current layer there is nothing to run the action, so it is dropped and the
        // music stays as it is.
        if (layer && action) layer->runAction(action.get());
    };

    switch (changeType) {
        case zerv::data::EnumBgmChangeType::Stop:
            if (!fadeOut) {
                // A running fade-out stops the music itself when it ends.
                if (!_isBgmFadeOut) audio->stopAllBgm(0.0f);
                return;
            }
            _isBgmFadeOut = true;
            // The volume is noted now, before the fade lowers it, and set again once the music has
            // stopped. Without that the next music would start at the faded volume. The flag is
            // cleared in the same step, so it covers the whole fade.
            run(engine::Sequence::create(audio->fadeOutBgmVolume(duration, 0.0f),
                                         engine::CallFunc::create([volume = audio->getBgmVolume()] {
                                             AudioManager* bgm = AudioManager::getInstance();
                                             bgm->stopAllBgm(0.0f);
                                             bgm->setBgmVolume(volume, 0.0f);
                                             if (hasInstance()) getInstance()->setIsBgmFadeOut(false);
                                         }),
                                         nullptr));
            return;
        case zerv::data::EnumBgmChangeType::Change:
            break;
        default:
            return;
    }

    // During a fade-out the new music waits for the length of the move: a duration of 2 means 2
    // seconds. Otherwise the wait is only 0.01 seconds.
    const float delay = _isBgmFadeOut ? duration : 0.01f;
    const zerv::data::SceneData* sceneData = scene->getSceneData();
    bool first = true;
    // The finished preloads are this change's: an earlier change still
    // waiting for its music would wait forever, or play it later over this
    // one, so it ends here.
    _preloadBgmEnd.clear();
    if (layer) layer->stopAllActionsByTag(BGM_WAIT_ACTION_TAG);
    // Taken by value because an entry that asks for the scene's music is rewritten below with the
    // scene's id and loop flag.
    for (BgmInfo entry : entries) {
        const bool sceneMusic = entry.bgmId == USE_SCENE_SETTING_BGM;
        if (sceneMusic) {
            if (!sceneData || static_cast<int>(sceneData->getPlayBgmType()) == 2) return;
            entry.bgmId = sceneData->getBgmId();
            entry.loop = sceneData->getLoopBgmFlag();
            if (entry.bgmId < 0) {
                // A scene without music silences the music no object owns.
                run(engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([] {
                                                 AudioManager* bgm = AudioManager::getInstance();
                                                 bgm->update(0.0f);
                                                 bgm->stopAllBgmNonObject(0.0f);
                                             }),
                                             nullptr));
                return;
            }
        }
        // An entry without music is passed over before first is cleared, so the next real entry
        // still replaces the old music.
        if (entry.bgmId < 0) continue;
        // Before a move the choice is noted in the two members. Music that comes from the scene's
        // settings is only noted and not played now.
        if (preMove) {
            _preMoveBgmId = entry.bgmId;
            _preMoveBgmLoopFlag = entry.loop ? 1 : 0;
            if (sceneMusic) continue;
        }

        const int id = entry.bgmId;
        // The result of the preload is not looked at: a failed one is noted as finished too, so
        // the waiting action can come to its end.
        audio->preloadBgm(id, [id](bool) {
            if (hasInstance()) getInstance()->_preloadBgmEnd.push_back(id);
        });
        // The first entry replaces the music no object owns; the others join it.
        const bool replaces = first;
        // Answers false to be asked again in a later frame and true when it is done, so the music
        // starts once its id is in the list of finished preloads. With the manager gone it answers
        // true, which ends the waiting.
        const auto play = zerv::IfCallFunc::create([entry, replaces] {
            if (!hasInstance()) return true;
            const std::list<int>& loaded = getInstance()->getPreloadBgmEnd();
            if (std::find(loaded.begin(), loaded.end(), entry.bgmId) == loaded.end()) return false;
            AudioManager* bgm = AudioManager::getInstance();
            bgm->update(0.0f);
            // Only the first entry clears the old music; if the others did so too, they would stop
            // the ones just started.
            if (replaces) bgm->stopAllBgmNonObject(0.0f);
            bgm->playBgm(entry.bgmId, entry.loop, entry.volume, entry.pan, entry.pitch, 0.0f, 0.0f);
            return true;
        });
        const auto wait = zerv::Sequence::create(engine::DelayTime::create(delay), play, nullptr);
        // The tag is how the next change finds this action and stops it while it still waits.
        if (wait) wait->setTag(BGM_WAIT_ACTION_TAG);
        run(wait);
        first = false;
    }
}

// --- drawing a scene into a render texture ---------------------------------------------------------------

namespace {

// The two views a scene is drawn with. They stay the identity when a camera is missing, so the
// drawing still goes on, just without a shift.
struct SceneViews {
    engine::Mat4 scene = engine::Mat4::IDENTITY;
    engine::Mat4 menu = engine::Mat4::IDENTITY;
};

SceneViews viewsOf(const zerv::Scene& scene) {
    SceneViews views;
    if (const zerv::Camera* camera = scene.getCamera()) {
        if (const engine::Camera* view = camera->getCamera()) views.scene = view->getViewMatrix();
        if (const engine::Camera* menu = camera->getMenuCamera()) views.menu = menu->getViewMatrix();
    }
    return views;
}

// The picture of a chain: its last pass's sprite, drawn where the chain
// placed it.
bool drawLastPass(engine::Renderer* renderer, const zerv::RenderTextureCtrl* ctrl, const engine::Mat4& view) {
    engine::RenderTexture* last = ctrl ? ctrl->getLastRenderTexture() : nullptr;
    engine::Sprite* sprite = last ? last->getSprite() : nullptr;
    // False tells the caller that the chain has no picture, and the caller then draws the content
    // directly.
    if (!sprite) return false;
    sprite->visit(renderer, view, 0);
    return true;
}

void drawNode(engine::Renderer* renderer, engine::Node* node, const engine::Mat4& view) {
    // Marking the transform as changed makes the nodes work out their positions for this view
    // instead of keeping those of the last drawing.
    if (node) node->visit(renderer, view, engine::Node::FLAGS_TRANSFORM_DIRTY);
}

bool drawsThroughChain(const zerv::RenderTextureCtrl* ctrl) {
    // A chain with no shader that collects no tiles, objects or player has nothing to add, so its
    // layer is drawn directly.
    return ctrl && (!ctrl->getShaderList().empty() || ctrl->getIsRenderTile() || ctrl->getIsRenderObject() ||
                    ctrl->getIsRenderPlayer());
}

// The background and the scene layers, each through its chain when it draws
// through one.
void drawSceneContent(engine::Renderer* renderer, zerv::Scene& scene, const SceneViews& views) {
    if (zerv::SceneBackground* background = scene.getSceneBackground()) {
        if (!drawLastPass(renderer, background->getRenderTexture(), views.scene))
            drawNode(renderer, background, views.scene);
    }
    for (const auto& entry : scene.getSceneLayerList()) {
        zerv::SceneLayer* layer = entry.second.get();
        // The second test is also what does the drawing: drawLastPass is reached only for a layer
        // that uses its chain. The plain drawing follows when there is no chain in use or its
        // picture is missing.
        if (!drawsThroughChain(layer->getRenderTexture()) ||
            !drawLastPass(renderer, layer->getRenderTexture(), views.scene))
            drawNode(renderer, layer, views.scene);
    }
}

// The current layer (the canvas with what object commands put on it) is
// drawn with the menus hidden: they are drawn last, each in its view (when
// withMenus).
void drawCurrentLayerAndMenus(engine::Renderer* renderer, zerv::Scene& scene, const SceneViews& views,
                              bool withMenus = true) {
    // The visibility of each menu layer is noted before it is hidden. Left visible, the menus
    // could be drawn once with the current layer in the scene's view and again below in their own.
    std::vector<std::pair<zerv::SceneLayer*, bool>> menus;
    for (const auto& entry : scene.getMenuLayerList()) {
        menus.emplace_back(entry.second.get(), entry.second->isVisible());
        entry.second->setVisible(false);
    }
    if (engine::Layer* current = GameManager::getInstance()->getCurrentLayer()) {
        // Its own visibility is kept: the canvas also shows on the window.
        const bool shown = current->isVisible();
        current->setVisible(true);
        drawNode(renderer, current, views.scene);
        current->setVisible(shown);
    }
    // Put back before the menus are drawn, so a menu that was hidden before stays out of the
    // picture. It also has to happen before the early return.
    for (const auto& [layer, visible] : menus) layer->setVisible(visible);
    if (!withMenus) return;
    for (const auto& entry : scene.getMenuLayerList()) {
        // The topmost layer is drawn in the scene's view, the other menu layers in that of the
        // menu camera.
        const bool topMost = entry.second->getLayerId() == zerv::data::LayerData::TOPMOST_LAYER_ID;
        drawNode(renderer, entry.second.get(), topMost ? views.scene : views.menu);
    }
}

}  // namespace

// Draws a scene into a texture from the most finished picture at hand: the screen with menus, else
// the screen without them, else the background and the layers one by one. In the last two cases
// the current layer and the menus are drawn over it.
void GameManager::visitScene(engine::Renderer* renderer, zerv::Scene* scene, engine::RenderTexture* target) {
    if (!scene || !target) return;
    const SceneViews views = viewsOf(*scene);
    // Cleared to full transparency, so places where the scene draws nothing stay see-through.
    target->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    const zerv::SceneTopMost* topMost = scene->getSceneTopMost();
    // The screen with menus is the whole picture. The screen without menus
    // stands only for the background and the layers: the current layer and
    // the menus still go over it, outside its shaders.
    if (!topMost || !drawLastPass(renderer, topMost->getWithMenuRenderTexture(), views.scene)) {
        if (!topMost || !drawLastPass(renderer, topMost->getRenderTexture(), views.scene))
            drawSceneContent(renderer, *scene, views);
        drawCurrentLayerAndMenus(renderer, *scene, views);
    }
    // Reached on each path after beginWithClear; the two calls have to stay paired, or later
    // drawing would still go into the texture.
    target->end();
}

void zerv::visitSceneToFadeSprite(engine::Renderer* renderer, zerv::Scene* scene, engine::RenderTexture* target,
                            bool withMenus) {
    if (!scene || !target) return;
    const SceneViews views = viewsOf(*scene);
    // Cleared to opaque black, unlike in visitScene, so nothing behind the fade shows through the
    // empty places.
    target->beginWithClear(0.0f, 0.0f, 0.0f, 1.0f);
    const zerv::SceneTopMost* topMost = scene->getSceneTopMost();
    if (!topMost || !drawLastPass(renderer, topMost->getWithMenuRenderTexture(), views.scene)) {
        if (!topMost || !drawLastPass(renderer, topMost->getRenderTexture(), views.scene))
            drawSceneContent(renderer, *scene, views);
        // The caller decides whether the menus go over the picture; they are kept out of the
        // current layer's drawing in both cases.
        drawCurrentLayerAndMenus(renderer, *scene, views, withMenus);
    }
    target->end();
}

// Draws the menu layers alone on a transparent ground, without the background, the scene layers or
// the current layer.
void GameManager::visitSceneOnlyMenu(engine::Renderer* renderer, zerv::Scene* scene, engine::RenderTexture* target) {
    if (!scene || !target) return;
    const SceneViews views = viewsOf(*scene);
    target->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    for (const auto& entry : scene->getMenuLayerList()) {
        zerv::SceneLayer* layer = entry.second.get();
        const bool topMost = layer->getLayerId() == zerv::data::LayerData::TOPMOST_LAYER_ID;
        // A hidden layer would not be drawn, so each one is shown just for its own visit. All menu
        // layers are hidden when the function ends.
        layer->setVisible(true);
        drawNode(renderer, layer, topMost ? views.scene : views.menu);
        layer->setVisible(false);
    }
    target->end();
}
