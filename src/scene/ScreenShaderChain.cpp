/*
 * Finds, retargets, fades out and removes the shader passes of a render texture's chain, and turns
 * filter effects into such passes. It keeps no state: the owner hands in the controller and its
 * list of pending removals. A fade-out takes two steps, since the end of the move only queues the
 * shader and a later removeListed takes it off the chain. Filter effects mostly go back through
 * the owner's callbacks, so the owner decides which chain they reach.
 */
#include "scene/ScreenShaderChain.h"

#include <algorithm>

#include "data/FilterEffect.h"
#include "engine/core/Layer.h"
#include "scene/ImageMaskPass.h"

namespace zerv {

using Effect = data::FilterEffect::EnumEffectType;

Shader* ScreenShaderChain::getShader(const RenderTextureCtrl* ctrl, Shader::ShaderKind kind, size_t skipLast) {
    if (!ctrl) return nullptr;
    const ShaderList& shaders = ctrl->getShaderList();
    // With two shaders and skipLast 2 nothing is left to search; leaving here also keeps end from
    // falling before begin.
    if (shaders.size() <= skipLast) return nullptr;
    const auto end = shaders.end() - static_cast<std::ptrdiff_t>(skipLast);
    const auto found = std::find_if(shaders.begin(), end, [kind](const engine::RefPtr<Shader>& shader) {
        return shader && shader->getKind() == kind;
    });
    return found == end ? nullptr : found->get();
}

void ScreenShaderChain::setShader(RenderTextureCtrl* ctrl, Shader* shader, Shader::ShaderKind kind, float value,
                                  float seconds) {
    if (!ctrl) return;
    if (!shader) {
        ctrl->addShader(kind, ctrl->getRenderTextureSize(), value, seconds);
        return;
    }
    // A new move overrides a pending fade-out: the pass stays unless a move
    // ends at 0.
    shader->setIntensity(value, seconds);
    // An ignored pass comes back into use here, and its intensity is brought up to date only once
    // the flag is cleared.
    if (shader->getIgnored()) {
        shader->setIgnored(false);
        shader->updateIntensity();
    }
}

void ScreenShaderChain::removeShader(Shader* shader, const std::shared_ptr<ShaderList>& list, float seconds) {
    if (!shader) return;
    // The check stays for every later move of the shader, as the layers'.
    const std::weak_ptr<ShaderList> weak = list;
    // The shader is captured as a plain pointer because its own value holds this function: a
    // counted reference would keep the shader alive through itself.
    shader->getValue()->setEndFunc([weak, raw = shader]() {
        const std::shared_ptr<ShaderList> pending = weak.lock();
        // If setShader has since sent the shader to 0.5, the move ends at 0.5 and the pass stays.
        if (!pending || !(raw->getIgnored() || raw->getIntensity() == 0.0f)) return;
        const bool listed = std::any_of(pending->begin(), pending->end(),
                                        [raw](const engine::RefPtr<Shader>& entry) { return entry.get() == raw; });
        if (!listed) pending->push_back(engine::RefPtr<Shader>(raw));
    });
    // Comes after setEndFunc, so that even a fade of 0 seconds finds the function in place.
    shader->setIntensity(0.0f, seconds);
}

bool ScreenShaderChain::removeListed(RenderTextureCtrl* ctrl, ShaderList& list) {
    if (!ctrl || list.empty()) return false;
    // The entries move to a local list first: it keeps the shaders alive through the loop, and one
    // queued meanwhile waits for the next call.
    const ShaderList listed = std::exchange(list, {});
    for (const engine::RefPtr<Shader>& shader : listed) ctrl->removeShader(shader.get());
    // Reached only when something was listed, so a chain that was empty all along does not report
    // true.
    return ctrl->getShaderList().empty();
}

void ScreenShaderChain::applyFilterEffect(const data::SceneFilterEffectData& filter, RenderTextureCtrl* ctrl,
                                          const engine::Size& sceneSize, const SetShader& set,
                                          const GetShader& get) {
    const data::FilterEffect* effect = filter.getFilterEffect();
    if (filter.getDisabled() || !effect) return;
    // Durations are in 1/300 s, so 150 becomes 0.5 seconds; the settings below are percentages, so
    // 50 becomes an intensity of 0.5.
    const float seconds = static_cast<float>(effect->getDuration300()) / 300.0f;
    const auto apply = [&](Shader::ShaderKind kind, int setting) {
        set(kind, static_cast<float>(setting) / 100.0f, seconds);
    };
    switch (effect->getEffectType()) {
        case Effect::Noise: apply(Shader::Noisy, effect->getNoise()); break;
        case Effect::Mosaic: apply(Shader::Mosaic, effect->getMosaic()); break;
        case Effect::Monochrome: apply(Shader::ColorGray, effect->getMonochrome()); break;
        case Effect::Sepia: apply(Shader::ColorSepia, effect->getSepia()); break;
        case Effect::NegaPosiReverse: apply(Shader::ColorNega, effect->getNegaPosiReverse()); break;
        case Effect::Defocus: apply(Shader::Blur, effect->getDefocus()); break;
        case Effect::ChromaticAberration:
            apply(Shader::ColorChromaticAberration, effect->getChromaticAberration());
            break;
        case Effect::Darkness: apply(Shader::ColorDark, effect->getDarkness()); break;
        case Effect::Image:
            // This pass goes straight onto the chain instead of through set, and carries its
            // effect as user data, which ties the two together.
            if (Shader* shader = ImageMaskPass::add(ctrl, *effect, sceneSize, seconds))
                shader->setUserData(const_cast<data::FilterEffect*>(effect));
            break;
        case Effect::FillColor: {
            set(Shader::ColorRgba, 1.0f, seconds);
            // set passes on a single number, so the colour is given to the shader afterwards.
            // Channels are clamped before narrowing: 300 becomes 255 instead of wrapping to 44.
            if (Shader* fill = get(Shader::ColorRgba)) {
                const auto byte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
                fill->setShaderRgbaColor({byte(effect->getFillR()), byte(effect->getFillG()),
                                          byte(effect->getFillB()), byte(effect->getFillA())});
            }
            break;
        }
        default:
            break;
    }
}

void ScreenShaderChain::attachRenderTexture(RenderTextureCtrl& ctrl, engine::Node& owner, engine::Layer* base,
                                            bool onBaseLayer, int zOrder) {
    if (onBaseLayer) ctrl.setLayer(base);
    owner.addChild(&ctrl);
    // Without a base layer the controller still belongs to the owner; only the placing of its
    // texture is left out.
    if (!base) return;
    if (RenderTexture* first = ctrl.getFirstRenderTexture()) base->addChild(first, zOrder, owner.getName());
}

}  // namespace zerv
