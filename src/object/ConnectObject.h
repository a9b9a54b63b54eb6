#pragma once

#include "data/ObjectConnectSettingData.h"
#include "engine/base/RefPtr.h"
#include "object/Object.h"

namespace zerv {

// An object attached to another object (its base) by one of the base's
// connect settings: a weapon in a hand, a shield, an option. It is placed
// at the base's centre, foot or connection point, with the setting's
// adjustment mirrored by the way the base faces, either by itself after
// every update or, as the base's child, by the child mechanism. It is drawn
// right behind the base when the setting says so. Every connected object is
// made through the replaceable factory.
class ConnectObject : public Object {
public:
    using CreateFunc = engine::RefPtr<ConnectObject> (*)(Object* base, int connectSettingId);

    static CreateFunc create;
    static void setCreate(CreateFunc func) { create = func ? func : &_create; }
    // The built-in factory.
    static engine::RefPtr<ConnectObject> _create(Object* base, int connectSettingId);

    // Before the update: the back-side drawing order and the visibility by
    // connection point; nothing at all once the base is gone.
    void objectUpdateBefore(float dt) override;
    void objectUpdateWallCollision(float dt) override;
    // After the update: back to the connection position.
    void objectUpdateAfter(float dt) override;

    // Made on the base's layer from the base's connect setting; false when
    // the setting or the object it names is missing.
    virtual bool init(Object* base, int connectSettingId);
    using Object::init;

    // The base's connect setting that made it; retained.
    virtual data::ObjectConnectSettingData* getObjectConnectSettingData() const {
        return _objectConnectSettingData.get();
    }
    virtual void setObjectConnectSettingData(data::ObjectConnectSettingData* setting) {
        _objectConnectSettingData = setting;
    }
    // The object it hangs at; retained.
    virtual Object* getConnectBaseObject() const { return _connectBaseObject.get(); }
    virtual void setConnectBaseObject(Object* base) { _connectBaseObject = base; }
    // The base's connection point it hangs at; -1 unless the setting
    // places it at one.
    virtual int getConnectionId() const { return _connectionId; }
    virtual void setConnectionId(int id) { _connectionId = id; }

    bool getIsConnecting() const { return _isConnecting; }
    void setIsConnecting(bool connecting) { _isConnecting = connecting; }
    void changeConnectBaseObject(Object* base) {
        if (base != _connectBaseObject.get()) _connectBaseObject = base;
    }
    void changeObjectConnectSettingData(data::ObjectConnectSettingData* setting) {
        setObjectConnectSettingData(setting);
    }
    // Detaches it from its base for good; it stays in the layer as a free
    // object. Nothing without a base.
    void unconnect();

protected:
    ConnectObject() = default;

private:
    // Where the setting's position type puts it on base, before the
    // adjustment.
    engine::Vec2 basePosition(const Object& base) const;
    // The connection position with the adjustment mirrored by the base's
    // facing; zero without a base.
    engine::Vec2 getConnectPosition() const;
    // A connection point missing in the base's current frame disables and
    // hides the object.
    void applyConnectionVisibility(const Object& base);
    engine::Vec2 adjustment() const;

    engine::RefPtr<data::ObjectConnectSettingData> _objectConnectSettingData;
    engine::RefPtr<Object> _connectBaseObject;
    bool _isConnecting = false;
    int _baseLocalZOrder = 0;
    int _connectionId = -1;
};

}  // namespace zerv
