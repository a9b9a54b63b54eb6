#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/ActionInterval.h"

namespace engine {

// Runs actions one after the other. Built as a chain of pairs: the pair's
// time splits at first.duration / (first + second); progress below the split
// drives the first action, at or above it the second, and the first receives
// update(1) and stop before the second starts. Instant actions run as soon as
// the sequence reaches them (several in one step when they follow each other).
class Sequence : public ActionInterval {
public:
    // The actions up to the first null (classic call style:
    // create(a, b, c, nullptr)); null when there is none.
    template <class... Actions>
    static RefPtr<Sequence> create(const Actions&... actions) {
        std::vector<FiniteTimeAction*> list;
        [[maybe_unused]] bool ended = false;
        (append(list, ended, actions), ...);
        return createFromList(list);
    }
    static RefPtr<Sequence> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);
    static RefPtr<Sequence> createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence() = default;

    RefPtr<FiniteTimeAction> _actions[2];
    float _split = 0.0f;
    int _last = -1;

private:
    static RefPtr<Sequence> createFromList(const std::vector<FiniteTimeAction*>& actions);
    static void append(std::vector<FiniteTimeAction*>&, bool& ended, std::nullptr_t) { ended = true; }
    static void append(std::vector<FiniteTimeAction*>& list, bool& ended, FiniteTimeAction* action) {
        if (!action) ended = true;
        if (!ended) list.push_back(action);
    }
};

}  // namespace engine
