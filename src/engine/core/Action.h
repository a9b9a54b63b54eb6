#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager owns running
// actions and steps them once a frame; the target is a raw pointer (a node
// that dies removes its actions first).
//
// Protocol: startWithTarget(target) once, then step(dt) every frame until
// isDone(), then stop(). update(t) applies progress t in 0..1 and is what
// composite actions call on their parts.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    // The node the action was run on (stays set after stop, used by the
    // action manager to find the action).
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    Action() = default;

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
};

}  // namespace engine
