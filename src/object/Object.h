#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "animation/Player.h"
#include "collision/MtVector.h"
#include "collision/ObjectCollision.h"
#include "data/EventTimer.h"
#include "data/ObjectData.h"
#include "data/ObjectReappearData.h"
#include "data/PlayObjectData.h"
#include "data/SceneData.h"
#include "data/ScenePartObjectData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsMaterial.h"
#include "object/ObjectAction.h"
#include "object/ObjectAfterImage.h"
#include "object/ObjectDamaged.h"
#include "object/ObjectLoopMove.h"
#include "object/ObjectMovement.h"
#include "object/ObjectSceneLoop.h"
#include "object/ObjectSilhouetteImage.h"
#include "object/ObjectTemplateMove.h"
#include "object/ObjectVisible.h"
#include "presentation/AudioInfo.h"
#include "presentation/ObjectEffect.h"
#include "scene/PhysicsBase.h"
#include "scene/Portal.h"

namespace engine {
class DrawNode;
class PhysicsBody;
class Renderer;
}  // namespace engine

namespace zerv {

class BasePlayer;
class CollisionComponent;
class CollisionNode;
class LimitTileSetList;
class ObjectCourseMove;
class Scene;
class SceneLayer;
class Slope;
class Tile;

namespace data {
class AnimationData;
class OthersSlopeData;
class TileData;
class DirectionData;
class MotionData;
class ObjectActionLinkData;
class ObjectCommandObjectCreateData;
class ObjectDisappearSettingData;
class ObjectPhysicsSettingData;
}  // namespace data

// A game object of the running scene: one placed or created instance of an
// object definition, living on one scene layer. It is an engine node whose
// only drawn child is its animation's display node (the player, named
// "player"); around it the object keeps its run-time state: its own play
// state (switches and variables), its actions and the current one, its
// movement model, its collision records and wall contacts, its relations to
// other objects, timers, effects and physics nodes.
//
// Positions are scene coordinates (y down, origin at the scene's top left);
// the player node lives in engine coordinates of its layer (y up) and is the
// authority: the object's position, scale, rotation and size are copies
// refreshed from it.
//
// Objects are made only through the replaceable factories. Every frame the
// layer drives each object through update, or through its three phases
// (before the wall pass, the wall pass, which may run on a worker thread,
// and after it), and its early and late updates. Removal goes through
// finalize, which leaves no reference to the object in any other object or
// manager.
//
// Members whose work belongs to parts not built yet answer neutral values
// and say so where they are declared.
class Object : public engine::Node {
public:
    // Bits of the overlap flag word.
    static constexpr int OVERLAP_EFFECT_TARGET_TILE = 1;
    static constexpr int OVERLAP_EFFECT_TARGET_OBJ = 2;
    static constexpr uint32_t DEFAULT_SCENE_PARTS_ID = 99999998;

    // How the wall correction is asked: no action change, the action
    // changed in setup, or it changed earlier in this frame and the
    // correction runs in the wall phase.
    enum class EnumChangeAction : int32_t {
        None = 0,
        Setup = 1,
        WallPhase = 2,
    };

    // The course-move state kept for a save slot.
    class CourseMoveLoadData : public engine::Ref {
    public:
        static engine::RefPtr<CourseMoveLoadData> create();
        CourseMoveLoadData() = default;
        CourseMoveLoadData(const CourseMoveLoadData&) = default;
        CourseMoveLoadData& operator=(const CourseMoveLoadData&) = default;

        virtual bool getIsFirst() const { return _isFirst; }
        virtual void setIsFirst(bool first) { _isFirst = first; }
        virtual float getMoveDist() const { return _moveDist; }
        virtual void setMoveDist(float distance) { _moveDist = distance; }
        virtual int getCurrentPointId() const { return _currentPointId; }
        virtual void setCurrentPointId(int id) { _currentPointId = id; }
        virtual int getCurrentPointIdx() const { return _currentPointIdx; }
        virtual void setCurrentPointIdx(int index) { _currentPointIdx = index; }
        virtual int getLoopCount() const { return _loopCount; }
        virtual void setLoopCount(int count) { _loopCount = count; }
        virtual bool getReverseMove() const { return _reverseMove; }
        virtual void setReverseMove(bool reverse) { _reverseMove = reverse; }
        virtual bool getReverseCourse() const { return _reverseCourse; }
        virtual void setReverseCourse(bool reverse) { _reverseCourse = reverse; }
        virtual engine::Vec2 getMove() const { return _move; }
        virtual void setMove(const engine::Vec2& move) { _move = move; }
        virtual engine::Vec2 getCurrentPos() const { return _currentPos; }
        virtual void setCurrentPos(const engine::Vec2& position) { _currentPos = position; }

    private:
        bool _isFirst = false;
        float _moveDist = 0.0f;
        int _currentPointId = 0;
        int _currentPointIdx = 0;
        int _loopCount = 0;
        bool _reverseMove = false;
        bool _reverseCourse = false;
        engine::Vec2 _move;
        engine::Vec2 _currentPos;
    };

    // A connected object to make again after a load: the instance id of the
    // object it was, and its connect setting.
    struct ConnectObjectLoadList {
        int instanceId = 0;
        int connectSettingId = 0;
    };

    // A connected object drawn right behind (lowerPriority) or right in front
    // of the object that keeps the record.
    class ConnectObjectDispPriority : public engine::Ref {
    public:
        static engine::RefPtr<ConnectObjectDispPriority> create(Object* object, bool lowerPriority);

        // Not retained: the connection keeps the object alive.
        Object* getObject() const { return _object; }
        bool getLowerPriority() const { return _lowerPriority; }

    private:
        ConnectObjectDispPriority(Object* object, bool lowerPriority)
            : _object(object), _lowerPriority(lowerPriority) {}

        Object* _object;
        bool _lowerPriority;
    };

    // A physics part the object touches: the contact normal and the part's
    // body. The physics contact callbacks keep these records.
    class HitPhysicsObjData : public engine::Ref {
    public:
        static engine::RefPtr<HitPhysicsObjData> create();
        ~HitPhysicsObjData() override;

        const engine::Vec2& getNormal() const { return _normal; }
        void setNormal(const engine::Vec2& normal) { _normal = normal; }
        engine::PhysicsBody* getPhysicsBody() const { return _physicsBody.get(); }
        void setPhysicsBody(engine::PhysicsBody* body);

    private:
        HitPhysicsObjData() = default;

        engine::Vec2 _normal;
        engine::RefPtr<engine::PhysicsBody> _physicsBody;
    };

    using ObjectList = std::vector<engine::RefPtr<Object>>;
    using ConnectObjectDispPriorityList = std::vector<engine::RefPtr<ConnectObjectDispPriority>>;
    using HitPhysicsObjList = std::vector<engine::RefPtr<HitPhysicsObjData>>;
    using ObjectActionList = engine::OrderedMap<int64_t, engine::RefPtr<ObjectAction>>;
    using TileWallList = std::vector<ObjectCollision::HitTileWall>;
    using ObjectPointerList = MtVector<Object*>;
    using SlopePointerList = MtVector<Slope*>;
    using ContactList = std::vector<engine::RefPtr<ObjectCollision::ObjectWallIntersectTemp>>;
    using PortalList = std::vector<engine::RefPtr<Portal>>;
    using DamagedList = std::vector<engine::RefPtr<ObjectDamaged>>;
    using ObjectEffectList = std::vector<engine::RefPtr<ObjectEffect>>;
    using PhysicsPartsList = std::vector<engine::RefPtr<PhysicsBase>>;
    using CommandList = std::vector<engine::RefPtr<data::ObjectCommandData>>;
    // The connect settings' switches, with the value each had when recorded.
    using SwitchInfoList = std::unordered_map<const data::PlaySwitchData*, bool>;
    using ConnectObjectLoadLists = std::vector<ConnectObjectLoadList>;

    // --- factories ---------------------------------------------------------------------
    // An object of a definition with its initial action (-1: the
    // definition's), position (scene coordinates), scale, rotation, move
    // direction, course and course point (-1 none) and motion (-1: the
    // action's); an object of a placement (objectId below 1: the placement's
    // definition); an object made again from what a deleted placed object
    // left. Null when the object cannot be made. Every object is made
    // through these pointers; each starts as the built-in creator below.
    using CreateFunc = engine::RefPtr<Object> (*)(SceneLayer* layer, int objectId, int initialActionId,
                                                  const engine::Vec2& position, const engine::Vec2& scale,
                                                  float rotation, int moveDirectionId, int courseId,
                                                  int coursePointId, int motionId);
    using CreateWithScenePartFunc = engine::RefPtr<Object> (*)(SceneLayer* layer,
                                                               data::ScenePartObjectData* placement,
                                                               int objectId);
    using CreateReappearDataFunc = engine::RefPtr<Object> (*)(SceneLayer* layer,
                                                              data::ObjectReappearData* reappearData);

