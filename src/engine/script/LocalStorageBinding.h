#pragma once

#include <jsapi.h>

namespace engine {

// The local-storage module of the bindings: sys.localStorage with getItem,
// setItem, removeItem and clear, kept by the host's LocalStorage (the file
// "jsb.sqlite" in the writable folder). Keys and values are taken through
// String(); getItem of a missing key, or without a usable store, is null.
class LocalStorageBinding {
public:
    static bool registerModule(JSContext* cx, JS::HandleObject global);
};

}  // namespace engine
