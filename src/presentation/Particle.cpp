/*
 * Builds a particle emitter from a definition record, runs its life cycle and bounces its
 * particles off walls. Setup converts the record's units (1/300 second, clockwise degrees, y down)
 * to the engine's and leaves emission paused. play leads through reset to the initial emission and
 * the sounds, and _stopped and _pausedFlag decide which of these calls take effect. After each
 * move of the particles, collide gathers nearby walls, probes each particle's path and hands hits
 * to applyContact, which writes the new motion into the shared particle arrays.
 */
#include "presentation/Particle.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "app/GameManager.h"
#include "collision/Geometry.h"
#include "collision/MtVector.h"
#include "collision/Slope.h"
#include "collision/Tile.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "object/Object.h"
#include "presentation/AudioManager.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// A particle count beyond this is a broken definition (the engine holds no
// more in one emitter).
constexpr double kMaxEmitVolume = 1 << 20;
// The most steps an emitter's run-up before its first frame takes.
constexpr int kPreviousEmitSteps = 256;

// The player's own particle image: a 16 x 16 square with a one-pixel opaque
// white frame around a half-transparent grey fill.
engine::RefPtr<engine::Image> makeBoundingBoxImage() {
    constexpr int kSize = 16;
    // Four bytes a pixel, 16 * 16 * 4 = 1024 in all, zeroed and then filled row by row.
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool frame = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            unsigned char* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = frame ? 255 : 128;
            p[3] = frame ? 255 : 128;
        }
    }
    engine::RefPtr<engine::Image> image = engine::Image::create();
    if (!image->initWithRawData(pixels.data(), pixels.size(), kSize, kSize, 8, false)) return nullptr;
    return image;
}

engine::Color4F scaledColor(int r, int g, int b, int a, float alpha) {
    // Alpha scales the colour channels as well as the opacity. At alpha 0.5 the colour (255, 128,
    // 0, 255) becomes about (0.5, 0.25, 0, 0.5).
    const float k = alpha / 255.0f;
    return {static_cast<float>(r) * k, static_cast<float>(g) * k, static_cast<float>(b) * k,
            static_cast<float>(a) * k};
}

}  // namespace

Particle::Particle(uint32_t seed) {
    setRandomSeed(seed);
}

engine::RefPtr<Particle> Particle::create(uint32_t seed) {
    engine::RefPtr<Particle> particle(new Particle(seed));
    return particle->init() ? particle : nullptr;
}

engine::RefPtr<Particle> Particle::create(uint32_t seed, data::AnimeParticleData* definition,
                                          const ImageList& images, engine::Node* objectNode) {
    engine::RefPtr<Particle> particle(new Particle(seed));
    return particle->initWithAnimeParticleData(definition, images, objectNode) ? particle : nullptr;
}

bool Particle::init() {
    // An emitter made this way has room for 250 particles and no definition, so setAlpha only
    // records its value.
    return initWithTotalParticles(250);
}

int64_t Particle::particleCapacity(const data::AnimeParticleData& definition) {
    const double volume = definition.getEmitVolume();
    // Written so that NaN fails the test too and gives -1. Zero is accepted, and a fraction is cut
    // off: 12.7 gives 12.
    return volume >= 0.0 && volume <= kMaxEmitVolume ? static_cast<int64_t>(volume) : -1;
}

