#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "data/BaseSceneChangeEffectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/SwitchVariableAssignData.h"
#include "data/SwitchVariableConditionData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class Layer;
class PhysicsContact;
class PhysicsContactPreSolve;
class PhysicsShapeEdgeSegment;
class PhysicsWorld;
class Scene;
class RenderTexture;
class Renderer;
class Texture2D;
}  // namespace engine

namespace zerv {
class Object;
class ObjectTakeoverStatesData;
class PortalTouchedData;
class Scene;
class Slope;
class Timer;
}  // namespace zerv

class SaveSlotCache;

namespace zerv::data {
class MoveSettingData;
class ObjectActionExcecData;
class ObjectData;
class ObjectReappearData;
class PlayData;
class ProjectData;
class SceneData;
}  // namespace zerv::data

// The central manager of the running game. It owns the project definition
// and the play state, knows the current layer of the canvas, carries the
// scene-change and portal-move state that the frame driver and the
// transitions use, keeps the play time and frame count, steps the canvas's
// physics world and decides its contacts, tests and changes switches and
// variables, loads scene resources ahead of time, changes the music on scene
// moves and writes the action log.
//
// Made by the first getInstance, which schedules update on the Director at
// priority 1 (after the input at 0, before the game scene at 2); purge ends
// the plugins, releases the managers and the script host, then the manager.
class GameManager : public engine::Ref {
public:
    // A player object that a portal carries into the next scene: its player
    // number (object variable 13) and definition. The next scene does not
    // make that player again at a start point.
    class IgnoreCreateObjectData : public engine::Ref {
    public:
        static engine::RefPtr<IgnoreCreateObjectData> create(int playerId, int objectId);

        int getPlayerId() const { return _playerId; }
        void setPlayerId(int playerId) { _playerId = playerId; }
        int getObjectId() const { return _objectId; }
        void setObjectId(int objectId) { _objectId = objectId; }

    private:
        IgnoreCreateObjectData(int playerId, int objectId) : _playerId(playerId), _objectId(objectId) {}

        int _playerId;
        int _objectId;
    };

    using ObjectReappearDataList = std::vector<engine::RefPtr<zerv::data::ObjectReappearData>>;
    using PortalTouchedDataList = std::vector<engine::RefPtr<zerv::PortalTouchedData>>;
    using IgnoreCreateObjectDataList = std::vector<engine::RefPtr<IgnoreCreateObjectData>>;

    static constexpr int UPDATE_PRIORITY = 1;
    static constexpr int PHYSICS_ITERATIONS = 30;
    // 48 pixels are one metre.
    static constexpr float PIXELS_PER_METRE = 48.0f;
    // The parts a load restores: 1 common variables, 2 common switches,
    // 4 the saved scene, 8 object states.
    static constexpr int LOAD_BIT_ALL = 15;
    // A started scene sits on the game layer at this z order and tag.
    static constexpr int SCENE_Z_ORDER = 1000;
    static constexpr int SCENE_TAG = 1000;
    // Held together on an Xbox-type first gamepad, these inputs restart.
    static constexpr int RESTART_PAD_INPUT_1 = 6;
    static constexpr int RESTART_PAD_INPUT_2 = 7;

    // Whole seconds of a monotonic clock; replaceable (tests step time).
    using SecondsClock = int64_t (*)();
    static SecondsClock monotonicSeconds;
    static int64_t steadyClockSeconds();

    // The one manager, made on the first call; never null. Inline: the
    // objects' coordinate conversions ask for it thousands of times a frame.
    static GameManager* getInstance() { return _instance ? _instance : makeInstance(); }
    static bool hasInstance() { return _instance != nullptr; }
    // Installs a manager made elsewhere (a test's recording subclass) as the
    // one manager, purging the one before.
    static void setInstance(engine::RefPtr<GameManager> manager);
    // Destroys the manager (and releases what it holds); the next
    // getInstance makes a new one.
    static void purge();
    // A full collection of the script heap, when a script engine runs. Every
    // path that ends a scene calls it once it has let the old scene go: the
    // wrappers script made of the scene's nodes (a plugin's look at a layer)
    // go then, and with each the node it held alone.
    static void collectScriptHeap();

    ~GameManager() override;

    // The per-frame step (scheduled at priority 1): project requests and
    // keys, pending resource loads, the play time, the native and then the
    // script plugins' update, the script promise jobs, the frame counter.
    virtual void update(float dt);

