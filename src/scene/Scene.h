#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/SceneData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "object/Object.h"
#include "object/OthersCourse.h"
#include "presentation/RenderTextureCtrl.h"
#include "scene/Camera.h"
#include "scene/CameraObject.h"
#include "scene/SceneBackground.h"
#include "scene/SceneBudget.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneGravity.h"
#include "scene/SceneLayer.h"
#include "scene/SceneShake.h"
#include "scene/SceneTopMost.h"
#include "scene/SceneVariableTimer.h"
#include "scene/SceneWater.h"
#include "scene/ValueTimer.h"
#include "scene/ViewportLight.h"

namespace zerv {

class BaseLayer;

namespace data {
class ProjectData;
}

// The running scene: one node built from a scene of the project, holding
// its layers, the layers of the menu scene shown over them, the background,
// the top-most node (parent of the background and every layer), the camera
// with the scene's camera parts and courses, and the scene-wide parts
// (gravity, water, game speed, shake, viewport lights).
//
// The game manager and the frame driver create a scene for every scene
// change and for a loaded save, start it on the layer it is shown on, run
// update once a frame, and stop and end it. Objects, actions, scripts and
// managers find layers and objects through its queries, and convert between
// scene coordinates (y down) and engine coordinates (y up) with its static
// conversions.
class Scene : public engine::Node {
public:
    static constexpr int START_SCENE_ID = -1;
    static constexpr int MENU_SCENE_ID = data::SceneData::MENU_SCENE_ID;
    // Depths under the top-most node: scene layer k of n at (n + 101 - k) x
    // 10, so layer 1 is frontmost; the menu layers lie in front of them all.
    static constexpr int SCENE_LAYER_DEPTH_BASE = 101;
    static constexpr int SCENE_LAYER_DEPTH_STEP = 10;
    static constexpr int INITIAL_MENU_LAYER_DEPTH = 9000;
    // Waits are counted in 1/300 s.
    static constexpr int WAIT_UNITS_PER_SECOND = 300;
    // The camera keeps players this far (pixels, both sides together)
    // inside the display area, and zooms over this many seconds.
    static constexpr float VIEW_MARGIN = 32.0f;
    static constexpr float ZOOM_SECONDS = 0.1f;

    // How the scene came to be made.
    enum class EnumCreateType : int32_t {
        Loading = 0,     // the loading scene's canvas
        Transition = 1,  // a transition link, the first scene, a project start or restart
        Portal = 2,      // a portal move
        LoadData = 3,    // a loaded save
    };
    enum class EnumPhase : int32_t {
        Built = 0,
        Starting = 1,
        Started = 2,
        Stopped = 3,
        Ended = 4,
    };

    using LayerList = engine::OrderedMap<int64_t, engine::RefPtr<SceneLayer>>;
    using RenderTextureCtrlList = engine::OrderedMap<int64_t, engine::RefPtr<RenderTextureCtrl>>;
    using ObjectArray = std::vector<engine::RefPtr<Object>>;
    using CameraObjectList = std::vector<engine::RefPtr<CameraObject>>;
    using CourseList = std::vector<engine::RefPtr<OthersCourse>>;
    using VariableTimerList = std::vector<engine::RefPtr<SceneVariableTimer>>;

    // The scene of sceneData. startPointGroupIdx names the group of start
    // points the players appear at (-1 none). Null without scene data.
    static engine::RefPtr<Scene> create(data::SceneData* sceneData, int startPointGroupIdx,
                                        EnumCreateType createType);
    ~Scene() override;

    // --- life cycle ----------------------------------------------------------------------
    // Makes the scene the game manager's current scene, shown on layer.
    // With applyScreenSettings the window follows the project's full-screen
    // and magnification settings; otherwise the play data's values are
    // brought into their limits. The first frame gets a zero step. Last the
    // objects take up their switches (connected objects, Disabled,
    // Invincible).
    void start(engine::Layer* layer, bool applyScreenSettings);
    // The scene is no longer current; the next frame gets a zero step.
    void stop();
    // Records the take-over states of the placed objects that ask for it,
    // takes the background, every layer, the top-most node, the render
    // textures and the camera parts off the scene graph, empties the
    // particles, GUIs, effects and bullets, and removes the scene node. With
    // clearPhysics the physics world forgets the layers. The script heap is
    // not collected here: the scene still holds its layers, so a script
    // wrapper of one would survive; the caller collects once it lets the
    // scene go.
    void end(bool clearPhysics);

