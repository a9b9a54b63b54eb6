#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class FontFace;
class GlyphPageBudget;

// Where a letter lies in an atlas and how it sits on its line.
struct FontLetterDefinition {
    float x = 0, y = 0;           // rectangle in the page, pixels from the top-left
    float width = 0, height = 0;  // of the quad (0 when nothing is drawn)
    float offsetX = 0;            // from the pen position to the quad's left edge
    float offsetY = 0;            // from the baseline up to the quad's top edge
    float xAdvance = 0;           // pen movement to the next letter
    int page = 0;
    bool drawn = false;  // false: a blank (space, or a cell missing from a char map)
};

// The letters of one font at one size, in textures shared by every label
// that uses them (FontAtlasCache).
//
// A TrueType atlas renders each character the first time it is asked for,
// with the first font file of its chain that has the character, and packs
// it into RGBA pages of white premultiplied by the coverage (so the plain
// sprite program draws text in the vertex colour). It keeps a copy of its
// pages and gives new textures after a new GL context. A character map
// atlas cuts one image into cells of a fixed size; which character each
// cell shows comes from a start character (cells in reading order) or from a
// letter layout text whose lines are the rows of the grid.
//
// Sampling: setAliasTexParameters / setAntiAliasTexParameters set it on
// every texture of the atlas; new pages take the parameters of the first.
//
// Budget: a TrueType atlas draws at most MAX_FONT_SIZE, and its pages take
// at most MAX_PAGE_BYTES, within what the glyph pages of all atlases may
// take together (FontLibrary::MAX_GLYPH_PAGE_BYTES). A glyph larger than a
// page, or one that would take the pages past a budget, is refused before
// it is drawn: its letter keeps its advance and shows nothing, and the
// atlas tells it once.
class FontAtlas : public Ref {
public:
    static constexpr int DEFAULT_PAGE_SIZE = 512;
    static constexpr int MAX_PAGE_SIZE = 4096;
    // The largest text size drawn: a glyph may reach about one and a half
    // times its size, and the largest page is 4096 pixels.
    static constexpr float MAX_FONT_SIZE = 2048.0f;
    // What one atlas's pages may take (RGBA bytes of their textures).
    static constexpr int64_t MAX_PAGE_BYTES = int64_t{64} << 20;

    // Null when no file of the chain can be opened at that size. Sizes
    // beyond MAX_FONT_SIZE are drawn at it.
    static RefPtr<FontAtlas> createWithFonts(const std::vector<std::string>& fontChain, float size);
    // Cells in reading order from startChar. Null without a texture or with
    // a cell size below 1.
    static RefPtr<FontAtlas> createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               int startChar);
    // Cells named by a letter layout (rows separated by line feeds, carriage
    // returns ignored; a row longer than the grid continues on the next
    // row; the first cell of a repeated character wins).
    static RefPtr<FontAtlas> createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               const std::u32string& letterLayout);

    ~FontAtlas() override;

    // The letter for a character, rendered now when new; null when the atlas
    // has none (control characters, characters no font has).
    const FontLetterDefinition* getLetterDefinition(char32_t codePoint);
    // Renders the characters ahead (glyph collections).
    void prepareLetters(const std::u32string& text);
    float getKerning(char32_t left, char32_t right) const;

    float getLineHeight() const { return _lineHeight; }
    float getAscender() const { return _ascender; }
    bool isCharMap() const { return _charMap; }

    size_t getPageCount() const { return _pages.size(); }
    // RGBA bytes of the pages' textures, counted against the budgets.
    int64_t getPageBytes() const { return _pageBytes; }
    // What this atlas's pages may take (tests narrow it).
    void setMaxPageBytes(int64_t bytes) { _maxPageBytes = bytes; }
    float getSize() const { return _size; }
    // The texture of a page (null beyond the pages). A TrueType atlas has
    // its first page from the start.
    Texture2D* getTexture(int page);
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

protected:
    FontAtlas() = default;

private:
    struct Page {
        RefPtr<Texture2D> texture;
        std::vector<uint8_t> coverage;  // copy of the glyphs' coverage (TrueType pages only)
        int width = 0, height = 0;
        int cursorX = 1, cursorY = 1, rowHeight = 0;
        uint32_t generation = 0;  // GL context the texture belongs to
    };

    std::optional<FontLetterDefinition> renderLetter(char32_t codePoint);
    FontFace* face(size_t index);
    // Finds room for a glyph, adding a page when the last one is full;
    // false when the glyph is larger than a page or the new page would
    // pass a budget.
    bool place(int width, int height, int& page, int& x, int& y);
    // Whether the last page has room for the glyph as it stands.
    bool fitsLastPage(int width, int height) const;
    Page* addPage(int minWidth, int minHeight);
    // Tells, once per atlas, why a glyph of that size found no room
    // (wanted: the bytes of the page it asked for).
    void refuse(int width, int height, int64_t wanted);
    void refreshTexture(Page& page);
    const FontLetterDefinition* store(char32_t codePoint, std::optional<FontLetterDefinition> letter);
    void addCharMapCell(char32_t codePoint, int column, int row);

    bool _charMap = false;
    float _size = 0;
    std::string _name;  // the first file of the chain, for the log
    std::shared_ptr<GlyphPageBudget> _budget;
    int64_t _pageBytes = 0;
    int64_t _maxPageBytes = MAX_PAGE_BYTES;
    bool _refusalTold = false;
    float _lineHeight = 0;
    float _ascender = 0;
    // TrueType: the chain's files and their faces (made when first needed).
    std::vector<std::shared_ptr<const std::string>> _files;
    std::vector<std::unique_ptr<FontFace>> _faces;
    std::vector<bool> _faceFailed;
    // Character map.
    int _itemWidth = 0, _itemHeight = 0, _columns = 0, _rows = 0;
    FontLetterDefinition _blankCell;

    std::vector<Page> _pages;
    // Letters by code point; a missing entry is not looked up yet, an empty
    // one has no letter. Latin-1 has a direct table.
    std::array<std::optional<FontLetterDefinition>, 256> _latin{};
    std::array<bool, 256> _latinKnown{};
    std::unordered_map<char32_t, std::optional<FontLetterDefinition>> _letters;
};

}  // namespace engine
