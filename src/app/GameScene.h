#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/BaseLayer.h"
#include "engine/base/Quaternion.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "input/InputEventListener.h"

namespace engine {
class Camera;
class LayerColor;
class Node;
class RenderTexture;
class Renderer;
}  // namespace engine

namespace zerv {
class Object;
class Scene;
class SceneLayer;
namespace data {
class BaseSceneChangeEffectData;
class FlowLinkData;
class FlowLinkInputConditionData;
}  // namespace data
}  // namespace zerv

// The game's persistent main layer inside the canvas: every frame it drives
// the current scene, draws it into its render texture (which the canvas
// shows), serves the requests the scene raised and decides when the scene
// changes through the project's transition flow.
//
// A scene change runs in two phases of engine actions: the picture of the
// scene being left plays the leaving effect while the next scene's
// resources load (the project's loading scene is shown when that takes
// longer than a second); the scenes are then switched, objects a portal
// carries are brought over, and the picture of the new scene plays the
// entering effect.
class GameScene : public zerv::BaseLayer, public InputEventListener {
public:
    static constexpr int UPDATE_PRIORITY = 2;
    static constexpr int FADE_LAYER_Z = 1099;
    static constexpr int FADE_SPRITE_BEFORE_Z = 1100;
    static constexpr int FADE_SPRITE_AFTER_Z = 1101;
    static constexpr int MOVE_OBJECT_PARENT_Z = 1102;
    static constexpr int FADE_TAG = 1100;
    // The scene's menu camera, which stays still while its camera moves.
    static constexpr unsigned short STILL_CAMERA_MASK = 2;
    // The flow's start screen stands for "no scene yet".
    static constexpr int START_LINK_SCENE_ID = -1;
    // The project-common switch that ends the game.
    static constexpr int QUIT_THE_GAME_SWITCH = 12;
    // The loading scene is shown above the scenes while it waits.
    static constexpr int LOADING_SCENE_Z = 1100;
    // Seconds of loading after which the loading scene is shown, and its
    // least showing time while the menu forces it.
    static constexpr float LOADING_SHOW_AFTER_SECONDS = 1.0f;
    static constexpr float LOADING_FORCED_SECONDS = 2.0f;

    // Every action of a transition or a load fade carries this tag.
    static constexpr int TRANSITION_ACTION_TAG = 0x7a1e;
    // The camera advance a scene change gives the scenes it captures.
    static constexpr float CAMERA_ADVANCE_SECONDS = 0.1f;

    enum class TransitionState : int { Idle = 0, Leaving = 1, Entering = 2, LoadFade = 3 };

    // A display copy of an object a portal carries: it glides over the
    // pushing pictures from where the object stood to where it appears.
    class SlideLinkData : public engine::Ref {
    public:
        // Null when node is null.
        static engine::RefPtr<SlideLinkData> create(engine::Node* node, const engine::Vec2& startOffset,
                                                   const engine::Vec2& appearPosition);
        bool init(engine::Node* node, const engine::Vec2& startOffset, const engine::Vec2& appearPosition);

        engine::Node* getNode() const { return _node.get(); }
        void setNode(engine::Node* node) { _node = node; }
        // The object's engine position minus the old camera centre.
        const engine::Vec2& getStartOffset() const { return _startOffset; }
        void setStartOffset(const engine::Vec2& offset) { _startOffset = offset; }
        // Scene coordinates in the destination.
        const engine::Vec2& getAppearPosition() const { return _appearPosition; }
        void setAppearPosition(const engine::Vec2& position) { _appearPosition = position; }
        const engine::Quaternion& getStartRotation() const { return _startRotation; }
        void setStartRotation(const engine::Quaternion& rotation) { _startRotation = rotation; }
        const engine::Vec2& getMoveVector() const { return _moveVector; }
        void setMoveVector(const engine::Vec2& vector) { _moveVector = vector; }
        const engine::Vec2& getScaleVector() const { return _scaleVector; }
        void setScaleVector(const engine::Vec2& vector) { _scaleVector = vector; }
        float getDuration() const { return _duration; }
        void setDuration(float seconds) { _duration = seconds; }

    private:
        SlideLinkData() = default;
        engine::RefPtr<engine::Node> _node;
        engine::Vec2 _startOffset;
        engine::Vec2 _appearPosition;
        engine::Quaternion _startRotation;
        engine::Vec2 _moveVector;
        engine::Vec2 _scaleVector;
        float _duration = 0.0f;
    };
    using SlideLinkDataList = std::vector<engine::RefPtr<SlideLinkData>>;

    // sceneId is not used by the set-up.
    static engine::RefPtr<GameScene> create(int sceneId);
    ~GameScene() override;

    // The frame step (scheduled at UPDATE_PRIORITY).
    void update(float dt) override;

