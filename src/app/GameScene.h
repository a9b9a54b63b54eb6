#pragma once

#include <string>
#include <vector>

#include "app/BaseLayer.h"
#include "engine/base/RefPtr.h"
#include "input/InputEventListener.h"

namespace engine {
class LayerColor;
class Node;
class RenderTexture;
}  // namespace engine

namespace zerv {
class Scene;
namespace data {
class FlowLinkData;
class FlowLinkInputConditionData;
}  // namespace data
}  // namespace zerv

// The game's persistent main layer inside the canvas: every frame it drives
// the current scene, draws it into its render texture (which the canvas
// shows), serves the requests the scene raised and decides when the scene
// changes through the project's transition flow.
//
// A scene change waits only for the loading wait (the project's loading
// scene is shown while the next scene's resources take longer than a
// second); the old scene then ends and the next one is made and started at
// once. The timed transition effects are not run yet.
class GameScene : public zerv::BaseLayer, public InputEventListener {
public:
    static constexpr int UPDATE_PRIORITY = 2;
    static constexpr int FADE_LAYER_Z = 1099;
    static constexpr int FADE_SPRITE_BEFORE_Z = 1100;
    static constexpr int FADE_SPRITE_AFTER_Z = 1101;
    static constexpr int MOVE_OBJECT_PARENT_Z = 1102;
    static constexpr int FADE_TAG = 1100;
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

    enum class TransitionState : int { Idle = 0, Leaving = 1, Entering = 2, LoadFade = 3 };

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
    // The loading wait of a scene change, asked once a frame until it
    // answers true: at once without a loading scene; otherwise the loading
    // scene is shown once loading has taken a second and taken away when it
    // ends (or, while the menu forces it, after two seconds).
    bool updateLoadingWait();
    // Gives up a scene change still waiting to load: the loading scene goes,
    // the scene being left is current again and the move flags clear. Used
    // before the project is started, restarted or stopped.
    void cancelSceneChange();
    // Loads the FileSlot slot. With the saved scene (load bit 4) the scene
    // ends, the play state is loaded, the saved scene is made, started and
    // restored, and its saved music starts; otherwise only the play state
    // and the objects are restored into the running scene. A save of a
    // scene the project no longer has is refused before anything changes
    // (logged). Not built yet: the fades out of and into the loaded scene.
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
    // Starts leaving the current scene (for a fired flow link, or null); the
    // change is made once the loading wait is over.
    void startSceneChange(bool portal, engine::RefPtr<zerv::data::FlowLinkData> link);
    // Leaves the scene being left for the game manager's next scene; a link
    // that fired then applies its switch and variable changes and object
    // actions.
    void changeScene(bool portal, const zerv::data::FlowLinkData* link);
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
    // replace it) and whether the change goes through a portal.
    engine::RefPtr<zerv::Scene> _leavingScene;
    bool _changeThroughPortal = false;
    // The flow link that started the change, applied once the next scene is
    // there.
    engine::RefPtr<zerv::data::FlowLinkData> _changeLink;
};
