#include "presentation/TextGui.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "presentation/FontManager.h"

namespace zerv {

namespace {

// Boxes have even sizes, so that a box centred on a whole pixel has whole
// edges: 7 becomes 8, 6.2 becomes 8.
float raiseToEven(float size) {
    const float rest = std::fmod(size, 2.0f);
    return rest != 0.0f ? size - rest + 2.0f : size;
}

// Offset of a box from the origin: factor x size, moved a margin further
// away from the origin on the side the factor puts it.
float placeAlong(float factor, float size, int margin) {
    float position = factor * size;
    if (factor > 0.0f) position += static_cast<float>(margin);
    if (factor < 0.0f) position -= static_cast<float>(margin);
    return position;
}

}  // namespace

// --- life cycle ----------------------------------------------------------------------------------

engine::RefPtr<TextGui> TextGui::create(int fontId, const engine::Color3B& color, uint8_t opacity) {
    engine::RefPtr<TextGui> gui(new TextGui());
    return gui->init(fontId, color, opacity) ? gui : nullptr;
}

bool TextGui::init(int fontId, const engine::Color3B& color, uint8_t opacity) {
    textColor = color;
    textOpacity = opacity;
    lineAlign = 0.5f;
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    data::FontData* font =
        project && fontId >= 0 ? project->getFontData(static_cast<uint32_t>(fontId)) : nullptr;
    if (!font) {
        engine::Log::warning("text: the project has no font %d", fontId);
        return false;
    }
    _fontData = font;
    _lineNodeList.clear();
    return true;
}

void TextGui::setAlign(float x, float y) {
    alignX = x;
    alignY = y;
    lineAlign = x;
}

// --- the four layouts ------------------------------------------------------------------------------

void TextGui::updateText(const std::string& text, int letterSpace, int lineSpace, float width, float height,
                         int marginX, int marginY) {
    layoutFitted(Target::BaseNode, text, letterSpace, lineSpace, width, height, marginX, marginY);
}

void TextGui::updateTextRender(const std::string& text, int letterSpace, int lineSpace, float width,
                               float height, int marginX, int marginY) {
    layoutFitted(Target::RenderTexture, text, letterSpace, lineSpace, width, height, marginX, marginY);
}

void TextGui::updateText(const std::string& text, int letterSpace, int lineSpace, float width, float height,
                         int marginX, int marginY, float offset) {
    layoutScrolled(Target::BaseNode, text, letterSpace, lineSpace, width, height, marginX, marginY, offset);
}

void TextGui::updateTextRender(const std::string& text, int letterSpace, int lineSpace, float width,
                               float height, int marginX, int marginY, float offset) {
    layoutScrolled(Target::RenderTexture, text, letterSpace, lineSpace, width, height, marginX, marginY,
                   offset);
}

void TextGui::layoutFitted(Target target, const std::string& text, int letterSpace, int lineSpace,
                           float width, float height, int marginX, int marginY) {
    _letterSpace = letterSpace;
    _lineSpace = lineSpace;
    _text = text;
    if (text.empty()) {
        clear(target);
        return;
    }
    const Block block = layoutLines(text, true);
    if (block.maxWidth <= 0.0f || block.totalHeight <= 0.0f) {
        clear(target);
        return;
    }
    _realHeight = static_cast<int>(block.totalHeight);

    float w = (width > 0.0f ? width : block.maxWidth) - 2.0f * static_cast<float>(marginX);
    float h = (height > 0.0f ? height : block.totalHeight) - 2.0f * static_cast<float>(marginY);
    if (w <= 0.0f || h <= 0.0f) {
        clear(target);
        return;
    }
    w = raiseToEven(w);
    h = raiseToEven(h);

    // The target stays while the box keeps its size.
    if (_width == w && _height == h && this->target(target)) {
        if (target == Target::BaseNode) _baseNode->removeAllChildren();
    } else {
        releaseTarget(target);
        removeAllChildren();
        if (!makeTarget(target, w, h)) return;
        _width = w;
        _height = h;
        fittedSize = engine::Size(w, h);
    }
    this->target(target)->setPosition(placeAlong(alignX, w, marginX), placeAlong(alignY, h, marginY));

    beginLines(target);
    const float hf = 0.5f - lineAlign;
    const float t = 0.5f - alignY;
    float y = std::round(t * h + (1.0f - t) * static_cast<float>(_realHeight));
    for (size_t j = 0; j < _lineNodeList.size(); ++j) {
        TextLineNode* line = _lineNodeList[j].get();
        const engine::Size& size = line->getContentSize();
        line->setPosition(std::round((w - size.width) * hf), y + size.height);
        showLine(target, line);
        y -= size.height;
        if (j + 1 < _lineNodeList.size()) y -= static_cast<float>(lineSpace);
    }
    endLines(target);
    setContentSize(engine::Size(_width, _height));
}

void TextGui::layoutScrolled(Target target, const std::string& text, int letterSpace, int lineSpace,
                             float width, float height, int marginX, int marginY, float offset) {
    _letterSpace = letterSpace;
    _lineSpace = lineSpace;
    const float w = width - 2.0f * static_cast<float>(marginX);
    const float h = height - 2.0f * static_cast<float>(marginY);
    // The box is kept at its size after the margins, so a target of the same
    // box survives from frame to frame.
    if ((_width != w || _height != h) && this->target(target)) {
        removeChild(this->target(target));
        releaseTarget(target);
    }

    Block block;
    if (text == _text) {
        block.maxWidth = fittedSize.width;
        block.totalHeight = fittedSize.height;
    } else {
        _text = text;
        _lineNodeList.clear();
        releaseTarget(target);
        removeAllChildren();
        if (text.empty()) return;
        block = layoutLines(text, false);
    }
    if (block.maxWidth <= 0.0f || block.totalHeight <= 0.0f || w <= 0.0f || h <= 0.0f) return;

    if (engine::Node* existing = this->target(target)) {
        if (target == Target::BaseNode) existing->removeAllChildren();
    } else if (!makeTarget(target, w, h)) {
        return;
    }
    _height = h;
    _width = w;
    this->target(target)->setPosition(placeAlong(alignX, w, marginX),
                                      placeAlong(alignY, block.totalHeight, marginY));

    beginLines(target);
    const float shift = (h - fittedSize.height) * 0.5f;
    const float hf = 0.5f - lineAlign;
    float y = block.totalHeight;
    for (size_t j = 0; j < _lineNodeList.size(); ++j) {
        TextLineNode* line = _lineNodeList[j].get();
        const engine::Size& size = line->getContentSize();
        const float x = (w - fittedSize.width) * (0.5f - alignX) + (block.maxWidth - size.width) * hf;
        line->setPosition(x, size.height + y + shift + offset);
        showLine(target, line);
        y -= size.height;
        if (j + 1 < _lineNodeList.size()) y -= static_cast<float>(lineSpace);
    }
    endLines(target);
    setContentSize(engine::Size(_width, _height));
}

// --- lines -----------------------------------------------------------------------------------------

std::vector<std::string> TextGui::splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TextGui::Block TextGui::layoutLines(const std::string& text, bool reuse) {
    const std::vector<std::string> lines = splitLines(text);
    const int base = baseSize();
    int runningSize = base;
    engine::Color3B runningColor = textColor;
    Block block;
    float firstHeight = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLineNode* line = nullptr;
        if (reuse && i < _lineNodeList.size()) {
            line = _lineNodeList[i].get();
            line->init(lines[i], _fontData.get(), _letterSpace, base, textColor, &runningSize, &runningColor);
        } else {
            engine::RefPtr<TextLineNode> made = TextLineNode::create(
                lines[i], _fontData.get(), _letterSpace, base, textColor, &runningSize, &runningColor);
            _lineNodeList.push_back(made);
            line = made.get();
        }
        line->setAnchorPoint({0.0f, 1.0f});
        const engine::Size& size = line->getContentSize();
        block.maxWidth = std::max(block.maxWidth, size.width);
        if (i == 0) firstHeight = size.height;
        block.totalHeight += size.height + static_cast<float>(_lineSpace);
    }
    if (!lines.empty()) block.totalHeight -= static_cast<float>(_lineSpace);
    if (_lineNodeList.size() > lines.size()) _lineNodeList.resize(lines.size());
    if (block.totalHeight <= 0.0f) block.totalHeight = firstHeight;
    return block;
}

