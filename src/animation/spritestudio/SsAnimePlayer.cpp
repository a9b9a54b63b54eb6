/*
 * Plays one animation of a data set as a tree of players. play resolves a key and playRef builds
 * one sprite per part, with a child player for an instance part and an effect renderer for an
 * effect part. update then moves the clock, and applyFrame decodes the frame's records into part
 * states, works out matrices from parent to child, and hands frames, matrices and opacity down to
 * the children and effects. draw walks the order decoded last and keeps the mask stencil in step
 * with it. The part and particle totals live on the top-level player, which the others reach
 * through their parent links. selectData has to succeed before play can find anything.
 */
#include "animation/spritestudio/SsAnimePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <numeric>

#include "animation/spritestudio/CustomSprite.h"
#include "animation/spritestudio/ResourceManager.h"
#include "animation/spritestudio/ResourceSet.h"
#include "animation/spritestudio/SsEffectModel.h"
#include "animation/spritestudio/SsEffectRenderV2.h"
#include "animation/spritestudio/SsFrameStream.h"
#include "animation/spritestudio/SsMath.h"
#include "animation/spritestudio/SsRenderPlatform.h"
#include "engine/base/Log.h"

namespace ss {
namespace {

// Parts under one top-level player, those of its instances included. An
// instance part whose animation would pass it shows nothing: files whose
// instances fan out could otherwise ask for more parts than memory holds.
constexpr int MAX_TREE_PARTS = 8192;

// Effect particle slots under one top-level player (SsEffectModel's cost:
// child emitters count once per parent particle). An effect part that would
// pass it shows nothing: an emitter may ask for 65,535 particles, and effects
// multiply them, so a small file could ask for gigabytes and a frame could
// take seconds. Four emitters at the most an emitter may hold fit.
constexpr int64_t MAX_TREE_PARTICLES = int64_t{4} * SS_MAX_PARTICLES;

// Loop flags of the instance block.
constexpr uint32_t INSTANCE_INFINITE = 1u << 0;
constexpr uint32_t INSTANCE_REVERSE = 1u << 1;
constexpr uint32_t INSTANCE_PINGPONG = 1u << 2;
constexpr uint32_t INSTANCE_INDEPENDENT = 1u << 3;
// Loop flag of the effect block.
constexpr uint32_t EFFECT_INDEPENDENT = 1u << 0;

// A different seed for every effect made in the process, even within one
// second.
uint32_t nextEffectSeed() {
    // The counter rises on every call, so two effects made in one second get seeds that differ,
    // such as T + 1 and T + 2.
    static uint32_t counter = 0;
    ++counter;
    return static_cast<uint32_t>(std::time(nullptr)) + counter;
}

// base x translation x rotations x, y, z x scale.
engine::Mat4 partMatrix(const engine::Mat4& base, const SsPartValues& v, float scaleX, float scaleY) {
    engine::Mat4 m = base * engine::Mat4::createTranslation(v.positionX, v.positionY, v.positionZ);
    // A zero angle skips its matrix product, which would be a multiplication by the identity.
    if (v.rotationX != 0.0f) m *= ssRotationX(ssRadians(v.rotationX));
    if (v.rotationY != 0.0f) m *= ssRotationY(ssRadians(v.rotationY));
    if (v.rotationZ != 0.0f) m *= engine::Mat4::createRotationZ(ssRadians(v.rotationZ));
    m *= engine::Mat4::createScale(scaleX, scaleY, 1.0f);
    return m;
}

// Colours are packed with alpha in the top byte: for 0x80FF4020, shift 24 gives 0x80, 16 gives red
// 0xFF, 8 gives green 0x40 and 0 gives blue 0x20.
uint8_t channel(uint32_t colour, int shift) {
    return static_cast<uint8_t>((colour >> shift) & 0xFF);
}

}  // namespace

// Both pointers are borrowed. No data is touched until selectData and play are called.
SsAnimePlayer::SsAnimePlayer(ResourceManager* resourceManager, engine::Node* node)
    : _resourceManager(resourceManager), _node(node) {}

// Defined here because the header only forward-declares CustomSprite, and destroying the
// unique_ptrs to it needs the complete type.
SsAnimePlayer::~SsAnimePlayer() = default;

// --- data and animation ---------------------------------------------------------------------------------

bool SsAnimePlayer::selectData(const std::string& key) {
    // A player made without a manager takes the same path as an unknown key.
    const ResourceSet* set = _resourceManager ? _resourceManager->getData(key) : nullptr;
    if (!set) {
        ssDebugPrint("Not found data > %s", key.c_str());
        return false;
    }
    // Selecting the set already in use leaves the animation running. With another set, the null
    // _animeRef makes update and draw return early until the next play.
    if (set != _resourceSet) {
        // The playing animation belongs to the set selected before.
        _animeRef = nullptr;
        _animeKey.clear();
        _playing = false;
        _parts.clear();
        _maskParts.clear();
        _drawOrder.clear();
    }
    _resourceSet = set;
    _dataKey = key;
    return true;
}

bool SsAnimePlayer::play(const std::string& animeKey, int loop, int startFrame) {
    // Looked up before anything is changed, so a failed call leaves the running animation as it
    // was.
    const SsAnimeRef* ref = _resourceSet ? _resourceSet->getAnimeRef(animeKey) : nullptr;
    if (!ref) {
        ssDebugPrint("Not found animation > anime=%s", animeKey.c_str());
        return false;
    }
    // Replaying the same animation does not run setUpParts, so the order left by its last frame is
    // put back to 0, 1, 2... here. decodeFrame overwrites only the places its stream reaches.
    std::iota(_drawOrder.begin(), _drawOrder.end(), 0);
    _animeKey = animeKey;
    playRef(ref, loop, startFrame);
    return true;
}

void SsAnimePlayer::playRef(const SsAnimeRef* ref, int loop, int startFrame) {
    if (!ref || !_resourceSet) return;
    // Compared by address. _animeRef is set before setUpParts because that reads it, and because
    // isOnChain must already see the new animation when the instances are made.
    if (ref != _animeRef) {
        _animeRef = ref;
        setUpParts();
    }
    // Makes updateChildren set each effect's own clock back to its start time, which matters when
    // the parts are kept from the play before.
    for (const auto& part : _parts) part->setEffectStarted(false);
    _loopLimit = loop;
    // A speed set before play is lost here, so callers set it afterwards.
    _speed = 1.0f;
    _loopCount = 0;
    _totalLoopCount = 0;
    _playing = true;
    _appliedFrame = -1;
    _frame = static_cast<float>(startFrame);
    _fps = ref->animation.fps;
    // A dt of zero shows the first frame without moving the independent clocks of instances and
    // effects.
    applyFrame(0.0f, _frame);
}

int SsAnimePlayer::getStartFrame() const {
    return _animeRef ? _animeRef->animation.startFrame : -1;
}

int SsAnimePlayer::getEndFrame() const {
    return _animeRef ? _animeRef->animation.endFrame : -1;
}

// The tree's part count, particle cost and budget source are read from the player this returns.
SsAnimePlayer* SsAnimePlayer::getTopLevel() {
    SsAnimePlayer* player = this;
    while (player->_parentPlayer) player = player->_parentPlayer;
    return player;
}

// The search starts with this player itself, so an instance part that plays the very animation it
// belongs to is found too.
bool SsAnimePlayer::isOnChain(const SsAnimeRef* ref) const {
    for (const SsAnimePlayer* player = this; player; player = player->_parentPlayer) {
        if (player->_animeRef == ref) return true;
    }
    return false;
}

// Needs _resourceSet and _animeRef to be set. Clearing the parts also destroys the child players
// and effects they own, before the new ones are counted.
void SsAnimePlayer::setUpParts() {
    _parts.clear();
    _maskParts.clear();
    const SsbpData& data = _resourceSet->getData();
    const SsAnimeRef& ref = *_animeRef;
    const int count = std::max<int>(ref.pack.partCount, 0);
    _drawOrder.resize(size_t(count));
    std::iota(_drawOrder.begin(), _drawOrder.end(), 0);
    SsAnimePlayer* top = getTopLevel();
    // A child adds to the totals of its tree. Only the top-level player, whose rebuild replaces
    // the whole tree, starts them again from zero.
    if (top == this) {
        _treePartCount = 0;
        _treeParticleCost = 0;
        _particleLimitReported = false;
    }
    // Added before any instance is made, so the limit check in makeChildPlayer already counts all
    // the parts of this player.
    top->_treePartCount += count;

    _parts.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const SsPartRecord record = data.getPart(ref.pack, i);
        auto sprite =
            std::make_unique<CustomSprite>(this, record, record.maskInfluence != 0 && _maskInfluence);
        // The file check keeps every parent below its part.
        if (i > 0 && record.parentIndex >= 0 && record.parentIndex < i)
            sprite->setParent(_parts[size_t(record.parentIndex)].get());
        sprite->getState().name = record.name;
        // Making the child plays its animation, which runs setUpParts on it in turn. The recursion
        // follows the nesting of instances and ends because makeChildPlayer refuses an animation
        // already on the chain.
        if (!record.instanceKey.empty())
            sprite->setChildPlayer(
                makeChildPlayer(std::string(record.instanceKey), record.maskInfluence != 0, ref));
        if (!record.effectName.empty()) {
            const SsEffectModel* model = _resourceSet->getEffectModel(std::string(record.effectName));
            zerv::SceneBudget::Share share;
            // A missing model and a refused one both give 0 slots, and the part is then built
            // without an effect.
            const int64_t slots = model ? admitEffect(*model, ref, share) : 0;
            if (slots > 0) {
                auto effect = std::make_unique<SsEffectRenderV2>();
                // Points into the sprite's own state. The sprite stays at its heap address when
                // its unique_ptr moves into _parts, so the pointer holds.
                effect->setParentState(&sprite->getState());
                // The seed and the limit first, so the model's emitters are
                // built once.
                effect->setRandomSeed(nextEffectSeed());
                // A limit is set only when the scene granted fewer slots than the model's full
                // cost.
                if (slots < model->getParticleCost()) effect->setParticleLimit(slots);
                effect->setModel(model);
                effect->holdBudgetShare(std::move(share));
                // Stays stopped until updateChildren gives it a time and plays it.
                effect->stop();
                effect->setLooping(false);
                sprite->setEffect(std::move(effect));
            }
        }
        if (record.type == SS_PART_MESH) sprite->setMesh(data, ref.animation, i);
        // Each pass adds exactly one sprite, so a part's place in _parts equals its record index.
        // The parent lookup above and getPart in decodeFrame rely on that.
        _parts.push_back(std::move(sprite));
    }
}

