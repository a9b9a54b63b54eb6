/*
 * Makes a timer for a duration and adds up its elapsed seconds, without an upper limit.
 */
#include "presentation/PrimitiveTimer.h"

engine::RefPtr<PrimitiveTimer> PrimitiveTimer::create(double duration) {
    return engine::RefPtr<PrimitiveTimer>(new PrimitiveTimer(duration));
}

PrimitiveTimer::~PrimitiveTimer() = default;

void PrimitiveTimer::update(double dt) {
    _elapsed += dt;
}
