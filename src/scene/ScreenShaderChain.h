#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "data/SceneFilterEffectData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine

namespace zerv {

// The shader handling that the background and the two screen chains share:
// one pass per kind, set or retargeted; a fade-out that puts the shader on
// the owner's remove list when it ends at 0; the removal of listed shaders
// at the owner's next update; and the scene's filter effects turned into
// shaders of the owner.
class ScreenShaderChain {
public:
    using ShaderList = std::vector<engine::RefPtr<Shader>>;
    using SetShader = std::function<void(Shader::ShaderKind, float, float)>;
    using GetShader = std::function<Shader*(Shader::ShaderKind)>;

    // The first shader of the kind among the chain's shaders, leaving out
    // the last `skipLast` (the screen-effect passes); null without a chain.
    static Shader* getShader(const RenderTextureCtrl* ctrl, Shader::ShaderKind kind, size_t skipLast = 0);
    // Moves the shader to value over seconds, or adds a pass of the kind to
    // the chain when there is no shader.
    static void setShader(RenderTextureCtrl* ctrl, Shader* shader, Shader::ShaderKind kind, float value,
                          float seconds);
    // Fades the shader out; when the fade ends ignored or at 0 it is put on
    // the list (once). The list is held weakly: the owner may be gone.
    static void removeShader(Shader* shader, const std::shared_ptr<ShaderList>& list, float seconds);
    // Takes every listed shader off the chain and empties the list; true
    // when the chain is left without shaders (the owner then drops it).
    static bool removeListed(RenderTextureCtrl* ctrl, ShaderList& list);
    // Puts a new controller under its owner; with a base layer its first
    // render texture also goes there, at zOrder under the owner's name.
    static void attachRenderTexture(RenderTextureCtrl& ctrl, engine::Node& owner, engine::Layer* base,
                                    bool onBaseLayer, int zOrder);
    // One filter effect of the scene through the owner's set and get
    // (disabled ones do nothing). The image effect adds a pass of its own
    // over sceneSize.
    static void applyFilterEffect(const data::SceneFilterEffectData& filter, RenderTextureCtrl* ctrl,
                                  const engine::Size& sceneSize, const SetShader& set, const GetShader& get);
};

}  // namespace zerv
