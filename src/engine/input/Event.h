#pragma once

namespace engine {

// An input event handed to the listeners of its type. Events live on the
// stack of the dispatch; a listener may stop the propagation to the
// listeners after it.
class Event {
public:
    enum class Type { KEYBOARD, MOUSE, GAME_CONTROLLER };

    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    bool _stopped = false;
};

}  // namespace engine
