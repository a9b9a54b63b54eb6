/*
 * Joins a motion that keeps the clock, a data player that holds the SpriteStudio frames, and a
 * mask bitmap that covers the canvas. Creation registers and selects the data, then builds the
 * motions. play checks the names, starts the data player, lays out the canvas and starts the
 * motion, and only then has update a clock to follow. update advances the motion, corrects its
 * clock at a wrap and turns it into a frame number; draw queues a command that paints the parts
 * later. Position, scale and rotation set from outside are stored as base values, and callbacks
 * carry values on to the sprite.
 */
#include "animation/spritestudio/SSPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "animation/AnimationDirection.h"
#include "animation/AnimationFrame.h"
#include "animation/AnimationMotion.h"
#include "animation/spritestudio/ResourceManager.h"
#include "animation/spritestudio/ResourceSet.h"
#include "animation/spritestudio/SsAnimePlayer.h"
#include "animation/spritestudio/SsAnimeRef.h"
#include "animation/spritestudio/SsRenderPlatform.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/AnimationOnlyData.h"
#include "data/DirectionData.h"
#include "data/MotionData.h"
#include "data/ProjectData.h"
#include "data/ResourceInfoData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/PixelFormat.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// The texture slots start empty once per process, before the first
// SpriteStudio player loads anything.
void resetRenderPlatformOnce() {
    static bool done = false;
    if (done) return;
    // Set before the data-set test, so a first call that finds registered sets also uses up the
    // one chance; a later call never empties slots.
    done = true;
    // Slots that registered data sets already use must stay theirs.
    if (ss::ResourceManager::getInstance()->getDataSetCount() == 0) ss::resetSsRenderPlatform();
}

}  // namespace

SSPlayer::SSPlayer() {
    setType(Type::SpriteStudio);
}

SSPlayer::~SSPlayer() {
    // The motions' callbacks point at this player; a motion kept elsewhere
    // must not call them any more.
    for (const auto& [id, motion] : getAnimationMotionList()) motion->setCallbacks({});
    releaseMaskTexture();
}

engine::RefPtr<SSPlayer> SSPlayer::create(data::AnimationData* animationData,
                                          data::ResourceInfoData* resourceInfo) {
    resetRenderPlatformOnce();
    // The RefPtr takes the player before init runs, so a failed init lets go of it when the
    // function returns null.
    engine::RefPtr<SSPlayer> player(new SSPlayer());
    return player->initWithAnimationData(animationData, resourceInfo) ? player : nullptr;
}

bool SSPlayer::initWithAnimationData(data::AnimationData* animationData,
                                     data::ResourceInfoData* resourceInfo) {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // The sign test must come before the cast: an image id of -1 would turn into 4294967295 and be
    // looked up as a real id.
    data::AnimationOnlyData* only =
        project && resourceInfo && resourceInfo->getImageId() >= 0
            ? project->getAnimationOnlyData(static_cast<uint32_t>(resourceInfo->getImageId()))
            : nullptr;
    if (!only || only->getDataType() != data::AnimationOnlyData::DataType::SpriteStudio) {
        engine::Log::warning("SpriteStudio player: resource %d is no SpriteStudio data of the project",
                             resourceInfo ? resourceInfo->getImageId() : -1);
        return false;
    }
    // The record is stored only after its file has loaded. play later reads the canvas size and
    // origin from that record.
    if (!initWithFile(only->getBinFilename())) return false;
    setAnimationOnlyData(only);

    AnimationMotionList motions;
    if (animationData) {
        for (const auto& [id, motionData] : animationData->getMotionList()) {
            engine::RefPtr<AnimationMotion> motion = AnimationMotion::create(motionData.get(), resourceInfo);
            // A motion that cannot be created is left out of the list, so play with its id finds
            // nothing and returns without a change. With null animation data the list stays empty.
            if (motion) motions.set(static_cast<int64_t>(motionData->getId()), std::move(motion));
        }
    }
    setAnimationData(animationData);
    setAnimationMotionList(std::move(motions));
    return true;
}