    // Rebuilds the flow links leaving the link-list scene, highest priority
    // first (ties in flow order).
    void updateCurSceneLinkDataList();
    void initCurSceneLinkDataList(int sceneId);
    // True when a link of the current list fired; it has then set the next
    // scene, the link index and the start-point group.
    bool checkSceneLinkCondition();
    // Starts one phase of a scene change: phase 1 captures the scene being
    // left and plays the leaving effect, then switches the scenes; phase 2
    // captures the new scene and plays the entering effect.
    void calcMoveEffect(bool phase1, bool portal, bool sceneChange);
    // Draws the scene as the camera shows it into the render texture (over
    // opaque black); menus are in the picture for the fades and the plain
    // cut only.
    void RenderSceneToFadeSprite(engine::Camera* camera, engine::RenderTexture* target, zerv::Scene* scene,
                                 engine::Renderer* renderer, int kind);
    // The loading wait of a scene change, asked once a frame until it
    // answers true: at once without a loading scene; otherwise the loading
    // scene is shown once loading has taken a second and taken away when it
    // ends (or, while the menu forces it, after two seconds).
    bool updateLoadingWait();
    // Gives up a running scene change or load fade: its actions stop, the
    // loading scene goes, the scene being left is current again (when it was
    // not left yet) and the move flags clear. Used before the project is
    // started, restarted or stopped.
    void cancelSceneChange();
    // Loads the FileSlot slot. With the saved scene (load bit 4) the scene
    // ends, the play state is loaded, the saved scene is made, started and
    // restored, and its saved music starts; when that scene differs from the
    // running one, the screen fades to black over a second before and back
    // over a second after. Otherwise only the play state and the objects are
    // restored into the running scene. A save of a scene the project no
    // longer has is refused before anything changes (logged).
    void calcLoadDataEffect();
    // The current scene of the game manager.
    zerv::Scene* getScene() const;
    // Ends the engine's loop.
    void close();

    // The render texture the current scene is drawn into; null until made.
    engine::RenderTexture* getRenderTexture() const { return _renderTexture.get(); }
    engine::RenderTexture* getFadeSpriteBefore() const { return _fadeSpriteBefore.get(); }
    engine::RenderTexture* getFadeSpriteAfter() const { return _fadeSpriteAfter.get(); }
    engine::LayerColor* getLayerColor() const { return _layerColor.get(); }
    engine::Node* getMoveObjectParent() const { return _moveObjectParent.get(); }

    bool getIsRestartCanvas() const { return _isRestartCanvas; }
    void setIsRestartCanvas(bool restart) { _isRestartCanvas = restart; }
    bool getDebugFlag() const { return _debugFlag; }
    void setDebugFlag(bool flag) { _debugFlag = flag; }
    int getLinkListSceneId() const { return _linkListSceneId; }
    const std::vector<engine::RefPtr<zerv::data::FlowLinkData>>& getCurSceneLinkDataList() const {
        return _curSceneLinkDataList;
    }
    int getTargetSceneLinkDataIdx() const { return _targetSceneLinkDataIdx; }
    void setTargetSceneLinkDataIdx(int index) { _targetSceneLinkDataIdx = index; }
    int getStartPointGroupIdx() const { return _startPointGroupIdx; }
    void setStartPointGroupIdx(int index) { _startPointGroupIdx = index; }
    TransitionState getTransitionState() const { return _transitionState; }
    const SlideLinkDataList& getMoveObjectList() const { return _moveObjectList; }
    const engine::Vec2& getPreSceneCameraPos() const { return _preSceneCameraPos; }
    const engine::Vec2& getPreSceneCameraScale() const { return _preSceneCameraScale; }
    const engine::Quaternion& getPreSceneCameraRotationQuat() const { return _preSceneCameraRotationQuat; }
    float getMoveObjectDuration() const { return _moveObjectDuration; }
    void setMoveObjectDuration(float seconds) { _moveObjectDuration = seconds; }
    bool getInitialCalcMoveEffect() const { return _initialCalcMoveEffect; }
    // Seconds the last frame step took.
    double getLastUpdateSeconds() const { return _lastUpdateSeconds; }

