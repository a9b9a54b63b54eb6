#pragma once

#include <memory>
#include <vector>

#include "collision/MtVector.h"
#include "data/EventTimer.h"
#include "data/Vertex4.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;
class Slope;
class Tile;
struct WallHitInfo;

// The movement model of one object: each frame it turns the object's
// settings, its current action, the input direction, gravity and water and
// the tiles it touches into one displacement (moveX, moveY, engine
// coordinates, pixels per frame) that the object applies and the wall pass
// corrects. Speeds, accelerations, jump speeds and gravity are per frame;
// the object's time scale scales velocities once and gravity with its
// square, and dt only advances timers.
//
// A running template move is probed each frame: the frame's move is walked
// in steps of about a pixel against the tiles and slopes ahead, and the
// template move's leg ends at a wall or a ledge.
//
// Tank and car objects turn with left/right input and keep their velocity
// as a list of parts, each with the heading it was gained in, so that speed
// gained in one heading keeps carrying the object that way after it turns.
// A forced move (ForceMove) replaces or steers the object's own move
// towards a target point for a while; a running course move takes over
// the frame's move after it.
class ObjectMovement : public engine::Ref {
public:
    // A modifier set by the tiles the object touches (added speed, added
    // jump, slipperiness, gravity effect, friction). It goes back to its
    // initial value at the end of the first frame it is not held after a
    // reset was requested.
    class Value : public engine::Ref {
    public:
        static engine::RefPtr<Value> create(float value);

        float getInitialValue() const { return _initialValue; }
        float getValue() const { return _value; }
        void setValue(float value) { _value = value; }
        bool getHeld() const { return _held; }
        void setHeld(bool held) { _held = held; }
        bool getResetRequested() const { return _resetRequested; }
        void setResetRequested(bool requested) { _resetRequested = requested; }
        // The end-of-frame reset rule.
        void applyReset();

    private:
        explicit Value(float value) : _initialValue(value), _value(value) {}

        float _initialValue;
        float _value;
        bool _held = false;
        bool _resetRequested = false;
    };

    // A speed percentage of the current action, eased linearly from its old
    // target to a new one when the action changes.
    class TimerFloat : public EventTimer {
    public:
        static engine::RefPtr<TimerFloat> create(float value);
        TimerFloat(const TimerFloat&) = delete;
        TimerFloat& operator=(const TimerFloat&) = delete;

        float getValue() const { return _value; }
        // The value the timer runs to (the value itself when idle).
        float getTarget() const { return isProcessing() ? _target : _value; }
        float getPrevValue() const { return _prevValue; }
        // Moves the value to target over the seconds, starting from the old
        // target; at once for 0 seconds. Nothing when target is already the
        // one the timer runs to.
        void setValue(float target, float seconds);
        // The value as a rate (percent x 0.01).
        float getRate() const { return _value * 0.01f; }
        // One step of a run, at the timer's elapsed time (the processing
        // callback).
        void step();
        // Takes the value and a running move of another timer.
        void takeOver(const TimerFloat& other);

    private:
        TimerFloat() = default;

        float _value = 0.0f;
        float _target = 0.0f;
        float _start = 0.0f;
        float _prevValue = 0.0f;
    };

    // One part of a tank or car velocity: vector is in the object's local
    // frame (y > 0 forward, y < 0 backward), angle the heading (radians)
    // the part was gained in.
    class MoveElement : public engine::Ref {
    public:
        static engine::RefPtr<MoveElement> create(const engine::Vec2& vector, float angle);
        virtual bool init(const engine::Vec2& vector, float angle);
        virtual const engine::Vec2& getVector() const { return _vector; }
        virtual void setVector(const engine::Vec2& vector) { _vector = vector; }
        virtual float getAngle() const { return _angle; }
        virtual void setAngle(float angle) { _angle = angle; }
        float getLength() const { return _vector.length(); }
        // Shortens the part by amount, never below 0; returns the length
        // it had.
        float shorten(float amount);
        // The part in world orientation: vector turned by minus angle.
        engine::Vec2 getWorldVector() const;