bool Particle::initWithAnimeParticleData(data::AnimeParticleData* definition, const ImageList& images,
                                         engine::Node* objectNode) {
    if (!definition) return false;
    const double volume = definition->getEmitVolume();
    // A negative (or absurd) count would ask for a huge buffer: refuse the
    // emitter, the group goes on without it.
    if (particleCapacity(*definition) < 0) {
        engine::Log::warning("particle %u: particle count %g refused; the emitter is left out",
                             definition->getId(), volume);
        return false;
    }
    // The cast to int is in range only because particleCapacity has accepted the volume above.
    if (!initWithTotalParticles(static_cast<int>(volume))) return false;
    const data::AnimeParticleData& d = *definition;
    // Has to be stored before setAlpha and setUpTexture run below, as both read the definition
    // from this field.
    _animeParticleData = definition;

    _isPlaySe = d.getPlaySe();
    _playSeId = d.getPlaySeId();
    _isPlayVoice = d.getPlayVoice();
    _playVoiceId = d.getPlayVoiceId();
    _loop = d.getLoop();
    _duration300 = d.getDuration300();
    // Times in the definition count 1/300 seconds, so 450 becomes 1.5 seconds. A looping emitter
    // ignores its duration.
    setDuration(_loop ? DURATION_INFINITY : static_cast<float>(d.getDuration300()) / 300.0f);
    setPositionType(PositionType::RELATIVE);
    setLife(static_cast<float>(d.getLifetime300()) / 300.0f);
    setLifeVar(static_cast<float>(d.getLifetimeDispersion()) / 300.0f);
    // The rate fills the emitter once per lifetime: 100 particles living 2 seconds give 50 a
    // second. A lifetime of 0 is taken as 1 second here to avoid dividing by zero.
    const float life = getLife() == 0.0f ? 1.0f : getLife();
    setEmissionRate(static_cast<float>(getTotalParticles()) / life);
    _instantEmit = d.getInstantEmit();
    _previousEmit = d.getPreviousEmit();

    const bool radius = d.getEmitterMode() == 1;
    setEmitterMode(radius ? Mode::RADIUS : Mode::GRAVITY);
    // Directions run clockwise from up, engine angles counterclockwise from the right: direction 0
    // becomes 90 and direction 90 becomes 0. Radius mode starts half a turn away because it places
    // a particle at minus its radius along the angle.
    setAngle((radius ? -90.0f : 90.0f) - static_cast<float>(d.getDirection()));
    setAngleVar(static_cast<float>(d.getDirectionDispersion()));
    setStartSize(static_cast<float>(d.getStartSize()));
    setStartSizeVar(static_cast<float>(d.getStartSizeDispersion()));
    setEndSize(static_cast<float>(d.getEndSize()));
    setEndSizeVar(static_cast<float>(d.getEndSizeDispersion()));
    setStartSpin(static_cast<float>(d.getStartRotation()));
    setStartSpinVar(static_cast<float>(d.getStartRotationDispersion()));
    setEndSpin(static_cast<float>(d.getEndRotation()));
    setEndSpinVar(static_cast<float>(d.getEndRotationDispersion()));
    setEndRotationIsRelative(d.getEndRotationIsRelative());
    setBlendAdditive(d.getAddMode());

    if (radius) {
        setStartRadius(static_cast<float>(d.getStartRotationWidth()));
        setStartRadiusVar(static_cast<float>(d.getStartRotationWidthDispersion()));
        float endRadius = static_cast<float>(d.getEndRotationWidth());
        // A negative end radius means the opposite side, so it is made positive and the angle
        // turned by 180 degrees: -50 at angle -90 becomes 50 at angle 90.
        if (endRadius < 0.0f) {
            endRadius = -endRadius;
            setAngle(std::fmod(getAngle() + 180.0f, 360.0f));
        }
        setEndRadius(endRadius);
        setEndRadiusVar(static_cast<float>(d.getEndRotationWidthDispersion()));
        // The definition counts full turns, so 2 becomes 720 degrees.
        setRotatePerSecond(static_cast<float>(d.getRotations()) * 360.0f);
        setRotatePerSecondVar(static_cast<float>(d.getRotationsDispersion()));
    } else {
        _gravityDirection = static_cast<float>(d.getGravityDirection());
        _gravityStrength = static_cast<float>(d.getGravity());
        // 0 degrees points up, clockwise.
        const float j = (90.0f - _gravityDirection) * kPi / 180.0f;
        // Direction 90 with strength 10 gives (10, 0), a pull to the right, and direction 180
        // gives (0, -10), a pull downwards.
        setGravity(engine::Vec2(std::cos(j), std::sin(j)) * _gravityStrength);
        setSpeed(static_cast<float>(d.getSpeed()));
        setSpeedVar(static_cast<float>(d.getSpeedDispersion()));
        setTangentialAccel(static_cast<float>(d.getTangentAccel()));
        setTangentialAccelVar(static_cast<float>(d.getTangentAccelDispersion()));
        setRadialAccel(static_cast<float>(d.getNormalAccel()));
        setRadialAccelVar(static_cast<float>(d.getNormalAccelDispersion()));
    }
    // The definition's y runs down and the engine's up, hence the sign change.
    setSourcePosition({static_cast<float>(d.getX()), -static_cast<float>(d.getY())});
    setPosVar({static_cast<float>(d.getXDispersion()), static_cast<float>(d.getYDispersion())});
    // Besides setting the opacity, this call is what copies the definition's start, middle and end
    // colours into the emitter.
    setAlpha(1.0f);
    setMiddlePercent(static_cast<float>(d.getMiddlePercent()));
    _isDisableAntiAlias = d.getDisableAntiAlias();
    setUpTexture(images);
    setBlendAdditive(d.getAddMode());
    _isCheck = d.getCheck();
    _touchBound = d.getTouchBound();
    _touchDisappear = d.getTouchDisappear();
    _disappearCount = d.getDisappearCount();
    setTouchCount(_disappearCount);
    _repulsion = static_cast<float>(d.getRepulsion()) * REPULSION_FACTOR;

    setAutoRemoveOnFinish(!_loop);
    pauseEmissions();
    _objectNode = objectNode;
    return true;
}

