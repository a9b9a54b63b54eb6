/*
 * Makes a colour-only texture and reads it back later: capture stores the callback and queues
 * onCapture, which builds the image and hands it over.
 */
#include "presentation/ParticleRenderTexture.h"

#include <utility>

#include "engine/render/Renderer.h"

engine::RefPtr<ParticleRenderTexture> ParticleRenderTexture::create(int width, int height) {
    engine::RefPtr<ParticleRenderTexture> texture(new ParticleRenderTexture());
    if (!texture->initWithWidthAndHeight(width, height, engine::PixelFormat::RGBA8888, 0)) return nullptr;
    texture->_width = width;
    texture->_height = height;
    return texture;
}

void ParticleRenderTexture::capture(CaptureCallback callback) {
    // There is one callback slot, so a second capture before the first command runs replaces the
    // callback, and both commands then call the newer one.
    _captureCallback = std::move(callback);
    // The texture stays alive until its command has run.
    const engine::RefPtr<ParticleRenderTexture> self(this);
    engine::Renderer::getInstance()->addCustomCommand(getGlobalZOrder(), [self] { self->onCapture(); });
}

void ParticleRenderTexture::onCapture() {
    engine::RefPtr<engine::Image> image = newImage(true);
    if (!image || !_captureCallback) return;
    _captureCallback(image.get(), _node);
}
