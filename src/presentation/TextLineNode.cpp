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
float widthFactorOf(const data::FontData* fontData, float cellWidth, const std::string& character) {
    if (!fontData || !fontData->getImageFontFlag() || fontData->getFixedWidth()) return 1.0f;
    if (cellWidth <= 0.0f) return 0.0f;
    const int width =
        TextLineNode::isZenkaku(character) ? fontData->getZenkakuWidth() : fontData->getHankakuWidth();
    return static_cast<float>(width) / cellWidth;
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
    FontManager* fonts = FontManager::getInstance();
    removeAllChildren();
    int ownSize = baseSize;
    Color3B ownColor = defaultColor;
    int& size = runningSize ? *runningSize : ownSize;
    Color3B& color = runningColor ? *runningColor : ownColor;

    float x = 0.0f, tallest = 0.0f, firstWidth = 0.0f;
    if (text.empty()) {
        if (fontData && fontData->getImageFontFlag()) tallest = fonts->getImageFontHeight(fontData);
        setContentSize({0.0f, tallest});
        return true;
    }
    std::u32string points;
    if (!engine::Utf8::toUtf32(text, points)) {
        setContentSize({0.0f, 0.0f});
        return true;
    }

    const float cellWidth = fonts->getImageFontWidth(fontData);
    const size_t n = points.size();
    std::string pair, character;
    for (size_t i = 0; i < n; ++i) {
        const size_t start = i;
        if (!encode(points, i, std::min<size_t>(2, n - i), pair)) continue;
        if (pair == "\\\\") {
            character.assign(1, '\\');
            ++i;  // the label belongs to the second backslash's position
        } else {
            MarkupTag tag;
            if (parseMarkupTag(points, i, size, baseSize, defaultColor, tag)) {
                if (tag.kind == 'S') size = tag.size;
                if (tag.kind == 'C') color = tag.color;
                i = tag.next - 1;
                continue;
            }
            encode(points, i, 1, character);
        }

        engine::Label* label = placeLabel(i, character, fontData, baseSize, size, color, x);
        const float widthFactor = widthFactorOf(fontData, cellWidth, character);
        float width = 0.0f, height = 0.0f;
        if (label) {
            label->setScaleX(label->getScaleX() * widthFactor);
            width = label->getContentSize().width * label->getScaleX();
            height = label->getContentSize().height * label->getScaleY();
        }
        // The factor is in the label's scale already and counts once more
        // here, as the game's letter spacing has always been measured.
        x += width * widthFactor;
        if (start == 0) firstWidth = x;
        if (i < n - 1) x += static_cast<float>(letterSpace);
        tallest = std::max(tallest, height);
    }
    setContentSize({x > 0.0f ? x : firstWidth, tallest});
    return true;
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
    if (i + 2 >= text.size()) return false;
    if (text[i] != U'\\' || (text[i + 1] != U'S' && text[i + 1] != U'C') || text[i + 2] != U'[') return false;
    size_t close = 0;
    if (!findClosingBracket(text, i + 3, close)) return false;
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