bool SSPlayer::initWithFile(const std::string& path) {
    if (!ss::SSPlayerControl::init()) return false;
    ss::ResourceManager* registry = ss::ResourceManager::getInstance();
    ss::SsAnimePlayer* player = getPlayerInstance();
    initShaders();

    // One key rule for registering and selecting: the path relative to the
    // project folder without its extension.
    const std::string key = ss::ResourceManager::getDataKey(path);
    // Whether registering worked is read from the key test on the next line, which covers a set
    // that was there before as well as a new one.
    if (!registry->isDataKeyExists(key)) registry->registerData(path);
    if (!registry->isDataKeyExists(key)) return false;  // the registry logged why
    setDataKey(key);
    if (!player->selectData(key)) return false;
    // Effect particles count against the scene's budget with those of its
    // emitters.
    player->setParticleBudgetSource([this] { return Scene::budgetShownIn(this); });

    // These three callbacks name engine::Sprite on purpose. The overrides in this class would
    // store the incoming value as the new base value, and the position override of the control
    // would also trigger an extra update.
    setPositionCallback([this](float x, float y) { engine::Sprite::setPosition(x, y); });
    setScaleCallback([this](float x, float y) { engine::Sprite::setScale(x, y); });
    setRotationCallback([this](float rotation) { engine::Sprite::setRotation(rotation); });
    return true;
}

void SSPlayer::setAnimationOnlyData(data::AnimationOnlyData* data) {
    _animationOnlyData = data;
}

bool SSPlayer::playAnimation(const std::string& name, int loop, int startFrame) {
    ss::SsAnimePlayer* player = getPlayerInstance();
    const ss::ResourceSet* set = player->getResourceSet();
    const ss::SsAnimeRef* ref = set ? set->getAnimeRef(name) : nullptr;
    // Only a known animation has an end frame to limit the start: with an end frame of 30, a start
    // of 45 becomes 30. An unknown name goes on unchanged, and the data player's result is
    // returned.
    if (ref) startFrame = std::min(startFrame, static_cast<int>(ref->animation.endFrame));
    return player->play(name, loop, startFrame);
}

// --- playing ----------------------------------------------------------------------------------

std::string SSPlayer::animationNameOf(const AnimationMotion& motion, int directionId) const {
    // An animation of type SingleMotion carries the name itself, so the direction is not looked
    // at. For the other types the direction's record supplies it, and play treats an empty name
    // from either source as a reason to stop.
    const data::AnimationData* animation = getAnimationData();
    if (animation && animation->getType() == data::AnimationData::EnumAnimType::SingleMotion)
        return animation->getAnimationName();
    const AnimationDirection* direction = motion.getAnimationDirection(directionId);
    const data::DirectionData* record = direction ? direction->getDirectionData() : nullptr;
    if (!record) {
        engine::Log::warning("SpriteStudio player: motion \"%s\" has no direction %d",
                             motion.getName().c_str(), directionId);
        return "";
    }
    return record->getAnimationName();
}

