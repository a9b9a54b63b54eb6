#pragma once

#include "data/ObjectConnectSettingData.h"
#include "engine/base/RefPtr.h"
#include "object/Object.h"

namespace zerv {

// An object attached to another object by one of the other's connect
// settings; it follows its base object and is drawn right behind or in
// front of it. Every connected object is made through the replaceable
// factory.
//
// Not built yet: the built-in factory makes nothing (null); the connection
// id answers -1; unconnect only lets go of the base.
class ConnectObject : public Object {
public:
    using CreateFunc = engine::RefPtr<ConnectObject> (*)(Object* base, int connectSettingId);

    static CreateFunc create;
    static void setCreate(CreateFunc func) { create = func ? func : &_create; }
    // The built-in factory.
    static engine::RefPtr<ConnectObject> _create(Object* base, int connectSettingId);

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
    // The connection point of the base object it hangs at.
    virtual int getConnectionId() const { return -1; }
    // Detaches it from its base; nothing without one.
    void unconnect() { _connectBaseObject = nullptr; }

protected:
    ConnectObject() = default;

private:
    engine::RefPtr<data::ObjectConnectSettingData> _objectConnectSettingData;
    engine::RefPtr<Object> _connectBaseObject;
};

}  // namespace zerv
