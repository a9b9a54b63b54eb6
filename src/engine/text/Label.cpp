/*
 * Turns a text and a font atlas into textured quads and hands them to the renderer. A change of
 * text, font or layout runs updateContent, which breaks the text into lines, measures and aligns
 * them, and calls makeLetters to build the quads in the label's own units. A text of up to
 * MAX_EVERY_LETTER characters gets its quads once per layout; for a longer one draw calls
 * followView, which remakes them for the part near the screen as the view changes. _area,
 * _unitsPerPixel and _screenPart describe that part and must be set before makeLetters runs.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/core/Director.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontAtlasCache.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/ViewArea.h"

namespace engine {
namespace {

// Characters between which a line may break without a space.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// What a long text lays out around the screen, in screens on each side.
constexpr float VIEW_MARGIN = 0.25f;

inline Vec3 transformPoint(const Mat4& t, const Vec3& p) {
    // Column-major, with the translation in m[12] to m[14]. The w row is left out, so this holds
    // for transforms without perspective.
    const float* m = t.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

}  // namespace

Label::Label() {
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
}

// --- creation
// ------------------------------------------------------------------------------------------------

RefPtr<Label> Label::create() {
    RefPtr<Label> label(new Label());
    if (!label->init()) return nullptr;
    label->setFontAtlas(
        FontAtlasCache::getFontAtlasSystemFont(label->_systemFontName, label->_systemFontSize),
        LabelType::SYSTEM_FONT);
    return label;
}

RefPtr<Label> Label::create(const std::string& text, const std::string& font, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // A font file makes a TrueType label, any other name a system font one.
    const std::string ext = font.size() >= 4 ? font.substr(font.size() - 4) : "";
    // A name whose file cannot be used goes on as a system font name, which falls back to the
    // installed fonts. Other endings such as ".Ttf" or ".otf" take that way too, and FontLibrary
    // still accepts them as files.
    if ((ext == ".ttf" || ext == ".TTF" || ext == ".ttc" || ext == ".TTC") &&
        !FontLibrary::getInstance()->resolveFontFile(font).empty())
        return createWithTTF(text, font, fontSize, dimensions, hAlignment, vAlignment);
    return createWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment);
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                          const Size& dimensions, TextHAlignment hAlignment,
                                          TextVAlignment vAlignment) {
    RefPtr<Label> label(new Label());
    if (!label->init()) return nullptr;
    // The fields are set directly, so that the layout runs for the atlas and the text and not for
    // each field. Without a font the label is still returned, showing nothing.
    label->_systemFontName = font;
    label->_systemFontSize = fontSize;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_dimensions = dimensions;
    label->setFontAtlas(FontAtlasCache::getFontAtlasSystemFont(font, fontSize), LabelType::SYSTEM_FONT);
    label->setString(text);
    return label;
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    RefPtr<Label> label(new Label());
    if (!label->init()) return nullptr;
    label->_hAlignment = hAlignment;
    label->_vAlignment = vAlignment;
    label->_dimensions = dimensions;
    // Unlike a system font label, this one is not made without a font. The line width of 0 leaves
    // wrapping to the dimensions.
    if (!label->initWithTTF(TTFConfig(fontFilePath, fontSize), text, hAlignment, 0)) return nullptr;
    return label;
}

RefPtr<Label> Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                   TextHAlignment hAlignment, int maxLineWidth) {
    RefPtr<Label> label(new Label());
    if (!label->init() || !label->initWithTTF(ttfConfig, text, hAlignment, maxLineWidth)) return nullptr;
    return label;
}

RefPtr<Label> Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                       int startCharMap) {
    RefPtr<Label> label(new Label());
    if (!label->init() || !label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap))
        return nullptr;
    return label;
}

RefPtr<Label> Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    RefPtr<Label> label(new Label());
    if (!label->init() || !label->setCharMap(texture, itemWidth, itemHeight, startCharMap)) return nullptr;
    return label;
}

RefPtr<Label> Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                       const std::string& letterLayout) {
    RefPtr<Label> label(new Label());
    if (!label->init() || !label->setCharMap(charMapFile, itemWidth, itemHeight, letterLayout))
        return nullptr;
    return label;
}

bool Label::initWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                        int maxLineWidth) {
    // Comes first, so that a failure leaves the text and alignment as they were.
    if (!setTTFConfig(ttfConfig)) return false;
    _hAlignment = hAlignment;
    _maxLineWidth = static_cast<float>(std::max(0, maxLineWidth));
    setString(text);
    updateContent();  // the alignment and width may have changed with the same text
    return true;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasTTF(ttfConfig);
    // The label keeps its earlier font and text when the new font cannot be had.
    if (!atlas) {
        Log::warning("Label: no font for \"%s\" at size %g", ttfConfig.fontFilePath.c_str(),
                     static_cast<double>(ttfConfig.fontSize));
        return false;
    }
    _ttfConfig = ttfConfig;
    setFontAtlas(atlas, LabelType::TTF);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        Log::warning("Label: no character map from \"%s\" with cells %dx%d", charMapFile.c_str(), itemWidth,
                     itemHeight);
        return false;
    }
    setFontAtlas(atlas, LabelType::CHARMAP);
    return true;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (!atlas) {
        Log::warning("Label: no character map with cells %dx%d", itemWidth, itemHeight);
        return false;
    }
    setFontAtlas(atlas, LabelType::CHARMAP);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                       const std::string& letterLayout) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, letterLayout);
    if (!atlas) {
        Log::warning("Label: no character map from \"%s\" with cells %dx%d", charMapFile.c_str(), itemWidth,
                     itemHeight);
        return false;
    }
    setFontAtlas(atlas, LabelType::CHARMAP);
    return true;
}

void Label::setSystemFontName(const std::string& fontName) {
    // The type is compared too: a label now showing a TrueType font or a character map must switch
    // atlas even for the same name.
    if (_labelType == LabelType::SYSTEM_FONT && fontName == _systemFontName) return;
    _systemFontName = fontName;
    setFontAtlas(FontAtlasCache::getFontAtlasSystemFont(_systemFontName, _systemFontSize),
                 LabelType::SYSTEM_FONT);
}

void Label::setSystemFontSize(float fontSize) {
    if (_labelType == LabelType::SYSTEM_FONT && fontSize == _systemFontSize) return;
    _systemFontSize = fontSize;
    setFontAtlas(FontAtlasCache::getFontAtlasSystemFont(_systemFontName, _systemFontSize),
                 LabelType::SYSTEM_FONT);
}

void Label::setFontAtlas(FontAtlas* atlas, LabelType type) {
    _labelType = type;
    // Taken before the blend function, which depends on the new atlas's texture. A null atlas is
    // allowed and clears the layout. The reference held here also keeps the atlas from being
    // dropped as unused.
    _fontAtlas = atlas;
    updateBlendFunc();
    updateContent();
}

// --- text and layout -------------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    // The same text stays laid out (a long one off the screen has its lines
    // and no letters).
    if (text == _text && !_lines.empty()) return;
    // A new text is told of again.
    if (text != _text) _budgetReported = false;
    _text = text;
    _utf32.clear();
    if (!Utf8::toUtf32(_text, _utf32)) {
        _utf32.clear();
        if (!_invalidTextReported)
            Log::warning("Label: text that is not valid UTF-8 is shown empty (%zu bytes)", _text.size());
        // Told once in the label's life, while the letter budget is told again for a new text.
        _invalidTextReported = true;
    }
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    setAlignment(hAlignment, _vAlignment);
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    setAlignment(_hAlignment, vAlignment);
}

void Label::setDimensions(float width, float height) {
    // A side of 0 is unset: the content then takes its size from the text, and a width of 0 leaves
    // wrapping to _maxLineWidth.
    const Size d(std::max(0.0f, width), std::max(0.0f, height));
    if (d == _dimensions) return;
    _dimensions = d;
    updateContent();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    maxLineWidth = std::max(0.0f, maxLineWidth);
    if (maxLineWidth == _maxLineWidth) return;
    _maxLineWidth = maxLineWidth;
    updateContent();
}

void Label::setLineHeight(float lineHeight) {
    // 0 hands the line height back to the atlas.
    lineHeight = std::max(0.0f, lineHeight);
    if (lineHeight == _lineHeight) return;
    _lineHeight = lineHeight;
    updateContent();
}

float Label::getLineHeight() const {
    if (_lineHeight > 0.0f) return _lineHeight;
    return _fontAtlas ? _fontAtlas->getLineHeight() : 0.0f;
}

void Label::setAdditionalKerning(float space) {
    if (space == _additionalKerning) return;
    _additionalKerning = space;
    updateContent();
}

// Breaks greedily: characters are added until one would pass the limit, then the line is cut after
// the last space or CJK character and what follows the cut moves to the next line. With a limit of
// 50 and letters and spaces of 10, "abc defg" reaches 50 at "d"; "e" would make 60, so "abc" is
// kept and "d" starts the line that becomes "defg". Lines are stored as offsets into _laidText,
// which holds no line feeds.
void Label::layoutLines() {
    _laidText.clear();
    _lines.clear();
    if (_utf32.empty()) return;
    _laidText.reserve(_utf32.size());
    // Fixed dimensions win over the maximum line width; 0 for both means no wrapping.
    const float limit = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    FontAtlas* atlas = _fontAtlas.get();
    auto advance = [&](char32_t c) {
        const FontLetterDefinition* d = atlas->getLetterDefinition(c);
        // A character without a definition takes no width but stays in the text, and the later
        // passes skip it. Pair kerning is added only when the line is measured.
        return d ? d->xAdvance + _additionalKerning : 0.0f;
    };
    std::u32string line;
    float x = 0;
    int breakAfter = -1;   // index in line after which it may break
    bool wrapped = false;  // the line began at a wrap, not a line feed
    auto keep = [&](std::u32string_view done) {
        _lines.push_back(Line{_laidText.size(), done.size(), 0.0f, 0.0f});
        _laidText += done;
    };
    // One step past the end, to keep the last line as a line feed would.
    for (size_t i = 0; i <= _utf32.size(); ++i) {
        if (i == _utf32.size() || _utf32[i] == U'\n') {
            keep(line);
            line.clear();
            x = 0;
            breakAfter = -1;
            wrapped = false;
            continue;
        }
        const char32_t c = _utf32[i];
        const float a = advance(c);
        // A space never starts a wrap, so spaces may run past the limit. An empty line takes any
        // letter: one wider than the limit is still placed instead of leaving an empty line
        // behind.
        if (limit > 0.0f && !line.empty() && x + a > limit && !isSpace(c)) {
            std::u32string rest;
            // With no place to break, or with one at the very end, nothing moves and the line ends
            // before c: "abcdefg" at a limit of 50 gives "abcde" and "fg".
            if (breakAfter >= 0 && breakAfter + 1 < static_cast<int>(line.size())) {
                rest = line.substr(static_cast<size_t>(breakAfter) + 1);
                line.resize(static_cast<size_t>(breakAfter) + 1);
            }
            // The spaces a wrapped line ends with are not drawn.
            std::u32string_view done(line);
            while (!done.empty() && isSpace(done.back())) done.remove_suffix(1);
            // done points into line, so it must be copied before line is replaced.
            keep(done);
            line = std::move(rest);
            x = 0;
            for (char32_t r : line) x += advance(r);
            // The part carried over lay behind the last break, so it holds none itself.
            breakAfter = -1;
            wrapped = true;
        }
        if (wrapped && line.empty() && isSpace(c)) continue;  // spaces that start a wrapped line
        if (isCjk(c) && !line.empty()) breakAfter = static_cast<int>(line.size()) - 1;
        line.push_back(c);
        x += a;
        if (isSpace(c) || isCjk(c)) breakAfter = static_cast<int>(line.size()) - 1;
    }
    // A text that ends in a line feed has an empty last line; the loop made
    // one line per line feed plus the last.
}

// Rebuilds the whole layout in the order its parts depend on: lines, their widths, the content
// size, the alignment, the bounds, and then the letters for a first area.
void Label::updateContent() {
    _letters.clear();
    FontAtlas* atlas = _fontAtlas.get();
    if (!atlas) {
        _laidText.clear();
        _lines.clear();
        _numberOfLines = 0;
        setContentSize(_dimensions);
        return;
    }
    layoutLines();
    _numberOfLines = static_cast<int>(_lines.size());

    const float lineHeight = getLineHeight();
    float maxWidth = 0;
    float narrowest = std::numeric_limits<float>::infinity();
    double steps = 0.0;
    size_t drawn = 0;
    for (Line& line : _lines) {
        float x = 0;
        char32_t previous = 0;
        for (char32_t c : std::u32string_view(_laidText).substr(line.begin, line.length)) {
            const FontLetterDefinition* d = atlas->getLetterDefinition(c);
            if (!d) continue;
            const float before = x;
            // makeLetters walks the same steps; the two must agree, or lines would be aligned by
            // widths they do not have. A skipped character does not reset previous, so its
            // neighbours are kerned as a pair.
            if (previous) x += atlas->getKerning(previous, c);
            x += d->xAdvance + _additionalKerning;
            if (d->drawn) {
                // Can be negative when kerning outweighs an advance, which makeLetters checks
                // before it ends a line early.
                narrowest = std::min(narrowest, x - before);
                // Its own advance: letters drawn over each other are read
                // one by one.
                steps += d->xAdvance;
                ++drawn;
            }
            previous = c;
        }
        line.width = x;
        maxWidth = std::max(maxWidth, x);
    }
    _narrowest = std::isfinite(narrowest) ? narrowest : 0.0f;
    _meanStep = drawn > 0 ? static_cast<float>(steps / static_cast<double>(drawn)) : 0.0f;
    const float textHeight = lineHeight * static_cast<float>(_lines.size());
    const Size content(_dimensions.width > 0.0f ? _dimensions.width : std::ceil(maxWidth),
                       _dimensions.height > 0.0f ? _dimensions.height : textHeight);
    // The y of the text's upper edge, with y pointing up. A text 40 high in a content of 100
    // starts at 100, at floor(140 * 0.5) = 70 when centred, or at 40 when at the bottom, where it
    // reaches down to 0.
    _top = content.height;
    if (_vAlignment == TextVAlignment::CENTER)
        _top = std::floor((content.height + textHeight) * 0.5f);
    else if (_vAlignment == TextVAlignment::BOTTOM)
        _top = textHeight;
    float left = 0.0f, right = 0.0f;
    for (Line& line : _lines) {
        // A line wider than the content gets a negative x when centred or right-aligned; left and
        // right below take that into the bounds.
        line.x = 0.0f;
        if (_hAlignment == TextHAlignment::CENTER)
            line.x = std::floor((content.width - line.width) * 0.5f);
        else if (_hAlignment == TextHAlignment::RIGHT)
            line.x = content.width - line.width;
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    // A glyph may stand a line's height past its pen positions.
    _bounds = Rect(left - lineHeight, _top - textHeight - lineHeight, right - left + 2.0f * lineHeight,
                   textHeight + 2.0f * lineHeight);

    _everyLetter = _laidText.size() <= MAX_EVERY_LETTER;
    _unitsPerPixel = Vec2(1.0f, 1.0f);
    _area = _bounds;
    if (!_everyLetter) {
        // Until a draw shows where the label stands: its start, a screen
        // and a half from it.
        const Size screen = Director::getInstance()->getWinSize();
        const float w = screen.width * (1.0f + 2.0f * VIEW_MARGIN),
                    h = screen.height * (1.0f + 2.0f * VIEW_MARGIN);
        // On a screen of 800 by 600 this is 1200 by 900, from 200 left of the text and from 750
        // below its top edge to 150 above it.
        _area = ViewArea::intersection(
            Rect(left - screen.width * VIEW_MARGIN, _top + screen.height * VIEW_MARGIN - h, w, h), _bounds);
        _screenPart =
            ViewArea::intersection(Rect(left, _top - screen.height, screen.width, screen.height), _bounds);
    }
    makeLetters();
    setContentSize(content);
}

size_t Label::letterBudget() const {
    if (_everyLetter) return SIZE_MAX;
    // The part's cells of legible type (or of the narrowest step and the
    // line height, when larger) as it is seen, and the band of letters
    // reaching in around it.
    return LetterBudget::letters(LetterBudget::cells(_area, _unitsPerPixel, _narrowest, getLineHeight(),
                                                     static_cast<double>(LetterBudget::BAND_CELLS)),
                                 MAX_EVERY_LETTER);
}

void Label::linesInArea(size_t& first, size_t& last) const {
    first = 0;
    last = _lines.size();
    const float lineHeight = getLineHeight();
    if (_everyLetter || !(lineHeight > 0.0f)) return;
    const double above = std::floor((static_cast<double>(_top) - _area.getMaxY()) / lineHeight) - 1.0;
    const double below = std::ceil((static_cast<double>(_top) - _area.getMinY()) / lineHeight) + 1.0;
    // Clamped while still a double: converting a negative or oversized one to size_t is undefined.
    first = static_cast<size_t>(std::clamp(above, 0.0, static_cast<double>(_lines.size())));
    last = static_cast<size_t>(std::clamp(below, 0.0, static_cast<double>(_lines.size())));
}

// An estimate that spreads a line's characters evenly over its width: 200 characters on 1000 units
// with 250 of them in the area count as 50. Characters that draw nothing are counted too.
double Label::lettersInArea(size_t first, size_t last) const {
    double letters = 0.0;
    for (size_t i = first; i < last; ++i) {
        const Line& line = _lines[i];
        if (!(line.width > 0.0f)) {
            letters += static_cast<double>(line.length);
            continue;
        }
        const double from = std::max(static_cast<double>(line.x), static_cast<double>(_area.getMinX()));
        const double to =
            std::min(static_cast<double>(line.x) + line.width, static_cast<double>(_area.getMaxX()));
        letters +=
            std::ceil(static_cast<double>(line.length) * std::clamp((to - from) / line.width, 0.0, 1.0));
    }
    return letters;
}

LetterBudget::Stride Label::thinning(size_t first, size_t last, size_t budget) const {
    // Legible letters are not thinned, however many there are; makeLetters narrows the area or
    // stops at the budget instead.
    if (_everyLetter || LetterBudget::legible(getLineHeight(), _meanStep, _unitsPerPixel)) return {};
    const double letters = lettersInArea(first, last);
    if (letters <= static_cast<double>(budget)) return {};
    // A letter a cell of the part: letters smaller than a legible one share
    // a cell's worth of pixels.
    const double cells = std::min(static_cast<double>(budget),
                                  LetterBudget::cells(_area, _unitsPerPixel, _narrowest, getLineHeight()));
    const double lines = static_cast<double>(last - first);
    return LetterBudget::thinning(letters, lines, cells, last - first);
}

bool Label::keepToTheScreen() {
    const Rect screen = ViewArea::intersection(_screenPart, _area);
    // Nothing is gained when the area is the screen part already; an empty one is refused so that
    // the letters do not all vanish.
    if (screen == _area || screen.size.width <= 0.0f || screen.size.height <= 0.0f) return false;
    _area = screen;
    return true;
}

// Walks the lines in the area with a pen, skipping what lies outside or is thinned out, and makes
// a quad for the rest until the budget is spent. It reads the line positions and _top from
// updateContent, so those must be current.
void Label::makeLetters() {
    _letters.clear();
    FontAtlas* atlas = _fontAtlas.get();
    if (!atlas || _lines.empty()) return;
    const float lineHeight = getLineHeight();
    const size_t whole = letterBudget();
    size_t most = whole;
    size_t first = 0, last = 0;
    linesInArea(first, last);
    // Letters too small to read, more than the budget, are thinned: every
    // stride.lines-th line and its every stride.letters-th drawn letter,
    // each line taken starting a letter further on (columns of letters less
    // than a pixel apart could miss every pixel alike).
    const LetterBudget::Stride stride = thinning(first, last, most);
    // Legible letters past it keep to the screen: those of the quarter of a
    // screen around it give way before those on it.
    bool narrowed = false;
    if (!_everyLetter && !stride.thins() && lettersInArea(first, last) > static_cast<double>(most) &&
        keepToTheScreen()) {
        narrowed = true;
        // The budget and the line range both follow from _area, which has just shrunk.
        most = letterBudget();
        linesInArea(first, last);
    }
    size_t budget = most;
    bool refused = false;
    // Without steps backwards, a line ends where it passes the part.
    const bool forwardOnly = _narrowest >= 0.0f && _additionalKerning >= 0.0f;
    Texture2D* page0 = atlas->getTexture(0);
    for (size_t i = first; i < last && !refused; ++i) {
        // Counted from the first line of the text, not of the area, so the same lines are taken
        // while the view scrolls.
        if (i % stride.lines != 0) continue;
        const Line& line = _lines[i];
        float x = line.x;
        const float baseline = _top - lineHeight * static_cast<float>(i) - atlas->getAscender();
        char32_t previous = 0;
        size_t drawn = 0;
        for (char32_t c : std::u32string_view(_laidText).substr(line.begin, line.length)) {
            const FontLetterDefinition* d = atlas->getLetterDefinition(c);
            if (!d) continue;
            if (previous) x += atlas->getKerning(previous, c);
            previous = c;
            if (d->drawn && drawn++ % stride.letters != (i / stride.lines) % stride.letters) {
                x += d->xAdvance + _additionalKerning;
                continue;
            }
            if (d->drawn) {
                const float left = x + d->offsetX, right = left + d->width;
                const float upper = baseline + d->offsetY, lower = upper - d->height;
                if (!_everyLetter) {
                    // With a pen that only moves forward, the rest of the line is past the area.
                    // Otherwise a letter may step back in, and the walk goes on.
                    if (forwardOnly && left > _area.getMaxX()) break;
                    if (right < _area.getMinX() || left > _area.getMaxX() || upper < _area.getMinY() ||
                        lower > _area.getMaxY()) {
                        x += d->xAdvance + _additionalKerning;
                        continue;
                    }
                }
                // Tested after the area, so letters out of view cost nothing. Spending the last of
                // the budget is no refusal; wanting one more is.
                if (budget == 0) {
                    refused = true;
                    break;
                }
                --budget;
                Texture2D* texture = d->page == 0 ? page0 : atlas->getTexture(d->page);
                // A page without a texture counts as 1 by 1, so the divisions below still work.
                const float tw = texture ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
                const float th = texture ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
                // Atlas pixels to texture coordinates: x = 64 and width 16 on a page 512 wide give
                // 0.125 to 0.15625. v grows downwards, so v0 belongs to the top corners.
                const float u0 = d->x / tw, u1 = (d->x + d->width) / tw;
                const float v0 = d->y / th, v1 = (d->y + d->height) / th;
                Letter letter;
                letter.page = d->page;
                letter.quad.tl.vertices = {left, upper, 0.0f};
                letter.quad.bl.vertices = {left, lower, 0.0f};
                letter.quad.tr.vertices = {right, upper, 0.0f};
                letter.quad.br.vertices = {right, lower, 0.0f};
                letter.quad.tl.texCoords = {u0, v0};
                letter.quad.bl.texCoords = {u0, v1};
                letter.quad.tr.texCoords = {u1, v0};
                letter.quad.br.texCoords = {u1, v1};
                _letters.push_back(letter);
            }
            x += d->xAdvance + _additionalKerning;
        }
    }
    // A nearer view has fewer letters in view, and more of them legible.
    const double legibleAt =
        stride.thins() ? LetterBudget::legibleScale(lineHeight, _meanStep, _unitsPerPixel) : 0.0;
    // Tells _scale whether letters were held back; followView asks it later whether a nearer view
    // calls for new ones.
    _scale.laidOut(_unitsPerPixel, !refused && !narrowed && !stride.thins(), legibleAt);
    reportBudget(refused, narrowed, stride, whole);
}

void Label::reportBudget(bool refused, bool narrowed, const LetterBudget::Stride& stride, size_t most) {
    // Once per text, as setString clears the flag for a new one; a view that moves each frame
    // would repeat it otherwise.
    if ((!refused && !narrowed && !stride.thins()) || _budgetReported) return;
    _budgetReported = true;
    // Named by the start of its first line, cut between letters.
    size_t cut = std::min<size_t>(_text.find('\n'), 40);
    while (cut > 0 && cut < _text.size() && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80) --cut;
    // At most 40 bytes. When byte 40 is inside a character that starts at 39, the cut moves back
    // to 39 and leaves it out.
    const std::string start = _text.substr(0, cut);
    if (refused) {
        Log::warning(
            "Label \"%s\": more than %zu letters of a text of %zu would be in view at once; the rest "
            "are not drawn",
            start.c_str(), _letters.size(), _laidText.size());
    } else if (!stride.thins()) {
        Log::warning(
            "Label \"%s\": more than %zu letters of a text of %zu would be in view at once; only what the "
            "screen shows is laid out",
            start.c_str(), most, _laidText.size());
    } else {
        Log::warning(
            "Label \"%s\": more than %zu letters of a text of %zu would be in view at once; of the "
            "letters too small to read, one line in %zu and one letter in %zu of it are laid out",
            start.c_str(), most, _laidText.size(), stride.lines, stride.letters);
    }
}

// Remakes the letters of a long text when the visible part has left _area or the view has come
// nearer than they were made for. It returns early, keeping the letters, when the visible part
// cannot be found or the label is off the screen.
void Label::followView(const Mat4& transform) {
    const Mat4 nodeToClip =
        Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) * transform;
    Rect shown;
    if (!ViewArea::find(nodeToClip, 0.0f, shown)) return;
    const Rect needed = ViewArea::intersection(shown, _bounds);
    // Off the screen the letters stay as they were.
    if (needed.size.width <= 0.0f || needed.size.height <= 0.0f) return;
    // A pixel of the screen in the node's units, as large as the letters
    // are drawn (a turn does not change it).
    const Vec2 perPixel = ViewArea::unitsPerPixel(nodeToClip, Director::getInstance()->getWinSize());
    const bool nearer = _scale.outgrown(perPixel, Director::getInstance()->getTotalFrames());
    // A nearer view can force new letters even where the area still fits, since some held back
    // earlier may now have room.
    if (!nearer && ViewArea::holds(_area, needed)) return;
    Rect wider;
    if (!ViewArea::find(nodeToClip, VIEW_MARGIN, wider)) return;
    // A quarter of a screen more than is shown, so that small moves stay inside the area and need
    // no new letters.
    _area = ViewArea::intersection(wider, _bounds);
    _screenPart = needed;
    _unitsPerPixel = perPixel;
    makeLetters();
}

Rect Label::getLetterRect(size_t index) const {
    // The index runs over the quads made, not the characters of the text: characters that draw
    // nothing, thinned letters and those outside the area have none.
    if (index >= _letters.size()) return Rect::ZERO;
    const V3F_C4B_T2F_Quad& q = _letters[index].quad;
    return {q.bl.vertices.x, q.bl.vertices.y, q.br.vertices.x - q.bl.vertices.x,
            q.tl.vertices.y - q.bl.vertices.y};
}

// --- look
// ----------------------------------------------------------------------------------------------------

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    // From here on a change of font no longer picks the blend function.
    _blendFuncSet = true;
}

void Label::updateBlendFunc() {
    if (_blendFuncSet) return;
    Texture2D* texture = getTexture();
    _blendFunc = !texture || texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                              : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

Texture2D* Label::getTexture() const {
    return _fontAtlas ? _fontAtlas->getTexture(0) : nullptr;
}

void Label::setAliasTexParameters() {
    // The atlas is shared, so this changes the other labels that draw from it as well.
    if (_fontAtlas) _fontAtlas->setAliasTexParameters();
}

void Label::setAntiAliasTexParameters() {
    if (_fontAtlas) _fontAtlas->setAntiAliasTexParameters();
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer || !_fontAtlas) return;
    // Comes before the test for letters, because it may make the first ones.
    if (!_everyLetter) followView(transform);
    if (_letters.empty()) return;
    // 255 stands for 1, so a displayed opacity of 200 and a text alpha of 128 give 100.
    const uint32_t opacity = static_cast<uint32_t>(getDisplayedOpacity()) * _textColor.a / 255;
    if (opacity == 0) return;
    const Color3B& tint = getDisplayedColor();
    Color4B color(static_cast<uint8_t>(tint.r * _textColor.r / 255),
                  static_cast<uint8_t>(tint.g * _textColor.g / 255),
                  static_cast<uint8_t>(tint.b * _textColor.b / 255), static_cast<uint8_t>(opacity));
    // Decided by the blend function in use, which setBlendFunc may have set, not by the texture. A
    // channel of 200 at opacity 128 becomes 100.
    if (_blendFunc.src == GL_ONE) {
        // Premultiplied: the opacity scales the colour too.
        color.r = static_cast<uint8_t>(color.r * opacity / 255);
        color.g = static_cast<uint8_t>(color.g * opacity / 255);
        color.b = static_cast<uint8_t>(color.b * opacity / 255);
    }
    const float z = getGlobalZOrder();
    int currentPage = -1;
    Texture2D* texture = nullptr;
    for (const Letter& letter : _letters) {
        // Letters of one page in a row share the lookup; -1 makes the first letter count as a
        // change.
        if (letter.page != currentPage) {
            currentPage = letter.page;
            texture = _fontAtlas->getTexture(letter.page);
        }
        // A copy, as _letters stays in the label's units for the next frame and for getLetterRect.
        V3F_C4B_T2F_Quad world = letter.quad;
        for (V3F_C4B_T2F* v : {&world.tl, &world.bl, &world.tr, &world.br}) {
            v->vertices = transformPoint(transform, v->vertices);
            v->colors = color;
        }
        renderer->addQuad(texture, getGLProgramState(), _blendFunc, z, world);
    }
}

}  // namespace engine