int64_t SsAnimePlayer::admitEffect(const SsEffectModel& model, const SsAnimeRef& ref,
                                   zerv::SceneBudget::Share& share) {
    SsAnimePlayer* top = getTopLevel();
    const int64_t cost = model.getParticleCost();
    const std::string& file = _resourceSet->getData().getName();
    // Compares the cost with the room left: with 100 slots free, a cost of 100 passes and 101 is
    // refused. Subtracting from the limit keeps a large cost out of a sum.
    if (cost > MAX_TREE_PARTICLES - top->_treeParticleCost) {
        // One warning per tree. The flag is cleared when the top-level player builds its parts
        // again.
        if (!top->_particleLimitReported) {
            top->_particleLimitReported = true;
            engine::Log::warning(
                "ssbp \"%s\": effect \"%s\" would take \"%.*s/%.*s\" past %lld effect particles; it shows "
                "nothing",
                file.c_str(), model.getName().c_str(), int(ref.packName.size()), ref.packName.data(),
                int(ref.animationName.size()), ref.animationName.data(),
                static_cast<long long>(MAX_TREE_PARTICLES));
        }
        return 0;
    }
    // Every player of a scene draws from the scene's budget: past it an
    // effect shows fewer particles rather than none.
    int64_t granted = cost;
    // The source may be unset or may return null. Either way the full cost is granted and share
    // stays as it came in.
    if (zerv::SceneBudget* budget = top->_particleBudgetSource ? top->_particleBudgetSource() : nullptr) {
        const std::string name =
            engine::Log::format("effect \"%s\" of ssbp \"%s\" (\"%.*s/%.*s\")", model.getName().c_str(),
                                file.c_str(), int(ref.packName.size()), ref.packName.data(),
                                int(ref.animationName.size()), ref.animationName.data());
        share = budget->takeEffectParticles(cost, model.getLeastParticleCost(), name, granted);
    }
    // Counts what was granted, not what was asked for, so an effect cut down by the scene takes
    // less of the tree's room.
    top->_treeParticleCost += granted;
    return granted;
}

