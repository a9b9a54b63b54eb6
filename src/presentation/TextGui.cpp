#include "presentation/TextGui.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string_view>

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "data/TextData.h"
#include "data/TextTagExpander.h"
#include "engine/base/Log.h"
#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/text/ViewArea.h"
#include "presentation/FontManager.h"
#include "scene/Scene.h"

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
    _shown = {};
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

void TextGui::setLineNodeList(std::vector<engine::RefPtr<TextLineNode>> list) {
    // Which line each shows is not known: a scrolled layout lays out anew.
    _shown.lines.assign(list.size(), SIZE_MAX);
    _shown.xs.assign(list.size(), 0.0f);
    _shown.nodes = std::move(list);
}

void TextGui::layoutFitted(Target target, const std::string& text, int letterSpace, int lineSpace,
                           float width, float height, int marginX, int marginY) {
    _letterSpace = letterSpace;
    _lineSpace = lineSpace;
    startText(text);
    if (text.empty()) {
        _lines.clear();
        clear(target);
        return;
    }
    const Block block = measureLines();
    if (block.maxWidth <= 0.0f || block.totalHeight <= 0.0f) {
        clear(target);
        return;
    }
    _realHeight = static_cast<int>(std::min(block.totalHeight, static_cast<float>(INT_MAX / 2)));

    float w = (width > 0.0f ? width : block.maxWidth) - 2.0f * static_cast<float>(marginX);
    float h = (height > 0.0f ? height : block.totalHeight) - 2.0f * static_cast<float>(marginY);
    if (w <= 0.0f || h <= 0.0f) {
        clear(target);
        return;
    }
    if ((w > MAX_BOX_SIDE || h > MAX_BOX_SIDE) && !_boxReported) {
        _boxReported = true;
        engine::Log::warning("text \"%.40s\": a box of %.0f x %.0f is shown up to %.0f a side", _text.c_str(),
                             static_cast<double>(w), static_cast<double>(h),
                             static_cast<double>(MAX_BOX_SIDE));
    }
    w = raiseToEven(std::min(w, MAX_BOX_SIDE));
    h = raiseToEven(std::min(h, MAX_BOX_SIDE));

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
    _scrolled = false;
    _unitsPerPixel = engine::Vec2(1.0f, 1.0f);
    _area = engine::Rect(0.0f, 0.0f, w, h);
    _screenPart = _area;
    if (_followsView) _area = firstArea(target, _unitsPerPixel, _screenPart);
    placeFitted(target);
}

void TextGui::placeFitted(Target target) {
    // The lines in view take the line nodes there are, in order.
    beginLines(target);
    const float hf = 0.5f - lineAlign;
    const float t = 0.5f - alignY;
    const float y = std::round(t * _height + (1.0f - t) * static_cast<float>(_realHeight));
    const auto xOf = [this, hf](const LineMetrics& line) { return std::round((_width - line.width) * hf); };
    const auto topOf = [](float top) { return top; };
    Budget budget = budgetFor(y, xOf, topOf);
    if (keepToTheScreen(budget)) {
        budget = budgetFor(y, xOf, topOf);
        budget.narrowed = true;
    }
    std::vector<LaidLine> laid;
    forEachLineTaken(y, xOf, topOf, budget, [&](size_t j, float x, float top) {
        const size_t next = laid.size();
        engine::RefPtr<TextLineNode> node = next < _shown.nodes.size() ? _shown.nodes[next] : newLineNode();
        if (layOutLine(node.get(), j, x, budget)) laid.push_back({std::move(node), j, x, top});
    });
    endLayout(target, showInLineOrder(target, std::move(laid)), budget);
}

// --- a followed view ---------------------------------------------------------------------------------

namespace {

// What is laid out around the screen, in screens on each side.
constexpr float VIEW_MARGIN = 0.25f;

}  // namespace

engine::Vec2 TextGui::unitsPerPixelNow() const {
    // Through the first camera that draws this node, as the scene stands
    // now (a zoom, a scaled parent); outside a scene, its own scale.
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    for (const engine::Camera* camera : engine::Camera::getCameras(getScene())) {
        if (!camera->isVisible() || !(getCameraMask() & static_cast<unsigned short>(camera->getCameraFlag())))
            continue;
        const engine::Mat4 nodeToClip = camera->getViewProjectionMatrix() * getNodeToWorldTransform();
        engine::Rect shown;
        if (!engine::ViewArea::find(nodeToClip, 0.0f, shown)) break;
        return engine::ViewArea::unitsPerPixel(nodeToClip, screen);
    }
    return engine::Vec2(1.0f / std::max(std::abs(getScaleX()), 1e-6f),
                        1.0f / std::max(std::abs(getScaleY()), 1e-6f));
}

