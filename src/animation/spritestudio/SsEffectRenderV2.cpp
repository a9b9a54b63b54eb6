/*
 * Evaluates an effect at one frame and hands its live particles to a visitor. rebuild turns the
 * model's plan into emitters, cuts their particle counts to the limit, then links, schedules and
 * sorts them. For a shown frame, update derives the drawing frame from the time, and
 * visitParticles computes the particles from it without carrying particle state over from the
 * previous frame. draw is one such visitor, turning a particle into a textured quad under the
 * part's matrix. _emitters owns the emitters by node index while _drawList borrows them in
 * priority order, so both must be refilled together.
 */
#include "animation/spritestudio/SsEffectRenderV2.h"

#include <algorithm>
#include <cmath>

#include "animation/spritestudio/CustomSprite.h"
#include "animation/spritestudio/SsEffectModel.h"
#include "animation/spritestudio/SsMath.h"
#include "animation/spritestudio/SsRenderPlatform.h"

namespace ss {
namespace {

constexpr int DEFAULT_FPS = 30;

}  // namespace

// Only the pointer is kept, and later calls read through it, so the model has to outlive its use
// here. Null leaves an effect without emitters.
void SsEffectRenderV2::setModel(const SsEffectModel* model) {
    _model = model;
    rebuild();
}

int SsEffectRenderV2::getFramesPerSecond() const {
    return _model && _model->getFps() != 0 ? _model->getFps() : DEFAULT_FPS;
}

// A full rebuild is needed because the limit overwrites the emitters' maximumParticles: raising it
// later can only recover the full counts from freshly made emitters.
void SsEffectRenderV2::setParticleLimit(int64_t limit) {
    _particleLimit = limit;
    rebuild();
}

namespace {

// The slots of emitters whose particle counts are given: each emitter's,
// times its parent's for a child emitter.
int64_t slotCost(const std::vector<std::unique_ptr<SsEffectEmitter>>& emitters,
                 const std::vector<int64_t>& counts) {
    int64_t cost = 0;
    for (size_t i = 0; i < emitters.size(); ++i) {
        if (!emitters[i]) continue;
        const int parent = emitters[i]->getParentIndex();
        // Parent 0 stands for a root emitter, and a parent node may have no emitter. In both cases
        // the emitter counts once, not per parent particle.
        const bool child = parent > 0 && size_t(parent) < i && emitters[size_t(parent)];
        cost += counts[i] * (child ? std::max<int64_t>(counts[size_t(parent)], 1) : 1);
    }
    return cost;
}

// Each emitter's particle count (at least one; 0 where there is none).
std::vector<int64_t> particleCounts(const std::vector<std::unique_ptr<SsEffectEmitter>>& emitters) {
    std::vector<int64_t> counts(emitters.size(), 0);
    for (size_t i = 0; i < emitters.size(); ++i)
        if (emitters[i]) counts[i] = std::max(emitters[i]->getParameters().maximumParticles, 1);
    return counts;
}

}  // namespace

int64_t SsEffectRenderV2::getParticleCost() const {
    return slotCost(_emitters, particleCounts(_emitters));
}

// Has to run once all emitters exist, since a child's cost depends on its parent's count. A
// negative limit, or one the full counts already meet, changes nothing.
void SsEffectRenderV2::applyParticleLimit() {
    if (_particleLimit < 0) return;
    const std::vector<int64_t> full = particleCounts(_emitters);
    if (slotCost(_emitters, full) <= _particleLimit) return;
    // The same share of every emitter's particles, the largest that fits
    // (found by halving; the cost grows with the share).
    std::vector<int64_t> counts(full.size(), 0);
    // Fills counts as a side effect and returns their cost. The floor of one particle means a
    // limit below the number of emitters cannot be met; low then stays 0 and each emitter keeps
    // one.
    const auto scaled = [&](double share) {
        for (size_t i = 0; i < full.size(); ++i)
            counts[i] =
                full[i] == 0 ? 0 : std::max<int64_t>(static_cast<int64_t>(double(full[i]) * share), 1);
        return slotCost(_emitters, counts);
    };
    // high is a share known not to fit, as the full counts were just found too costly; low is 0 or
    // a share that fits. A root of 100 with a child of 10 costs 1100; under a limit of 300 the
    // first middle, 0.5, gives 50 + 5 x 50 = 300 and becomes low.
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 48; ++step) {
        const double middle = (low + high) / 2.0;
        (scaled(middle) <= _particleLimit ? low : high) = middle;
    }
    // The last step may have tried a share that was too large, so counts must be filled again from
    // low before they are copied.
    scaled(low);
    for (size_t i = 0; i < _emitters.size(); ++i)
        if (_emitters[i]) _emitters[i]->getParameters().maximumParticles = static_cast<int>(counts[i]);
}

