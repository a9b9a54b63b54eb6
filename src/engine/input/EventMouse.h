#pragma once

#include "engine/base/Vec2.h"
#include "engine/input/Event.h"

namespace engine {

// A mouse button went down or up, the cursor moved, or the wheel turned.
// The cursor is in design coordinates: y up, origin at the bottom-left of the
// design area, the letterbox bars and the window zoom taken out (a cursor on
// a bar lies outside 0..design size). Scroll amounts: x as the platform
// reports it; y is negative when the wheel turns up (away from the user).
class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
    enum class MouseButton {
        BUTTON_UNSET = -1,
        BUTTON_LEFT = 0,
        BUTTON_RIGHT = 1,
        BUTTON_MIDDLE = 2,
        BUTTON_4 = 3,
        BUTTON_5 = 4,
        BUTTON_6 = 5,
        BUTTON_7 = 6,
        BUTTON_8 = 7,
    };

    explicit EventMouse(MouseEventType mouseEventType)
        : Event(Type::MOUSE), _mouseEventType(mouseEventType) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    void setMouseButton(MouseButton button) { _mouseButton = button; }
    MouseButton getMouseButton() const { return _mouseButton; }

    void setCursorPosition(float x, float y) { _cursor.set(x, y); }
    float getCursorX() const { return _cursor.x; }
    float getCursorY() const { return _cursor.y; }
    const Vec2& getLocation() const { return _cursor; }

    void setScrollData(float scrollX, float scrollY) { _scroll.set(scrollX, scrollY); }
    float getScrollX() const { return _scroll.x; }
    float getScrollY() const { return _scroll.y; }

private:
    MouseEventType _mouseEventType;
    MouseButton _mouseButton = MouseButton::BUTTON_UNSET;
    Vec2 _cursor;
    Vec2 _scroll;
};

}  // namespace engine