void Particle::setUpTexture(const ImageList& images) {
    // The built-in frame image is the default. It stays in use when the image table has no entry
    // for the template id, and _textureId then keeps its old value.
    std::string key = BOUNDING_BOX_KEY;
    std::string file;
    const int templateId = _animeParticleData->getTemplateId();
    if (const auto* image = images.find(templateId); image && *image) {
        _textureId = templateId;
        file = (*image)->getFilename();
        // Textures are shared through the cache and the sampling mode belongs to the texture, so a
        // sharp picture needs an entry of its own: a.png is cached as a.png_DAA.
        key = _isDisableAntiAlias ? file + SHARP_KEY_SUFFIX : file;
    }
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    engine::Texture2D* texture = cache->getTextureForKey(key);
    if (!texture) {
        engine::RefPtr<engine::Image> picture;
        if (file.empty()) {
            picture = makeBoundingBoxImage();
        } else {
            picture = engine::Image::create();
            // A picture that cannot be decoded is told once by the image; the
            // default texture stays.
            if (!picture->initWithImageFile(file)) picture = nullptr;
        }
        if (picture) texture = cache->addImage(picture.get(), key);
    }
    // When no picture could be made the emitter keeps the texture it already has, and setup still
    // succeeds.
    if (!texture) return;
    if (_isDisableAntiAlias)
        texture->setAliasTexParameters();
    else
        texture->setAntiAliasTexParameters();
    setTexture(texture);
}

