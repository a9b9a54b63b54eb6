#pragma once

#include "data/ObjectCommandTemplateMoveData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;
class SceneLayer;

// The template move an object runs: a ready-made pattern given by a
// template-move command (back and forth horizontally or vertically,
// bouncing off walls, wandering, heading towards or away from the nearest
// player, or stopping).
//
// It never moves the object itself: it steers the object's movement with a
// forced direction and makes the object play its current action in the
// matching keypad direction; the movement then moves the object at its
// normal speed. The movement's probe (ObjectMovement) looks ahead each frame
// and ends the current leg (endFrameCount) at walls and ledges, so that the
// next update turns around or picks the next direction.
//
// Angles are degrees clockwise from up; leg times are in 1/300 s, one frame
// at 60 frames per second being 5.
class ObjectTemplateMove : public engine::Ref {
public:
    enum class EnumState : int {
        Idle = 0,
        Started = 1,
        Moving = 2,
        Ending = 3,
    };
    using MoveType = data::ObjectCommandTemplateMoveData::EnumMoveType;
    // What getMoveType answers while no command runs.
    static constexpr int NO_MOVE_TYPE = 7;

    // Null for a null object.
    static engine::RefPtr<ObjectTemplateMove> create(Object* object);
    ~ObjectTemplateMove() override;

    // One frame of the running pattern (nothing without a command).
    virtual void update(float dt);
    virtual bool init(Object* object);

    // The running command (retained); null when none runs.
    virtual data::ObjectCommandTemplateMoveData* getObjCommand() const { return _objCommand.get(); }
    virtual void setObjCommand(data::ObjectCommandTemplateMoveData* command) { _objCommand = command; }
    virtual EnumState getState() const { return _state; }
    virtual void setState(EnumState state) { _state = state; }
    // Tile wall bits at the last bounce of a bound move.
    virtual int getBoundColliedWallBit() const { return _boundColliedWallBit; }
    virtual void setBoundColliedWallBit(int bits) { _boundColliedWallBit = bits; }
    // Set by the ledge probe for a bound move; cleared after every update.
    virtual bool getFallFromStepFlag() const { return _fallFromStepFlag; }
    virtual void setFallFromStepFlag(bool flag) { _fallFromStepFlag = flag; }
    // Elapsed and allowed time of the current leg, 1/300 s.
    virtual float getFrameCount() const { return _frameCount; }
    virtual void setFrameCount(float count) { _frameCount = count; }
    virtual float getFrameCountMax() const { return _frameCountMax; }
    virtual void setFrameCountMax(float count) { _frameCountMax = count; }

    // Starts the command's pattern, replacing a running one.
    virtual void start(data::ObjectCommandTemplateMoveData* command);
    // Asks a running pattern to end; with now, it ends at once.
    void end(bool now);
    bool isMoving() const { return _state != EnumState::Idle; }
    // The current leg is over: the next update turns or picks anew.
    void endFrameCount() { _frameCount = _frameCountMax; }

    // The command's move type; NO_MOVE_TYPE without a command.
    int getMoveType() const;
    bool isIgnoredObjectWall() const;
    bool isIgnoredTileWall() const;
    bool isBoundMove() const;
    SceneLayer* getSceneLayer() const;
    // The object's time scale (the step is not used).
    float getTimeScale(float dt) const;

    // A recorded direction that the movement's probe holds the object to
    // while locked.
    void setMoveInfo(bool locked, const engine::Vec2& direction);
    void resetMoveInfo();
    bool locked() const { return _locked; }
    const engine::Vec2& direction() const { return _moveInfoDirection; }

    // The bound move's angle and direction; the setters keep the previous
    // value and return it.
    float getDegree() const { return _degree; }
    float setDegree(float degree);
    float getPreviousDegree() const { return _previousDegree; }
    const engine::Vec2& getDirection() const { return _direction; }
    engine::Vec2 setDirection(const engine::Vec2& direction);
    const engine::Vec2& getPreviousDirection() const { return _previousDirection; }

    // Which half of a back-and-forth runs (right, down) or, for a random
    // move, whether the next leg moves.
    bool getSideFlag() const { return _sideFlag; }
    // Updates since the start or the last change of direction.
    int getUpdateCount() const { return _updateCount; }

protected:
    ObjectTemplateMove() = default;

private:
    // Steers the movement along the angle and turns the object to its
    // keypad direction; false when the turn is refused (exactly one update
    // since the last change).
    bool playDirectionMove(double degree, bool clearActionMark);
    // Lets go of the forced direction (and a tank's or car's forced input);
    // with clearDirection the movement's own direction goes too.
    void resetDirection(bool clearDirection);
    // The nearest object of the player group; with lockedPrior the ones
    // locked onto by this object come first.
    Object* getNearPlayer(bool lockedPrior) const;

    void updateMoveHorizontal();
    void updateMoveVertical();
    void updateMoveBound();
    void updateMoveRandom();
    void updateMoveNearPlayer(bool away);
    void updateMoveStop();

    // The leg clock: counts unless the leg is endless, and tells whether
    // the leg is over.
    void countLeg(bool endless);
    bool isLegOver() const;
    // Ends a back-and-forth or random move.
    void finish(bool clearInputForce);
    // A tank or car object (steered through its forced input).
    bool isTankOrCar() const;
    // The bound move's starting angle from the movement's direction, the
    // object's move direction, or at random.
    float boundStartDegree() const;
    // The direction of the initial locus of a bullet; zero for others.
    engine::Vec2 bulletInitialDirection() const;

    Object* _object = nullptr;  // the owner, not retained
    engine::RefPtr<data::ObjectCommandTemplateMoveData> _objCommand;
    EnumState _state = EnumState::Idle;
    bool _sideFlag = false;
    float _degree = 0.0f;
    float _previousDegree = 0.0f;
    engine::Vec2 _direction;
    engine::Vec2 _previousDirection;
    bool _locked = false;
    engine::Vec2 _moveInfoDirection;
    int _boundColliedWallBit = 0;
    bool _fallFromStepFlag = false;
    int _updateCount = 0;
    float _frameCount = 0.0f;
    float _frameCountMax = 0.0f;
    bool _upWallBefore = false;
    bool _downWallBefore = false;
};

}  // namespace zerv
