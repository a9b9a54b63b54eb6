/*
 * Turns an image filter effect into one shader pass: the image is looked up in the project, loaded
 * as a mask texture and handed to a new shader with the numbers that place it. The checks on image
 * and sizes come before the pass is added, so an unusable image leaves the chain as it was.
 */
#include "scene/ImageMaskPass.h"

#include "app/GameManager.h"
#include "data/ImageData.h"
#include "data/ProjectData.h"
#include "data/TextureFromImage.h"
#include "engine/base/Log.h"
#include "engine/base/Vec2.h"

namespace zerv {
namespace {

constexpr int kTiled = 2;
constexpr int kCover = 3;

// Works out the mask's scale from the scene size and the image size. For cover, the larger ratio
// decides: one component is 1 and the other at least 1. A 200x100 image over a 400x400 scene has
// ratios 2 and 4 and gives (1, 2).
engine::Vec2 scaleOf(int placement, const engine::Size& s, float w, float h) {
    if (placement == kCover) {
        if (s.height / h >= s.width / w) return {1.0f, (s.height / h) * w / s.width};
        return {(s.width / w) * h / s.height, 1.0f};
    }
    return {s.width / w, s.height / h};
}

}  // namespace

Shader* ImageMaskPass::add(RenderTextureCtrl* ctrl, const data::FilterEffect& effect, const engine::Size& sceneSize,
                           float seconds) {
    // A negative image id returns quietly, without the warning below.
    if (!ctrl || effect.getImageId() < 0) return nullptr;
    const int placement = static_cast<int>(effect.getImagePlacement());
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    const data::ImageData* image = project ? project->getImageData(static_cast<uint32_t>(effect.getImageId())) : nullptr;
    float w = 0.0f;
    float h = 0.0f;
    engine::RefPtr<engine::Texture2D> mask =
        image ? createTextureFromImageFile(image->getFilename(), placement == kTiled, nullptr, &w, &h) : nullptr;
    const engine::Size& s = sceneSize;
    if (!mask || w <= 0.0f || h <= 0.0f || s.width <= 0.0f || s.height <= 0.0f) {
        engine::Log::warning("image filter: image %d cannot be used as a mask; the effect is left out",
                             effect.getImageId());
        return nullptr;
    }
    if (placement == kTiled) {
        // GL_REPEAT wraps coordinates outside 0 to 1, which repeats the image.
        mask->setTexParameters({GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT});
    } else {
        mask->setAliasTexParameters();
    }

    // Transparency is a percentage and is turned into opacity: 30 gives 0.7.
    Shader* shader =
        ctrl->addShader(Shader::Image, s, (100.0f - static_cast<float>(effect.getImageTransparency())) / 100.0f, seconds);
    if (!shader) return nullptr;
    shader->setMaskTexture(mask.get());
    if (engine::GLProgramState* state = shader->getProgramState()) {
        const engine::Size content = mask->getContentSize();
        const engine::Vec2 sxy = scaleOf(placement, s, w, h);
        state->setUniformInt("imgPlacement", placement);
        state->setUniformVec2("resolution", engine::Vec2(s.width, s.height));
        state->setUniformVec2("imgResolution", placement == kTiled ? engine::Vec2(content.width, content.height)
                                                                    : engine::Vec2(s.width, s.height));
        if (content.width > 0.0f && content.height > 0.0f)
            state->setUniformVec2("imgSizeRate", engine::Vec2(w / content.width, h / content.height));
        state->setUniformVec2("sxy", sxy);
        // Half of what the scale leaves of 1, negative when it exceeds 1: a scale of 2 gives -0.5.
        state->setUniformVec2("imgXy", engine::Vec2((1.0f - sxy.x) / 2.0f, (1.0f - sxy.y) / 2.0f));
    }
    return shader;
}

}  // namespace zerv
