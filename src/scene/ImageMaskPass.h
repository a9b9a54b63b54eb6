#pragma once

#include "data/FilterEffect.h"
#include "engine/base/Size.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"

namespace zerv {

// The image filter effect as one more pass of a render chain: the project
// image masks the picture by its placement (0 centred, 1 stretched, 2 tiled,
// 3 cover) over an area of sceneSize. Scene layers, the background and the
// screen share it.
class ImageMaskPass {
public:
    // The new pass's shader, moving to the effect's opacity over seconds;
    // null (with a log line) when the image is missing, does not load or has
    // no pixels, so that no pass ever divides by an empty size.
    static Shader* add(RenderTextureCtrl* ctrl, const data::FilterEffect& effect, const engine::Size& sceneSize,
                       float seconds);
};

}  // namespace zerv
