/*
 * Draws a second, shader-filled picture of an object's animation. Setup builds a player, hangs it
 * on the object hidden and refreshes it once; each update copies transform and motion, makes sure
 * the shader is in place and runs the player with zero time. Drawing goes through visit, which
 * shows the player just while it is visible.
 */
#include "object/ObjectSilhouetteImage.h"

#include "animation/Player.h"
#include "data/ObjectAroundCharacterViewSettingData.h"
#include "data/ObjectData.h"
#include "engine/render/Renderer.h"
#include "object/Object.h"
#include "object/ObjectPlayerCopy.h"
#include "presentation/RenderTexture.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"

namespace zerv {

engine::RefPtr<ObjectSilhouetteImage> ObjectSilhouetteImage::create(Object* object) {
    engine::RefPtr<ObjectSilhouetteImage> image(new ObjectSilhouetteImage());
    return image->init(object) ? image : nullptr;
}

ObjectSilhouetteImage::~ObjectSilhouetteImage() {
    // The player is a child of the object, not of this node, so it would stay there after this
    // image is gone.
    if (_player) _player->removeFromParent();
}

bool ObjectSilhouetteImage::init(Object* object) {
    _object = object;
    if (!object) return false;
    _player = createObjectAnimationPlayer(*object);
    if (_player) {
        object->addChild(_player.get());
        _player->setVisible(false);
    }
    update(0.0f);
    return true;
}

void ObjectSilhouetteImage::update(float) {
    if (!_player || !_object) return;
    copyObjectPlayerTransform(*_object, *_player);
    copyObjectPlayerMotion(*_object, *_player, true);
    updateShader();
    _player->update(0.0f);
}

void ObjectSilhouetteImage::updateShader() {
    if (!_player || !_object) return;
    // The fill colour and blend are set just when the shader is installed; while the chain reports
    // this shader, changed settings are not picked up.
    if (RenderTextureCtrl* chain = _player->getRenderTexture();
        chain && chain->isShader(Shader::ColorShilhouetteimage))
        return;
    const data::ObjectData* definition = _object->getObjectData();
    const data::ObjectAroundCharacterViewSettingData* setting =
        definition ? definition->getAroundCharacterViewSetting() : nullptr;
    Shader* shader = _player->setShader(Shader::ColorShilhouetteimage, 0.0f, 0.0f);
    if (!shader || !setting) return;
    shader->setShaderRgbaColor(engine::Color4B(static_cast<uint8_t>(setting->getFillR()),
                                               static_cast<uint8_t>(setting->getFillG()),
                                               static_cast<uint8_t>(setting->getFillB()),
                                               static_cast<uint8_t>(setting->getFillA())));
    RenderTextureCtrl* chain = _player->getRenderTexture();
    RenderTexture* last = chain ? chain->getLastRenderTexture() : nullptr;
    engine::Sprite* sprite = last ? last->getSprite() : nullptr;
    if (!sprite) return;
    // Multiply scales what is already drawn by the fill: 0.8 under 0.5 gives 0.4. The other mode
    // lays the fill over it and expects colour already multiplied by alpha.
    sprite->setBlendFunc(setting->getMultiplyFill() ? engine::BlendFunc{GL_ZERO, GL_SRC_COLOR}
                                                    : engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
}

void ObjectSilhouetteImage::visit(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!_player || !_player->isVisible() || !renderer) return;
    const float z = _player->getGlobalZOrder();
    // Alpha writes are off for the player's drawing alone. All three steps use the player's z
    // order, since the mask has to be switched before and after it.
    renderer->addCustomCommand(z, [renderer] { renderer->setColorMask({true, true, true, false}); });
    _player->visit(renderer, transform, flags);
    renderer->addCustomCommand(z, [renderer] { renderer->setColorMask({true, true, true, true}); });
}

// Passes the flag to the player, the one visit asks; this node's own flag is not changed.
void ObjectSilhouetteImage::setVisible(bool visible) {
    if (_player) _player->setVisible(visible);
}

}  // namespace zerv
