/*
 * Plays a list of actions back to back on one target, with conditions that can hold it up. step
 * turns frame time into a fraction of the total duration, and update completes actions from
 * _currentIndex on until one has time left or a condition does not hold. startWithTarget has to
 * come before stepping, since it sets the index to 0 and starts the first action; update starts
 * each later one when its turn comes.
 */
#include "data/Sequence.h"

#include <algorithm>
#include <cmath>

#include "data/IfCallFunc.h"

namespace zerv {

engine::RefPtr<Sequence> Sequence::createFromList(const std::vector<engine::FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    engine::RefPtr<Sequence> sequence(new Sequence());
    return sequence->init(actions) ? sequence : nullptr;
}

engine::RefPtr<Sequence> Sequence::create(
    const std::vector<engine::RefPtr<engine::FiniteTimeAction>>& actions) {
    std::vector<engine::FiniteTimeAction*> list;
    for (const auto& action : actions) {
        // The first null ends the list, as in the variadic create: a, null, b plays only a.
        if (!action) break;
        list.push_back(action.get());
    }
    return createFromList(list);
}

bool Sequence::init(const std::vector<engine::FiniteTimeAction*>& actions) {
    float total = 0.0f;
    for (engine::FiniteTimeAction* action : actions) {
        _actions.emplace_back(action);
        total += action->getDuration();
    }
    initWithDuration(total);
    // With no time at all every fraction is 0; each action then completes
    // at once because its own duration is 0.
    float before = 0.0f;
    // Durations 1, 0 and 3 total 4 and give starts 0, 0.25, 0.25 and lengths 0.25, 0, 0.75.
    for (engine::FiniteTimeAction* action : actions) {
        _starts.push_back(total > 0.0f ? before / total : 0.0f);
        _lengths.push_back(total > 0.0f ? action->getDuration() / total : 0.0f);
        before += action->getDuration();
    }
    return true;
}

engine::RefPtr<Sequence> Sequence::clone() const {
    std::vector<engine::FiniteTimeAction*> list;
    for (const auto& action : _actions) list.push_back(action.get());
    return createFromList(list);
}

IfCallFunc* Sequence::conditionAt(size_t i) const {
    return i < _actions.size() ? dynamic_cast<IfCallFunc*>(_actions[i].get()) : nullptr;
}

void Sequence::startWithTarget(engine::Node* target) {
    if (!target || _actions.empty()) return;
    engine::ActionInterval::startWithTarget(target);
    _currentIndex = 0;
    _actions[0]->startWithTarget(target);
}

void Sequence::stop() {
    for (const auto& action : _actions) action->stop();
    engine::ActionInterval::stop();
}

void Sequence::step(float dt) {
    // The first step does not count its dt; it still calls update, so instant actions at the front
    // can run in it.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        // A waiting condition holds the sequence: its time stands still and
        // the condition is asked again next frame.
        if (_currentIndex >= 0) {
            if (IfCallFunc* condition = conditionAt(static_cast<size_t>(_currentIndex))) {
                if (!condition->execute()) {
                    condition->update(dt);
                    return;
                }
            }
        }
        _elapsed += dt;
    }
    float t = std::min(1.0f, _elapsed / _duration);
    if (!(t > 0.0f)) t = 0.0f;
    update(t);
}

void Sequence::update(float t) {
    while (_currentIndex >= 0 && static_cast<size_t>(_currentIndex) < _actions.size()) {
        const auto i = static_cast<size_t>(_currentIndex);
        engine::FiniteTimeAction* action = _actions[i].get();
        const float length = _lengths[i];
        float local = 0.0f;
        bool complete = action->getDuration() == 0.0f;
        if (length != 0.0f) {
            // Maps the overall fraction to the action's own: with start 0.25, length 0.75 and t
            // 0.625, local is 0.5.
            local = (t - _starts[i]) / length;
            complete = complete || local >= 1.0f;
        }
        if (!complete) {
            action->update(local);
            return;
        }
        // A condition that does not hold returns without moving the index, so the next update asks
        // it again. step may have asked it already, so execute can run more than once in a frame.
        if (IfCallFunc* condition = conditionAt(i); condition && !condition->execute()) {
            condition->update(local);
            return;
        }
        action->update(1.0f);
        ++_currentIndex;
        if (static_cast<size_t>(_currentIndex) >= _actions.size()) {
            // The index rests on the last action instead of passing it, because isDone compares it
            // with the size minus 1.
            _currentIndex = static_cast<int>(_actions.size()) - 1;
            return;
        }
        // The loop goes on with the same t, so time left over from the finished action reaches the
        // next one in this call.
        _actions[static_cast<size_t>(_currentIndex)]->startWithTarget(_target);
    }
}

bool Sequence::isDone() const {
    if (_actions.empty() || _currentIndex != static_cast<int>(_actions.size()) - 1) return false;
    if (const IfCallFunc* condition = conditionAt(_actions.size() - 1)) return condition->result();
    return true;
}

}  // namespace zerv
