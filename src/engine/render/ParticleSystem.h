#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A particle emitter: emits up to a fixed number of particles at a rate and
// moves them each update, in one of two modes:
// - gravity: each particle starts with a speed along its angle and is pulled
//   by gravity, a radial and a tangential acceleration;
// - radius: each particle turns around the source at a radius that changes
//   from a start to an end value.
// Every setting has a variance: the value used is setting + variance x r
// with r uniform in [-1, 1] from the random source (injectable for tests).
//
// Colours go from the start colour to the end colour over a particle's
// life; with a middle percent strictly between 0 and 100 they pass the
// middle colour at that point of the life instead.
//
// Position types: FREE particles stay where they were emitted in the world
// when the emitter moves; RELATIVE ones stay where they were emitted in the
// emitter's parent; GROUPED ones move with the emitter.
//
// The particles are kept in arrays (one per value) so that updating ten
// thousand of them stays a tight loop; a dead particle is replaced by the
// last live one.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    enum class PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    // The values of the live particles, index 0..getParticleCount()-1.
    struct ParticleData {
        std::vector<float> posx, posy;            // position relative to the emission start
        std::vector<float> prevPosx, prevPosy;    // position before the last update
        std::vector<float> startPosX, startPosY;  // the emitter's position at emission
        std::vector<Color4F> startColor, middleColor, endColor, color;
        std::vector<float> size, deltaSize;
        std::vector<float> rotation, deltaRotation;
        std::vector<float> timeToLive, lifeTime;
        std::vector<uint8_t> mode;  // the Mode the particle was emitted in
        std::vector<int> touchCount;
        // gravity mode
        std::vector<float> dirX, dirY, radialAccel, tangentialAccel;
        // radius mode
        std::vector<float> angle, degreesPerSecond, radius, deltaRadius;

        void resize(size_t n);
        // Copies particle `from` over particle `to`.
        void copy(size_t to, size_t from);
    };

    static RefPtr<ParticleSystem> createWithTotalParticles(int numberOfParticles);

    bool init() override;
    // False (and a log line) for a negative count or one too large to hold.
    virtual bool initWithTotalParticles(int numberOfParticles);

    // --- running ---------------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Emits again from the start: elapsed time 0, every live particle dies.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return _isActive; }
    // Emission paused: time runs and particles move, none is emitted.
    void pauseEmissions() { _paused = true; }
    void resumeEmissions() { _paused = false; }
    bool isPaused() const { return _paused; }
    // Stopped (or out of time) and no particle left.
    bool isFinished() const { return !_isActive && _particleCount == 0; }
    bool isFull() const { return _particleCount == _totalParticles; }
    // Emits up to count particles now (fewer when full).
    void addParticles(int count);

    float getElapsed() const { return _elapsed; }
    void setElapsed(float elapsed) { _elapsed = elapsed; }
    int getParticleCount() const { return _particleCount; }
    int getTotalParticles() const { return _totalParticles; }
    ParticleData& getParticleData() { return _particles; }
    const ParticleData& getParticleData() const { return _particles; }

    // The random source: returns a value in [-1, 1]. The default draws from
    // the emitter's own generator (setRandomSeed).
    void setRandomSource(std::function<float()> source) { _randomSource = std::move(source); }
    void setRandomSeed(uint32_t seed) { _generator.seed(seed); }

    // When finished, the emitter removes itself from its parent.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // --- settings ----------------------------------------------------------------------
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setDuration(float duration) { _duration = duration; }
    float getDuration() const { return _duration; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getEmissionRate() const { return _emissionRate; }
    void setSourcePosition(const Vec2& pos) { _sourcePosition = pos; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setPosVar(const Vec2& var) { _posVar = var; }
    const Vec2& getPosVar() const { return _posVar; }
    void setLife(float life) { _life = life; }
    float getLife() const { return _life; }
    void setLifeVar(float var) { _lifeVar = var; }
    float getLifeVar() const { return _lifeVar; }
    void setAngle(float angle) { _angle = angle; }
    float getAngle() const { return _angle; }
    void setAngleVar(float var) { _angleVar = var; }
    float getAngleVar() const { return _angleVar; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float var) { _startSizeVar = var; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float var) { _endSizeVar = var; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpinVar(float var) { _startSpinVar = var; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpinVar(float var) { _endSpinVar = var; }
    float getEndSpinVar() const { return _endSpinVar; }
    // The end spin is added to the start spin drawn for the particle.
    void setEndRotationIsRelative(bool relative) { _endRotationIsRelative = relative; }
    bool isEndRotationIsRelative() const { return _endRotationIsRelative; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setMiddleColor(const Color4F& c) { _middleColor = c; }
    const Color4F& getMiddleColor() const { return _middleColor; }
    void setMiddleColorVar(const Color4F& c) { _middleColorVar = c; }
    const Color4F& getMiddleColorVar() const { return _middleColorVar; }
    void setMiddlePercent(float percent) { _middlePercent = percent; }
    float getMiddlePercent() const { return _middlePercent; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    // The touch counter every new particle starts with.
    void setTouchCount(int count) { _touchCount = count; }
    int getTouchCount() const { return _touchCount; }

    // gravity mode
    void setGravity(const Vec2& g) { _gravity = g; }
    const Vec2& getGravity() const { return _gravity; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float var) { _speedVar = var; }
    float getSpeedVar() const { return _speedVar; }
    void setTangentialAccel(float a) { _tangentialAccel = a; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccelVar(float v) { _tangentialAccelVar = v; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setRadialAccel(float a) { _radialAccel = a; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccelVar(float v) { _radialAccelVar = v; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    // radius mode
    void setStartRadius(float r) { _startRadius = r; }
    float getStartRadius() const { return _startRadius; }
    void setStartRadiusVar(float v) { _startRadiusVar = v; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setEndRadius(float r) { _endRadius = r; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadiusVar(float v) { _endRadiusVar = v; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecondVar(float v) { _rotatePerSecondVar = v; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }

    // --- look ----------------------------------------------------------------------------
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // Additive: (SRC_ALPHA, ONE); else the texture's usual alpha blending.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;
    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

protected:
    ParticleSystem() = default;

    // Hooks for the drawing subclass: particle storage resized, positions
    // ready to be turned into quads.
    virtual bool allocateQuads(int /*count*/) { return true; }
    virtual void updateParticleQuads() {}
    // Called each update once the particles have moved, before their quads
    // are made: a subclass may still move them.
    virtual void afterParticlesMoved(float /*dt*/) {}

    float random11();
    void initParticle(size_t i);
    // The emitter's current position in the space its position type uses.
    Vec2 currentPosition() const;
    void updateParticles(float dt);
    void updateBlendFunc();

    ParticleData _particles;
    int _particleCount = 0;
    int _totalParticles = 0;
    bool _isActive = true;
    bool _paused = false;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0.0f;
    float _emitCounter = 0.0f;

    Mode _emitterMode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    float _duration = DURATION_INFINITY;
    float _emissionRate = 0.0f;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f, _lifeVar = 0.0f;
    float _angle = 0.0f, _angleVar = 0.0f;
    float _startSize = 0.0f, _startSizeVar = 0.0f, _endSize = 0.0f, _endSizeVar = 0.0f;
    float _startSpin = 0.0f, _startSpinVar = 0.0f, _endSpin = 0.0f, _endSpinVar = 0.0f;
    bool _endRotationIsRelative = false;
    Color4F _startColor, _startColorVar, _middleColor, _middleColorVar, _endColor, _endColorVar;
    float _middlePercent = 0.0f;
    int _touchCount = 0;

    Vec2 _gravity;
    float _speed = 0.0f, _speedVar = 0.0f;
    float _tangentialAccel = 0.0f, _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f, _radialAccelVar = 0.0f;
    float _startRadius = 0.0f, _startRadiusVar = 0.0f, _endRadius = 0.0f, _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f, _rotatePerSecondVar = 0.0f;

    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;

private:
    std::mt19937 _generator{0u};
    std::function<float()> _randomSource;
};

}  // namespace engine
