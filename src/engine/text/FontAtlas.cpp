/*
 * Turns characters into rectangles on textures, either drawn from font files when first asked for
 * or cut from a ready image. getLetterDefinition answers from the stored letters and sends a new
 * character of a font through renderLetter, which picks a face, gets room from place, draws the
 * glyph and updates the page. The result is stored even when it is blank or missing, so the work
 * is not repeated. A drawn page keeps its coverage beside the texture, and refreshTexture rebuilds
 * the texture from it. Page bytes are reserved in a shared budget and given back when the atlas is
 * destroyed.
 */
#include "engine/text/FontAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphPageBudget.h"

namespace engine {
namespace {

constexpr int kPadding = 1;  // transparent pixels around every glyph
constexpr int kMaxPageSize = FontAtlas::MAX_PAGE_SIZE;

// Doubles from 512 until the need fits: 600 gives 1024. Growth ends at 4096 even for a larger
// need, so place has to turn such glyphs away first.
int pageSizeFor(int need) {
    int size = FontAtlas::DEFAULT_PAGE_SIZE;
    while (size < need && size < kMaxPageSize) size *= 2;
    return size;
}

int64_t pageBytes(int width, int height) {
    // The first factor is widened so that the whole product is computed in 64 bits; a 512 x 512
    // page takes 1048576 bytes, or 1 MiB.
    return int64_t{width} * height * 4;
}

}  // namespace

RefPtr<FontAtlas> FontAtlas::createWithFonts(const std::vector<std::string>& fontChain, float size) {
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(size > 0.0f) || fontChain.empty()) return nullptr;
    RefPtr<FontAtlas> atlas(new FontAtlas());
    atlas->_size = std::min(size, MAX_FONT_SIZE);
    atlas->_name = fontChain.front();
    FontLibrary* library = FontLibrary::getInstance();
    atlas->_budget = library->getGlyphPageBudget();
    for (const std::string& path : fontChain) {
        // Files that cannot be had are left out, so the indexes of _faces and _faceFailed follow
        // _files, not the chain.
        if (auto file = library->getFontFile(path)) atlas->_files.push_back(std::move(file));
    }
    atlas->_faces.resize(atlas->_files.size());
    atlas->_faceFailed.assign(atlas->_files.size(), false);
    // The first face that opens gives the line metrics.
    for (size_t i = 0; i < atlas->_files.size(); ++i) {
        // Once a face opens, the atlas is returned even if its first page was refused. That
        // refusal passes a glyph size of 0 x 0, which keeps the warning on the budgets and away
        // from the glyph's size.
        if (FontFace* f = atlas->face(i)) {
            atlas->_lineHeight = std::ceil(f->getLineHeight());
            atlas->_ascender = std::ceil(f->getAscender());
            // The first page exists from the start (budgets allowing), so the
            // atlas has a texture to set sampling on.
            if (!atlas->addPage(DEFAULT_PAGE_SIZE, DEFAULT_PAGE_SIZE))
                atlas->refuse(0, 0, pageBytes(DEFAULT_PAGE_SIZE, DEFAULT_PAGE_SIZE));
            return atlas;
        }
    }
    return nullptr;
}

RefPtr<FontAtlas> FontAtlas::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               int startChar) {
    if (!texture || itemWidth < 1 || itemHeight < 1) return nullptr;
    RefPtr<FontAtlas> atlas(new FontAtlas());
    atlas->_charMap = true;
    atlas->_itemWidth = itemWidth;
    atlas->_itemHeight = itemHeight;
    // Whole cells only: an image 100 pixels wide with cells of 16 has 6 columns, and the last 4
    // pixels go unused.
    atlas->_columns = texture->getPixelsWide() / itemWidth;
    atlas->_rows = texture->getPixelsHigh() / itemHeight;
    atlas->_lineHeight = static_cast<float>(itemHeight);
    atlas->_ascender = static_cast<float>(itemHeight);
    atlas->_blankCell.xAdvance = static_cast<float>(itemWidth);
    Page page;
    page.texture = texture;
    page.width = texture->getPixelsWide();
    page.height = texture->getPixelsHigh();
    atlas->_pages.push_back(std::move(page));
    const int cells = atlas->_columns * atlas->_rows;
    for (int i = 0; i < cells; ++i) {
        // Added in 64 bits because startChar + i could pass the range of int. A code outside
        // Unicode is skipped, yet its cell is still used up.
        const int64_t code = static_cast<int64_t>(startChar) + i;
        if (code < 0 || code > 0x10FFFF) continue;
        atlas->addCharMapCell(static_cast<char32_t>(code), i % atlas->_columns, i / atlas->_columns);
    }
    return atlas;
}

