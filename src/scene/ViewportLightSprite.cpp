/*
 * Keeps one light in step with its object and paints it only during the mask pass. init builds the
 * fan shape and the intensity colour from the setting; each update then moves node and shape
 * together, reads the switch and fetches the picture once the light is first lit. The shape serves
 * the hit test in intersects, while the texture serves drawing, so a light can be tested before it
 * has a picture.
 */
#include "scene/ViewportLightSprite.h"

#include <vector>

#include "animation/Player.h"
#include "app/GameManager.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/Vertex4.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/ViewportLight.h"

namespace zerv {
namespace {

constexpr int FAN_SEGMENTS = 128;
// These values are matched against the setting's position type; a value not listed here falls back
// to the object's own position.
constexpr int POSITION_CENTRE = 0;
constexpr int POSITION_FOOT = 1;
constexpr int POSITION_CONNECTION = 2;
constexpr int CONNECTION_TIMELINE = 3;
constexpr int WALL_AREAS = 0;

engine::Color3B grey(int offset) {
    // Integer arithmetic drops the fraction: an offset of 50 gives 12750 / 100 = 127. Offsets
    // above 100 end at 255 and negative ones at 0.
    const int c = offset * 255 / 100;
    const auto v = static_cast<uint8_t>(std::clamp(c, 0, 255));
    return {v, v, v};
}

}  // namespace

engine::RefPtr<ViewportLightSprite> ViewportLightSprite::create(Object* object,
                                                                data::ObjectViewportLightSettingData* setting) {
    engine::RefPtr<ViewportLightSprite> sprite(new ViewportLightSprite());
    return sprite->init(object, setting) ? sprite : nullptr;
}

ViewportLightSprite::~ViewportLightSprite() = default;

bool ViewportLightSprite::init(Object* object, data::ObjectViewportLightSettingData* setting) {
    if (!engine::Sprite::init() || !object || !setting) return false;
    _object = object;
    _setting = setting;
    const float a = 90.0f - static_cast<float>(setting->getRotation());
    const float sx = static_cast<float>(setting->getScaleX()) * 0.01f;
    const float sy = static_cast<float>(setting->getScaleY()) * 0.01f;
    int w = 0;
    int h = 0;
    // The size comes from the same function the texture uses, so shape and picture agree on it,
    // cap included. Radius 100 with scales 150 and 50 gives 300 by 100, and the fan's centre is
    // (150, 50).
    ViewportLightTexture::textureSize(*setting, w, h);
    _lightShape = PolygonShape::createFan(engine::Vec2(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f),
                                          static_cast<float>(setting->getRadius()), a,
                                          static_cast<float>(setting->getAngleRange()), sx, sy, FAN_SEGMENTS);
    const engine::Color3B colour =
        setting->getIntensityFlag() ? grey(setting->getIntensityOffset()) : engine::Color3B(255, 255, 255);
    _intensityColor = TimerColor::create(colour);
    // Nothing shows until the first update finds the switch on.
    setVisible(false);
    return _intensityColor != nullptr;
}

// Gives the anchor point before the setting's adjustment is added. A connection id of 0 or less,
// or a failed timeline lookup, falls back to the object's position.
engine::Vec2 ViewportLightSprite::lightPosition() const {
    const Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    const auto toEngine = [scene](const engine::Vec2& p) { return Scene::getPositionCocos2dFromScene(p, scene); };
    switch (static_cast<int>(_setting->getPositionType())) {
        case POSITION_CENTRE: return toEngine(_object->getCenterPosition());
        case POSITION_FOOT: return toEngine(_object->getFootPosition());
        case POSITION_CONNECTION: {
            // The connection quad is in layer space already.
            Vertex4 quad;
            if (_setting->getConnectionId() > 0 &&
                _object->getTimeline(CONNECTION_TIMELINE, _setting->getConnectionId(), quad))
                return quad[1];
            return toEngine(_object->getPosition());
        }
        default: return toEngine(_object->getPosition());
    }
}

void ViewportLightSprite::update(float dt) {
    if (!_object || !_setting) return;
    engine::Vec2 p = lightPosition();
    p.x += static_cast<float>(_setting->getAdjustX());
    // A positive vertical adjustment lowers the light, as it is subtracted: an adjustment of 10
    // takes p.y from 200 to 190.
    p.y -= static_cast<float>(_setting->getAdjustY());
    setPosition(p);
    // The shape needs the same position as the node, or intersects would test a place where the
    // light is not drawn.
    if (_lightShape) _lightShape->setPosition(p);

    const data::ObjectData* definition = _object->getObjectData();
    const int moveType = definition ? static_cast<int>(definition->getMoveType()) : 0;
    // For these two move types the light turns with the player: a centre rotation of 90 gives 0,
    // and 120 gives 30. In the other cases the rotation is left untouched.
    if ((moveType == 1 || moveType == 2) && _object->getPlayer()) {
        const float rotation = _object->getPlayer()->getCenterRotation() - 90.0f;
        setRotation(rotation);
        if (_lightShape) _lightShape->setAngle(rotation);
    }

    const bool lit = checkSwitch();
    setVisible(lit);
    // The picture is fetched only when the light is first lit, so one that never comes on asks for
    // none. A null result is asked for again on the next lit update.
    if (lit && !_viewportLightTexture && _viewportLight) {
        if (ViewportLightTexture* texture = _viewportLight->getViewportLightTexture(_setting.get()))
            setViewportLightTexture(texture);
    }
    if (_intensityColor) {
        _intensityColor->update(dt);
        // This has to follow the texture fetch above, because setViewportLightTexture resets the
        // colour to white.
        if (_setting->getIntensityFlag()) setColor(_intensityColor->getValue());
    }
}

// Only the mask pass draws the light; a light that the layer's own pass
// drew would colour the layer instead of lighting it.
void ViewportLightSprite::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                uint32_t parentFlags) {
    if (!_inMaskPass || !_viewportLightTexture) return;
    engine::Sprite::visit(renderer, parentTransform, parentFlags);
}

