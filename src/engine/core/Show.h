#pragma once

#include "engine/core/ActionInstant.h"

namespace engine {

// Makes the target visible.
class Show : public ActionInstant {
public:
    static RefPtr<Show> create();
    void update(float time) override;

protected:
    Show() = default;
};

}  // namespace engine
