/*
 * Hands out shared font atlases from one map keyed by text, so that a second request with the same
 * key gets the same atlas. The getters build a chain of font files or find a texture, then look
 * the key up and make the atlas on a miss. The map holds a reference to each atlas and the
 * pointers returned are borrowed: a caller keeps an atlas past the next clean-up by taking a
 * reference. A failed creation returns null and is not cached, so the next request tries again.
 */
#include "engine/text/FontAtlasCache.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/render/TextureCache.h"
#include "engine/text/FontLibrary.h"

namespace engine {

namespace {

// A size beyond what an atlas draws is drawn at the largest, told once per
// font.
float drawnSize(const std::string& font, float size) {
    // Written so that NaN passes through unchanged, for chainAtlas to refuse together with sizes
    // of 0 and below.
    if (!(size > FontAtlas::MAX_FONT_SIZE)) return size;
    // The prefix keeps this report apart from FontLibrary's own about the same font name, so one
    // does not silence the other.
    if (FontLibrary::getInstance()->firstReport("size:" + font))
        Log::warning("Label: font \"%s\" at size %g is drawn at %g, the largest text size", font.c_str(),
                     static_cast<double>(size), static_cast<double>(FontAtlas::MAX_FONT_SIZE));
    return FontAtlas::MAX_FONT_SIZE;
}

}  // namespace

std::unordered_map<std::string, RefPtr<FontAtlas>>& FontAtlasCache::atlases() {
    static std::unordered_map<std::string, RefPtr<FontAtlas>> cache;
    return cache;
}

FontAtlas* FontAtlasCache::chainAtlas(const std::vector<std::string>& chain, float size) {
    if (chain.empty() || !(size > 0.0f)) return nullptr;
    size = std::min(size, FontAtlas::MAX_FONT_SIZE);
    // Sizes are keyed in 64ths, the step FontFace sizes its faces in: 12.5 gives "ttf:800", and
    // 12.005 shares "ttf:768" with 12.
    std::string key = "ttf:" + std::to_string(std::lround(size * 64.0f));
    for (const std::string& path : chain) key += "|" + path;
    // Character maps live in the same map, so they count towards the clean-up limit and can be
    // dropped by it too.
    auto& cache = atlases();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    // Every size of a font is an atlas of its own: sizes no label shows any
    // more are let go rather than kept for the rest of the run.
    if (cache.size() >= MAX_IDLE_ATLASES) removeUnusedFontAtlases();
    RefPtr<FontAtlas> atlas = FontAtlas::createWithFonts(chain, size);
    if (!atlas) return nullptr;
    cache.emplace(key, atlas);
    return atlas.get();
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig& config) {
    FontAtlas* atlas = chainAtlas(FontLibrary::getInstance()->fontChainForFile(config.fontFilePath),
                                  drawnSize(config.fontFilePath, config.fontSize));
    if (atlas) {
        std::u32string ahead;
        if (config.glyphs == GlyphCollection::ASCII || config.glyphs == GlyphCollection::NEHE) {
            for (char32_t c = 32; c < 127; ++c) ahead += c;
        } else if (config.glyphs == GlyphCollection::CUSTOM && config.customGlyphs) {
            Utf8::toUtf32(config.customGlyphs, ahead);
        }
        // Runs for a cached atlas as well, since the key does not hold the glyph collection and an
        // earlier label may have asked for another one.
        atlas->prepareLetters(ahead);
    }
    return atlas;
}

FontAtlas* FontAtlasCache::getFontAtlasSystemFont(const std::string& fontName, float size) {
    return chainAtlas(FontLibrary::getInstance()->fontChainForSystemFont(fontName),
                      drawnSize(fontName, size));
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               int startChar) {
    if (!texture) return nullptr;
    const std::string key = "map:" + std::to_string(reinterpret_cast<uintptr_t>(texture)) + ":" +
                            std::to_string(itemWidth) + "x" + std::to_string(itemHeight) + "@" +
                            std::to_string(startChar);
    auto& cache = atlases();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    RefPtr<FontAtlas> atlas = FontAtlas::createWithCharMap(texture, itemWidth, itemHeight, startChar);
    if (!atlas) return nullptr;
    cache.emplace(key, atlas);
    return atlas.get();
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& file, int itemWidth, int itemHeight,
                                               int startChar) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return getFontAtlasCharMap(texture, itemWidth, itemHeight, startChar);
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& file, int itemWidth, int itemHeight,
                                               const std::string& letterLayout) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    // The layout comes last because it may hold the separators itself; the fields before it are
    // numbers.
    const std::string key = "layout:" + std::to_string(reinterpret_cast<uintptr_t>(texture)) + ":" +
                            std::to_string(itemWidth) + "x" + std::to_string(itemHeight) + ":" + letterLayout;
    auto& cache = atlases();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    std::u32string layout;
    if (!Utf8::toUtf32(letterLayout, layout)) {
        Log::warning("Label: the letter layout of \"%s\" is not valid UTF-8; the map has no letters",
                     file.c_str());
        layout.clear();
    }
    RefPtr<FontAtlas> atlas = FontAtlas::createWithCharMap(texture, itemWidth, itemHeight, layout);
    if (!atlas) return nullptr;
    cache.emplace(key, atlas);
    return atlas.get();
}

void FontAtlasCache::removeUnusedFontAtlases() {
    auto& cache = atlases();
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 is the map's own reference. Erasing returns the next entry, as the erased
        // iterator can no longer be advanced.
        if (it->second->getReferenceCount() <= 1)
            it = cache.erase(it);
        else
            ++it;
    }
}

// Labels that keep an old atlas do not share it with new ones: the next request for the same key
// makes another.
void FontAtlasCache::purgeCachedData() {
    atlases().clear();
}

size_t FontAtlasCache::getCachedCount() {
    return atlases().size();
}

}  // namespace engine