    // --- project -----------------------------------------------------------------
    // Reads and parses the project file through the file layer, builds the
    // project definition (only while none is held) and a new play state,
    // then reads the settings file. A file that is missing, unreadable,
    // not JSON or not a project definition builds nothing: the reason is
    // written to the engine log and the action log, and false returned.
    bool loadJsonFile(const std::string& projectFilePath);
    // The project folder of a project file: the path up to and including
    // its second-to-last '/' ("C:/game/data/project.json" gives "C:/game/";
    // "" with fewer than two '/').
    static std::string getProjectPathFromProjectFile(const std::string& projectFilePath);

    // The project definition of the last successful load; null before one
    // and after the project has been stopped.
    zerv::data::ProjectData* getProjectData() const;
    void setProjectData(engine::RefPtr<zerv::data::ProjectData> projectData);
    zerv::data::PlayData* getPlayData() const;
    void setPlayData(engine::RefPtr<zerv::data::PlayData> playData);
    const std::string& getProjectFilePath() const { return _projectFilePath; }
    void setProjectFilePath(const std::string& path) { _projectFilePath = path; }

    // Clears the file lookup cache (files may have changed on disk), then
    // loadJsonFile.
    bool loadProjectData(const std::string& projectFilePath);

    // --- project life cycle ---------------------------------------------------------
    // Requests queued for the next update; a later request replaces one not
    // served yet.
    enum class SceneStateRequest : int { None = 0, Start = 1, Restart = 2, Stop = 3, LoadAndStart = 4 };

    // Starts the game at a scene (a negative id: the start scene): the
    // project's input mapping goes to the input, a running scene ends, the
    // plugins start, effects, particles, input and play state are reset and
    // the scene is made, shown on the current layer, started with the
    // project's screen settings and updated once. Nothing runs without a project, and
    // nothing after the old scene has ended when no scene can be found or
    // made (logged).
    void startProjectData(int sceneId);
    // Starts the running game again from the start scene (the running
    // scene when the flow has no start link): plugins stopped, the layer
    // reset, the plugins started again, carried objects, effects,
    // particles, input, the engine caches and the play state cleared, the scene made again without applying the
    // screen settings. The play data stays the same object with its initial
    // values. Nothing happens without a running scene.
    void restartProjectData();
    // Ends the running scene and drops the project definition (the play
    // data stays); nothing happens without a project.
    void stopProjectData();
    // stopProjectData, loadProjectData, startProjectData.
    void loadAndStartProjectData(const std::string& projectFilePath, int sceneId);
    // Queue the operations above for the next update.
    void startScene(int sceneId);
    void restartScene();
    void stopScene();
    void loadAndStartScene(const std::string& projectFilePath, int sceneId);
    SceneStateRequest getSceneStateRequest() const { return _sceneStateRequest; }

    // The scene a start goes to: the scene of the screen the start screen's
    // first link enters; without one (or for a negative id) the first scene
    // of the project that is not a folder; -1 when there is none.
    int getStartSceneId() const;
    // The first scene of the project's list that is not a folder; -1 when
    // there is none.
    int getFirstSceneId() const;

    // --- settings file ---------------------------------------------------------------
    // The save folder (made when missing) followed by "config.json".
    std::string getSaveConfigPath();
    bool isExistConfigData() const;
    // Reads the player's settings file from the save folder into the
    // project definition; false when there is none to apply (a broken file
    // is logged and the project's own settings stay).
    bool loadConfig();
    // Writes the project definition's current settings to the settings
    // file, aside and then renamed over the old one; false (logged) when
    // that fails.
    bool saveConfig();

    // --- application -----------------------------------------------------------------
    const std::string& getAppName() const { return _appName; }
    void setAppName(const std::string& name) { _appName = name; }
    const std::string& getAppVersion() const { return _appVersion; }
    void setAppVersion(const std::string& version) { _appVersion = version; }
    // The language of the player's own texts (menu, key names): "en_US",
    // "ja_JP" or "zh_CN". The game's texts follow the project's main
    // language instead, which the system locale picks at load.
    const std::string& getEditorLocale() const { return _editorLocale; }
    void setEditorLocale(const std::string& locale) { _editorLocale = locale; }

