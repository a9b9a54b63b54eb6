#pragma once

#include <vector>

#include "data/ObjectViewportLightSettingData.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace zerv {

// The picture of one light setting: its cone or circle in the light's
// colour, with a soft rim when the setting defocuses it. Lights with equal
// settings share one texture.
class ViewportLightTexture : public engine::Texture2D {
public:
    // Null when the light has no pixels (a radius or scale of 0 or less) or
    // the texture cannot be made.
    static engine::RefPtr<ViewportLightTexture> create(data::ObjectViewportLightSettingData* setting);

    // The size a setting asks for, W = int(radius x 2 x scale x), H alike,
    // each capped at the largest side a texture may have (the GL limit when
    // a context is current).
    static void textureSize(const data::ObjectViewportLightSettingData& setting, int& width, int& height);
    static int maxTextureSide();

    // The very setting it was made from, or one that draws the same picture.
    bool checkSameTexture(const data::ObjectViewportLightSettingData* setting) const;

    data::ObjectViewportLightSettingData* getObjectViewportLightSettingData() const { return _setting.get(); }
    // RGBA rows from the top, as given to the texture.
    const std::vector<unsigned char>& getPixels() const { return _pixels; }

protected:
    ViewportLightTexture() = default;
    virtual bool init(data::ObjectViewportLightSettingData* setting);

private:
    bool createTexture(const data::ObjectViewportLightSettingData& setting);

    engine::RefPtr<data::ObjectViewportLightSettingData> _setting;
    std::vector<unsigned char> _pixels;
};

}  // namespace zerv
