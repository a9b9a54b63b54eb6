#pragma once

#include "engine/core/ActionInstant.h"

namespace engine {

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    void update(float time) override;

protected:
    RemoveSelf() = default;

    bool _cleanup = true;
};

}  // namespace engine
