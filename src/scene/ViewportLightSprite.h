#pragma once

#include "app/TimerColor.h"
#include "collision/PolygonShape.h"
#include "data/ObjectViewportLightSettingData.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "scene/ViewportLightTexture.h"

namespace zerv {

class Object;
class ViewportLight;

// One light of an object: follows the object, is lit while its switch is
// on, and is drawn only into its layer's darkness mask (outside that pass
// it draws nothing, so the layer never shows the light's own colour). Its
// light shape is tested against objects for the object-found condition.
class ViewportLightSprite : public engine::Sprite {
public:
    static engine::RefPtr<ViewportLightSprite> create(Object* object, data::ObjectViewportLightSettingData* setting);
    ~ViewportLightSprite() override;

    // Position, rotation, visibility (the switch) and intensity colour.
    void update(float dt) override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    // Draws the sprite into the current target when it is lit.
    void visitMask(engine::Renderer* renderer, const engine::Mat4& parentTransform);

    bool checkSwitch() const;
    // The light's intensity on a layer darkened by x (0 none, 1 fully).
    void updateDarkShader(float x);
    // The light is on and its shape meets one of the object's wall areas.
    bool intersects(Object* object) const;

    Object* getObject() const { return _object.get(); }
    ViewportLight* getViewportLight() const { return _viewportLight; }
    void setViewportLight(ViewportLight* light) { _viewportLight = light; }
    ViewportLightTexture* getViewportLightTexture() const { return _viewportLightTexture.get(); }
    void setViewportLightTexture(ViewportLightTexture* texture);
    data::ObjectViewportLightSettingData* getObjectViewportLightSettingData() const { return _setting.get(); }
    void setObjectViewportLightSettingData(data::ObjectViewportLightSettingData* setting) { _setting = setting; }
    PolygonShape* getLightShape() const { return _lightShape.get(); }
    void setLightShape(PolygonShape* shape) { _lightShape = shape; }
    TimerColor* getIntensityColor() const { return _intensityColor.get(); }
    void setIntensityColor(TimerColor* timer) { _intensityColor = timer; }

protected:
    ViewportLightSprite() = default;
    virtual bool init(Object* object, data::ObjectViewportLightSettingData* setting);

private:
    engine::Vec2 lightPosition() const;

    engine::RefPtr<Object> _object;
    // The scene's lights, which outlive every sprite (a back-pointer).
    ViewportLight* _viewportLight = nullptr;
    engine::RefPtr<ViewportLightTexture> _viewportLightTexture;
    engine::RefPtr<data::ObjectViewportLightSettingData> _setting;
    engine::RefPtr<PolygonShape> _lightShape;
    engine::RefPtr<TimerColor> _intensityColor;
    bool _inMaskPass = false;
};

}  // namespace zerv