    // --- per frame ------------------------------------------------------------------------
    // One frame: the scene-wide parts, the layers, the physics step, the
    // presentation managers, the camera and the render pass in a fixed
    // order; while the scene waits only images, movies, the camera and the
    // render pass go on. Last, project switches 1, 6, 9, 8, 7 (initialise,
    // save, delete, copy, load) that are on become request flags and go off.
    void update(float dt) override;
    // The reduced frame while the game is paused from the menu: images,
    // movies, the camera (with a zero step) and the render pass.
    void updateVisit(float dt);
    // Wraps the scene layers across a scene that loops vertically or
    // horizontally; menu layers never wrap.
    void procLoop();

    // Early update of one object of a menu layer (menu layers get no early
    // update of their own).
    virtual void earlyUpdateMenuObject(Object* object, float dt);
    // Advances the running variable timers (stopwatch and countdown
    // variables) in list order.
    virtual void updateVariableTimer(float dt);
    // The camera for this frame: the camera part by its switches, what the
    // camera follows, and the scroll or zoom that keeps several players in
    // view; then the camera's own update. Also while the scene waits.
    virtual void updateCamera(float dt);
    // Stop and restart the shader timers of the background, the scene
    // layers and the top-most node (while the scene waits).
    virtual void pauseShader();
    virtual void resumeShader();
    // The render pass of a frame, with the camera's view: the background,
    // the scene layers (flag reaches their render steps), the menu layers'
    // camera masks and order, and the top-most screens.
    virtual void updateSceneRenderTextureList(float dt, bool flag);
    // Only the screen with menus, without its menus or with only them (the
    // captures of a transition).
    virtual void updateSceneRenderTextureListIgnoreMenu(float dt, bool flag);
    virtual void updateSceneRenderTextureListOnlyMenu(float dt, bool flag);

    // --- shaders ----------------------------------------------------------------------------
    // Target 0 is the background, 999998 the screen without menus, 999999
    // the screen with menus, any other the scene layer with that id; a
    // missing target does nothing.
    static constexpr int SHADER_TARGET_BACKGROUND = 0;
    static constexpr int SHADER_TARGET_SCREEN = 999998;
    static constexpr int SHADER_TARGET_SCREEN_WITH_MENU = 999999;
    // Moves the target's shader of the kind to value over seconds, or adds
    // one.
    void setShader(int targetId, Shader::ShaderKind kind, float value, float seconds);
    // Fades the target's shader of the kind out, then removes it.
    void removeShader(int targetId, Shader::ShaderKind kind, float seconds);

    // --- camera parts ----------------------------------------------------------------------
    // The camera part with the lowest id (the first of equals); null when
    // there is none.
    CameraObject* getInitialCameraObject() const;
    // Makes the camera part current: the camera shows its area and follows
    // its target from its start point; nothing for null or without a camera.
    virtual void changeCamera(CameraObject* cameraObject);
    // Re-reads the camera parts' switches: a part whose switch came on (the
    // last in the list first) becomes current, else, when the current part's
    // switch is off, the last part whose switch is on. True when it changed.
    bool checkChangeCamera();

    // --- variable timers ----------------------------------------------------------------------
    // The variable counts seconds up or down from value. A timer already on
    // the variable restarts with the same direction, or only turns with the
    // other one.
    void startVariableTimer(data::PlayVariableData* variable, bool countUp, double value);
    // Stops and drops the variable's timer.
    void endVariableTimer(data::PlayVariableData* variable);
    // Drops the timers of the object's own variables (it leaves the scene).
    void removeObjectVariableTimer(Object* object);
    const VariableTimerList& getVariableTimerList() const { return _variableTimerList; }

    // Brings back, on every scene layer and then every menu layer, the
    // deleted objects whose reappear condition holds.
    void createReappearObject();

