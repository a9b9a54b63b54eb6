#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/ThreadManager.h"
#include "app/TimerFloat.h"
#include "app/TimerVec2.h"
#include "collision/CollisionDetaction.h"
#include "collision/MtVector.h"
#include "collision/Slope.h"
#include "collision/TileMap.h"
#include "data/FilterEffect.h"
#include "data/LayerData.h"
#include "data/PhysicsForceBaseData.h"
#include "data/PhysicsPartData.h"
#include "data/ObjectReappearData.h"
#include "data/SceneData.h"
#include "data/ScenePartObjectData.h"
#include "data/Vertex4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "object/Object.h"
#include "object/OthersLoopCourse.h"
#include "presentation/RenderTextureCtrl.h"
#include "scene/PhysicsBase.h"
#include "scene/Portal.h"
#include "scene/SceneBudget.h"
#include "scene/SceneSprite.h"

namespace zerv {

class ConnectObject;
class ObjectTakeoverStatesData;
class Scene;
class WallPhaseOrder;

// One layer of the running scene, or one layer of the menu scene shown over
// it: the node that owns what is placed on the layer. It builds, from the
// scene definition, its tile maps (with hidden copies around a looping
// scene), the players at their start points, the placed objects whose
// appear condition holds, its portals, slopes and loop courses. It keeps
// the bookkeeping by which placed objects appear later, disappear and come
// back, and it orders its objects for drawing.
//
// Children: the tile-map node, the object-set node (objects and the
// physics parts among them), the node in front of the objects and the node
// of additive particles.
//
// Each frame it updates its objects in priority order: a leading group
// whole, the others in three phases with the wall phase spread over the
// worker pool; then it refreshes its broad phases and runs the hit pass.
//
// A scene layer is drawn through its render chain (RenderTextureCtrl)
// while the chain has shader passes or draws tiles, objects or players of
// its own; otherwise directly.
class SceneLayer : public engine::Node {
public:
    // A layer's own type is Scene or Menu. As a query argument
    // SceneAndMenu means the scene layers first, then the menu layers.
    enum class EnumType : int32_t {
        Scene = 0,
        Menu = 1,
        SceneAndMenu = 2,
    };

    // The parent of the layer's objects and of the physics parts among
    // them; a class of its own so that it is told apart from the layer's
    // other nodes.
    class changeRunningNode : public engine::Node {
    public:
        static engine::RefPtr<changeRunningNode> create();

    protected:
        changeRunningNode() = default;
    };

    // One end of a physics connection: the node joined, the connection point
    // in that node's own frame (anchor) and a place the builder keeps.
    class ConnectTarget : public engine::Ref {
    public:
        static engine::RefPtr<ConnectTarget> create();
        engine::Node* getTarget() const { return _target.get(); }
        void setTarget(engine::Node* target) { _target = target; }
        const engine::Vec2& getAnchor() const { return _anchor; }
        void setAnchor(const engine::Vec2& anchor) { _anchor = anchor; }
        const engine::Vec2& getPosition() const { return _position; }
        void setPosition(const engine::Vec2& position) { _position = position; }

    private:
        ConnectTarget() = default;
        engine::RefPtr<engine::Node> _target;
        engine::Vec2 _anchor;
        engine::Vec2 _position;
    };

    // One rope segment as built: the segment and its two ends in engine
    // coordinates at build time.
    class ConnectRope : public engine::Ref {
    public:
        static engine::RefPtr<ConnectRope> create();
        engine::Node* getTarget() const { return _target.get(); }
        void setTarget(engine::Node* target) { _target = target; }
        const engine::Vec2& getStart() const { return _start; }
        void setStart(const engine::Vec2& start) { _start = start; }
        const engine::Vec2& getEnd() const { return _end; }
        void setEnd(const engine::Vec2& end) { _end = end; }

    private:
        ConnectRope() = default;
        engine::RefPtr<engine::Node> _target;
        engine::Vec2 _start;
        engine::Vec2 _end;
    };

    // A pinned pair: the pin's upper end (first) and its lower end (second),
    // welded once every pin of a build exists.
    struct PinnedPhysicsInfo {
        engine::RefPtr<ConnectTarget> first;
        engine::RefPtr<ConnectTarget> second;
    };
    using PinnedPhysicsList = std::vector<PinnedPhysicsInfo>;
    using ConnectRopeList = std::vector<engine::RefPtr<ConnectRope>>;
    using ConnectedNodeList = std::vector<engine::RefPtr<engine::Node>>;

    using TileMapList = std::vector<engine::RefPtr<TileMap>>;
    using ObjectList = std::vector<engine::RefPtr<Object>>;
    using ScenePartObjectList = std::vector<engine::RefPtr<data::ScenePartObjectData>>;
    using ReappearDataList = std::vector<engine::RefPtr<data::ObjectReappearData>>;
    using PortalList = std::vector<engine::RefPtr<Portal>>;
    using PhysicsObjectList = std::vector<engine::RefPtr<PhysicsBase>>;
    using SlopeList = Slope::SlopeList;
    using LoopCourseList = std::vector<engine::RefPtr<OthersLoopCourse>>;
    using DetectionList = std::vector<engine::RefPtr<CollisionDetaction>>;

