/*
 * Sets up a coloured rectangle and hands its drawing to a function shared by all layers of this
 * type. Each create path ends in the three-argument initWithColor, with transparent black and the
 * window size as defaults.
 */
#include "engine/core/LayerColor.h"

#include <atomic>

#include "engine/core/Director.h"

namespace engine {

namespace {
std::atomic<LayerColor::DrawFunction> s_drawFunction{nullptr};
}

RefPtr<LayerColor> LayerColor::create() {
    RefPtr<LayerColor> layer(new LayerColor());
    return layer->init() ? layer : nullptr;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    RefPtr<LayerColor> layer(new LayerColor());
    return layer->initWithColor(color) ? layer : nullptr;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    RefPtr<LayerColor> layer(new LayerColor());
    return layer->initWithColor(color, width, height) ? layer : nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would dispatch back to this class and recurse. It
    // also sets the window size, so the requested size must be applied afterwards.
    if (!Layer::init()) return false;
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    updateColor();
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Loading the pointer once means the value tested is the value called, even if another thread
    // replaces it.
    if (DrawFunction function = s_drawFunction.load()) function(*this, renderer, transform, flags);
}

void LayerColor::setDrawFunction(DrawFunction function) { s_drawFunction.store(function); }

LayerColor::DrawFunction LayerColor::getDrawFunction() { return s_drawFunction.load(); }

}  // namespace engine
