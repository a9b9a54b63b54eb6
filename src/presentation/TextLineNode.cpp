#include "presentation/TextLineNode.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/FontData.h"
#include "data/ProjectData.h"
#include "engine/base/Utf8.h"
#include "engine/text/TextTypes.h"
#include "presentation/FontManager.h"

namespace zerv {

namespace {

using engine::Color3B;

// The UTF-8 form of count code points at position i; false when one of them
// cannot be encoded.
bool encode(const std::u32string& text, size_t i, size_t count, std::string& out) {
    return engine::Utf8::fromUtf32(std::u32string_view(text).substr(i, count), out);
}

// A character outside ASCII or a control character: one whose UTF-8 form
// starts with a byte below 32 or 127 read as signed.
bool isZenkakuPoint(char32_t character) {
    return character < 32 || character >= 127;
}

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The size a "\S[content]" tag sets.
int sizeFromTag(const std::string& content, int runningSize, int baseSize) {
    if (content.empty()) return baseSize;
    int number = 0;
    if (content[0] == '+' || content[0] == '-') {
        if (!data::ProjectData::isNumber(std::string_view(content).substr(1), &number))
            return std::max(0, runningSize);
        const int64_t change = content[0] == '+' ? number : -int64_t{number};
        return std::max(0, clampToInt(int64_t{runningSize} + change));
    }
    if (data::ProjectData::isNumber(content, &number)) return number;
    return std::max(0, baseSize);
}

// "#rgb": every digit d stands for d * 17; "#rrggbb": two digits a channel.
Color3B colorFromHex(std::string_view digits) {
    int value = 0;
    if (!data::ProjectData::isHexNumber(digits, &value)) return Color3B::WHITE;
    const auto channel = [&](size_t index, size_t length) {
        int part = 0;
        data::ProjectData::isHexNumber(digits.substr(index * length, length), &part);
        return static_cast<uint8_t>(length == 1 ? part * 17 : part);
    };
    const size_t length = digits.size() / 3;
    return {channel(0, length), channel(1, length), channel(2, length)};
}

// The colour a "\C[content]" tag sets: empty for the text's own colour,
// "#" with 3 or 6 hex digits, or three decimal numbers separated by commas
// (a piece that is not a number counts as 255). Anything else is white.
Color3B colorFromTag(const std::string& content, const Color3B& defaultColor) {
    if (content.empty()) return defaultColor;
    if (content[0] == '#') {
        if (content.size() != 4 && content.size() != 7) return Color3B::WHITE;
        return colorFromHex(std::string_view(content).substr(1));
    }
    const std::vector<std::string> pieces = data::ProjectData::stringSplit(content, ',');
    if (pieces.size() < 3) return Color3B::WHITE;
    uint8_t channels[3];
    for (size_t k = 0; k < 3; ++k) {
        int number = 0;
        channels[k] = data::ProjectData::isNumber(pieces[k], &number)
                          ? static_cast<uint8_t>(std::clamp(number, 0, 255))
                          : uint8_t{255};
    }
    return {channels[0], channels[1], channels[2]};
}

// Image fonts that are not fixed-width draw each letter at the half-width
// or full-width width instead of the cell's: the factor from one to the
// other (0 for cells without width).
float widthFactorOf(const data::FontData* fontData, float cellWidth, char32_t character) {
    if (!fontData || !fontData->getImageFontFlag() || fontData->getFixedWidth()) return 1.0f;
    if (cellWidth <= 0.0f) return 0.0f;
    const int width = isZenkakuPoint(character) ? fontData->getZenkakuWidth() : fontData->getHankakuWidth();
    return static_cast<float>(width) / cellWidth;
}

// The first ']' at or after a position of one line. The walk asks from
// positions that only grow, so one search serves every ask until the
// bracket is passed: unclosed tags cost one pass over the line, not one
// each.
class ClosingBrackets {
public:
    explicit ClosingBrackets(const std::u32string& text) : _text(text) {}
    bool find(size_t from, size_t& position) {
        if (_none) return false;
        if (!_known || _found < from) {
            _found = _text.find(U']', from);
            _known = true;
            if (_found == std::u32string::npos) {
                _none = true;
                return false;
            }
        }
        position = _found;
        return true;
    }

private:
    const std::u32string& _text;
    size_t _found = 0;
    bool _known = false;
    bool _none = false;
};

bool readTag(const std::u32string& text, size_t i, int runningSize, int baseSize, const Color3B& defaultColor,
             ClosingBrackets& brackets, TextLineNode::MarkupTag& tag) {
    if (i + 2 >= text.size()) return false;
    if (text[i] != U'\\' || (text[i + 1] != U'S' && text[i + 1] != U'C') || text[i + 2] != U'[') return false;
    size_t close = 0;
    if (!brackets.find(i + 3, close)) return false;
    std::string content;
    if (!encode(text, i + 3, close - (i + 3), content)) return false;

    tag.kind = static_cast<char>(text[i + 1]);
    if (tag.kind == 'S')
        tag.size = sizeFromTag(content, runningSize, baseSize);
    else
        tag.color = colorFromTag(content, defaultColor);
    tag.next = close + 1;
    return true;
}

// One character to draw, as the walk hands it out.
struct Placed {
    size_t index;  // the position its label belongs to
    char32_t character;
    int size;
    Color3B color;
    float x;
    float width;
    float height;
    float widthFactor;
};

// Walks the positions of a decoded line as the layout does: the markup sets
// the running size and colour, and each character that draws is handed to
// place with its x and measured size. Returns the line's content size.
template <typename Place>
engine::Size walkLine(const std::u32string& points, const data::FontData* fontData, int letterSpace,
                      int baseSize, const Color3B& defaultColor, int& size, Color3B& color,
                      TextLineNode::LetterSizes& sizes, Place&& place) {
    const float cellWidth = FontManager::getInstance()->getImageFontWidth(fontData);
    ClosingBrackets brackets(points);
    float x = 0.0f, tallest = 0.0f, firstWidth = 0.0f;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t start = i;
        char32_t character = points[i];
        if (character == U'\\' && i + 1 < n && points[i + 1] == U'\\') {
            ++i;  // the label belongs to the second backslash's position
        } else {
            TextLineNode::MarkupTag tag;
            if (readTag(points, i, size, baseSize, defaultColor, brackets, tag)) {
                if (tag.kind == 'S') size = tag.size;
                if (tag.kind == 'C') color = tag.color;
                i = tag.next - 1;
                continue;
            }
        }

        const TextLineNode::LetterSize letter = sizes.get(character, fontData, baseSize, size);
        const float widthFactor = widthFactorOf(fontData, cellWidth, character);
        float width = 0.0f, height = 0.0f;
        if (letter.drawn) {
            width = letter.content.width * (letter.scaleX * widthFactor);
            height = letter.content.height * letter.scaleY;
            place(Placed{i, character, size, color, x, width, height, widthFactor});
        }
        // The factor is in the label's scale already and counts once more
        // here, as the game's letter spacing has always been measured.
        x += width * widthFactor;
        if (start == 0) firstWidth = x;
        if (i < n - 1) x += static_cast<float>(letterSpace);
        tallest = std::max(tallest, height);
    }
    return {x > 0.0f ? x : firstWidth, tallest};
}

}  // namespace

