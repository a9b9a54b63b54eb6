#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"
#include "engine/render/Sprite.h"
#include "scene/SceneSpriteOpacityTimer.h"

namespace zerv {

// A project image that an object command places on a scene layer, on the
// background or on the top-most node. It fades in when made and leaves its
// owner when a fade-out to 0 has ended.
class SceneSprite : public engine::Sprite {
public:
    using SceneSpriteList = std::vector<engine::RefPtr<SceneSprite>>;

    // Fades in to opacity over seconds. Null (with a log line) when the
    // project has no such image or its file cannot be loaded.
    static engine::RefPtr<SceneSprite> create(int imageId, int opacity, float seconds);

    // The opacity timer advances by dt; the sprite takes its low 8 bits.
    void update(float dt) override;
    // Fades to 0 over seconds from the opacity it has.
    void fadeOut(float seconds);
    // A fade-out to 0 has ended: the owner may remove the sprite.
    bool isFadedOut() const;

    int getImageId() const { return _imageId; }
    void setImageId(int imageId) { _imageId = imageId; }
    SceneSpriteOpacityTimer* getOpacityTimer() const { return _opacityTimer.get(); }
    void setOpacityTimer(SceneSpriteOpacityTimer* timer) { _opacityTimer = timer; }

    // The owners' shared handling: a new sprite at position (owner
    // coordinates) added to the list and as the owner's child at the default
    // depth (nothing for a sprite that cannot be made); every sprite fading
    // out together; and the removal of those whose fade-out ended.
    static void addTo(engine::Node* owner, SceneSpriteList& list, int imageId, int opacity,
                      const engine::Vec2& position, float seconds);
    static void fadeOutAll(const SceneSpriteList& list, float seconds);
    static void updateAll(SceneSpriteList& list, float dt);

protected:
    SceneSprite() = default;
    virtual bool init(int imageId, int opacity, float seconds);

private:
    int _imageId = -1;
    engine::RefPtr<SceneSpriteOpacityTimer> _opacityTimer;
};

}  // namespace zerv
