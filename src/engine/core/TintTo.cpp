/*
 * Moves the target's colour in a straight line, component by component, from the colour it has at
 * the start to a given one. startWithTarget has to run before update, since it reads the starting
 * colour.
 */
#include "engine/core/TintTo.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<TintTo> TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color) {
    RefPtr<TintTo> action(new TintTo());
    return action->initWithDuration(duration, color) ? action : nullptr;
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    ActionInterval::initWithDuration(duration);
    _to = color;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    auto mix = [t](uint8_t from, uint8_t to) {
        // The difference is taken in float, so falling components work: 200 to 100 at t 0.25 gives
        // 175.
        return static_cast<uint8_t>(from + (static_cast<float>(to) - from) * t);
    };
    _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
}

}  // namespace engine