    private:
        MoveElement() = default;
        engine::Vec2 _vector;
        float _angle = 0.0f;
    };
    using MoveElementList = std::vector<engine::RefPtr<MoveElement>>;

    // A move the model is forced into for a while, towards a target point
    // (engine coordinates): kind 0 moves with the object's own speed and
    // steers its direction, kind 1 interpolates from start to end by a
    // fixed step per frame, kind 2 moves from start to end in one frame.
    class ForceMove : public engine::Ref {
    public:
        enum Kind : int { Param = 0, Time = 1, PushPull = 2 };

        // Null without an object.
        static engine::RefPtr<ForceMove> create(Object* object);
        virtual bool init(Object* object);

        virtual const engine::Vec2& getStartPos() const { return _startPos; }
        virtual void setStartPos(const engine::Vec2& pos) { _startPos = pos; }
        virtual const engine::Vec2& getEndPos() const { return _endPos; }
        virtual void setEndPos(const engine::Vec2& pos) { _endPos = pos; }
        virtual const engine::Vec2& getCurrentPos() const { return _currentPos; }
        virtual void setCurrentPos(const engine::Vec2& pos) { _currentPos = pos; }
        virtual const engine::Vec2& getPreviousPos() const { return _previousPos; }
        virtual void setPreviousPos(const engine::Vec2& pos) { _previousPos = pos; }
        virtual float getStep() const { return _step; }
        virtual void setStep(float step) { _step = step; }
        virtual const engine::Vec2& getDirection() const { return _direction; }
        virtual void setDirection(const engine::Vec2& direction) { _direction = direction; }
        virtual const engine::Vec2& getDirection2() const { return _direction2; }
        virtual void setDirection2(const engine::Vec2& direction) { _direction2 = direction; }
        // On arrival a kind 0 move goes on in its last direction.
        virtual bool getKeepMoving() const { return _keepMoving; }
        virtual void setKeepMoving(bool keep) { _keepMoving = keep; }
        // Seconds after which a kind 0 move gives up.
        virtual float getExpectedDuration() const { return _expectedDuration; }
        virtual void setExpectedDuration(float seconds) { _expectedDuration = seconds; }
        virtual int getKind() const { return _kind; }
        virtual void setKind(int kind) { _kind = kind; }
        // Speed of a kind 0 move in percent of the object's own.
        virtual float getMoveSpeedPercent() const { return _moveSpeedPercent; }
        virtual void setMoveSpeedPercent(float percent) { _moveSpeedPercent = percent; }

        bool getActive() const { return _active; }
        float getDistance() const { return _distance; }
        float getMoved() const { return _moved; }
        float getElapsed() const { return _elapsed; }
        bool getAbsorbToTileCorners() const { return _absorbToTileCorners; }

        // The record of each kind for a new move (a running one is
        // overwritten). Kind 0 gets its time-out from the caller.
        void startTime(const engine::Vec2& start, const engine::Vec2& end, float step, bool absorb);
        void startPushPull(const engine::Vec2& start, const engine::Vec2& end);
        void startParam(const engine::Vec2& start, const engine::Vec2& end, const engine::Vec2& direction,
                        float expectedDuration, float speedPercent, bool absorb);
        // One frame; called by the movement after its own move is known.
        virtual void update(float dt);
        // This frame's move: kinds 1 and 2 their interpolated step, kind 0
        // the movement's own (steered) move.
        engine::Vec2 getMove() const;

    private:
        ForceMove() = default;
        void updateParam();
        // Ends kind 0: keep going in the last direction or stop steering.
        void finishParam(bool keepMoving, bool reached, const engine::Vec2& lastMove);
        // Ends any kind: pauses finish, the snap is asked for.
        void end();

