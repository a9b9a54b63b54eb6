#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace zerv {

class Object;
class Player;
class Shader;

namespace data {
class AnimationData;
}

// One effect animation shown over the game: an animation of the effect kind
// (one motion built from a frame list) placed at a point of a scene layer,
// or attached to an object, where it follows the object's centre or one of
// its connection points at an offset. Its player is its only child.
//
// The effect manager advances it once a frame; it ends when its show time
// runs out, when its animation has played all its loops, or, once asked to
// stop, when its motion reaches its last frame. An ended effect hides its
// player at once and waits for the manager to take it away.
//
// The drawn opacity is alpha x main alpha (scene layers set the main
// alpha); opacity and fill colour go through the player's after-image
// shader pass.
class EffectAnimation : public engine::Node {
public:
    // On the object-front node of that layer of the current scene; null
    // when the current scene has no such scene layer.
    static engine::RefPtr<EffectAnimation> create(int layerId, data::AnimationData* animationData, int zOrder);
    // A child of the object, in front of it or, with forceBack, behind it.
    static engine::RefPtr<EffectAnimation> create(Object* object, data::AnimationData* animationData, int zOrder,
                                                  bool forceBack);
    ~EffectAnimation() override;

    virtual bool init(Object* object, data::AnimationData* animationData, int zOrder, bool forceBack);
    virtual bool init(int layerId, data::AnimationData* animationData, int zOrder);

    virtual Player* getPlayer() const { return _player.get(); }
    virtual void setPlayer(Player* player);
    // Added to the followed position; scene coordinates (y down).
    virtual const engine::Vec2& getOffset() const { return _offset; }
    virtual void setOffset(const engine::Vec2& offset) { _offset = offset; }
    // The connection point followed; a negative id follows the centre.
    virtual int getTargetObjectConnectId() const { return _targetObjectConnectId; }
    virtual void setTargetObjectConnectId(int id) { _targetObjectConnectId = id; }
    // Remaining show time in 1/300 s, counted while the duration is checked;
    // whole units are reported, the fraction is kept.
    virtual int getDuration300() const { return static_cast<int>(_duration300); }
    virtual void setDuration300(int duration300) { _duration300 = static_cast<float>(duration300); }
    virtual bool getIsCheckDuration() const { return _isCheckDuration; }
    virtual void setIsCheckDuration(bool check) { _isCheckDuration = check; }
    // Drawn behind its object.
    virtual bool getTargetObjctBackside() const { return _targetObjctBackside; }
    virtual void setTargetObjctBackside(bool backside) { _targetObjctBackside = backside; }
    // Placed once behind its object: it neither follows nor changes side.
    virtual bool getForceBack() const { return _forceBack; }
    virtual void setForceBack(bool forceBack) { _forceBack = forceBack; }

    // Advances the effect: follows its object, counts its time down, tests
    // its end and plays its animation. dt already carries the game speed.
    void update(float dt) override;
    // Moves the player to the followed centre or connection point plus the
    // offset; a connection point that the object's frame lacks hides it.
    void updatePosition();
    // Puts the effect behind or in front of its object by the side of the
    // followed connection point.
    void updateBackside();

    Object* getTargetObject() const { return _targetObject; }
    void setTargetObject(Object* object) { _targetObject = object; }
    int getLayerId() const { return _layerId; }

    // Leaves the display tree with its player.
    void remove();
    // Ends at once: hidden now, taken away by the manager's next update.
    void deleteEffect();
    // Ends when the motion next reaches its last frame.
    void stopEffect() { _stopRequested = true; }
    bool isDeletable() const { return _deletable; }

    float getAlpha() const { return _mainAlpha * _alpha; }
    void setAlpha(float alpha);
    void setMainAlpha(float alpha);
    void setFillColor(const engine::Color4B& color);

protected:
    EffectAnimation() = default;
    // Applies an opacity without storing it.
    void setInnerAlpha(float alpha);

private:
    // The player's after-image pass, made on demand; null without a player
    // or when none can be made.
    Shader* afterimageShader() const;
    void attachPlayer(data::AnimationData* animationData, int zOrder);
    bool hasEnded(float dt);

    engine::RefPtr<Player> _player;
    engine::Vec2 _offset;
    int _targetObjectConnectId = -1;
    float _duration300 = 0.0f;
    bool _isCheckDuration = false;
    bool _targetObjctBackside = false;
    bool _forceBack = false;
    bool _deletable = false;
    bool _stopRequested = false;
    int _layerId = 0;
    Object* _targetObject = nullptr;
    float _alpha = 1.0f;
    float _mainAlpha = 1.0f;
};

}  // namespace zerv