    static CreateFunc create;
    static CreateWithScenePartFunc createWithSceneDataAndScenePartObjectData;
    static CreateReappearDataFunc createReappearData;
    static void setCreate(CreateFunc func) { create = func ? func : &_create; }
    static void setCreateWithSceneDataAndScenePartObjectData(CreateWithScenePartFunc func) {
        createWithSceneDataAndScenePartObjectData = func ? func : &_createWithSceneDataAndScenePartObjectData;
    }
    static void setCreateReappearData(CreateReappearDataFunc func) {
        createReappearData = func ? func : &_createReappearData;
    }
    static engine::RefPtr<Object> _create(SceneLayer* layer, int objectId, int initialActionId,
                                          const engine::Vec2& position, const engine::Vec2& scale,
                                          float rotation, int moveDirectionId, int courseId,
                                          int coursePointId, int motionId);
    static engine::RefPtr<Object> _createWithSceneDataAndScenePartObjectData(
        SceneLayer* layer, data::ScenePartObjectData* placement, int objectId);
    // The object made again with the arguments it was first made with and
    // its placement (looked up by the record's part id on the layer).
    static engine::RefPtr<Object> _createReappearData(SceneLayer* layer,
                                                      data::ObjectReappearData* reappearData);

    // Live objects: +1 when one is made, -1 when one is destroyed.
    static int getObjectCount() { return _objectCount; }

    ~Object() override;

    // --- engine node -------------------------------------------------------------------
    // The object's own scale (the player's when there is one).
    float getScaleX() const override;
    float getScaleY() const override;
    // Scene coordinates. The player moves to the position in engine
    // coordinates, each coordinate brought to the nearest 1/10000.
    void setPosition(float x, float y) override;
    void setPosition(const engine::Vec2& position) override;
    // Refreshed from the player when there is one.
    const engine::Vec2& getPosition() const override;
    // The size of the player's drawn node; (0, 0) without one.
    const engine::Size& getContentSize() const override;
    // The object's own visibility.
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    // The player's rotation; 0 without a player.
    float getRotation() const override;
    // The player is drawn only as part of its object.
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;
    // The three phases in order with the same step.
    void update(float dt) override;
    // Before the wall pass: the disabled and wait gates, the time step,
    // links and action change, commands, movement.
    virtual void objectUpdateBefore(float dt);
    // The wall correction of this frame's move (possibly on a worker).
    virtual void objectUpdateWallCollision(float dt);
    // The parts' updates and the write-back of the built-in variables.
    virtual void objectUpdateAfter(float dt);
    bool isVisible() const override;

    // --- creation ----------------------------------------------------------------------
    // Builds the whole object; false only when the action table cannot be
    // built.
    virtual bool init(SceneLayer* layer, int objectId, int initialActionId, const engine::Vec2& position,
                      const engine::Vec2& scale, float rotation, int moveDirectionId, int courseId,
                      int coursePointId, int motionId);
    virtual bool initWithSceneDataAndScenePartObjectData(SceneLayer* layer,
                                                         data::ScenePartObjectData* placement, int objectId);
    // One action per action of the definition and per common action
    // setting; always true.
    bool initObjectActionList(data::ObjectData* objectData);
    // The action with that id; else the first of the table; null for an
    // empty table.
    ObjectAction* getObjectAction(int id) const;
    // A new display node for the animation, replacing any other.
    Player* createPlayer(data::AnimationData* animationData);
    // What placing the object on a layer registers: collision detections,
    // object id, instance id and count, layer id, physics masks.
    void initialize(Scene* scene, SceneLayer* layer);
    // Detaches the object from every manager and every other object before
    // it leaves the scene; a second run changes nothing.
    virtual void finalize();

    // --- per frame ---------------------------------------------------------------------
    // Physics-driven objects, before the physics step.
    void earlyUpdate(float dt);
    // Late removal, play data timers, tile corners, effects by switches,
    // camera-fixed objects, overlap with objects in front.
    void lateUpdate(float dt);
    // Wrap the position into a looping scene.
    void loopVertical(bool fixedCamera);
    void loopHorizontal(bool showCopy);
    // This frame's scaled time step; the scheduler's time scale is never
    // touched.
    float updateDuration(float dt);
    // The scene's game-speed factor for this object.
    float getGameSpeed() const;
    void updateExecActionObjectCreate();
    void updateAsChildBefore(float step);
    void updateAsChild(float step);
    void clearCollision();
    bool isCollision() const;
    void updateCollision();

    // --- geometry ----------------------------------------------------------------------
    // Refreshes the position from the player, then moves by delta given in
    // engine orientation (y up).
    void addPosition(const engine::Vec2& delta);
    // Where the object is drawn (whole pixels), scene coordinates.
    virtual engine::Vec2 getDispPosition() const;
    void setScale(const engine::Vec2& scale);
    engine::Vec2 getCenterPosition() const;
    engine::Vec2 getCenterDispPosition() const;
    virtual engine::Vec2 getLeftDownPosition() const;
    engine::Vec2 getFootPosition() const;
    engine::Rect getRect() const;

    // --- identity and state ------------------------------------------------------------
    // Object variable 19, 13 and 7 as ints.
    int getInstanceId() const;
    int getPlayerId() const;
    int getAttackAttribute() const;
    // The start point's player id, else the player of the controller of
    // variable 22.
    int getControllerId() const;
    // Switch 6 (Disabled) on or force-disabled.
    virtual bool getDisabled() const;
    // Sets switch 6; returns the value it had.
    virtual bool setDisabled(bool disabled);
    bool isBullet() const;
    bool isInvincible() const;
    void setInputDirectionId(int direction);
    int getInputDirectionId() const { return _inputDirectionId; }
    int getInputDirectionIdOld() const { return _inputDirectionIdOld; }
    bool getBuriedInWallFlag() const { return _buriedInWallFlag; }
    void setBuriedInWallFlag(bool buried) { _buriedInWallFlag = buried; }
    // A buried state that lasts a number of updates; ignored while one runs.
    void setBuriedInWallFlag(bool buried, int frames);
    void updateBurieInWall();
    bool isBuriedInWall() const { return _buriedInWallFlag || _timedBuriedInWallFlag; }
    void setJumpAction(bool jumpAction);
    int getDispDirectionByCurrentDirectionData() const;
    // The direction the player shows turns with the angle.
    bool isAutoGeneration() const;
    void addConnectObjectDispPriority(Object* object, bool lowerPriority);
    virtual void removeConnectObjectDispPriority(Object* object);
    // Make the action current now (through setup); a jumpable one starts
    // its jump.
    virtual void playAction(int actionId, int moveDirectionId, int c);
    void playActionTemplateMove(int actionId, int moveDirectionId);
    // The action (or the animation) pauses for the seconds.
    void pauseAction(float seconds);
    void pauseAnimation(float seconds);
    // Queues the callback that finishes the set-up on the first update.
    void setUpdateOneshot(bool fromLoad);

    // --- directions ------------------------------------------------------------------------
    // Keypad digits; -1 none (0 for the display direction before the first).
    virtual int getMoveDirection() const { return _moveDirection; }
    void setMoveDirection(int direction);
    int getMoveDirectionOld() const { return _moveDirectionOld; }
    int getMoveDirectionBit() const;
    virtual int getDispDirection() const { return _dispDirection; }
    void setDispDirection(int direction);
    int getDispDirectionOld() const { return _dispDirectionOld; }
    int getDispDirectionBit() const;
    int getInitialMoveDirection() const { return _initialMoveDirection; }
    bool getFacingLeft() const { return _facingLeft; }
    // The display direction a direction record stands for (null: the one
    // the player shows); 0 for none.
    int calcDispDirection(data::DirectionData* direction) const;
    // The direction to move in so that, with the horizontal and vertical
    // speeds applied, the object moves along v's angle.
    engine::Vec2 directionCorrection(const engine::Vec2& v) const;