std::unique_ptr<SsAnimePlayer> SsAnimePlayer::makeChildPlayer(const std::string& instanceKey,
                                                              bool maskInfluence, const SsAnimeRef& ref) {
    // The key is looked up in this player's own set, so parent and child read the same data.
    const SsAnimeRef* childRef = _resourceSet->getAnimeRef(instanceKey);
    if (!childRef) {
        ssDebugPrint("Not found animation > anime=%s", instanceKey.c_str());
        return nullptr;
    }
    const std::string& file = _resourceSet->getData().getName();
    if (isOnChain(childRef)) {
        engine::Log::warning(
            "ssbp \"%s\": an instance part of \"%.*s/%.*s\" plays \"%s\", which contains it; it shows "
            "nothing",
            file.c_str(), int(ref.packName.size()), ref.packName.data(), int(ref.animationName.size()),
            ref.animationName.data(), instanceKey.c_str());
        return nullptr;
    }
    // Checked before the child exists. With 8,000 parts in the tree, an animation of 192 parts
    // still fits and one of 193 does not.
    if (getTopLevel()->_treePartCount + childRef->pack.partCount > MAX_TREE_PARTS) {
        engine::Log::warning(
            "ssbp \"%s\": instance \"%s\" would take the animation past %d parts; it shows nothing",
            file.c_str(), instanceKey.c_str(), MAX_TREE_PARTS);
        return nullptr;
    }
    auto child = std::make_unique<SsAnimePlayer>(_resourceManager, _node);
    // These fields must be filled before play: the parent link leads to the tree totals and the
    // chain check, the set resolves the key, and the mask flag is read while the parts are built.
    child->_parentPlayer = this;
    child->_topLevel = false;
    child->_maskInfluence = maskInfluence;
    child->_resourceSet = _resourceSet;
    child->_dataKey = _dataKey;
    child->play(instanceKey, 0, 0);
    // From now on update applies the frame that applyInstance sets and does not advance it.
    child->_frameDrivenByParent = true;
    return child;
}

// --- clock ------------------------------------------------------------------------------------------------

