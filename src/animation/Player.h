#pragma once

#include <mutex>
#include <vector>

#include "animation/AnimationTimeline.h"
#include "animation/BasePlayer.h"
#include "data/Vertex4.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "presentation/Shader.h"

namespace zerv {

class RenderTextureCtrl;

class PlayerSprite;
class SSPlayer;

namespace data {
class AnimationData;
class DirectionData;
class ResourceInfoData;
}  // namespace data

// The display node of an object's animation. The object places it (engine
// coordinates of the layer, y up), turns and scales it and advances it once
// a frame; action changes make it play another motion. It owns one concrete
// player (image, GIF or SpriteStudio) for the resource of the direction
// shown, under a fixed chain of helper nodes:
//
//   player -> origin (object rotation, action sprites) -> auto-generation
//   centre -> auto-generation (turn of auto-generated directions, scale and
//   flips) -> centre (the frame's centre and offset) -> visible control (the
//   frame's scale and rotation) -> concrete player -> transform node
//
// It also turns the current direction's wall, hit, attack and connect areas
// into quads in the layer's space and caches them per kind for the
// collision passes. The caches are read by the wall-pass workers under the
// player's mutex; transforms of the nodes above the player are refreshed on
// the main thread only (at the end of update and play and when the object
// turns or scales the player), so a worker never writes a node that other
// workers share.
//
// Shaders go to the player's render chain, which draws the concrete
// player through one pass per shader. A SpriteStudio player always draws
// through the chain: its first pass holds the animation's canvas, and an
// alpha-mask pass keeps only the canvas. A JSON atlas resource makes no
// concrete player.
class Player : public engine::Node {
public:
    // Sides of a quad to widen: 1 up, 2 left, 4 right, 8 down.
    enum EnumCollidedBit : int {
        None = 0,
        Up = 1,
        Left = 2,
        Right = 4,
        Down = 8,
    };
    using AnimationTimelineList = std::vector<engine::RefPtr<AnimationTimeline>>;
    using ShaderKind = Shader::ShaderKind;

    // Null when the player cannot be made.
    static engine::RefPtr<Player> create(data::AnimationData* animationData);

    // Shows a direction of a motion; keepTime goes on from the current
    // motion's time (and direction of travel) when it is the same motion. A
    // negative motion removes the concrete player.
    virtual void play(int motionId, int directionId, bool keepTime, bool ignoredSound);
    virtual bool init(data::AnimationData* animationData);
    // The exact position; unless keepNode, the node moves to it cut towards
    // zero to whole pixels. May run on a wall-pass worker (under the lock).
    virtual void setPosition(float x, float y, bool keepNode);
    virtual void setPosition(const engine::Vec2& position, bool keepNode) {
        setPosition(position.x, position.y, keepNode);
    }
    void setPosition(float x, float y) override { setPosition(x, y, false); }
    void setPosition(const engine::Vec2& position) override { setPosition(position.x, position.y, false); }

    virtual data::AnimationData* getAnimationData() const { return _animationData.get(); }
    virtual void setAnimationData(data::AnimationData* animationData);
    virtual engine::Node* getCenterNode() const { return _centerNode.get(); }
    virtual engine::Node* getOriginNode() const { return _originNode.get(); }
    virtual engine::Node* getAutoGenerationNode() const { return _autoGenerationNode.get(); }
    virtual engine::Node* getAutoGenerationCenterNode() const { return _autoGenerationCenterNode.get(); }
    virtual engine::Node* getVisibleCtrlNode() const { return _visibleCtrlNode.get(); }
    // The concrete player as a node; its size is the drawn size. Null
    // before one plays.
    virtual engine::Node* getNodePlayer() const { return _nodePlayer.get(); }
    // The concrete player; null before one plays.
    virtual BasePlayer* getBasePlayer() const { return _basePlayer; }
    virtual BasePlayer::Type getType() const { return _type; }
    virtual RenderTextureCtrl* getRenderTexture() const { return _renderTexture.get(); }
    virtual const std::vector<engine::RefPtr<Shader>>& getRemoveShaderList() const { return _removeShaderList; }
    virtual const std::vector<engine::RefPtr<PlayerSprite>>& getExecActionSpriteList() const {
        return _execActionSpriteList;
    }
    // The exact position given last (not the node's whole pixels).
    virtual const engine::Vec2& getRealPosition() const { return _realPosition; }
    // Its world transform maps the concrete player's space to the world.
    virtual engine::Node* getTransformNode() const { return _transformNode.get(); }
    virtual const engine::Size& getRenderTextureSize() const { return _renderTextureSize; }
    // What the canvas is drawn at against its size: below 1 when the
    // render-texture budget has it drawn smaller.
    float getCanvasScale() const { return _canvasScale; }
    // The side of the largest canvas a SpriteStudio player of the animation
    // draws through (0 for none): the largest frame side of its
    // SpriteStudio resources, raised to a power of two.
    static int canvasSideOf(const data::AnimationData& animation);
    virtual const engine::Vec2& getPlayerScale() const { return _playerScale; }
    virtual float getCenterRotationOld() const { return _centerRotationOld; }
    // While set, the hit areas attack too.
    virtual bool getWallAreaAttackFlag() const { return _wallAreaAttackFlag; }
    virtual void setWallAreaAttackFlag(bool flag) { _wallAreaAttackFlag = flag; }

