#pragma once

#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "scene/ViewportLightSprite.h"

namespace engine {
class Renderer;
}

namespace zerv {

class Object;
class SceneLayer;
class ViewportLight;

// The lights of one object: one light sprite per viewport-light setting of
// its definition (by setting id, in the definition's order), children of
// the object's scene layer.
class ViewportLightObject : public engine::Ref {
public:
    using ViewportLightSpriteList = engine::OrderedMap<int, engine::RefPtr<ViewportLightSprite>>;

    // Null when the object or the light is null, or the object's
    // definition has no lights.
    static engine::RefPtr<ViewportLightObject> create(Object* object, ViewportLight* light, SceneLayer* layer);

    // Any of its lights is switched on.
    bool checkSwitch() const;
    ViewportLightSprite* getViewportLightSprite(int settingId) const;
    virtual void update(float dt);
    void updateDarkShader(float x);
    // Draws every lit sprite into the current target.
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform);
    // Takes the sprites off the layer.
    void removeSprite(SceneLayer* layer);

    Object* getObject() const { return _object.get(); }
    const ViewportLightSpriteList& getViewportLightSpriteList() const { return _viewportLightSpriteList; }
    void setViewportLightSpriteList(ViewportLightSpriteList list) { _viewportLightSpriteList = std::move(list); }

protected:
    ViewportLightObject() = default;
    virtual bool init(Object* object, ViewportLight* light, SceneLayer* layer);

private:
    engine::RefPtr<Object> _object;
    ViewportLight* _viewportLight = nullptr;
    ViewportLightSpriteList _viewportLightSpriteList;
};

}  // namespace zerv