    // The debug menu's font: "fonts/<name>.ttf" ("fonts/ARIALUNI.TTF" until
    // set).
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

protected:
    GameScene() = default;
    using zerv::BaseLayer::init;
    virtual bool init(int sceneId);

private:
    bool createFadeSprites(int width, int height);
    // Draws the scene into the render texture (only when that is on the
    // stage); the scene's nodes are otherwise kept hidden.
    void renderScene(zerv::Scene* scene);
    // The initialise, save, delete and copy requests, the play data's own
    // update, then the load request; true when a load starts.
    bool serveRequests(float dt);
    // What one phase of a scene change plays, and what its last callback
    // needs.
    struct PhaseSettings;
    struct TransitionContext;
    // The effect data of the change being started: the link that fired or
    // the portal's move setting; null when there is none.
    engine::RefPtr<zerv::data::BaseSceneChangeEffectData> findEffectData(bool portal) const;
    // Whether the link leaves the flow's start screen.
    bool isFromStartLink(const zerv::data::BaseSceneChangeEffectData* effect) const;
    // The callback at the end of each phase.
    void switchScene(const TransitionContext& context);
    // Ends the scene being left and makes, adds and starts the next one;
    // false when the scene being left stays.
    bool replaceScene(const TransitionContext& context, int nextSceneId);
    // Each menu object of the scene left hands its switches and variables to
    // the first menu object of the new scene of the same definition, scene
    // part and layer.
    static void takeOverMenuObjects(zerv::Scene* scene, const std::vector<engine::RefPtr<zerv::Object>>& objects);
    // Two zero-step updates with renders, the camera moving at once.
    void settleScene(zerv::Scene* scene, bool keepPhysicsFlag);
    void changeBgm(const TransitionContext& context) const;
    // Hides the fade pictures and puts them back at the origin.
    void hideFadePictures();
    // The load fade's steps: the scene being left ends and the saved one
    // is made, restored and captured; the fade finishes.
    bool loadSavedScene();
    void finishLoadFade();

    // Objects carried by a portal move.
    void rebuildIgnoreCreatePlayerList();
    void carryPortalObjects(bool newScene);
    // Within one scene: the object goes to the layer with a new instance id.
    void moveObjectToLayer(zerv::Object* object, zerv::SceneLayer* layer);
    // Carried objects locked on each other stay locked on the copies.
    void transferLocks();
    void placeCarriedObject(zerv::Object* object, const engine::Vec2& appearPosition, float delaySeconds,
                            bool newScene);
    void captureMoveObjects(const engine::Vec2& cameraCenter, const engine::Vec2& cameraScale,
                            const engine::Vec2& cameraOffset, const engine::Quaternion& rotation);
    void prepareMoveObjectSlide(float seconds, const engine::Vec2& cameraOffset);
    void alignCameraForPush(int kind);
    void updateMoveObjects(float dt);
    void clearMoveObjects();
    // Stops the loading scene and takes it off this layer, when it is shown.
    void hideLoadingScene();
    bool evaluateInput(const zerv::data::FlowLinkData& link) const;
    static bool evaluateInputCondition(const zerv::data::FlowLinkInputConditionData& condition);
    bool evaluateSwitchVariable(const zerv::data::FlowLinkData& link, bool allMode) const;
    bool isQuitRequested() const;
    // The menu's pause: while paused the scene is only drawn (true: the
    // frame ends here); a one-frame step runs this frame and pauses again.
    bool holdForMenuPause(float measuredDt);

    bool _isRestartCanvas = false;
    bool _debugFlag = false;
    bool _showCollision = true;
    bool _showFrameRate = false;
    int _linkListSceneId = 2;
    std::vector<engine::RefPtr<zerv::data::FlowLinkData>> _curSceneLinkDataList;
    engine::RefPtr<engine::RenderTexture> _fadeSpriteBefore;
    engine::RefPtr<engine::RenderTexture> _fadeSpriteAfter;
    TransitionState _transitionState = TransitionState::Idle;
    int _targetSceneLinkDataIdx = 0;
    int _startPointGroupIdx = 0;
    engine::RefPtr<engine::LayerColor> _layerColor;
    float _moveObjectDuration = 0.0f;
    engine::RefPtr<engine::Node> _moveObjectParent;
    double _lastUpdateSeconds = 0.0;
    engine::RefPtr<engine::RenderTexture> _renderTexture;
    bool _initialCalcMoveEffect = true;
    // The scene a change is leaving (a loading scene shown meanwhile does not
    // replace it) and the effect data of the change.
    engine::RefPtr<zerv::Scene> _leavingScene;
    engine::RefPtr<zerv::data::BaseSceneChangeEffectData> _effectData;
    engine::Vec2 _preSceneCameraPos;
    engine::Vec2 _preSceneCameraScale{1.0f, 1.0f};
    engine::Quaternion _preSceneCameraRotationQuat;
    SlideLinkDataList _moveObjectList;
    // The objects whose drawn nodes the copies in flight are.
    std::vector<engine::RefPtr<zerv::Object>> _moveObjectCopies;
    // The copies a portal move made in the new scene, by entry, with the
    // objects they were made from.
    std::vector<std::pair<engine::RefPtr<zerv::Object>, engine::RefPtr<zerv::Object>>> _carriedObjects;
};