void SSPlayer::play(int motionId, int directionId, float seconds, bool ignoredSound, bool reverse) {
    const engine::RefPtr<AnimationMotion>* found = getAnimationMotionList().find(motionId);
    AnimationMotion* motion = found ? found->get() : nullptr;
    if (!motion) return;

    // Everything the play needs is looked up first: a missing piece keeps
    // the motion and the picture that play now.
    const std::string name = animationNameOf(*motion, directionId);
    if (name.empty()) return;
    const data::AnimationOnlyData::AnimationInfoData* info =
        _animationOnlyData ? _animationOnlyData->getAnimationInfoData(name) : nullptr;
    if (!info) {
        engine::Log::warning("SpriteStudio player: \"%s\" has no animation \"%s\"",
                             _animationOnlyData ? _animationOnlyData->getName().c_str() : "", name.c_str());
        return;
    }
    const float interval = engine::Director::getInstance()->getAnimationInterval();
    // Turns seconds into whole display intervals: 0.51 s at an interval of 0.02 s gives 25. A zero
    // interval or a non-finite time starts at 0, and the clamp on the next line keeps the cast to
    // int in range.
    const double start = interval > 0.0f && std::isfinite(seconds) ? std::trunc(seconds / interval) : 0.0;
    if (!playAnimation(name, 0, static_cast<int>(std::clamp(start, 0.0, 1.0e9)))) return;

    // A paused animation stays paused across the switch.
    AnimationMotion* previous = getCurrentAnimationMotion();
    // Read before the flag is cleared, because previous and motion can be the same object when a
    // motion is played again; the flag then still ends up as it was.
    const bool wasIgnored = previous && previous->getIgnored();
    if (previous) previous->setIgnored(false);
    // Installed before motion->play below, so values the motion reports from its first frame on
    // already reach this player.
    installCallbacks(*motion);
    motion->setIgnored(wasIgnored);
    motion->setIgnoredSound(ignoredSound);
    setCurrentAnimationMotion(motion);

    // The canvas: the frame rectangle of the animation, with the animation's
    // origin at (ox, oy) from its top-left (y down).
    const float width = static_cast<float>(info->getImageWidth());
    const float height = static_cast<float>(info->getImageHeight());
    const float originX = static_cast<float>(info->getOriginX());
    const float originY = static_cast<float>(info->getOriginY());
    // The record measures y downwards and the layout upwards, hence the minus sign. An origin of
    // (100, 150) becomes (100, -150) before the animation's own origin position is added.
    engine::Vec2 origin(originX, -originY);
    if (const data::AnimationData* animation = getAnimationData())
        origin += animation->calcOriginPosition(engine::Size(width, height));
    setOrigin(origin);
    setAnchorPoint(getBaseAnchorPoint());
    setContentSize(engine::Size(width, height));
    setCanvasOrigin(originX, originY);
    // Measured from the middle of the bottom edge: a 200 x 200 canvas with its origin at (100,
    // 150) gives (-100, 50), as the origin lies 50 above the bottom.
    setOriginOffset(-width * 0.5f, height - originY);
    // Each animation can have another canvas size, so the opaque area is painted anew on every
    // play. Without a mask this does nothing.
    paintMaskTexture(static_cast<int>(width), static_cast<int>(height));
    setCanvasRect(engine::Rect(originX, originY, width, height));

    // Comes after the layout because centerFunc divides by the content size; started earlier, the
    // motion's centre would be measured against the previous animation's canvas.
    motion->play(directionId, seconds, reverse);
    if (engine::Node* control = getControlNode()) control->setContentSize(getContentSize());
}

void SSPlayer::installCallbacks(AnimationMotion& motion) {
    AnimationMotion::Callbacks callbacks;
    // The node's own scale is rebuilt from the stored one on every flip.
    callbacks.flipXFunc = [this](bool flip) {
        // getScaleX returns the stored base scale, not the sprite's current one, so repeated calls
        // do not pile up: with a base of 2, two flips in a row both give -2, and unflipping gives
        // 2.
        engine::Sprite::setScaleX((flip ? -1.0f : 1.0f) * getScaleX());
    };
    callbacks.flipYFunc = [this](bool flip) {
        engine::Sprite::setScaleY((flip ? -1.0f : 1.0f) * getScaleY());
    };
    callbacks.alphaFunc = [this](unsigned char alpha) { setOpacity(alpha); };
    callbacks.colorFunc = [this](unsigned char r, unsigned char g, unsigned char b) {
        // Colour goes to the data player, which draws the parts; the node draws no quad that a
        // sprite colour could tint.
        getPlayerInstance()->setColor(r, g, b);
    };
    callbacks.scaleFunc = [this](float x, float y) { setInnerScale(x, y); };
    callbacks.rotationFunc = [this](float rotation) { setInnerRotation(rotation); };
    callbacks.offsetFunc = [this](float x, float y) { setOffset(x, y); };
    callbacks.centerFunc = [this](float x, float y) {
        if (engine::Node* control = getControlNode()) {
            // A canvas without a size has no fraction to give: its pivot
            // stays at the corner.
            const engine::Size& size = getContentSize();
            // Turns a centre in pixels, y down, into an anchor fraction, y up: on a 200 x 100
            // canvas the centre (50, -25) gives (0.25, 0.25).
            control->setAnchorPoint(engine::Vec2(size.width != 0.0f ? x / size.width : 0.0f,
                                                 size.height != 0.0f ? -(y / size.height) : 0.0f));
        }
        setCenter(x, y);
    };
    motion.setCallbacks(std::move(callbacks));
}

// --- the clock --------------------------------------------------------------------------------