        engine::Vec2 _startPos;
        engine::Vec2 _endPos;
        engine::Vec2 _currentPos;
        engine::Vec2 _previousPos;
        float _step = 0.0f;
        engine::Vec2 _direction;
        engine::Vec2 _direction2;
        bool _keepMoving = false;
        bool _active = false;
        float _distance = 0.0f;
        float _moved = 0.0f;
        float _elapsed = 0.0f;
        float _expectedDuration = 0.0f;
        int _kind = Param;
        Object* _object = nullptr;  // the owner, not retained
        float _moveSpeedPercent = 100.0f;
        bool _absorbToTileCorners = false;
    };

    using ObjectPointerList = MtVector<Object*>;

    // Null without an object.
    static engine::RefPtr<ObjectMovement> create(Object* object);
    ~ObjectMovement() override;

    virtual bool init(Object* object);
    // One frame: computes moveX and moveY and the jump, fall and floor
    // state of the object.
    virtual void update(float dt);
    // Takes the movement an object carried to another scene had: its
    // velocities, jump and fall, directions, distance move and speed rates.
    // The tiles' modifiers and the lifts belong to the scene left behind,
    // and a forced move heads for a point of it: those start afresh.
    void takeOverState(const ObjectMovement& source);
    // Stop all movement, the horizontal or the vertical part.
    virtual void reset();
    virtual void resetX();
    virtual void resetY();