void Particle::setAlpha(float alpha) {
    // Stored before the check for a definition, so getAlpha returns the value even when there are
    // no colours to scale.
    _alpha = alpha;
    const data::AnimeParticleData* d = _animeParticleData.get();
    if (!d) return;
    setStartColor(scaledColor(d->getStartR(), d->getStartG(), d->getStartB(), d->getStartAlpha(), alpha));
    // The spreads are scaled by the same factor, so the random variation shrinks in proportion as
    // the effect fades.
    setStartColorVar(scaledColor(d->getStartRDispersion(), d->getStartGDispersion(), d->getStartBDispersion(),
                                 d->getStartAlphaDispersion(), alpha));
    setMiddleColor(scaledColor(d->getMiddleR(), d->getMiddleG(), d->getMiddleB(), d->getMiddleAlpha(), alpha));
    setMiddleColorVar(scaledColor(d->getMiddleRDispersion(), d->getMiddleGDispersion(),
                                  d->getMiddleBDispersion(), d->getMiddleAlphaDispersion(), alpha));
    setEndColor(scaledColor(d->getEndR(), d->getEndG(), d->getEndB(), d->getEndAlpha(), alpha));
    setEndColorVar(scaledColor(d->getEndRDispersion(), d->getEndGDispersion(), d->getEndBDispersion(),
                               d->getEndAlphaDispersion(), alpha));
}

void Particle::onEnter() {
    // The base call comes first so that the unscheduling below also cancels an update it schedules
    // on entering. Otherwise the emitter would advance twice a frame.
    ParticleSystemQuad::onEnter();
    // The group drives the emitter.
    unscheduleUpdate();
}

void Particle::play() {
    // A paused emitter is only released and goes on where it was; a restart needs _stopped. That
    // flag is false in a new emitter, so it must be set before the first play for that call to
    // start anything.
    _pausedFlag = false;
    if (!_stopped) return;
    // Both flags have to be clear before reset, which returns at once if either is set.
    _stopped = false;
    reset();
}

void Particle::pause() {
    if (_stopped || _pausedFlag) return;
    _pausedFlag = true;
}

void Particle::stop(bool dropParticles) {
    _pausedFlag = false;
    if (_stopped) return;
    if (!dropParticles) {
        // The emission ends but _stopped stays false, so update goes on moving the live particles
        // and a later stop(true) can still drop them.
        _isActive = false;
        return;
    }
    _stopped = true;
    // resetSystem drops the particles but also makes the system ready to emit again, so stopSystem
    // has to follow it.
    resetSystem();
    stopSystem();
}

void Particle::reset() {
    if (_stopped || _pausedFlag) return;
    const float life = getLife() == 0.0f ? 1.0f : getLife();
    // Worked out anew on each start because initialEmission leaves a one-shot instant emitter with
    // a rate close to zero.
    setEmissionRate(static_cast<float>(getTotalParticles()) / life);
    resetSystem();
    // The instant emission applies to looping and one-shot emitters alike, the run-up only to
    // looping ones.
    if ((_loop && !_instantEmit && _previousEmit) || _instantEmit) initialEmission();
    playSounds();
}

void Particle::initialEmission() {
    const float duration = getDuration();
    // The emitter must not run out of time during the steps below. The real duration is put back
    // at the end.
    setDuration(DURATION_INFINITY);
    update(0.0f);
    const bool wasPaused = isPaused();
    // Setup leaves emissions paused, and the steps below would emit nothing in that state. The
    // pause is restored afterwards.
    if (wasPaused) resumeEmissions();
    const int total = getTotalParticles();
    if (_instantEmit) {
        // A rate that emits every particle within one tiny step.
        constexpr float kStep = 0.00001f;
        const float rate = getEmissionRate();
        // For 100 particles the rate is 10,000,000 a second, which over a step of 0.00001 seconds
        // makes 100.
        setEmissionRate(static_cast<float>(total) / kStep);
        update(kStep);
        // A looping emitter gets its normal rate back to replace particles that die. A one-shot
        // emitter drops to 0.00001 a second, in effect no further emission.
        setEmissionRate(_loop ? rate : kStep);
    } else if (_loop && _previousEmit && total > 0) {
        // As if the effect had been running for a whole cycle: a step a
        // particle, or for a large emitter kPreviousEmitSteps steps of a few
        // particles each, since every step moves every live particle (a step
        // a particle would take the square of the count).
        const int steps = std::min(total, kPreviousEmitSteps);
        // With 1000 particles and a lifetime of 2 seconds the rate is 500, so each of the 256
        // steps lasts 1000 / 256 / 500 = 0.0078125 seconds, 2 seconds together. The check for
        // total > 0 keeps the step count from being a zero divisor.
        const float step = static_cast<float>(total) / static_cast<float>(steps) / getEmissionRate();
        for (int i = 0; i < steps; ++i) update(step);
    }
    setDuration(duration);
    // The time spent in the steps above must not count against the emitter's duration.
    setElapsed(0.0f);
    if (wasPaused) pauseEmissions();
}