void SsEffectRenderV2::rebuild() {
    _frame = 0.0f;
    _drawFrame = -1.0f;
    _loopCount = 0;
    stop();
    // The draw list holds raw pointers into _emitters, so both are emptied here, before the return
    // for a missing model.
    _emitters.clear();
    _drawList.clear();
    _infinite = false;
    _nestingWarning = false;
    _endFrame = 0;
    if (!_model) return;
    _layoutScaleX = _model->getLayoutScaleX() / 100.0f;
    _layoutScaleY = _model->getLayoutScaleY() / 100.0f;

    const auto& nodes = _model->getNodes();
    const int count = static_cast<int>(nodes.size());
    // Unsigned arithmetic lets large or negative locked seeds wrap instead of overflowing. A
    // locked seed of 1 gives 7573 + 7573 = 15146.
    const uint32_t defaultSeed =
        _model->isLockRandSeed() ? static_cast<uint32_t>(_model->getLockedSeed()) * 7573u + 7573u : _seed;

    const std::vector<int> plan = _model->planEmitters(&_nestingWarning);
    // One entry per node, with null where none is made, so a parent index from the plan can index
    // this vector directly.
    _emitters.resize(nodes.size());
    for (int i = 0; i < count; ++i) {
        const int parent = plan[size_t(i)];
        if (parent == SsEffectModel::NO_EMITTER) continue;
        std::unique_ptr<SsEffectEmitter> emitter = SsEffectEmitter::create(*nodes[size_t(i)], defaultSeed);
        if (!emitter) continue;  // reported when the file was loaded
        emitter->setParentIndex(parent);
        _infinite = _infinite || emitter->getParameters().infinite;
        _emitters[size_t(i)] = std::move(emitter);
    }

    // Sits between the two loops so that precalculate already sees the reduced counts.
    applyParticleLimit();

    for (int i = 0; i < count; ++i) {
        SsEffectEmitter* emitter = _emitters[size_t(i)].get();
        if (!emitter) continue;
        emitter->setOrderIndex(i);
        emitter->precalculate();
        // Parents come before their children.
        const int parent = emitter->getParentIndex();
        // parent < i means the parent has been through this loop, so its total life below is
        // already set.
        SsEffectEmitter* parentEmitter = parent > 0 && parent < i ? _emitters[size_t(parent)].get() : nullptr;
        emitter->setParent(parentEmitter);
        const SsEffectEmitter::Parameters& p = emitter->getParameters();
        // A child can start as late as its parent's last particle, so the lives add up: 20 + 10 +
        // 60 gives 90 for a root, and a child with the same values under it gets 180.
        const int life = ssToInt(double(p.lifespanMin) + p.lifespanRange + p.lifetime +
                                 (parentEmitter ? parentEmitter->getTotalLife() : 0));
        emitter->setTotalLife(life);
        _endFrame = std::max(_endFrame, life);
        _drawList.push_back(emitter);
    }
    // The stable sort keeps node order among emitters of equal priority.
    std::stable_sort(_drawList.begin(), _drawList.end(),
                     [](const SsEffectEmitter* a, const SsEffectEmitter* b) {
                         return a->getParameters().priority < b->getParameters().priority;
                     });
}

void SsEffectRenderV2::update() {
    if (!_playing) return;
    _drawFrame = _frame;
    // With a length of 90, time 200.5 is cut to 200 and drawn as frame 20 with loop count 2. Time
    // 90 itself is not wrapped, as the test is strict. A locked seed holds the count at 0, so each
    // loop looks the same.
    if (!_infinite && _looping && _endFrame > 0 && _frame > float(_endFrame)) {
        _drawFrame = static_cast<float>(std::fmod(std::trunc(double(_frame)), double(_endFrame)));
        _loopCount = _model && _model->isLockRandSeed() ? 0 : ssToInt(_frame / float(_endFrame));
    }
}

void SsEffectRenderV2::draw() {
    if (!_parentSprite) return;
    visitParticles([this](const SsEffectEmitter& emitter, const SsEffectEmitter::Particle& particle) {
        drawParticle(emitter, particle);
    });
}