    virtual float getMoveX() const { return _moveX; }
    virtual void setMoveX(float moveX) { _moveX = moveX; }
    virtual float getMoveY() const { return _moveY; }
    virtual void setMoveY(float moveY) { _moveY = moveY; }
    virtual const engine::Vec2& getMoveVelocity() const { return _moveVelocity; }
    virtual void setMoveVelocity(const engine::Vec2& velocity) { _moveVelocity = velocity; }
    // The parts of a tank or car velocity, oldest first.
    virtual const MoveElementList& getMoveVelocityList() const { return _moveVelocityList; }
    virtual void setMoveVelocityList(MoveElementList list) { _moveVelocityList = std::move(list); }
    // Accumulated jump and gravity velocity. An action change while jumping
    // zeroes it and keeps the old one for the next jump-top test.
    virtual const engine::Vec2& getVertVelocity() const { return _vertVelocity; }
    virtual void setVertVelocity(const engine::Vec2& velocity) { _vertVelocity = velocity; }
    virtual const engine::Vec2& getDirectionOld() const { return _directionOld; }
    virtual const engine::Vec2& getSlipAcceleration() const { return _slipAcceleration; }
    virtual void setSlipAcceleration(const engine::Vec2& acceleration) { _slipAcceleration = acceleration; }
    virtual const engine::Vec2& getSlipVelocity() const { return _slipVelocity; }
    virtual void setSlipVelocity(const engine::Vec2& velocity) { _slipVelocity = velocity; }
    virtual const engine::Vec2& getSlipVelocityMax() const { return _slipVelocityMax; }
    virtual void setSlipVelocityMax(const engine::Vec2& velocity) { _slipVelocityMax = velocity; }
    virtual bool getIgnoredJump() const { return _ignoredJump; }
    virtual void setIgnoredJump(bool ignored) { _ignoredJump = ignored; }
    virtual bool getIgnoredGravity() const { return _ignoredGravity; }
    virtual void setIgnoredGravity(bool ignored) { _ignoredGravity = ignored; }
    virtual Value* getWallMoveSpeed() const { return _wallMoveSpeed.get(); }
    virtual void setWallMoveSpeed(Value* value) { _wallMoveSpeed = value; }
    virtual Value* getWallJump() const { return _wallJump.get(); }
    virtual void setWallJump(Value* value) { _wallJump = value; }
    virtual Value* getWallSlip() const { return _wallSlip.get(); }
    virtual void setWallSlip(Value* value) { _wallSlip = value; }
    virtual Value* getWallGravityEffect() const { return _wallGravityEffect.get(); }
    virtual void setWallGravityEffect(Value* value) { _wallGravityEffect = value; }
    virtual Value* getWallFriction() const { return _wallFriction.get(); }
    virtual void setWallFriction(Value* value) { _wallFriction = value; }
    virtual ForceMove* getForceMove() const { return _forceMove.get(); }
    virtual void setForceMove(ForceMove* forceMove) { _forceMove = forceMove; }
    virtual TimerFloat* getMoveSpeed() const { return _moveSpeed.get(); }
    virtual TimerFloat* getUpDownMoveSpeed() const { return _upDownMoveSpeed.get(); }
    virtual TimerFloat* getTurnSpeed() const { return _turnSpeed.get(); }
    virtual float getWallMoveX() const { return _wallMoveX; }
    virtual void setWallMoveX(float move) { _wallMoveX = move; }
    virtual float getWallMoveY() const { return _wallMoveY; }
    virtual void setWallMoveY(float move) { _wallMoveY = move; }
    virtual bool getCanMoveLift() const { return _canMoveLift; }
    virtual void setCanMoveLift(bool can) { _canMoveLift = can; }
    // The objects this object rides on; filled by the wall pass (possibly
    // on a worker), owned.
    virtual ObjectPointerList* getObjectMoveLiftList() const { return _objectMoveLiftList.get(); }
    virtual void setObjectMoveLiftList(ObjectPointerList* list) { _objectMoveLiftList.reset(list); }
    // This frame's gravity acceleration.
    virtual const engine::Vec2& getGravity() const { return _gravity; }
    virtual void setGravity(const engine::Vec2& gravity) { _gravity = gravity; }
    virtual int getFixedJumpDirectionId() const { return _fixedJumpDirectionId; }
    virtual void setFixedJumpDirectionId(int direction) { _fixedJumpDirectionId = direction; }
    virtual float getPreTimeScale() const { return _preTimeScale; }
    virtual void setPreTimeScale(float scale) { _preTimeScale = scale; }
    virtual bool getTimeScaleZeroFlag() const { return _timeScaleZeroFlag; }
    virtual void setTimeScaleZeroFlag(bool flag) { _timeScaleZeroFlag = flag; }
    virtual float getJumpDuration() const { return _jumpDuration; }
    virtual void setJumpDuration(float seconds) { _jumpDuration = seconds; }
    virtual bool getJumpStartFloor() const { return _jumpStartFloor; }
    virtual void setJumpStartFloor(bool start) { _jumpStartFloor = start; }
    virtual bool getKeepJumping() const { return _keepJumping; }
    virtual void setKeepJumping(bool keep) { _keepJumping = keep; }
    virtual const engine::Vec2& getKeepVertVelocity() const { return _keepVertVelocity; }
    virtual void setKeepVertVelocity(const engine::Vec2& velocity) { _keepVertVelocity = velocity; }
    // Wall sides of this frame's move: 1 up, 2 left, 4 right, 8 down.
    virtual unsigned getMoveSideBit() const { return _moveSideBit; }
    virtual void setMoveSideBit(unsigned bits) { _moveSideBit = bits; }
    // A length limit of the commanded move; negative for none.
    virtual float getDistanceMax() const { return _distanceMax; }
    virtual void setDistanceMax(float distance) { _distanceMax = distance; }
    virtual float getMovedDistance() const { return _movedDistance; }
    virtual void setMovedDistance(float distance) { _movedDistance = distance; }

    // A forced move runs.
    bool isForceMoving() const { return _forceMove && _forceMove->getActive(); }
    // The forced direction is locked against wall stops and action changes.
    bool getDirectionLock() const { return _keepDirectionForce; }

    // --- directions ------------------------------------------------------------------------
    // The commanded direction: the forced one while it is set.
    const engine::Vec2& getDirection() const { return _directionForceFlag ? _directionForce : _direction; }
    // Setting a direction keeps the previous one (getDirectionOld).
    void setDirection(const engine::Vec2& direction);
    void setDirectionForce(const engine::Vec2& direction, bool keep);
    void resetDirectionForce();
    bool getDirectionForceFlag() const { return _directionForceFlag; }
    // The x and y of the previous direction may be taken again by the next
    // wall stop.
    void clearDirectionOldTaken();
    const engine::Vec2& getInputDirection() const {
        return _inputDirectionForceFlag ? _inputDirectionForce : _inputDirection;
    }
    void setInputDirection(const engine::Vec2& direction);
    void setInputDirectionForce(const engine::Vec2& direction);
    void resetInputDirectionForce();
    bool isInputDirectionForceFlag() const { return _inputDirectionForceFlag; }
    // Move towards direction for the length (then the forced direction
    // ends); a negative length does not end.
    void setDisplayDistanceMove(const engine::Vec2& direction, float distance);