void Particle::playSounds() {
    // The result is null both without a node and for a node that is not an Object; the sounds then
    // go straight to the audio manager.
    auto* object = dynamic_cast<Object*>(_objectNode);
    if (_isPlaySe && _playSeId != -1) {
        if (object)
            object->playSeObject(_playSeId);
        else
            AudioManager::getInstance()->playSe(_playSeId);
    }
    if (_isPlayVoice && _playVoiceId != -1) {
        if (object)
            object->playVoiceObject(_playVoiceId);
        else
            AudioManager::getInstance()->playVoice(_playVoiceId);
    }
}

void Particle::update(float dt) {
    // Skipping the base update freezes emission, movement and ageing together.
    if (_pausedFlag) return;
    ParticleSystemQuad::update(dt);
}

void Particle::afterParticlesMoved(float dt) {
    if (_isCheck && getParticleCount() > 0) collide(dt);
}

namespace {

// One wall of a collision pass with its edges made once: the probe steps
// of every particle test the same edges.
struct Wall {
    // The edges refer to corner points that the WallSet holds, so a wall is usable only until its
    // set is cleared.
    std::vector<RectEdge> edges;
    int sideMask = 15;
    // For a slope: the slope (its passable sides decide a hit) and the
    // normal of its line.
    const Slope* slope = nullptr;
    engine::Vec2 normal;
};

// Walls whose edge points stay in place until clear (a deque keeps its
// elements where they are as it grows).
class WallSet {
public:
    void clear() {
        _points.clear();
        _walls.clear();
    }
    // The corners are copied into the set first and the edges made from that copy, because callers
    // pass a temporary.
    void addRect(const RectCorners& corners, int sideMask) {
        _walls.push_back({makeRectEdgeList(_points.emplace_back(corners)), sideMask, nullptr, {}});
    }
    // A slope is a single edge between the first two points of a corner record. Its normal is the
    // line turned a quarter counterclockwise: from (0, 0) to (10, 0) it is (0, 1), so which side
    // it faces depends on the order of a and b.
    void addSlope(const Slope& slope, const engine::Vec2& a, const engine::Vec2& b) {
        const RectCorners& points = _points.emplace_back(RectCorners{a, b});
        _walls.push_back({{{&points[0], &points[1], 15}},
                          15,
                          &slope,
                          engine::Vec2(a.y - b.y, b.x - a.x).getNormalized()});
    }
    const std::vector<Wall>& walls() const { return _walls; }

private:
    std::deque<RectCorners> _points;
    std::vector<Wall> _walls;
};

}  // namespace