namespace {

// Whether the last frame of the direction lasts one 1/60 s frame of the
// direction's own rate; a direction shorter than one such frame has none.
bool lastFrameIsOneTick(const AnimationDirection& direction) {
    const uint32_t ticks = direction.getMaxFrame();
    const int count = direction.getAnimationFrameCount();
    const AnimationFrame* last = count > 0 ? direction.getAnimationFrame(count - 1) : nullptr;
    if (ticks == 0 || !last) return false;
    // Units of 1/300 s per tick: 300 units over 60 ticks make 5, so a last frame from 295 to 300
    // is one tick long. The division drops remainders, so a length of 9 also counts as one tick
    // and 10 does not.
    const uint32_t perTick = direction.getMaxFrameCount300() / ticks;
    const uint32_t length = last->getEndFrameCount() - last->getStartFrameCount();
    return perTick != 0 && length / perTick == 1;
}

}  // namespace

int64_t SSPlayer::frameForClock(int64_t span) const {
    const AnimationMotion* motion = getCurrentAnimationMotion();
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    if (!direction) return 0;
    const uint32_t length = direction->getMaxFrameCount300();
    // Elapsed seconds in the 1/300 s units of the direction's length, with the fraction dropped.
    const double clock = std::trunc(double(motion->getElapsedTime()) * 300.0);
    // A direction of no length, or an animation of one frame, shows the
    // start frame.
    if (span <= 0 || length == 0 || !(clock > 0.0)) return 0;
    // Multiplies before dividing to keep precision: a span of 29 over a length of 300 at 0.5 s is
    // 29 * 150 / 300 = 14, and the full length gives 29. The cap on the clock keeps the cast to an
    // integer in range.
    return span * static_cast<int64_t>(std::min(clock, 1.0e12)) / length;
}

void SSPlayer::update(float dt) {
    AnimationMotion* motion = getCurrentAnimationMotion();
    ss::SsAnimePlayer* player = getPlayerInstance();
    const int end = player->getEndFrame();
    // By default the full clock lands one frame before the end frame; the reverse branch below can
    // widen the span to the end frame itself.
    int64_t span = int64_t(end) - 1;
    if (motion) {
        const float before = motion->getElapsedTime();
        const AnimationDirection* direction = motion->getCurrentDirection();
        const float total = direction ? static_cast<float>(direction->getMaxFrameCount300()) / 300.0f : 0.0f;
        motion->update(dt);
        const float after = motion->getElapsedTime();
        const data::MotionData* motionData = motion->getMotionData();
        if (motionData && motionData->getReversePlay()) {
            if (motion->getReachedLastFrame()) {
                // The clock rose although the motion has reached its last frame in reverse play,
                // so it is put back to 0, which shows the start frame.
                if (after > before && before > 0.0f) motion->setElapsedTime(0.0f);
            } else if (motion->getReversing() && after > before) {
                if (total > after) motion->setElapsedTime(total);
                // With the clock at total, a span of end selects the end frame itself, where the
                // default span would select the frame before it.
                if (direction && lastFrameIsOneTick(*direction)) span = end;
            }
        } else if (before > after && total > before) {
            // The last frame stays shown for the update that wraps.
            motion->setElapsedTime(total);
        }
    }

    if (player->getAnimeRef()) {
        const int64_t frame = frameForClock(span);
        // The very start of the clock shows the start frame as it is.
        if (frame == 0) dt = 0.0f;
        const int start = player->getStartFrame();
        // The upper bound is at least start, since std::clamp needs its bounds in order. The frame
        // is set before the data player's update below, which then works on it.
        player->setFrame(static_cast<float>(std::clamp<int64_t>(frame, start, std::max(start, end))));
    }
    if (_useCustomMatrix) {
        player->setNodeMatrix(_customMatrix);
        player->setRootOpacity(getDisplayedOpacity());
        player->update(dt);
    } else {
        ss::SSPlayerControl::update(dt);
    }
}

// --- drawing ----------------------------------------------------------------------------------

void SSPlayer::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t /*flags*/) {
    if (!renderer) return;  // no window to draw into
    // The command runs after draw has returned. The RefPtr keeps the player alive until then, and
    // the transform is captured by value because the reference may be gone.
    engine::RefPtr<SSPlayer> self(this);
    renderer->addCustomCommand(getGlobalZOrder(), [self, transform] { self->drawWithTransform(transform); });
}