    // The speed percentages as rates.
    float getMoveSpeedRate() const { return _moveSpeed->getRate(); }
    float getUpDownMoveSpeedRate() const { return _upDownMoveSpeed->getRate(); }
    float getTurnSpeedRate() const { return _turnSpeed->getRate(); }

    // Whether the object's definition moves with acceleration, and whether
    // it moves freely (FreeMove switch of a player-group object).
    bool isAcceleration() const;
    bool isFreeMovingEnabled() const;
    // The factor of the scene's water: 1 without water, never below 0.
    float water() const;

    // --- tank and car steering ---------------------------------------------------------------
    // Adds a part gained in the heading angle (radians); opposite parts are
    // cancelled first, and at the top speed old parts give way to it.
    void accelTankAndCarMoveVelocity(const engine::Vec2& accel, float angle, bool accelMove);
    // Brakes the parts, oldest first.
    void decelTankAndCarMoveVelocity(bool accelMove);
    // The world velocity of the parts, trimmed to the top speeds for good.
    engine::Vec2 calcTankAndCarMoveVelocity(bool accelMove);
    void calcForwardBackwardMoveLength(float& forward, float& backward) const;
    // Drops the parts that have (almost) no length left.
    void updateMoveVelocity();
    // A diagonal keypad direction moves along the ellipse of the axis
    // speeds; other directions leave move unchanged.
    static engine::Vec2 calcDiagonalMoveWithPolar(const engine::Vec2& move, const engine::Vec2& direction);

    // --- forced moves (engine coordinates) ------------------------------------------------------
    // From start to end by step pixels a frame.
    void startForceMoveTime(const engine::Vec2& start, const engine::Vec2& end, float step, bool absorb);
    // With the object's own move parameters at speedPercent, steering its
    // direction (direction, or start to end when zero); gives up after the
    // time the object's speed needs for the length (the sum of the axis
    // lengths with byAxisLength).
    void startForceMoveParam(const engine::Vec2& start, const engine::Vec2& end, float speedPercent, bool absorb,
                             bool byAxisLength, const engine::Vec2& direction);
    // From start to end in one frame.
    void startForceMovePushPull(const engine::Vec2& start, const engine::Vec2& end);
    void setForceMoveChangeMoveSpeed(float percent);

    // --- probes (layer space, y up) -------------------------------------------------------------
    using SlopeList = MtVector<Slope*>;
    // One step of the template-move probe: whether the wall areas (moved by
    // the step) run into a wall tile, and whether they still have floor
    // under their leading side (tiles, or slopes, which slopeAreas, the
    // areas moved along the slope by slopeShift, also test). A tile that
    // rises into a slope clears leftWall or rightWall instead of hitting.
    void checkWallAndFloor(bool& hitWall, bool& hitFloor, const std::vector<Vertex4>& areas,
                           const std::vector<Vertex4>& slopeAreas, const SlopeList* slopes,
                           const engine::Vec2& stepMove, const engine::Vec2& slopeShift, bool& leftWall,
                           bool& rightWall) const;
    // The wall sides (1 up, 2 left, 4 right, 8 down) that tiles touch one
    // pixel around the areas moved by move; the bits and the tiles looked at
    // go to wallBits and tiles when given. True when a side is touched.
    bool checkWallCollision(const std::vector<Vertex4>& areas, const engine::Vec2& move, std::vector<Tile*>* tiles,
                            int* wallBits, WallHitInfo& hit) const;
    // Whether the object rides on any object (null list) or on one of the
    // list.
    bool isMoveLift(const ObjectPointerList* list) const;

protected:
    ObjectMovement() = default;

