#pragma once

#include <string>

#include "app/TimerFlip.h"
#include "app/TimerFloat.h"
#include "app/TimerVec2.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Layer.h"

namespace zerv {

class Scene;

// The layer a running scene is shown under (the game's main layer and the
// loading layer derive from it). Its rotation, horizontal and vertical flip,
// scale and anchor point each move through their own value timer and are
// applied to the node in update(), so setting them on the node directly
// lasts only until the next update.
class BaseLayer : public engine::Layer {
public:
    static engine::RefPtr<BaseLayer> create();
    ~BaseLayer() override;

    // Advances the timers and applies them to the node; the owner calls it
    // once per frame.
    void update(float dt) override;

    // The plain rotation of the node.
    void setRotation(float degrees) override;
    // Turns the layer to angle over seconds and sets the anchor at once.
    void setRotation(float angle, const engine::Vec2& anchor, float seconds);
    // Flips to (or back from) a mirrored x / y over seconds, unless the node
    // already is as asked, and sets the anchor at once.
    void setFlipX(bool flip, const engine::Vec2& anchor, float seconds);
    void setFlipY(bool flip, const engine::Vec2& anchor, float seconds);
    bool getFlipX() const { return _timerFlipX->getFlip(); }
    bool getFlipY() const { return _timerFlipY->getFlip(); }

    using engine::Layer::setScale;
    void setScale(const engine::Vec2& scale, float seconds) { _timerScale->setValue(scale, seconds); }
    // The logical scale (the scale timer's value, without the flips).
    engine::Vec2 getScale() { return _timerScale->getValue(); }

    using engine::Layer::setAnchorPoint;
    // Moves the anchor over seconds; returns the anchor before the change.
    engine::Vec2 setAnchorPoint(const engine::Vec2& anchor, float seconds) {
        return _timerAnchorPoint->setValue(anchor, seconds);
    }
    const engine::Vec2& getAnchorPoint() const override { return _timerAnchorPoint->getValue(); }

    // Middle anchor, scale 1, rotation 0 and no flip at once (the node
    // follows at the next update); used by the project restart.
    void reset();

    // A scene node added through any form is shown through what it owns (see
    // addSceneNode); every other node is added as usual. The short forms take
    // the node's own z order and name.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int localZOrder) override;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;

    // Shows the scene on this layer: its camera gets the layer, its gravity
    // goes back to the scene's own, and its background, scene layers, menu
    // layers and top-most node are added in steps of 10 from the scene's
    // local z order; its viewport light makes its lights here.
    void attachScene(Scene* scene);
    // Takes all of that off again.
    void detachScene(Scene* scene);

    engine::Ref* getArgs() const { return _args.get(); }
    void setArgs(engine::Ref* args) { _args = args; }
    // The timers are always present: a null timer is refused (logged).
    TimerFloat* getTimerRotation() const { return _timerRotation.get(); }
    void setTimerRotation(TimerFloat* timer) { replaceTimer(_timerRotation, timer); }
    TimerFlip* getTimerFlipX() const { return _timerFlipX.get(); }
    void setTimerFlipX(TimerFlip* timer) { replaceTimer(_timerFlipX, timer); }
    TimerFlip* getTimerFlipY() const { return _timerFlipY.get(); }
    void setTimerFlipY(TimerFlip* timer) { replaceTimer(_timerFlipY, timer); }
    TimerVec2* getTimerScale() const { return _timerScale.get(); }
    void setTimerScale(TimerVec2* timer) { replaceTimer(_timerScale, timer); }
    TimerVec2* getTimerAnchorPoint() const { return _timerAnchorPoint.get(); }
    void setTimerAnchorPoint(TimerVec2* timer) { replaceTimer(_timerAnchorPoint, timer); }

protected:
    BaseLayer();

    // How the caller named the child: the tag form or the name form.
    struct ChildKey {
        bool byTag = false;
        int tag = engine::Node::INVALID_TAG;
        std::string name;
    };

    // Extension point for the scene runtime. A zerv::Scene is attached (its
    // camera, gravity, background, layers, top-most node and lights) and
    // then added itself; a SceneLayer, SceneBackground or SceneTopMost adds
    // its render textures instead of itself. addSceneNode returns true when
    // it has shown the node (adding it with addPlainChild where the node
    // itself belongs here); removeSceneNode takes such a node's parts off
    // before the node itself is removed.
    virtual bool addSceneNode(engine::Node* child, int localZOrder, const ChildKey& key);
    virtual void removeSceneNode(engine::Node* child, bool cleanup);
    void addPlainChild(engine::Node* child, int localZOrder, const ChildKey& key);

private:
    template <class T>
    static void replaceTimer(engine::RefPtr<T>& slot, T* timer) {
        if (timer) {
            slot = timer;
        } else {
            refuseNullTimer();
        }
    }
    static void refuseNullTimer();
    void addChildByKey(engine::Node* child, int localZOrder, const ChildKey& key);

    engine::RefPtr<engine::Ref> _args;
    engine::RefPtr<TimerFloat> _timerRotation;
    engine::RefPtr<TimerFlip> _timerFlipX;
    engine::RefPtr<TimerFlip> _timerFlipY;
    engine::RefPtr<TimerVec2> _timerScale;
    engine::RefPtr<TimerVec2> _timerAnchorPoint;
};

}  // namespace zerv