    // --- action switching ------------------------------------------------------------------
    // Switches the object to an action (below 0: the current one) with a
    // move direction (-1: the previous one) and an animation direction
    // (below 0: picked by the direction rules); the motion, the player, the
    // wall correction and the speeds change at once. Returns the current
    // action after the switch.
    virtual ObjectAction* setup(int actionId, int moveDirection, int directionId, bool takeOverInertia);
    // Hands the current action's speeds to the movement: at once, or eased
    // over object variable 31 seconds.
    void setupInertia(bool takeOverInertia);
    // The animation direction of a motion (below 0: the action's) for the
    // object's move and display directions; -1 when the animation lacks the
    // motion. May turn the display direction.
    int getAnimDirectionId(data::ObjectData* objectData, data::ObjectActionData* actionData, int motionId,
                           bool useCurrentMotion = false);
    // The direction record of the motion for the move bits while the
    // player shows current (null: none), before the motion's own choice.
    data::DirectionData* getDirectionData(int moveBits, int dispBits, data::MotionData* motion,
                                          data::DirectionData* current) const;
    // The bits of the direction the player shows; 0 for none.
    int getCurrentDirectionBit() const;
    // Turns the shown direction (or, for tank and car steering, the
    // movement) to a keypad direction.
    void setMoveAnimDispDirection(int direction);

    // --- movement flags ----------------------------------------------------------------
    bool getJumping() const { return _jumping; }
    void setJumping(bool jumping) { _jumping = jumping; }
    bool getFalling() const { return _falling; }
    // The falling flag before the last change is kept.
    void setFalling(bool falling);
    bool getFallingOld() const { return _fallingOld; }
    bool getJumpStart() const { return _jumpStart; }
    void setJumpStart(bool start) { _jumpStart = start; }
    bool getJumpMovable() const { return _jumpMovable; }
    void setJumpMovable(bool movable) { _jumpMovable = movable; }
    bool getJumpedInAction() const { return _jumpedInAction; }
    void setJumpedInAction(bool jumped) { _jumpedInAction = jumped; }
    // This frame's floor contact (any, tile, same-layer object, slope) and
    // the any-floor flag of the frame before; the movement sets them.
    bool getOnFloor() const { return _onFloor; }
    void setOnFloor(bool onFloor) { _onFloor = onFloor; }
    bool getOnFloorOld() const { return _onFloorOld; }
    void setOnFloorOld(bool onFloor) { _onFloorOld = onFloor; }
    bool getOnTileFloor() const { return _onTileFloor; }
    void setOnTileFloor(bool onFloor) { _onTileFloor = onFloor; }
    bool getOnObjectFloor() const { return _onObjectFloor; }
    void setOnObjectFloor(bool onFloor) { _onObjectFloor = onFloor; }
    bool getOnSlopeFloor() const { return _onSlopeFloor; }
    void setOnSlopeFloor(bool onFloor) { _onSlopeFloor = onFloor; }
    // The jump reached its top this frame.
    bool getJumpTop() const { return _jumpTop; }
    void setJumpTop(bool top) { _jumpTop = top; }
    // The running scene's gravity vector (engine orientation) and water
    // percent; zero without a scene.
    engine::Vec2 getSceneGravity() const;
    float getSceneWater() const;
    // Object switch 4 (the collision pass touched a portal).
    bool getPortalTouched() const;
    // The template move runs a bound move.
    bool isBoundTemplateMove() const { return _objectTemplateMove && _objectTemplateMove->isBoundMove(); }

    // --- state flags and counters ---------------------------------------------------------
    // The X/Y variables were written by a command or script this frame.
    bool isExternalValueXy() const { return _externalValueXy; }
    void setOverlapFlag(bool on, int bit);
    int getOverlapFlag() const { return _overlapFlag; }
    // The object's place in its layer's update order of this frame (written
    // by the layer before a threaded wall pass) is not the first.
    bool getWallCollisionUpdateOrder() const { return _wallCollisionUpdateOrder != 0; }
    void setWallCollisionUpdateOrder(int order) { _wallCollisionUpdateOrder = order; }
    // From the start of the before-update to the end of the after-update.
    bool getInUpdate() const { return _inUpdate; }
    // Results of the last playAction and playActionTemplateMove: 1 the
    // action stayed, 2 it changed; 0 none pending.
    int getPlayActionResult() const { return _playActionResult; }
    int getPlayActionTemplateMoveResult() const { return _playActionTemplateMoveResult; }
    void setPlayActionTemplateMoveResult(int result) { _playActionTemplateMoveResult = result; }
    // Set when this frame's collision lists must survive one clearing.
    bool getCollisionThisFrame() const { return _collisionThisFrame; }
    bool getWallCollisionFlag() const { return _wallCollisionFlag; }
    void setWallCollisionFlag(bool flag) { _wallCollisionFlag = flag; }
    // The bits of the view around the object (1 tiles, 2 objects) it cuts
    // into what covers it.
    int getAroundViewTargetMask() const { return _aroundViewTargetMask; }

    // --- guarded access ------------------------------------------------------------------
    std::mutex& getMutex() { return _mutex; }
    // Tries first, blocks only when busy.
    void lock();
    void unlock() { _mutex.unlock(); }
    // Wall passes that hold this object but have let go of its mutex for a
    // while to wait for another's. The object is then in the middle of their
    // work: others may read it but must not move it. Read and changed only
    // under the object's mutex.
    bool isHeldByWaitingPass() const { return _waitingPassCount > 0; }
    void addWaitingPass(int delta) { _waitingPassCount += delta; }

    // --- tile walls ------------------------------------------------------------------------
    static int getTileWallBit(const TileWallList& list);
    int getLinkConditionTileWallBit() const { return getTileWallBit(_linkConditionTileWall); }
    int getAheadTileWallBit() const { return getTileWallBit(_aheadTileWall); }

    // --- fields ----------------------------------------------------------------------------
    virtual const ConnectObjectDispPriorityList& getConnectObjectDispPriorityList() const {
        return _connectObjectDispPriorityList;
    }
    virtual void setConnectObjectDispPriorityList(ConnectObjectDispPriorityList list);
    virtual int getTileWallBit() const { return _tileWallBit; }
    // The layer's running number of the object. Not virtual: the collision
    // callbacks read it for every candidate pair, and a virtual call would
    // fetch the object's class line too.
    int getId() const { return _id; }
    virtual void setId(int id) { _id = id; }
    // The scene part that placed the object; 0 for none.
    virtual uint32_t getScenePartsId() const { return _scenePartsId; }
    virtual void setScenePartsId(uint32_t id) { _scenePartsId = id; }
    virtual data::SceneData* getSceneData() const { return _sceneData.get(); }
    virtual void setSceneData(data::SceneData* sceneData);
    // The placement record; null for an object made at run time.
    virtual data::ScenePartObjectData* getScenePartObjectData() const { return _scenePartObjectData.get(); }
    virtual void setScenePartObjectData(data::ScenePartObjectData* placement);
    virtual data::ObjectData* getObjectData() const { return _objectData.get(); }
    virtual void setObjectData(data::ObjectData* objectData);
    // What the object leaves behind to be made again after it is deleted.
    virtual data::ObjectReappearData* getObjectReappearData() const { return _objectReappearData.get(); }
    virtual void setObjectReappearData(data::ObjectReappearData* reappearData);
    virtual ObjectAction* getCurrentObjectAction() const { return _currentObjectAction.get(); }
    virtual void setCurrentObjectAction(ObjectAction* action);
    virtual const ObjectActionList& getObjectActionList() const { return _objectActionList; }
    virtual void setObjectActionList(ObjectActionList list);
    virtual ObjectMovement* getObjectMovement() const { return _objectMovement.get(); }
    virtual void setObjectMovement(ObjectMovement* movement);
    // Null when the object has no animation player. Setting another player
    // takes its concrete player as the base player.
    virtual Player* getPlayer() const { return _player.get(); }
    virtual void setPlayer(Player* player);
    // --- areas of the current frame (layer space, y up) -------------------------------------
    // Kinds: 0 wall, 1 hit, 2 attack, 3 connect. While an invincibility
    // period makes the hit areas attack, every attack query (2) also takes
    // the hit areas. Nothing (null, empty, false) without a base player or
    // while disabled.

