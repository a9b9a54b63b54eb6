/*
 * Puts up a text label, then swaps the running scene from a timed action. init() queues a delay
 * followed by changeScene(), so the switch does not depend on update(). The scene id is read from
 * GameManager only once the delay ends.
 */
#include "app/LoadingScene.h"

#include "app/GameManager.h"
#include "engine/core/CallFunc.h"
#include "engine/core/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/text/Label.h"
#include "input/InputManager.h"
#include "presentation/FontManager.h"

engine::RefPtr<LoadingScene> LoadingScene::create() {
    engine::RefPtr<LoadingScene> layer(new LoadingScene());
    return layer->init() ? layer : nullptr;
}

bool LoadingScene::init() {
    if (!zerv::BaseLayer::init()) return false;
    // A missing label is tolerated: the delay and the switch still run.
    if (engine::RefPtr<engine::Label> label =
            FontManager::getInstance()->createWithArialFont("Loading", static_cast<int>(LABEL_FONT_SIZE))) {
        label->setPosition(engine::Vec2(16.0f, 32.0f));
        addChild(label.get(), 0, 0);
    }
    scheduleUpdate();
    // A duration, not a frame count: an interval of 1/60 s gives 100/60, about 1.67 s.
    const float wait = WAIT_FRAMES * engine::Director::getInstance()->getAnimationInterval();
    runAction(engine::Sequence::create(engine::DelayTime::create(wait),
                                       engine::CallFunc::create([this] { changeScene(); }))
                  .get());
    return true;
}

void LoadingScene::update(float /*dt*/) {}

void LoadingScene::changeScene() {
    GameManager* manager = GameManager::getInstance();
    engine::RefPtr<engine::Scene> canvas = manager->createCanvas(manager->getNextSceneId(), false);
    InputManager::getInstance()->reset(false);
    // Input has already been reset here; this layer stays up, and the one-shot sequence does not
    // try again.
    if (!canvas) return;
    // The game canvas takes the place of this one (the game layer is the
    // current layer from now on, so it must be the one shown).
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    director->replaceScene(canvas.get());
    director->startAnimation();
}