engine::Rect TextGui::firstArea(Target target, engine::Vec2& unitsPerPixel, engine::Rect& screenPart) const {
    // Until a draw shows where the box stands (the node may not stand where
    // it will be drawn yet): a screen and a half at the scale the node is
    // shown at. A box it holds is laid out whole, wherever the screen
    // shows it; a larger one around the node's origin. The screen itself
    // is taken to stand around the node's origin.
    const engine::Rect box(0.0f, 0.0f, _width, _height);
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 perPixel = unitsPerPixelNow();
    unitsPerPixel = perPixel;
    // Every target is centred on the box.
    const engine::Node* shown = this->target(target);
    const engine::Vec2 origin = shown ? shown->getPosition() : engine::Vec2::ZERO;
    // The node's origin in the box's coordinates.
    const float cx = _width * 0.5f - origin.x, cy = _height * 0.5f - origin.y;
    const auto around = [cx, cy, &box](float halfW, float halfH) {
        return engine::ViewArea::intersection(
            engine::Rect(cx - halfW, cy - halfH, 2.0f * halfW, 2.0f * halfH), box);
    };
    screenPart = around(screen.width * 0.5f * perPixel.x, screen.height * 0.5f * perPixel.y);
    const float halfW = screen.width * (0.5f + VIEW_MARGIN) * perPixel.x,
                halfH = screen.height * (0.5f + VIEW_MARGIN) * perPixel.y;
    if (_width <= 2.0f * halfW && _height <= 2.0f * halfH) return box;
    return around(halfW, halfH);
}

void TextGui::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    if (_followsView && isVisible()) followView(parentTransform);
    Node::visit(renderer, parentTransform, parentFlags);
}

bool TextGui::shownTarget(Target& target, engine::Mat4& boxToNode) const {
    if (_baseNode && _baseNode->getParent() == this) {
        target = Target::BaseNode;
        boxToNode = _baseNode->getNodeToParentTransform();
        return true;
    }
    target = Target::RenderTexture;
    if (isDrawnStraight()) {
        boxToNode = _straightClip->getNodeToParentTransform() * _straightNode->getNodeToParentTransform();
        return true;
    }
    const engine::Sprite* sprite = _renderTex ? _renderTex->getSprite() : nullptr;
    if (!sprite || _renderTex->getParent() != this || _width <= 0.0f || _height <= 0.0f) return false;
    // The texture's rows start at the box's bottom and its sprite is
    // flipped to show them so: the box's (x, y) is the sprite's own (x, y),
    // in the sprite's units should they not be the texture's pixels.
    const engine::Size& shown = sprite->getContentSize();
    const engine::Mat4 pixels = engine::Mat4::createScale(shown.width / _width, shown.height / _height, 1.0f);
    boxToNode = _renderTex->getNodeToParentTransform() * sprite->getNodeToParentTransform() * pixels;
    return true;
}

