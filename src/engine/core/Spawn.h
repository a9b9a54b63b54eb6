#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/ActionInterval.h"

namespace engine {

// Runs actions at the same time; lasts as long as the longest (shorter ones
// are padded with a delay, so they finish at their own end).
class Spawn : public ActionInterval {
public:
    // The actions up to the first null; null when there is none.
    template <class... Actions>
    static RefPtr<Spawn> create(const Actions&... actions) {
        std::vector<FiniteTimeAction*> list;
        [[maybe_unused]] bool ended = false;
        (append(list, ended, actions), ...);
        return createFromList(list);
    }
    static RefPtr<Spawn> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);
    static RefPtr<Spawn> createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn() = default;

    RefPtr<FiniteTimeAction> _one;
    RefPtr<FiniteTimeAction> _two;

private:
    static RefPtr<Spawn> createFromList(const std::vector<FiniteTimeAction*>& actions);
    static void append(std::vector<FiniteTimeAction*>&, bool& ended, std::nullptr_t) { ended = true; }
    static void append(std::vector<FiniteTimeAction*>& list, bool& ended, FiniteTimeAction* action) {
        if (!action) ended = true;
        if (!ended) list.push_back(action);
    }
};

}  // namespace engine
