/*
 * Shows an animation whose frames are cells of one image cut into a grid. The factory makes a
 * player and gives it one motion state for each motion of the animation data. Playing switches to
 * one of these, places the sprite by the cell size of the direction's own resource and then starts
 * the direction; update hands the frame time to the current motion. A resource that cannot be
 * resolved does not stop this: its cell counts as (0, 0), and an empty grid is only logged.
 */
#include "animation/ImagePlayer.h"

#include "animation/AnimationFrame.h"
#include "animation/AnimationMotion.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/DirectionData.h"
#include "data/ImageData.h"
#include "data/MotionData.h"
#include "data/ProjectData.h"
#include "data/ResourceInfoData.h"
#include "engine/base/Log.h"

namespace zerv {

namespace {

// The size of one cell of the resource's image; (0, 0) when the resource is
// not a project image the project knows.
engine::Size cellSizeOf(const data::ResourceInfoData* resourceInfo) {
    // The sign is tested before the cast below: an id of -1 would become 4294967295 as a uint32_t
    // and be looked up as if it were a real id.
    if (!resourceInfo || !resourceInfo->getImage() || resourceInfo->getImageId() < 0) return engine::Size();
    if (!GameManager::hasInstance()) return engine::Size();
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    const data::ImageData* image =
        project ? project->getImageData(static_cast<uint32_t>(resourceInfo->getImageId())) : nullptr;
    if (!image) return engine::Size();
    return AnimationFrame::calcCellSize(image->getTexWidth(), image->getTexHeight(), resourceInfo);
}

// The grid of an image resource needs at least one column and one row; the
// cells are cut as if it had them.
void warnAboutEmptyGrid(const data::AnimationData& animation, const data::ResourceInfoData* resourceInfo) {
    if (!resourceInfo || !resourceInfo->getImage()) return;
    if (resourceInfo->getHDivCount() >= 1 && resourceInfo->getVDivCount() >= 1) return;
    engine::Log::warning("Animation %u \"%s\": resource %u is cut into %u x %u cells; counted as at least 1 x 1",
                         animation.getId(), animation.getName().c_str(), resourceInfo->getId(),
                         resourceInfo->getHDivCount(), resourceInfo->getVDivCount());
}

}  // namespace

ImagePlayer::CreateWithAnimationDataFunc ImagePlayer::createWithAnimationData = &ImagePlayer::_createWithAnimationData;

ImagePlayer::ImagePlayer() : SpriteBasePlayer(Type::Image) {}

// A player whose init fails is not handed out; the caller gets null instead.
engine::RefPtr<ImagePlayer> ImagePlayer::_createWithAnimationData(data::AnimationData* animationData,
                                                                  data::ResourceInfoData* resourceInfo) {
    engine::RefPtr<ImagePlayer> player(new ImagePlayer());
    return player->initWithAnimationData(animationData, resourceInfo) ? player : nullptr;
}

// Missing animation data is no failure: the player is then made with an empty motion list. Only a
// sprite that cannot be set up gives false.
bool ImagePlayer::initWithAnimationData(data::AnimationData* animationData,
                                        data::ResourceInfoData* resourceInfo) {
    if (!engine::Sprite::init()) return false;
    setContentSize(engine::Size(1.0f, 1.0f));
    AnimationMotionList motions;
    if (animationData) {
        warnAboutEmptyGrid(*animationData, resourceInfo);
        for (const auto& [id, motionData] : animationData->getMotionList()) {
            engine::RefPtr<AnimationMotion> motion = AnimationMotion::create(motionData.get(), resourceInfo);
            if (motion) motions.set(static_cast<int64_t>(motionData->getId()), std::move(motion));
        }
    }
    setAnimationData(animationData);
    setAnimationMotionList(std::move(motions));
    return true;
}

void ImagePlayer::play(int motionId, int directionId, float seconds, bool ignoredSound, bool reverse) {
    AnimationMotion* motion = switchMotion(motionId, ignoredSound, true);
    if (!motion) return;

    data::AnimationData* animation = getAnimationData();
    const data::DirectionData* direction =
        motion->getMotionData() ? motion->getMotionData()->getDirectionData(directionId) : nullptr;
    const data::ResourceInfoData* resourceInfo =
        animation && direction ? animation->getResourceInfoData(direction->getResourceInfoId()) : nullptr;
    // The cell is cut from the resource this direction names, which need not be the one given to
    // init. When the motion data, the direction or the resource is missing, it stays (0, 0) and
    // the origin is worked out from that.
    const engine::Size cell = cellSizeOf(resourceInfo);
    if (animation) setOrigin(animation->calcOriginPosition(cell));
    setAnchorPoint(getBaseAnchorPoint());
    // The motion starts last, so whatever it sets on the sprite while starting finds this
    // direction's origin and anchor in place.
    motion->play(directionId, seconds, reverse);
}

void ImagePlayer::update(float dt) {
    if (AnimationMotion* motion = getCurrentAnimationMotion()) motion->update(dt);
}

}  // namespace zerv