void TextGui::followView(const engine::Mat4& parentTransform) {
    Target target = Target::BaseNode;
    engine::Mat4 boxToNode;
    if (_lines.empty() || !isVisitableByVisitingCamera() || !shownTarget(target, boxToNode)) return;
    const engine::Mat4 boxToClip =
        engine::Director::getInstance()->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) *
        parentTransform * getNodeToParentTransform() * boxToNode;
    const engine::Rect box(0.0f, 0.0f, _width, _height);
    engine::Rect shown;
    if (!engine::ViewArea::find(boxToClip, 0.0f, shown)) return;
    const engine::Rect needed = engine::ViewArea::intersection(shown, box);
    // Off the screen the lines stay as they were.
    if (needed.size.width <= 0.0f || needed.size.height <= 0.0f) return;
    // A pixel of the screen in the box's units, as large as the letters are
    // drawn (a turn does not change it).
    const engine::Vec2 perPixel =
        engine::ViewArea::unitsPerPixel(boxToClip, engine::Director::getInstance()->getWinSize());
    const bool nearer = _scale.outgrown(perPixel, engine::Director::getInstance()->getTotalFrames());
    if (!nearer && engine::ViewArea::holds(_area, needed)) return;

    engine::Rect wider;
    if (!engine::ViewArea::find(boxToClip, VIEW_MARGIN, wider)) return;
    _viewArea = engine::ViewArea::intersection(wider, box);
    _viewScreenPart = needed;
    _viewUnitsPerPixel = perPixel;
    _viewFound = true;
    // A scrolled layout, made at each frame, takes it at the next.
    if (_scrolled) return;
    _area = _viewArea;
    _screenPart = _viewScreenPart;
    _unitsPerPixel = _viewUnitsPerPixel;
    // The render texture is drawn again now, before its sprite is.
    if (target == Target::BaseNode) _baseNode->removeAllChildren();
    placeFitted(target);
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
        startText(text);
        _shown = {};
        _viewFound = false;
        releaseTarget(target);
        removeAllChildren();
        if (text.empty()) {
            _lines.clear();
            return;
        }
        block = measureLines();
    }
    if (block.maxWidth <= 0.0f || block.totalHeight <= 0.0f || w <= 0.0f || h <= 0.0f) return;

    if (engine::Node* existing = this->target(target)) {
        if (target == Target::BaseNode) existing->removeAllChildren();
    } else if (!makeTarget(target, w, h)) {
        return;
    }
    // What a draw found belongs to this box as a scrolled layout places it.
    if (_height != h || _width != w || !_scrolled) _viewFound = false;
    _height = h;
    _width = w;
    this->target(target)->setPosition(placeAlong(alignX, w, marginX),
                                      placeAlong(alignY, block.totalHeight, marginY));
    _scrolled = true;
    _area = engine::Rect(0.0f, 0.0f, w, h);
    _screenPart = _area;
    _unitsPerPixel = engine::Vec2(1.0f, 1.0f);
    if (_followsView) {
        // Made again at each frame: the part of the box the last draw found
        // on the screen. Until a draw finds it, what the first layout takes,
        // kept as if a draw had found it: the same part at each frame while
        // it holds what the screen shows (at each frame of a zoom the part
        // would be another, and every line in it laid out anew).
        if (!_viewFound) {
            _viewArea = firstArea(target, _viewUnitsPerPixel, _viewScreenPart);
            _viewFound = true;
        }
        _area = engine::ViewArea::intersection(_viewArea, _area);
        _screenPart = engine::ViewArea::intersection(_viewScreenPart, _area);
        _unitsPerPixel = _viewUnitsPerPixel;
    }

    // The lines still in view keep their nodes; lines coming into view get
    // new ones and lines gone out of it let theirs go.
    beginLines(target);
    const float shift = (h - fittedSize.height) * 0.5f;
    const float hf = 0.5f - lineAlign;
    const auto xOf = [&](const LineMetrics& line) {
        return (w - fittedSize.width) * (0.5f - alignX) + (block.maxWidth - line.width) * hf;
    };
    const auto topOf = [shift, offset](float y) { return y + shift + offset; };
    Budget budget = budgetFor(block.totalHeight, xOf, topOf);
    if (keepToTheScreen(budget)) {
        budget = budgetFor(block.totalHeight, xOf, topOf);
        budget.narrowed = true;
    }
    // Lines laid out for another part, or thinned otherwise, have other
    // letters in it.
    const bool sameLayout = _area == _scrolledArea && _unitsPerPixel == _scrolledUnitsPerPixel &&
                            budget.stride == _scrolledStride;
    _scrolledArea = _area;
    _scrolledUnitsPerPixel = _unitsPerPixel;
    _scrolledStride = budget.stride;
    std::vector<LaidLine> laid;
    forEachLineTaken(block.totalHeight, xOf, topOf, budget, [&](size_t j, float x, float top) {
        const size_t kept = static_cast<size_t>(
            std::lower_bound(_shown.lines.begin(), _shown.lines.end(), j) - _shown.lines.begin());
        engine::RefPtr<TextLineNode> node;
        bool ready = false;
        if (kept < _shown.lines.size() && _shown.lines[kept] == j) {
            node = _shown.nodes[kept];
            const size_t letters = node->getChildrenCount();
            // A line laid out for another x has other letters in view.
            ready = sameLayout && _shown.xs[kept] == x && letters <= budget.letters && budget.lines > 0;
            if (ready) {
                budget.letters -= letters;
                --budget.lines;
            }
        } else {
            node = newLineNode();
        }
        if (ready || layOutLine(node.get(), j, x, budget)) laid.push_back({std::move(node), j, x, top});
    });
    endLayout(target, showInLineOrder(target, std::move(laid)), budget);
}

