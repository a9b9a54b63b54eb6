#include "presentation/RenderTextureCtrl.h"

engine::RefPtr<RenderTextureCtrl> RenderTextureCtrl::create() {
    engine::RefPtr<RenderTextureCtrl> ctrl(new RenderTextureCtrl());
    return ctrl->init() ? ctrl : nullptr;
}

engine::RenderTexture* RenderTextureCtrl::getFirstRenderTexture() const {
    return _renderTextureList.empty() ? nullptr : _renderTextureList.front().get();
}

void RenderTextureCtrl::pauseShader() {}

void RenderTextureCtrl::resumeShader() {}