int TextGui::baseSize() const {
    if (!_fontData) return 0;
    if (!_fontData->getImageFontFlag()) return _fontData->getFontSize();
    return static_cast<int>(FontManager::getInstance()->getImageFontHeight(_fontData.get()));
}

// --- targets ---------------------------------------------------------------------------------------

engine::Node* TextGui::target(Target target) const {
    return target == Target::BaseNode ? _baseNode.get() : static_cast<engine::Node*>(_renderTex.get());
}

bool TextGui::makeTarget(Target target, float width, float height) {
    if (target == Target::BaseNode) {
        _baseNode = engine::Node::create();
        _baseNode->setContentSize(engine::Size(width, height));
        _baseNode->setAnchorPoint({0.5f, 0.5f});
        addChild(_baseNode.get());
        return true;
    }
    _renderTex = engine::RenderTexture::create(static_cast<int>(width), static_cast<int>(height),
                                               engine::PixelFormat::RGBA8888);
    if (!_renderTex) {
        engine::Log::warning("text: no render texture of %dx%d for the text", static_cast<int>(width),
                             static_cast<int>(height));
        return false;
    }
    addChild(_renderTex.get());
    return true;
}

void TextGui::releaseTarget(Target target) {
    if (target == Target::BaseNode)
        _baseNode = nullptr;
    else
        _renderTex = nullptr;
}

void TextGui::clear(Target target) {
    releaseTarget(target);
    removeAllChildren();
}

void TextGui::beginLines(Target target) {
    if (target != Target::RenderTexture) return;
    // Drawn pixel for pixel: the texture's own projection maps the box's
    // coordinates onto its pixels whatever the design resolution.
    _renderTex->setVisible(true);
    _renderTex->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
}

void TextGui::endLines(Target target) {
    if (target != Target::RenderTexture) return;
    _renderTex->end();
}

void TextGui::showLine(Target target, TextLineNode* line) {
    for (const engine::RefPtr<engine::Label>& label : line->getNodeList()) label->setOpacity(textOpacity);
    if (target == Target::BaseNode) {
        line->removeFromParentAndCleanup(false);
        _baseNode->addChild(line);
    } else {
        line->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY, 0);
    }
}

}  // namespace zerv