void TextGui::showLineAt(Target target, ShownLines& shown, engine::RefPtr<TextLineNode> node, size_t line,
                         float x, float top) {
    node->setPosition(x, top + _lines[line].height);
    showLine(target, node.get());
    shown.nodes.push_back(std::move(node));
    shown.lines.push_back(line);
    shown.xs.push_back(x);
}

TextGui::ShownLines TextGui::showInLineOrder(Target target, std::vector<LaidLine> laid) {
    std::sort(laid.begin(), laid.end(), [](const LaidLine& a, const LaidLine& b) { return a.line < b.line; });
    ShownLines shown;
    for (LaidLine& line : laid) showLineAt(target, shown, std::move(line.node), line.line, line.x, line.top);
    return shown;
}

void TextGui::endLayout(Target target, ShownLines shown, const Budget& budget) {
    _shown = std::move(shown);
    endLines(target);
    setContentSize(engine::Size(_width, _height));
    // A nearer view has fewer letters in view, and more of them legible.
    const bool whole = !budget.overflows && !budget.narrowed && !budget.refused;
    _scale.laidOut(_unitsPerPixel, whole, budget.stride.thins() ? budget.legibleScale : 0.0);
    reportBudget(budget);
}

// --- lines -----------------------------------------------------------------------------------------