void Particle::collide(float dt) {
    // A layer is found only when there is a game manager with a current scene, which is why the
    // scene below is used without a check.
    SceneLayer* layer = findLayer(_sceneId, _sceneLayerId);
    if (!layer) return;
    const Scene* scene = GameManager::getInstance()->getCurrentScene();
    const engine::Vec2 sceneSize = scene->getSceneSize();
    const data::SceneData* sceneData = layer->getSceneData();
    // The objects do not move while the particles are tested: their walls
    // are made once, on the first particle that reaches the probes.
    WallSet objects;
    bool objectsReady = false;
    WallSet slopes;
    WallSet tiles;
    ParticleData& p = getParticleData();

    for (size_t i = 0; i < static_cast<size_t>(getParticleCount()); ++i) {
        // Particle positions are stored relative to the point where each particle started, while
        // the walls are in world coordinates. applyContact subtracts the start again.
        const engine::Vec2 start(p.startPosX[i], p.startPosY[i]);
        const engine::Vec2 at = engine::Vec2(p.posx[i], p.posy[i]) + start;
        const engine::Vec2 from = engine::Vec2(p.prevPosx[i], p.prevPosy[i]) + start;
        const float size = p.size[i];
        const float half = size * 0.5f;
        if (at.x < 0.0f || at.x > sceneSize.x || at.y < 0.0f || at.y > sceneSize.y) continue;
        // The box covers the whole path widened by half the particle's size: from (10, 10) to (30,
        // 10) with size 8 it spans (6, 6) to (34, 14).
        const engine::Vec2 boxMin(std::min(at.x, from.x) - half, std::min(at.y, from.y) - half);
        const engine::Vec2 boxMax(std::max(at.x, from.x) + half, std::max(at.y, from.y) + half);
        if (boxMax.x < 0.0f || boxMax.y < 0.0f || boxMin.x > sceneSize.x || boxMin.y > sceneSize.y) continue;

        const engine::Vec2 move = at - from;
        const float length = move.length();
        // A particle that has not moved has no direction to probe, and dividing by its length
        // would fail. The negated form also skips NaN.
        if (!(length > 0.0f)) continue;
        const engine::Vec2 unit = move / length;
        const bool gravityMode = p.mode[i] == static_cast<uint8_t>(Mode::GRAVITY);
        // A zero step (the start-up emission) has no speed of its own.
        const engine::Vec2 velocity =
            gravityMode ? engine::Vec2(p.dirX[i], p.dirY[i]) : (dt > 0.0f ? move / dt : move);

        if (!objectsReady) {
            objectsReady = true;
            for (const engine::RefPtr<Object>& object : layer->getObjectList()) {
                // Disabled objects and objects without an area node 0 are no obstacle.
                if (!object || object->getDisabled()) continue;
                if (engine::RefPtr<engine::Node> area = object->getAreaNode(0))
                    objects.addRect(calcNodeRotatedCorners(*area), 15);
            }
        }
        // The swept box is the same at every probe step: ask once and make
        // the edges once.
        slopes.clear();
        if (!layer->getSlopeList().empty()) {
            const std::unique_ptr<MtVector<Slope*>> found = layer->getCollisionSlopeList(boxMin, boxMax, {});
            for (int k = 0; found && k < found->getCount(); ++k) {
                if (const Slope* slope = found->at(k))
                    slopes.addSlope(*slope, Scene::getPositionCocos2dFromScene(slope->getStartPoint(), sceneData),
                                    Scene::getPositionCocos2dFromScene(slope->getEndPoint(), sceneData));
            }
        }
        tiles.clear();
        for (Tile* tile : layer->getCollisionTileList(boxMin, boxMax, {})) {
            if (!tile || tile->getType() != Tile::EnumType::Normal) continue;
            // The wall bits pick the sides of the tile that block. A tile with none set is left
            // out.
            if (const int wallBits = tile->getWallBit(); wallBits != 0)
                tiles.addRect(calcNodeRotatedCorners(*tile), wallBits);
        }

        bool hit = false;
        engine::Vec2 outPosition, outVelocity;
        // Probes lie one unit apart, starting at the old position: a path of 2.5 units is tested
        // at 0, 1 and 2. The first step with a contact ends the search.
        for (int d = 0; static_cast<float>(d) < length && !hit; ++d) {
            const engine::Vec2 end = from + unit * static_cast<float>(d);
            // The loop goes on after a hit, so two objects touched in one step cost two touches
            // and the later one sets the position. Each contact is worked out from the same
            // incoming velocity, which was read before any of them changed the particle.
            for (const Wall& wall : objects.walls()) {
                if (checkCircleEdgeHit(wall.edges, from, end, size, wall.sideMask, _repulsion, velocity, outPosition,
                                       outVelocity, true)) {
                    applyContact(i, outPosition, outVelocity);
                    hit = true;
                }
            }
            for (const Wall& wall : slopes.walls()) {
                if (!checkCircleEdgeHit(wall.edges, from, end, size, wall.sideMask, _repulsion, velocity, outPosition,
                                        outVelocity, false))
                    continue;
                // The sign tells the side the particle comes from. For a slope from (0, 0) to (10,
                // 0) a move of (0, 5) gives 5, so the particle rises from below and passes if the
                // slope is open from there. A move along the slope gives 0 and counts as a hit.
                const float across = move.dot(wall.normal);
                if ((across > 0.0f && wall.slope->getPassableFromLower()) ||
                    (across < 0.0f && wall.slope->getPassableFromUpper()))
                    continue;
                applyContact(i, outPosition, outVelocity);
                hit = true;
                // Unlike objects and tiles, only the first slope that blocks the particle counts
                // in a step.
                break;
            }
            for (const Wall& wall : tiles.walls()) {
                if (checkCircleEdgeHit(wall.edges, from, end, size, wall.sideMask, _repulsion, velocity, outPosition,
                                       outVelocity, true)) {
                    applyContact(i, outPosition, outVelocity);
                    hit = true;
                }
            }
        }
    }
}