void SsAnimePlayer::update(float dt) {
    if (!_animeRef || !_resourceSet) return;
    // The position is counted in frames: 0.1 s at 30 fps and speed 2 adds 6. It is worked out in
    // double before being split into a whole frame and a fraction.
    const double target = double(_frame) + double(dt) * _fps * _speed;
    if (!_playing || _frameDrivenByParent || (_loopLimit > 0 && _loopCount >= _loopLimit) ||
        !std::isfinite(target)) {
        // A stopped, finished or parent-driven player still applies its frame with the real dt, so
        // independent instances and effects inside it keep moving. A target that is not finite
        // leaves the position alone.
        applyFrame(dt, _frame);
        return;
    }
    // Flooring keeps the fraction from 0 up to 1 for negative targets as well: -0.25 becomes frame
    // -1 and fraction 0.75.
    const double whole = std::floor(target);
    const float fraction = static_cast<float>(target - whole);
    const int start = getStartFrame(), end = getEndFrame();
    // The end frame is included, so frames 0 to 9 make a length of 10.
    const int64_t length = int64_t(end) - start + 1;
    int t = ssToInt(std::floor(double(_frame)));
    // Counts the frame borders crossed, not the time: going from 3.5 to 5.5 is 2 steps, from 3 to
    // 5.
    int64_t steps = std::abs(int64_t(ssToInt(whole)) - t);
    const bool forward = _speed >= 0.0f;
    // Whole loops at once: a loop of steps comes back to the same frame.
    if (length > 0 && steps > 2 * length) {
        // Leaves at least one whole loop to the stepping below. For a length of 10 and 35 steps, 2
        // loops are counted at once and 15 steps remain.
        int64_t loops = steps / length - 1;
        // Stops one loop short of the limit, so that the last pass is stepped and the ending is
        // found in one place.
        if (_loopLimit > 0) loops = std::min<int64_t>(loops, std::max(0, _loopLimit - _loopCount - 1));
        // Added in double so the sum cannot overflow an int before ssToInt converts it.
        _loopCount = ssToInt(double(_loopCount) + double(loops));
        _totalLoopCount = ssToInt(double(_totalLoopCount) + double(loops));
        steps -= loops * length;
    }
    bool ended = false;
    for (; steps > 0; --steps) {
        int next = forward ? t + 1 : t - 1;
        // Tested frame by frame because the range may be left at either side, depending on the
        // direction of play.
        if (forward ? next > end : next < start) {
            ++_loopCount;
            // Breaks out before t moves, so the player rests on the end frame, or on the start
            // frame when it runs backwards. The total below is not raised for this last pass.
            if (_loopLimit > 0 && _loopCount >= _loopLimit) {
                ended = true;
                break;
            }
            ++_totalLoopCount;
            next = forward ? start : end;
        }
        t = next;
    }
    // A fraction just below 1 must not round the frame up to the next one.
    _frame =
        std::min(static_cast<float>(t) + fraction, std::nextafter(static_cast<float>(t) + 1.0f, float(t)));
    applyFrame(dt, _frame);
    // The position stays where it ended, and later updates just apply it again.
    if (ended) _playing = false;
}

// --- look -------------------------------------------------------------------------------------------------

void SsAnimePlayer::setColor(int red, int green, int blue) {
    // Clamped because decodeState casts these to 8 bits, where 256 would turn into 0. A new colour
    // shows once the next frame is decoded.
    _red = std::clamp(red, 0, 255);
    _green = std::clamp(green, 0, 255);
    _blue = std::clamp(blue, 0, 255);
}

void SsAnimePlayer::setRootOpacity(int opacity) {
    _rootState.values.opacity = std::clamp(opacity, 0, 255);
}

void SsAnimePlayer::setNodeMatrix(const engine::Mat4& matrix) {
    _nodeMatrix = matrix;
    // Stored in the root state as well, since updateMatrices leaves that matrix as it is in a
    // frame without dirty parts.
    _rootState.drawingMatrix = matrix;
    // Nothing in this class clears the flag again, so after the first call the given matrix
    // replaces the one built from the root's own values.
    _nodeMatrixGiven = true;
}

CustomSprite* SsAnimePlayer::getPart(int index) const {
    return index >= 0 && index < getPartCount() ? _parts[size_t(index)].get() : nullptr;
}

int SsAnimePlayer::getDrawOrder(int n) const {
    return n >= 0 && n < static_cast<int>(_drawOrder.size()) ? _drawOrder[size_t(n)] : -1;
}

// --- applying a frame
// ---------------------------------------------------------------------------------------

void SsAnimePlayer::applyFrame(float dt, float frame) {
    if (!_animeRef || !_resourceSet) return;
    // decodeFrame fills the list again. Without clearing it, the masks of earlier frames would
    // pile up.
    _maskParts.clear();
    const int frameNumber = ssToInt(std::floor(double(frame)));
    // The order matters: decoding sets the states and the children's frames, updateMatrices turns
    // the states into matrices and opacity for the children, and updateChildren then lets the
    // children decode with all of it.
    decodeFrame(dt, frameNumber);
    updateMatrices();
    updateChildren(dt, frameNumber);
    _appliedFrame = frameNumber;
}