std::vector<std::string> TextGui::splitLines(const std::string& text) {
    std::vector<std::string> lines;
    forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TextGui::Block TextGui::measureLines() {
    // Windows cut their texts before (saying which); any other text is cut
    // here.
    std::string_view text(_text);
    if (text.size() > MAX_TEXT_LENGTH) {
        engine::Log::warning("text: a text of %zu bytes is shown up to the %zu bytes a window shows",
                             text.size(), MAX_TEXT_LENGTH);
        text = text.substr(0, data::TextTagExpander::cutLength(text, MAX_TEXT_LENGTH));
    }
    _lines.clear();
    _type = {};
    float narrowest = std::numeric_limits<float>::infinity();
    float lowest = std::numeric_limits<float>::infinity();
    _measuredLetterSpace = _letterSpace;
    const int base = baseSize();
    int runningSize = base;
    engine::Color3B runningColor = textColor;
    Block block;
    float firstHeight = 0.0f;
    forEachLine(text, [&](std::string_view words) {
        LineMetrics line;
        line.begin = static_cast<uint32_t>(words.data() - text.data());
        line.length = static_cast<uint32_t>(words.size());
        line.startSize = runningSize;
        line.startColor = runningColor;
        TextLineNode::Drawn drawn;
        const engine::Size size = TextLineNode::measure(words, _fontData.get(), _letterSpace, base, textColor,
                                                        &runningSize, &runningColor, _letterSizes, &drawn);
        narrowest = std::min(narrowest, drawn.narrowest);
        // A line holds at most MAX_TEXT_LENGTH letters.
        line.letters = static_cast<uint32_t>(drawn.count);
        if (drawn.count > 0)
            line.meanStep = static_cast<float>(drawn.steps / static_cast<double>(drawn.count));
        if (size.height > 0.0f) lowest = std::min(lowest, size.height);
        line.width = size.width;
        line.height = size.height;
        block.maxWidth = std::max(block.maxWidth, size.width);
        if (_lines.empty()) firstHeight = size.height;
        block.totalHeight += size.height + static_cast<float>(_lineSpace);
        _lines.push_back(line);
    });
    if (std::isfinite(narrowest)) _type.narrowestStep = narrowest;
    if (std::isfinite(lowest)) _type.lowestLine = lowest;
    if (!_lines.empty()) block.totalHeight -= static_cast<float>(_lineSpace);
    if (block.totalHeight <= 0.0f) block.totalHeight = firstHeight;
    return block;
}

engine::RefPtr<TextLineNode> TextGui::newLineNode() const {
    return TextLineNode::create(std::string(), _fontData.get(), 0, 0, textColor, nullptr, nullptr);
}

bool TextGui::inView(float x, float top, const LineMetrics& line) const {
    const float band = line.height;
    const float bottom = top - line.height;
    return top + band >= _area.getMinY() && bottom - band <= _area.getMaxY() &&
           x + line.width + band >= _area.getMinX() && x - band <= _area.getMaxX();
}

bool TextGui::layOutLine(TextLineNode* node, size_t index, float x, Budget& budget) {
    if (budget.lines == 0) {
        budget.refused = true;
        return false;
    }
    --budget.lines;
    const LineMetrics& line = _lines[index];
    int runningSize = line.startSize;
    engine::Color3B runningColor = line.startColor;
    TextLineNode::View view;
    view.left = _area.getMinX() - x;
    view.right = _area.getMaxX() - x;
    view.letters = &budget.letters;
    view.refused = &budget.refused;
    if (!isLegible(line)) {
        view.stride = budget.stride.letters;
        view.phase = index / budget.stride.lines;
    }
    node->init(std::string_view(_text).substr(line.begin, line.length), _fontData.get(), _measuredLetterSpace,
               baseSize(), textColor, &runningSize, &runningColor, _letterSizes, view);
    node->setAnchorPoint({0.0f, 1.0f});
    return true;
}

template <typename XOf, typename TopOf, typename Visit>
void TextGui::forEachLineInView(float y, XOf&& xOf, TopOf&& topOf, Visit&& visit) const {
    for (size_t j = 0; j < _lines.size(); ++j) {
        const LineMetrics& line = _lines[j];
        const float x = xOf(line);
        const float top = topOf(y);
        if (inView(x, top, line)) visit(j, x, top);
        y -= line.height;
        if (j + 1 < _lines.size()) y -= static_cast<float>(_lineSpace);
    }
}

template <typename XOf, typename TopOf, typename Visit>
void TextGui::forEachLineTaken(float y, XOf&& xOf, TopOf&& topOf, const Budget& budget, Visit&& visit) const {
    for (const bool legible : {true, false}) {
        if ((legible ? budget.demand.lines : budget.demand.smallLines) <= 0.0) continue;
        forEachLineInView(y, xOf, topOf, [&](size_t j, float x, float top) {
            if (isLegible(_lines[j]) == legible && takes(j, budget)) visit(j, x, top);
        });
    }
}

bool TextGui::isLegible(const LineMetrics& line) const {
    // A line without letters is judged by its height alone.
    const double step = line.letters > 0 ? static_cast<double>(line.meanStep) : HUGE_VAL;
    return engine::LetterBudget::legible(line.height, step, _unitsPerPixel);
}

double TextGui::lettersInView(const LineMetrics& line, float x) const {
    if (line.letters == 0) return 0.0;
    if (!(line.width > 0.0f)) return line.letters;
    // Letters spread along the line; a glyph reaches a line's height past
    // its step.
    const double band = line.height;
    const double from = std::max(static_cast<double>(x), _area.getMinX() - band);
    const double to = std::min(static_cast<double>(x) + line.width, _area.getMaxX() + band);
    return std::ceil(line.letters * std::clamp((to - from) / line.width, 0.0, 1.0));
}

bool TextGui::keepToTheScreen(const Budget& budget) {
    if (!budget.cuts || !_followsView) return false;
    const engine::Rect screen = engine::ViewArea::intersection(_screenPart, _area);
    if (screen == _area || screen.size.width <= 0.0f || screen.size.height <= 0.0f) return false;
    _area = screen;
    return true;
}

bool TextGui::takes(size_t index, const Budget& budget) const {
    return !budget.stride.thins() || isLegible(_lines[index]) || index % budget.stride.lines == 0;
}

template <typename XOf, typename TopOf>
TextGui::Budget TextGui::budgetFor(float y, XOf&& xOf, TopOf&& topOf) const {
    using engine::LetterBudget;
    // The laid-out part's cells, seen as it is drawn, and the band of
    // letters reaching in around it.
    const double step = _type.narrowestStep;
    const double pitch = _type.lowestLine;
    Budget budget;
    budget.letters = LetterBudget::letters(LetterBudget::cells(_area, _unitsPerPixel, step, pitch,
                                                               static_cast<double>(LetterBudget::BAND_CELLS)),
                                           MAX_SHOWN_LETTERS);
    budget.lines = MAX_SHOWN_LINES;
    budget.maxLetters = budget.letters;
    budget.maxLines = budget.lines;

    Demand& demand = budget.demand;
    forEachLineInView(y, xOf, topOf, [&](size_t j, float x, float) {
        const LineMetrics& line = _lines[j];
        const double letters = lettersInView(line, x);
        if (isLegible(line)) {
            demand.letters += letters;
            demand.lines += 1.0;
        } else {
            demand.smallLetters += letters;
            demand.smallLines += 1.0;
            const double step = line.letters > 0 ? static_cast<double>(line.meanStep) : HUGE_VAL;
            budget.legibleScale =
                std::max(budget.legibleScale, LetterBudget::legibleScale(line.height, step, _unitsPerPixel));
        }
    });
    const double letters = static_cast<double>(budget.letters), lines = static_cast<double>(budget.lines);
    if (demand.letters + demand.smallLetters <= letters && demand.lines + demand.smallLines <= lines)
        return budget;
    budget.overflows = true;
    budget.cuts = demand.letters > letters || demand.lines > lines;
    // What the legible lines leave, a letter a cell of the part laid out at
    // most: letters drawn smaller than a legible one share a cell's worth
    // of pixels. Past the bound they take none.
    const double room = std::min(LetterBudget::cells(_area, _unitsPerPixel, step, pitch),
                                 letters - std::min(demand.letters, letters));
    const double roomLines = lines - std::min(demand.lines, lines);
    budget.stride = LetterBudget::thinning(demand.smallLetters, demand.smallLines, room,
                                           static_cast<size_t>(std::max(1.0, roomLines)));
    return budget;
}

void TextGui::startText(const std::string& text) {
    if (text != _text) {
        _budgetReported = false;
        _boxReported = false;
    }
    _text = text;
}

void TextGui::reportBudget(const Budget& budget) {
    if ((!budget.overflows && !budget.narrowed) || _budgetReported) return;
    _budgetReported = true;
    const std::string name = nameForLog();
    if (budget.refused || !budget.stride.thins()) {
        engine::Log::warning(
            "%s: more than %zu letters or %zu lines would be in view at once; %s", name.c_str(),
            budget.maxLetters, budget.maxLines,
            budget.refused ? "the rest are not drawn" : "only what the screen shows is laid out");
        return;
    }
    engine::Log::warning(
        "%s: more than %zu letters or %zu lines would be in view at once; of the letters too small to read, "
        "one "
        "line in %zu and one letter in %zu of it are laid out",
        name.c_str(), budget.maxLetters, budget.maxLines, budget.stride.lines, budget.stride.letters);
}

std::string TextGui::nameForLog() const {
    return _name.empty() ? "text \"" + textStart() + "\"" : _name;
}

std::string TextGui::textStart() const {
    // Its first line's first 40 bytes, cut between letters.
    size_t cut = std::min<size_t>(_text.find('\n'), 40);
    while (cut > 0 && cut < _text.size() && (static_cast<unsigned char>(_text[cut]) & 0xC0) == 0x80) --cut;
    return _text.substr(0, cut);
}

std::string TextGui::shownText(const data::ProjectData& project, const data::TextData& text,
                               std::list<int>& usedTextIds) {
    const char* raw = text.getText(nullptr);
    bool cut = false;
    std::string shown = project.getExpandedText(nullptr, raw ? std::string(raw) : std::string(), usedTextIds,
                                                MAX_TEXT_LENGTH, &cut);
    _name = "text " + std::to_string(text.getId()) + " \"" + text.getName() + "\"";
    // Once for each text: its id and its words.
    const size_t told = std::hash<std::string_view>{}(raw ? std::string_view(raw) : std::string_view()) ^
                        (std::hash<uint32_t>{}(text.getId()) * 0x9E3779B97F4A7C15ull);
    if (cut && _cutReported != told) {
        _cutReported = told;
        engine::Log::warning("text %u \"%s\" is longer than the %zu bytes a window shows; it is cut there",
                             text.getId(), text.getName().c_str(), MAX_TEXT_LENGTH);
    }
    return shown;
}

int TextGui::baseSize() const {
    if (!_fontData) return 0;
    if (!_fontData->getImageFontFlag()) return _fontData->getFontSize();
    return static_cast<int>(FontManager::getInstance()->getImageFontHeight(_fontData.get()));
}

// --- targets ---------------------------------------------------------------------------------------

engine::Node* TextGui::target(Target target) const {
    if (target == Target::BaseNode) return _baseNode.get();
    if (_renderTex) return _renderTex.get();
    return isDrawnStraight() ? _straightNode.get() : nullptr;
}

bool TextGui::isDrawnStraight() const {
    // The clipping rectangle goes with the other children when a layout
    // clears them.
    return !_renderTex && _straightClip && _straightNode && _straightClip->getParent() == this;
}

bool TextGui::makeTarget(Target target, float width, float height) {
    if (target == Target::BaseNode) {
        _baseNode = engine::Node::create();
        _baseNode->setContentSize(engine::Size(width, height));
        _baseNode->setAnchorPoint({0.5f, 0.5f});
        addChild(_baseNode.get());
        return true;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const int64_t bytes = engine::RenderTexture::bytesOf(w, h, false);
    SceneBudget* budget = Scene::budgetShownIn(this);
    SceneBudget::Share share;
    if (engine::Image::isSizeAcceptable(w, h) && SceneBudget::lateTextureFits(budget, bytes, share))
        _renderTex = engine::RenderTexture::create(w, h, engine::PixelFormat::RGBA8888);
    if (!_renderTex) {
        if (budget) {
            budget->tellDrawnStraight(SceneBudget::LateTexture::MessageText,
                                      "a message window's text \"" + textStart() + "\"", bytes);
        }
        makeStraightTarget(width, height);
        return true;
    }
    _textureShare = std::move(share);
    addChild(_renderTex.get());
    return true;
}

void TextGui::makeStraightTarget(float width, float height) {
    _straightNode = engine::Node::create();
    _straightNode->setContentSize(engine::Size(width, height));
    _straightNode->setAnchorPoint({0.5f, 0.5f});
    _straightClip = engine::ClippingRectangleNode::create();
    _straightClip->addChild(_straightNode.get());
    addChild(_straightClip.get());
}

void TextGui::releaseTarget(Target target) {
    if (target == Target::BaseNode) {
        _baseNode = nullptr;
        return;
    }
    _renderTex = nullptr;
    _textureShare.release();
    if (_straightClip) _straightClip->removeFromParentAndCleanup(true);
    _straightClip = nullptr;
    _straightNode = nullptr;
}

void TextGui::clear(Target target) {
    releaseTarget(target);
    removeAllChildren();
}

void TextGui::beginLines(Target target) {
    if (target != Target::RenderTexture) return;
    if (!_renderTex) {
        if (_straightNode) _straightNode->removeAllChildren();
        return;
    }
    // Drawn pixel for pixel: the texture's own projection maps the box's
    // coordinates onto its pixels whatever the design resolution.
    _renderTex->setVisible(true);
    _renderTex->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
}

void TextGui::endLines(Target target) {
    if (target != Target::RenderTexture) return;
    if (_renderTex) {
        _renderTex->end();
    } else if (_straightClip && _straightNode) {
        // The box, where the texture's sprite would stand.
        const engine::Size& size = _straightNode->getContentSize();
        const engine::Vec2& at = _straightNode->getPosition();
        _straightClip->setClippingRegion(
            engine::Rect(at.x - size.width * 0.5f, at.y - size.height * 0.5f, size.width, size.height));
    }
}

void TextGui::showLine(Target target, TextLineNode* line) {
    for (const engine::RefPtr<engine::Label>& label : line->getNodeList()) label->setOpacity(textOpacity);
    if (target == Target::RenderTexture && _renderTex) {
        // Drawn while a camera visits the scene when a followed view needs
        // another part: the texture's lines belong to no camera.
        engine::Director* director = engine::Director::getInstance();
        const unsigned short camera = director->getVisitingCameraFlag();
        director->setVisitingCameraFlag(0);
        line->visit(director->getRenderer(), engine::Mat4::IDENTITY, 0);
        director->setVisitingCameraFlag(camera);
        return;
    }
    line->removeFromParentAndCleanup(false);
    this->target(target)->addChild(line);
}

}  // namespace zerv
