#pragma once

#include "engine/core/MoveBy.h"

namespace engine {

// Moves the target to a position over the duration (the delta is taken when
// the action starts).
class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    static RefPtr<MoveTo> create(float duration, const Vec3& position);

    void startWithTarget(Node* target) override;

protected:
    MoveTo() = default;

    Vec3 _endPosition;
    bool _keepZ = false;
};

}  // namespace engine
