#pragma once

#include "engine/base/OrderedMap.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "input/InputButtonData.h"

// The mouse as the game sees it: cursor and scroll positions, the buttons
// (records made the first time a button is pressed or asked for), a
// one-frame movement flag and the wheel's trigger / release flags.
//
// Positions are design coordinates (y up, origin bottom-left) as the engine
// reports them; CalcTransLeftUp turns them into a top-left based area.
class InputMouseData : public InputRef {
public:
    // One mouse button.
    class InputData : public InputButtonData {
    public:
        static engine::RefPtr<InputData> create(int button);
        int getButton() const { return _button; }
        void setButton(int button) { _button = button; }

    private:
        explicit InputData(int button) : _button(button) {}
        int _button;
    };
    using InputList = engine::OrderedMap<int, engine::RefPtr<InputData>>;

    static engine::RefPtr<InputMouseData> create();

    // --- positions -----------------------------------------------------------------
    // The cursor; setting it moves the old position to OldPoint.
    const engine::Vec2& getPoint() const { return _point; }
    void setPoint(float x, float y);
    const engine::Vec2& getOldPoint() const { return _oldPoint; }
    // Where the last button press, release or drag happened.
    const engine::Vec2& getMovePoint() const { return _movePoint; }
    void setMovePoint(const engine::Vec2& point) { _movePoint = point; }
    // Where the last button press happened.
    const engine::Vec2& getStartPoint() const { return _startPoint; }
    void setStartPoint(const engine::Vec2& point) { _startPoint = point; }
    // The last scroll amounts (y < 0: wheel turned up) and the ones before.
    const engine::Vec2& getScrollPoint() const { return _scrollPoint; }
    const engine::Vec2& getOldScrollPoint() const { return _oldScrollPoint; }
    // A scroll: the amounts move in, the wheel reads triggered this frame.
    void setScrollPoint(float x, float y);

    // --- buttons ----------------------------------------------------------------------
    InputList& getInputList() { return _inputList; }
    const InputList& getInputList() const { return _inputList; }
    // The record of a button, made and stored on first use.
    InputData* getInputData(int button);
    // True when any button is held.
    bool isPressOr() const;

    bool getMove() const { return _move; }
    void setMove(bool move) { _move = move; }
    bool getWheelTrigger() const { return _wheelTrigger; }
    void setWheelTrigger(bool trigger) { _wheelTrigger = trigger; }
    bool getWheelRelease() const { return _wheelRelease; }
    void setWheelRelease(bool release) { _wheelRelease = release; }

    // --- events (applied by the replay of the raw queue) ----------------------------------
    void buttonDown(int button, float x, float y);
    void buttonUp(int button, float x, float y);
    void moveTo(float x, float y);

    // End-of-frame bookkeeping: button edges, the movement flag, the wheel.
    void update();
    // Everything back to the start: positions zero, flags off, no buttons.
    void reset();

    // Scales a point of an area of fromSize with its origin at the bottom
    // left into an area of toSize with its origin at the top left. On an
    // axis where fromSize is empty the point counts as 0 (logged once).
    static engine::Vec2 CalcTransLeftUp(const engine::Vec2& point, const engine::Size& fromSize,
                                        const engine::Size& toSize);

private:
    InputMouseData() = default;
    void updateWheel();

    engine::Vec2 _point;
    engine::Vec2 _oldPoint;
    engine::Vec2 _movePoint;
    engine::Vec2 _startPoint;
    engine::Vec2 _scrollPoint;
    engine::Vec2 _oldScrollPoint;
    InputList _inputList;
    bool _move = false;
    bool _moveSeen = false;  // set by the bookkeeping, cleared by a move
    bool _wheelTrigger = false;
    bool _wheelRelease = false;
    bool _wheelSeen = false;  // set by the bookkeeping, cleared by a scroll
};
