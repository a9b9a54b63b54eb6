/*
 * Emits particles, ages and moves them, and drops the dead ones. An update first emits what is
 * due, then advances the live particles, then lets a subclass adjust them and build its quads.
 * Live particles fill slots 0 to _particleCount - 1 of parallel arrays sized at initialisation, so
 * emitting takes the next slot and a death frees the last one. initWithTotalParticles has to
 * succeed before anything can be emitted, since it sets the capacity.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

// More than this many particles in one emitter is a broken setting, not an
// effect (the arrays alone would take gigabytes).
constexpr int kMaxParticles = 1 << 20;

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Each channel gets its own random factor and is clamped: base 0.9 with variance 0.3 and factor 1
// gives 1.0, not 1.2.
Color4F varied(const Color4F& base, const Color4F& var, float r0, float r1, float r2, float r3) {
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {clamp01(base.r + var.r * r0), clamp01(base.g + var.g * r1), clamp01(base.b + var.b * r2),
            clamp01(base.a + var.a * r3)};
}

Color4F lerp(const Color4F& a, const Color4F& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// A new per-particle array has to be listed both here and in copy; left out of copy, its values
// would stay behind when a particle changes slot.
void ParticleSystem::ParticleData::resize(size_t n) {
    for (auto* v : {&posx, &posy, &prevPosx, &prevPosy, &startPosX, &startPosY, &size, &deltaSize, &rotation,
                    &deltaRotation, &timeToLive, &lifeTime, &dirX, &dirY, &radialAccel, &tangentialAccel,
                    &angle, &degreesPerSecond, &radius, &deltaRadius})
        v->resize(n);
    for (auto* v : {&startColor, &middleColor, &endColor, &color}) v->resize(n);
    mode.resize(n);
    touchCount.resize(n);
}

void ParticleSystem::ParticleData::copy(size_t to, size_t from) {
    for (auto* v : {&posx, &posy, &prevPosx, &prevPosy, &startPosX, &startPosY, &size, &deltaSize, &rotation,
                    &deltaRotation, &timeToLive, &lifeTime, &dirX, &dirY, &radialAccel, &tangentialAccel,
                    &angle, &degreesPerSecond, &radius, &deltaRadius})
        (*v)[to] = (*v)[from];
    for (auto* v : {&startColor, &middleColor, &endColor, &color}) (*v)[to] = (*v)[from];
    mode[to] = mode[from];
    touchCount[to] = touchCount[from];
}

RefPtr<ParticleSystem> ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    RefPtr<ParticleSystem> system(new ParticleSystem());
    return system->initWithTotalParticles(numberOfParticles) ? system : nullptr;
}

bool ParticleSystem::init() {
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    // The check comes before the arrays are sized, so a negative count never reaches the cast to
    // size_t. Zero is accepted and gives an emitter that holds nothing.
    if (numberOfParticles < 0 || numberOfParticles > kMaxParticles) {
        Log::warning("particle system: %d particles refused (0 to %d)", numberOfParticles, kMaxParticles);
        return false;
    }
    if (!Node::init()) return false;
    _totalParticles = numberOfParticles;
    _particles.resize(static_cast<size_t>(numberOfParticles));
    if (!allocateQuads(numberOfParticles)) return false;
    _particleCount = 0;
    _isActive = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _autoRemoveOnFinish = false;
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

float ParticleSystem::random11() {
    if (_randomSource) return _randomSource();
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_generator);
}

// FREE uses the emitter's world position and RELATIVE its position in the parent. GROUPED yields
// zero, as its particles need no correction for the emitter's movement.
Vec2 ParticleSystem::currentPosition() const {
    if (_positionType == PositionType::FREE) return convertToWorldSpace(Vec2());
    if (_positionType == PositionType::RELATIVE) return getPosition();
    return {};
}

// Stops at the capacity, because initParticle writes to the slot without checking it. The
// emitter's position is read once and shared by the whole batch.
void ParticleSystem::addParticles(int count) {
    const Vec2 start = currentPosition();
    for (int n = 0; n < count && _particleCount < _totalParticles; ++n) {
        const size_t i = static_cast<size_t>(_particleCount++);
        initParticle(i);
        _particles.startPosX[i] = start.x;
        _particles.startPosY[i] = start.y;
    }
}

void ParticleSystem::initParticle(size_t i) {
    ParticleData& p = _particles;
    p.posx[i] = _sourcePosition.x + _posVar.x * random11();
    p.posy[i] = _sourcePosition.y + _posVar.y * random11();
    p.prevPosx[i] = p.posx[i];
    p.prevPosy[i] = p.posy[i];

    // A large variance can draw a negative life; it becomes 0, and the particle is then removed by
    // the next updateParticles.
    const float life = std::max(0.0f, _life + _lifeVar * random11());
    p.timeToLive[i] = life;
    p.lifeTime[i] = life;

    // Elements of a braced list are evaluated left to right, so the same seed and settings give
    // the same colours.
    const float r[12] = {random11(), random11(), random11(), random11(), random11(), random11(),
                         random11(), random11(), random11(), random11(), random11(), random11()};
    p.startColor[i] = varied(_startColor, _startColorVar, r[0], r[1], r[2], r[3]);
    p.middleColor[i] = varied(_middleColor, _middleColorVar, r[4], r[5], r[6], r[7]);
    p.endColor[i] = varied(_endColor, _endColorVar, r[8], r[9], r[10], r[11]);
    p.color[i] = p.startColor[i];

    const float startSize = std::max(0.0f, _startSize + _startSizeVar * random11());
    p.size[i] = startSize;
    // The end size setting itself is compared with the marker, before any variance. Otherwise the
    // change is a rate per second: from 10 to 30 over a life of 2 gives 10. A life of 0 would
    // divide by zero, so it gets no change.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE || life <= 0.0f) {
        p.deltaSize[i] = 0.0f;
    } else {
        const float endSize = std::max(0.0f, _endSize + _endSizeVar * random11());
        p.deltaSize[i] = (endSize - startSize) / life;
    }

    const float startSpin = _startSpin + _startSpinVar * random11();
    float endSpin = _endSpin + _endSpinVar * random11();
    if (_endRotationIsRelative) endSpin += startSpin;
    p.rotation[i] = startSpin;
    p.deltaRotation[i] = life > 0.0f ? (endSpin - startSpin) / life : 0.0f;

    // The mode is kept per particle, so switching the emitter's mode leaves particles already in
    // flight on their old path.
    p.mode[i] = static_cast<uint8_t>(_emitterMode);
    p.touchCount[i] = _touchCount;

    const float angle = (_angle + _angleVar * random11()) * kDegToRad;
    if (_emitterMode == Mode::GRAVITY) {
        const float speed = _speed + _speedVar * random11();
        p.dirX[i] = std::cos(angle) * speed;
        p.dirY[i] = std::sin(angle) * speed;
        p.radialAccel[i] = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel[i] = _tangentialAccel + _tangentialAccelVar * random11();
        // The slot may hold values of an earlier particle, so the fields of the mode not in use
        // are zeroed.
        p.angle[i] = p.degreesPerSecond[i] = p.radius[i] = p.deltaRadius[i] = 0.0f;
    } else {
        const float startRadius = _startRadius + _startRadiusVar * random11();
        const float endRadius = _endRadius + _endRadiusVar * random11();
        p.radius[i] = startRadius;
        p.deltaRadius[i] = (_endRadius == START_RADIUS_EQUAL_TO_END_RADIUS || life <= 0.0f)
                               ? 0.0f
                               : (endRadius - startRadius) / life;
        p.angle[i] = angle;
        p.degreesPerSecond[i] = (_rotatePerSecond + _rotatePerSecondVar * random11()) * kDegToRad;
        p.dirX[i] = p.dirY[i] = p.radialAccel[i] = p.tangentialAccel[i] = 0.0f;
    }
}

// Live particles are only marked as expired here; the next update removes them. Since emission
// comes first in update, an emitter that was full emits nothing in that update.
void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    for (int i = 0; i < _particleCount; ++i) _particles.timeToLive[static_cast<size_t>(i)] = 0.0f;
}

void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::update(float dt) {
    // Elapsed time also advances only inside this block, so a finite duration does not run down
    // while the emission rate is 0.
    if (_isActive && _emissionRate > 0.0f) {
        if (!_paused) {
            const float rate = 1.0f / _emissionRate;
            // A full emitter does not count time, so that it does not burst
            // when its particles die.
            if (_particleCount < _totalParticles) _emitCounter += dt;
            // The count is a quotient with a little tolerance: an update of
            // exactly n / rate emits n particles despite rounding.
            const float due = std::floor(_emitCounter / rate + 1e-3f);
            // The minimum is taken as floats before the cast, so a huge quotient cannot overflow
            // the int, and the count never exceeds the free slots.
            const int count = static_cast<int>(std::min(due, static_cast<float>(_totalParticles - _particleCount)));
            if (count > 0) {
                addParticles(count);
                // Unused time carries over: at 10 particles per second a counter of 0.25 emits 2
                // and keeps 0.05. The tolerance above can make the difference slightly negative,
                // hence the floor at 0.
                _emitCounter = std::max(0.0f, _emitCounter - rate * static_cast<float>(count));
            }
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    }

    // Particles emitted above are advanced by the full dt in this same update. Quads come last so
    // that they show the final positions.
    updateParticles(dt);
    afterParticlesMoved(dt);
    updateParticleQuads();

    if (_autoRemoveOnFinish && isFinished()) {
        unscheduleUpdate();
        if (Node* parent = getParent()) {
            RefPtr<Node> keep(this);  // removal may drop the last reference
            parent->removeChild(this, true);
        }
    }
}

void ParticleSystem::updateParticles(float dt) {
    ParticleData& p = _particles;
    const float middle = _middlePercent / 100.0f;
    // The strict bounds keep both divisions below, by middle and by 1 - middle, away from zero.
    const bool useMiddle = middle > 0.0f && middle < 1.0f;
    size_t i = 0;
    while (i < static_cast<size_t>(_particleCount)) {
        p.timeToLive[i] -= dt;
        if (p.timeToLive[i] <= 0.0f) {
            // The last live particle fills the gap and i stays put, so that particle is still
            // advanced in this pass. With 5 live and slot 1 dying, slot 4 moves to slot 1 and the
            // count becomes 4.
            const size_t last = static_cast<size_t>(--_particleCount);
            if (i != last) p.copy(i, last);
            continue;
        }
        p.prevPosx[i] = p.posx[i];
        p.prevPosy[i] = p.posy[i];
        if (p.mode[i] == static_cast<uint8_t>(Mode::GRAVITY)) {
            float rx = 0.0f, ry = 0.0f;
            // The radial direction points from the origin of particle space, not from
            // _sourcePosition. At (3, 4) it is (0.6, 0.8) and the tangent, a quarter turn
            // counterclockwise, is (-0.8, 0.6). Exactly at the origin both are zero and only
            // gravity acts.
            const float len = std::sqrt(p.posx[i] * p.posx[i] + p.posy[i] * p.posy[i]);
            if (len > 0.0f) {
                rx = p.posx[i] / len;
                ry = p.posy[i] / len;
            }
            const float tx = -ry * p.tangentialAccel[i];
            const float ty = rx * p.tangentialAccel[i];
            p.dirX[i] += (rx * p.radialAccel[i] + tx + _gravity.x) * dt;
            p.dirY[i] += (ry * p.radialAccel[i] + ty + _gravity.y) * dt;
            // The velocity is changed first and the position uses the new value; swapping the
            // steps would alter every path.
            p.posx[i] += p.dirX[i] * dt;
            p.posy[i] += p.dirY[i] * dt;
        } else {
            p.angle[i] += p.degreesPerSecond[i] * dt;
            p.radius[i] += p.deltaRadius[i] * dt;
            // The position is rebuilt from angle and radius, replacing the one drawn at emission.
            // The minus signs put angle 0 on the left: radius 10 gives (-10, 0).
            p.posx[i] = -std::cos(p.angle[i]) * p.radius[i];
            p.posy[i] = -std::sin(p.angle[i]) * p.radius[i];
        }

        const float life = p.lifeTime[i];
        // The share of life already spent: life 4 with 3 left gives 0.25. With a middle of 0.5
        // that is halfway from the start to the middle colour.
        const float t = life > 0.0f ? std::clamp(1.0f - p.timeToLive[i] / life, 0.0f, 1.0f) : 1.0f;
        if (!useMiddle)
            p.color[i] = lerp(p.startColor[i], p.endColor[i], t);
        else if (t < middle)
            p.color[i] = lerp(p.startColor[i], p.middleColor[i], t / middle);
        else
            p.color[i] = lerp(p.middleColor[i], p.endColor[i], (t - middle) / (1.0f - middle));

        p.size[i] = std::max(0.0f, p.size[i] + p.deltaSize[i] * dt);
        p.rotation[i] += p.deltaRotation[i] * dt;
        ++i;
    }
}

void ParticleSystem::setTexture(Texture2D* texture) {
    _texture = texture;
    updateBlendFunc();
}

void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive) {
        _blendFunc = BlendFunc::ADDITIVE;
    } else {
        // Without a texture, premultiplied alpha is assumed, as in updateBlendFunc.
        _blendFunc = (_texture && !_texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                      : BlendFunc::ALPHA_PREMULTIPLIED;
    }
}

bool ParticleSystem::isBlendAdditive() const {
    return _blendFunc.src == GL_SRC_ALPHA && _blendFunc.dst == GL_ONE;
}

// Runs on a texture change. The colour scaling flag follows the texture's alpha format even when
// additive blending is kept, so a value set earlier through setOpacityModifyRGB is overwritten.
void ParticleSystem::updateBlendFunc() {
    const bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    _opacityModifyRGB = premultiplied;
    if (!isBlendAdditive())
        _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

}  // namespace engine
