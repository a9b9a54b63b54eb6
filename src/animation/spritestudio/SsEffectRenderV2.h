#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "animation/spritestudio/SsEffectEmitter.h"
#include "animation/spritestudio/SsPartState.h"
#include "scene/SceneBudget.h"

namespace ss {

class CustomSprite;
class SsEffectModel;

// Plays one SpriteStudio effect for one effect part. The effect is a
// function of its time alone: rebuild makes the emitters of the model's
// nodes and their schedules from the seed, and draw computes every live
// particle at the current frame in closed form and draws it as a copy of
// the effect part's state. The same seed and time always show the same
// picture.
//
// The data player drives it: set-up (setModel, setRandomSeed, rebuild,
// stop, setLooping), then every shown frame setTime, play, update and, when
// drawing, draw, with the part's sprite given by setParentSprite.
//
// Emitters nest at most two deep (an emitter under a particle of a root
// emitter) and at most 10 share a parent; the others are not made and
// hasNestingWarning tells.
class SsEffectRenderV2 {
public:
    using ParticleVisitor = std::function<void(const SsEffectEmitter&, const SsEffectEmitter::Particle&)>;

    SsEffectRenderV2() = default;
    SsEffectRenderV2(const SsEffectRenderV2&) = delete;
    SsEffectRenderV2& operator=(const SsEffectRenderV2&) = delete;

    void play() {
        _playing = true;
        _paused = false;
    }
    void stop() { _playing = false; }
    void pause() {
        _playing = false;
        _paused = true;
    }
    void setLooping(bool looping) { _looping = looping; }
    bool isPlaying() const { return _playing; }
    bool isPaused() const { return _paused; }
    bool isLooping() const { return _looping; }

    // Stores the model and rebuilds.
    void setModel(const SsEffectModel* model);
    const SsEffectModel* getModel() const { return _model; }
    // The seed of emitters without a seed of their own, as value x 7573.
    void setRandomSeed(uint32_t seed) { _seed = seed * 7573u; }
    uint32_t getSeed() const { return _seed; }

    // The time, in frames of the effect.
    void setTime(float frame) { _frame = frame; }
    float getTime() const { return _frame; }
    // While playing: the frame to draw follows the time, wrapped into the
    // effect's length when it loops (and no emitter emits endlessly).
    void update();
    float getDrawFrame() const { return _drawFrame; }
    // The number of loops the effect's particles are seeded with (update
    // sets it while the effect loops).
    int getLoopCount() const { return _loopCount; }
    void setLoopCount(int count) { _loopCount = count; }
    // Draws the live particles through the parent sprite's part drawing.
    void draw();

    // Remakes the emitters and their schedules; time 0, stopped.
    void rebuild();
    // At most this many particle slots (the model's cost, see
    // SsEffectModel::getParticleCost): every emitter keeps the same share
    // of its particles, at least one. Below 0: the model's own. Rebuilds.
    void setParticleLimit(int64_t limit);
    int64_t getParticleLimit() const { return _particleLimit; }
    // The particle slots the emitters hold (their cost).
    int64_t getParticleCost() const;
    // The part of the scene's particle budget the effect holds, given back
    // with it.
    void holdBudgetShare(zerv::SceneBudget::Share share) { _budgetShare = std::move(share); }
    // The effect's length: the longest total life of its emitters.
    int getLastFrame() const { return _endFrame; }

    void setParentState(const SsPartState* state) { _parentState = state; }
    void setParentSprite(CustomSprite* sprite) { _parentSprite = sprite; }

    // The model's frames per second; 30 when it gives 0 or there is none.
    int getFramesPerSecond() const;
    bool isInfiniteEmission() const { return _infinite; }
    bool hasNestingWarning() const { return _nestingWarning; }

    // Emitters by node index (null where a node makes none) and in drawing
    // order (priority, then node order).
    const std::vector<std::unique_ptr<SsEffectEmitter>>& getEmitters() const { return _emitters; }
    const std::vector<SsEffectEmitter*>& getDrawList() const { return _drawList; }

    // Every particle draw would draw at the drawing frame (nothing while
    // the frame is negative), emitter by emitter in drawing order; emitters
    // without a cell draw nothing and are skipped.
    void visitParticles(const ParticleVisitor& visit);

private:
    void drawParticle(const SsEffectEmitter& emitter, const SsEffectEmitter::Particle& particle);
    void applyParticleLimit();

    const SsEffectModel* _model = nullptr;
    std::vector<std::unique_ptr<SsEffectEmitter>> _emitters;
    std::vector<SsEffectEmitter*> _drawList;
    uint32_t _seed = 0;
    float _frame = 0.0f;
    // Nothing is drawn before the first update while playing.
    float _drawFrame = -1.0f;
    int _endFrame = 0;
    float _layoutScaleX = 1.0f, _layoutScaleY = 1.0f;
    bool _playing = false, _paused = false, _looping = false;
    int _loopCount = 0;
    bool _infinite = false;
    bool _nestingWarning = false;
    const SsPartState* _parentState = nullptr;
    CustomSprite* _parentSprite = nullptr;
    int64_t _particleLimit = -1;
    zerv::SceneBudget::Share _budgetShare;

    // Kept between draws so drawing allocates nothing.
    std::vector<SsEffectEmitter::Slot> _slots, _parentSlots;
    SsPartState _particleState;
};

}  // namespace ss