    engine::Vec2 move(float dt);
    engine::Vec2 jump(float dt);
    engine::Vec2 gravity(float dt);
    engine::Vec2 slip(const engine::Vec2& velocity, bool moving);
    float getTimeScale(float dt) const;
    // The tank and car part of move: the velocity before the common tail.
    engine::Vec2 moveTankAndCar(float dt, bool accelMove, float bulletFactor, float wallSpeed);
    // What move would give this frame, leaving the movement as it was.
    engine::Vec2 estimateMove(float dt);
    // One axis of the acceleration move.
    float accelerateAxis(float velocity, bool accelerating, float direction, float accel, float max, float decel,
                         float rate, float wallSpeed, float slipRate, float factor, float timeScale) const;
    // The template-move probe of the frame's move: may end the template
    // move's leg, and stop the object (move and vertical velocity) at a
    // ledge.
    virtual void updateObjectTemplateMove(const engine::Vec2& move, const engine::Vec2& gravity);
    // Pushes the physics parts the object's body touches in the way of
    // move (an impulse by the reduced mass and the part's friction); a part
    // under a falling move is floor.
    virtual void pushPhysicsObjects(const engine::Vec2& move, bool* onFloor, bool* falling);

private:
    // Steps of update.
    void limitFallSpeed(const engine::Vec2& normal, float timeScale, engine::Vec2* velocity) const;
    bool hitsCeiling(int ceilingBit, int verticalCeilingBit) const;
    void land(int floorBit, bool jumpStarted, bool* falling, engine::Vec2* velocity);
    float variable(int id) const;

    Object* _object = nullptr;  // the owner, not retained
    float _moveX = 0.0f;
    float _moveY = 0.0f;
    engine::Vec2 _moveVelocity;
    MoveElementList _moveVelocityList;
    engine::Vec2 _vertVelocity;
    engine::Vec2 _direction;
    engine::Vec2 _directionForce;
    bool _directionForceFlag = false;
    bool _directionOldXTaken = false;
    bool _directionOldYTaken = false;
    bool _keepDirectionForce = false;
    engine::Vec2 _directionOld;
    engine::Vec2 _inputDirection;
    engine::Vec2 _inputDirectionForce;
    bool _inputDirectionForceFlag = false;
    engine::Vec2 _slipAcceleration;
    engine::Vec2 _slipVelocity;
    engine::Vec2 _slipVelocityMax;
    bool _ignoredJump = false;
    bool _ignoredGravity = false;
    engine::RefPtr<Value> _wallMoveSpeed;
    engine::RefPtr<Value> _wallJump;
    engine::RefPtr<Value> _wallSlip;
    engine::RefPtr<Value> _wallGravityEffect;
    engine::RefPtr<Value> _wallFriction;
    engine::RefPtr<ForceMove> _forceMove;
    engine::RefPtr<TimerFloat> _moveSpeed;
    engine::RefPtr<TimerFloat> _upDownMoveSpeed;
    engine::RefPtr<TimerFloat> _turnSpeed;
    float _wallMoveX = 0.0f;
    float _wallMoveY = 0.0f;
    bool _canMoveLift = false;
    std::unique_ptr<ObjectPointerList> _objectMoveLiftList;
    engine::Vec2 _gravity;
    int _fixedJumpDirectionId = 0;
    float _preTimeScale = 1.0f;
    bool _timeScaleZeroFlag = false;
    float _jumpDuration = 0.0f;
    bool _jumpStartFloor = false;
    bool _keepJumping = false;
    engine::Vec2 _keepVertVelocity;
    unsigned _moveSideBit = 0;
    float _distanceMax = -1.0f;
    float _movedDistance = 0.0f;
    bool _distanceMoveFlag = false;
    engine::Vec2 _distanceMoveSum;
    float _distanceMoveLimit = 0.0f;
};

}  // namespace zerv
