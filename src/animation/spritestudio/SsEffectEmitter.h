#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/spritestudio/SsCellRef.h"

namespace ss {

class SsEffectNode;

// One emitter of a playing effect: the parameters its node's elements set,
// the schedule precalculated from its seed, and the closed-form state of
// each particle at any time. Nothing is simulated step by step: a slot's
// births and deaths follow from its emission time and its lifetime record,
// and a particle's position, rotation, size and colour at time t follow
// from its age and its own random sequence, so every frame of an effect
// can be drawn directly.
//
//   auto emitter = SsEffectEmitter::create(node, seed);  // null: the node emits nothing
//   emitter->precalculate();
//   emitter->computeSlots(frame, 0, slots);
//   for (const auto& slot : slots)
//       if (slot.alive && emitter->computeParticle(frame, slot.id, 0, slot.birth, slot.death, 0, 0, p))
//       draw(p);
class SsEffectEmitter {
public:
    // What the node's elements set (the basic element first switches every
    // optional feature off). Angles of the basic element are radians,
    // others degrees; ranges are max - min.
    struct Parameters {
        SsCellRef cell;     // cellIndex -1: the particles draw nothing
        int blendType = 0;  // 0 mix, else add

        int priority = 0;
        int maximumParticles = 32;
        int interval = 1;  // frames between emissions
        int particlesPerEmission = 2;
        int lifetime = 15;  // of the emitter, frames; the delay is added at set-up
        int lifespanMin = 15, lifespanRange = 15;
        float speedMin = 0.0f, speedRange = 0.0f;
        float angle = 0.0f, angleSpread = 0.0f;

        bool useGravity = false;
        float gravityX = 0.0f, gravityY = 0.0f;
        bool useOffset = false;
        float offsetXMin = 0.0f, offsetYMin = 0.0f, offsetXRange = 0.0f, offsetYRange = 0.0f;
        bool useRotation = false;
        float rotationMin = 0.0f, rotationRange = 0.0f, rotationSpeedMin = 0.0f, rotationSpeedRange = 0.0f;
        bool useRotationTrans = false;
        float endRotationFactor = 0.0f, endRotationPoint = 0.0f;  // point: fraction of life
        bool useTransSpeed = false;
        float endSpeedMin = 0.0f, endSpeedRange = 0.0f;
        bool useTangentialAcceleration = false;
        float tangentialMin = 0.0f, tangentialRange = 0.0f;
        // Colours per channel, in the order alpha, red, green, blue.
        bool useColor = false;
        uint8_t colorMin[4] = {}, colorRange[4] = {};
        bool useTransColor = false;
        uint8_t endColorMin[4] = {}, endColorRange[4] = {};
        bool useAlphaFade = false;
        float fadeInEnd = 0.0f, fadeOutStart = 0.0f;  // percent of life
        bool useSize = false;
        float sizeXMin = 0.0f, sizeXRange = 0.0f, sizeYMin = 0.0f, sizeYRange = 0.0f;
        float scaleFactorMin = 0.0f, scaleFactorRange = 0.0f;
        bool useTransSize = false;
        float endSizeXMin = 0.0f, endSizeXRange = 0.0f, endSizeYMin = 0.0f, endSizeYRange = 0.0f;
        float endScaleFactorMin = 0.0f, endScaleFactorRange = 0.0f;
        bool usePointGravity = false;
        float pointGravityX = 0.0f, pointGravityY = 0.0f, pointGravityPower = 0.0f;
        bool useTurnDirection = false;
        float directionOffset = 0.0f;  // degrees
        bool useOwnSeed = false;
        uint32_t ownSeed = 0;
        int delay = 0;
        bool infinite = false;
    };

    // A lifetime record: how long a particle of a slot lives and after how
    // many frames the slot emits again.
    struct Lifetime {
        int lifespan = 0;
        int cycle = 0;
    };

    // A particle slot at one time.
    struct Slot {
        int index = 0;
        int id = 0;  // generation + index
        bool alive = false;
        int64_t birth = 0;
        int64_t death = 0;
    };

    // A particle at one time, in the effect's space.
    struct Particle {
        float x = 0.0f, y = 0.0f;
        float rotation = 0.0f;  // degrees
        float heading = 0.0f;   // radians
        float scaleX = 1.0f, scaleY = 1.0f;
        uint8_t red = 255, green = 255, blue = 255;
        float alpha = 255.0f;  // 0-255
    };

    // The emitter of an emitter node, set up from its elements in list
    // order; the seed is the node's own (seed-change element) or
    // defaultSeed. Null when the node has no basic element or asks for
    // fewer than one particle (the model reports those when it loads).
    static std::unique_ptr<SsEffectEmitter> create(const SsEffectNode& node, uint32_t defaultSeed);
    // Whether create makes an emitter of the node.
    static bool canEmit(const SsEffectNode& node);
    // The particle slots the node's emitter has (its last basic element's
    // maximum); 0 when it cannot emit.
    static int slotCount(const SsEffectNode& node);

    // Builds the schedule from the seed: emission times, lifetime records
    // and the seed table.
    void precalculate();

    // The slots at time t (frames) for key (the parent particle's slot, 0
    // for a root emitter), one per particle slot, into out.
    void computeSlots(float t, int key, std::vector<Slot>& out) const;
    // The particle of (id, parentId) born and dying at the given times, at
    // time t, with the emitter's position offset; false when its life is 0.
    bool computeParticle(float t, int id, int parentId, int64_t birth, int64_t death, float offsetX,
                         float offsetY, Particle& out) const;

    Parameters& getParameters() { return _parameters; }
    const Parameters& getParameters() const { return _parameters; }
    uint32_t getSeed() const { return _seed; }
    void setLoopSeed(uint32_t seed) { _loopSeed = seed; }
    int getOrderIndex() const { return _orderIndex; }
    void setOrderIndex(int index) { _orderIndex = index; }
    SsEffectEmitter* getParent() const { return _parent; }
    void setParent(SsEffectEmitter* parent) { _parent = parent; }
    // The node index its parent emitter would be at.
    int getParentIndex() const { return _parentIndex; }
    void setParentIndex(int index) { _parentIndex = index; }
    // The frames from the first emission to the last particle's end
    // (plus the parent's total life).
    int getTotalLife() const { return _totalLife; }
    void setTotalLife(int life) { _totalLife = life; }

    const std::vector<int>& getEmissionTimes() const { return _emissionTimes; }
    const std::vector<Lifetime>& getLifetimes() const { return _lifetimes; }
    const std::vector<uint32_t>& getSeedTable() const { return _seedTable; }

private:
    SsEffectEmitter() = default;
    bool computeMotion(float t, int id, int parentId, int64_t birth, int64_t death, float offsetX,
                       float offsetY, Particle& out) const;

    Parameters _parameters;
    uint32_t _seed = 0;
    uint32_t _loopSeed = 0;
    int _orderIndex = 0;
    SsEffectEmitter* _parent = nullptr;
    int _parentIndex = 0;
    int _totalLife = 0;

    std::vector<int> _emissionTimes;
    std::vector<Lifetime> _lifetimes;
    std::vector<uint32_t> _seedTable;
};

}  // namespace ss
