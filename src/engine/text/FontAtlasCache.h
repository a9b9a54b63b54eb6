#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/TextTypes.h"

namespace engine {

class Texture2D;

// Shared font atlases: every label of the same font chain and size (or the
// same character map) draws from one atlas, so their letters share textures
// and batch into one draw call.
class FontAtlasCache {
public:
    // Atlases kept before a new TrueType one drops those no label holds.
    static constexpr size_t MAX_IDLE_ATLASES = 16;

    // A TrueType font at a size (the file, then the system fonts; a missing
    // file gives the default font). Null when no font can be opened. A size
    // beyond FontAtlas::MAX_FONT_SIZE (infinity too) is drawn at it, told
    // once per font; a size that is not above 0 has no atlas.
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    // A system font name at a size.
    static FontAtlas* getFontAtlasSystemFont(const std::string& fontName, float size);
    // Character maps: an image file (through the texture cache) or texture,
    // with a start character or a letter layout text (UTF-8).
    static FontAtlas* getFontAtlasCharMap(const std::string& file, int itemWidth, int itemHeight,
                                          int startChar);
    static FontAtlas* getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startChar);
    static FontAtlas* getFontAtlasCharMap(const std::string& file, int itemWidth, int itemHeight,
                                          const std::string& letterLayout);

    // Drops the atlases no label holds.
    static void removeUnusedFontAtlases();
    // Drops every atlas (labels keep theirs alive).
    static void purgeCachedData();
    static size_t getCachedCount();

private:
    static std::unordered_map<std::string, RefPtr<FontAtlas>>& atlases();
    static FontAtlas* chainAtlas(const std::vector<std::string>& chain, float size);
};

}  // namespace engine
