#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/ActionInterval.h"
#include "engine/core/FiniteTimeAction.h"

namespace zerv {

class IfCallFunc;

// Runs actions one after the other, like the engine's sequence, but waits at
// each IfCallFunc until its condition holds: while it does not, the
// sequence's time stands still and nothing after it runs. Several instant
// actions may complete within one step.
//
// The sequence counts as done as soon as its last action is current (then,
// when that is an IfCallFunc, once its condition has held), so the last
// action should be instant or an IfCallFunc.
class Sequence : public engine::ActionInterval {
public:
    // The actions up to the first null, in run order: create(a, b, c,
    // nullptr). Null when the first is null.
    template <class... Actions>
    static engine::RefPtr<Sequence> create(const Actions&... actions) {
        std::vector<engine::FiniteTimeAction*> list;
        bool ended = false;
        (append(list, ended, actions), ...);
        return createFromList(list);
    }
    // Null when the vector is empty (or starts with null).
    static engine::RefPtr<Sequence> create(
        const std::vector<engine::RefPtr<engine::FiniteTimeAction>>& actions);

    ~Sequence() override = default;

    // New sequences over the same action objects (neither cloned nor
    // reversed); null when there are no actions.
    engine::RefPtr<Sequence> clone() const;
    engine::RefPtr<Sequence> reverse() const { return clone(); }

    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;

    int getCurrentIndex() const { return _currentIndex; }
    size_t getActionCount() const { return _actions.size(); }

protected:
    Sequence() = default;

private:
    static engine::RefPtr<Sequence> createFromList(const std::vector<engine::FiniteTimeAction*>& actions);
    static void append(std::vector<engine::FiniteTimeAction*>&, bool& ended, std::nullptr_t) { ended = true; }
    template <class P>
    static void append(std::vector<engine::FiniteTimeAction*>& list, bool& ended, const P& action) {
        engine::FiniteTimeAction* raw = action;
        if (!raw) ended = true;
        if (!ended) list.push_back(raw);
    }

    bool init(const std::vector<engine::FiniteTimeAction*>& actions);
    // The IfCallFunc at index i, or null when that action is something else.
    IfCallFunc* conditionAt(size_t i) const;

    int _currentIndex = -1;
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> _actions;
    // Each action's duration and start as fractions of the total.
    std::vector<float> _lengths;
    std::vector<float> _starts;
};

}  // namespace zerv
