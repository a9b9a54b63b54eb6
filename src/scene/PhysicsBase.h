#pragma once

#include <vector>

#include "data/PhysicsBaseData.h"
#include "data/SceneData.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace engine {
class DrawNode;
class PhysicsBody;
}  // namespace engine

namespace zerv {

class Object;

namespace data {
class PhysicsPartData;
class PlaySwitchData;
}

// A physics part of a scene or an object (disk, rectangle, rope segment,
// pin, spring, axis, explosion, attraction): a node that a layer builds from
// a physics part record, lists in its physics list and updates every frame
// (the parts never run on the engine's own scheduled update). Disks,
// rectangles and rope segments carry a body that the physics world moves;
// pins, springs and axes only draw themselves and follow what their joints
// hold. The contact callbacks find a part through the node its body sits on
// and read its layer, its scene-part id and its touching flag.
class PhysicsBase : public engine::Node {
public:
    // A marker (pin, axis) riding on this part: each frame the follower is
    // put where the anchor node, a child of this part, lies in the world.
    struct ConnectToBase {
        engine::RefPtr<engine::Node> anchorNode;
        engine::RefPtr<engine::Node> follower;
    };
    using ConnectToBaseList = std::vector<ConnectToBase>;

    // What one frame's rays of an explosion or attraction carry into the
    // ray callback.
    class ForceData : public engine::Ref {
    public:
        static engine::RefPtr<ForceData> create(int layerId);
        int getLayerId() const { return _layerId; }
        void setLayerId(int layerId) { _layerId = layerId; }
        // The rays of the frame share the strength: each acts with strength
        // / max(split count, 1).
        int getSplitCount() const { return _splitCount; }
        void setSplitCount(int count) { _splitCount = count; }
        const engine::Vec2& getDirection() const { return _direction; }
        void setDirection(const engine::Vec2& direction) { _direction = direction; }
        float getStrength() const { return _strength; }
        void setStrength(float strength) { _strength = strength; }
        // Length of the rays.
        float getDistance() const { return _distance; }
        void setDistance(float distance) { _distance = distance; }
        // False: the force fades along the ray.
        bool getIsConstant() const { return _isConstant; }
        void setIsConstant(bool constant) { _isConstant = constant; }
        // The node the part is fixed to, which its rays pass.
        engine::Node* getIgnoreNode() const { return _ignoreNode.get(); }
        void setIgnoreNode(engine::Node* node) { _ignoreNode = node; }

    private:
        explicit ForceData(int layerId) : _layerId(layerId) {}
        int _layerId = 0;
        int _splitCount = 0;
        engine::Vec2 _direction;
        float _strength = 0.0f;
        float _distance = 0.0f;
        bool _isConstant = true;
        engine::RefPtr<engine::Node> _ignoreNode;
    };

    static engine::RefPtr<PhysicsBase> create(data::SceneData* sceneData);
    ~PhysicsBase() override;

    // Forgets the objects and bodies the part refers to (the part leaves).
    virtual void clear();
    virtual void showDebugVisible(bool) {}

    // The id of the part's record (a rope segment carries its rope's id).
    virtual int getScenePartsId() const { return _scenePartsId; }
    virtual void setScenePartsId(int id) { _scenePartsId = id; }
    // The scene-part id of the object the part belongs to; -1 for a part of
    // the scene itself.
    virtual int getParentScenePartId() const { return _parentScenePartId; }
    virtual void setParentScenePartId(int id) { _parentScenePartId = id; }
    // Set by the contact callbacks when something else touches the part.
    virtual bool getIsContacting() const { return _isContacting; }
    virtual void setIsContacting(bool contacting) { _isContacting = contacting; }
    // The scene layer id (layer index + 1) the part lives in.
    virtual int getLayerId() const { return _layerId; }
    virtual void setLayerId(int layerId) { _layerId = layerId; }
    // The scene the part was built for.
    virtual int getSceneId() const { return _sceneId; }
    virtual void setSceneId(int sceneId) { _sceneId = sceneId; }
    // The object the part was made for (axis, explosion, attraction).
    virtual Object* getRootObject() const { return _rootObject.get(); }
    virtual void setRootObject(Object* object);
    // The layer draws its parts by display priority x 1000 + priority.
    virtual int getPriority() const { return _priority; }
    virtual void setPriority(int priority) { _priority = priority; }
    virtual int getDispPriority() const { return _dispPriority; }
    virtual void setDispPriority(int priority) { _dispPriority = priority; }
    // What a pin or an axis is attached to, set by the joint builders.
    virtual Object* getFollowObject() const { return _followObject.get(); }
    virtual void setFollowObject(Object* object);
    virtual engine::PhysicsBody* getFollowerPhysicsBody() const { return _followerPhysicsBody.get(); }
    virtual void setFollowerPhysicsBody(engine::PhysicsBody* body);
    virtual ConnectToBaseList getConnectToBaseList() const { return _connectToBaseList; }
    virtual void setConnectToBaseList(ConnectToBaseList list) { _connectToBaseList = std::move(list); }