    // Scales every scene layer, the background and the top-most node, then
    // the scene node.
    using engine::Node::setScale;
    void setScale(float scaleX, float scaleY) override;

    // --- layers ------------------------------------------------------------------------------
    // Null when absent.
    SceneLayer* getSceneLayer(int layerId) const;
    SceneLayer* getSceneLayerFront() const { return getSceneLayer(1); }
    // Found by the layers' own ids (the menu dictionary may be keyed by
    // depth).
    SceneLayer* getMenuLayer(int layerId) const;
    // The highest depth among the scene layers and the menu layers other
    // than 9999 and 99999 (a layer drawn through a render texture counts
    // with that render texture's depth); -1 without layers.
    int getTopPrioritySceneLayer() const;
    RenderTextureCtrl* getRenderTextureCtrl(int key) const;
    // The shown layer as a layer base; null when it is none.
    BaseLayer* getBaseLayer() const;
    // The course with that part id; null for a negative id or none.
    OthersCourse* getOthersCourse(int id) const;

    // --- objects ------------------------------------------------------------------------------
    // Layer kinds: Scene the scene layers, Menu the menu layers,
    // SceneAndMenu the scene layers' results followed by the menu layers'.
    // Layers and their objects are walked in order; a null entry ends a
    // layer's object list.

    // Every object of the scene layers or of the shown menu layers.
    ObjectArray getObjectAll(SceneLayer::EnumType kind) const;
    // The same objects without holding them.
    std::vector<Object*> getObjectAllNrArray(SceneLayer::EnumType kind) const;
    // The objects of definition objectId on the layers of the kind whose id
    // is layerId (-1 any layer); menu layers count whether shown or not.
    // SceneAndMenu takes every layer.
    virtual ObjectArray getObjectAll(int objectId, SceneLayer::EnumType kind, int layerId) const;
    // The objects of the layers of the kind whose id is layerId (-1 any
    // layer; menu layers whether shown or not) with a wall area whose
    // bounding box meets rect (layer coordinates): an object comes once for
    // each such area. SceneAndMenu takes every layer.
    ObjectArray getObjectAll(const engine::Rect& rect, SceneLayer::EnumType kind, int layerId) const;
    // The objects of an object group (operatable ones only with the flag),
    // each once; Menu walks every menu layer.
    ObjectArray getObjectAllObjGroup(int group, bool operatableOnly, SceneLayer::EnumType kind) const;
    // The objects locked by the object with that instance id; menu layers
    // count whether shown or not.
    ObjectArray getObjectAllLocked(int instanceId, SceneLayer::EnumType kind) const;
    // The objects of the layers (scene layers, or shown menu layers) whose
    // id is below layerId.
    ObjectArray getObjectAllFront(SceneLayer::EnumType kind, int layerId) const;

    // The first object of definition objectId and instance instanceId (a
    // negative id matches any of either); SceneAndMenu tries the menu layers
    // only when the scene layers have none. Menu layers count whether shown
    // or not. Null when there is none.
    virtual Object* getObjectInstance(int objectId, int instanceId, SceneLayer::EnumType kind) const;
    // Scene layers only; on each layer first the placed objects by their
    // part's name, then the others by their definition's name.
    Object* getObjectInstanceByName(int objectId, const std::string& name) const;
    // The first object of the scene layers locked by that instance.
    Object* getObjectLocked(int instanceId) const;
    // The first object of the scene layers in the player group that is
    // operatable.
    Object* getObjectPlayer() const;

    // --- instance ids and counts ---------------------------------------------------------------
    // A new instance id for an object of that definition (the menu scene's
    // counter with menu); the kind's SingleInstanceID takes it while 0.
    int getObjectInstanceId(int objectId, bool menu);
    int getObjectInstanceId(const Object* object);
    // The last id given, unchanged.
    int getObjectInstanceId(bool menu) const { return menu ? _menuObjectInstanceId : _objectInstanceId; }
    // Raises the counter to id when it is lower.
    void forceUpdateObjectInstanceId(int id, bool menu);
    // The kind's InstanceCount; 0 for a kind without play data.
    int getObjectInstanceCount(int objectId) const;
    // Returns the count before; 0 for a kind without play data (logged).
    int setObjectInstanceCount(int objectId, int count);
    // Return the new count.
    int incrementObjectInstanceCount(int objectId);
    int decrementObjectInstanceCount(int objectId);
    // Copies the kind's InstanceCount into its objects on the scene layers.
    void updateObjectInstanceCount(int objectId);

