#pragma once

#include <string>

namespace engine {

// Horizontal placement of the lines of a label inside its width.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
// Vertical placement of the block of lines inside a label's height.
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Which glyphs a TrueType atlas renders ahead; every mode renders the
// missing ones on demand, so the choice only moves work earlier.
enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

// How a TrueType label is made: the font file (a path through the search
// paths, or an absolute one) and its size in points. Outline, italics, bold,
// underline, strike-through and distance fields are accepted and not drawn.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.0f;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr;
    bool distanceFieldEnabled = false;
    int outlineSize = 0;
    bool italics = false;
    bool bold = false;
    bool underline = false;
    bool strikethrough = false;

    TTFConfig() = default;
    TTFConfig(const std::string& filePath, float size = 12.0f,
              GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false, int outline = 0,
              bool useItalics = false, bool useBold = false, bool useUnderline = false,
              bool useStrikethrough = false)
        : fontFilePath(filePath),
          fontSize(size),
          glyphs(glyphCollection),
          customGlyphs(customGlyphCollection),
          distanceFieldEnabled(useDistanceField),
          outlineSize(outline),
          italics(useItalics),
          bold(useBold),
          underline(useUnderline),
          strikethrough(useStrikethrough) {}
};

}  // namespace engine
