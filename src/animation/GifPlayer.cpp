/*
 * Plays a GIF as a sprite whose picture follows the timing of an animation's motions. Initialising
 * opens the GIF, gives the sprite its first texture and then builds the motions. Starting a motion
 * only sets positions and marks the texture stale; the next update copies the motion's frame
 * number into the GIF animation and swaps the texture. Both therefore have to run before a newly
 * started motion becomes visible.
 */
#include "animation/GifPlayer.h"

#include <cmath>

#include "animation/AnimationMotion.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/AnimationOnlyData.h"
#include "data/ProjectData.h"
#include "data/ResourceInfoData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"

namespace zerv {

GifPlayer::GifPlayer() : SpriteBasePlayer(Type::Gif) {}

engine::RefPtr<GifPlayer> GifPlayer::create(data::AnimationData* animationData,
                                            data::ResourceInfoData* resourceInfo) {
    engine::RefPtr<GifPlayer> player(new GifPlayer());
    return player->initWithAnimationData(animationData, resourceInfo) ? player : nullptr;
}

bool GifPlayer::initWithFile(const std::string& path) {
    engine::RefPtr<GifAnimation> gif = GifAnimation::create(path);
    if (!gif) return false;
    // No frame is chosen yet: the texture is an empty picture of the GIF's
    // size, shared with every player of the file.
    engine::RefPtr<engine::Texture2D> texture = gif->getCurrentTexture(engine::Texture2D::TexParams{});
    // The member is assigned only once the sprite has accepted the texture, so a failed load
    // leaves the earlier animation in place.
    if (!texture || !engine::Sprite::initWithTexture(texture.get())) return false;
    _gifAnimation = gif;
    return true;
}

bool GifPlayer::initWithAnimationData(data::AnimationData* animationData, data::ResourceInfoData* resourceInfo) {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    // The sign is tested before the cast, since -1 would turn into 4294967295 and be looked up as
    // a real id.
    const data::AnimationOnlyData* only =
        project && resourceInfo && resourceInfo->getImageId() >= 0
            ? project->getAnimationOnlyData(static_cast<uint32_t>(resourceInfo->getImageId()))
            : nullptr;
    if (!only) return false;
    if (!initWithFile(only->getFilename())) return false;

    AnimationMotionList motions;
    // Null animation data is accepted: the player still loads, with an empty motion list.
    if (animationData) {
        for (const auto& [id, motionData] : animationData->getMotionList()) {
            engine::RefPtr<AnimationMotion> motion = AnimationMotion::create(motionData.get(), resourceInfo);
            // Keyed by the id inside the motion's data, not by the map key; a motion that cannot
            // be created is left out and the rest still load.
            if (motion) motions.set(static_cast<int64_t>(motionData->getId()), std::move(motion));
        }
    }
    setAnimationData(animationData);
    setAnimationMotionList(std::move(motions));
    return true;
}

void GifPlayer::play(int motionId, int directionId, float seconds, bool ignoredSound, bool reverse) {
    AnimationMotion* motion = switchMotion(motionId, ignoredSound, false);
    if (!motion) return;

    // The whole picture is the frame.
    const engine::Size& size = getContentSize();
    if (data::AnimationData* animation = getAnimationData())
        setOrigin(animation->calcOriginPosition(engine::Size(std::trunc(size.width), std::trunc(size.height))));
    setAnchorPoint(getBaseAnchorPoint());
    motion->play(directionId, seconds, reverse);

    const float interval = engine::Director::getInstance()->getAnimationInterval();
    // Converting an infinite or NaN quotient to int is undefined, hence the guards. The fraction
    // is dropped: 0.6 s at an interval of 0.25 s gives frame 2.
    if (_gifAnimation && interval > 0.0f && std::isfinite(seconds))
        _gifAnimation->setFrame(static_cast<int>(seconds / interval));
    // Forces the next update to set the texture even if the frame number has not moved.
    _refreshTexture = true;
}

void GifPlayer::update(float dt) {
    AnimationMotion* motion = getCurrentAnimationMotion();
    if (motion) motion->update(dt);
    if (!motion || !_gifAnimation) return;
    const int previous = _gifAnimation->setFrameIndex(motion->getFrameDataNo());
    const bool changed = _gifAnimation->update(dt);
    if (!changed && motion->getFrameDataNo() == previous && !_refreshTexture) return;
    showCurrentPicture();
    _refreshTexture = false;
}

void GifPlayer::showCurrentPicture() {
    const engine::Texture2D* shown = getTexture();
    if (!shown) return;
    // Every picture has the GIF's size; players showing the same frame
    // share its texture.
    engine::RefPtr<engine::Texture2D> texture = _gifAnimation->getCurrentTexture(shown->getTexParameters());
    // On a null texture or a different size, the sprite keeps the one it shows.
    if (texture && texture->getPixelsWide() == shown->getPixelsWide() &&
        texture->getPixelsHigh() == shown->getPixelsHigh())
        setTexture(texture.get());
}

}  // namespace zerv