    // Appends the quads of a kind from the player's cache, rebuilt under the
    // player's lock when stale (walls always); safe on the wall workers.
    virtual void getTimelineList(int kind, std::vector<Vertex4>& list) const;
    // The quad of one timeline by id (the kind does not narrow the search).
    virtual bool getTimeline(int kind, int timelineId, Vertex4& quad) const;
    // One quad per current timeline of the kind, from the base player's
    // offset, origin, inner rotation and scale; true when any was added.
    virtual bool getTimelineAreaList(int kind, std::vector<Vertex4>& list) const;
    // Rebuilds the player's cache of the kind (appending to it).
    void updateTimelineListCacheSingle(int kind);
    // A node covering the merged areas of the kind (4: every kind but
    // connect); null without a base player or while disabled.
    engine::RefPtr<engine::Node> getAreaNode(int kind) const;
    // One node per current timeline of the kind, tagged with its id.
    std::vector<engine::RefPtr<engine::Node>> getAreaArray(int kind) const;
    std::vector<engine::RefPtr<engine::Node>> getAreaArray(const engine::Vec2& offset, int kind) const;
    // The current area of a timeline in scene coordinates.
    engine::Rect getAreaRect(int timelineId) const;
    bool getAreaBackSide(int timelineId) const;
    // The player's inner player; not retained.
    virtual BasePlayer* getBasePlayer() const { return _basePlayer; }
    virtual void setBasePlayer(BasePlayer* basePlayer) { _basePlayer = basePlayer; }
    virtual int getPrevObjectActionId() const { return _prevObjectActionId; }
    virtual void setPrevObjectActionId(int id) { _prevObjectActionId = id; }
    // The motion being shown; -1 for none.
    virtual int getCurrentAnimMotionId() const { return _currentAnimMotionId; }
    virtual void setCurrentAnimMotionId(int id) { _currentAnimMotionId = id; }
    virtual int getTakeOverAnimMotionId() const { return _takeOverAnimMotionId; }
    virtual void setTakeOverAnimMotionId(int id) { _takeOverAnimMotionId = id; }
    virtual engine::Vec2 getPremoveObjectPosition() const { return _premoveObjectPosition; }
    virtual void setPremoveObjectPosition(const engine::Vec2& position) { _premoveObjectPosition = position; }
    virtual bool getJumpActionFlag() const { return _jumpActionFlag; }
    virtual void setJumpActionFlag(bool flag) { _jumpActionFlag = flag; }
    virtual bool getDisappearFlag() const { return _disappearFlag; }
    virtual void setDisappearFlag(bool flag) { _disappearFlag = flag; }
    virtual bool getForceDisabled() const { return _forceDisabled; }
    virtual void setForceDisabled(bool disabled) { _forceDisabled = disabled; }
    // The object's own play state; never null for a live object.
    virtual data::PlayObjectData* getPlayObjectData() const { return _playObjectData.get(); }
    virtual void setPlayObjectData(data::PlayObjectData* playObjectData);
    // The hit (attack, portal) record and the wall record.
    virtual ObjectCollision* getObjectCollision() const { return _objectCollision.get(); }
    virtual void setObjectCollision(ObjectCollision* collision);
    virtual ObjectCollision* getObjectWallCollision() const { return _objectWallCollision.get(); }
    virtual void setObjectWallCollision(ObjectCollision* collision);
    virtual engine::Vec2 getOldWallPosition() const { return _oldWallPosition; }
    virtual void setOldWallPosition(const engine::Vec2& position) { _oldWallPosition = position; }
    virtual engine::Vec2 getOldWallSize() const { return _oldWallSize; }
    virtual void setOldWallSize(const engine::Vec2& size) { _oldWallSize = size; }
    virtual void setTileWallBit(int bits) { _tileWallBit = bits; }
    virtual const TileWallList& getLinkConditionTileWall() const { return _linkConditionTileWall; }
    virtual void setLinkConditionTileWall(TileWallList list) { _linkConditionTileWall = std::move(list); }
    virtual const TileWallList& getAheadTileWall() const { return _aheadTileWall; }
    virtual void setAheadTileWall(TileWallList list) { _aheadTileWall = std::move(list); }
    virtual int getObjectWallBit() const { return _objectWallBit; }
    virtual void setObjectWallBit(int bits) { _objectWallBit = bits; }
    virtual int getObjectSameLayerWallBit() const { return _objectSameLayerWallBit; }
    virtual void setObjectSameLayerWallBit(int bits) { _objectSameLayerWallBit = bits; }
    virtual bool getChangeActionFlag() const { return _changeActionFlag; }
    virtual void setChangeActionFlag(bool flag) { _changeActionFlag = flag; }
    virtual engine::Vec2 getOldDispPos() const { return _oldDispPos; }
    virtual void setOldDispPos(const engine::Vec2& position) { _oldDispPos = position; }
    // This frame's scaled step in seconds.
    virtual float getDt() const { return _dt; }
    virtual void setDt(float dt) { _dt = dt; }
    // Set when the before-update ends early: the other phases skip their
    // work.
    virtual bool getReturnFlag() const { return _returnFlag; }
    virtual void setReturnFlag(bool flag) { _returnFlag = flag; }
    virtual int getSlopeBit() const { return _slopeBit; }
    virtual void setSlopeBit(int bits) { _slopeBit = bits; }
    virtual int getAheadSlopeBit() const { return _aheadSlopeBit; }
    virtual void setAheadSlopeBit(int bits) { _aheadSlopeBit = bits; }
    virtual int getLayerId() const { return _layerId; }
    virtual void setLayerId(int layerId) { _layerId = layerId; }
    // Before-updates since the object was made.
    virtual int getFrameCount() const { return _frameCount; }
    virtual void setFrameCount(int count) { _frameCount = count; }
    virtual const SwitchInfoList& getSwitchInfoCreateConnectObjectList() const {
        return _switchInfoCreateConnectObjectList;
    }
    virtual void setSwitchInfoCreateConnectObjectList(SwitchInfoList list) {
        _switchInfoCreateConnectObjectList = std::move(list);
    }
    virtual engine::Vec2 getReturnedPos() const { return _returnedPos; }
    virtual void setReturnedPos(const engine::Vec2& position) { _returnedPos = position; }
    // The objects that are a wall on each side; owned (a setter deletes the
    // list it replaces).
    virtual ObjectPointerList* getLeftWallObjectList() const { return _leftWallObjectList.get(); }
    virtual void setLeftWallObjectList(ObjectPointerList* list);
    virtual ObjectPointerList* getRightWallObjectList() const { return _rightWallObjectList.get(); }
    virtual void setRightWallObjectList(ObjectPointerList* list);
    virtual ObjectPointerList* getUpWallObjectList() const { return _upWallObjectList.get(); }
    virtual void setUpWallObjectList(ObjectPointerList* list);
    virtual ObjectPointerList* getDownWallObjectList() const { return _downWallObjectList.get(); }
    virtual void setDownWallObjectList(ObjectPointerList* list);
    virtual SlopePointerList* getSlopeTouchedList() const { return _slopeTouchedList.get(); }
    virtual void setSlopeTouchedList(SlopePointerList* list);
    virtual SlopePointerList* getPassableSlopeTouchedList() const { return _passableSlopeTouchedList.get(); }
    virtual void setPassableSlopeTouchedList(SlopePointerList* list);
    // 1/300 s of slope contact without a break.
    virtual float getSlopeTouchedFrame() const { return _slopeTouchedFrame; }
    virtual void setSlopeTouchedFrame(float frames) { _slopeTouchedFrame = frames; }
    virtual double getVariableAttackRate() const { return _variableAttackRate; }
    virtual void setVariableAttackRate(double rate) { _variableAttackRate = rate; }
    virtual const DamagedList& getDamagedList() const { return _damagedList; }
    virtual void setDamagedList(DamagedList list);
    // Contacts of this object's attack areas with others' hit areas, and
    // the other way round.
    virtual ContactList& getCollisionAttackHitList() { return _collisionAttackHitList; }
    virtual ContactList& getCollisionHitAttackList() { return _collisionHitAttackList; }
    virtual ObjectList& getAttackObjectList() { return _attackObjectList; }
    virtual bool getCollisionWallWallChecked() const { return _collisionWallWallChecked; }
    virtual void setCollisionWallWallChecked(bool checked) { _collisionWallWallChecked = checked; }
    virtual ObjectList& getCollisionWallWallList() { return _collisionWallWallList; }
    virtual PortalList& getCollisionPortalHitList() { return _collisionPortalHitList; }
    // The parent object; retained.
    virtual Object* getOwnParentObject() const { return _ownParentObject.get(); }
    virtual void setOwnParentObject(Object* parent);
    virtual ObjectList& getChildrenObjectList() { return _childrenObjectList; }
    virtual engine::Vec2 getOldPosition() const { return _oldPosition; }
    virtual void setOldPosition(const engine::Vec2& position) { _oldPosition = position; }
    virtual engine::Vec2 getOldPosition2() const { return _oldPosition2; }
    virtual void setOldPosition2(const engine::Vec2& position) { _oldPosition2 = position; }
    virtual engine::Vec2 getOldScale() const { return _oldScale; }
    virtual void setOldScale(const engine::Vec2& scale) { _oldScale = scale; }
    virtual engine::Size getOldSize() const { return _oldSize; }
    virtual void setOldSize(const engine::Size& size) { _oldSize = size; }
    virtual int getInitialActionId() const { return _initialActionId; }
    virtual void setInitialActionId(int id) { _initialActionId = id; }
    // During a frame the scaled value; between frames the object's own.
    virtual float getTimeScale() const { return _timeScale; }
    virtual void setTimeScale(float scale) { _timeScale = scale; }
    // The object's own time scale while a frame runs; -1 between frames.
    virtual float getTimeScaleTmp() const { return _timeScaleTmp; }
    virtual void setTimeScaleTmp(float scale) { _timeScaleTmp = scale; }
    virtual const ObjectList& getConnectObjectList() const { return _connectObjectList; }
    virtual void setConnectObjectList(ObjectList list);
    // This frame's scaled step in seconds.
    virtual double getDuration() const { return _duration; }
    virtual void setDuration(double duration) { _duration = duration; }
    // Its visibility with the invincibilities; null for none.
    virtual ObjectVisible* getObjectVisible() const { return _objectVisible.get(); }
    virtual void setObjectVisible(ObjectVisible* visible);
    virtual EventTimer* getTimerPauseAction() const { return _timerPauseAction.get(); }
    virtual void setTimerPauseAction(EventTimer* timer);
    virtual EventTimer* getTimerPauseAnimation() const { return _timerPauseAnimation.get(); }
    virtual void setTimerPauseAnimation(EventTimer* timer);
    // The template move it runs; null for none.
    virtual ObjectTemplateMove* getObjectTemplateMove() const { return _objectTemplateMove.get(); }
    virtual void setObjectTemplateMove(ObjectTemplateMove* move);
    virtual ObjectCourseMove* getObjectCourseMove() const { return _objectCourseMove.get(); }
    virtual void setObjectCourseMove(ObjectCourseMove* move);
    virtual ObjectLoopMove* getObjectLoopMove() const { return _objectLoopMove.get(); }
    virtual void setObjectLoopMove(ObjectLoopMove* move);
    virtual ObjectAfterImage* getObjectAfterImage() const { return _objectAfterImage.get(); }
    virtual void setObjectAfterImage(ObjectAfterImage* afterImage);
    // Set while the object is moved to another layer.
    virtual bool getRemoveLayerMoveFlag() const { return _removeLayerMoveFlag; }
    virtual void setRemoveLayerMoveFlag(bool flag) { _removeLayerMoveFlag = flag; }
    // Object-create commands waiting for their connection point.
    virtual const CommandList& getExecActionObjectCreateList() const { return _execActionObjectCreateList; }
    virtual void setExecActionObjectCreateList(CommandList list) {
        _execActionObjectCreateList = std::move(list);
    }
    virtual engine::Node* getFrontPhysicsNode() const { return _frontPhysicsNode.get(); }
    virtual void setFrontPhysicsNode(engine::Node* node);
    virtual engine::Node* getBackPhysicsNode() const { return _backPhysicsNode.get(); }
    virtual void setBackPhysicsNode(engine::Node* node);
    virtual engine::Vec2 getParentFollowPosOffset() const { return _parentFollowPosOffset; }
    virtual void setParentFollowPosOffset(const engine::Vec2& offset) { _parentFollowPosOffset = offset; }
    // The connection point of the parent the object follows; -1 for none.
    virtual int getParentFollowConnectId() const { return _parentFollowConnectId; }
    virtual void setParentFollowConnectId(int id) { _parentFollowConnectId = id; }
    virtual engine::Vec2 getObjectPosInCamera() const { return _objectPosInCamera; }
    virtual void setObjectPosInCamera(const engine::Vec2& position) { _objectPosInCamera = position; }
    virtual const ObjectEffectList& getObjectEffectList() const { return _objectEffectList; }
    virtual void setObjectEffectList(ObjectEffectList list);
    virtual ObjectSceneLoop* getObjectSceneLoop() const { return _objectSceneLoop.get(); }
    virtual void setObjectSceneLoop(ObjectSceneLoop* loop);
    virtual bool getLateRemove() const { return _lateRemove; }
    virtual void setLateRemove(bool remove) { _lateRemove = remove; }
    // A game-speed change driven by this object (hit-stop).
    virtual float getHitStopGameSpeed() const { return _hitStopGameSpeed; }
    virtual void setHitStopGameSpeed(float speed) { _hitStopGameSpeed = speed; }
    virtual bool getHitStopExecuting() const { return _hitStopExecuting; }
    virtual void setHitStopExecuting(bool executing) { _hitStopExecuting = executing; }
    virtual float getHitStopFrame() const { return _hitStopFrame; }
    virtual void setHitStopFrame(float frame) { _hitStopFrame = frame; }
    virtual float getHitStopEffectDuration() const { return _hitStopEffectDuration; }
    virtual void setHitStopEffectDuration(float duration) { _hitStopEffectDuration = duration; }
    virtual bool getHitStopParent() const { return _hitStopParent; }
    virtual void setHitStopParent(bool parent) { _hitStopParent = parent; }
    virtual bool getHitStopChild() const { return _hitStopChild; }
    virtual void setHitStopChild(bool child) { _hitStopChild = child; }
    virtual const ConnectObjectLoadLists& getConnectObjectLoadList() const { return _connectObjectLoadList; }
    virtual void setConnectObjectLoadList(ConnectObjectLoadLists list) {
        _connectObjectLoadList = std::move(list);
    }
    virtual CourseMoveLoadData* getCourseMoveLoadData() const { return _courseMoveLoadData.get(); }
    virtual void setCourseMoveLoadData(CourseMoveLoadData* loadData);
    // Wait counter in 1/300 s: positive waits that long, negative holds the
    // object until set to 0 or more.
    virtual int getWaitDuration300() const { return _waitDuration300; }
    virtual void setWaitDuration300(int duration) { _waitDuration300 = duration; }
    // The keypad direction bit (1 << d) of this frame's move from the
    // position before the move: eight sectors of 45 degrees, 0 when the
    // object did not move. Computed once a frame (the before-update sets
    // the stored bit to -1) and kept.
    virtual int getPortalMoveDispBit() const;
    virtual void setPortalMoveDispBit(int bits) { _portalMoveDispBit = bits; }
    virtual bool getIsPortalWarped() const { return _isPortalWarped; }
    virtual void setIsPortalWarped(bool warped) { _isPortalWarped = warped; }
    virtual int getWarpedTransitionPortalId() const { return _warpedTransitionPortalId; }
    virtual void setWarpedTransitionPortalId(int id) { _warpedTransitionPortalId = id; }
    // The scene the object was first placed in; -1 for none.
    virtual int getSceneIdOfFirstCreated() const { return _sceneIdOfFirstCreated; }
    virtual void setSceneIdOfFirstCreated(int sceneId) { _sceneIdOfFirstCreated = sceneId; }
    virtual bool getNeedAbsorbToTileCorners() const { return _needAbsorbToTileCorners; }
    virtual void setNeedAbsorbToTileCorners(bool need) { _needAbsorbToTileCorners = need; }
    virtual engine::PhysicsMaterial getPhysicsMaterial() const { return _physicsMaterial; }
    virtual void setPhysicsMaterial(const engine::PhysicsMaterial& material) { _physicsMaterial = material; }
    virtual engine::Vec2 getPhysicsOffset() const { return _physicsOffset; }
    virtual void setPhysicsOffset(const engine::Vec2& offset) { _physicsOffset = offset; }
    virtual engine::Size getPhysicsSize() const { return _physicsSize; }
    virtual void setPhysicsSize(const engine::Size& size) { _physicsSize = size; }
    // The physics parts the object touches, as the contact callbacks record
    // them.
    virtual HitPhysicsObjList& getHitPhysicsObjList() { return _hitPhysicsObjList; }
    virtual const HitPhysicsObjList& getHitPhysicsObjList() const { return _hitPhysicsObjList; }
    virtual PhysicsPartsList& getPhysicsPartsList() { return _physicsPartsList; }
    // The node that carries the object's physics body; null for none.
    virtual engine::Node* getphysicsNode() const { return _physicsNode.get(); }
    virtual void setphysicsNode(engine::Node* node);
    virtual engine::Vec2 getPhysicsNodeOldPosition() const { return _physicsNodeOldPosition; }
    virtual void setPhysicsNodeOldPosition(const engine::Vec2& position) {
        _physicsNodeOldPosition = position;
    }
    virtual engine::Vec2 getCollisionPushBackVec() const { return _collisionPushBackVec; }
    virtual void setCollisionPushBackVec(const engine::Vec2& vector) { _collisionPushBackVec = vector; }
    virtual engine::DrawNode* getTransparentMaskNode() const { return _transparentMaskNode.get(); }
    virtual void setTransparentMaskNode(engine::DrawNode* node);
    virtual ObjectSilhouetteImage* getSilhouetteNode() const { return _silhouetteNode.get(); }
    virtual void setSilhouetteNode(ObjectSilhouetteImage* node);
    // What a scene layer's render chain draws of the object in its tile
    // pass (bit 1) or object pass (bit 2): the transparent mask or the
    // silhouette copy, when the view targets that pass and the object is
    // covered by something of that kind.
    virtual bool isTransparentMaskSilhouette(int bit) const;
    virtual void drawTransparentMaskNode(engine::Renderer* renderer, const engine::Mat4& transform, int bit);
    virtual void drawSilhouette(engine::Renderer* renderer, const engine::Mat4& transform, int bit);
    // The player is drawn.
    virtual bool getPlayerVisible() const { return _playerVisible; }
    virtual void setPlayerVisible(bool visible) { _playerVisible = visible; }