    // The application folder (logs and crash reports; ends with '/'). Setting
    // it also moves the action log, the debug log and the thread log there. The engine's
    // writable folder until set.
    static void setApplicationPath(const std::string& path);
    static std::string getApplicationPath();

    // --- canvas and scenes -------------------------------------------------------------
    // The game canvas: an engine scene with a physics world (30 iterations,
    // no gravity, stepped by updatePhysics, contact callbacks into this
    // manager) holding the game layer (or, with loading set, the loading
    // layer) and the game layer's render texture above it. The layer becomes
    // the current layer.
    // When the project names a loading scene, that scene is made as the
    // loading scene (not shown).
    engine::RefPtr<engine::Scene> createCanvas(int sceneId, bool loading);
    // Previous := next, next := 0, and the canvas of scene 0 runs as the
    // Director's first scene.
    void startCanvas(bool loading);
    // As startCanvas, but the canvas replaces the running scene while the
    // Director's animation is stopped.
    void restartCanvas(bool loading);
    // Builds the canvas of sceneId, after previous := next and next :=
    // sceneId, and resets the input state; the caller runs the canvas.
    engine::RefPtr<engine::Scene> changeCanvas(int sceneId, bool loading);
    // The same for the next scene id as it stands.
    engine::RefPtr<engine::Scene> changeCanvas();
    engine::Layer* getCurrentLayer() const;
    void setCurrentLayer(engine::Layer* layer);
    // The running scene (held); null between scenes.
    zerv::Scene* getCurrentScene() const;
    void setCurrentScene(zerv::Scene* scene);
    // The scene shown while the next scene's resources load (held); null
    // when the project has none.
    zerv::Scene* getLoadingScene() const;
    void setLoadingScene(zerv::Scene* scene);
    // Makes the project's loading scene (when its id is >= 0) the loading
    // scene; false (logged) when the project names one that cannot be made.
    bool createLoadingScene();
    // Takes the loading scene off the current layer (when that is a layer
    // base) and forgets it.
    void removeLoadingScene();
    // The portal settings of the portal move in progress; null otherwise.
    zerv::data::MoveSettingData* getPortalData() const;
    void setPortalData(zerv::data::MoveSettingData* portalData);
    // Take-over states of the objects of ended scenes, waiting for the next
    // scene to place them.
    std::vector<engine::RefPtr<zerv::ObjectTakeoverStatesData>>& getSceneEndTakeoverStatesObjectList() {
        return _sceneEndTakeoverStatesObjectList;
    }
    // Drops the take-over states of that scene and layer (the layer has
    // placed its objects).
    void removeTakeoverStatesObject(int sceneId, int sceneLayerId);

    // What becomes of deleted placed objects beyond their scene: those that
    // come back at the next build of their scene, those that come back only
    // by command, and those that never come back.
    ObjectReappearDataList& getSceneChangeReappearObjectList() { return _sceneChangeReappearObjectList; }
    void setSceneChangeReappearObjectList(ObjectReappearDataList list);
    ObjectReappearDataList& getCommandReappearObjectList() { return _commandReappearObjectList; }
    void setCommandReappearObjectList(ObjectReappearDataList list);
    ObjectReappearDataList& getNotReappearObjectList() { return _notReappearObjectList; }
    void setNotReappearObjectList(ObjectReappearDataList list);
    // The objects a portal is carrying, and the players they make
    // superfluous at the start points of the next scene.
    PortalTouchedDataList& getPortalTouchedPlayerList() { return _portalTouchedPlayerList; }
    void setPortalTouchedPlayerList(PortalTouchedDataList list);
    IgnoreCreateObjectDataList& getIgnoreCreatePlayerList() { return _ignoreCreatePlayerList; }
    void setIgnoreCreatePlayerList(IgnoreCreateObjectDataList list);

    int getPrevSceneId() const { return _prevSceneId; }
    int getNextSceneId() const { return _nextSceneId; }
    // Previous := next, next := sceneId; returns the new previous id.
    int setNextSceneId(int sceneId);
    // True while a scene move or a portal move runs; input queries answer
    // false and the frame counter stops meanwhile.
    bool isSceneChanging() const { return _isPortalMoving || _isSceneMoving; }

