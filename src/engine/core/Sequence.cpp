/*
 * Chains finite actions as nested pairs: a list a, b, c becomes ((a, b), c). In update the pair's
 * progress is compared with _split to pick one half, which is started when it was not the last one
 * running and given its own progress. _last holds the half used by the latest update, or -1 when
 * none has run since the start, and both update and stop rely on it.
 */
#include "engine/core/Sequence.h"

#include <cfloat>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The empty second half of a one-action sequence.
class ExtraAction : public FiniteTimeAction {
public:
    static RefPtr<ExtraAction> create() { return RefPtr<ExtraAction>(new ExtraAction()); }
};

}  // namespace

RefPtr<Sequence> Sequence::createFromList(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    if (actions.size() == 1) return createWithTwoActions(actions[0], ExtraAction::create().get());
    RefPtr<FiniteTimeAction> previous = actions[0];
    RefPtr<Sequence> sequence;
    for (size_t i = 1; i < actions.size(); ++i) {
        sequence = createWithTwoActions(previous.get(), actions[i]);
        if (!sequence) return nullptr;
        previous = sequence.get();
    }
    return sequence;
}

RefPtr<Sequence> Sequence::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (const auto& action : actions) {
        if (!action) break;
        list.push_back(action.get());
    }
    return createFromList(list);
}

RefPtr<Sequence> Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    RefPtr<Sequence> sequence(new Sequence());
    return sequence->initWithTwoActions(first, second) ? sequence : nullptr;
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        Log::warning("Sequence: both actions are needed");
        return false;
    }
    initWithDuration(first->getDuration() + second->getDuration());
    _actions[0] = first;
    _actions[1] = second;
    return true;
}

void Sequence::startWithTarget(Node* target) {
    // Durations 1 and 3 give a split of 0.25. A total that is practically zero leaves _split as it
    // was, initially 0, so progress from 0 up selects the second action.
    if (_duration > FLT_EPSILON)
        _split = _actions[0]->getDuration() > FLT_EPSILON ? _actions[0]->getDuration() / _duration : 0.0f;
    ActionInterval::startWithTarget(target);
    _last = -1;
}

void Sequence::stop() {
    // Only the half that was started last is stopped; the other has either finished or never
    // begun.
    if (_last != -1) _actions[_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found = 0;
    float newT = 0.0f;
    if (t < _split) {
        found = 0;
        newT = _split != 0.0f ? t / _split : 1.0f;
    } else {
        found = 1;
        // With durations 1 and 3, progress 0.5 becomes (0.5 - 0.25) / 0.75, a third of the second
        // action. A split of 1 would divide by zero, so the second action is run straight to its
        // end.
        newT = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
    }

    if (found == 1) {
        if (_last == -1) {
            // The first action was skipped over: run it whole.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // Switching to the second: finish the first.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (_last == 1) {
        // Going backwards (a reversed parent): rewind the second.
        _actions[1]->update(0.0f);
        _actions[1]->stop();
    }

    // A finished half gets no further updates, but one just switched to must be started first.
    if (found == _last && _actions[found]->isDone()) return;
    if (found != _last) _actions[found]->startWithTarget(_target);
    _actions[found]->update(newT);
    _last = found;
}

}  // namespace engine