    // The object's place in this frame's update order, written by the layer
    // before a threaded wall pass; object locks take objects in its order.
    int getThreadPassNumber() const { return _threadPassNumber; }
    void setThreadPassNumber(int number) { _threadPassNumber = number; }
    // The collision component of that kind (0 to 4) the object carries, or
    // null: kept by the components as they are added and removed, so the
    // layer's per-frame filings and queries find them without a lookup by
    // name.
    CollisionComponent* getCollisionComponent(int kind) const {
        return kind >= 0 && kind < COLLISION_COMPONENT_KINDS ? _collisionComponents[static_cast<size_t>(kind)]
                                                             : nullptr;
    }
    void setCollisionComponent(int kind, CollisionComponent* component) {
        if (kind >= 0 && kind < COLLISION_COMPONENT_KINDS) _collisionComponents[static_cast<size_t>(kind)] = component;
    }
    // Set by the object's own before-update when its hit lists must survive
    // the layer's next reset; the reset clears it instead.
    bool getKeepCollisionLists() const { return _keepCollisionLists; }
    void setKeepCollisionLists(bool keep) { _keepCollisionLists = keep; }
    // Refreshes the player's transform caches on the main thread, so the
    // wall workers read areas without writing shared nodes.
    // Clears and rebuilds the player's wall (when the definition uses wall
    // areas), hit and attack caches.
    void updateTimelineListCache();
    static void updateTimelineListCache(const ObjectList& objects);
    // The first current timeline with that id has areas in its definition
    // and is valid now.
    virtual bool existsArea(int timelineId) const;
    // Set by the hit pass: an attack of the object touched a target that
    // was not invincible, or it took portals; the gravity step reads it.
    bool getHitThisFrame() const { return _hitThisFrame; }
    void setHitThisFrame(bool hit) { _hitThisFrame = hit; }
    // Applies an attacker's attack to the object: the damage of its damage
    // settings (or the default damage when none applies), the HP change,
    // the damaged states and the hit-stop. A child that passes damage on
    // hands the whole attack to its parent.
    virtual void damaged(Object* attacker);
    // Whether other may attack the object: not the parent a child is
    // protected from, and not an object about to be removed.
    bool checkAttackableObject(const Object* other) const;