    int getLoadBit() const { return _loadBit; }
    void setLoadBit(int loadBit) { _loadBit = loadBit; }
    // The loading wait of a scene change: 0 idle, 1 asked, 2 timing, 3
    // done without showing the loading scene, 4 showing it, 5 shown, 6 done.
    int getStateLoading() const { return _stateLoading; }
    void setStateLoading(int state) { _stateLoading = state; }
    // Background loading of the next scene's textures: 0 idle, 1 textures
    // requested, 2 all requested textures loaded.
    enum class EnumStateLoadResources : int { Idle = 0, Requested = 1, Loaded = 2 };
    EnumStateLoadResources getStateLoadResouces() const { return _stateLoadResources; }
    void setStateLoadResouces(EnumStateLoadResources state) { _stateLoadResources = state; }
    zerv::Timer* getLoadingTimer() const;
    bool getNeedTerminateScene() const { return _needTerminateScene; }
    void setNeedTerminateScene(bool need) { _needTerminateScene = need; }
    bool getNeedPortalMove() const { return _needPortalMove; }
    void setNeedPortalMove(bool need) { _needPortalMove = need; }
    bool getNeedSceneChange() const { return _needSceneChange; }
    void setNeedSceneChange(bool need) { _needSceneChange = need; }
    int getTransitionPortalId() const { return _transitionPortalId; }
    void setTransitionPortalId(int id) { _transitionPortalId = id; }
    bool getIsPortalMoving() const { return _isPortalMoving; }
    void setIsPortalMoving(bool moving) { _isPortalMoving = moving; }
    bool getIsSceneMoving() const { return _isSceneMoving; }
    void setIsSceneMoving(bool moving) { _isSceneMoving = moving; }
    bool getIsBgmFadeOut() const { return _isBgmFadeOut; }
    void setIsBgmFadeOut(bool fadeOut) { _isBgmFadeOut = fadeOut; }
    int getLoadSceneId() const { return _loadSceneId; }
    void setLoadSceneId(int id) { _loadSceneId = id; }
    int getPreMoveBgmId() const { return _preMoveBgmId; }
    void setPreMoveBgmId(int id) { _preMoveBgmId = id; }
    int getPreMoveBgmLoopFlag() const { return _preMoveBgmLoopFlag; }
    void setPreMoveBgmLoopFlag(int flag) { _preMoveBgmLoopFlag = flag; }

    // --- time ---------------------------------------------------------------------------
    // Play time in seconds; grows by whole seconds of the monotonic clock.
    double getCurrentTime() const { return _currentTime; }
    void setCurrentTime(double seconds) { _currentTime = seconds; }
    zerv::Timer* getTimer() const;
    int getFrameRate() const { return _frameRate; }
    void setFrameRate(int frameRate) { _frameRate = frameRate; }
    // Frames counted outside scene and portal moves.
    int getFrame() const { return _frame; }
    void setFrame(int frame) { _frame = frame; }

    // --- requests of the running scene -----------------------------------------------------
    // The initialise request (project switch 1): the play data and the play
    // data of every object of the scene (scene layers and shown menu
    // layers) back to their initial values, keeping instance ids; then the
    // request is cleared.
    void checkRequestVariableAndSwitch();
    // The save, delete and copy requests: each one that is raised runs its
    // slot operation and is cleared.
    void checkRequestSave();
    void checkRequestDelete();
    void checkRequestCopy();
    // The load request: cleared; true when the slot of FileSlot holds a save
    // to load, which is then read and checked once and kept for the load
    // (readSaveForLoad).
    bool checkRequestLoad();

