/*
 * Wraps one FreeType face at one fixed size and copies its glyphs out as rows of 8-bit coverage.
 * create opens and sizes the face; loadGlyph then puts a glyph in the face's single slot and
 * reports its measures, and renderLoadedGlyph draws what that slot holds, so no other load may
 * come between the two. FreeType's 26.6 fixed-point values are divided by 64 on the way out.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

#include "engine/text/FontLibrary.h"

namespace engine {

std::unique_ptr<FontFace> FontFace::create(std::shared_ptr<const std::string> fontFile, float size) {
    const std::shared_ptr<FT_LibraryRec_>& library = FontLibrary::getInstance()->getFreeTypeHandle();
    if (!library || !fontFile || fontFile->empty() || !(size > 0.0f)) return nullptr;
    std::unique_ptr<FontFace> face(new FontFace());
    face->_library = library;
    // FreeType reads from these bytes without copying them, so they must be stored before the face
    // opens and live until it is closed.
    face->_file = std::move(fontFile);
    FT_Face ft = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(face->_file->data()),
                           static_cast<FT_Long>(face->_file->size()), 0, &ft) != 0)
        return nullptr;
    // Stored at once, so that a failure below closes the face through the destructor.
    face->_face = ft;
    FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    // Sizes are in points at 72 dpi: one point is one pixel.
    if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72) != 0)
        return nullptr;
    const FT_Size_Metrics& m = ft->size->metrics;
    face->_ascender = static_cast<float>(m.ascender) / 64.0f;
    face->_descender = static_cast<float>(m.descender) / 64.0f;
    face->_lineHeight = static_cast<float>(m.height) / 64.0f;
    // The descender is negative, so a font that states no height gets, for 11 and -3, a line of
    // 14.
    if (face->_lineHeight <= 0.0f) face->_lineHeight = face->_ascender - face->_descender;
    face->_hasKerning = FT_HAS_KERNING(ft);
    return face;
}

// The body runs before the members go, so the bytes and the FreeType library are still there when
// the face closes.
FontFace::~FontFace() {
    if (_face) FT_Done_Face(_face);
}

bool FontFace::hasGlyph(char32_t codePoint) const {
    return _face && FT_Get_Char_Index(_face, codePoint) != 0;
}

bool FontFace::loadGlyph(char32_t codePoint, GlyphBitmap& out) const {
    if (!_face) return false;
    const FT_UInt index = FT_Get_Char_Index(_face, codePoint);
    // Index 0 is the font's missing-glyph box; refusing it lets another font supply the character.
    if (index == 0) return false;
    if (FT_Load_Glyph(_face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return false;
    // An outline's bitmap size and place are preset by the load; a bitmap
    // glyph has them already.
    const FT_GlyphSlot slot = _face->glyph;
    out.width = static_cast<int>(slot->bitmap.width);
    out.height = static_cast<int>(slot->bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    out.coverage.clear();
    return true;
}

bool FontFace::renderLoadedGlyph(GlyphBitmap& out) const {
    if (!_face) return false;
    const FT_GlyphSlot slot = _face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    // A space has no pixels but still succeeds with its advance.
    if (out.width == 0 || out.height == 0) return true;
    for (int y = 0; y < out.height; ++y) {
        // Rows lie pitch bytes apart, which can be more than the width.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* dst = out.coverage.data() + static_cast<size_t>(y) * out.width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(dst, row, static_cast<size_t>(out.width));
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit a pixel, the leftmost highest: x = 10 reads byte 1 with mask 0x20.
            for (int x = 0; x < out.width; ++x) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            // Colour or other modes: nothing drawn, the advance still counts.
            out.width = out.height = 0;
            out.coverage.clear();
            return true;
        }
    }
    return true;
}

bool FontFace::renderGlyph(char32_t codePoint, GlyphBitmap& out) const {
    // A failed load stops here, or the slot's previous glyph could be drawn instead.
    return loadGlyph(codePoint, out) && renderLoadedGlyph(out);
}

float FontFace::getKerning(char32_t left, char32_t right) const {
    if (!_face || !_hasKerning) return 0.0f;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(_face, FT_Get_Char_Index(_face, left), FT_Get_Char_Index(_face, right),
                       FT_KERNING_DEFAULT, &delta) != 0)
        return 0.0f;
    return static_cast<float>(delta.x) / 64.0f;
}

}  // namespace engine
