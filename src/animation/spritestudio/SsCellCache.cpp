/*
 * Pairs each cell of a data set with the texture slot, path and pixel size that drawing needs. One
 * pass over the cell table loads a cell map's image when its index is first met and copies the
 * results into that cell's reference. Paths, slots and textures sit in three parallel vectors
 * indexed by cell map, so they must grow together. The destructor walks the same vectors to give
 * back the slots that still hold this cache's textures.
 */
#include "animation/spritestudio/SsCellCache.h"

#include "animation/spritestudio/SsRenderPlatform.h"
#include "animation/spritestudio/SsbpData.h"
#include "data/ProjectPath.h"
#include "engine/base/Log.h"

namespace ss {

std::unique_ptr<SsCellCache> SsCellCache::create(const SsbpData& data, const std::string& root,
                                                 const std::string& imageFolder) {
    std::unique_ptr<SsCellCache> cache(new SsCellCache());
    const int count = data.getCellCount();
    cache->_refs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const SsCellRecord cell = data.getCell(i);
        // The slot vector's size is the count of maps loaded so far, so an index equal to it means
        // a new map. Cells with map indices 0, 0, 1 load at the first and third cell.
        const size_t mapIndex = static_cast<size_t>(cell.cellMap.index);
        // The file check keeps every map index at most one past those met.
        if (mapIndex >= cache->_textureSlots.size()) cache->loadCellMap(data, cell, root, imageFolder);
        SsCellRef ref;
        ref.cell = cell;
        ref.cellIndex = i;
        if (mapIndex < cache->_textureSlots.size()) {
            ref.textureSlot = cache->_textureSlots[mapIndex];
            ref.texturePath = cache->_texturePaths[mapIndex];
            // Without a texture the width and height keep their default of 0.
            if (const engine::Texture2D* texture = cache->_textures[mapIndex].get()) {
                ref.textureWidth = texture->getPixelsWide();
                ref.textureHeight = texture->getPixelsHigh();
            }
        }
        ref.rect = engine::Rect(cell.x, cell.y, cell.width, cell.height);
        cache->_refs.push_back(std::move(ref));
    }
    return cache;
}

// Members are destroyed after this body, so _textures can still be compared here.
SsCellCache::~SsCellCache() {
    SsRenderPlatform* platform = SsRenderPlatform::getInstance();
    for (size_t i = 0; i < _textureSlots.size(); ++i) {
        // The table may have been reset and the slot given to another set.
        if (_textureSlots[i] >= 0 && platform->getTexture(_textureSlots[i]) == _textures[i].get())
            ssReleaseTexture(_textureSlots[i]);
    }
}

const SsCellRef* SsCellCache::getReference(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _refs.size()) return nullptr;
    return &_refs[static_cast<size_t>(index)];
}

// Appends one entry to each vector even when the path is refused or loading fails. Skipping a
// failed map would shift the slots of the maps after it.
void SsCellCache::loadCellMap(const SsbpData& data, const SsCellRecord& cell, const std::string& root,
                              const std::string& imageFolder) {
    const std::string path = resolveImagePath(root, imageFolder, cell.cellMap.imagePath);
    int slot = -1;
    if (path.empty()) {
        const std::string image(cell.cellMap.imagePath);
        engine::Log::warning(
            "ssbp \"%s\": cell map %zu image \"%s\" leaves the project folder; its cells draw "
            "nothing",
            data.getName().c_str(), _textureSlots.size(), image.c_str());
    } else {
        slot = ssLoadTexture(path, cell.cellMap.wrapMode, cell.cellMap.filterMode);
    }
    _texturePaths.push_back(path);
    _textureSlots.push_back(slot);
    _textures.emplace_back(SsRenderPlatform::getInstance()->getTexture(slot));
}

// Folder "img" and image "a.png" under root "res/" give "res/img/a.png". The joined path is
// checked before the root goes in front, so a folder that climbs out is refused too.
std::string SsCellCache::resolveImagePath(const std::string& root, std::string_view folder,
                                          std::string_view imagePath) {
    const bool absolute = !imagePath.empty() && (imagePath.front() == '/' || imagePath.front() == '\\' ||
                                                 (imagePath.size() >= 2 && imagePath[1] == ':'));
    if (absolute) return {};
    std::string relative(folder);
    if (!relative.empty() && relative.back() != '/' && relative.back() != '\\') relative += '/';
    relative += imagePath;
    if (!zerv::data::ProjectPath::isInside(relative)) return {};
    return root + relative;
}

}  // namespace ss
