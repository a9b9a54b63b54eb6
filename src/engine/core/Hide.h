#pragma once

#include "engine/core/ActionInstant.h"

namespace engine {

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create();
    void update(float time) override;

protected:
    Hide() = default;
};

}  // namespace engine