void SsEffectRenderV2::visitParticles(const ParticleVisitor& visit) {
    // The negated comparison also turns away a NaN frame, which a plain test for below zero would
    // let through.
    if (!(_drawFrame >= 0.0f) || !std::isfinite(_drawFrame)) return;
    // Parents are evaluated while their children are drawn, so the loop seed goes to all emitters
    // before the first computation.
    for (const auto& emitter : _emitters)
        if (emitter) emitter->setLoopSeed(static_cast<uint32_t>(_loopCount));
    SsEffectEmitter::Particle particle;
    for (SsEffectEmitter* emitter : _drawList) {
        // Only this emitter's own drawing is skipped; its children still take their origins from
        // it.
        if (emitter->getParameters().cell.cellIndex < 0) continue;
        const SsEffectEmitter* parent = emitter->getParent();
        if (!parent) {
            emitter->computeSlots(_drawFrame, 0, _slots);
            for (const SsEffectEmitter::Slot& slot : _slots) {
                if (slot.alive && emitter->computeParticle(_drawFrame, slot.id, 0, slot.birth, slot.death,
                                                           0.0f, 0.0f, particle))
                    visit(*emitter, particle);
            }
            continue;
        }
        // A child emitter runs on the clock of each live parent particle
        // and starts its particles where that particle was when they were
        // born.
        parent->computeSlots(_drawFrame, 0, _parentSlots);
        for (const SsEffectEmitter::Slot& parentSlot : _parentSlots) {
            if (!parentSlot.alive) continue;
            // For a parent particle born at 30 and drawing frame 50, the child's clock reads 20. A
            // child particle born at 12 on that clock starts where the parent particle was at
            // frame 42.
            const float local = _drawFrame - float(parentSlot.birth);
            emitter->computeSlots(local, parentSlot.index, _slots);
            for (const SsEffectEmitter::Slot& slot : _slots) {
                if (!slot.alive) continue;
                SsEffectEmitter::Particle origin;
                if (!parent->computeParticle(float(slot.birth + parentSlot.birth), parentSlot.id, 0,
                                             parentSlot.birth, parentSlot.death, 0.0f, 0.0f, origin))
                    continue;
                if (emitter->computeParticle(local, slot.id, parentSlot.index, slot.birth, slot.death,
                                             origin.x, origin.y, particle))
                    visit(*emitter, particle);
            }
        }
    }
}

// Relies on _parentSprite being set, which draw checks before visiting.
void SsEffectRenderV2::drawParticle(const SsEffectEmitter& emitter,
                                    const SsEffectEmitter::Particle& particle) {
    const SsPartState& part = _parentState ? *_parentState : _parentSprite->getState();
    // Both opacities are scaled to 0..1 and multiplied: 128 and 128 give about 0.25, or 64 of 255.
    const float alpha = particle.alpha / 255.0f * (std::clamp(part.values.opacity, 0, 255) / 255.0f);
    if (alpha <= 0.0f) return;

    const SsEffectEmitter::Parameters& p = emitter.getParameters();
    const SsCellRef& cell = p.cell;
    SsPartState& state = _particleState;
    // The whole part state is copied first; the cell, quad, blend and matrix set below would be
    // lost if the copy came after them.
    state = part;
    state.textureSlot = cell.textureSlot;
    state.textureWidth = cell.textureWidth;
    state.textureHeight = cell.textureHeight;
    state.cellRect = cell.rect;
    // The quad is centred on the particle, so the pivot does not appear in the corners and is
    // added to the matrix at the end.
    const float w = cell.cell.width / 2.0f, h = cell.cell.height / 2.0f;
    const engine::Color4B colour(particle.red, particle.green, particle.blue, ssToByte(alpha * 255.0f));
    state.quad[SS_CORNER_LT] = {{-w, h, 0.0f}, colour, {cell.cell.left, cell.cell.top}};
    state.quad[SS_CORNER_RT] = {{w, h, 0.0f}, colour, {cell.cell.right, cell.cell.top}};
    state.quad[SS_CORNER_LB] = {{-w, -h, 0.0f}, colour, {cell.cell.left, cell.cell.bottom}};
    state.quad[SS_CORNER_RB] = {{w, -h, 0.0f}, colour, {cell.cell.right, cell.cell.bottom}};
    state.blendMode = p.blendType != 0 ? 2 : 0;

    // The rightmost factor acts first: scale, turn, move, then the part's own matrix. The layout
    // scale stretches positions but not particle sizes. rotation is in degrees and heading in
    // radians.
    engine::Mat4 matrix =
        part.drawingMatrix *
        engine::Mat4::createTranslation(particle.x * _layoutScaleX, particle.y * _layoutScaleY, 0.0f) *
        engine::Mat4::createRotationZ(ssRadians(particle.rotation) + particle.heading) *
        engine::Mat4::createScale(particle.scaleX, particle.scaleY, 1.0f);
    // The cell's pivot, turned with the particle.
    const float sx = part.inheritedScaleX * particle.scaleX, sy = part.inheritedScaleY * particle.scaleY;
    // The pivot offset is added outside the matrix product, so the part's inherited scale and
    // rotation must be worked in by hand. Mirroring on just one axis reverses the sense of the
    // turn, hence the sign change.
    float turn = particle.heading * 180.0f / SS_PI + particle.rotation + part.inheritedRotationZ;
    if (sx * sy < 0.0f) turn = -turn;
    const float px = -(sx * cell.cell.width * cell.cell.pivotX),
                py = sy * cell.cell.height * cell.cell.pivotY;
    const float c = std::cos(ssRadians(turn)), s = std::sin(ssRadians(turn));
    // With scale 1, width 40, pivot (0.5, 0) and a turn of 90 degrees, px is -20 and py is 0, so
    // the particle moves by (0, -20).
    matrix.m[12] += px * c - py * s;
    matrix.m[13] += px * s + py * c;
    state.drawingMatrix = matrix;
    ssDrawPart(_parentSprite, &state);
}

}  // namespace ss
