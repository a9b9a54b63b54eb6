#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

// Owns the running actions and steps them once a frame (it is the first
// per-frame callback of the scheduler). Targets are stepped in the order they
// first got an action, each target's actions in the order they were added.
// A finished action is stopped and dropped. Actions and targets may be added
// or removed from inside an action's step.
class ActionManager : public Ref {
public:
    static RefPtr<ActionManager> create();
    ~ActionManager() override;

    // Starts the action on the target. paused applies when the target has no
    // running action yet (a node that is not running adds its actions paused).
    void addAction(Action* action, Node* target, bool paused);

    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<RefPtr<Action>> actions;  // null slots are removed after the update
        bool paused = false;
        bool dead = false;
    };

    ActionManager() = default;
    Element* find(const Node* target) const;
    void removeActionAt(Element& element, size_t index);
    void removeElement(Element& element);
    void compact();

    std::vector<std::unique_ptr<Element>> _targets;
    std::unordered_map<const Node*, Element*> _index;
    bool _updating = false;
};

}  // namespace engine