    static constexpr int INITIAL_ALPHA = 255;
    // The level of every detection's tree: 85 cells over the layer.
    static constexpr int DETECTION_LEVEL = 3;
    // Nodes added to a menu layer are drawn by the menu camera.
    static constexpr unsigned short MENU_CAMERA_MASK = 2;

    // A scene layer of sceneData; null without a scene or scene data.
    static engine::RefPtr<SceneLayer> create(Scene* scene, data::SceneData* sceneData, int layerId,
                                             bool portalMove, bool blendAdditive, int startPointGroupIndex);
    // A menu layer of the menu scene's sceneData, of the given size; null
    // without a scene or scene data.
    static engine::RefPtr<SceneLayer> createMenu(Scene* scene, data::SceneData* sceneData, int layerId,
                                                 const engine::Size& size, bool blendAdditive);
    ~SceneLayer() override;
    // What building one layer of sceneData over size takes: a pair of tile
    // grids per tile map (a scene layer's loop copies included), the cells of
    // its collision detections and a node allowance (its render textures
    // are made when needed, within their own budget). Every layer of a scene
    // costs the same, so the scene plans its layers with it before building
    // any.
    static SceneBudget::LayerCost constructionCost(const data::SceneData& sceneData, const engine::Size& size,
                                                   bool isMenu);
    // The placed tiles of a layer over size that lie on its tile grid, one
    // a cell (the first placed there); leftOut counts the others.
    static TileMap::TileList tilesOnGrid(const data::LayerData* layerData, const engine::Size& size,
                                         int64_t& leftOut);
    // The tile maps a layer makes: its own and, on a scene layer of a
    // looping scene, the hidden copies around it.
    static int tileMapCountOf(const data::SceneData& sceneData, bool isMenu);
    // What a layer's nodes, lists and wall-pass records take beside its
    // grids and detections, at most.
    static constexpr int64_t NODE_BYTES = int64_t{128} << 10;

    // --- members ----------------------------------------------------------------------------
    virtual engine::Node* getTileMapNode() const { return _tileMapNode.get(); }
    virtual void setTileMapNode(engine::Node* node) { _tileMapNode = node; }
    // The layer's own tile map first, then its loop copies.
    virtual const TileMapList& getTileMapList() const { return _tileMapList; }
    virtual void setTileMapList(TileMapList list) { _tileMapList = std::move(list); }
    virtual changeRunningNode* getObjectSetNode() const { return _objectSetNode.get(); }
    virtual void setObjectSetNode(changeRunningNode* node) { _objectSetNode = node; }
    virtual engine::Node* getObjectFrontNode() const { return _objectFrontNode.get(); }
    virtual void setObjectFrontNode(engine::Node* node) { _objectFrontNode = node; }
    virtual engine::Node* getAdditiveParticleNode() const { return _additiveParticleNode.get(); }
    virtual void setAdditiveParticleNode(engine::Node* node) { _additiveParticleNode = node; }
    Scene* getScene() const { return _scene; }
    virtual data::LayerData* getLayerData() const { return _layerData.get(); }
    virtual void setLayerData(data::LayerData* layerData) { _layerData = layerData; }
    // The objects in update order; never holds null.
    virtual const ObjectList& getObjectList() const { return _objectList; }
    virtual void setObjectList(ObjectList objects) { _objectList = std::move(objects); }
    // The objects in order of creation.
    virtual const ObjectList& getCreateObjectList() const { return _createObjectList; }
    virtual void setCreateObjectList(ObjectList objects) { _createObjectList = std::move(objects); }
    // Placed objects whose appear condition did not hold yet.
    virtual const ScenePartObjectList& getUncreateObjectList() const { return _uncreateObjectList; }
    virtual void setUncreateObjectList(ScenePartObjectList parts) { _uncreateObjectList = std::move(parts); }
    // Deleted placed objects waiting for their reappear condition.
    virtual const ReappearDataList& getDeleteObjectList() const { return _deleteObjectList; }
    virtual void setDeleteObjectList(ReappearDataList list) { _deleteObjectList = std::move(list); }
    virtual const PortalList& getPortalObjectList() const { return _portalObjectList; }
    virtual void setPortalObjectList(PortalList list) { _portalObjectList = std::move(list); }
    virtual const PhysicsObjectList& getPhysicsObjectList() const { return _physicsObjectList; }
    virtual void setPhysicsObjectList(PhysicsObjectList list) { _physicsObjectList = std::move(list); }
    virtual const SlopeList& getSlopeList() const { return _slopeList; }
    virtual void setSlopeList(SlopeList list) { _slopeList = std::move(list); }
    virtual const LoopCourseList& getLoopCourseList() const { return _loopCourseList; }
    virtual void setLoopCourseList(LoopCourseList list) { _loopCourseList = std::move(list); }
    // The layer's id in its scene data (1-based for scene layers).
    virtual int getLayerId() const { return _layerId; }
    virtual void setLayerId(int layerId) { _layerId = layerId; }
    virtual data::SceneData* getSceneData() const { return _sceneData.get(); }
    virtual void setSceneData(data::SceneData* sceneData) { _sceneData = sceneData; }

