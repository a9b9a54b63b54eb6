#pragma once

#include "engine/base/RefPtr.h"
#include "object/Object.h"

namespace zerv {

// An object attached to another object by one of the other's connect
// settings; it follows its base object and is drawn right behind or in
// front of it. Every connected object is made through the replaceable
// factory.
//
// Not built yet: the built-in factory makes nothing (null); the connection
// id answers -1.
class ConnectObject : public Object {
public:
    using CreateFunc = engine::RefPtr<ConnectObject> (*)(Object* base, int connectSettingId);

    static CreateFunc create;
    static void setCreate(CreateFunc func) { create = func; }
    // The built-in factory.
    static engine::RefPtr<ConnectObject> _create(Object* base, int connectSettingId);

    // The connection point of the base object it hangs at.
    virtual int getConnectionId() const { return -1; }

protected:
    ConnectObject() = default;
};

}  // namespace zerv
