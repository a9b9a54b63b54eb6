#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/EventKeyboard.h"
#include "engine/input/EventListener.h"

namespace engine {

// Keyboard callbacks. The key callbacks get the key code and the scancode
// of the physical key; auto-repeat of a held key calls onKeyRepeat (not
// onKeyPressed). onCharInput gets each typed character as a Unicode code
// point, after the key press that typed it.
class EventListenerKeyboard : public EventListener {
public:
    using KeyCallback = std::function<void(EventKeyboard::KeyCode keyCode, int scancode, Event* event)>;

    static RefPtr<EventListenerKeyboard> create() {
        return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard());
    }

    KeyCallback onKeyPressed;
    KeyCallback onKeyReleased;
    KeyCallback onKeyRepeat;
    std::function<void(unsigned int character, Event* event)> onCharInput;

    bool checkAvailable() const override {
        return onKeyPressed || onKeyReleased || onKeyRepeat || onCharInput;
    }

protected:
    EventListenerKeyboard() : EventListener(Event::Type::KEYBOARD) {}
    void onEvent(Event* event) override;
};

}  // namespace engine
