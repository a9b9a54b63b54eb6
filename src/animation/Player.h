#pragma once

#include <vector>

#include "data/Vertex4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace zerv {

class BasePlayer;

namespace data {
class AnimationData;
}

// The display node of an object's animation. The object places it (engine
// coordinates of the layer, y up), turns and scales it, and advances it once
// a frame; action changes make it play another motion.
//
// Not built yet: the player keeps its animation definition, its exact
// position (the node itself stands on whole pixels, cut towards zero), its
// rotation, centre rotation and scale as plain values and its wall-area
// attack flag. It makes no concrete player and no helper nodes, so it draws
// nothing, has no drawn node and plays nothing; update does nothing and
// getTimelineBackside answers false.
class Player : public engine::Node {
public:
    // Null when the player cannot be made.
    static engine::RefPtr<Player> create(data::AnimationData* animationData);

    virtual void play(int motionId, int directionId, bool keepTime, bool ignoredSound);
    virtual bool init(data::AnimationData* animationData);
    // The exact position; unless keepNode, the node moves to it cut towards
    // zero to whole pixels.
    virtual void setPosition(float x, float y, bool keepNode);
    virtual void setPosition(const engine::Vec2& position, bool keepNode) {
        setPosition(position.x, position.y, keepNode);
    }
    using engine::Node::setPosition;

    virtual data::AnimationData* getAnimationData() const { return _animationData.get(); }
    virtual void setAnimationData(data::AnimationData* animationData);

    // The inner player (image, GIF or SpriteStudio); null before one plays.
    virtual BasePlayer* getBasePlayer() const { return nullptr; }
    // The concrete player as a node; its size is the drawn size. Null
    // before one plays.
    virtual engine::Node* getNodePlayer() const { return nullptr; }

    // The exact position given last (not the node's whole pixels).
    const engine::Vec2& getPosition() const override { return _realPosition; }
    virtual const engine::Vec2& getRealPosition() const { return _realPosition; }
    // Where the node is drawn: the position on whole pixels.
    engine::Vec2 getDispPosition() const { return engine::Node::getPosition(); }
    // The animation's centre, engine coordinates.
    virtual engine::Vec2 getCenterNodePosition() const { return _realPosition; }
    // A point of the drawn node (its local space) in the layer's space.
    virtual engine::Vec2 convertToLayerSpacePosition(const engine::Vec2& point, bool flag) const;

    // The object's rotation.
    void setRotation(float rotation) override { _rotation = rotation; }
    float getRotation() const override { return _rotation; }
    // The turn of auto-generated directions.
    virtual void setCenterRotation(float rotation) { _centerRotation = rotation; }
    virtual float getCenterRotation() const { return _centerRotation; }
    // The object's scale (before flips).
    void setScale(float scaleX, float scaleY) override { _playerScale = engine::Vec2(scaleX, scaleY); }
    using engine::Node::setScale;
    float getScaleX() const override { return _playerScale.x; }
    float getScaleY() const override { return _playerScale.y; }

    // While set, the hit areas attack too.
    virtual bool getWallAreaAttackFlag() const { return _wallAreaAttackFlag; }
    virtual void setWallAreaAttackFlag(bool flag) { _wallAreaAttackFlag = flag; }

    // Advances the animation by dt.
    void update(float dt) override;

    // Whether the timeline with that id lies on the back side at the current
    // time of the current direction (what is connected there is drawn
    // behind); false for a negative id or no such timeline.
    virtual bool getTimelineBackside(int /*id*/) const { return false; }

    // The quads of the current frame's wall, hit and attack areas (layer
    // space, y up) and the merged rectangle of each list. Not built yet: no
    // areas, so the lists are empty and the rectangles zero.
    virtual const std::vector<Vertex4>& getWallVertListCache() const { return _noAreas; }
    virtual const std::vector<Vertex4>& getHitVertListCache() const { return _noAreas; }
    virtual const std::vector<Vertex4>& getAttackVertListCache() const { return _noAreas; }
    virtual engine::Rect getWallVertRectCache() const { return engine::Rect::ZERO; }
    virtual engine::Rect getHitVertRectCache() const { return engine::Rect::ZERO; }
    virtual engine::Rect getAttackVertRectCache() const { return engine::Rect::ZERO; }

    ~Player() override;

protected:
    Player();

private:
    engine::RefPtr<data::AnimationData> _animationData;
    engine::Vec2 _realPosition;
    float _rotation = 0.0f;
    float _centerRotation = 0.0f;
    engine::Vec2 _playerScale{1.0f, 1.0f};
    bool _wallAreaAttackFlag = false;
    const std::vector<Vertex4> _noAreas;
};

}  // namespace zerv
