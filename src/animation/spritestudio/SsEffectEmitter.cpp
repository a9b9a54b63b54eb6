/*
 * Computes the particles of an effect emitter directly for any time, with no state carried from
 * frame to frame. create copies the node's settings into the parameters, and precalculate must
 * follow to build the emission times, lifetime records and seed table. computeSlots uses the first
 * two to find each slot's current birth and death; computeParticle takes those and draws the
 * particle's properties from a random sequence seeded by the third. Both are const, so frames can
 * be asked for in any order.
 */
#include "animation/spritestudio/SsEffectEmitter.h"

#include <algorithm>
#include <cmath>

#include "animation/spritestudio/EffectFuncBase.h"
#include "animation/spritestudio/ParticleElementBasic.h"
#include "animation/spritestudio/SsEffectNode.h"
#include "animation/spritestudio/SsMath.h"
#include "animation/spritestudio/SsXorShift32.h"

namespace ss {
namespace {

// The seed of a particle's sequence mixes in this number, as the schedule
// keys of child emitters do.
constexpr int64_t SEED_MULTIPLIER = 7573;

// Floor division and a remainder that is never negative.
int64_t floorDiv(int64_t a, int64_t b) {
    // C++ division rounds towards zero: -7 / 3 is -2 with a remainder, so one is taken off to give
    // -3.
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// size must not be 0; the callers return early on an empty table. A value of -1 with size 64 gives
// 63.
size_t wrapIndex(int64_t value, size_t size) {
    const int64_t n = static_cast<int64_t>(size);
    return static_cast<size_t>(((value % n) + n) % n);
}

// The last basic element of a node: it decides the particle count (each
// basic element starts the parameters over).
const ParticleElementBasic* lastBasic(const SsEffectNode& node) {
    const ParticleElementBasic* basic = nullptr;
    for (const auto& element : node.behavior.elements) {
        if (element->getType() == ParticleElementBasic::TYPE)
            basic = static_cast<const ParticleElementBasic*>(element.get());
    }
    return basic;
}

}  // namespace

bool SsEffectEmitter::canEmit(const SsEffectNode& node) {
    const ParticleElementBasic* basic = lastBasic(node);
    return basic && basic->maximumParticles >= 1;
}

int SsEffectEmitter::slotCount(const SsEffectNode& node) {
    return canEmit(node) ? lastBasic(node)->maximumParticles : 0;
}

std::unique_ptr<SsEffectEmitter> SsEffectEmitter::create(const SsEffectNode& node, uint32_t defaultSeed) {
    if (!canEmit(node)) return nullptr;
    std::unique_ptr<SsEffectEmitter> emitter(new SsEffectEmitter());
    Parameters& p = emitter->_parameters;
    p.cell = node.behavior.cell;
    // The node's index replaces the one in the copied cell, so -1 for no cell is kept.
    p.cell.cellIndex = node.behavior.cellIndex;
    p.blendType = node.behavior.blendType;
    for (const auto& element : node.behavior.elements) {
        if (const EffectFuncBase* function = EffectFuncBase::get(element->getType()))
            function->setupEmitter(*element, *emitter);
    }
    // Seed and delay are settled only after the loop, since an element anywhere in the list may
    // set them.
    emitter->_seed = p.useOwnSeed ? p.ownSeed : defaultSeed;
    p.lifetime = ssToInt(double(p.lifetime) + p.delay);
    return emitter;
}

void SsEffectEmitter::precalculate() {
    Parameters& p = _parameters;
    p.particlesPerEmission = std::max(p.particlesPerEmission, 1);
    const int count = std::max(p.maximumParticles, 1);
    // Frames until every slot has had its turn: 32 particles, 2 per emission and interval 1 give
    // 16, plus 0.5 for rounding.
    const int cycle = ssToInt(double(count) * p.interval / p.particlesPerEmission + 0.5);

    _emissionTimes.resize(static_cast<size_t>(count));
    // The integer division puts slots in groups: with 2 per emission, interval 3 and delay 10,
    // slots 0 and 1 start at 10, slots 2 and 3 at 13.
    for (int i = 0; i < count; ++i)
        _emissionTimes[size_t(i)] =
            ssToInt(double(p.delay) + double(p.interval) * (i / p.particlesPerEmission));

    SsXorShift32 random(_seed);
    const size_t records = 8 * size_t(count) < 57 ? 64 : 8 * size_t(count);
    _lifetimes.resize(records);
    for (Lifetime& record : _lifetimes) {
        record.lifespan = ssToInt(random.range(float(p.lifespanMin), float(p.lifespanRange)));
        // A cycle is at least the lifespan, so a slot never emits again while its particle lives.
        record.cycle = std::max(cycle, record.lifespan);
    }

    // Restarting the generator keeps the seed table independent of how many lifetime records were
    // drawn.
    random = SsXorShift32(_seed);
    _seedTable.resize(3 * size_t(count));
    for (uint32_t& seed : _seedTable) seed = random.next();
}

void SsEffectEmitter::computeSlots(float t, int key, std::vector<Slot>& out) const {
    out.clear();
    if (_lifetimes.empty()) return;
    const Parameters& p = _parameters;
    const int64_t base = int64_t(key) * SEED_MULTIPLIER;
    out.resize(_emissionTimes.size());
    // Times far beyond any schedule (or not numbers) find every slot dead.
    const double whole = std::floor(double(t));
    // The test comes before the conversion to int64_t, which is undefined for such values; a
    // comparison with NaN is false.
    const bool usable = std::fabs(whole) < 1e15;
    for (size_t j = 0; j < _emissionTimes.size(); ++j) {
        Slot& slot = out[j];
        slot = Slot();
        slot.index = static_cast<int>(j);
        // The key shifts the choice of record, so emitters of different parents vary: key 1, slot
        // 0 and 64 records give 7573 % 64 = 21.
        const Lifetime& record = _lifetimes[wrapIndex(base + int64_t(j), _lifetimes.size())];
        const int64_t emission = _emissionTimes[j];
        // A slot skipped here keeps birth equal to death, which computeMotion refuses. A cycle of
        // 0 would divide by zero below.
        if (!usable || t < float(emission) || record.cycle == 0) continue;
        // With emission 10, cycle 16 and t 45.5 the generation is 2 and the birth 42; a lifespan
        // of 15 makes the death 57.
        const int64_t generation = floorDiv(int64_t(whole) - emission, record.cycle);
        slot.id = static_cast<int>(generation + int64_t(j));
        slot.birth = record.cycle * generation + emission;
        slot.death = slot.birth + record.lifespan;
        slot.alive = float(slot.birth) <= t && t < float(slot.death);
        // The birth is tested, not t, so a particle born in time lives out its span after the
        // emitter's end.
        if (!p.infinite && slot.birth >= p.lifetime) {
            // Past the emitter's life: the last generation that started
            // before it has ended too.
            slot.alive = false;
            slot.birth = emission + record.cycle * ((int64_t(p.lifetime) - emission) / record.cycle);
            slot.death = slot.birth + record.lifespan;
        }
    }
}

bool SsEffectEmitter::computeParticle(float t, int id, int parentId, int64_t birth, int64_t death,
                                      float offsetX, float offsetY, Particle& out) const {
    if (!computeMotion(t, id, parentId, birth, death, offsetX, offsetY, out)) return false;
    if (!_parameters.useTurnDirection) return true;
    // Turned towards where the particle is a frame later.
    Particle next;
    // The result needs no check: the same birth and death have just passed.
    computeMotion(t + 1.0f, id, parentId, birth, death, offsetX, offsetY, next);
    float heading = std::atan2(next.y - out.y, next.x - out.x);
    if (heading < 0.0f) heading += 2.0f * SS_PI;
    out.heading = heading + SS_PI / 2.0f + ssRadians(_parameters.directionOffset);
    return true;
}

bool SsEffectEmitter::computeMotion(float t, int id, int parentId, int64_t birth, int64_t death,
                                    float offsetX, float offsetY, Particle& out) const {
    const Parameters& p = _parameters;
    if (death == birth || _seedTable.empty()) return false;
    out = Particle();
    float a = t - float(birth);
    const float life = float(death - birth);
    const float c = a / life;
    // Each draw below advances this sequence and unused features draw nothing, so changing the
    // order of the draws changes how existing effects look.
    SsXorShift32 random(_seedTable[wrapIndex(id, _seedTable.size())] + _loopSeed + _seed +
                        static_cast<uint32_t>(parentId));

    // Direction and speed.
    float angle = random.nextFloat() * p.angleSpread - p.angleSpread / 2.0f + p.angle;
    const float speed = random.range(p.speedMin, p.speedRange);
    if (p.useTangentialAcceleration) {
        const float q = random.range(p.tangentialMin, p.tangentialRange);
        // Stands in for a speed of 0 or less, which would spoil the division.
        const float v = speed > 0.0f ? speed : 0.1f;
        angle += q / (v * life * 0.2f * 3.14f) * a;
    }
    float dx = speed * std::cos(angle), dy = speed * std::sin(angle);
    if (p.useTransSpeed) {
        const float end = random.range(p.endSpeedMin, p.endSpeedRange) / life;
        // Sums a speed that grows each frame: speed 2, drawn end speed 10 and life 10 give (1 * 3
        // + 2) * 4 / 2 = 10 along the heading at age 3.
        dx = (end * std::cos(angle) * a + dx) * (a + 1.0f) / 2.0f;
        dy = (end * std::sin(angle) * a + dy) * (a + 1.0f) / 2.0f;
    } else {
        dx *= a;
        dy *= a;
    }
    // From here dx and dy are distances, no longer speeds, so gravity must be added after the
    // branch above.
    if (p.useGravity) {
        dx += p.gravityX / 2.0f * a * a;
        dy += p.gravityY / 2.0f * a * a;
    }
    float ox = 0.0f, oy = 0.0f;
    if (p.useOffset) {
        ox = random.range(p.offsetXMin, p.offsetXRange);
        oy = random.range(p.offsetYMin, p.offsetYRange);
    }

    // Rotation, degrees.
    if (p.useRotation) {
        const float start = random.range(p.rotationMin, p.rotationRange);
        float turn = random.range(p.rotationSpeedMin, p.rotationSpeedRange);
        if (p.useRotationTrans) {
            const float end = p.endRotationPoint * life;
            if (end != 0.0f) {
                const float m = std::min(end, a);
                // The speed at age m, moving linearly from turn to its final value at age end.
                // With turn 2, factor 3 and end 10 it is 3.6 at age 4, and the next line sums that
                // to 12 degrees.
                const float reached = (p.endRotationFactor * turn - turn) / end * m + turn;
                turn = (reached + turn) * (m + 1.0f) / 2.0f - turn + std::max(0.0f, a - end) * reached;
            } else {
                turn = p.endRotationFactor * turn * a;
            }
        } else {
            turn *= a;
        }
        out.rotation = start + turn;
    }

    // Colour: alpha, red, green, blue.
    float channels[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    if (p.useColor) {
        for (int i = 0; i < 4; ++i) channels[i] = ssToByte(random.range(p.colorMin[i], p.colorRange[i]));
    }
    if (p.useTransColor) {
        float end[4];
        for (int i = 0; i < 4; ++i) end[i] = ssToByte(random.range(p.endColorMin[i], p.endColorRange[i]));
        for (int i = 0; i < 4; ++i) channels[i] = ssToByte(channels[i] + (end[i] - channels[i]) * c);
    }
    if (p.useAlphaFade) {
        const float percent = c * 100.0f;
        const float in = p.fadeInEnd, fadeOut = p.fadeOutStart;
        // Fade-in wins where the two overlap. With fadeInEnd 20, 5 percent of life gives a quarter
        // of the alpha; with fadeOutStart 80, 90 percent gives half.
        if (in > percent && in > 0.0f) {
            channels[0] *= 1.0f - (in - percent) / in;
        } else if (percent > fadeOut) {
            channels[0] =
                fadeOut >= 100.0f
                    ? 0.0f
                    : channels[0] * (1.0f - std::min(1.0f, (percent - fadeOut) / (100.0f - fadeOut)));
        }
    }
    out.alpha = channels[0];
    out.red = static_cast<uint8_t>(channels[1]);
    out.green = static_cast<uint8_t>(channels[2]);
    out.blue = static_cast<uint8_t>(channels[3]);

    // Size.
    float sx = 1.0f, sy = 1.0f, factor = 1.0f;
    if (p.useSize) {
        sx = random.range(p.sizeXMin, p.sizeXRange);
        sy = random.range(p.sizeYMin, p.sizeYRange);
        factor = random.range(p.scaleFactorMin, p.scaleFactorRange);
    }
    // Starts from the size drawn above, or from 1 when useSize is off.
    if (p.useTransSize) {
        const float ex = random.range(p.endSizeXMin, p.endSizeXRange);
        const float ey = random.range(p.endSizeYMin, p.endSizeYRange);
        const float ef = random.range(p.endScaleFactorMin, p.endScaleFactorRange);
        sx += (ex - sx) * c;
        sy += (ey - sy) * c;
        factor += (ef - factor) * c;
    }
    out.scaleX = sx * factor;
    out.scaleY = sy * factor;

    // Position.
    out.x = ox + dx + offsetX;
    out.y = oy + dy + offsetY;
    if (p.usePointGravity) {
        const float power = p.pointGravityPower;
        const float px = p.pointGravityX, py = p.pointGravityY;
        // Measured from where the particle started, without its motion so far.
        const float vx = px - (ox + offsetX), vy = py - (oy + offsetY);
        float distance = std::sqrt(vx * vx + vy * vy);
        float nx = 0.0f, ny = 0.0f;
        const bool degenerate = distance <= 1e-4f;
        if (!degenerate) {
            nx = vx / distance;
            ny = vy / distance;
        }
        if (power > 0.0f) {
            // At the point itself there is no direction, so a short pull along x is assumed.
            if (degenerate) {
                distance = 0.1f;
                nx = 1.0f;
                ny = 0.0f;
            }
            const float reach = distance / power * 0.9f;
            // Stops the approach: distance 100 and power 2 give a reach of 45, and from age 45 on
            // a stays at 40.5. This overwrites the age, so nothing after it may rely on a.
            if (a >= std::trunc(reach)) a = reach * 0.9f;
            out.x += nx * power * a;
            out.y += ny * power * a;
            const float u = reach != 0.0f ? std::min(reach, a) / reach : 0.0f;
            // Rises from 0 towards 0.9 as u goes to 1; the share of life in pull adds up to 0.1
            // more by death.
            const float ease = -0.9f * u * (u - 2.0f);
            const float pull = c * 0.1f + ease;
            out.x += (px - out.x) * pull;
            out.y += (py - out.y) * pull;
        } else {
            // A negative power pushes away from the point; a particle that started on it stays
            // unaffected, as nx and ny are 0.
            out.x += nx * power * a;
            out.y += ny * power * a;
        }
    }
    return true;
}

}  // namespace ss
