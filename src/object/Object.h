#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace engine {
class PhysicsBody;
}

namespace zerv {

class ObjectAction;
class ObjectAfterImage;
class ObjectTemplateMove;
class ObjectVisible;
class Player;
class SceneLayer;

namespace data {
class ObjectData;
class ObjectReappearData;
class PlayObjectData;
class SceneData;
class ScenePartObjectData;
}  // namespace data

// A game object of the running scene: one placed or created instance of an
// object definition, living on one scene layer. The getters that the play
// state reads are what every object provides.
//
// Not built yet: objects are made only through the three replaceable
// factories, which stay null until the object runtime installs its creators
// (callers treat a null factory like a factory that gives null). The further
// members the scene layer and the game manager call answer neutral values:
// setters and actions do nothing; getters give 0, -1, false, null, (0, 0) or
// an empty list. Only setPhysicsBitMask acts (it gives the body of the
// physics node its layer's bit), and the list of touched physics parts is
// kept.
class Object : public engine::Node {
public:
    // A connected object drawn right behind (lowerPriority) or right in front
    // of the object that keeps the record.
    class ConnectObjectDispPriority : public engine::Ref {
    public:
        static engine::RefPtr<ConnectObjectDispPriority> create(Object* object, bool lowerPriority);

        // Not retained: the connection keeps the object alive.
        Object* getObject() const { return _object; }
        bool getLowerPriority() const { return _lowerPriority; }

    private:
        ConnectObjectDispPriority(Object* object, bool lowerPriority)
            : _object(object), _lowerPriority(lowerPriority) {}

        Object* _object;
        bool _lowerPriority;
    };

    // A physics part the object touches: the contact normal and the part's
    // body. The physics contact callbacks keep these records.
    class HitPhysicsObjData : public engine::Ref {
    public:
        static engine::RefPtr<HitPhysicsObjData> create();
        ~HitPhysicsObjData() override;

        const engine::Vec2& getNormal() const { return _normal; }
        void setNormal(const engine::Vec2& normal) { _normal = normal; }
        engine::PhysicsBody* getPhysicsBody() const { return _physicsBody.get(); }
        void setPhysicsBody(engine::PhysicsBody* body);

    private:
        HitPhysicsObjData() = default;

        engine::Vec2 _normal;
        engine::RefPtr<engine::PhysicsBody> _physicsBody;
    };

    using ObjectList = std::vector<engine::RefPtr<Object>>;
    using ConnectObjectDispPriorityList = std::vector<engine::RefPtr<ConnectObjectDispPriority>>;
    using HitPhysicsObjList = std::vector<engine::RefPtr<HitPhysicsObjData>>;

    // The factories: an object of a definition with its initial action,
    // position (scene coordinates), scale, rotation, move direction, course
    // and course point (-1 none) and take-over motion; an object of a
    // placement (objectId -1: the placement's definition); an object made
    // again from what a deleted placed object left. Null when the object
    // cannot be made.
    using CreateFunc = engine::RefPtr<Object> (*)(SceneLayer* layer, int objectId, int initialActionId,
                                                  const engine::Vec2& position, const engine::Vec2& scale,
                                                  float rotation, int moveDirectionId, int courseId,
                                                  int coursePointId, int motionId);
    using CreateWithScenePartFunc = engine::RefPtr<Object> (*)(SceneLayer* layer,
                                                               data::ScenePartObjectData* placement,
                                                               int objectId);
    using CreateReappearDataFunc = engine::RefPtr<Object> (*)(SceneLayer* layer,
                                                              data::ObjectReappearData* reappearData);

    static CreateFunc create;
    static CreateWithScenePartFunc createWithSceneDataAndScenePartObjectData;
    static CreateReappearDataFunc createReappearData;
    static void setCreate(CreateFunc func) { create = func; }
    static void setCreateWithSceneDataAndScenePartObjectData(CreateWithScenePartFunc func) {
        createWithSceneDataAndScenePartObjectData = func;
    }
    static void setCreateReappearData(CreateReappearDataFunc func) { createReappearData = func; }

    // The object's own play state, made when the object is; never null for
    // a live object.
    virtual data::PlayObjectData* getPlayObjectData() const = 0;
    virtual SceneLayer* getSceneLayer() const = 0;
    // Object variable 19 of its play state, truncated.
    virtual int getInstanceId() const = 0;
    // The placement record of an object placed by the scene; null for one
    // made at run time.
    virtual data::ScenePartObjectData* getScenePartObjectData() const = 0;
    virtual data::SceneData* getSceneData() const = 0;
    virtual int getLayerId() const = 0;
    virtual data::ObjectData* getObjectData() const = 0;
    // Null when the object has no animation player.
    virtual Player* getPlayer() const = 0;
    virtual ObjectAction* getCurrentObjectAction() const = 0;
    // Keypad digit; 0 before the first setting.
    virtual int getDispDirection() const = 0;
    virtual int getTakeOverAnimMotionId() const = 0;

