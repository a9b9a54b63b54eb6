#include "app/LogoScene.h"

#include "app/GameManager.h"
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/CallFunc.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/core/FadeTo.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/InputDispatcher.h"
#include "input/InputController.h"
#include "input/InputManager.h"

namespace {

// The logo: a slate plate with a stylised "Z" of three amber bars.
const engine::Color4B PLATE_COLOR(28, 36, 52, 255);
const engine::Color4B MARK_COLOR(240, 176, 48, 255);

}  // namespace

engine::RefPtr<LogoScene> LogoScene::create(const std::string& language) {
    engine::RefPtr<LogoScene> layer(new LogoScene());
    return layer->init(language) ? layer : nullptr;
}

bool LogoScene::init(const std::string& language) {
    if (!engine::Layer::init()) return false;
    _language = language;
    setCascadeOpacityEnabled(true);
    addLogo();
    return true;
}

void LogoScene::addLogo() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float width = size.width > 0.0f ? size.width : 320.0f;
    const float height = size.height > 0.0f ? size.height : 180.0f;
    auto add = [this](const engine::Color4B& color, float x, float y, float w, float h) {
        engine::RefPtr<engine::LayerColor> block = engine::LayerColor::create(color, w, h);
        if (!block) return;
        block->setPosition(engine::Vec2(x, y));
        addChild(block.get());
    };
    add(PLATE_COLOR, 0.0f, 0.0f, width, height);
    const float unit = std::min(width, height) / 8.0f;
    const float left = width / 2.0f - 1.5f * unit;
    const float bottom = height / 2.0f - 1.5f * unit;
    add(MARK_COLOR, left, bottom + 2.5f * unit, 3.0f * unit, 0.5f * unit);  // top bar
    add(MARK_COLOR, left + 1.25f * unit, bottom + 0.5f * unit, 0.5f * unit, 2.0f * unit);  // stem
    add(MARK_COLOR, left, bottom, 3.0f * unit, 0.5f * unit);  // bottom bar
}

void LogoScene::onEnter() {
    engine::Layer::onEnter();
    // The logo's own listeners let a key press reach the input state before
    // the game layer installs its listeners.
    registerInputListener(engine::InputDispatcher::getInstance()->getEventDispatcher(), this);
    runAction(engine::Sequence::create(engine::DelayTime::create(SHOW_SECONDS),
                                       engine::FadeTo::create(FADE_SECONDS, 0),
                                       engine::CallFunc::create([this] { startGameCanvas(); }))
                  .get());
    scheduleUpdateWithPriority(UPDATE_PRIORITY);
}

void LogoScene::onExit() {
    engine::InputDispatcher::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    engine::Layer::onExit();
}

void LogoScene::update(float /*dt*/) {
    if (_skipped) return;
    for (const auto& [id, controller] : InputManager::getInstance()->getInputControllerList()) {
        if (!controller || !controller->isPressedOr(false)) continue;
        GameManager::actionLog(true, "pressed");
        GameManager::actionLog(true, "isInput");
        _skipped = true;
        stopAllActions();
        runAction(engine::Sequence::create(engine::FadeTo::create(SKIP_FADE_SECONDS, 0),
                                           engine::CallFunc::create([this] { startGameCanvas(); }))
                      .get());
        return;
    }
}

void LogoScene::startGameCanvas() {
    GameManager* manager = GameManager::getInstance();
    manager->setNextSceneId(0);
    engine::RefPtr<engine::Scene> canvas = manager->createCanvas(0, false);
    if (!canvas) {
        engine::Log::error("The game canvas cannot be made");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    director->replaceScene(canvas.get());
    director->startAnimation();
}
