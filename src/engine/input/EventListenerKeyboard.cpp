/*
 * Picks the callback for the keyboard event's action and calls it if it is set.
 */
#include "engine/input/EventListenerKeyboard.h"

namespace engine {

void EventListenerKeyboard::onEvent(Event* event) {
    auto* keyboard = static_cast<EventKeyboard*>(event);
    const KeyCallback* callback = nullptr;
    switch (keyboard->getAction()) {
        case EventKeyboard::Action::PRESSED:
            callback = &onKeyPressed;
            break;
        case EventKeyboard::Action::RELEASED:
            callback = &onKeyReleased;
            break;
        case EventKeyboard::Action::REPEAT:
            callback = &onKeyRepeat;
            break;
        case EventKeyboard::Action::CHARACTER:
            // Characters go to a callback with another signature, so this case returns; going on
            // would dereference the null callback pointer below.
            if (onCharInput) onCharInput(keyboard->getCharacter(), event);
            return;
    }
    if (*callback) (*callback)(keyboard->getKeyCode(), keyboard->getScancode(), event);
}

}  // namespace engine
