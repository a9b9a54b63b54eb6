#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace engine {

// A glyph rendered by FreeType: 8-bit coverage rows from the top.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;       // from the pen position to the bitmap's left edge
    int top = 0;        // from the baseline up to the bitmap's top edge
    float advance = 0;  // pen movement to the next glyph
    std::vector<uint8_t> coverage;
};

// One FreeType face of a font file at one size (main thread only). The
// file's bytes stay alive as long as the face.
class FontFace {
public:
    // Null when the face cannot be made or sized.
    static std::unique_ptr<FontFace> create(std::shared_ptr<const std::string> fontFile, float size);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool hasGlyph(char32_t codePoint) const;
    // Loads the glyph and gives the size, place and advance its bitmap will
    // have, without its pixels: a glyph too large to keep is refused before
    // it is drawn. False when the face has no glyph for the code point or
    // FreeType fails.
    bool loadGlyph(char32_t codePoint, GlyphBitmap& out) const;
    // Draws the glyph loaded last into out (sizes and coverage).
    bool renderLoadedGlyph(GlyphBitmap& out) const;
    // Both at once.
    bool renderGlyph(char32_t codePoint, GlyphBitmap& out) const;
    // Horizontal kerning between two characters, in pixels (0 without a
    // kerning table).
    float getKerning(char32_t left, char32_t right) const;

    // Metrics at the size, in pixels.
    float getAscender() const { return _ascender; }
    float getDescender() const { return _descender; }  // negative below the baseline
    float getLineHeight() const { return _lineHeight; }

private:
    FontFace() = default;

    std::shared_ptr<FT_LibraryRec_> _library;  // outlives the face
    std::shared_ptr<const std::string> _file;
    FT_FaceRec_* _face = nullptr;
    float _ascender = 0;
    float _descender = 0;
    float _lineHeight = 0;
    bool _hasKerning = false;
};

}  // namespace engine
