/*
 * Keeps one element per target with that target's actions, in a vector that fixes the stepping
 * order and a map for lookup by node. update walks the vector by index and steps each action.
 * Because a step may add or remove actions, removal during the walk only empties slots or marks
 * elements dead, and compact drops them once the walk is over. The _updating flag chooses between
 * this deferred path and erasing at once.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Action.h"

namespace engine {

RefPtr<ActionManager> ActionManager::create() { return RefPtr<ActionManager>(new ActionManager()); }

ActionManager::~ActionManager() = default;

// Dead elements are not found, since removeElement drops their map entry; a target emptied and
// reused within one update therefore gets a fresh element.
ActionManager::Element* ActionManager::find(const Node* target) const {
    auto found = _index.find(target);
    return found == _index.end() ? nullptr : found->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        Log::warning("ActionManager: addAction needs an action and a target");
        return;
    }
    Element* element = find(target);
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        created->paused = paused;
        // The map can hold a raw pointer because the element lives on the heap: when _targets
        // grows, only the unique_ptr moves.
        element = created.get();
        _index[target] = element;
        _targets.push_back(std::move(created));
    }
    for (const auto& existing : element->actions) {
        if (existing.get() == action) {
            Log::warning("ActionManager: the action already runs on this target");
            return;
        }
    }
    // The action is held and stored before it starts, so it stays alive if starting it leads to
    // its own removal.
    RefPtr<Action> keep(action);
    element->actions.push_back(keep);
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Element& element, size_t index) {
    // update works by index, so positions must not shift under it. With actions a, b, c and b
    // being stepped, erasing a would move c into b's slot and the loop would skip it.
    if (_updating) {
        element.actions[index] = nullptr;
        return;
    }
    element.actions.erase(element.actions.begin() + static_cast<std::ptrdiff_t>(index));
    // This may free the element, so callers must not touch it afterwards without a new find.
    if (element.actions.empty()) removeElement(element);
}

void ActionManager::removeElement(Element& element) {
    _index.erase(element.target);
    element.dead = true;
    // Releasing the actions can release nodes whose destructors call back
    // into this manager: take them out of the element first.
    std::vector<RefPtr<Action>> released;
    released.swap(element.actions);
    if (!_updating) {
        Element* raw = &element;
        // The released actions are destroyed when the function returns, after the element has left
        // the list, so calls made by destructors no longer meet it.
        std::erase_if(_targets, [raw](const std::unique_ptr<Element>& e) { return e.get() == raw; });
    }
}

void ActionManager::removeAllActions() {
    // The pointers are collected first because removeElement erases from _targets outside an
    // update, which would invalidate a loop over it.
    std::vector<Element*> elements;
    for (const auto& element : _targets)
        if (!element->dead) elements.push_back(element.get());
    for (Element* element : elements) removeAllActionsFromTarget(element->target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* element = find(target)) removeElement(*element);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].get() == action) {
            removeActionAt(*element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeActionAt(*element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    // Runs backwards so that erasing slot i does not move the slots still to be checked.
    for (size_t i = element->actions.size(); i-- > 0;) {
        if (element->actions[i] && element->actions[i]->getTag() == tag) {
            removeActionAt(*element, i);
            // Looked up again because removing the last action frees the element.
            element = find(target);
            if (!element) return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (const auto& action : element->actions)
        if (action && action->getTag() == tag) return action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    // Slots emptied during an update do not count: a, null, b gives 2.
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [](const RefPtr<Action>& a) { return a != nullptr; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t count = 0;
    for (const auto& element : _targets)
        if (!element->dead) count += getNumberOfRunningActionsInTarget(element->target);
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    // update reads this flag when it reaches a target, so pausing a target from one of its own
    // actions still lets its remaining actions step in that frame.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::compact() {
    // i advances only when nothing was erased, since erasing moves the next element into position
    // i.
    for (size_t i = 0; i < _targets.size();) {
        Element& element = *_targets[i];
        std::erase_if(element.actions, [](const RefPtr<Action>& a) { return a == nullptr; });
        if (element.dead || element.actions.empty()) {
            // A dead element has already left the map, and its target may have a newer element
            // there whose entry must stay.
            if (!element.dead) _index.erase(element.target);
            _targets.erase(_targets.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void ActionManager::update(float dt) {
    // A nested call from inside a step does nothing, so an update is never started within another.
    if (_updating) return;
    // A step may release the last outside reference to this manager.
    RefPtr<ActionManager> keepAlive(this);
    _updating = true;
    // Elements are never freed while _updating, so the raw pointer stays
    // valid; indices are re-read because actions may add actions.
    for (size_t i = 0; i < _targets.size(); ++i) {
        Element* element = _targets[i].get();
        if (element->dead || element->paused) continue;
        for (size_t j = 0; j < element->actions.size(); ++j) {
            // A reference of its own, since the step may clear the slot or make the vector
            // reallocate.
            RefPtr<Action> action = element->actions[j];
            if (!action) continue;
            action->step(dt);
            if (element->dead) break;
            // Removed (or replaced) during its own step: not ours to stop.
            if (j >= element->actions.size() || element->actions[j] != action) continue;
            if (action->isDone()) {
                action->stop();
                if (element->dead) break;
                // Checked again because stop may itself have removed the action or changed the
                // list.
                if (j < element->actions.size() && element->actions[j] == action) element->actions[j] = nullptr;
            }
        }
    }
    compact();
    _updating = false;
}

}  // namespace engine