    // --- coordinates ------------------------------------------------------------------------------
    // y' = H - y both ways, H the scene height. A null scene is the current
    // scene; without one the result is (0, 0).
    static engine::Vec2 getPositionCocos2dFromScene(const engine::Vec2& position,
                                                    const Scene* scene = nullptr);
    static engine::Vec2 getPositionSceneFromCocos2d(const engine::Vec2& position,
                                                    const Scene* scene = nullptr);
    // H from the scene data: vertical screen count x the project's screen
    // height; (0, 0) without scene data or project.
    static engine::Vec2 getPositionCocos2dFromScene(const engine::Vec2& position,
                                                    const data::SceneData* sceneData);
    static engine::Vec2 getPositionSceneFromCocos2d(const engine::Vec2& position,
                                                    const data::SceneData* sceneData);
    // Origin (x, H - y - height), size kept; without a current scene the
    // origin is (0, 0).
    static engine::Rect getRectCocos2dFromScene(const engine::Rect& rect, const Scene* scene = nullptr);
    static engine::Rect getRectSceneFromCocos2d(const engine::Rect& rect, const Scene* scene = nullptr);
    // Degrees clockwise from up to the engine's rotation and back.
    static float getAngleCocos2dFromScene(float degrees) { return degrees - 90.0f; }
    static float getAngleSceneFromCocos2d(float degrees) { return 90.0f - degrees; }

