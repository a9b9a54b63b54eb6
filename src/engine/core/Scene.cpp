/*
 * Builds a scene as a node whose content size is either the director's window size or a size given
 * by the caller; both factories return null when initialisation fails.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> scene(new Scene());
    return scene->init() ? scene : nullptr;
}

RefPtr<Scene> Scene::createWithSize(const Size& size) {
    RefPtr<Scene> scene(new Scene());
    return scene->initWithSize(size) ? scene : nullptr;
}

bool Scene::init() { return initWithSize(Director::getInstance()->getWinSize()); }

bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    return true;
}

}  // namespace engine