    // Non-virtual fields.
    SceneLayer* getSceneLayer() const { return _sceneLayer; }
    void setSceneLayer(SceneLayer* layer) { _sceneLayer = layer; }
    // The restriction areas of the object's move restriction settings.
    LimitTileSetList* getLimitTileSetList() const { return _limitTileSetList.get(); }
    void setLimitTileSetList(std::unique_ptr<LimitTileSetList> list);

    // --- player input and wall correction ------------------------------------------------------
    // The held keys of a player-group object's controller become its move
    // direction and its movement's direction (normal steering) or input
    // direction (tank and car); the Normal and TankCar forms return the
    // keypad direction found (-1 none).
    virtual void updateInputPlayer();
    int updateInputPlayerMoveNormal();
    int updateInputPlayerMoveTankCar();
    // A second key set of the move-display-direction setting turns the
    // display direction.
    virtual void updateInputPlayerDirection();
    // Corrects the move from the engine position (x, y) against walls and
    // takes the contacts; may run on a worker thread.
    virtual void wallCollisionCorrection(float x, float y, EnumChangeAction kind);
    // The objects of the side lists and the tiles of the tile-wall vectors
    // are kept alive from one after-update (retain) to the next: release
    // (start of the before-update) only hands the references over to be
    // dropped at that after-update, on the main thread.
    void retainWallObjectList();
    void autoReleaseWallObjectList();
    // Take over new side lists (the non-null entries) and tile-wall vectors
    // (a null vector stays as it is). Inside an update no reference changes.
    void autoReleaseRetainWallObjectList(ObjectPointerList* left, ObjectPointerList* right,
                                         ObjectPointerList* up, ObjectPointerList* down);
    void autoReleaseRetainTileWallList(const TileWallList* linkCondition, const TileWallList* ahead);
    // The wall query's candidate: an object of this layer whose group this
    // object collides with joins the wall record.
    void callbackDetactionWallCollision(CollisionNode* node);
    // Takes this object out of the wall records of the scene's objects.
    void removeDetactionWallCollision();
    // Marks the gimmick tiles under the object's centre as overlapped.
    void updateTileGimmickHitCenterPos();
    // Offers the object to the portals it touched, until one takes it.
    virtual void updatePortalActivation();
    // The movement's tile modifiers go back at the end of the next frame
    // they are not held; the wall move stops.
    void resetWallMoveValues();
    // One object raises at most one tile touch count a frame: set when it
    // has, cleared at the start of its frame.
    bool getTileTouchCounted() const { return _tileTouchCounted; }
    void setTileTouchCounted(bool counted) { _tileTouchCounted = counted; }
    // A gimmick of the wall pass asks for the object's removal, or for the
    // part of its HP adjustment that reads other objects. The pass may run
    // on a worker thread, so both wait for applyWallGimmickResults, which
    // the main thread calls after the wall phase.
    void requestWallGimmickRemoval() { _wallGimmickRemoval = true; }
    bool getWallGimmickRemovalRequested() const { return _wallGimmickRemoval; }
    void requestWallGimmickAdjust() { _wallGimmickAdjust = true; }
    void applyWallGimmickResults();
    // Whether the HP change of the tile (when given) or else of the slope
    // is due now: once a frame for each tile cell or slope, or once a
    // period while the object stays on it. Runs in the object's wall pass.
    bool isHpChangeTrigger(const Tile* tile, const data::TileData* tileData, const Slope* slope,
                           const data::OthersSlopeData* slopeData);

    // --- relations ------------------------------------------------------------------------
    // Adopts the child (nothing when it is already a child): the child
    // follows this object at the offset, or at its connection point
    // connectId (-1 none).
    void addChildObject(Object* child, const engine::Vec2& offset, int connectId);
    void removeChildObject(Object* child);
    // Leaves the old parent's children and takes the new parent and how to
    // follow it; the new parent's list is addChildObject's work.
    void changeParentObject(Object* parent, const engine::Vec2& offset, int connectId);
    // Records the current values of the connect settings' switches; a
    // switch still at its recorded value makes no change in the next
    // checkCreateConnectObject.
    void getSwitchInfoCreateConnectObject();
    void removeAfterimage();
    // Drop the first contact record naming other, and other from the
    // wall-touching list.
    void removeCollisionHitAttack(const Object* other);
    void removeCollisionAttackHit(const Object* other);
    void removeCollisionWallWall(const Object* other);
    // The candidate of a wall-touching query joins the wall-touching list.
    void callbackDetectionWallCollision(CollisionNode* node);
    // The objects whose wall areas touch this object's wall areas on a
    // side, once a frame.
    void updateCollisionWallWallList();

    // --- work of other parts ---------------------------------------------------------------
    // What the object asks of other parts of the runtime. A member whose
    // part is not built yet answers a neutral value or does nothing and
    // says "Not built yet" in its own comment.

