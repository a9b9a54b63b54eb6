#pragma once

namespace engine {
class RenderTexture;
class Renderer;
}  // namespace engine

namespace zerv {
class Scene;

// The scene's picture for a scene change, as its camera shows it, over
// opaque black: the picture of its top-most node when it has one, else the
// background, the layers and the canvas layer; the menus only when
// withMenus.
void visitSceneToFadeSprite(engine::Renderer* renderer, Scene* scene, engine::RenderTexture* target,
                            bool withMenus);

}  // namespace zerv
