/*
 * Builds one animation frame by finding the project image its resource names, fetching the texture
 * and cutting out the cell the frame data points at. A frame without a picture is still valid:
 * init returns true at each early exit, leaving a zero rectangle and no sprite frame. The start
 * and end counts are not worked out here but set by the direction that lays the frames out.
 */
#include "animation/AnimationFrame.h"

#include <algorithm>

#include "app/GameManager.h"
#include "data/FrameData.h"
#include "data/ImageData.h"
#include "data/ProjectData.h"
#include "data/ResourceInfoData.h"
#include "engine/render/TextureCache.h"

namespace zerv {

namespace {

// The project image a resource cuts its cells from; null when the resource
// is not a project image or the project does not know it.
const data::ImageData* resourceImage(const data::ResourceInfoData* resourceInfo) {
    if (!resourceInfo || !resourceInfo->getImage() || resourceInfo->getImageId() < 0) return nullptr;
    if (!GameManager::hasInstance()) return nullptr;
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();
    // The id was checked above to be 0 or more, so the cast cannot turn a negative id into a huge
    // one.
    return project ? project->getImageData(static_cast<uint32_t>(resourceInfo->getImageId())) : nullptr;
}

}  // namespace

AnimationFrame::AnimationFrame() = default;

AnimationFrame::~AnimationFrame() = default;

engine::RefPtr<AnimationFrame> AnimationFrame::create(data::FrameData* frameData,
                                                      data::ResourceInfoData* resourceInfo) {
    engine::RefPtr<AnimationFrame> frame(new AnimationFrame());
    return frame->init(frameData, resourceInfo) ? frame : nullptr;
}

engine::Size AnimationFrame::calcCellSize(int textureWidth, int textureHeight,
                                          const data::ResourceInfoData* resourceInfo) {
    // Raising the counts to 1 avoids a division by zero below. A picture 100 pixels wide in 3
    // columns gives cells of 33, and its last pixel column belongs to no cell.
    const int columns = resourceInfo ? static_cast<int>(std::max(resourceInfo->getHDivCount(), 1u)) : 1;
    const int rows = resourceInfo ? static_cast<int>(std::max(resourceInfo->getVDivCount(), 1u)) : 1;
    return engine::Size(static_cast<float>(textureWidth / columns), static_cast<float>(textureHeight / rows));
}

void AnimationFrame::setFrameData(data::FrameData* frameData) {
    _frameData = frameData;
}

void AnimationFrame::setSpriteFrame(engine::SpriteFrame* spriteFrame) {
    _spriteFrame = spriteFrame;
}

bool AnimationFrame::init(data::FrameData* frameData, data::ResourceInfoData* resourceInfo) {
    setFrameData(frameData);
    _rect = engine::Rect::ZERO;
    const data::ImageData* image = resourceImage(resourceInfo);
    if (!image || !frameData) return true;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(image->getFilename());
    if (!texture) return true;
    const engine::Size cell = calcCellSize(texture->getPixelsWide(), texture->getPixelsHigh(), resourceInfo);
    // Tile indices become pixels: tile (2, 1) with cells of 32 x 48 starts at (64, 48).
    const engine::Rect rect(static_cast<float>(frameData->getImageTileX()) * cell.width,
                            static_cast<float>(frameData->getImageTileY()) * cell.height, cell.width,
                            cell.height);
    texture->setAliasTexParameters();
    _spriteFrame = engine::SpriteFrame::createWithTexture(texture, rect, false, engine::Vec2::ZERO, cell);
    _rect = rect;
    return true;
}

}  // namespace zerv