    // Takes the object out of the scene in its fixed order. With
    // byDisappearSetting, an object whose definition has a disappear
    // setting first runs it (its commands are queued, other objects may
    // lose HP) and leaves at a later call.
    virtual void removeSelf(bool byDisappearSetting, bool noReappearRecord);
    // Display-direction variable 37: the display direction's angle is
    // written to it; a value written by a command or script turns the
    // object (one step either way for the current angle plus or minus 1).
    virtual void updateDisplayDirectionVariable();
    virtual void retrieveDisplayDirectionVariable();
    // Drops the HP-change triggers not touched since the last refresh and
    // clears the touched marks of the others.
    void refreshHpChangeTrigger();
    // Moves the object so that the corner of its wall (else hit) area
    // nearest to a tile corner lies on it.
    virtual void absorbToTileCorners();
    // Makes or removes the connected objects by their settings' switches
    // (through ConnectObject::create). force (or the first frame) makes the
    // settings without a switch; keepUnswitched leaves them alone.
    virtual void checkCreateConnectObject(bool force, bool keepUnswitched);
    virtual void unconnectAllConnectObject();
    // Pushes a player-group object's wall rectangle back into the scene's
    // limit area; a rectangle larger than the area is not pushed.
    void changePositionInLimitArea(data::SceneData* sceneData);
    // Visibility with blinking: the damaged states, the visible timer and
    // the invincibilities decide whether the object shows this frame.
    void updateVisible(float dt);
    // The physics body: made (create) or kept in step (the body follows
    // the object, or the object follows the body).
    void setupPhysicsBody(bool create);
    // The body of the physics node takes the layer's category and collision
    // bit.
    virtual void setPhysicsBitMask(int layerId, int sceneId);
    // The body of the physics node takes the mask as its category and
    // collision masks.
    virtual void setPhyiscBitMask(int mask);
    // The physics parts attached to the object leave the layer; the
    // object's physics nodes go.
    void removeAllPhysicsParts();
    // The physics parts attached to the object and its fixed anchors leave
    // the layer; its own physics nodes stay.
    void removeAttachedPhysicsParts();
    // The view cut into what covers the object: the target mask and the
    // silhouette copy or the transparent mask node.
    void setUpArroundCharacterView();
    // Makes the objects of an object-create command at this object, at one
    // of its connection points or at the objects it has locked on to.
    virtual void execActionObjectCreate(data::ObjectCommandData* command);
    // The particles that follow the object (-2: every particle id) are
    // removed, or their emitters stop (detach: they stop following).
    virtual void removeParticles(int particleId);
    virtual void stopEmitteParticles(int particleId, bool detach);

    // --- sounds played on behalf of the object ------------------------------------------------
    // The object keeps each playing instance by sound id until it finishes
    // or the object stops it; a sound effect id keeps only its newest
    // instance. The short forms use the sound's own settings (BGM loops).
    using SoundList = AudioManager::SoundList;
    virtual void playBgmObject(int id);
    virtual void playBgmObject(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds,
                               float startSeconds);
    virtual void playSeObject(int id);
    virtual void playSeObject(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds,
                              float startSeconds);
    virtual void playVoiceObject(int id);
    virtual void playVoiceObject(int id, bool loop, int volume, int pan, int pitch, float fadeSeconds,
                                 float startSeconds);
    void addBgmList(AudioManager::AudioInfo* info);
    void addSeList(AudioManager::AudioInfo* info);
    void addVoiceList(AudioManager::AudioInfo* info);
    virtual void stopBgmObject(int id, float fadeSeconds);
    virtual void stopSeObject(int id, float fadeSeconds);
    virtual void stopVoiceObject(int id, float fadeSeconds);
    virtual void stopAllBgmObject(float fadeSeconds);
    virtual void stopAllSeObject(float fadeSeconds);
    virtual void stopAllVoiceObject(float fadeSeconds);
    const SoundList& getBgmList() const { return _bgmList; }
    const SoundList& getSeList() const { return _seList; }
    const SoundList& getVoiceList() const { return _voiceList; }

protected:
    Object();

    // Writes a built-in variable that mirrors object state by the
    // write-back rule: a value a command or script left pending wins over
    // the computed one. Returns whether a pending value was taken, and the
    // value the variable holds.
    bool writeBackVariable(data::EnumObjectSystemVariable id, double computed, double* result);

    // A base player to read areas from, and not disabled.
    bool hasAreaSource() const;
    // The hit areas act as attack areas (an invincibility period says so).
    bool isWallAreaAttack() const;

private:
    // A scene position converted to engine coordinates and back with the
    // object's scene data.
    engine::Vec2 toEngine(const engine::Vec2& scenePosition) const;
    engine::Vec2 toScene(const engine::Vec2& enginePosition) const;
    // Pieces of the physics body and of the view around the object.
    void makePhysicsBody(const data::ObjectPhysicsSettingData& setting);
    void addWallBoxes(engine::PhysicsBody& body, bool logRefused) const;
    bool aroundViewPassApplies(int target) const;
    // Pieces of the object-create command and of the sound lists.
    engine::Vec2 createPositionAt(const data::ObjectCommandObjectCreateData& command, Object& target,
                                  bool* found) const;
    void setUpCreatedObject(const data::ObjectCommandObjectCreateData& command, Object& made);
    enum class SoundKind { Bgm, Se, Voice };
    SoundList& soundList(SoundKind kind);
    void addSoundList(SoundKind kind, AudioManager::AudioInfo* info);
    void stopSoundObject(SoundKind kind, int id, float fadeSeconds);
    // Every instance lets go of the object (its release, or a stop).
    void releaseSoundLists();
    // The object's scale and base-player origin that place its centre and
    // rectangle.
    void centreTerms(engine::Vec2* scale, engine::Vec2* origin) const;
    // Steps of init.
    void initMoveDirection(int moveDirectionId, int* angleDirection);
    void initPlayerAndPlacement(int motionId, const engine::Vec2& position, const engine::Vec2& scale,
                                float rotation);
    void initMovement(int moveDirectionId);
    void initLimitTileSets();
    // Pieces of the action switch: the object's animation (the player's,
    // else the definition's); a play that keeps the concrete player's fixed
    // frame and follows a replaced concrete player; what the movement takes
    // over from a new action.
    data::AnimationData* animationData() const;
    void playKeepingFixedFrame(int motionId, int directionId, bool keepTime);
    void switchMovementToAction(const data::ObjectActionData& actionData, bool takeOverMotion, bool motionChanged,
                                bool takeOverInertia);
    // Pieces of the before-update.
    bool passesDisabledAndWaitGates(float dt);
    void recreateConnectObjectsAfterLoad();
    void runUpdateOneshot();
    void switchOffPortalTouched();
    void runActionClockAndCommands(float step);
    void moveByMovement(float step, bool follow, bool affected);
    // Pieces of the after-update and late update.
    void writeBackPositionAndScale(bool follow, bool affected);
    void writeVelocityVariables();
    // Shows an effect setting's effect or particles when its switch turns
    // on and stops them when it turns off.
    void updateEffectsBySwitches();
    void showEffectBySwitch(ObjectEffect& effect, const data::ObjectEffectSettingData& setting);
    void stopEffectBySwitch(ObjectEffect& effect) const;
    // Lets go of what the effect settings show; the managers own it.
    void releaseEffectsBySwitches();
    void updateOverlapWithObjectsInFront();
    bool switchValue(bool objectSwitch, int switchId) const;
    engine::Rect overlapRect() const;
    bool hasPhysicsSetting() const;
    bool isFollowConnectedPhysics() const;
    bool isPhysicsAffected() const;
    bool isOnMenuLayer() const;
    // Player input and wall correction helpers: a keypad direction from
    // four keys (up, down, left, right) by the first matching row; whether
    // the move keys are read now; FreeMove of a player-group object; drop
    // every wall-list reference (when the object leaves).
    int directionFromKeys(const std::array<int, 4>& keys, bool negativeNeverHeld) const;
    bool readsMoveKeys(const data::ObjectActionData& actionData) const;
    bool isFreeMovingPlayer() const;
    void releaseWallReferences();
    // The disappear setting's stage of removeSelf: its commands join the
    // current action, other objects may lose HP, and the flag is set.
    void startDisappearing();
    void decrementOthersHp(const data::ObjectDisappearSettingData& setting);
    Scene* currentScene() const;

    static int _objectCount;