void SsAnimePlayer::decodeFrame(float dt, int frameNumber) {
    const SsbpData& data = _resourceSet->getData();
    SsFrameStream stream = data.getFrameStream(_animeRef->pack, _animeRef->animation, frameNumber);
    SsFrameRecord record;
    // n counts records, not parts. A record with an unknown part index is skipped but still uses
    // up its place.
    for (size_t n = 0; stream.next(record); ++n) {
        CustomSprite* part = getPart(record.partIndex);
        if (!part) continue;
        // The place of a record in the stream is the part's place in the drawing order.
        if (n < _drawOrder.size()) _drawOrder[n] = record.partIndex;
        // Work is done on a copy that reaches the part only through setState. An instance told to
        // keep its state skips that call, and the copy is simply overwritten by the next record.
        SsPartState& state = _decoding;
        state = part->getState();  // mesh vertices stay unless the frame moves them
        decodeState(record, *part, state);
        part->setOpacity(static_cast<uint8_t>(std::clamp(state.values.opacity, 0, 255)));
        if (part->getPartType() == SS_PART_INSTANCE && applyInstance(*part, state, dt, frameNumber)) continue;
        part->setState(state);
        // Masks are collected in stream order, which is also the drawing order. draw depends on
        // the two agreeing.
        if (part->getPartType() == SS_PART_MASK) _maskParts.push_back(part);
    }
}

