#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"
#include "engine/text/Label.h"

namespace zerv {

namespace data {
class FontData;
}

// One line of a shown text as a row of single-character labels, reading the
// text's markup on the way: "\S[size]" changes the font size and "\C[colour]"
// the colour of the characters after it; a doubled backslash shows one
// backslash. The size and colour in force at the line's end are handed back
// to the caller, so a change carries on into the next line of the same text.
//
// Every label hangs from its top-left corner at (x, 0): the glyphs lie below
// the node's origin, from y = -height to 0. The content size is the line's
// width by its tallest character.
//
// The labels stay in the node's label list for as long as the node lives;
// a new layout removes them as children, sets up again the label at each
// position's index and adds back those it uses.
class TextLineNode : public engine::Node {
public:
    // A markup tag read at a position of a decoded line.
    struct MarkupTag {
        char kind = 0;  // 'S' (size) or 'C' (colour)
        int size = 0;
        engine::Color3B color;
        size_t next = 0;  // the position after the closing bracket
    };

    // What the label of one character at one size measures before the
    // width factor: its content size and scale, or nothing drawn.
    struct LetterSize {
        bool drawn = false;
        engine::Size content;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };
    // The sizes of the letters of one font, each taken once from a label
    // made as a line makes it, so that a line is measured without labels.
    class LetterSizes {
    public:
        // At most this many sizes are kept; past it they are taken anew.
        static constexpr size_t MAX_KEPT = 65536;
        LetterSize get(char32_t character, const data::FontData* fontData, int baseSize, int size);

    private:
        const data::FontData* _fontData = nullptr;
        int _baseSize = 0;
        std::unordered_map<uint64_t, LetterSize> _sizes;
    };
    // The part of a line in view, in the line's own x: labels are made only
    // for the characters that reach into it, and at most *letters of them
    // (lowered by those made; *refused is set when one more was wanted).
    // Of a line too small to read only every stride-th drawn character,
    // counted from the line's start, is taken, from the phase-th on (lines
    // thinned alike take other phases, so that their letters do not stand
    // in columns that miss every pixel).
    struct View {
        float left = -std::numeric_limits<float>::infinity();
        float right = std::numeric_limits<float>::infinity();
        size_t* letters = nullptr;
        bool* refused = nullptr;
        size_t stride = 1;
        size_t phase = 0;
    };
    // What measure finds of a line's drawn letters, each's step before
    // letter spacing: how many, their steps summed, and the smallest.
    struct Drawn {
        size_t count = 0;
        double steps = 0.0;
        float narrowest = std::numeric_limits<float>::infinity();
    };

    // runningSize and runningColor are the size and colour in force when the
    // line starts; they receive those in force at its end. baseSize is the
    // text's own size (an empty size tag returns to it; image-font letters
    // are scaled by size / baseSize), defaultColor its own colour.
    static engine::RefPtr<TextLineNode> create(const std::string& text, const data::FontData* fontData,
                                               int letterSpace, int baseSize,
                                               const engine::Color3B& defaultColor, int* runningSize,
                                               engine::Color3B* runningColor);
    // Lays the line out (again); always true.
    virtual bool init(const std::string& text, const data::FontData* fontData, int letterSpace, int baseSize,
                      const engine::Color3B& defaultColor, int* runningSize, engine::Color3B* runningColor);
    // The same with labels only for the characters in view; the content
    // size is still the whole line's. Labels are set up again by position
    // counted from the first position in view (the line's start when that
    // is in view).
    bool init(std::string_view text, const data::FontData* fontData, int letterSpace, int baseSize,
              const engine::Color3B& defaultColor, int* runningSize, engine::Color3B* runningColor,
              LetterSizes& sizes, const View& view);
    // The content size init gives the line, and the size and colour carried
    // on, without making a label; drawn, when given, receives what the
    // line's drawn letters take.
    static engine::Size measure(std::string_view text, const data::FontData* fontData, int letterSpace,
                                int baseSize, const engine::Color3B& defaultColor, int* runningSize,
                                engine::Color3B* runningColor, LetterSizes& sizes, Drawn* drawn = nullptr);

    const std::vector<engine::RefPtr<engine::Label>>& getNodeList() const { return _nodeList; }
    void setNodeList(std::vector<engine::RefPtr<engine::Label>> list) { _nodeList = std::move(list); }

    // Full-width: every character outside ASCII and the control characters
    // (first byte, read as signed, below 32 or 127).
    static bool isZenkaku(std::string_view character);

    // Reads a "\S[...]" or "\C[...]" tag starting at position i; false when
    // there is none (an unclosed tag is ordinary text).
    static bool parseMarkupTag(const std::u32string& text, size_t i, int runningSize, int baseSize,
                               const engine::Color3B& defaultColor, MarkupTag& tag);
    // The first ']' at or after from; false when there is none.
    static bool findClosingBracket(const std::u32string& text, size_t from, size_t& position);

protected:
    TextLineNode() = default;

private:
    // The label of one character at position index, placed at x, or null
    // when the size draws nothing.
    engine::Label* placeLabel(size_t index, const std::string& character, const data::FontData* fontData,
                              int baseSize, int size, const engine::Color3B& color, float x);

    std::vector<engine::RefPtr<engine::Label>> _nodeList;
};

}  // namespace zerv