    // Fields with accessors.
    ConnectObjectDispPriorityList _connectObjectDispPriorityList;
    int _tileWallBit = 0;
    int _id = 0;
    uint32_t _scenePartsId = 0;
    engine::RefPtr<data::SceneData> _sceneData;
    engine::RefPtr<data::ScenePartObjectData> _scenePartObjectData;
    engine::RefPtr<data::ObjectData> _objectData;
    engine::RefPtr<data::ObjectReappearData> _objectReappearData;
    engine::RefPtr<ObjectAction> _currentObjectAction;
    ObjectActionList _objectActionList;
    engine::RefPtr<ObjectMovement> _objectMovement;
    engine::RefPtr<Player> _player;
    BasePlayer* _basePlayer = nullptr;
    int _prevObjectActionId = -1;
    int _currentAnimMotionId = -1;
    int _takeOverAnimMotionId = -1;
    engine::Vec2 _premoveObjectPosition;
    bool _jumpActionFlag = false;
    bool _disappearFlag = false;
    bool _forceDisabled = false;
    engine::RefPtr<data::PlayObjectData> _playObjectData;
    engine::RefPtr<ObjectCollision> _objectCollision;
    engine::RefPtr<ObjectCollision> _objectWallCollision;
    engine::Vec2 _oldWallPosition;
    engine::Vec2 _oldWallSize;
    TileWallList _linkConditionTileWall;
    TileWallList _aheadTileWall;
    int _objectWallBit = 0;
    int _objectSameLayerWallBit = 0;
    bool _changeActionFlag = false;
    engine::Vec2 _oldDispPos;
    float _dt = 0.0f;
    bool _returnFlag = false;
    int _slopeBit = 0;
    int _aheadSlopeBit = 0;
    int _layerId = -1;
    int _frameCount = 0;
    SwitchInfoList _switchInfoCreateConnectObjectList;
    engine::Vec2 _returnedPos;
    std::unique_ptr<ObjectPointerList> _leftWallObjectList;
    std::unique_ptr<ObjectPointerList> _rightWallObjectList;
    std::unique_ptr<ObjectPointerList> _upWallObjectList;
    std::unique_ptr<ObjectPointerList> _downWallObjectList;
    std::unique_ptr<SlopePointerList> _slopeTouchedList;
    std::unique_ptr<SlopePointerList> _passableSlopeTouchedList;
    float _slopeTouchedFrame = 0.0f;
    double _variableAttackRate = 100.0;
    DamagedList _damagedList;
    ContactList _collisionAttackHitList;
    ContactList _collisionHitAttackList;
    ObjectList _attackObjectList;
    bool _collisionWallWallChecked = false;
    ObjectList _collisionWallWallList;
    PortalList _collisionPortalHitList;
    engine::RefPtr<Object> _ownParentObject;
    ObjectList _childrenObjectList;
    engine::Vec2 _oldPosition;
    engine::Vec2 _oldPosition2;
    engine::Vec2 _oldScale;
    engine::Size _oldSize;
    int _initialActionId = -1;
    float _timeScale = 1.0f;
    float _timeScaleTmp = -1.0f;
    ObjectList _connectObjectList;
    double _duration = 0.0;
    engine::RefPtr<ObjectVisible> _objectVisible;
    engine::RefPtr<EventTimer> _timerPauseAction;
    engine::RefPtr<EventTimer> _timerPauseAnimation;
    engine::RefPtr<ObjectTemplateMove> _objectTemplateMove;
    engine::RefPtr<ObjectCourseMove> _objectCourseMove;
    engine::RefPtr<ObjectLoopMove> _objectLoopMove;
    engine::RefPtr<ObjectAfterImage> _objectAfterImage;
    bool _removeLayerMoveFlag = false;
    CommandList _execActionObjectCreateList;
    engine::RefPtr<engine::Node> _frontPhysicsNode;
    engine::RefPtr<engine::Node> _backPhysicsNode;
    engine::Vec2 _parentFollowPosOffset;
    int _parentFollowConnectId = -1;
    engine::Vec2 _objectPosInCamera;
    ObjectEffectList _objectEffectList;
    engine::RefPtr<ObjectSceneLoop> _objectSceneLoop;
    bool _lateRemove = false;
    float _hitStopGameSpeed = 0.0f;
    bool _hitStopExecuting = false;
    float _hitStopFrame = 0.0f;
    float _hitStopEffectDuration = 0.0f;
    bool _hitStopParent = false;
    bool _hitStopChild = false;
    ConnectObjectLoadLists _connectObjectLoadList;
    engine::RefPtr<CourseMoveLoadData> _courseMoveLoadData;
    int _waitDuration300 = 0;
    bool _isPortalWarped = false;
    int _warpedTransitionPortalId = -1;
    int _sceneIdOfFirstCreated = -1;
    bool _needAbsorbToTileCorners = false;
    engine::PhysicsMaterial _physicsMaterial{0.0f, 0.0f, 0.0f};
    engine::Vec2 _physicsOffset;
    engine::Size _physicsSize;
    HitPhysicsObjList _hitPhysicsObjList;
    PhysicsPartsList _physicsPartsList;
    engine::RefPtr<engine::Node> _physicsNode;
    engine::Vec2 _physicsNodeOldPosition;
    engine::Vec2 _collisionPushBackVec;
    engine::RefPtr<engine::DrawNode> _transparentMaskNode;
    engine::RefPtr<ObjectSilhouetteImage> _silhouetteNode;
    bool _playerVisible = true;
    SoundList _bgmList;
    SoundList _seList;
    SoundList _voiceList;

    // Fields without accessor pairs.
    bool _jumping = false;
    bool _falling = false;
    bool _fallingOld = false;
    bool _jumpStart = false;
    bool _jumpMovable = false;
    bool _jumpedInAction = false;
    bool _onFloor = false;
    bool _onFloorOld = false;
    bool _onTileFloor = false;
    bool _onObjectFloor = false;
    bool _onSlopeFloor = false;
    bool _jumpTop = false;
    bool _facingLeft = false;
    // The position, scale and rotation copies; the position is refreshed
    // from the player by its getter (the size is always the drawn node's).
    mutable engine::Vec2 _objectPosition;
    engine::Vec2 _objectScale{1.0f, 1.0f};
    float _objectRotation = 0.0f;
    bool _objectVisibleFlag = true;
    int _threadPassNumber = 0;
    static constexpr int COLLISION_COMPONENT_KINDS = 5;
    // Not retained: the node's component list holds them.
    std::array<CollisionComponent*, COLLISION_COMPONENT_KINDS> _collisionComponents{};
    bool _keepCollisionLists = false;
    bool _hitThisFrame = false;
    SceneLayer* _sceneLayer = nullptr;  // not retained: the layer keeps the object
    bool _buriedInWallFlag = false;
    bool _timedBuriedInWallFlag = false;
    int _buriedInWallCounter = 0;
    int _buriedInWallLimit = 0;
    bool _externalValueXy = false;
    int _initialMoveDirection = -1;
    int _moveDirection = -1;
    int _moveDirectionOld = -1;
    int _dispDirection = 0;
    int _dispDirectionOld = -1;
    bool _dispDirectionChanged = false;
    int _inputDirectionId = -1;
    int _inputDirectionIdOld = -1;
    mutable int _portalMoveDispBit = -1;
    std::function<void()> _updateOneshot;
    std::unique_ptr<LimitTileSetList> _limitTileSetList;
    int _playActionResult = 0;
    int _playActionTemplateMoveResult = 0;
    bool _collisionThisFrame = false;
    bool _wallCollisionFlag = false;
    bool _oneshotRanThisFrame = false;
    int _overlapFlag = 0;
    bool _tileTouchCounted = false;
    bool _wallGimmickRemoval = false;
    bool _wallGimmickAdjust = false;
    // HP-change triggers by (tileset id, cell x, cell y), or (-slope id, 0,
    // 0): seconds accumulated and whether touched this frame.
    struct HpChangeTrigger {
        float seconds = 0.0f;
        bool touched = false;
    };
    std::map<std::tuple<int, int, int>, HpChangeTrigger> _hpChangeTriggers;
    std::mutex _mutex;
    int _waitingPassCount = 0;
    int _wallCollisionUpdateOrder = 0;
    bool _inUpdate = false;
    bool _firstFrame = true;
    int _followCounter300 = 0;
    engine::Vec2 _followPoint;
    int _aroundViewTargetMask = 0;
    bool _silhouetteOn = false;
    bool _transparentMaskOn = false;
    // References of the wall lists: held since the last after-update, and
    // handed over to be dropped at the next.
    using WallReferences = std::vector<engine::RefPtr<engine::Ref>>;
    WallReferences _wallReferences;
    WallReferences _releasedWallReferences;
};

}  // namespace zerv