void SsAnimePlayer::decodeState(const SsFrameRecord& record, const CustomSprite& part,
                                SsPartState& state) const {
    const uint32_t flags = record.flags;
    SsPartValues& v = state.values;
    state.name = part.getPartRecord().name;
    state.flags = flags;
    state.flags2 = record.flags2;
    v = record.values;
    state.isVisible = !(flags & SS_FLAG_INVISIBLE);
    state.flipH = (flags & SS_FLAG_FLIP_H) != 0;
    state.flipV = (flags & SS_FLAG_FLIP_V) != 0;

    // The cell: texture, rectangle and the quad around the part's origin.
    const SsCellRef* cell = v.cellIndex >= 0 ? _resourceSet->getCellRef(v.cellIndex) : nullptr;
    // Emptied first, so a part without a cell has all corners at zero, and the size steps below
    // leave such a quad alone.
    state.quad = {};
    if (cell) {
        // The cell's pivot is added to the frame's, and its sign turns with a flip: 0.25 counts as
        // -0.25 on a part flipped horizontally.
        v.pivotX += state.flipH ? -cell->cell.pivotX : cell->cell.pivotX;
        v.pivotY += state.flipV ? -cell->cell.pivotY : cell->cell.pivotY;
        state.textureSlot = cell->textureSlot;
        state.textureWidth = cell->textureWidth;
        state.textureHeight = cell->textureHeight;
        state.cellRect = cell->rect;
        state.blendMode = part.getPartRecord().blendMode;
        // A cell of 64 x 32 gives corners at x = -32 and 32, y = -16 and 16, with the top at the
        // larger y.
        const float w = cell->cell.width / 2.0f, h = cell->cell.height / 2.0f;
        const SsCellRecord& c = cell->cell;
        state.quad[SS_CORNER_LT].vertices = {-w, h, 0.0f};
        state.quad[SS_CORNER_RT].vertices = {w, h, 0.0f};
        state.quad[SS_CORNER_LB].vertices = {-w, -h, 0.0f};
        state.quad[SS_CORNER_RB].vertices = {w, -h, 0.0f};
        state.quad[SS_CORNER_LT].texCoords = {c.left, c.top};
        state.quad[SS_CORNER_RT].texCoords = {c.right, c.top};
        state.quad[SS_CORNER_LB].texCoords = {c.left, c.bottom};
        state.quad[SS_CORNER_RB].texCoords = {c.right, c.bottom};
    } else {
        // Slot -1 makes draw pass over the part itself. Instance and effect parts are not hidden
        // below, since they draw through their child or effect.
        state.textureSlot = -1;
        const int type = part.getPartType();
        if (type == SS_PART_PLAIN_A || type == SS_PART_PLAIN_B || type == SS_PART_MASK)
            state.isVisible = false;
    }

    // Size: the quad resized around its middle.
    auto& q = state.quad;
    if (flags & SS_FLAG_SIZE_X) {
        const float left = q[SS_CORNER_LT].vertices.x, right = q[SS_CORNER_RT].vertices.x;
        // A quad without width stays as it is. Otherwise both sides move evenly: a size of 100
        // around a middle of 0 puts them at -50 and 50.
        if (left != right) {
            const float middle = (left + right) / 2.0f;
            q[SS_CORNER_LT].vertices.x = q[SS_CORNER_LB].vertices.x = middle - v.sizeX / 2.0f;
            q[SS_CORNER_RT].vertices.x = q[SS_CORNER_RB].vertices.x = middle + v.sizeX / 2.0f;
        }
    }
    if (flags & SS_FLAG_SIZE_Y) {
        const float top = q[SS_CORNER_LT].vertices.y, bottom = q[SS_CORNER_LB].vertices.y;
        if (top != bottom) {
            const float middle = (top + bottom) / 2.0f;
            q[SS_CORNER_LT].vertices.y = q[SS_CORNER_RT].vertices.y = middle + v.sizeY / 2.0f;
            q[SS_CORNER_LB].vertices.y = q[SS_CORNER_RB].vertices.y = middle - v.sizeY / 2.0f;
        }
    }
    if (flags & SS_FLAG_VERTEX_TRANSFORM) {
        for (int c = 0; c < 4; ++c) {
            // Bit c stands for corner c, so a mask of 5 moves corners 0 and 2. The offsets come
            // after the size, which would otherwise overwrite them.
            if (!(record.vertexCorners & (1 << c))) continue;
            q[size_t(c)].vertices.x += record.vertexDx[size_t(c)];
            q[size_t(c)].vertices.y += record.vertexDy[size_t(c)];
        }
    }

    // Colours: the player's colour, blended with the frame's colour.
    const engine::Color4B base(uint8_t(_red), uint8_t(_green), uint8_t(_blue), 255);
    for (auto& corner : q) corner.colors = base;
    // Reset because the state still carries the blend of the frame decoded before.
    state.blendFunction = 0;
    state.blendTarget = 0;
    state.blendRates = {};
    if (flags & SS_FLAG_COLOR_BLEND) {
        state.blendFunction = record.blendFunction;
        state.blendTarget = record.blendTarget;
        state.blendRates = record.blendRates;
        if (record.blendTarget == SS_BLEND_TARGET_WHOLE) {
            // One colour for all four corners, each channel scaled by the player's: 200 under a
            // player value of 128 gives 200 * 128 / 255 = 100. With blend function 0 the alpha
            // byte is ignored and 255 is used.
            const uint32_t colour = record.blendColors[0];
            const engine::Color4B whole(uint8_t(channel(colour, 16) * _red / 255),
                                        uint8_t(channel(colour, 8) * _green / 255),
                                        uint8_t(channel(colour, 0) * _blue / 255),
                                        record.blendFunction == 0 ? uint8_t(255) : channel(colour, 24));
            for (auto& corner : q) corner.colors = whole;
        } else {
            for (int c = 0; c < 4; ++c) {
                // A corner whose bit is not set keeps the player's colour given to it above.
                if (!(record.blendTarget & (1 << c))) continue;
                const uint32_t colour = record.blendColors[size_t(c)];
                q[size_t(c)].colors = engine::Color4B(channel(colour, 16), channel(colour, 8),
                                                      channel(colour, 0), channel(colour, 24));
            }
        }
    }

    if ((record.flags2 & SS_FLAG2_MESHDATA) && record.meshVertexCount > 0) {
        const SsbpData& data = _resourceSet->getData();
        // Three floats for each vertex, read 4 bytes apart: 5 vertices make 15 floats, or 60
        // bytes. A frame without mesh data skips this and keeps the earlier vertices.
        state.meshVertices.resize(size_t(record.meshVertexCount) * 3);
        for (size_t i = 0; i < state.meshVertices.size(); ++i)
            state.meshVertices[i] = data.readF32(uint64_t(record.meshVertexOffset) + i * 4);
    }

    // Texture coordinates moved, turned and scaled (or mirrored) around
    // the cell's middle: a flipped part keeps its quad and mirrors its image.
    constexpr uint32_t uvFlags = SS_FLAG_FLIP_H | SS_FLAG_FLIP_V | SS_FLAG_U_MOVE | SS_FLAG_V_MOVE |
                                 SS_FLAG_UV_ROTATION | SS_FLAG_U_SCALE | SS_FLAG_V_SCALE;
    // Needs a cell, because everything here turns around the middle of its rectangle.
    if (cell && (flags & uvFlags)) {
        const float cx = (cell->cell.left + cell->cell.right) / 2.0f;
        const float cy = (cell->cell.top + cell->cell.bottom) / 2.0f;
        // A negative scale does the mirroring: with u from 0.2 to 0.4 the middle is 0.3, and the
        // corner at 0.2 lands on 0.4.
        const float sx = v.uvScaleX * (state.flipH ? -1.0f : 1.0f);
        const float sy = v.uvScaleY * (state.flipV ? -1.0f : 1.0f);
        const float cosine = std::cos(ssRadians(v.uvRotation)), sine = std::sin(ssRadians(v.uvRotation));
        for (auto& corner : q) {
            const float x = (corner.texCoords.u - cx) * sx, y = (corner.texCoords.v - cy) * sy;
            // The scaled offset is turned first and the move is added last, so the move is neither
            // scaled nor turned.
            corner.texCoords.u = cx + v.uvMoveX + x * cosine - y * sine;
            corner.texCoords.v = cy + v.uvMoveY + x * sine + y * cosine;
        }
    }
}

