/*
 * Paints the picture of one light setting on the CPU and uploads it as an RGBA texture. create
 * runs init, which sizes the buffer with textureSize, fills it pixel by pixel in createTexture and
 * stores the setting only once the upload has worked. checkSameTexture later compares that stored
 * setting with another one, so that equal lights can use one texture.
 */
#include "scene/ViewportLightTexture.h"

#include <algorithm>
#include <cmath>

#include "collision/PolygonShape.h"
#include "data/Timer.h"
#include "engine/base/Log.h"
#include "engine/base/Vec2.h"
#include "engine/render/GL.h"
#include "engine/render/GLContext.h"

namespace zerv {
namespace {

// Without a context the limit cannot be asked; every GL 3.3 context takes
// this much.
constexpr int FALLBACK_MAX_SIDE = 8192;

}  // namespace

engine::RefPtr<ViewportLightTexture> ViewportLightTexture::create(data::ObjectViewportLightSettingData* setting) {
    engine::RefPtr<ViewportLightTexture> texture(new ViewportLightTexture());
    return texture->init(setting) ? texture : nullptr;
}

int ViewportLightTexture::maxTextureSide() {
    // The GL limit can be read only with a context current on the calling thread. A result of 0 or
    // less also ends in the fallback.
    if (engine::GLContext::isActive() && engine::GLContext::isContextThread()) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        if (size > 0) return size;
    }
    return FALLBACK_MAX_SIDE;
}

void ViewportLightTexture::textureSize(const data::ObjectViewportLightSettingData& setting, int& width,
                                       int& height) {
    const double sx = setting.getScaleX() * 0.01;
    const double sy = setting.getScaleY() * 0.01;
    const double limit = maxTextureSide();
    // Computed in double and clamped before the cast: a huge setting must
    // neither overflow nor ask for a buffer of its own size.
    width = static_cast<int>(std::clamp(setting.getRadius() * 2.0 * sx, 0.0, limit));
    height = static_cast<int>(std::clamp(setting.getRadius() * 2.0 * sy, 0.0, limit));
}

bool ViewportLightTexture::init(data::ObjectViewportLightSettingData* setting) {
    if (!setting || !createTexture(*setting)) return false;
    setAliasTexParameters();
    _setting = setting;
    return true;
}

bool ViewportLightTexture::createTexture(const data::ObjectViewportLightSettingData& setting) {
    engine::RefPtr<Timer> stopwatch = Timer::create();
    if (stopwatch) stopwatch->start();

    const float sx = static_cast<float>(setting.getScaleX()) * 0.01f;
    const float sy = static_cast<float>(setting.getScaleY()) * 0.01f;
    int w = 0;
    int h = 0;
    textureSize(setting, w, h);
    // A side below one pixel is refused here, 0.8 being cut to 0, for example. This also keeps rx
    // and ry above zero for the divisions in the rim step.
    if (w < 1 || h < 1) return false;
    // The buffer starts fully transparent and stays so when colouring is off or alpha is 0; the
    // texture is still made. The product is taken in size_t because 32768 * 32768 * 4 would
    // overflow a 32-bit int.
    _pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);

    const engine::Vec2 centre(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
    // This is the negative of the angle ViewportLightSprite::init gives its fan, as rows run
    // downward here: rotation 30 gives -60 here and 60 there.
    const float angle = static_cast<float>(setting.getRotation()) - 90.0f;
    const float defocus =
        setting.getDefocusCircumferenceFlag() ? static_cast<float>(setting.getDefocusCircumference()) : 0.0f;
    // The share of the radius where the soft rim begins: a defocus of 20 gives 0.8. With the flag
    // off it is 1 and the rim step is skipped.
    const float edge = (100.0f - defocus) / 100.0f;
    const float rx = static_cast<float>(setting.getRadius()) * sx;
    const float ry = static_cast<float>(setting.getRadius()) * sy;
    const auto byte = [](int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); };

    if (setting.getColoring() && setting.getA() > 0) {
        const unsigned char colour[4] = {byte(setting.getR()), byte(setting.getG()), byte(setting.getB()),
                                         byte(setting.getA())};
        for (int i = 0; i < h; ++i) {
            for (int j = 0; j < w; ++j) {
                const engine::Vec2 point(static_cast<float>(j), static_cast<float>(i));
                unsigned char* pixel = &_pixels[(static_cast<size_t>(i) * static_cast<size_t>(w) + j) * 4];
                if (PolygonShape::intersectsFanPoint(centre, angle, static_cast<float>(setting.getAngleRange()), rx,
                                                     ry, point))
                    std::copy(colour, colour + 4, pixel);
                if (defocus > 0.0f && edge < 1.0f) {
                    const float r = std::hypot((point.x - centre.x) / rx, (point.y - centre.y) / ry);
                    // Alpha falls in a straight line from 255 at the edge to 0 at the full radius:
                    // with edge 0.8, a pixel at r = 0.9 gets 0.1 * 255 / 0.2, about 127. It has to
                    // follow the colour copy, which writes the alpha byte as well.
                    if (edge <= r && r <= 1.0f) pixel[3] = byte(static_cast<int>((1.0f - r) * 255.0f / (1.0f - edge)));
                }
            }
        }
    }
    if (!initWithData(_pixels.data(), _pixels.size(), engine::PixelFormat::RGBA8888, w, h,
                      engine::Size(static_cast<float>(w), static_cast<float>(h))))
        return false;
    if (stopwatch) {
        stopwatch->stop();
        stopwatch->dump();
    }
    return true;
}

// Each setting field that createTexture reads is compared here. A field newly used for painting
// has to be added, or lights with different pictures would share one. The defocus amount counts
// even while its flag is off, so such settings are merely kept apart.
bool ViewportLightTexture::checkSameTexture(const data::ObjectViewportLightSettingData* setting) const {
    if (!setting || !_setting) return false;
    if (setting == _setting.get()) return true;
    const data::ObjectViewportLightSettingData& a = *_setting;
    const data::ObjectViewportLightSettingData& b = *setting;
    return a.getScaleX() == b.getScaleX() && a.getScaleY() == b.getScaleY() && a.getRadius() == b.getRadius() &&
           a.getDefocusCircumferenceFlag() == b.getDefocusCircumferenceFlag() &&
           a.getDefocusCircumference() == b.getDefocusCircumference() && a.getRotation() == b.getRotation() &&
           a.getAngleRange() == b.getAngleRange() && a.getColoring() == b.getColoring() && a.getA() == b.getA() &&
           a.getR() == b.getR() && a.getG() == b.getG() && a.getB() == b.getB() &&
           a.getDefocusSideFlag() == b.getDefocusSideFlag() && a.getDefocusSide() == b.getDefocusSide();
}

}  // namespace zerv