    // --- save slots ----------------------------------------------------------------------
    // The save folder followed by "play_<slot>.json".
    std::string getSaveFilePath(int slot) const;
    // FileExists (project switch 13, read-only to the game) tells whether
    // the file of the FileSlot slot holds a save. The answer is kept with
    // the file's identity, size and times: the file is read again only when
    // one of them or the slot changed, or after the manager's own save,
    // delete or copy.
    void updateFileExistSwitch();
    // Removes the file of the FileSlot slot, when there is one, then
    // updates FileExists.
    virtual void deleteData();
    // Writes the running scene and the play state into the FileSlot slot,
    // then updates FileExists. Nothing is written (logged) without a scene
    // or when FileSlot names no slot.
    virtual void saveData();
    // Copies the FileSlot slot to the CopyDestinationFileSlot slot, with
    // FileSlot in the copy's play data set to the target. A slot that holds
    // no save is not copied (logged).
    virtual void copyData();
    // Whether the FileSlot slot holds a save: a JSON object whose
    // "sceneData" (with an integer "sceneId") and "playData" are objects.
    virtual bool isExistsSaveData();
    // Writes the document (pretty-printed, indent 4) to the slot's file,
    // aside and then renamed over the old one; false (logged) on failure,
    // the old file then stays as it was.
    bool save(const rapidjson::Value& document, int slot);
    // Reads the FileSlot slot into document; false (the document untouched)
    // when it holds no save. A broken slot is logged with its file name.
    bool getSaveDataFile(rapidjson::Document& document) const;
    // "sceneId" of the FileSlot slot's save (of the save kept for the load
    // while one runs); -1 when it holds none.
    int getSceneIdFromSaveDataFile() const;
    // Reads and checks the FileSlot slot and keeps it for the load that
    // follows, so that the load never reads a file changed meanwhile; false
    // (logged) when it holds no save.
    virtual bool readSaveForLoad();
    // Lets go of the save kept for a load that does not go on.
    void dropSaveForLoad();
    // Puts the FileSlot slot's play state (the save kept for the load while
    // one runs) back by the load bits (1 common
    // variables but the players' controllers, 2 common switches, 8 object
    // kinds), updates FileExists, takes the save's scene as the scene to
    // load (bit 4) and hands the plugins their data. Nothing changes when
    // the slot holds no save.
    virtual void loadData();
    // Puts the rest of the FileSlot slot into the running scene by the load
    // bits: scene state and player objects (4), take-over states and created
    // objects (8), then the saved parent-child links; the load bits return
    // to 15 and the save kept for the load is let go. Nothing changes when
    // the slot holds no save.
    virtual void attachLoadData();

    // --- physics ------------------------------------------------------------------------
    engine::PhysicsWorld* getPhysicsWorld() const;
    float getAirResistance() const { return _airResistance; }
    void setAirResistance(float resistance) { _airResistance = resistance; }
    bool getAlivePhysicsObj() const { return _alivePhysicsObj; }
    void setAlivePhysicsObj(bool alive) { _alivePhysicsObj = alive; }
    // Steps the canvas's world by dt when it holds a body other than tile
    // walls and slopes (or held one at the last step), then slows the
    // dynamic bodies by the air resistance.
    void updatePhysics(float dt);

    // The world's solver iterations; 0 without a world.
    int getPhysicsIterations() const;
    void setPhysicsIterations(int iterations);
    // World gravity: magnitude (metres per second squared) towards the
    // direction, in degrees clockwise from up.
    void setGravity(float magnitude, float direction);

    // --- switches and variables ---------------------------------------------------------
    // Where an assignment list is applied; it chooses the script function of
    // a script operand.
    enum class EnumPlaceType : int { SceneCourse = 0, Portal = 1, TransitionLinkPostMove = 2 };
    using SwitchDataList = std::vector<engine::RefPtr<zerv::data::PlaySwitchData>>;
    using VariableDataList = std::vector<engine::RefPtr<zerv::data::PlayVariableData>>;
    using ObjectArray = std::vector<engine::RefPtr<zerv::Object>>;
    using AssignDataList = std::vector<engine::RefPtr<zerv::data::SwitchVariableAssignData>>;
    using ObjectActionExcecDataList = std::vector<engine::RefPtr<zerv::data::ObjectActionExcecData>>;

    // Switches and variables are named by object id (0 the common list, a
    // positive id an object definition) and instance qualifier (a positive
    // instance id, -1 the kind's single instance, -2 every instance).