    // One detection per object group of each kind, and the common one; the
    // scene registers the wall detections' nodes on the layer's first
    // updated frame, and then sets the flag.
    virtual const DetectionList& getGroupCollisionDetections() const { return _groupCollisionDetections; }
    virtual void setGroupCollisionDetections(DetectionList list) {
        _groupCollisionDetections = std::move(list);
    }
    virtual CollisionDetaction* getCommonCollisionDetection() const {
        return _commonCollisionDetection.get();
    }
    virtual void setCommonCollisionDetection(CollisionDetaction* detection) {
        _commonCollisionDetection = detection;
    }
    virtual const DetectionList& getGroupRoughWallCollisionDetections() const {
        return _groupRoughWallCollisionDetections;
    }
    virtual void setGroupRoughWallCollisionDetections(DetectionList list) {
        _groupRoughWallCollisionDetections = std::move(list);
    }
    virtual const DetectionList& getGroupWallCollisionDetections() const {
        return _groupWallCollisionDetections;
    }
    virtual void setGroupWallCollisionDetections(DetectionList list) {
        _groupWallCollisionDetections = std::move(list);
        _wallPairsToLayer = false;
    }
    // The detection of an object group (the common one for -1), its
    // rough-wall and its wall detection; null for none.
    CollisionDetaction* getGroupCollisionDetection(int group) const;
    CollisionDetaction* getGroupRoughWallCollisionDetection(int group) const;
    CollisionDetaction* getGroupWallCollisionDetection(int group) const;
    virtual bool getWallCollisionInit() const { return _wallCollisionInit; }
    virtual void setWallCollisionInit(bool done) { _wallCollisionInit = done; }

    virtual bool getBlendAdditive() const { return _blendAdditive; }
    virtual void setBlendAdditive(bool additive) { _blendAdditive = additive; }
    // The controller the layer is drawn through; null when it is drawn
    // directly.
    virtual RenderTextureCtrl* getRenderTexture() const { return _renderTexture.get(); }
    virtual void setRenderTexture(RenderTextureCtrl* ctrl) { _renderTexture = ctrl; }
    virtual bool getBlendAdditiveFlag() const { return _blendAdditiveFlag; }
    virtual void setBlendAdditiveFlag(bool additive) { _blendAdditiveFlag = additive; }

    // The next object id of the layer (0 when the layer is built);
    // publishObjectId hands it out and counts on.
    int getObjectId() const { return _objectId; }
    int publishObjectId() { return _objectId++; }

    // 0 stops the layer's update.
    virtual int getActiveFlg() const { return _activeFlg; }
    virtual void setActiveFlg(int active) { _activeFlg = active; }
    virtual bool getIsVisible() const { return _isVisible; }
    // The layer's particles are shown and hidden with it.
    void setIsVisible(bool visible);
    virtual EnumType getType() const { return _type; }
    virtual void setType(EnumType type) { _type = type; }
    // Opacity 0 to 255 and the offset of a sliding menu layer.
    virtual TimerFloat* getAlphaValue() const { return _alphaValue.get(); }
    virtual void setAlphaValue(TimerFloat* timer) { _alphaValue = timer; }
    virtual TimerVec2* getPositionValue() const { return _positionValue.get(); }
    virtual void setPositionValue(TimerVec2* timer) { _positionValue = timer; }
    // The menu layer leaves the scene when its fade reaches 0.
    virtual bool getRemoveSelfFlag() const { return _removeSelfFlag; }
    virtual void setRemoveSelfFlag(bool remove) { _removeSelfFlag = remove; }
    virtual bool getIsShaderColorDarkMask() const { return _isShaderColorDarkMask; }
    virtual void setIsShaderColorDarkMask(bool darkMask) { _isShaderColorDarkMask = darkMask; }
    // How many descendants the layer had when it was built.
    virtual int getInitChildrenCount() const { return _initChildrenCount; }
    virtual void setInitChildrenCount(int count) { _initChildrenCount = count; }
    // How many more frames a hidden menu layer updates its objects (-1:
    // always).
    virtual int getMenuWorkMargin() const { return _menuWorkMargin; }
    virtual void setMenuWorkMargin(int margin) { _menuWorkMargin = margin; }
    // True until the layer's first update.
    bool getFirstFrame() const { return _firstFrame; }

    // --- nodes -------------------------------------------------------------------------------
    // On a menu layer the node and its descendants first take the menu
    // camera's mask.
    using engine::Node::addChild;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;
    // Slides the layer to target over the seconds (a menu layer's move).
    using engine::Node::setPosition;
    void setPosition(const engine::Vec2& target, float seconds);
    // A tile map holds a node, or the layer holds an object.
    bool isExist() const;
    // The number of all descendants of the node.
    static int getCountChildrenRecursively(const engine::Node* node);

    // --- frame phases, run by the scene ---------------------------------------------------
    virtual void earlyUpdate(float dt);
    void update(float dt) override;
    virtual void lateUpdate(float dt);
    // Wrap the objects across a looping scene.
    virtual void loopVertical(bool fixedCamera);
    virtual void loopHorizontal(bool fixedCamera);
    // Rebuilds the object list from the creation list: higher priority
    // first, earlier created first among equals.
    void updateObjectPriority();

