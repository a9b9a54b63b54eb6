#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/core/Layer.h"

namespace engine {

// A layer filled with one colour. The colour and opacity are the node's own
// (cascading like any node); the rectangle is (0, 0)-(content size).
//
// Drawing needs the GL renderer, which lives in the render library: that
// library registers a draw function once (setDrawFunction) and draw()
// forwards to it. Without one (logic tests) nothing is drawn.
class LayerColor : public Layer {
public:
    using DrawFunction = void (*)(LayerColor& layer, Renderer* renderer, const Mat4& transform, uint32_t flags);

    static RefPtr<LayerColor> create();
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
    void changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    // The colour of the fill with the displayed opacity, as drawn.
    Color4B getDisplayedColor4B() const { return {_displayedColor, _displayedOpacity}; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    static void setDrawFunction(DrawFunction function);
    static DrawFunction getDrawFunction();

protected:
    LayerColor() = default;
};

}  // namespace engine
