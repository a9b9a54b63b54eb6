#pragma once

#include <jsapi.h>

namespace engine {

// The engine module of the bindings: the cc namespace with cc.log, cc.p,
// cc.size, cc.rect, cc.color and the classes cc.Node, cc.Layer and
// cc.LabelTTF. A cc object that already exists on the global is extended.
class CocosBinding {
public:
    static bool registerModule(JSContext* cx, JS::HandleObject global);
    // The object stored under `name` on `parent`, made (a plain object) when
    // that property is not an object.
    static JSObject* getOrCreateNamespace(JSContext* cx, JS::HandleObject parent, const char* name);
};

}  // namespace engine
