#include "animation/GifPlayer.h"

#include <cmath>
#include <vector>

#include "animation/AnimationMotion.h"
#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/AnimationOnlyData.h"
#include "data/ProjectData.h"
#include "data/ResourceInfoData.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/PixelFormat.h"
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
    const int width = gif->getWidth();
    const int height = gif->getHeight();
    const std::vector<uint8_t> blank(static_cast<size_t>(width) * height * 4, 0);
    engine::RefPtr<engine::Texture2D> texture =
        engine::Texture2D::createWithData(blank.data(), blank.size(), engine::PixelFormat::RGBA8888, width, height,
                                          engine::Size(static_cast<float>(width), static_cast<float>(height)));
    if (!texture || !engine::Sprite::initWithTexture(texture.get())) return false;
    _gifAnimation = gif;
    return true;
}

bool GifPlayer::initWithAnimationData(data::AnimationData* animationData, data::ResourceInfoData* resourceInfo) {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const data::AnimationOnlyData* only =
        project && resourceInfo && resourceInfo->getImageId() >= 0
            ? project->getAnimationOnlyData(static_cast<uint32_t>(resourceInfo->getImageId()))
            : nullptr;
    if (!only) return false;
    if (!initWithFile(only->getFilename())) return false;

    AnimationMotionList motions;
    if (animationData) {
        for (const auto& [id, motionData] : animationData->getMotionList()) {
            engine::RefPtr<AnimationMotion> motion = AnimationMotion::create(motionData.get(), resourceInfo);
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
    if (_gifAnimation && interval > 0.0f && std::isfinite(seconds))
        _gifAnimation->setFrame(static_cast<int>(seconds / interval));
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
    const GifFrame::Bitmap* bitmap = _gifAnimation->getCurrentBitmap();
    engine::Texture2D* texture = getTexture();
    if (!bitmap || !texture) return;
    // Every picture has the GIF's size: the texture is refilled in place.
    if (texture->getPixelsWide() == bitmap->getWidth() && texture->getPixelsHigh() == bitmap->getHeight())
        texture->updateWithData(bitmap->getData(), 0, 0, bitmap->getWidth(), bitmap->getHeight());
}

}  // namespace zerv