engine::RefPtr<TextLineNode> TextLineNode::create(const std::string& text, const data::FontData* fontData,
                                                  int letterSpace, int baseSize,
                                                  const engine::Color3B& defaultColor, int* runningSize,
                                                  engine::Color3B* runningColor) {
    engine::RefPtr<TextLineNode> node(new TextLineNode());
    node->init(text, fontData, letterSpace, baseSize, defaultColor, runningSize, runningColor);
    return node;
}

bool TextLineNode::init(const std::string& text, const data::FontData* fontData, int letterSpace,
                        int baseSize, const engine::Color3B& defaultColor, int* runningSize,
                        engine::Color3B* runningColor) {
    LetterSizes sizes;
    return init(std::string_view(text), fontData, letterSpace, baseSize, defaultColor, runningSize, runningColor,
                sizes, View());
}

bool TextLineNode::init(std::string_view text, const data::FontData* fontData, int letterSpace, int baseSize,
                        const engine::Color3B& defaultColor, int* runningSize, engine::Color3B* runningColor,
                        LetterSizes& sizes, const View& view) {
    FontManager* fonts = FontManager::getInstance();
    removeAllChildren();
    int ownSize = baseSize;
    Color3B ownColor = defaultColor;
    int& size = runningSize ? *runningSize : ownSize;
    Color3B& color = runningColor ? *runningColor : ownColor;

    if (text.empty()) {
        const float tallest = fontData && fontData->getImageFontFlag() ? fonts->getImageFontHeight(fontData) : 0.0f;
        setContentSize({0.0f, tallest});
        return true;
    }
    std::u32string points;
    if (!engine::Utf8::toUtf32(text, points)) {
        setContentSize({0.0f, 0.0f});
        return true;
    }

    // Labels are indexed from the line's start when it is in view, else
    // from the first position in view.
    const bool fromStart = !(view.left > 0.0f);
    size_t first = fromStart ? 0 : SIZE_MAX;
    std::string character;
    size_t drawn = 0;
    const engine::Size content = walkLine(
        points, fontData, letterSpace, baseSize, defaultColor, size, color, sizes, [&](const Placed& p) {
            if (view.stride > 1 && drawn++ % view.stride != view.phase % view.stride) return;
            // A glyph may reach past its advance; its height is the margin.
            if (p.x + p.width + p.height < view.left || p.x - p.height > view.right) return;
            if (view.letters) {
                if (*view.letters == 0) {
                    if (view.refused) *view.refused = true;
                    return;
                }
                --*view.letters;
            }
            if (first == SIZE_MAX) first = p.index;
            encode(std::u32string(1, p.character), 0, 1, character);
            engine::Label* label = placeLabel(p.index - first, character, fontData, baseSize, p.size, p.color, p.x);
            if (label) label->setScaleX(label->getScaleX() * p.widthFactor);
        });
    setContentSize(content);
    return true;
}