RefPtr<FontAtlas> FontAtlas::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               const std::u32string& letterLayout) {
    RefPtr<FontAtlas> atlas = createWithCharMap(texture, itemWidth, itemHeight, -0x200000);  // no cells yet
    if (!atlas) return nullptr;
    int column = 0, row = 0;
    for (char32_t c : letterLayout) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            // A line that filled its row already moved on.
            if (column != 0) {
                column = 0;
                ++row;
            }
            continue;
        }
        // The wrap waits for the next character. With 4 columns, "ABCD" leaves column at 4 on row
        // 0; a line feed then moves to row 1, and so does a fifth letter without one, so neither
        // way skips a row. An empty line finds column at 0 and takes no row.
        if (atlas->_columns > 0 && column >= atlas->_columns) {
            column = 0;
            ++row;
        }
        atlas->addCharMapCell(c, column, row);
        ++column;
    }
    return atlas;
}

FontAtlas::~FontAtlas() {
    if (_budget) _budget->release(_pageBytes);
}

void FontAtlas::addCharMapCell(char32_t codePoint, int column, int row) {
    if (column >= _columns || row >= _rows) return;  // outside the image
    if (_letters.count(codePoint) || (codePoint < 256 && _latinKnown[codePoint])) return;
    FontLetterDefinition d;
    d.x = static_cast<float>(column * _itemWidth);
    d.y = static_cast<float>(row * _itemHeight);
    d.width = static_cast<float>(_itemWidth);
    d.height = static_cast<float>(_itemHeight);
    d.offsetX = 0;
    // The quad's top lies a full cell above the baseline, so the cell's bottom rests on it.
    d.offsetY = static_cast<float>(_itemHeight);
    d.xAdvance = static_cast<float>(_itemWidth);
    d.page = 0;
    d.drawn = true;
    store(codePoint, d);
}

// Opens a face on first use and remembers a failure, so a file that does not open is tried once.
// The face stays owned by the atlas.
FontFace* FontAtlas::face(size_t index) {
    if (index >= _files.size() || _faceFailed[index]) return nullptr;
    if (!_faces[index]) {
        _faces[index] = FontFace::create(_files[index], _size);
        if (!_faces[index]) {
            _faceFailed[index] = true;
            return nullptr;
        }
    }
    return _faces[index].get();
}

// The returned pointer leads into the atlas's own tables. Storing more letters does not move it,
// since an unordered_map keeps its elements in place when it grows.
const FontLetterDefinition* FontAtlas::store(char32_t codePoint, std::optional<FontLetterDefinition> letter) {
    if (codePoint < 256) {
        _latinKnown[codePoint] = true;
        _latin[codePoint] = letter;
        return _latin[codePoint] ? &*_latin[codePoint] : nullptr;
    }
    auto& slot = _letters[codePoint];
    slot = letter;
    return slot ? &*slot : nullptr;
}

const FontLetterDefinition* FontAtlas::getLetterDefinition(char32_t codePoint) {
    if (codePoint < 256) {
        if (_latinKnown[codePoint]) return _latin[codePoint] ? &*_latin[codePoint] : nullptr;
    } else if (auto it = _letters.find(codePoint); it != _letters.end()) {
        return it->second ? &*it->second : nullptr;
    }
    // A character map answers with the blank cell instead of null, so an unknown character still
    // advances by one cell.
    if (_charMap) return &_blankCell;
    return store(codePoint, renderLetter(codePoint));
}

void FontAtlas::prepareLetters(const std::u32string& text) {
    for (char32_t c : text) getLetterDefinition(c);
}

float FontAtlas::getKerning(char32_t left, char32_t right) const {
    // Kerning comes from the first face alone: a pair with a letter that this face lacks gets 0.
    if (_charMap || _faces.empty() || !_faces[0]) return 0.0f;
    const FontFace* first = _faces[0].get();
    if (!first->hasGlyph(left) || !first->hasGlyph(right)) return 0.0f;
    return first->getKerning(left, right);
}