    // --- wall phase -------------------------------------------------------------------------
    // What a wall query hands each candidate node of another object.
    using WallCollisionCallback = std::function<void(CollisionNode*)>;
    // One worker's share of a threaded wall pass: every index i of the work
    // vector with i modulo the used-thread count equal to threadIndex. The
    // wall fields hold the query in progress on that worker.
    // On a cache line of its own: each worker writes its record at every
    // query and reads it at every pair.
    struct alignas(64) WallPassJob {
        int threadIndex = 0;
        const std::vector<Object*>* workList = nullptr;
        int begin = 0;
        int end = 0;
        float dt = 0;
        Object* wallCollisionObject = nullptr;
        const WallCollisionCallback* wallCollisionCallback = nullptr;
        // When each pass may run; shared by every record of the pass.
        WallPhaseOrder* order = nullptr;
    };
    // The job function of a worker in the wall pass.
    static void objectUpdateWallCollisionThread(ThreadManager::ThreadInfo* info);
    // A wall query of the object's wall node against the wall detections of
    // the groups it collides with; the callback gets the nodes of other
    // objects. The threaded form keeps the query in the calling worker's
    // job record (the layer's fields on any other thread); the plain form
    // always uses the layer's fields. A non-zero offset (layer space) asks
    // as if the object stood moved by it, without moving or refiling it.
    void updateThreadWallCollision(Object* object, const WallCollisionCallback& callback,
                                   const engine::Vec2& offset = engine::Vec2::ZERO);
    void updateWallCollision(Object* object, const WallCollisionCallback& callback);
    // The pair callback of every group wall detection.
    void callbackDetectionWallCollision(CollisionNode* a, CollisionNode* b);
    // The pair callbacks of the other detections (b's owner is the one
    // queried): an object touching a movable portal; an attack that may hit
    // an object; walls that may touch an object's walls.
    void callbackCommonCollision(CollisionNode* a, CollisionNode* b);
    void callbackGroupCollision(CollisionNode* a, CollisionNode* b);
    void callbackGroupRoughWallCollision(CollisionNode* a, CollisionNode* b);

    // A menu layer counts as shown while its rectangle meets the menu
    // scene's screens and it is not fully transparent.
    virtual bool isDisplay() const;

    // --- rendering, shaders and fades --------------------------------------------------------
    using ShaderList = std::vector<engine::RefPtr<Shader>>;
    // Remembers the shown layer in the render chain and applies the scene's
    // filter effects aimed at this layer (none without a chain).
    virtual void createShader(engine::Layer* layer);
    // Moves the pass of the kind to value over seconds, or adds one. Nothing
    // without a render chain.
    virtual void setShader(Shader::ShaderKind kind, float value, float seconds);
    virtual Shader* getShader(Shader::ShaderKind kind) const;
    // Fades the pass of the kind to 0; it leaves the chain in the update
    // after its fade ends at 0.
    virtual void removeShader(Shader::ShaderKind kind, float seconds);
    // Removes the passes whose fade-out ended; a dark mask stays while the
    // layer's viewport light is on (its flag clears either way).
    virtual void updateShader();
    const ShaderList& getRemoveShaderList() const { return *_removeShaderList; }
    // Takes the chain off the scene graph.
    virtual void removeRenderTexture();
    // A scene layer draws through its chain only when it needs one: a
    // shader (filter effects, shader commands, a viewport light's darkness)
    // or tiles, objects or players drawn in separate passes; else it is
    // drawn straight. The chain is made when first needed: true when the
    // layer has it. A layer its scene's plan draws without render textures
    // makes none; one the render textures' budget refuses then is drawn
    // straight, told once a scene, and asks again when next needed.
    virtual bool ensureRenderTexture();
    // Whether the layer may draw through a chain (a scene layer its scene's
    // plan keeps render textures for).
    bool mayHaveRenderTexture() const;
    // The base layer the scene shows on and the depth the layer's chain
    // shows at there (null when the scene leaves it); a chain made later
    // goes there too.
    void showOn(engine::Layer* baseLayer, int depth);
    // An additive layer shows its last pass with additive blending.
    void setBlendAdditiveRenderTextureSprite();
    // The render step: through the chain when it draws passes, else
    // directly; a visible layer appends its objects to renderList, which
    // the chains of the layers after it use.
    virtual void updateRenderer(float dt, const engine::Mat4* view, ObjectList& renderList, bool withMenu);
    // Fades the layer to alpha over seconds (at once for 0 s); with
    // removeSelf a menu layer leaves the scene when the fade reaches 0.
    virtual void setFade(float alpha, float seconds, bool removeSelf);
    bool isFadeout() const;
    bool isSlideout() const;
    // Images placed on the layer by object commands.
    void createSceneSprite(int imageId, int opacity, const engine::Vec2& position, float seconds);
    void removeSceneSprite(float seconds);
    const SceneSprite::SceneSpriteList& getSceneSpriteList() const { return _sceneSpriteList; }
    static void updateCascadeOpacityEnabled(engine::Node* node, bool enabled);
    // Whether the node's descendants outnumber budget (which is used up on
    // the way).
    static bool isChildrenCountOver(const engine::Node* node, int& budget);

