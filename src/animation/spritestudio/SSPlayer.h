#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation/BasePlayer.h"
#include "animation/spritestudio/SSPlayerControl.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/render/RenderTexture.h"

namespace engine {
class Texture2D;
}

namespace zerv {

namespace data {
class AnimationData;
class AnimationOnlyData;
class ResourceInfoData;
}  // namespace data

// The player of an object's animation whose resource is SpriteStudio data.
// The object's motions and directions keep deciding what plays and how far
// the clock has run; each direction names a SpriteStudio animation of the
// data file, and every update maps the motion's clock onto a frame of that
// animation. The motion's frame values (flips, opacity, colour, scale,
// rotation, offset, centre) reach the sprite and the layout values through
// the callbacks installed at play.
//
// The display node draws it through its render texture: the animation's
// canvas fills the texture's bottom-left corner, with the animation's
// origin at (origin x, origin y) from the canvas's top-left, and the mask
// texture keeps only the canvas.
class SSPlayer : public ss::SSPlayerControl, public BasePlayer {
public:
    // Null (logged) when the data file cannot be read or the resource is
    // not SpriteStudio data of the project.
    static engine::RefPtr<SSPlayer> create(data::AnimationData* animationData,
                                           data::ResourceInfoData* resourceInfo);

    // Plays animation "pack/animation" of the selected data from
    // startFrame (lowered to the animation's end frame); false when the
    // data has no such animation (the animation before goes on).
    virtual bool playAnimation(const std::string& name, int loop, int startFrame);
    virtual const std::string& getDataKey() const { return _dataKey; }
    virtual void setDataKey(std::string key) { _dataKey = std::move(key); }

    // Registers the data file (once per key) and selects it.
    virtual bool initWithFile(const std::string& path);
    // The data file of the resource's animation-only record and one motion
    // state per motion of the animation.
    virtual bool initWithAnimationData(data::AnimationData* animationData,
                                       data::ResourceInfoData* resourceInfo);

    virtual data::AnimationOnlyData* getAnimationOnlyData() const { return _animationOnlyData.get(); }
    virtual void setAnimationOnlyData(data::AnimationOnlyData* data);
    // (origin x, origin y, width, height) of the playing animation.
    virtual const engine::Rect& getCanvasRect() const { return _canvasRect; }
    virtual void setCanvasRect(const engine::Rect& rect) { _canvasRect = rect; }
    // While set, update gives the data player the custom matrix instead of
    // the node's world transform.
    virtual bool getUseCustomMatrix() const { return _useCustomMatrix; }
    virtual void setUseCustomMatrix(bool use) { _useCustomMatrix = use; }
    // The parts' transform to the world: the display node stores the
    // transform into its render texture here every frame.
    virtual void setCustomMatrix(const engine::Mat4& matrix) { _customMatrix = matrix; }
    const engine::Mat4& getCustomMatrix() const { return _customMatrix; }
    virtual engine::Vec2 getCanvasOrigin() const { return _canvasOrigin; }
    virtual void setCanvasOrigin(float x, float y) { _canvasOrigin = engine::Vec2(x, y); }

    // The mask of the display node's render texture: width x height
    // transparent pixels, held against the render-texture budget; false
    // when it cannot be made. A canvas drawn smaller than its size has its
    // mask painted at that scale.
    bool createMaskTexture(int width, int height, float scale = 1.0f);
    // The canvas (the first `height` rows and `width` columns, at the
    // mask's scale) made opaque black, the rest transparent, uploaded
    // whole.
    void paintMaskTexture(int width, int height);
    engine::Texture2D* getMaskTexture() const { return _maskTexture.get(); }
    void releaseMaskTexture();

    // Plays a direction of a motion. A motion, direction record, animation
    // info or SpriteStudio animation that is missing changes nothing (the
    // previous picture stays; logged).
    void play(int motionId, int directionId, float seconds, bool ignoredSound, bool reverse) override;
    // Advances the motion and shows the SpriteStudio frame of its clock.
    void update(float dt) override;
    // The SpriteStudio frame for the current motion's clock on span frames
    // (before the clamp to the animation's start and end frames).
    int64_t frameForClock(int64_t span) const;

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    // The draw command's body: transform becomes the parts' matrix.
    virtual void drawWithTransform(const engine::Mat4& transform);
    engine::Mat4 getNodeToWorldTransform() const override { return _customMatrix; }

    void setPosition(float x, float y) override;
    void setPosition(const engine::Vec2& position) override { setPosition(position.x, position.y); }
    const engine::Vec2& getPosition() const override { return getBasePosition(); }
    void getPosition(float* x, float* y) const override;
    void setScale(float scaleX, float scaleY) override;
    virtual void setScale(const engine::Vec2& scale) { setScale(scale.x, scale.y); }
    using engine::Sprite::setScale;
    float getScaleX() const override { return getBaseScale().x; }
    float getScaleY() const override { return getBaseScale().y; }
    void setRotation(float rotation) override;
    float getRotation() const override { return getBaseRotation(); }

    ~SSPlayer() override;

protected:
    SSPlayer();

private:
    void installCallbacks(AnimationMotion& motion);
    // The SpriteStudio animation a direction of the motion names; "" (logged)
    // when the direction has no record.
    std::string animationNameOf(const AnimationMotion& motion, int directionId) const;

    std::string _dataKey;
    engine::RefPtr<data::AnimationOnlyData> _animationOnlyData;
    engine::RefPtr<engine::Texture2D> _maskTexture;
    std::vector<uint8_t> _maskPixels;
    int _maskWidth = 0;
    int _maskHeight = 0;
    float _maskScale = 1.0f;
    engine::RenderTexture::Hold _maskHold;
    engine::Rect _canvasRect;
    bool _useCustomMatrix = false;
    engine::Mat4 _customMatrix;
    engine::Vec2 _canvasOrigin;
};

}  // namespace zerv
