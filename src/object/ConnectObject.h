#pragma once

#include "object/Object.h"

namespace zerv {

// An object attached to another object by one of the other's connect
// settings; it follows its base object and is drawn right behind or in
// front of it.
//
// Not built yet: nothing makes one; the connection id answers -1.
class ConnectObject : public Object {
public:
    // The connection point of the base object it hangs at.
    virtual int getConnectionId() const { return -1; }

protected:
    ConnectObject() = default;
};

}  // namespace zerv