void ViewportLightSprite::visitMask(engine::Renderer* renderer, const engine::Mat4& parentTransform) {
    // The flag is up only for this one call, so the layer's ordinary traversal finds it down and
    // draws nothing. The dirty flag has the node's transform worked out from the parent transform
    // given here.
    _inMaskPass = true;
    visit(renderer, parentTransform, engine::Node::FLAGS_TRANSFORM_DIRTY);
    _inMaskPass = false;
}

// The setting picks either the object's own switches or the common system ones. An id of -1 means
// lit at all times; missing play data or a missing entry counts as off.
bool ViewportLightSprite::checkSwitch() const {
    if (!_setting) return false;
    const data::PlaySwitchData* entry = nullptr;
    if (_setting->getObjectSwitch()) {
        if (_setting->getObjectSwitchId() == -1) return true;
        const data::PlayObjectData* own = _object ? _object->getPlayObjectData() : nullptr;
        entry = own ? own->getSwitchData(_setting->getObjectSwitchId()) : nullptr;
    } else {
        if (_setting->getSystemSwitchId() == -1) return true;
        const data::PlayData* play = GameManager::hasInstance() ? GameManager::getInstance()->getPlayData() : nullptr;
        entry = play ? play->getSwitchData(data::PlayData::COMMON_PLAY_DATA_ID, _setting->getSystemSwitchId())
                     : nullptr;
    }
    return entry && entry->getValue();
}

void ViewportLightSprite::updateDarkShader(float x) {
    if (!_setting || !_setting->getIntensityFlag() || !_intensityColor) return;
    float c = static_cast<float>(_setting->getIntensityOffset()) * 255.0f / 100.0f;
    // Blends from white at x = 0 to the configured grey at x = 1. Offset 40 gives c = 102, and x =
    // 0.5 makes it 51 + 127.5 = 178.5, stored as 178. A full 255 skips the blend, since it would
    // be 255 for any x and rounding could only lower it.
    if (c != 255.0f) c = c * x + (1.0f - x) * 255.0f;
    const auto v = static_cast<uint8_t>(std::clamp(static_cast<int>(c), 0, 255));
    _intensityColor->setValue(engine::Color3B(v, v, v), 0.0f);
}

// Uses the shape where the last update left it. The first wall area that meets the light ends the
// search; an object with no wall areas gives false.
bool ViewportLightSprite::intersects(Object* object) const {
    if (!object || !_lightShape || !checkSwitch()) return false;
    std::vector<Vertex4> walls;
    object->getTimelineList(WALL_AREAS, walls);
    for (const Vertex4& quad : walls) {
        engine::RefPtr<PolygonShape> rect = PolygonShape::createRectangle(quad.getRect(), 0.0f);
        if (rect && PolygonShape::intersectsFunPolygonShape(_lightShape.get(), rect.get())) return true;
    }
    return false;
}

// A null texture only drops the picture: visit then draws nothing, and the next lit update fetches
// one again.
void ViewportLightSprite::setViewportLightTexture(ViewportLightTexture* texture) {
    _viewportLightTexture = texture;
    if (!texture) return;
    // Re-initialising resets the node; the light keeps where it is.
    const engine::Vec2 position = getPosition();
    const float rotation = getRotation();
    const bool visible = isVisible();
    initWithTexture(texture);
    setPosition(position);
    setRotation(rotation);
    setVisible(visible);
    // The light's colour is added in full while what lies beneath is scaled by 1 - alpha, so alpha
    // 255 replaces it and alpha 0 keeps it.
    setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setColor(engine::Color3B(255, 255, 255));
    texture->setAliasTexParameters();
}

}  // namespace zerv
