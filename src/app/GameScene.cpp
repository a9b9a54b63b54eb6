#include "app/GameScene.h"

#include "engine/render/RenderTexture.h"

namespace {

std::string& fontPath() {
    static std::string path = "fonts/ARIALUNI.TTF";
    return path;
}

}  // namespace

engine::RefPtr<GameScene> GameScene::create(int sceneId) {
    engine::RefPtr<GameScene> layer(new GameScene());
    return layer->init(sceneId) ? layer : nullptr;
}

GameScene::~GameScene() = default;

bool GameScene::init(int /*sceneId*/) {
    return zerv::BaseLayer::init();
}

void GameScene::setFontName(const std::string& name) {
    fontPath() = "fonts/" + name + ".ttf";
}

const std::string& GameScene::getFontName() {
    return fontPath();
}