    // --- appearance, disappearance and reappearance ------------------------------------------
    // Appear condition 1 always holds; 0 holds while the placed position is
    // in the current scene's camera view widened by the definition's tile
    // margin; any other never.
    bool checkObjectAppearCondition(const data::ScenePartObjectData* part) const;
    // By the definition's reappear condition: 0 once the initial position
    // has left the view and come back; 1 at once (the entry leaves the
    // scene-change list); 2 and 3 never.
    bool checkObjectReappearCondition(data::ObjectReappearData* reappearData);
    // Out of the view widened by the disappear margin, or out of HP, when
    // the definition asks for it.
    bool checkObjectDisappearCondition(Object* object) const;
    // Makes the placed object (nothing for a test-play-only definition).
    void appearObject(data::ScenePartObjectData* part);
    // Makes again an object that left no placed part to appear from.
    void reappearObject(data::ObjectReappearData* reappearData);
    // Makes a placed object from the state its scene left when it ended;
    // the caller adds it to the layer.
    engine::RefPtr<Object> createTakeoverStatesObject(ObjectTakeoverStatesData* state,
                                                      data::ScenePartObjectData* part);
    void addObject(Object* object);
    // Takes the object off the layer. Unless noReappear, or the object is a
    // connected one, records how it may come back by its definition's
    // reappear condition.
    void removeObject(Object* object, bool noReappear);
    // The placed part of this layer a reappear entry of this scene stands
    // for; null for none.
    data::ScenePartObjectData* getInitiallyPlacedScenePartObjectDataForReappearData(
        const data::ObjectReappearData* reappearData) const;
    // Whether the game manager's list holds an entry of this scene for the
    // part.
    bool checkNotReappearObject(const data::ScenePartObjectData* part) const;
    bool checkCommandReappearObject(const data::ScenePartObjectData* part) const;
    bool checkSceneChangeReappearObject(const data::ScenePartObjectData* part) const;
    // Every such entry leaves the command list; the first leaves the
    // scene-change list.
    void removeCommandReappearObject(const data::ScenePartObjectData* part);
    void removeSceneChangeReappearObject(const data::ScenePartObjectData* part);
    // The first scene-end take-over state of this scene, layer and part.
    ObjectTakeoverStatesData* getObjectTakeoverStatesAsScene(const data::ScenePartObjectData* part) const;
    bool checkObjectTakeoverStatesAsScene(const data::ScenePartObjectData* part) const;
    // A command brings back the deleted objects of a definition on this
    // layer, whatever their reappear condition.
    void reappearObjectByAction(int objectId);
    // A command enables and shows every object of a definition.
    void enableObjectByAction(int objectId);
    // Brings back the deleted objects whose reappear condition holds.
    virtual void createReappearObject();
    // A copy of an object carried from another scene, placed at position;
    // null for a test-play-only object or when none can be made.
    engine::RefPtr<Object> addOtherSceneObject(Object* source, const engine::Vec2& position);
    // A copy of a connected object carried from another scene with its
    // base, made by base's connect setting of the same id (base is the
    // base's copy on this layer) and placed at position; it stands for that
    // setting's object from then on. Null when none can be made.
    engine::RefPtr<Object> addOtherSceneConnectObject(ConnectObject* source, Object* base,
                                                      const engine::Vec2& position);
    // Removes every object without recording reappearance (the scene ends).
    virtual void end();

    // --- display order ------------------------------------------------------------------------
    // Reorders the children of the object-set node by the project's game
    // type; connected objects go right behind or in front of their owner.
    void updateObjectDispPriority();
    // By local z order, ascending; equal ones keep their order.
    static void sortObjectByLocalZOrder(ObjectList& objects);

    // --- parts built elsewhere ---------------------------------------------------------------
    virtual void createGroupCollisionDetections(bool withCommon);
    virtual void createGroupRoughWallCollisionDetections();
    virtual void createGroupWallCollisionDetections();
    // Registers the object with the layer's detections, replacing the
    // components it had; the layer then drives its update.
    virtual void addCollisionDetaction(Object* object);
    // The same for every object of the layer.
    void addCollisionDetection();

