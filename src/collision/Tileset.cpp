/*
 * Loads a tileset's picture into a batch node and keeps it moving if it is a GIF. init picks the
 * loader by file name and falls back to a hidden node with a white texture, so tiles can still be
 * built on it. update advances the GIF and swaps the batch's texture when the frame changes.
 */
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

// Fails only without tileset data or when even the white texture cannot be set; a missing project,
// image or file ends in the hidden fallback.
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
    // initWithGif may have stored the animation before failing on its texture. Left in place, it
    // would make isNeedUpdate true and let update replace the white texture.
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
    // Tiles show nearest pixels (the map sets it on every tileset).
    engine::Texture2D::TexParams nearest;
    nearest.minFilter = GL_NEAREST;
    nearest.magFilter = GL_NEAREST;
    engine::RefPtr<engine::Texture2D> texture = _gifAnimation->getCurrentTexture(nearest);
    // Without a texture for the first frame the GIF counts as not loaded, and init takes its
    // fallback.
    return texture && initWithTexture(texture.get());
}

void Tileset::update(float dt) {
    if (_gifAnimation && _gifAnimation->update(dt)) {
        // The new frame keeps the filtering the map chose for the old one;
        // tilesets showing the same frame share its texture.
        const engine::Texture2D* old = getTexture();
        engine::RefPtr<engine::Texture2D> texture =
            _gifAnimation->getCurrentTexture(old ? old->getTexParameters() : engine::Texture2D::TexParams{});
        // If the new frame has no texture, the batch goes on showing the old one.
        if (texture) getTextureAtlas()->setTexture(texture.get());
    }
    engine::SpriteBatchNode::update(dt);
}

// The map asks this while it is being built, so init must have loaded the picture by then.
bool Tileset::isNeedUpdate() const {
    // Nodes here have no script update handlers; components need updates.
    return _gifAnimation || !_components.empty();
}

}  // namespace zerv