    // While set, play only records its arguments; stopping plays the last
    // recorded pair.
    void continuePlayCurrentAnime() { _continuePlaying = true; }
    void stopAnimeContinuePlaying();

    // Per-frame work: advances the concrete player, the action sprites and
    // the shaders.
    void update(float dt) override;

    // Whether that direction uses another resource than the one shown.
    bool compareResourceInfo(int motionId, int directionId) const;
    // The direction's resource info id; -1 when the animation lacks it.
    int getResourceInfoId(int motionId, int directionId) const;
    int getCurrentResourceInfoId() const;
    int getCurrentActionNo() const;
    int getCurrentDirectionNo() const;
    data::DirectionData* getCurrentDirectionData() const;

    // The exact position given last (not the node's whole pixels).
    const engine::Vec2& getPosition() const override { return _realPosition; }
    // Where the node is drawn: the position on whole pixels.
    engine::Vec2 getDispPosition() const { return engine::Node::getPosition(); }
    // Moves by d; returns the position before.
    engine::Vec2 addPosition(const engine::Vec2& d);
    // The animation's centre, engine coordinates.
    engine::Vec2 getCenterNodePosition() const;

    // The object's rotation (carried by the origin node).
    void setRotation(float rotation) override;
    float getRotation() const override;
    float addRotation(float d);
    // The turn of auto-generated directions, in the direction's own frame of
    // reference (0 faces the way the direction was drawn).
    virtual void setCenterRotation(float rotation);
    virtual float getCenterRotation() const;
    float getAutoGenerationRotation() const;
    bool isAutoGeneration() const;
    bool isFlipY() const;
    // The object's scale; auto-generated directions with y flip mirror it
    // as they turn.
    void setScale(float scaleX, float scaleY) override;
    void setScale(float scale) override { setScale(scale, scale); }
    using engine::Node::setScale;
    float getScaleX() const override { return _playerScale.x; }
    float getScaleY() const override { return _playerScale.y; }

    // Shaders through the render-texture controller (made on demand).
    Shader* setShader(ShaderKind kind, float value, float seconds);
    void removeShader(ShaderKind kind, float seconds);
    void removeAllShader();
    Shader* getShader(ShaderKind kind) const;
    bool isRenderTexture() const;

    // Images shown by execute-action commands.
    void setExecActionSprite(int imageId, int opacity, float seconds);
    void removeExecActionSprite(float seconds);

    // --- areas ---------------------------------------------------------------------------------
    // Timeline kinds: 0 wall, 1 hit, 2 attack, 3 connect; list queries also
    // take 4 (all four) and 5 (all but connect).

    // Rebuilds the per-kind lists from the current direction.
    void createAnimationTimelineList();
    virtual bool getTimelineValid(int id) const;
    // Whether the timeline with that id lies on the back side at the current
    // time of the current direction; false for a negative id or no such
    // timeline.
    virtual bool getTimelineBackside(int id) const;
    // The layer-space quad of a timeline; false when there is no current
    // direction or the timeline has no areas (true, out untouched, when the
    // area is empty now).
    bool convertToLayerSpaceTimelineVertex4(int id, Vertex4& out, int bits, int amount);
    void convertToLayerSpaceTimelineRect(int id, engine::Rect& out);
    void convertToLayerSpaceTimelineVertex4List(int kind, std::vector<Vertex4>& out, int bits, int amount);
    void convertToLayerSpaceTimelineRectList(int kind, std::vector<engine::Rect>& out);
    // The quad of one timeline; false when it yields none.
    bool convertToWorldSpaceTimelineVertex4(const AnimationTimeline& timeline, Vertex4& out, int bits, int amount);