    // Appends the matching switches (or variables) of the play state and of
    // the current scene's objects to out.
    void getSwitchVariableDataList(int qualifierId, int objectId, int id, SwitchDataList& out) const;
    void getSwitchVariableDataList(int qualifierId, int objectId, int id, VariableDataList& out) const;
    // Whether a switch showing value, whose last write made state, passes
    // the condition type.
    bool checkSwitchCondition(zerv::data::SwitchVariableConditionData::EnumSwitchValueType type, bool value,
                              zerv::data::PlaySwitchData::EnumState state) const;
    // Whether value op operand holds; the operand is the constant, the first
    // compared variable found (none found: false) or not a number.
    bool checkVariableCondition(zerv::data::SwitchVariableConditionData::EnumCompareValueType type,
                                double value,
                                zerv::data::SwitchVariableConditionData::EnumCompareOperator compareOperator,
                                double constant, int comparedQualifierId, int comparedObjectId,
                                int comparedVariableId) const;
    // Applies the assignments in order. a1 to a3 are the caller's values
    // handed to a script operand's function (portal id, end and after-move
    // flag; the link id; the course's values).
    void calcSwichVariableChange(const AssignDataList& list, EnumPlaceType placeType, int a1, int a2, int a3);
    // 1 on, 0 off, 2 when there is no such switch.
    int getSwitchValue(int objectId, int qualifierId, int switchId) const;
    // Reads (and then brings into its limits) a variable; object id -2 is
    // the asking object, -5 the objects it has locked, -7 its parent. False
    // when there is none.
    bool getVariableValue(int objectId, int qualifierId, int variableId, double& value, zerv::Object* object);
    // Writes a switch or variable by the common rule: nothing for null or
    // read-only, the previous value kept, a mirrored one left pending.
    static void assignSwitchData(zerv::data::SwitchVariableAssignData::EnumSwitchAssignValue value,
                                 zerv::data::PlaySwitchData* switchData);
    static void assignVariableData(
        zerv::data::SwitchVariableAssignData::EnumVariavleAssignValue assignOperator,
        zerv::data::PlayVariableData* variable, double operand);
    // The first object of the current scene (scene and shown menu layers)
    // with that instance id; null without one.
    zerv::Object* getTargetObjectByInstanceId(int instanceId) const;
    // The objects of the current scene of that definition: an empty list
    // when there are none, nothing without a current scene.
    std::optional<ObjectArray> getTargetObjectListByObjectId(int objectId) const;
    // The objects that object has locked, on the layers of layerType (0
    // scene, 1 menu, 2 both; negative: the kind of the object's own layer).
    ObjectArray getTargetObjectLocked(zerv::Object* object, int layerType) const;
    // Makes the named instances play the named actions.
    void calcObjectActionProgram(const ObjectActionExcecDataList& list);

    // The per-object write-back after switches and variables changed.
    void updateByChangingVariableAndSwitch();
    // For every object of the current scene: connected objects by their
    // switches, the Disabled switch on its visibility, the Invincible switch
    // on its after-damage invincibility.
    void updateObjectVariableAndSwitch();

    // --- resource preloading ------------------------------------------------------------
    // Preloads the sound effects the scene's tiles, placed objects' frames
    // and sound commands play.
    void preloadSceneData(zerv::data::SceneData* sceneData);
    // Starts loading the textures of the scene's tiles and objects (and of
    // its preloaded menu layers) in the background; nothing while a load
    // runs.
    void loadResources(zerv::data::SceneData* sceneData);
    void loadResources(int sceneId);
    // Drops the scene's textures from the texture cache; nothing while a
    // load runs.
    void clearLoadResources(zerv::data::SceneData* sceneData);
    void clearLoadResources(int sceneId);
    void clearAllLoadResources();
    // The textures requested by the running load: path to 0 while loading,
    // 1 once done.
    const std::map<std::string, int>& getLoadResources() const { return _loadResources; }

    // --- music on scene moves -------------------------------------------------------------
    // A BGM id that stands for the current scene's own music.
    static constexpr int USE_SCENE_SETTING_BGM = -1;
    // One music entry of a change: a project sound id (USE_SCENE_SETTING_BGM
    // or another negative value for none); volume, pan and pitch 0 take the
    // sound's own.
    struct BgmInfo {
        int bgmId = USE_SCENE_SETTING_BGM;
        bool loop = false;
        int volume = 0;
        int pan = 0;
        int pitch = 0;
    };
    using BgmInfoList = std::vector<BgmInfo>;

    // Changes the music over the following frames with actions on the
    // current layer: type Stop stops it (fading out over duration with
    // fadeOut); type Change plays the list, the first entry replacing what
    // plays; preMove records the chosen music as the pre-move music.
    void calcMoveBgmEffect(float duration, zerv::data::EnumBgmChangeType changeType, bool fadeOut,
                           const BgmInfoList& list, bool preMove);
    // The music of a loaded save.
    const BgmInfoList& getLoadedBgm() const { return _loadedBgm; }
    void setLoadedBgm(BgmInfoList list) { _loadedBgm = std::move(list); }
    // Ids whose preload finished during the running change.
    const std::list<int>& getPreloadBgmEnd() const { return _preloadBgmEnd; }
    void setPreloadBgmEnd(std::list<int> ids) { _preloadBgmEnd = std::move(ids); }

