#include "app/LoadingScene.h"

engine::RefPtr<LoadingScene> LoadingScene::create() {
    engine::RefPtr<LoadingScene> layer(new LoadingScene());
    return layer->init() ? layer : nullptr;
}