    void update(float dt) override;

    // Turns the node so that its local y axis points from b to a.
    void setRotationFromTwoVec(const engine::Vec2& a, const engine::Vec2& b);
    // A filled fan of the radius round the node's origin, one point a
    // degree, centred on startAngle (degrees).
    void drawDebugCircleOrFan(float startAngle, float angleRange, float radius, const engine::Color4F& color,
                              engine::DrawNode* drawNode) const;
    // A filled rectangle 0 to length along the direction, +-halfWidth across.
    void drawDebugRectangle(const engine::Vec2& direction, float halfWidth, float length,
                            const engine::Color4F& color, engine::DrawNode* drawNode) const;
    void forceFollowPhysics() {}

    // The non-collision mask kept in a part's body tag: bit (g mod 32) for
    // every group g.
    static int getNonCollisionMask(const std::vector<int>& groups);

protected:
    PhysicsBase();
    virtual bool init(data::SceneData* sceneData);

    // The fields every part takes from its record, its scene and its layer.
    void initCommon(const char* name, const data::PhysicsPartData* part, const data::SceneData* sceneData,
                    int layerId, int parentScenePartId);
    // The part's image clipped to the stencil's shape over the content size
    // (a PhysicsPicture: drawn into a render texture once, or straight past
    // the render textures' budget), or null when there is no image file.
    engine::RefPtr<engine::Node> createImageNode(int imageId, engine::Node* stencil,
                                                 data::PhysicsBaseData::EnumPlacement placement,
                                                 float scaling, const engine::Vec2& offset,
                                                 const char* defaultFile);
    // Unless the record is invisible, the shape: filled with the record's
    // colour, or the record's image (defaultFile without one) cut to it.
    // shape draws the shape into the draw node in the given colour.
    template <class DrawShape>
    void drawPart(const data::PhysicsBaseData& record, const engine::Vec2& drawNodePosition,
                  const char* defaultFile, DrawShape&& shape);
    // The layer bits, contact test mask and non-collision tag of the record,
    // then the body goes on the node (whose own update stays off).
    void attachBody(engine::PhysicsBody* body, const data::PhysicsBaseData& record);
    // Followers riding on this part take its place and rotation.
    void updateFollowers();
    // Logs that the part gets no body and why.
    void refuseBody(const char* what) const;
    // The play switches a switch reference names: the root object's own
    // switch for object id -2, else the game's switches of the reference.
    std::vector<engine::RefPtr<data::PlaySwitchData>> gatherSwitches(int switchId, int objectId,
                                                                    int qualifierId) const;
    // Whether any switch of the reference is on.
    bool anySwitchOn(int switchId, int objectId, int qualifierId) const;
    // The place of a part no scene-parts record names (explosions and
    // attraction areas, id -1): named, on its layer, centred at the origin.
    void setupUnlistedPart(const char* name, const data::SceneData* sceneData, int layerId,
                           int parentScenePartId);

private:
    engine::RefPtr<engine::DrawNode> newShapeNode(const data::PhysicsBaseData& record,
                                                  const engine::Vec2& position, engine::Color4F* color) const;
    void addShapeNode(engine::DrawNode* drawNode, const data::PhysicsBaseData& record,
                      const char* defaultFile);

    int _scenePartsId = 0;
    int _parentScenePartId = -1;
    bool _isContacting = false;
    int _layerId = 0;
    int _sceneId = 0;
    engine::RefPtr<Object> _rootObject;
    int _priority = 0;
    int _dispPriority = 0;
    engine::RefPtr<Object> _followObject;
    engine::RefPtr<engine::PhysicsBody> _followerPhysicsBody;
    ConnectToBaseList _connectToBaseList;
};

template <class DrawShape>
void PhysicsBase::drawPart(const data::PhysicsBaseData& record, const engine::Vec2& drawNodePosition,
                           const char* defaultFile, DrawShape&& shape) {
    if (record.getInvisible()) return;
    engine::Color4F color;
    engine::RefPtr<engine::DrawNode> drawNode = newShapeNode(record, drawNodePosition, &color);
    shape(drawNode.get(), color);
    addShapeNode(drawNode.get(), record, defaultFile);
}

}  // namespace zerv
