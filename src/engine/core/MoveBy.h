#pragma once

#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"
#include "engine/core/ActionInterval.h"

namespace engine {

// Moves the target by a delta over the duration. Moves of other actions
// during the same time add up (the target's own position change between
// updates is kept).
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    static RefPtr<MoveBy> create(float duration, const Vec3& delta);
    bool initWithDuration(float duration, const Vec3& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    Vec3 _positionDelta;
    Vec3 _startPosition;
    Vec3 _previousPosition;
};

}  // namespace engine
