#include "presentation/RenderTextureCtrl.h"

engine::RefPtr<RenderTextureCtrl> RenderTextureCtrl::create() {
    engine::RefPtr<RenderTextureCtrl> ctrl(new RenderTextureCtrl());
    return ctrl->init() ? ctrl : nullptr;
}

engine::RefPtr<RenderTextureCtrl> RenderTextureCtrl::create(engine::Node* target, const engine::Size& size, int,
                                                           bool) {
    engine::RefPtr<RenderTextureCtrl> ctrl = create();
    if (!ctrl) return nullptr;
    ctrl->_target = target;
    ctrl->_renderTextureSize = size;
    ctrl->setContentSize(size);
    return ctrl;
}

zerv::Shader* RenderTextureCtrl::addShader(zerv::Shader::ShaderKind kind, const engine::Size& size, float value,
                                           float) {
    engine::RefPtr<zerv::Shader> shader = zerv::Shader::create(kind, size, value);
    _shaderList.push_back(shader);
    return shader.get();
}

zerv::Shader* RenderTextureCtrl::getShader(zerv::Shader::ShaderKind kind) const {
    for (const auto& shader : _shaderList) {
        if (shader->getKind() == kind) return shader.get();
    }
    return nullptr;
}

void RenderTextureCtrl::removeShader(zerv::Shader* shader) {
    std::erase_if(_shaderList, [shader](const engine::RefPtr<zerv::Shader>& s) { return s.get() == shader; });
}

void RenderTextureCtrl::update(float dt, engine::Mat4*, engine::Camera*) {
    // A shader's end callback may remove shaders: walk a copy.
    const std::vector<engine::RefPtr<zerv::Shader>> shaders = _shaderList;
    for (const auto& shader : shaders) shader->update(dt);
}

engine::RenderTexture* RenderTextureCtrl::getFirstRenderTexture() const {
    return _renderTextureList.empty() ? nullptr : _renderTextureList.front().get();
}

void RenderTextureCtrl::pauseShader() {}

void RenderTextureCtrl::resumeShader() {}