    // --- tile, slope and course queries ------------------------------------------------------
    // Read-only and lock-free: the wall workers call them during the wall
    // pass. Layer space, y up; tiles in map order, rows top to bottom.
    using TileList = std::vector<Tile*>;
    // Wall tiles in the cells of the rectangle from-to swept back by move,
    // and the limit tiles meeting it.
    TileList getCollisionTileList(const engine::Vec2& from, const engine::Vec2& to,
                                  const engine::Vec2& move) const;
    // Every tile whose quad overlaps the rectangle from (lower left) to
    // (upper right).
    TileList getCollisionTileOverlapList(const engine::Vec2& from, const engine::Vec2& to) const;
    // The same for the rectangle with top-left a and bottom-right b.
    TileList getCollisionTileOverlapMaskList(const engine::Vec2& a, const engine::Vec2& b) const;
    // Wall tiles whose rectangle meets the quad, and the limit tiles meeting
    // its bounds.
    TileList getCollisionTileList(const Vertex4& quad) const;
    // Every tile whose quad meets the quad.
    TileList getCollisionTile2List(const Vertex4& quad) const;
    // The slopes near the swept rectangle; the caller owns the list.
    std::unique_ptr<MtVector<Slope*>> getCollisionSlopeList(const engine::Vec2& from, const engine::Vec2& to,
                                                           const engine::Vec2& move) const;
    // The loop courses meeting the rectangle from-to (scene space). Plain
    // pointers: the wall pass asks from its workers, which take no references.
    std::vector<OthersLoopCourse*> getCollisionLoopCourseList(const engine::Vec2& from,
                                                              const engine::Vec2& to) const;
    // The physics parts and joints of the layer's scene records, built once
    // with the layer, and those of one object, built whenever it enters.
    virtual void createPhysicsObject(data::SceneData* sceneData);
    virtual void createPhysicsObjectWithObject(Object* object);
    // The controller the layer is drawn through, at that z order; false
    // when it cannot be made.
    virtual bool createRenderTexture(bool blendAdditive, int zOrder);

    // --- physics connections ------------------------------------------------------------------
    // A new node at the point (scene coordinates when convert) with an
    // immovable body that collides with nothing: the fixed end of a joint.
    engine::RefPtr<engine::Node> createStaticPhysicNode(const engine::Vec2& point, bool convert) const;
    // The first part of the list with the scene-parts id (the scan stops at
    // an empty slot); null for none.
    static PhysicsBase* getConnectedPhysicsPartsFromList(const PhysicsObjectList* parts, int scenePartsId);
    // The node a connection (id, sub id) names: with sub id -1 the physics
    // node of the placed object id (isObject then set true), else the part
    // id in extra or in the layer's list; with another sub id the part sub
    // id of the placed object id. Null for none.
    engine::Node* getConnectedTarget(int id, int subId, const PhysicsObjectList* extra, bool& isObject) const;
    // When node is a rope segment, the segment of the rope id at the point
    // index (c + 1, c the rope's point count, is the lower end of the last
    // segment), with the anchor and place of that end; node otherwise.
    static engine::Node* checkConnectToRope(engine::Node* node, int id, int pointIndex, engine::Vec2& anchor,
                                            engine::Vec2& position, const PhysicsObjectList* ropes,
                                            bool& isRope);
    // The place gains the origin of the object's player.
    static void getObjectAnchorAndPos(const Object* object, engine::Vec2& anchor, engine::Vec2& position);
    // The anchor turned clockwise by the degrees.
    static engine::Vec2 rotateAnchor(const engine::Vec2& anchor, float degrees);
    // Holds the two anchor points together (a pin and a limit of length 0,
    // the two bodies not colliding with each other).
    static void jointTwoConnectTarget(const ConnectTarget* first, const ConnectTarget* second);
    // Puts the object's physics part under the object's back physics node
    // (below the object's physics priority) or its front one.
    static void registDrawListForPhysicsPartsWithObjectByDrawPriority(Object* object, PhysicsBase* part);

    // --- physics joints and part builders ------------------------------------------------------
    // Each builder makes the part of one record (with object: a part of that
    // object), appends it to parts and adds its joints to the game's world.
    // Ends are resolved against parts, the layer's list and its objects.
    // A record with a value that is not finite builds nothing (logged).
    // The pin's marker; a pin with a lower end leaves its pair in pinned
    // for welding once every pin exists, one without makes its upper end
    // immovable.
    void createPinJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                        PhysicsObjectList& parts, Object* object, PinnedPhysicsList& pinned);
    // A chain of segments from end 1 through the points to end 2.
    void createRopeJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                         PhysicsObjectList& parts, Object* object);
    void createSpringJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                           PhysicsObjectList& parts, Object* object);
    void createAxisJoint(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                         PhysicsObjectList& parts, Object* object);
    // Explosion and attraction parts, children of the layer itself.
    void createExplode(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                       PhysicsObjectList& parts, Object* object);
    void createForce(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                     PhysicsObjectList& parts, Object* object);
    // Welds the two ends' bodies with five pins around the upper end's
    // world point, so that the pair moves as one piece.
    static void createPhysicsJointPin(const ConnectTarget* first, const ConnectTarget* second);
    // Each segment ignores what it overlaps: a connected node, and above
    // all the last wall tile found under it.
    void checkIgnoreRopeCollision(const ConnectRopeList& ropes, const ConnectedNodeList& connected) const;

protected:
    SceneLayer() = default;
    virtual bool init(Scene* scene, data::SceneData* sceneData, int layerId, bool portalMove,
                      bool blendAdditive, int startPointGroupIndex);
    virtual bool initMenu(Scene* scene, data::SceneData* sceneData, int layerId, const engine::Size& size,
                          bool blendAdditive);
    void initChildren();
    void initTileMapList(data::SceneData* sceneData, data::LayerData* layerData, bool isMenu,
                         const engine::Size& size);
    void initObject(data::SceneData* sceneData, int layerId, bool isMenu, bool portalMove,
                    int startPointGroupIndex);
    void initObjectList(data::SceneData* sceneData, int layerId, int sceneId, bool isMenu, bool portalMove,
                        int startPointGroupIndex);

