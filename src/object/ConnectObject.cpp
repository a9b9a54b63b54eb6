#include "object/ConnectObject.h"

namespace zerv {

ConnectObject::CreateFunc ConnectObject::create = &ConnectObject::_create;

engine::RefPtr<ConnectObject> ConnectObject::_create(Object*, int) {
    return nullptr;
}

}  // namespace zerv