bool SsAnimePlayer::applyInstance(CustomSprite& part, SsPartState& state, float dt, int frameNumber) {
    SsAnimePlayer* child = part.getChildPlayer();
    // With no child there is nothing to drive, and the caller stores the state as for any other
    // part.
    if (!child) return false;
    const SsInstanceValues& in = state.values.instance;
    double time = frameNumber;
    if (in.loopFlags & INSTANCE_INDEPENDENT) {
        // This clock adds up dt at the parent's frame rate, so it goes on when the parent loops or
        // stands still. The instance's speed is applied below, not here.
        part.setIndependentTime(part.getIndependentTime() + dt * float(_fps));
        time = part.getIndependentTime();
    }
    // Parent frame 20 with a keyframe at 10 and speed 2 gives 20 elapsed frames of the instance.
    const int64_t elapsed = ssToInt((time - in.currentKeyframe) * in.speed);
    // Before its keyframe, or with its frames the wrong way round, the
    // instance keeps what it showed.
    if (elapsed < 0 || time < in.currentKeyframe || in.endFrame < in.startFrame) return true;
    // At least 1 after the check above, so the division and the remainder below are defined.
    const int64_t length = int64_t(in.endFrame) - in.startFrame + 1;
    const bool pingPong = (in.loopFlags & INSTANCE_PINGPONG) != 0;
    const bool reverse = (in.loopFlags & INSTANCE_REVERSE) != 0;
    int64_t loop = elapsed / length;
    // A ping-pong loop is a run there and back, so a loop count of 2 means 4 passes.
    const int64_t loops = pingPong ? int64_t(in.loopCount) * 2 : in.loopCount;
    int64_t e = elapsed;
    if (!(in.loopFlags & INSTANCE_INFINITE) && loop >= loops) {
        // Once its loops are used up, the instance holds the last frame of its last pass. One
        // ping-pong loop over frames 0 to 9 ends on pass 1, which runs backwards, and so rests on
        // frame 0.
        e = int64_t(in.endFrame) - in.startFrame;
        loop = loops - 1;
    }
    e %= length;
    const bool even = loop % 2 == 0;
    // Ping-pong swaps direction on odd passes, and reverse swaps the whole pattern. Over frames 0
    // to 9, 13 elapsed frames are pass 1 with e = 3: plain play shows frame 3, ping-pong shows 9 -
    // 3 = 6.
    const bool forward = ((!pingPong || even) && !reverse) || (pingPong && !even && reverse);
    const int64_t frame = forward ? in.startFrame + e : in.endFrame - e;
    child->setColor(_red, _green, _blue);
    // Clamped to the child's own range here, because neither setFrame nor the update of a
    // parent-driven player does it. The child decodes the frame later, in updateChildren.
    child->setFrame(float(std::clamp<int64_t>(frame, child->getStartFrame(), child->getEndFrame())));
    return false;
}

void SsAnimePlayer::updateMatrices() {
    // One pass is enough to mark whole branches, since a parent has a lower index than its parts.
    // Part 0 is left out because it is given no parent.
    for (size_t i = 1; i < _parts.size(); ++i) {
        const CustomSprite* parent = _parts[i]->getParent();
        if (parent && parent->isDirty()) _parts[i]->setDirty(true);
    }
    const bool anyDirty =
        std::any_of(_parts.begin(), _parts.end(), [](const auto& part) { return part->isDirty(); });
    if (!anyDirty) return;
    const SsPartValues& own = _rootState.values;
    _rootState.drawingMatrix =
        _nodeMatrixGiven ? _nodeMatrix : partMatrix(engine::Mat4::IDENTITY, own, own.scaleX, own.scaleY);
    const engine::Mat4& root = _rootState.drawingMatrix;
    const int rootOpacity = _rootState.values.opacity;

    // Goes in index order, so a parent's matrix and inherited values are finished before its parts
    // read them.
    for (const auto& part : _parts) {
        if (!part->isDirty()) continue;
        SsPartState& state = part->getState();
        SsPartValues& v = state.values;
        const CustomSprite* parent = part->getParent();
        const engine::Mat4& base = parent ? parent->getMatrix() : engine::Mat4::IDENTITY;
        // Two matrices are kept. This one, without the local scale, is what child parts build on,
        // while the drawing matrix adds the local scale for this part alone.
        part->setMatrix(partMatrix(base, v, v.scaleX, v.scaleY));
        state.drawingMatrix = (state.flags & (SS_FLAG_LOCALSCALE_X | SS_FLAG_LOCALSCALE_Y))
                                  ? partMatrix(base, v, v.scaleX * v.localScaleX, v.scaleY * v.localScaleY)
                                  : part->getMatrix();
        const int opacity = std::clamp(v.opacity, 0, 255);
        if (parent) {
            const SsPartState& above = parent->getState();
            // Under a mirrored parent a turn goes the other way.
            if (above.inheritedScaleX * above.inheritedScaleY < 0.0f) v.rotationZ = -v.rotationZ;
            // Rotations add up and scales multiply along the branch, so two mirrored ancestors
            // cancel out: -1 * -1 = 1.
            state.inheritedRotationX = above.inheritedRotationX + v.rotationX;
            state.inheritedRotationY = above.inheritedRotationY + v.rotationY;
            state.inheritedRotationZ = above.inheritedRotationZ + v.rotationZ;
            state.inheritedScaleX = above.inheritedScaleX * v.scaleX;
            state.inheritedScaleY = above.inheritedScaleY * v.scaleY;
            state.finalAlpha = rootOpacity * opacity / 255;
        } else {
            state.inheritedRotationX = v.rotationX;
            state.inheritedRotationY = v.rotationY;
            state.inheritedRotationZ = v.rotationZ;
            state.inheritedScaleX = v.scaleX;
            state.inheritedScaleY = v.scaleY;
            state.finalAlpha = opacity;
        }
        if (SsAnimePlayer* child = part->getChildPlayer()) {
            // The child takes this as its node matrix, so its parts are placed under this part,
            // local scale included.
            child->setNodeMatrix(root * state.drawingMatrix);
            // A local opacity replaces the computed alpha for the child and is not multiplied with
            // it.
            child->setRootOpacity((state.flags & SS_FLAG_LOCALOPACITY) ? v.localOpacity : state.finalAlpha);
        }
        // Clearing the flag here does not stop the parts below, as they were marked before this
        // loop began.
        part->setDirty(false);
    }
}