    // --- state ------------------------------------------------------------------------------------
    // The wait counter in 1/300 s: positive waits that long, negative waits
    // until set again, 0 runs.
    int getWaitDuration300() const { return _waitDuration300; }
    void setWaitDuration300(int duration) { _waitDuration300 = duration; }
    engine::Layer* getLayer() const { return _layer.get(); }
    void setLayer(engine::Layer* layer) { _layer = layer; }
    data::SceneData* getSceneData() const { return _sceneData.get(); }
    void setSceneData(data::SceneData* sceneData) { _sceneData = sceneData; }
    SceneBackground* getSceneBackground() const { return _sceneBackground.get(); }
    void setSceneBackground(SceneBackground* background) { _sceneBackground = background; }
    const LayerList& getSceneLayerList() const { return _sceneLayerList; }
    void setSceneLayerList(LayerList layers) { _sceneLayerList = std::move(layers); }
    const LayerList& getMenuLayerList() const { return _menuLayerList; }
    void setMenuLayerList(LayerList layers) { _menuLayerList = std::move(layers); }
    SceneTopMost* getSceneTopMost() const { return _sceneTopMost.get(); }
    void setSceneTopMost(SceneTopMost* topMost) { _sceneTopMost = topMost; }
    const RenderTextureCtrlList& getRenderTextureCtrlList() const { return _renderTextureCtrlList; }
    void setRenderTextureCtrlList(RenderTextureCtrlList list) { _renderTextureCtrlList = std::move(list); }
    // Lists the chain a scene layer made when it first needed one.
    void setRenderTextureCtrl(int key, RenderTextureCtrl* ctrl);
    Camera* getCamera() const { return _camera.get(); }
    void setCamera(Camera* camera) { _camera = camera; }
    // The camera's target while several players share the view, and the
    // seconds of a camera change; both move in straight lines.
    ValueTimer<engine::Vec2>* getCameraTargetPosition() const { return _cameraTargetPosition.get(); }
    void setCameraTargetPosition(ValueTimer<engine::Vec2>* timer) { _cameraTargetPosition = timer; }
    ValueTimer<float>* getCameraChangeSeconds() const { return _cameraChangeSeconds.get(); }
    void setCameraChangeSeconds(ValueTimer<float>* timer) { _cameraChangeSeconds = timer; }
    bool getOnePlayerInCameraFlag() const { return _onePlayerInCameraFlag; }
    void setOnePlayerInCameraFlag(bool flag) { _onePlayerInCameraFlag = flag; }
    SceneGravity* getGravity() const { return _gravity.get(); }
    void setGravity(SceneGravity* gravity) { _gravity = gravity; }
    SceneWater* getWater() const { return _water.get(); }
    void setWater(SceneWater* water) { _water = water; }
    SceneGameSpeed* getGameSpeed() const { return _gameSpeed.get(); }
    void setGameSpeed(SceneGameSpeed* gameSpeed) { _gameSpeed = gameSpeed; }
    SceneShake* getShake() const { return _shake.get(); }
    void setShake(SceneShake* shake) { _shake = shake; }
    ViewportLight* getViewportLight() const { return _viewportLight.get(); }
    void setViewportLight(ViewportLight* light) { _viewportLight = light; }
    // What the scene's layers, its objects' after-images and its particles
    // may take; null before init.
    SceneBudget* getBudget() const { return _budget.get(); }
    // The budget of the scene a node shows in: that of the nearest object's
    // layer, scene layer or scene at or above it, else of the current scene
    // (an effect's animation); null outside a scene.
    static SceneBudget* budgetShownIn(const engine::Node* node);
    // Width and height in pixels.
    const engine::Vec2& getSceneSize() const { return _sceneSize; }
    void setSceneSize(const engine::Vec2& size) { _sceneSize = size; }
    const CameraObjectList& getCameraObjectList() const { return _cameraObjectList; }
    void setCameraObjectList(CameraObjectList list) { _cameraObjectList = std::move(list); }
    const CourseList& getCourseList() const { return _courseList; }
    void setCourseList(CourseList list) { _courseList = std::move(list); }
    // Seconds since init, by the unscaled step.
    float getElapsedTime() const { return _elapsedTime; }
    void setElapsedTime(float seconds) { _elapsedTime = seconds; }
    CameraObject* getCurrentCameraObject() const { return _currentCameraObject.get(); }
    void setCurrentCameraObject(CameraObject* cameraObject) { _currentCameraObject = cameraObject; }
    bool getCameraUpdated() const { return _cameraUpdated; }
    void setCameraUpdated(bool updated) { _cameraUpdated = updated; }
    EnumCreateType getCreateType() const { return _createType; }
    void setCreateType(EnumCreateType type) { _createType = type; }
    EnumPhase getScenePhase() const { return _scenePhase; }
    void setScenePhase(EnumPhase phase) { _scenePhase = phase; }
    bool getIgnoredUpdateActionFlag() const { return _ignoredUpdateActionFlag; }
    void setIgnoredUpdateActionFlag(bool flag) { _ignoredUpdateActionFlag = flag; }
    // Raised by update, served and cleared by the frame driver.
    bool getRequestSwitchInit() const { return _requestSwitchInit; }
    void setRequestSwitchInit(bool request) { _requestSwitchInit = request; }
    bool getRequestSwitchSaveFile() const { return _requestSwitchSaveFile; }
    void setRequestSwitchSaveFile(bool request) { _requestSwitchSaveFile = request; }
    bool getRequestSwitchDeleteFile() const { return _requestSwitchDeleteFile; }
    void setRequestSwitchDeleteFile(bool request) { _requestSwitchDeleteFile = request; }
    bool getRequestSwitchCopyFile() const { return _requestSwitchCopyFile; }
    void setRequestSwitchCopyFile(bool request) { _requestSwitchCopyFile = request; }
    bool getRequestSwitchLoadFile() const { return _requestSwitchLoadFile; }
    void setRequestSwitchLoadFile(bool request) { _requestSwitchLoadFile = request; }

protected:
    Scene() = default;
    virtual bool init(data::SceneData* sceneData, int startPointGroupIdx, EnumCreateType createType);
    // Brings the instance variables of the play data in line with the
    // objects on the layers: SingleInstanceID from the scene data or the
    // lowest live instance, InstanceCount the number of live instances.
    void initInstanceVariables();

private:
    // Builds the camera parts (when cameras is given) and courses of parts,
    // each also a child of the scene node.
    void createPartObjects(const std::vector<engine::RefPtr<data::ScenePartOthersData>>& parts,
                           CameraObjectList* cameras, CourseList& courses);
    // Plans which of the scene's layers are built, and with render textures,
    // after what its menu layers take.
    void planLayers(const data::ProjectData* project);
    // What the scene's render textures need at set-up, planned against the
    // room the render textures' budget has left (see SceneBudget).
    void planRenderTextures(const data::ProjectData& project, int layerCount);
    void createSceneLayers(int startPointGroupIdx);
    void createMenuLayers(data::ProjectData* project, CourseList& courses);
    void addMenuLayer(data::SceneData* menuScene, const engine::Size& menuSize, int layerId, int depth);
    void setInstanceIdCounters();
    void updateDebugMenu();

