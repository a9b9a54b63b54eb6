#include "app/LogoScene.h"

#include "app/GameManager.h"
#include <algorithm>
#include <cmath>
#include <numbers>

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
    // A block centred on (x, y), turned counter-clockwise by degrees.
    auto add = [this](const engine::Color4B& color, float x, float y, float w, float h, float degrees) {
        engine::RefPtr<engine::LayerColor> block = engine::LayerColor::create(color, w, h);
        if (!block) return;
        block->setIgnoreAnchorPointForPosition(false);
        block->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        block->setPosition(engine::Vec2(x, y));
        block->setRotation(-degrees);
        addChild(block.get());
    };
    add(PLATE_COLOR, width / 2.0f, height / 2.0f, width, height, 0.0f);
    // The mark is 3 x 3 units around the centre; its bars are half a unit thick.
    const float unit = std::min(width, height) / 8.0f;
    const float x = width / 2.0f;
    const float y = height / 2.0f;
    add(MARK_COLOR, x, y + 1.25f * unit, 3.0f * unit, 0.5f * unit, 0.0f);  // top bar
    add(MARK_COLOR, x, y - 1.25f * unit, 3.0f * unit, 0.5f * unit, 0.0f);  // bottom bar
    // The diagonal from the bottom bar's left end to the top bar's right end
    // (3 units across, 2 up), short enough that its corners stay inside the
    // mark.
    const float rise = std::atan2(2.0f, 3.0f);
    add(MARK_COLOR, x, y, (std::sqrt(13.0f) - 0.5f) * unit, 0.5f * unit, rise * 180.0f / std::numbers::pi_v<float>);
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
