// Player input: the held movement keys of the object's controller become
// its move direction and the input direction of its movement.

#include <array>

#include "data/Helpers.h"
#include "data/InputMapping.h"
#include "data/InputMappingData.h"
#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/ObjectMoveDispDirectionSettingData.h"
#include "data/PlayObjectData.h"
#include "input/InputManager.h"
#include "object/Object.h"
#include "presentation/GuiManager.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// The four keys of one steering, in the order up, down, left, right (or
// forward, backward, left turn, right turn).
using KeySet = std::array<int, 4>;

// While a free-moving player reads an Xbox 360 pad, the first-pad inputs of
// mappings 8 to 11 are the pad's direction buttons; restored on every path.
class FreeMovePadInputs {
public:
    // Paired by index with PAD_BUTTONS: mapping 8 takes input 11, 9 takes 10, 10 takes 12 and 11
    // takes 13.
    static constexpr std::array<uint32_t, 4> MAPPINGS = {8, 9, 10, 11};
    static constexpr std::array<int, 4> PAD_BUTTONS = {11, 10, 12, 13};

    // Overrides inputs just when the flag is set, the input manager has mapping data and its first
    // pad is an Xbox 360 one. Otherwise _saved stays empty and the destructor has nothing to put
    // back.
    explicit FreeMovePadInputs(bool active) {
        if (!active || !InputManager::hasInstance()) return;
        InputManager* input = InputManager::getInstance();
        const InputGamepadData* pad = input->getGamepadCount() > 0 ? input->getGamepad(0) : nullptr;
        data::InputMappingData* mappings = input->getInputMappingData();
        if (!pad || pad->getGamepadType() != InputGamepadData::GAMEPAD_XBOX360 || !mappings) return;
        for (size_t i = 0; i < MAPPINGS.size(); ++i) {
            data::InputMapping* mapping = mappings->getInputMapping(MAPPINGS[i]);
            if (!mapping) continue;
            // The old input is kept before it is overwritten. A mapping that isn't found leaves
            // its slot null, which the destructor skips.
            _saved[i] = {mapping, mapping->getCustom1Input()};
            mapping->setCustom1Input(PAD_BUTTONS[i]);
        }
    }
    ~FreeMovePadInputs() {
        for (const Saved& saved : _saved) {
            if (saved.mapping) saved.mapping->setCustom1Input(saved.input);
        }
    }
    // A copy would write the saved inputs back a second time, at the end of its own life.
    FreeMovePadInputs(const FreeMovePadInputs&) = delete;
    FreeMovePadInputs& operator=(const FreeMovePadInputs&) = delete;

private:
    // The pointer is not owned, so the mapping has to outlive this guard, which lives for a single
    // key reading.
    struct Saved {
        data::InputMapping* mapping = nullptr;
        int input = 0;
    };
    std::array<Saved, 4> _saved{};
};

}  // namespace

// Turns held keys into a keypad direction (7 8 9 above, 4 and 6 at the sides, 1 2 3 below), or -1
// when no row matches. Up and right held: row 7 fails on left, row 9 passes both keys, result 9.
// Up and down held: the four diagonals fail and 8 is tried before 2, so up wins.
int Object::directionFromKeys(const std::array<int, 4>& keys, bool negativeNeverHeld) const {
    InputManager* input = InputManager::getInstance();
    const engine::Vec2 centre = getCenterPosition();
    const int player = getControllerId();
    const auto held = [&](int direction, int key) {
        // With the flag set a negative key id counts as not held; without it the id goes to
        // isPressed like any other.
        if (negativeNeverHeld && key < 0) return false;
        return input->isPressed(direction, centre, key, player);
    };
    const auto [up, down, left, right] = keys;
    // First match wins: the diagonals before the straight directions.
    struct Row {
        int direction;
        int first;
        int second;  // -1: a straight direction of one key
    };
    constexpr int NONE = -1;
    const Row rows[] = {{7, 0, 2}, {9, 0, 3}, {1, 1, 2}, {3, 1, 3}, {8, 0, NONE}, {2, 1, NONE}, {4, 2, NONE}, {6, 3, NONE}};
    const int keyOf[] = {up, down, left, right};
    for (const Row& row : rows) {
        if (!held(row.direction, keyOf[row.first])) continue;
        if (row.second == NONE || held(row.direction, keyOf[row.second])) return row.direction;
    }
    return -1;
}

// Each of three things stops key reading on its own: the GUI's object stop, an automatic
// scene-loop move and an action that ignores move input.
bool Object::readsMoveKeys(const data::ObjectActionData& actionData) const {
    const bool guiStops = GuiManager::hasInstance() && GuiManager::getInstance()->getObjectStop();
    const bool loopToEnd = _objectLoopMove && _objectLoopMove->getMovingAuto();
    return !guiStops && !loopToEnd && !actionData.getIgnoreMoveInput();
}