    // --- identity and placement ------------------------------------------------------
    // The layer's running number of the object.
    virtual int getId() const { return 0; }
    virtual void setId(int /*id*/) {}
    virtual void setLayerId(int /*layerId*/) {}
    // The id of the scene part that placed the object; 0 for none.
    virtual uint32_t getScenePartsId() const { return 0; }
    virtual void setScenePartsId(uint32_t /*id*/) {}
    virtual void setScenePartObjectData(data::ScenePartObjectData* /*placement*/) {}
    virtual void setPlayObjectData(data::PlayObjectData* /*playObjectData*/) {}
    // The scene the object was first placed in; -1 for none.
    virtual int getSceneIdOfFirstCreated() const { return -1; }
    virtual void setSceneIdOfFirstCreated(int /*sceneId*/) {}
    // What the object leaves behind to be made again after it is deleted.
    virtual data::ObjectReappearData* getObjectReappearData() const { return nullptr; }

    // --- state ---------------------------------------------------------------------------
    virtual void setTakeOverAnimMotionId(int /*motionId*/) {}
    // The motion being shown; -1 for none.
    virtual int getCurrentAnimMotionId() const { return -1; }
    // Keypad digit of the move direction; -1 for none.
    virtual int getMoveDirection() const { return -1; }
    virtual bool getJumpActionFlag() const { return false; }
    virtual void setJumpActionFlag(bool /*flag*/) {}
    // Object switch 6 (Disabled) on, or the object force-disabled.
    virtual bool getDisabled() const { return false; }
    virtual void setDisabled(bool /*disabled*/) {}
    // Just arrived through a portal.
    virtual bool getIsPortalWarped() const { return false; }
    virtual void setIsPortalWarped(bool /*warped*/) {}
    // Set while the object is moved to another layer.
    virtual bool getRemoveLayerMoveFlag() const { return false; }
    virtual void setRemoveLayerMoveFlag(bool /*flag*/) {}
    // Writes the display direction into its play-state variable.
    virtual void updateDisplayDirectionVariable() {}
    // Releases what ties the object to the scene before it leaves its layer.
    virtual void finalize() {}
    virtual ObjectAfterImage* getObjectAfterImage() const { return nullptr; }
    // Its visibility with the after-damage invincibility; null for none.
    virtual ObjectVisible* getObjectVisible() const { return nullptr; }
    // The template move it runs; null for none.
    virtual ObjectTemplateMove* getObjectTemplateMove() const { return nullptr; }

    // --- actions and switches ----------------------------------------------------------
    // Makes the action current (a negative id: the definition's initial
    // action) facing moveDirectionId.
    virtual void playAction(int /*actionId*/, int /*moveDirectionId*/, int /*c*/) {}
    // Creates or removes the connected objects by their switches.
    virtual void checkCreateConnectObject(bool /*force*/, bool /*keepUnswitched*/) {}
    // Removes the particles that follow the object (-2: all of them).
    virtual void removeParticles(int /*particleId*/) {}

    // --- geometry (scene coordinates, y down) ------------------------------------------
    // Where the object is drawn.
    virtual engine::Vec2 getDispPosition() const { return engine::Vec2::ZERO; }
    virtual engine::Vec2 getLeftDownPosition() const { return engine::Vec2::ZERO; }

    // --- relations ------------------------------------------------------------------------
    virtual Object* getOwnParentObject() const { return nullptr; }
    // The connection point of the parent the object follows; -1 for none.
    virtual int getParentFollowConnectId() const { return -1; }
    virtual const ObjectList& getConnectObjectList() const { return _connectObjectList; }
    virtual const ConnectObjectDispPriorityList& getConnectObjectDispPriorityList() const {
        return _connectObjectDispPriorityList;
    }
    // Drops the drawing-order record of that connected object.
    virtual void removeConnectObjectDispPriority(Object* /*object*/) {}
    virtual void unconnectAllConnectObject() {}

    // --- physics ----------------------------------------------------------------------------
    // The node that carries the object's physics body; null for none.
    virtual engine::Node* getphysicsNode() const { return nullptr; }
    // The body of the physics node takes the layer's category and collision
    // bit (getLayerPhysicsBitmask).
    virtual void setPhysicsBitMask(int layerId, int sceneId);
    // The physics parts the object touches, as the contact callbacks record
    // them.
    HitPhysicsObjList& getHitPhysicsObjList() { return _hitPhysicsObjList; }
    const HitPhysicsObjList& getHitPhysicsObjList() const { return _hitPhysicsObjList; }

protected:
    Object() = default;

private:
    ObjectList _connectObjectList;
    ConnectObjectDispPriorityList _connectObjectDispPriorityList;
    HitPhysicsObjList _hitPhysicsObjList;
};

}  // namespace zerv
