#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"

// A render texture whose picture can be read back in render order: capture
// queues a command after what was drawn into it so far, and that command
// hands the picture (rows from the top) and the node set here to the
// callback. The callback copies what it keeps: the image goes after it.
class ParticleRenderTexture : public engine::RenderTexture {
public:
    using CaptureCallback = std::function<void(engine::Image*, engine::Node*)>;

    // RGBA8888 without a depth or stencil buffer; null when it cannot be made.
    static engine::RefPtr<ParticleRenderTexture> create(int width, int height);

    // Queues the read-back behind the render commands added before.
    void capture(CaptureCallback callback);

    virtual engine::Node* getNode() const { return _node; }
    virtual void setNode(engine::Node* node) { _node = node; }
    virtual int getWidth() const { return _width; }
    virtual void setWidth(int width) { _width = width; }
    virtual int getHeight() const { return _height; }
    virtual void setHeight(int height) { _height = height; }

protected:
    ParticleRenderTexture() = default;

private:
    void onCapture();

    CaptureCallback _captureCallback;
    int _width = 0;
    int _height = 0;
    engine::Node* _node = nullptr;
};
