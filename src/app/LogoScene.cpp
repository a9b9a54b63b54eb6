#include "app/LogoScene.h"

engine::RefPtr<LogoScene> LogoScene::create(const std::string& language) {
    engine::RefPtr<LogoScene> layer(new LogoScene());
    return layer->init(language) ? layer : nullptr;
}

bool LogoScene::init(const std::string& language) {
    if (!engine::Layer::init()) return false;
    _language = language;
    return true;
}