    // The caches: callers hold lock() around these.
    // Appends the quads of one kind (0-3) to its cache (or to the attack
    // cache) and merges its rectangle.
    void updateTimelineVertListCache(int kind, bool intoAttack = false, int bits = 0, int amount = 0);
    void VertListCacheClear(int kind);
    // Whether the cache of that kind must be rebuilt (walls always are).
    bool isUpdateTimelineVertListCache(int kind) const;
    void getTimelineVertListCache(int kind, std::vector<Vertex4>& out, int bits = 0, int amount = 0) const;
    const std::vector<Vertex4>& getTimelineVertList(int kind) const;
    const engine::Rect& getTimelineRectList(int kind) const;
    const AnimationTimelineList* getAnimeTimelineList(int kind) const;
    int getTimelineCountMax(int kind) const;
    const AnimationTimelineList& getAnimeTimelineWallList() const { return _timelineLists[0]; }
    const AnimationTimelineList& getAnimeTimelineHitList() const { return _timelineLists[1]; }
    const AnimationTimelineList& getAnimeTimelineAttackList() const { return _timelineLists[2]; }
    const AnimationTimelineList& getAnimeTimelineConnectList() const { return _timelineLists[3]; }
    virtual const std::vector<Vertex4>& getWallVertListCache() const { return _vertListCaches[0]; }
    virtual const std::vector<Vertex4>& getHitVertListCache() const { return _vertListCaches[1]; }
    virtual const std::vector<Vertex4>& getAttackVertListCache() const { return _vertListCaches[2]; }
    virtual const std::vector<Vertex4>& getConnectVertListCache() const { return _vertListCaches[3]; }
    virtual engine::Rect getWallVertRectCache() const { return _vertRectCaches[0]; }
    virtual engine::Rect getHitVertRectCache() const { return _vertRectCaches[1]; }
    virtual engine::Rect getAttackVertRectCache() const { return _vertRectCaches[2]; }
    virtual engine::Rect getConnectVertRectCache() const { return _vertRectCaches[3]; }

    // The cache mutex: lock tries first and blocks only when it is busy.
    void lock();
    void unlock();

    // A point of animation space (pixels, y down from the frame's top-left)
    // in the layer's space. Computed afresh from the player's own nodes;
    // refresh is accepted for the callers' sake.
    engine::Vec2 convertToLayerSpacePosition(const engine::Vec2& point, bool refresh) const;

    // Draws with the node on whole pixels.
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    const engine::Mat4& getNodeToParentTransform() const override;
    using engine::Node::getNodeToParentTransform;

    ~Player() override;

    // The transforms of the nodes above the player and of the helper chain;
    // main thread only (the layer calls it before the wall pass).
    void refreshTransformCaches();

protected:
    Player();

private:
    // The transforms a conversion works with.
    struct LayerTransform {
        engine::Mat4 world;  // the concrete player's space to the world
        engine::Mat4 layer;  // the world to the layer's space
    };

    void createBasePlayer(data::ResourceInfoData* resourceInfo);
    void removeBasePlayer();
    void attachBasePlayer(engine::Node* node, BasePlayer* basePlayer, BasePlayer::Type type);
    void createRenderTexture();
    // The concrete player when it is a SpriteStudio one, else null.
    SSPlayer* spriteStudioPlayer() const;
    float directionRotationOffset() const;
    void updateExecActionSprites(float dt);
    void removeListedShaders();
    // Marks every cache stale (after a move or an update).
    void invalidateCaches();
    // The current transforms from the cached ones and the player's own node
    // (read, not written).
    LayerTransform currentTransform() const;
    engine::Vec2 toEngineSpace(const engine::Vec2& point) const;
    AnimationTimeline* findTimeline(int id) const;
    static int cacheIndex(int kind);

    engine::RefPtr<data::AnimationData> _animationData;
    engine::RefPtr<engine::Node> _centerNode;
    engine::RefPtr<engine::Node> _originNode;
    engine::RefPtr<engine::Node> _autoGenerationNode;
    engine::RefPtr<engine::Node> _autoGenerationCenterNode;
    engine::RefPtr<engine::Node> _visibleCtrlNode;
    engine::RefPtr<engine::Node> _transformNode;
    engine::RefPtr<engine::Node> _nodePlayer;
    BasePlayer* _basePlayer = nullptr;  // the same object as _nodePlayer
    BasePlayer::Type _type = BasePlayer::Type::None;
    engine::RefPtr<RenderTextureCtrl> _renderTexture;
    std::vector<engine::RefPtr<Shader>> _removeShaderList;
    std::vector<engine::RefPtr<PlayerSprite>> _execActionSpriteList;
    engine::Vec2 _realPosition;
    bool _wallAreaAttackFlag = false;
    engine::Size _renderTextureSize;
    float _canvasScale = 1.0f;
    bool _continuePlaying = false;
    int _pendingActionNo = -1;
    int _pendingDirectionNo = -1;
    engine::Vec2 _playerScale{1.0f, 1.0f};
    float _centerRotationOld = 0.0f;

    AnimationTimelineList _timelineLists[4];
    std::vector<Vertex4> _vertListCaches[4];
    engine::Rect _vertRectCaches[4];
    // Set when the player moved or was updated: the quad caches are stale.
    bool _updateVertListCacheFlag = true;
    mutable bool _nodeTransformChanged = false;
    // Per kind: stale since the last rebuild of that cache.
    bool _cacheStale[4] = {true, true, true, true};
    // Refreshed on the main thread: the parent's node-to-world transform,
    // the helper chain's transform (transform node to player) and the
    // translation by minus the scene layer's position.
    engine::Mat4 _parentWorldCache;
    engine::Mat4 _chainTransformCache;
    engine::Mat4 _layerTranslationCache;
    // The last transform a cache rebuild worked with.
    engine::Mat4 _worldTransformCache;
    std::mutex _mutex;
};

}  // namespace zerv
