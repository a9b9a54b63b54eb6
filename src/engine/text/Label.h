#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTypes.h"
#include "engine/text/FontAtlas.h"
#include "engine/text/LayoutScale.h"
#include "engine/text/LetterBudget.h"
#include "engine/text/TextTypes.h"

namespace engine {

class GLProgramState;
class Texture2D;

// A text node: TrueType fonts (a font file, or a system font name mapped to
// an installed font) or a character map image, with line feeds, word
// wrapping in a width, alignment and an optional fixed box.
//
// Layout: lines are lineHeight apart; letters stand on a baseline ascender
// below their line's top. Without dimensions the content size is the widest
// line by the lines' total height; with dimensions a non-zero width wraps
// the text at spaces (or between CJK characters) and aligns the lines in it,
// and a non-zero height fixes the height and places the block of lines by
// the vertical alignment (text beyond the box is still drawn). The layout is
// redone whenever the text, font or box changes.
//
// Drawing: one quad per visible letter from the shared atlas of its font
// (FontAtlasCache), tinted by the displayed colour times the text colour and
// faded by the displayed opacity times the text colour's alpha; labels of
// one font and size batch into one draw call. Text that is not valid UTF-8
// shows as an empty label (one log line per label).
//
// A text of more than MAX_EVERY_LETTER characters (a script's, which may be
// a million long) has its quads made only for the letters that the screen
// shows and a quarter of a screen around them, found again at each draw that
// shows another part, or a nearer view than it was laid out for when that
// layout left letters out (LayoutScale); before its first draw, for the
// text's start. At once at most as many letters as that part holds in cells
// of the smallest legible type as it is seen (LetterBudget), never fewer
// than MAX_EVERY_LETTER: past them, letters too small to read are thinned to
// about one a cell; of legible ones, those around the screen give way
// first, and then the last lines (letters drawn over each other) are not
// drawn, told once for each text the label is given.
class Label : public Node {
public:
    // Texts up to this many characters have every letter laid out at once.
    static constexpr size_t MAX_EVERY_LETTER = 16384;

    enum class LabelType { TTF, CHARMAP, SYSTEM_FONT };

    static RefPtr<Label> create();
    static RefPtr<Label> create(const std::string& text, const std::string& font, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& font,
                                              float fontSize, const Size& dimensions = Size::ZERO,
                                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                                              TextVAlignment vAlignment = TextVAlignment::TOP);
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFilePath,
                                       float fontSize, const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    static RefPtr<Label> createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       int maxLineWidth = 0);
    static RefPtr<Label> createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                           int startCharMap);
    static RefPtr<Label> createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                           int startCharMap);
    // A character map whose cells are named by a letter layout text (its
    // lines are the rows of the image's grid).
    static RefPtr<Label> createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                           const std::string& letterLayout);

    // Makes the label a TrueType one with the text (false when no font at
    // all can be used).
    virtual bool initWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                             TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    const TTFConfig& getTTFConfig() const { return _ttfConfig; }
    // Character maps; false (the label keeps its font) when the image cannot
    // be loaded or the cell size is below 1.
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& letterLayout);
    // System fonts.
    virtual void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _systemFontName; }
    virtual void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }

    LabelType getLabelType() const { return _labelType; }
    FontAtlas* getFontAtlas() const { return _fontAtlas.get(); }

    // --- text ------------------------------------------------------------------------
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Characters of the text (0 when it is not valid UTF-8).
    int getStringLength() const { return static_cast<int>(_utf32.size()); }
    int getStringNumLines() const { return _numberOfLines; }

    // --- layout ----------------------------------------------------------------------
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    float getWidth() const { return _dimensions.width; }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getHeight() const { return _dimensions.height; }
    // Wraps lines longer than this without fixing the width (0: none).
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }
    // The distance between lines; 0 returns to the font's own.
    void setLineHeight(float lineHeight);
    float getLineHeight() const;
    // Extra space after every letter.
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }

    // --- look --------------------------------------------------------------------------
    // The text's own colour, multiplied with the node colour (TrueType and
    // system fonts; white by default).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    // The texture of the first page (or the character map image).
    Texture2D* getTexture() const;
    // Sampling of every texture of the label's font.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    // Visible letters after the last layout, and their quads in node space
    // (for tests and tools). A long text has those of the part laid out.
    size_t getLetterCount() const { return _letters.size(); }
    Rect getLetterRect(size_t index) const;
    // The part of the node's plane whose letters are laid out (everything
    // for a text of at most MAX_EVERY_LETTER characters).
    const Rect& getLaidOutArea() const { return _area; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Label();

private:
    struct Letter {
        V3F_C4B_T2F_Quad quad;  // positions and texture coordinates
        int page = 0;
    };
    // One line after wrapping: its characters in _laidText, its width and
    // where it starts.
    struct Line {
        size_t begin = 0;
        size_t length = 0;
        float width = 0.0f;
        float x = 0.0f;
    };

    void setFontAtlas(FontAtlas* atlas, LabelType type);
    void updateContent();
    // Wraps the text into _laidText and _lines.
    void layoutLines();
    // Makes the quads of the letters in _area.
    void makeLetters();
    // The letters a layout of _area may make.
    size_t letterBudget() const;
    // The lines that reach into _area (a glyph may stand a line's height
    // past its line): first to last.
    void linesInArea(size_t& first, size_t& last) const;
    // The letters of lines first to last that reach into _area, spread
    // along each line.
    double lettersInArea(size_t first, size_t last) const;
    // Which of the letters of lines first to last a layout of _area under
    // the budget takes.
    LetterBudget::Stride thinning(size_t first, size_t last, size_t budget) const;
    // Narrows _area to what the screen shows of it (the quarter of a screen
    // around it is not seen); true when it did.
    bool keepToTheScreen();
    // Tells once for the text that a layout left letters out.
    void reportBudget(bool refused, bool narrowed, const LetterBudget::Stride& stride, size_t most);
    // Lays a long text out again when the screen shows a part of it that
    // the last layout left out.
    void followView(const Mat4& transform);
    void updateBlendFunc();

    LabelType _labelType = LabelType::SYSTEM_FONT;
    RefPtr<FontAtlas> _fontAtlas;
    TTFConfig _ttfConfig;
    std::string _systemFontName = "Arial";
    float _systemFontSize = 12.0f;

    std::string _text;
    std::u32string _utf32;
    bool _invalidTextReported = false;

    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _dimensions;
    float _maxLineWidth = 0;
    float _lineHeight = 0;  // 0: the font's
    float _additionalKerning = 0;

    Color4B _textColor = Color4B::WHITE;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _blendFuncSet = false;

    std::vector<Letter> _letters;
    int _numberOfLines = 0;
    std::u32string _laidText;
    std::vector<Line> _lines;
    float _top = 0.0f;         // the first line's top
    float _narrowest = 0.0f;   // the smallest step of a drawn letter
    float _meanStep = 0.0f;    // a drawn letter's own advance on average
    bool _everyLetter = true;  // the text is short: every letter laid out
    Rect _bounds;              // where letters can stand
    Rect _area;                // the part laid out
    Rect _screenPart;          // of _area, what the screen shows
    Vec2 _unitsPerPixel{1.0f, 1.0f};
    LayoutScale _scale;
    bool _budgetReported = false;  // for this text
};

}  // namespace engine
