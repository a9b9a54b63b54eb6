#pragma once

#include <string>

#include "app/BaseLayer.h"
#include "engine/base/RefPtr.h"

namespace engine {
class RenderTexture;
}

// The game's persistent main layer inside the canvas: it drives the current
// scene each frame and draws it into its render texture.
//
// So far only what the canvas and the start-up need exists: creation, the
// render texture slot (empty) and the font of its debug menu; the frame
// driver, transitions and plugin start are not built yet.
class GameScene : public zerv::BaseLayer {
public:
    // sceneId is not used by the set-up.
    static engine::RefPtr<GameScene> create(int sceneId);
    ~GameScene() override;

    // The render texture the current scene is drawn into; null until made.
    engine::RenderTexture* getRenderTexture() const { return _renderTexture.get(); }

    // The debug menu's font: "fonts/<name>.ttf" ("fonts/ARIALUNI.TTF" until
    // set).
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

protected:
    GameScene() = default;
    using zerv::BaseLayer::init;
    virtual bool init(int sceneId);

private:
    engine::RefPtr<engine::RenderTexture> _renderTexture;
};