private:
    // A connection end as the builders resolve it: the node (null when not
    // found), the offset from the node (the anchor before turning), the
    // node's place, and what kind of end it is.
    struct ResolvedEnd {
        engine::Node* target = nullptr;
        engine::Vec2 offset;
        engine::Vec2 position;
        bool isObject = false;
        bool isRope = false;
    };
    ResolvedEnd resolveConnection(int id, int subId, int x, int y, const PhysicsObjectList& parts,
                                  Object* object) const;
    // A record point: scene coordinates converted, or the object's base
    // rule (base.x + x, base.y - y).
    engine::Vec2 recordPoint(const engine::Vec2& point, data::SceneData* sceneData, Object* object) const;
    // A fixed anchor for an unconnected end, added to the layer.
    engine::Node* addStaticAnchor(const engine::Vec2& point, Object* object);
    // A part in the object-set node by display priority x 1000 + priority;
    // with an object, then also (when it has no parent) under the object.
    void placePart(PhysicsBase* part, Object* object);
    // Where an explosion or attraction stands and what it is fixed to.
    struct ForcePlacement {
        engine::Vec2 position;
        engine::Node* target = nullptr;
        engine::Vec2 anchor;
        float initAngle = 0.0f;
    };
    ForcePlacement placeForcePart(const data::PhysicsForceBaseData& record, data::SceneData* sceneData,
                                  const PhysicsObjectList& parts, Object* object) const;
    // A force part joins the layer, the parts and, with an object, the
    // object's parts.
    void addForcePart(PhysicsBase* part, PhysicsObjectList& parts, Object* object);
    // Builds an explosion or attraction (Part) from its Record, places it,
    // fixes it to its target and adds it; a part that cannot be built is
    // logged under its name.
    template <class Part, class Record>
    void createForcePart(data::PhysicsPartData* part, const char* key, const char* name,
                         data::SceneData* sceneData, int layerId, PhysicsObjectList& parts, Object* object);
    // The parts of one build after the disks and rectangles: pins first,
    // then the rest by type, then the welds of the pinned pairs.
    void buildJointsAndWeld(const std::vector<data::PhysicsPartData*>& pins,
                            const std::vector<data::PhysicsPartData*>& others, data::SceneData* sceneData,
                            PhysicsObjectList& parts, Object* object);

    // One candidate placement of a player character at a start point.
    struct StartPointObjectData {
        engine::RefPtr<data::ScenePartObjectData> part;
        int objectId = -1;
        int playerId = -1;
        int partIndex = 0;
    };
    using StartPointCandidates = std::vector<std::vector<StartPointObjectData>>;

    // Whether the layer's viewport light is switched on.
    bool isViewportLightOn() const;
    void applyFilterEffect(const data::FilterEffect& effect);
    bool initCommon(Scene* scene, data::SceneData* sceneData, int layerId, const engine::Size& size,
                    bool blendAdditive);
    int sceneId() const;
    bool isMenuScene() const;
    StartPointCandidates collectStartPoints(const ScenePartObjectList& parts, bool portalMove,
                                            int startPointGroupIndex) const;
    std::vector<StartPointObjectData> chooseStartPoints(const StartPointCandidates& candidates) const;
    engine::RefPtr<Object> createStartPointObject(const StartPointObjectData& chosen);
    engine::RefPtr<Object> createPlacedObject(data::ScenePartObjectData* part);
    void initPortals(data::SceneData* sceneData, int layerId);
    void initOthers(data::SceneData* sceneData, int layerId, bool isMenu);
    // Whether a camera test of the current scene sees the rectangle (scene
    // coordinates) widened by a margin of tiles; false without a current
    // scene or camera.
    bool isWithinCurrentCamera(const engine::Rect& rect, int marginTiles) const;
    // Object variable 20 of the kind plus 1 becomes the scene's count of the
    // kind, and the object takes it.
    void takeInstanceCount(Object* object, int objectId);
    void addViewportLightObject(Object* object);
    // The motion a carried copy shows: its action's own, else the one the
    // source shows.
    static int carriedMotionId(const Object& source);
    // Makes object (a connected copy, made by its setting) show the motion
    // of carriedMotionId(source).
    static void takeOverCarriedMotion(Object& object, const Object& source);
    // What a copy carried from another scene takes over from its source:
    // its parts' states, then its variables and switches (not its instance
    // ids) with the position variables at position.
    static void takeOverCarriedParts(Object& object, const Object& source, bool playerVisibility);
    static void takeOverCarriedPlayData(Object& object, const Object& source, const engine::Vec2& position);
    // The placed part appears when its condition holds, else waits.
    void appearOrWait(data::ScenePartObjectData* part);
    // What a deleted object leaves behind, by its reappear condition.
    void recordReappearance(Object* object);
    // --- detections ---
    engine::RefPtr<CollisionDetaction> makeDetection(const std::string& name,
                                                     CollisionDetaction::PairCallback callback);
    // The grown attack or wall area within which the object's queries of
    // the group or rough-wall detections find candidates; false when it has
    // none, so that the pair callbacks take none of its pairs.
    static bool attackReach(const Object* object, engine::Rect& reach);
    static bool wallReach(const Object* object, engine::Rect& reach);
    // The scene's height for the tile queries: the layer's own scene, or
    // the current scene.
    float ownSceneHeight() const;

    // --- frame update ---
    void appearWaitingObjects();
    void reappearDeletedObjects();
    // Whether a menu layer's objects sit this frame out (counts the margin
    // down).
    bool skipObjectsThisFrame();
    void updateObjects(float dt);
    void updateWallPhase(const ObjectList& sorted, int leading, float dt);
    // Fills the wall node table.
    void prepareWallPhase(const ObjectList& sorted);
    // The object's wall node (component 0): from the table during the wall
    // phase, else looked up by name.
    CollisionNode* wallNodeOf(const Object* object) const;
    void runFirstFrame(const ObjectList& work);
    void updateLayerParts(float dt);
    // The objects' area caches, over the worker pool unless an object lies
    // under another object's nodes.
    void refreshTimelineCaches() const;
    // Brings the transforms of the nodes above the objects' own nodes up to
    // date; false when an object or a player lies among them.
    bool settleObjectAncestors() const;
    void registerGroupDetections() const;
    void registerObject(Object* object, bool firstFrame) const;
    // The frame's registration queries of every object, the group ones over
    // the worker pool.
    void registerObjects(const ObjectList& objects) const;
    void registerObjectCommon(Object* object, bool firstFrame) const;
    void registerObjectGroups(Object* object, bool firstFrame) const;
    static void resetHitLists(Object* object);
    void updateMenuMoveAndFade(float dt);
    // The job record of the calling worker in the pass running; null on the
    // main thread or between passes.
    WallPassJob* currentWallPassJob() const;
    void wallQuery(Object* object, const WallCollisionCallback& callback, bool threaded,
                   const engine::Vec2& offset = engine::Vec2::ZERO);
    static void reportWallPair(const Object* object, const WallCollisionCallback* callback, CollisionNode* a,
                               CollisionNode* b);

    // An object ahead of its connections drawn behind it and before those
    // drawn in front, each recursively.
    void appendWithConnections(Object* object, std::vector<engine::Node*>& order,
                               std::unordered_set<const Object*>& placed) const;

    Scene* _scene = nullptr;
    engine::RefPtr<engine::Node> _tileMapNode;
    TileMapList _tileMapList;
    engine::RefPtr<changeRunningNode> _objectSetNode;
    engine::RefPtr<engine::Node> _objectFrontNode;
    engine::RefPtr<engine::Node> _additiveParticleNode;
    engine::RefPtr<data::LayerData> _layerData;
    ObjectList _objectList;
    ObjectList _createObjectList;
    ScenePartObjectList _uncreateObjectList;
    ReappearDataList _deleteObjectList;
    PortalList _portalObjectList;
    PhysicsObjectList _physicsObjectList;
    SlopeList _slopeList;
    LoopCourseList _loopCourseList;
    int _layerId = 0;
    engine::RefPtr<data::SceneData> _sceneData;
    DetectionList _groupCollisionDetections;
    engine::RefPtr<CollisionDetaction> _commonCollisionDetection;
    DetectionList _groupRoughWallCollisionDetections;
    DetectionList _groupWallCollisionDetections;
    bool _wallCollisionInit = false;
    bool _blendAdditive = false;
    engine::RefPtr<RenderTextureCtrl> _renderTexture;
    bool _blendAdditiveFlag = false;
    // The z order of the chain's first pass, and where the scene shows it
    // (cleared when the scene leaves the base layer).
    int _renderTextureZOrder = 0;
    engine::RefPtr<engine::Layer> _shownOn;
    int _shownDepth = 0;
    int _objectId = 0;
    int _activeFlg = 1;
    bool _isVisible = true;
    EnumType _type = EnumType::Scene;
    engine::RefPtr<TimerFloat> _alphaValue;
    engine::RefPtr<TimerVec2> _positionValue;
    bool _removeSelfFlag = false;
    bool _firstFrame = false;
    bool _isShaderColorDarkMask = false;
    // Shared with the end callbacks of fading shaders, which may outlive
    // the layer.
    std::shared_ptr<ShaderList> _removeShaderList = std::make_shared<ShaderList>();
    SceneSprite::SceneSpriteList _sceneSpriteList;
    int _initChildrenCount = 0;
    int _menuWorkMargin = -1;
    // The main thread's wall query; null between queries.
    Object* _wallCollisionObject = nullptr;
    const WallCollisionCallback* _detectWallCollisionFunc = nullptr;
    // Set while the group wall detections are the layer's own, whose pair
    // callback is callbackDetectionWallCollision.
    bool _wallPairsToLayer = false;
    // The job records of the pass running, by thread index; empty between
    // passes.
    std::vector<WallPassJob> _wallPassJobs;
    // Each object's wall node by its place in the update order (its thread
    // pass number), written before the wall phase and read by its queries;
    // empty between phases.
    struct WallPassNode {
        const Object* object = nullptr;
        CollisionNode* node = nullptr;
    };
    std::vector<WallPassNode> _wallPassNodes;
};

}  // namespace zerv