    // --- view ----------------------------------------------------------------------------
    void setCursorVisible(bool visible);

    // --- save folder -------------------------------------------------------------------------
    // The folder of the save slots and the settings file, fixed at creation
    // (see saveFolderFor); createAndGetSaveDir also makes it when missing.
    const std::string& getSaveDir() const { return _saveDir; }
    std::string createAndGetSaveDir();
    // The parent of the writable folder, then the application folder's own
    // name, then "save/": "/u/.local/share/x/" and "/g/MyGame/" give
    // "/u/.local/share/MyGame/save/".
    static std::string saveFolderFor(const std::string& writablePath, const std::string& applicationPath);
    // The application folder followed by "game_data.json".
    std::string getFilePath() const;

    // --- plugins ----------------------------------------------------------------------------
    // Starts the plugins: the game folder joins the file search paths
    // (behind the player's own), then "plugins/prepare.js" runs, `Zerv` is
    // built, "plugins/init.js" runs, the native plugin libraries and the
    // project's script plugins load, and every script snippet of the project
    // is compiled into Zerv.scriptFunctions. A failing step is logged to the
    // console and the start goes on.
    void initPlugins();
    // Unloads the script plugins, then the native plugins, then removes the
    // global script object `Zerv` and takes the game folder out of the
    // search paths again.
    void finalPlugins();
    // Compiles the script snippets of one object definition; the recursive
    // form walks a folder's children before the folder itself.
    void compileObjectScripts(const zerv::data::ObjectData& object);
    void compileObjectScriptsRecursive(const zerv::data::ObjectData& object);

