#include "collision/Tileset.h"

#include "app/GameManager.h"
#include "data/ImageData.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace zerv {

namespace {

bool isGifName(const std::string& name) {
    return name.find(".gif") != std::string::npos || name.find(".GIF") != std::string::npos;
}

}  // namespace

engine::RefPtr<Tileset> Tileset::create(data::TilesetData* tilesetData, SceneLayer* layer) {
    engine::RefPtr<Tileset> tileset(new Tileset());
    return tileset->init(tilesetData, layer) ? tileset : nullptr;
}

bool Tileset::init(data::TilesetData* tilesetData, SceneLayer* layer) {
    if (!tilesetData) return false;
    _sceneLayer = layer;
    _tilesetData = tilesetData;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const data::ImageData* image =
        project ? project->getImageData(static_cast<uint32_t>(tilesetData->getImageId())) : nullptr;
    const std::string path = image ? image->getFilename() : std::string();
    const bool loaded = !path.empty() && (isGifName(path) ? initWithGif(path) : initWithFile(path));
    if (loaded) return true;

    engine::Log::warning("tileset %d \"%s\": its picture \"%s\" cannot be shown; its tiles are hidden",
                         tilesetData->getId(), tilesetData->getName().c_str(),
                         image ? image->getName().c_str() : "(no image)");
    _gifAnimation = nullptr;
    if (!initWithTexture(engine::Texture2D::getWhiteTexture())) return false;
    setVisible(false);
    return true;
}

bool Tileset::initWithGif(const std::string& path) {
    engine::RefPtr<GifAnimation> animation = GifAnimation::create(path);
    if (!animation) return false;
    animation->setFrame(0);
    _gifAnimation = animation;
    engine::RefPtr<engine::Texture2D> texture = createGifTexture();
    return texture && initWithTexture(texture.get());
}

engine::RefPtr<engine::Texture2D> Tileset::createGifTexture() const {
    const GifFrame::Bitmap* bitmap = _gifAnimation ? _gifAnimation->getCurrentBitmap() : nullptr;
    if (!bitmap) return nullptr;
    return engine::Texture2D::createWithData(
        bitmap->getData(), static_cast<size_t>(bitmap->getSize()), engine::PixelFormat::RGBA8888,
        bitmap->getWidth(), bitmap->getHeight(),
        engine::Size(static_cast<float>(bitmap->getWidth()), static_cast<float>(bitmap->getHeight())));
}

void Tileset::update(float dt) {
    if (_gifAnimation && _gifAnimation->update(dt)) {
        if (engine::RefPtr<engine::Texture2D> texture = createGifTexture()) {
            // The new frame keeps the filtering the map chose for the old one.
            if (const engine::Texture2D* old = getTexture()) texture->setTexParameters(old->getTexParameters());
            getTextureAtlas()->setTexture(texture.get());
        }
    }
    engine::SpriteBatchNode::update(dt);
}

bool Tileset::isNeedUpdate() const {
    // Nodes here have no script update handlers; components need updates.
    return _gifAnimation || !_components.empty();
}

}  // namespace zerv