std::optional<FontLetterDefinition> FontAtlas::renderLetter(char32_t codePoint) {
    if (codePoint == U'\t') {
        // A tab is blank space of four spaces.
        const FontLetterDefinition* space = getLetterDefinition(U' ');
        FontLetterDefinition tab;
        tab.xAdvance = space ? space->xAdvance * 4.0f : 0.0f;
        return tab;
    }
    if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0)) return std::nullopt;
    for (size_t i = 0; i < _files.size(); ++i) {
        FontFace* f = face(i);
        if (!f || !f->hasGlyph(codePoint)) continue;
        GlyphBitmap glyph;
        if (!f->loadGlyph(codePoint, glyph)) continue;
        FontLetterDefinition d;
        d.xAdvance = std::round(glyph.advance);
        if (glyph.width <= 0 || glyph.height <= 0) return d;
        // Room is found from the sizes the load gives, before any pixel is
        // drawn; the drawn glyph must then have those sizes.
        int page = 0, x = 0, y = 0;
        // No room is not the same as no letter: d already has its advance, so the text keeps its
        // spacing while drawn stays false.
        if (!place(glyph.width, glyph.height, page, x, y)) return d;
        const int width = glyph.width, height = glyph.height;
        // The room was measured from the loaded sizes. A glyph drawn at another size would be
        // copied over its neighbours or past the page, so it is left blank.
        if (!f->renderLoadedGlyph(glyph) || glyph.width != width || glyph.height != height) return d;
        Page& p = _pages[static_cast<size_t>(page)];
        std::vector<uint8_t> rgba(static_cast<size_t>(glyph.width) * glyph.height * 4);
        for (size_t k = 0; k < glyph.coverage.size(); ++k) {
            const uint8_t c = glyph.coverage[k];
            rgba[k * 4] = rgba[k * 4 + 1] = rgba[k * 4 + 2] = rgba[k * 4 + 3] = c;
        }
        // The page's copy is written before the texture, so that a refreshTexture below includes
        // this glyph.
        for (int row = 0; row < glyph.height; ++row) {
            std::copy_n(glyph.coverage.data() + static_cast<size_t>(row) * glyph.width, glyph.width,
                        p.coverage.data() + static_cast<size_t>(y + row) * p.width + x);
        }
        if (!p.texture || !p.texture->updateWithData(rgba.data(), x, y, glyph.width, glyph.height))
            refreshTexture(p);
        d.x = static_cast<float>(x);
        d.y = static_cast<float>(y);
        d.width = static_cast<float>(glyph.width);
        d.height = static_cast<float>(glyph.height);
        d.offsetX = static_cast<float>(glyph.left);
        d.offsetY = static_cast<float>(glyph.top);
        d.page = page;
        d.drawn = true;
        return d;
    }
    return std::nullopt;
}

bool FontAtlas::fitsLastPage(int width, int height) const {
    if (_pages.empty()) return false;
    const Page& p = _pages.back();
    const int w = width + kPadding, h = height + kPadding;
    // On the current shelf. With a 512 page and cursorX at 500, a glyph 20 wide needs 21 and would
    // reach 521, so the next shelf is tried from the left edge.
    if (p.cursorX + w <= p.width && p.cursorY + h <= p.height) return true;
    // On the next shelf.
    return kPadding + w <= p.width && p.cursorY + p.rowHeight + h <= p.height;
}

bool FontAtlas::place(int width, int height, int& page, int& x, int& y) {
    const int w = width + kPadding, h = height + kPadding;
    // Padding counts on both sides here: the widest glyph that passes is 4094 pixels, as 4094 + 2
    // is 4096.
    if (w + kPadding > kMaxPageSize || h + kPadding > kMaxPageSize) {
        refuse(width, height, 0);
        return false;
    }
    if (fitsLastPage(width, height)) {
        Page& p = _pages.back();
        if (p.cursorX + w > p.width) {  // next shelf
            p.cursorX = kPadding;
            p.cursorY += p.rowHeight;
            p.rowHeight = 0;
        }
        page = static_cast<int>(_pages.size()) - 1;
        x = p.cursorX;
        y = p.cursorY;
        p.cursorX += w;
        p.rowHeight = std::max(p.rowHeight, h);
        return true;
    }
    // A new page holds at least four glyphs of this size, up to 1024
    // pixels; a larger glyph has a page of its size.
    const auto side = [](int need) {
        // The need already includes one padding. For 100 it is 2 * 100 + 1 = 201, which gives a
        // 512 page; for 600 the doubled 1201 passes 1024, so 601 is asked for and gives 1024.
        return pageSizeFor(2 * need + kPadding <= 1024 ? 2 * need + kPadding : need + kPadding);
    };
    const int pageWidth = side(w);
    const int pageHeight = side(h);
    Page* p = addPage(pageWidth, pageHeight);
    if (!p) {
        refuse(width, height, pageBytes(pageWidth, pageHeight));
        return false;
    }
    page = static_cast<int>(_pages.size()) - 1;
    x = p->cursorX;
    y = p->cursorY;
    p->cursorX += w;
    p->rowHeight = h;
    return true;
}

