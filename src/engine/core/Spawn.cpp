/*
 * Runs finite actions side by side as nested pairs: a list a, b, c becomes ((a, b), c), and each
 * pair passes the same progress to both halves. As progress is relative to duration,
 * initWithTwoActions first makes both halves equally long by following the shorter one with a
 * delay. Start, stop and update then go to both halves, the first before the second.
 */
#include "engine/core/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Sequence.h"

namespace engine {

namespace {

// The empty partner of a one-action spawn.
class ExtraAction : public FiniteTimeAction {
public:
    static RefPtr<ExtraAction> create() { return RefPtr<ExtraAction>(new ExtraAction()); }
};

}  // namespace

RefPtr<Spawn> Spawn::createFromList(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    if (actions.size() == 1) return createWithTwoActions(actions[0], ExtraAction::create().get());
    RefPtr<FiniteTimeAction> previous = actions[0];
    RefPtr<Spawn> spawn;
    for (size_t i = 1; i < actions.size(); ++i) {
        spawn = createWithTwoActions(previous.get(), actions[i]);
        if (!spawn) return nullptr;
        previous = spawn.get();
    }
    return spawn;
}

RefPtr<Spawn> Spawn::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (const auto& action : actions) {
        if (!action) break;
        list.push_back(action.get());
    }
    return createFromList(list);
}

RefPtr<Spawn> Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    RefPtr<Spawn> spawn(new Spawn());
    return spawn->initWithTwoActions(first, second) ? spawn : nullptr;
}

bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        Log::warning("Spawn: both actions are needed");
        return false;
    }
    const float d1 = first->getDuration();
    const float d2 = second->getDuration();
    initWithDuration(std::max(d1, d2));
    _one = first;
    _two = second;
    // Durations 1 and 3 make a pair of 3: the first half becomes a sequence of the action and a
    // delay of 2, so the action ends at a third of the progress. Equal durations need no padding.
    if (d1 > d2)
        _two = Sequence::createWithTwoActions(second, DelayTime::create(d1 - d2).get()).get();
    else if (d1 < d2)
        _one = Sequence::createWithTwoActions(first, DelayTime::create(d2 - d1).get()).get();
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    _one->update(t);
    _two->update(t);
}

}  // namespace engine
