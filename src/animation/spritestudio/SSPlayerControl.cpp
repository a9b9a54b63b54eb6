/*
 * Ties a sprite node to the data player it owns: update hands over the node's matrix and opacity
 * and then advances the player, while draw queues a command that paints the parts later. Both
 * reach the player through getPlayerInstance, so no separate set-up call is needed.
 */
#include "animation/spritestudio/SSPlayerControl.h"

#include "animation/spritestudio/ResourceManager.h"
#include "animation/spritestudio/SsAnimePlayer.h"
#include "animation/spritestudio/SsRenderPlatform.h"
#include "engine/render/Renderer.h"

namespace ss {

engine::RefPtr<SSPlayerControl> SSPlayerControl::create() {
    engine::RefPtr<SSPlayerControl> node(new SSPlayerControl());
    return node->init() ? node : nullptr;
}

SSPlayerControl::SSPlayerControl() = default;

SSPlayerControl::~SSPlayerControl() = default;

bool SSPlayerControl::init() {
    return engine::Sprite::init();
}

SsAnimePlayer* SSPlayerControl::getPlayerInstance() {
    if (!_player) _player = std::make_unique<SsAnimePlayer>(ResourceManager::getInstance(), this);
    return _player.get();
}

void SSPlayerControl::initShaders() {
    SsRenderPlatform::getInstance()->initShaders(getGLProgram());
}

void SSPlayerControl::setPosition(float x, float y) {
    engine::Sprite::setPosition(x, y);
    // Runs after the sprite has moved, so the update reads the new place. The call is virtual and
    // reaches a subclass's update.
    if (x != _lastPosition.x || y != _lastPosition.y) update(0.0f);
    _lastPosition = engine::Vec2(x, y);
}

void SSPlayerControl::update(float dt) {
    engine::Sprite::update(dt);
    SsAnimePlayer* player = getPlayerInstance();
    // Matrix and opacity go in before the player's update, which would otherwise work with those
    // of the previous one.
    player->setNodeMatrix(getNodeToWorldTransform());
    player->setRootOpacity(getDisplayedOpacity());
    player->update(dt);
}

void SSPlayerControl::draw(engine::Renderer* renderer, const engine::Mat4& /*transform*/,
                           uint32_t /*flags*/) {
    // Holds the node until the queued command has run.
    engine::RefPtr<SSPlayerControl> self(this);
    renderer->addCustomCommand(getGlobalZOrder(), [self] { self->drawParts(); });
}

void SSPlayerControl::drawParts() {
    SsAnimePlayer* player = getPlayerInstance();
    player->setNodeMatrix(getNodeToWorldTransform());
    if (engine::GLProgram* program = getGLProgram()) program->use();
    player->draw();
}

}  // namespace ss