void Particle::applyContact(size_t i, const engine::Vec2& position, const engine::Vec2& velocity) {
    if (i >= static_cast<size_t>(getParticleCount())) return;
    ParticleData& p = getParticleData();
    // Back from world coordinates to the offset from the particle's start point.
    p.posx[i] = position.x - p.startPosX[i];
    p.posy[i] = position.y - p.startPosY[i];
    --p.touchCount[i];
    if (p.mode[i] == static_cast<uint8_t>(Mode::GRAVITY)) {
        // Stopped particles are still pulled by gravity.
        p.dirX[i] = _touchBound ? velocity.x : 0.0f;
        p.dirY[i] = _touchBound ? velocity.y : 0.0f;
    } else {
        // The angle the radius mode places the particle at (it sits at
        // -radius along it) and the radius it is at now.
        float degrees = std::atan2(p.posy[i], p.posx[i]) * 180.0f / kPi;
        // Turns the angle by half a circle to allow for the negative radius. An offset of (0, 10)
        // lies at 90 degrees and becomes 270, and minus 10 along 270 degrees is (0, 10) again.
        degrees += degrees < 0.0f ? -180.0f : 180.0f;
        p.angle[i] = degrees * kPi / 180.0f;
        p.radius[i] = std::sqrt(p.posx[i] * p.posx[i] + p.posy[i] * p.posy[i]);
        // A bounce reverses the turning and scales it: 90 degrees a second with a repulsion of 1.5
        // becomes -135. Without touchBound the turning stops.
        p.degreesPerSecond[i] *= _touchBound ? -_repulsion : 0.0f;
    }
    // With 3 touches left, the third contact brings the count to 0 and ends the particle. The test
    // is for exactly 0, so a count already at 0 before the contact goes to -1 and does not end it.
    if (_touchDisappear && p.touchCount[i] == 0) p.timeToLive[i] = 0.0f;
}

SceneLayer* Particle::findLayer(int sceneId, int layerId) {
    // hasInstance is asked first so that a lookup without a running game gives null.
    const Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    if (!scene) return nullptr;
    return sceneId == Scene::MENU_SCENE_ID ? scene->getMenuLayer(layerId) : scene->getSceneLayer(layerId);
}

void Particle::deleteParticle() {
    setVisible(false);
    auto& data = getParticleData();
    // Only the remaining lifetimes are cleared. The particle count and arrays are left for the
    // next update to settle.
    for (int i = 0; i < getParticleCount(); ++i) data.timeToLive[static_cast<size_t>(i)] = 0.0f;
}

}  // namespace zerv