void SsAnimePlayer::updateChildren(float dt, int frameNumber) {
    for (const auto& part : _parts) {
        if (SsAnimePlayer* child = part->getChildPlayer()) {
            child->setMasksEnabled(_masksEnabled);
            // Applies the frame set by applyInstance. It runs after updateMatrices, so the child
            // already has its new matrix and opacity, and dt still feeds the independent clocks
            // deeper down.
            child->update(dt);
        }
        SsEffectRenderV2* effect = part->getEffect();
        if (!effect) continue;
        effect->setParentSprite(part.get());
        const SsPartState& state = part->getState();
        const SsEffectValues& values = state.values.effect;
        if (!part->isEffectStarted()) {
            // Runs on the first frame after a play, and before the visibility test, so an effect
            // hidden at first still begins at its start time.
            part->setIndependentTime(float(values.startTime));
            part->setEffectStarted(true);
        }
        // While hidden, the effect is not updated and its independent clock stands still.
        if (!state.isVisible) continue;
        float time = 0.0f;
        if (values.loopFlags & EFFECT_INDEPENDENT) {
            // Here the speed is built into the clock itself, unlike the clock of an instance part.
            part->setIndependentTime(part->getIndependentTime() + dt * float(_fps) * values.speed);
            effect->setLooping(true);
            time = part->getIndependentTime();
        } else if (frameNumber >= values.currentKeyframe) {
            // Frame 30 with a keyframe at 10, speed 0.5 and start time 5 gives 20 * 0.5 + 5 = 15.
            time =
                float(double(frameNumber) - values.currentKeyframe) * values.speed + float(values.startTime);
            const SsEffectModel* model = effect->getModel();
            // A model with a locked seed is told loop 0 every time, so it looks the same in each
            // loop. Others are told how many loops have passed.
            effect->setLoopCount(model && model->isLockRandSeed() ? 0 : _totalLoopCount);
        } else {
            continue;  // before its keyframe the effect keeps its time
        }
        effect->setTime(time);
        effect->play();
        effect->update();
    }
}

// --- drawing
// ------------------------------------------------------------------------------------------------

void SsAnimePlayer::drawMasks(size_t from) {
    // from is the number of masks already met, so this draws the ones still to come.
    for (size_t k = from; k < _maskParts.size(); ++k) ssDrawPart(_maskParts[k]);
}

void SsAnimePlayer::draw() {
    if (!_animeRef) return;
    // A child player draws between the begin and end of its top-level player and leaves the
    // stencil alone.
    const bool buildsMasks = _topLevel && _masksEnabled;
    if (_topLevel) {
        ssBeginRender();
        if (_masksEnabled) {
            ssClearMask();
            // Before the first part all masks of the frame are still ahead, so all of them go into
            // the stencil.
            drawMasks(0);
        }
    }
    // A mask limits the parts drawn before it (below it): once met, the
    // stencil is rebuilt from the masks still to come.
    size_t masksMet = 0;
    for (int index : _drawOrder) {
        CustomSprite* part = getPart(index);
        if (!part) continue;
        const bool isMask = part->getPartType() == SS_PART_MASK;
        if (isMask) {
            // With masks A, B and C, meeting A leaves B and C in the stencil for the parts that
            // follow. The count is used as an index into _maskParts.
            ++masksMet;
            if (buildsMasks) {
                ssClearMask();
                drawMasks(masksMet);
            }
        }
        // Tested after the mask step because _maskParts holds hidden masks too. Skipping them
        // earlier would put the count out of step with the list.
        if (!part->getState().isVisible) continue;
        if (SsAnimePlayer* child = part->getChildPlayer()) {
            child->draw();
        } else if (SsEffectRenderV2* effect = part->getEffect()) {
            // The child and the effect come before the texture test, so these parts draw without a
            // cell of their own.
            effect->draw();
        } else if (!isMask && part->getState().textureSlot >= 0) {
            ssDrawPart(part);
        }
    }
    // Closes what ssBeginRender opened, after the children have drawn.
    if (_topLevel) ssEndRender(_masksEnabled);
}

}  // namespace ss