    // --- logs -----------------------------------------------------------------------------------
    // One line of the action log, after the local time when withTime.
    static void actionLog(bool withTime, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // One line of the debug log ("zerv_debug.txt" in the application folder),
    // after the local time.
    static void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The log number names the action log and the crash report.
    static void setLogNumber(int logNumber);
    static int getLogNumber();

    // The translation of a text of the player's own (menu texts, key names)
    // into the editor locale under `context` (an unknown context reads the
    // empty one), or the text itself when the built-in table has none. A
    // translation stays valid until purge.
    static const char* tr(const char* text, const char* context);

    // Draws the scene into target, cleared to transparent: the screen
    // render texture when the scene has one, else the background, the
    // scene layers (each through its render chain while it draws passes),
    // the current layer and the menu layers, in the scene camera's view (the
    // menus other than the top-most one in the menu camera's).
    static void visitScene(engine::Renderer* renderer, zerv::Scene* scene, engine::RenderTexture* target);
    // Only the menu layers, each shown for its draw; afterwards every menu
    // layer is hidden.
    static void visitSceneOnlyMenu(engine::Renderer* renderer, zerv::Scene* scene, engine::RenderTexture* target);

protected:
    GameManager();

    // Serves the queued project request or, with none, the keys: F5
    // restarts unless a scene or portal move runs; inputs 6 and 7 held
    // together on an Xbox-type first gamepad restart even then; '+' and '-'
    // raise and lower the number of worker threads in use.
    void updateSceneState();
    // Advances the resources being loaded.
    void updateLoadResources();

private:
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    bool onContactBeginCallback(engine::PhysicsContact& contact);
    bool onContactPreSolveCallback(engine::PhysicsContact& contact, engine::PhysicsContactPreSolve& solve);
    void onContactSeparateCallback(engine::PhysicsContact& contact);
    // One-way slopes and tile edges: whether a body at position (engine
    // coordinates) collides with them.
    bool checkPassSlope(const zerv::Slope& slope, const engine::Vec2& position) const;
    bool checkPassTile(const engine::PhysicsShapeEdgeSegment& edge, const engine::Vec2& position) const;

    // The single-instance id of an object kind (its SingleInstanceID); 0
    // when it has none.
    int getSingleInstanceId(int objectId) const;
    // The operand of a script assignment: the result of the place's script
    // function, not a number (logged to the console) when it fails.
    double calcScriptOperand(const zerv::data::SwitchVariableAssignData& assign, EnumPlaceType placeType,
                             int index, int a1, int a2, int a3) const;
    // Requests one texture when its file exists and is not a GIF.
    void requestTexture(const std::string& path);
    void onTextureLoaded(const std::string& path, const engine::Texture2D* texture);
    bool reportLoadFailure(const std::string& projectFilePath, const std::string& reason);
    // Makes the scene of sceneId, shows it on the current layer and starts
    // it; false (logged) when it cannot be made or shown.
    bool createAndStartScene(int sceneId, bool applyScreenSettings);
    // The objects carried between scenes and the reappearance lists of
    // deleted placed objects are forgotten.
    void clearCarriedObjectLists();
    // A scene change of the game layer still waiting to load is given up.
    void cancelSceneChange();
    // Registers a new manager: its update, its line in the thread log, the
    // restart handler of the raw input.
    static void install(engine::RefPtr<GameManager> manager);
    static GameManager* makeInstance();
    // The installed manager, which the owning reference behind it keeps
    // alive; set and cleared on the main thread only, between frames.
    static inline GameManager* _instance = nullptr;
    // The slot a slot variable names (truncated toward zero); nothing
    // (logged) when its value is not a finite number within int range.
    std::optional<int> slotFromVariable(int variableId) const;
    // Reads and checks the slot's file. Broken: not JSON, or not holding
    // the members a save needs; logged only with logBroken.
    enum class SaveSlotState : int { Missing = 0, Broken = 1, Valid = 2 };
    SaveSlotState readSaveSlot(int slot, rapidjson::Document& document, bool logBroken) const;
    // The save a load works on: the one kept by readSaveForLoad, else the
    // FileSlot slot read into scratch; null when there is none.
    const rapidjson::Document* saveForLoad(rapidjson::Document& scratch) const;
    // Music, sound effects and voices stop at once, and the scene's own
    // music starts.
    void startSceneMusic(const zerv::data::SceneData& sceneData);
    void updateRestartKeys();

    int64_t _lastWallClockSeconds = 0;
    float _airDensity = 1.225f;
    float _dragCoefficient = 0.05f;
    std::string _saveDir;

    engine::RefPtr<zerv::data::ProjectData> _projectData;
    engine::RefPtr<zerv::data::PlayData> _playData;
    engine::RefPtr<engine::Layer> _currentLayer;
    engine::RefPtr<zerv::Scene> _currentScene;
    engine::RefPtr<zerv::Scene> _loadingScene;
    engine::RefPtr<zerv::data::MoveSettingData> _portalData;
    std::vector<engine::RefPtr<zerv::ObjectTakeoverStatesData>> _sceneEndTakeoverStatesObjectList;
    ObjectReappearDataList _sceneChangeReappearObjectList;
    ObjectReappearDataList _notReappearObjectList;
    ObjectReappearDataList _commandReappearObjectList;
    PortalTouchedDataList _portalTouchedPlayerList;
    IgnoreCreateObjectDataList _ignoreCreatePlayerList;

    SceneStateRequest _sceneStateRequest = SceneStateRequest::None;
    std::string _requestProjectFilePath;
    int _requestSceneId = -1;

    int _prevSceneId = -1;
    int _nextSceneId = -1;
    int _loadBit = LOAD_BIT_ALL;
    int _stateLoading = 0;
    EnumStateLoadResources _stateLoadResources = EnumStateLoadResources::Idle;
    engine::RefPtr<zerv::Timer> _loadingTimer;
    bool _needTerminateScene = false;
    bool _needPortalMove = false;
    bool _needSceneChange = false;
    int _transitionPortalId = -1;
    bool _isPortalMoving = false;
    bool _isSceneMoving = false;
    bool _isBgmFadeOut = false;
    int _loadSceneId = -1;
    int _preMoveBgmId = -1;
    int _preMoveBgmLoopFlag = 0;

    double _currentTime = 0.0;
    engine::RefPtr<zerv::Timer> _timer;
    std::string _projectFilePath;
    // The game folder while initPlugins has it in the search paths.
    std::string _pluginSearchPath;
    std::string _appName;
    std::string _appVersion;
    std::string _editorLocale = "en_US";
    int _frameRate = 60;
    int _frame = 0;

    engine::RefPtr<engine::PhysicsWorld> _physicsWorld;
    float _airResistance = 0.0f;
    bool _alivePhysicsObj = false;

    std::map<std::string, int> _loadResources;

    BgmInfoList _loadedBgm;
    // The kept "save exists" answer and the save of the running load.
    std::unique_ptr<SaveSlotCache> _saveSlotCache;
    std::list<int> _preloadBgmEnd;
};
