#pragma once

#include "input/InputRef.h"

// The edge state of one button, key or gamepad input.
//
// An event changes the flags at once and clears a marker; the end-of-frame
// bookkeeping (endFrame, run right after the replay of the frame's events)
// drops `triggered` / `released` only when their marker was already set, and
// then sets it. So a press or release stays visible for exactly the frame
// whose replay applied it.
class InputButtonData : public InputRef {
public:
    bool getTriggered() const { return _triggered; }
    void setTriggered(bool triggered) { _triggered = triggered; }
    bool getPressed() const { return _pressed; }
    void setPressed(bool pressed) { _pressed = pressed; }
    bool getReleased() const { return _released; }
    void setReleased(bool released) { _released = released; }
    bool getTriggerSeen() const { return _triggerSeen; }
    void setTriggerSeen(bool seen) { _triggerSeen = seen; }
    bool getReleaseSeen() const { return _releaseSeen; }
    void setReleaseSeen(bool seen) { _releaseSeen = seen; }

    // Went down: triggered this frame and held.
    void applyPress() {
        _triggerSeen = false;
        _triggered = true;
        _pressed = true;
    }
    // Went up: released this frame, no longer held.
    void applyRelease() {
        _pressed = false;
        _releaseSeen = false;
        _released = true;
    }
    // Auto-repeat: held, without a new trigger.
    void applyRepeat() { _pressed = true; }
    // None of triggered, pressed, released.
    bool isIdle() const { return !_triggered && !_pressed && !_released; }

    // End-of-frame bookkeeping (see the class comment).
    void endFrame() {
        if (_triggerSeen) _triggered = false;
        _triggerSeen = true;
        if (_releaseSeen) _released = false;
        _releaseSeen = true;
    }
    // All flags false, both markers set.
    void clearFlags() {
        _triggered = _pressed = _released = false;
        _triggerSeen = _releaseSeen = true;
    }

protected:
    InputButtonData() = default;

private:
    bool _triggered = false;
    bool _pressed = false;
    bool _released = false;
    bool _triggerSeen = true;
    bool _releaseSeen = true;
};
