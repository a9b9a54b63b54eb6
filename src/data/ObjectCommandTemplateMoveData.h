#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Moves the executing object by one of the template movements: back and forth, bouncing, random, towards or
// away from the nearest player, or stopping. Only holds the parameters; the object runtime moves.
class ObjectCommandTemplateMoveData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::TemplateMove;

    enum class EnumMoveType : int32_t {
        HorizontalBackAndForth = 0,
        VerticalBackAndForth = 1,
        Bound = 2,  // move and bounce off walls
        Random = 3,
        TowardsNearestPlayer = 4,
        AwayFromNearestPlayer = 5,
        Stop = 6,
    };

    static engine::RefPtr<ObjectCommandTemplateMoveData> create(const rapidjson::Value& json);
    // From a script object: a bouncing move with legs of 300 (1 s) that may fall from steps, changed by the
    // properties of the same names.
    static engine::RefPtr<ObjectCommandTemplateMoveData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "templateMove" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // The kind of movement.
    EnumMoveType getMoveType() const { return _moveType; }
    void setMoveType(EnumMoveType value) { _moveType = value; }
    // The horizontal move starts to the right (false: to the left).
    bool getHorizontalMoveStartRight() const { return _horizontalMoveStartRight; }
    void setHorizontalMoveStartRight(bool value) { _horizontalMoveStartRight = value; }
    // Duration of one horizontal leg, in 1/300 s.
    int getHorizontalMoveDuration300() const { return _horizontalMoveDuration300; }
    void setHorizontalMoveDuration300(int value) { _horizontalMoveDuration300 = value; }
    // The horizontal leg has no time limit.
    bool getHorizontalInfinite() const { return _horizontalInfinite; }
    void setHorizontalInfinite(bool value) { _horizontalInfinite = value; }
    // The vertical move starts downwards (false: upwards).
    bool getVerticalMoveStartDown() const { return _verticalMoveStartDown; }
    void setVerticalMoveStartDown(bool value) { _verticalMoveStartDown = value; }
    // Duration of one vertical leg, in 1/300 s.
    int getVerticalMoveDuration300() const { return _verticalMoveDuration300; }
    void setVerticalMoveDuration300(int value) { _verticalMoveDuration300 = value; }
    // The vertical leg has no time limit.
    bool getVerticalInfinite() const { return _verticalInfinite; }
    void setVerticalInfinite(bool value) { _verticalInfinite = value; }
    // Duration of one random move, in 1/300 s.
    int getRandomMoveDuration300() const { return _randomMoveDuration300; }
    void setRandomMoveDuration300(int value) { _randomMoveDuration300 = value; }
    // Pause between two random moves, in 1/300 s.
    int getRandomMoveStop300() const { return _randomMoveStop300; }
    void setRandomMoveStop300(int value) { _randomMoveStop300 = value; }
    // Moving towards a player prefers a player this object has locked on to.
    bool getNearPlayerLockedPlayerPrior() const { return _nearPlayerLockedPlayerPrior; }
    void setNearPlayerLockedPlayerPrior(bool value) { _nearPlayerLockedPlayerPrior = value; }
    // Moving away from a player prefers a player this object has locked on to.
    bool getApartNearPlayerLockedPlayerPrior() const { return _apartNearPlayerLockedPlayerPrior; }
    void setApartNearPlayerLockedPlayerPrior(bool value) { _apartNearPlayerLockedPlayerPrior = value; }
    // The object may fall off the edge of a step while moving.
    bool getFallFromStep() const { return _fallFromStep; }
    void setFallFromStep(bool value) { _fallFromStep = value; }
    // Other objects' wall areas do not stop the move.
    bool getIgnoreOtherObjectWallArea() const { return _ignoreOtherObjectWallArea; }
    void setIgnoreOtherObjectWallArea(bool value) { _ignoreOtherObjectWallArea = value; }
    // Walls do not stop the move.
    bool getIgnoreWall() const { return _ignoreWall; }
    void setIgnoreWall(bool value) { _ignoreWall = value; }

private:
    ObjectCommandTemplateMoveData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    EnumMoveType _moveType = EnumMoveType{0};
    bool _horizontalMoveStartRight = false;
    int _horizontalMoveDuration300 = 0;
    bool _horizontalInfinite = false;
    bool _verticalMoveStartDown = false;
    int _verticalMoveDuration300 = 0;
    bool _verticalInfinite = false;
    int _randomMoveDuration300 = 0;
    int _randomMoveStop300 = 0;
    bool _nearPlayerLockedPlayerPrior = false;
    bool _apartNearPlayerLockedPlayerPrior = false;
    bool _fallFromStep = false;
    bool _ignoreOtherObjectWallArea = false;
    bool _ignoreWall = false;
};

}  // namespace zerv::data