void Object::updateInputPlayer() {
    if (!_objectData || _objectData->getGroup() != data::ObjectData::EnumObjGroup::Player ||
        !_objectData->getOperatable())
        return;
    // A child that takes over its display direction returns here with its input direction and
    // movement untouched.
    if (_ownParentObject && _objectData->getTakeoverDispDirection()) return;
    switch (static_cast<int>(_objectData->getMoveType())) {
        case 0: updateInputPlayerMoveNormal(); break;
        case 1:
        case 2: updateInputPlayerMoveTankCar(); break;
        default: break;
    }
}

// Returns the direction used, or -1 with nothing changed when the action or the movement is
// missing. Keys that may not be read don't end the method: on the ground the movement is then
// given the vector of -1 instead of keeping its old one.
int Object::updateInputPlayerMoveNormal() {
    const data::ObjectActionData* actionData =
        _currentObjectAction ? _currentObjectAction->getObjectActionData() : nullptr;
    if (!actionData || !_objectMovement) return -1;
    int d = -1;
    if (readsMoveKeys(*actionData)) {
        const data::PlaySwitchData* freeMove =
            _playObjectData ? _playObjectData->getSwitchData(static_cast<int>(data::EnumObjectSystemSwitch::FreeMove))
                            : nullptr;
        const FreeMovePadInputs padInputs(freeMove && freeMove->getValue());
        d = directionFromKeys({_objectData->getUpMoveKeyId(), _objectData->getDownMoveKeyId(),
                               _objectData->getLeftMoveKeyId(), _objectData->getRightMoveKeyId()},
                              false);
    }
    const bool jumpingMovable = _jumping && _objectData->getMovableWhenJumping();
    const bool fallingMovable = _falling && _objectData->getMovableWhenFalling();
    // One-shot: the first update in the air with _jumpMovable set stores the live direction as the
    // fixed one and clears the flag, so later updates can't overwrite it.
    if (_jumpMovable && (jumpingMovable || fallingMovable)) {
        _jumpMovable = false;
        _objectMovement->setFixedJumpDirectionId(d);
    }
    // Uses the live keys, before d is replaced below. With 6 fixed at the jump's start and 4 held
    // now, the move direction becomes 4 while the movement still gets the vector of 6.
    if (!actionData->getKeepDirection() && d != -1) setMoveDirection(d);
    // In the air the input is frozen: the direction of the jump's start, or
    // the one held when the fall began.
    if (jumpingMovable)
        d = _objectMovement->getFixedJumpDirectionId();
    else if (fallingMovable)
        d = _inputDirectionId;
    // Storing d is also what keeps a fall frozen: the next update reads this same value back.
    setInputDirectionId(d);
    const engine::Vec2 vector = getDirectionVector(d);
    _objectMovement->setDirection(vector);
    if (vector != engine::Vec2::ZERO) _objectMovement->resetDirectionForce();
    return d;
}

// Unlike the normal move, a missing action yields -1 but still updates the movement, and jumping
// and falling alike reuse the last input direction.
int Object::updateInputPlayerMoveTankCar() {
    const data::ObjectActionData* actionData =
        _currentObjectAction ? _currentObjectAction->getObjectActionData() : nullptr;
    if (!_objectMovement) return -1;
    int d = -1;
    const bool frozen = (_jumping && _objectData->getMovableWhenJumping()) ||
                        (_falling && _objectData->getMovableWhenFalling());
    if (frozen)
        d = _inputDirectionId;
    else if (actionData && readsMoveKeys(*actionData))
        d = directionFromKeys({_objectData->getForwardMoveKeyId(), _objectData->getBackwardMoveKeyId(),
                               _objectData->getLeftTurnKeyId(), _objectData->getRightTurnKeyId()},
                              false);
    setInputDirectionId(d);
    const engine::Vec2 vector = getDirectionVector(d);
    // The reset runs before the flag is tested, so the test sees the state the reset leaves. While
    // the flag is set the input direction is not replaced.
    if (vector != engine::Vec2::ZERO) _objectMovement->resetInputDirectionForce();
    if (!_objectMovement->isInputDirectionForceFlag()) _objectMovement->setInputDirection(vector);
    return d;
}

// Sets the display direction alone, from its own set of keys and just for actions the setting
// lists; readsMoveKeys has no say here.
void Object::updateInputPlayerDirection() {
    if (!_objectData || _objectData->getGroup() != data::ObjectData::EnumObjGroup::Player || isBullet() ||
        !_objectData->getMoveDispDirectionSettingFlag())
        return;
    const data::ObjectMoveDispDirectionSettingData* setting = _objectData->getMoveDispDirectionSetting();
    const data::ObjectActionData* actionData =
        _currentObjectAction ? _currentObjectAction->getObjectActionData() : nullptr;
    if (!setting || !actionData) return;
    bool listed = false;
    for (const auto& entry : setting->getActionInfoList())
        listed = listed || (entry.second && entry.second->getActionId() == static_cast<int>(actionData->getId()));
    if (!listed) return;
    const int d = directionFromKeys({setting->getUpOperationKeyId(), setting->getDownOperationKeyId(),
                                     setting->getLeftOperationKeyId(), setting->getRightOperationKeyId()},
                                    true);
    // With no key held the present display direction stays, and an unchanged one is not set again.
    if (d == -1 || d == _dispDirection || !isAutoGeneration()) return;
    setDispDirection(d);
}

}  // namespace zerv