// Only the first refusal is told, whatever its reason. The tests follow the order of place and
// addPage: glyph size, then this atlas's limit, and what remains is the shared budget.
void FontAtlas::refuse(int width, int height, int64_t wanted) {
    if (_refusalTold) return;
    _refusalTold = true;
    const std::string font =
        "font \"" + _name + "\" at size " + Log::format("%g", static_cast<double>(_size));
    if (width + 2 * kPadding > kMaxPageSize || height + 2 * kPadding > kMaxPageSize) {
        Log::warning(
            "%s: a glyph of %d x %d pixels is larger than a glyph page of %d; such letters are not drawn",
            font.c_str(), width, height, kMaxPageSize);
    } else if (wanted > _maxPageBytes - _pageBytes || !_budget) {
        Log::warning("%s: its glyph pages would pass %lld MiB; letters beyond are not drawn", font.c_str(),
                     static_cast<long long>(_maxPageBytes >> 20));
    } else {
        Log::warning("%s: the glyph pages of all fonts would pass %lld MiB; its letters beyond are not drawn",
                     font.c_str(), static_cast<long long>(_budget->getLimit() >> 20));
    }
}

FontAtlas::Page* FontAtlas::addPage(int minWidth, int minHeight) {
    Page page;
    page.width = pageSizeFor(minWidth);
    page.height = pageSizeFor(minHeight);
    const int64_t bytes = pageBytes(page.width, page.height);
    // reserve comes last, so a page refused by the atlas's own limit takes nothing from the shared
    // budget.
    if (bytes > _maxPageBytes - _pageBytes || !_budget || !_budget->reserve(bytes)) return nullptr;
    _pageBytes += bytes;
    page.coverage.assign(static_cast<size_t>(page.width) * page.height, 0);
    page.cursorX = kPadding;
    page.cursorY = kPadding;
    _pages.push_back(std::move(page));
    refreshTexture(_pages.back());
    return &_pages.back();
}

void FontAtlas::refreshTexture(Page& page) {
    // White premultiplied by the coverage.
    std::vector<uint8_t> rgba(page.coverage.size() * 4);
    for (size_t k = 0; k < page.coverage.size(); ++k) {
        const uint8_t c = page.coverage[k];
        rgba[k * 4] = rgba[k * 4 + 1] = rgba[k * 4 + 2] = rgba[k * 4 + 3] = c;
    }
    RefPtr<Texture2D> texture =
        Texture2D::createWithData(rgba.data(), rgba.size(), PixelFormat::RGBA8888, page.width, page.height,
                                  Size(static_cast<float>(page.width), static_cast<float>(page.height)));
    // On failure the page keeps its old texture, or none, and its old generation; the coverage is
    // untouched, so a later call can try again.
    if (!texture) return;
    texture->setPremultipliedAlpha(true);
    // Sampling follows the page's old texture, or the first page's.
    if (page.texture)
        texture->setTexParameters(page.texture->getTexParameters());
    else if (!_pages.empty() && _pages[0].texture)
        texture->setTexParameters(_pages[0].texture->getTexParameters());
    page.texture = texture;
    page.generation = GLContext::generation();
}

Texture2D* FontAtlas::getTexture(int page) {
    if (page < 0 || static_cast<size_t>(page) >= _pages.size()) return nullptr;
    Page& p = _pages[static_cast<size_t>(page)];
    // A new GL context lost the old texture's pixels: make it again from the copy.
    if (!_charMap && p.generation != GLContext::generation() && GLContext::isActive()) {
        if (!p.texture || !p.texture->isUploaded()) refreshTexture(p);
        // Stamped even when the texture was already uploaded, so the check above runs once per
        // context. Character maps stay out of this, since their page has no coverage to rebuild
        // from.
        p.generation = GLContext::generation();
    }
    return p.texture.get();
}

void FontAtlas::setAliasTexParameters() {
    // A page without a texture is passed over; refreshTexture later gives it the first page's
    // parameters if that page has a texture.
    for (Page& p : _pages)
        if (p.texture) p.texture->setAliasTexParameters();
}

void FontAtlas::setAntiAliasTexParameters() {
    for (Page& p : _pages)
        if (p.texture) p.texture->setAntiAliasTexParameters();
}

}  // namespace engine