    // The waiting test of one frame: true when the scene waits this frame.
    bool waits(float step);
    void updateRunningFrame(float dt, float unscaledDt);
    void updateWaitingFrame(float dt);
    void raiseSwitchRequests();
    // One camera part's switch read again; unchanged when it cannot be read.
    void readCameraSwitch(CameraObject& cameraObject) const;
    // What the current camera part follows this frame.
    void updateCameraFollow(const data::OthersCameraData& cameraData, bool changed, float dt);
    // Scroll or zoom to keep every player in view; true when the zoom limit
    // made the camera centre on one player.
    bool updateCameraPlayers(const data::OthersCameraData& cameraData, bool changed);
    engine::Vec2 controlledPlayerCentre(const ObjectArray& players, const engine::Rect& group,
                                        const engine::Rect& view) const;
    std::vector<engine::RefPtr<SceneVariableTimer>>::iterator findVariableTimer(
        const data::PlayVariableData* variable);
    void endLayer(SceneLayer* layer);
    // The camera's view for the render pass (identity without a camera).
    engine::Mat4 renderView() const;
    // Menu layers by camera: 99999 by the top-most camera, shown while it
    // holds more than it was made with; the others by the menu camera.
    void updateMenuLayerCameras();
    // Re-keys the menu dictionary by depth once the depths are out of order.
    void sortMenuLayers();

    const LayerList& layersOf(SceneLayer::EnumType kind) const;
    static float sceneHeightOf(const Scene* scene, bool* known);

    int _waitDuration300 = 0;
    engine::RefPtr<engine::Layer> _layer;
    engine::RefPtr<data::SceneData> _sceneData;
    engine::RefPtr<SceneBackground> _sceneBackground;
    LayerList _sceneLayerList;
    LayerList _menuLayerList;
    engine::RefPtr<SceneTopMost> _sceneTopMost;
    RenderTextureCtrlList _renderTextureCtrlList;
    engine::RefPtr<Camera> _camera;
    engine::RefPtr<ValueTimer<engine::Vec2>> _cameraTargetPosition;
    engine::RefPtr<ValueTimer<float>> _cameraChangeSeconds;
    bool _onePlayerInCameraFlag = false;
    engine::RefPtr<SceneGravity> _gravity;
    engine::RefPtr<SceneWater> _water;
    engine::RefPtr<SceneGameSpeed> _gameSpeed;
    engine::RefPtr<SceneShake> _shake;
    engine::RefPtr<ViewportLight> _viewportLight;
    engine::Vec2 _sceneSize;
    engine::RefPtr<SceneBudget> _budget;
    CameraObjectList _cameraObjectList;
    CourseList _courseList;
    VariableTimerList _variableTimerList;
    int _objectInstanceId = 0;
    int _menuObjectInstanceId = 0;
    float _elapsedTime = 0.0f;
    engine::RefPtr<CameraObject> _currentCameraObject;
    bool _cameraUpdated = false;
    EnumCreateType _createType = EnumCreateType::Loading;
    EnumPhase _scenePhase = EnumPhase::Built;
    bool _ignoredUpdateActionFlag = false;
    bool _requestSwitchInit = false;
    bool _requestSwitchSaveFile = false;
    bool _requestSwitchDeleteFile = false;
    bool _requestSwitchCopyFile = false;
    bool _requestSwitchLoadFile = false;
};

}  // namespace zerv