void SSPlayer::drawWithTransform(const engine::Mat4& transform) {
    ss::SsAnimePlayer* player = getPlayerInstance();
    // Replaces the matrix given at the last update, so the parts are drawn with the transform of
    // this very draw call.
    player->setNodeMatrix(transform);
    if (engine::GLProgram* program = getGLProgram()) program->use();
    player->draw();
}

// --- the mask ---------------------------------------------------------------------------------

bool SSPlayer::createMaskTexture(int width, int height, float scale) {
    // The old mask goes first, so its bytes no longer count against the budget when the new hold
    // is asked for.
    releaseMaskTexture();
    if (width <= 0 || height <= 0) return false;
    // Widened before multiplying so that large sides do not overflow int; 512 x 512 needs 1048576
    // bytes.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    engine::RenderTexture::Hold hold = engine::RenderTexture::hold(static_cast<int64_t>(bytes));
    if (hold.getBytes() == 0) {
        engine::Log::warning("SpriteStudio player: a %d x %d mask would pass the render textures' budget; the "
                             "canvas shows unmasked",
                             width, height);
        return false;
    }
    std::vector<uint8_t> pixels;
    try {
        pixels.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        engine::Log::error("SpriteStudio player: no memory for a %d x %d mask", width, height);
        return false;
    }
    _maskTexture = engine::Texture2D::createWithData(
        pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, width, height,
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    if (!_maskTexture) return false;
    // Members are filled only once the texture exists, so every failure above leaves the player
    // without a mask. The new mask is fully transparent until paintMaskTexture runs.
    _maskPixels = std::move(pixels);
    _maskWidth = width;
    _maskHeight = height;
    _maskScale = scale > 0.0f ? scale : 1.0f;
    _maskHold = std::move(hold);
    return true;
}

void SSPlayer::paintMaskTexture(int width, int height) {
    if (!_maskTexture || _maskPixels.empty()) return;
    // Clears the previous canvas first; a smaller one would otherwise leave opaque pixels of the
    // larger around it.
    std::fill(_maskPixels.begin(), _maskPixels.end(), uint8_t{0});
    // Rounds up so that a partly covered pixel still belongs to the canvas: 101 columns at a scale
    // of 0.5 become 51.
    const auto scaled = [this](int side) { return static_cast<int>(std::ceil(static_cast<float>(side) * _maskScale)); };
    const int rows = std::clamp(scaled(height), 0, _maskHeight);
    const int columns = std::clamp(scaled(width), 0, _maskWidth);
    for (int y = 0; y < rows; ++y) {
        // Rows are _maskWidth pixels apart however narrow the canvas is, and the fourth byte of
        // each RGBA pixel is its alpha.
        uint8_t* row = _maskPixels.data() + static_cast<size_t>(y) * _maskWidth * 4;
        for (int x = 0; x < columns; ++x) row[x * 4 + 3] = 255;  // opaque black
    }
    _maskTexture->updateWithData(_maskPixels.data(), 0, 0, _maskWidth, _maskHeight);
}

void SSPlayer::releaseMaskTexture() {
    _maskTexture = nullptr;
    _maskPixels.clear();
    _maskHold.release();
    // clear alone keeps the vector's capacity; this asks for the memory itself to be given back.
    _maskPixels.shrink_to_fit();
    _maskWidth = _maskHeight = 0;
}

// --- position, scale, rotation ----------------------------------------------------------------

void SSPlayer::setPosition(float x, float y) {
    // Stores the requested value apart from what the sprite shows, so getPosition returns what the
    // caller set. Scale and rotation below follow the same pattern.
    setBasePosition(engine::Vec2(x, y));
    updateRealPosition();
}

// Either pointer may be null when the caller wants one coordinate only.
void SSPlayer::getPosition(float* x, float* y) const {
    if (x) *x = getBasePosition().x;
    if (y) *y = getBasePosition().y;
}

void SSPlayer::setScale(float scaleX, float scaleY) {
    setBaseScale(engine::Vec2(scaleX, scaleY));
    updateRealScale();
}

void SSPlayer::setRotation(float rotation) {
    setBaseRotation(rotation);
    updateRealRotation();
}

}  // namespace zerv
