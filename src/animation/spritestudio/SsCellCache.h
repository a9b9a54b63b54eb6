#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/spritestudio/SsCellRef.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace ss {

class SsbpData;

// The cells of a data set in cell-table order, with the images of their
// cell maps loaded into the texture slot table: a map's image is loaded
// when its index is first met, so cells spread over the table share it.
//
// Image paths stay inside a root folder (the project folder): a map's path
// is the image folder (relative to the root) joined with the map's image
// path; an absolute image path, or one that climbs out of the root, is
// refused for that map with a log line. A map without a texture (refused,
// unreadable, or no free slot) records slot -1 and its cells draw nothing.
//
// Destroying the cache releases the slots it loaded.
class SsCellCache {
public:
    // root: "" or a folder ending in '/'; imageFolder: relative to root.
    static std::unique_ptr<SsCellCache> create(const SsbpData& data, const std::string& root,
                                               const std::string& imageFolder);
    ~SsCellCache();
    SsCellCache(const SsCellCache&) = delete;
    SsCellCache& operator=(const SsCellCache&) = delete;

    // Null for an index outside the cell table.
    const SsCellRef* getReference(int index) const;
    int size() const { return static_cast<int>(_refs.size()); }
    // Per cell map index: the image path ("" when refused) and its slot.
    const std::vector<std::string>& getTexturePaths() const { return _texturePaths; }
    const std::vector<int>& getTextureSlots() const { return _textureSlots; }

    // The image path of a cell map: root + folder ['/'] + imagePath, or ""
    // when the image path is absolute or the joined path leaves the root.
    static std::string resolveImagePath(const std::string& root, std::string_view folder,
                                        std::string_view imagePath);

private:
    SsCellCache() = default;
    void loadCellMap(const SsbpData& data, const SsCellRecord& cell, const std::string& root,
                     const std::string& imageFolder);

    std::vector<SsCellRef> _refs;
    std::vector<std::string> _texturePaths;
    std::vector<int> _textureSlots;
    // What each slot was given, so only a slot still holding it is released.
    std::vector<engine::RefPtr<engine::Texture2D>> _textures;
};

}  // namespace ss
