#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "presentation/EffectAnimation.h"

namespace zerv {
class Object;
class SceneLayer;
namespace data {
class AnimationData;
}
}  // namespace zerv

// Owns every effect animation shown: effects placed at a point of a scene
// layer and effects attached to objects. The scene advances it once a frame
// at its game speed; it freezes the effects of the layers listed as
// disabled (an object of the menu scene excepted) and takes away the
// effects that have ended. Scene layers fade the effects of their objects
// through it. Made on the first getInstance, released by purge.
//
// The manager's list holds each effect until the update after it ended,
// which may free it. The adds hand out a reference of the caller's own: a
// caller that looks at an effect across updates keeps it (and asks
// existsEffect whether it is still shown); a raw pointer taken from it is
// good only while the effect is listed.
class EffectManager : public engine::Ref {
public:
    using EffectList = std::vector<engine::RefPtr<zerv::EffectAnimation>>;

    static EffectManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~EffectManager() override;

    virtual EffectList& getEffectList() { return _effectList; }
    virtual void setEffectList(EffectList list) { _effectList = std::move(list); }
    // Ids of the layers whose effects are not updated.
    virtual std::vector<int>& getDisabledLayerIdList() { return _disabledLayerIdList; }
    virtual void setDisabledLayerIdList(std::vector<int> list) { _disabledLayerIdList = std::move(list); }

    // At a scene position (y down) of a layer of the current scene; it
    // never moves. Null for an animation that is not an effect or a layer
    // the current scene lacks.
    engine::RefPtr<zerv::EffectAnimation> addEffectAnimation(const engine::Vec2& position, int layerId,
                                                             int duration300,
                                                             zerv::data::AnimationData* animationData);
    // On the object: following its centre (connectId < 0) or that
    // connection point at the offset, or, with forceBack, behind it at the
    // offset taken as a fixed scene position. A negative duration shows
    // the animation to its end.
    engine::RefPtr<zerv::EffectAnimation> addEffectAnimation(zerv::Object* object, const engine::Vec2& offset,
                                                             int duration300,
                                                             zerv::data::AnimationData* animationData,
                                                             bool forceBack);
    engine::RefPtr<zerv::EffectAnimation> addEffectAnimation(zerv::Object* object, const engine::Vec2& offset,
                                                             int connectId, int duration300,
                                                             zerv::data::AnimationData* animationData,
                                                             bool forceBack);

    // The object's effects of that animation (removeEffectAll: all of
    // them) stop following it; with remove they go at once.
    void removeEffect(zerv::Object* object, int animationId, bool remove);
    virtual void removeEffectAll(zerv::Object* object, bool remove);
    // Forgets every effect; the nodes stay where they are.
    void clearEffect();
    // Whether the effect is still shown.
    bool existsEffect(const zerv::EffectAnimation* effect) const;
    // The effects attached to the object, in the order they were added.
    EffectList getEffectArray(const zerv::Object* object) const;
    // The effects attached to objects of that layer; effects placed at a
    // position are not among them.
    EffectList getEffectArray(const zerv::SceneLayer* layer) const;
    // Fades the effects of the layer's objects (their main alpha).
    void setAlpha(const zerv::SceneLayer* layer, float alpha);

    // Advances every effect by dt scaled by the current scene's game speed.
    virtual void update(float dt);

protected:
    EffectManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<EffectManager> manager);

private:
    zerv::EffectAnimation* addEffectAnimation(int layerId, int duration300,
                                              zerv::data::AnimationData* animationData, int zOrder);
    zerv::EffectAnimation* addEffectAnimation(zerv::Object* object, int duration300,
                                              zerv::data::AnimationData* animationData, int zOrder,
                                              bool forceBack);
    // Counts the show time and files the effect.
    zerv::EffectAnimation* adopt(engine::RefPtr<zerv::EffectAnimation> effect, int duration300);
    // Whether the effect is frozen this frame by its layer being disabled.
    bool isFrozen(const zerv::EffectAnimation& effect) const;

    EffectList _effectList;
    std::vector<int> _disabledLayerIdList;
};