engine::Size TextLineNode::measure(std::string_view text, const data::FontData* fontData, int letterSpace,
                                   int baseSize, const engine::Color3B& defaultColor, int* runningSize,
                                   engine::Color3B* runningColor, LetterSizes& sizes, Drawn* drawn) {
    int ownSize = baseSize;
    Color3B ownColor = defaultColor;
    int& size = runningSize ? *runningSize : ownSize;
    Color3B& color = runningColor ? *runningColor : ownColor;
    if (text.empty()) {
        const bool image = fontData && fontData->getImageFontFlag();
        return {0.0f, image ? FontManager::getInstance()->getImageFontHeight(fontData) : 0.0f};
    }
    std::u32string points;
    if (!engine::Utf8::toUtf32(text, points)) return {0.0f, 0.0f};
    return walkLine(points, fontData, letterSpace, baseSize, defaultColor, size, color, sizes,
                    [drawn](const Placed& p) {
                        if (!drawn) return;
                        const float step = p.width * p.widthFactor;
                        ++drawn->count;
                        drawn->steps += step;
                        drawn->narrowest = std::min(drawn->narrowest, step);
                    });
}

TextLineNode::LetterSize TextLineNode::LetterSizes::get(char32_t character, const data::FontData* fontData,
                                                         int baseSize, int size) {
    if (fontData != _fontData || baseSize != _baseSize) {
        _sizes.clear();
        _fontData = fontData;
        _baseSize = baseSize;
    }
    const uint64_t key = (uint64_t{static_cast<uint32_t>(size)} << 32) | character;
    if (auto it = _sizes.find(key); it != _sizes.end()) return it->second;
    if (_sizes.size() >= MAX_KEPT) _sizes.clear();

    LetterSize measured;
    std::string text;
    if (encode(std::u32string(1, character), 0, 1, text)) {
        const engine::RefPtr<engine::Label> label =
            FontManager::getInstance()->createOrSetWithFontData(text, fontData, baseSize, size);
        if (label) {
            measured.drawn = true;
            measured.content = label->getContentSize();
            measured.scaleX = label->getScaleX();
            measured.scaleY = label->getScaleY();
        }
    }
    _sizes.emplace(key, measured);
    return measured;
}

engine::Label* TextLineNode::placeLabel(size_t index, const std::string& character,
                                        const data::FontData* fontData, int baseSize, int size,
                                        const engine::Color3B& color, float x) {
    FontManager* fonts = FontManager::getInstance();
    engine::Label* label = nullptr;
    if (index < _nodeList.size()) {
        engine::RefPtr<engine::Label> reused =
            fonts->createOrSetWithFontData(character, fontData, baseSize, size, _nodeList[index].get());
        label = reused.get();
    } else {
        engine::RefPtr<engine::Label> made =
            fonts->createOrSetWithFontData(character, fontData, baseSize, size);
        if (made) _nodeList.push_back(made);
        label = made.get();
    }
    if (!label) return nullptr;
    addChild(label);
    label->setColor(color);
    label->setAnchorPoint({0.0f, 1.0f});
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setPosition(x, 0.0f);
    return label;
}

bool TextLineNode::isZenkaku(std::string_view character) {
    if (character.empty()) return false;
    const auto first = static_cast<int8_t>(character[0]);
    return first < 32 || first == 127;
}

bool TextLineNode::parseMarkupTag(const std::u32string& text, size_t i, int runningSize, int baseSize,
                                  const engine::Color3B& defaultColor, MarkupTag& tag) {
    ClosingBrackets brackets(text);
    return readTag(text, i, runningSize, baseSize, defaultColor, brackets, tag);
}

bool TextLineNode::findClosingBracket(const std::u32string& text, size_t from, size_t& position) {
    std::string one;
    for (size_t j = from; j < text.size(); ++j) {
        if (!encode(text, j, 1, one)) return false;
        if (one == "]") {
            position = j;
            return true;
        }
    }
    return false;
}

}  // namespace zerv
