#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <jsapi.h>

#include "engine/core/Node.h"
#include "engine/script/ScriptHeap.h"

namespace engine {

// Script objects for native nodes (cc.Node, cc.Layer and the classes built
// on them). One binding lives per script context, owned by the host.
//
// Identity: the same native node gives the same script object (with its
// script prototype and properties) for as long as that object lives. Each
// script object holds a reference on its node, released by the object's
// finaliser, so a node lives while script can reach it and a script object
// never outlives its node. The table from node to object is swept after
// every collection; an object is kept alive by the collector while anyone
// besides it holds its node (a parent, native code), and may be collected
// (dropping the node) once it is the node's last holder and script no
// longer reaches it.
class NodeBinding {
public:
    // Tells whether a native node is of a binding type's native class.
    using Matcher = bool (*)(Node* node);

    explicit NodeBinding(JSContext* cx);
    ~NodeBinding();
    NodeBinding(const NodeBinding&) = delete;
    NodeBinding& operator=(const NodeBinding&) = delete;

    // Defines cc.Node and cc.Layer on the cc object.
    bool registerClasses(JSContext* cx, JS::HandleObject cc);

    // Adds a binding type: its class (made with wrapperClassOps), prototype,
    // exact native class and a matcher for native subclasses.
    void addType(const std::string& name, const JSClass* jsClass, JS::HandleObject prototype,
                 std::type_index nativeType, Matcher matcher);
    JSObject* getPrototype(const std::string& name) const;
    // The class of the type of that name, so that a type built on it can
    // share it; null when there is none.
    const JSClass* getClass(const std::string& name) const;

    // The script object of a native node, made on first use: of the type
    // registered for the node's exact class, else of the fallback type when
    // one is named, else of the last registered type that matches.
    JSObject* getOrCreateWrapper(JSContext* cx, Node* node, const char* fallbackType = nullptr);
    // Binds a new script object (made by a constructor) to a native node.
    bool attach(JSContext* cx, JS::HandleObject object, Node* node);
    size_t getWrapperCount() const { return _wrappers.size(); }

    // The native node of a script object, or null when it is none.
    static Node* getNative(JSObject* object);
    // The native node of a native's receiver; null with an exception
    // "<function> : Invalid Native Object" when the receiver has none.
    static Node* getThis(JSContext* cx, const JS::CallArgs& args, const char* function);
    // Class hooks shared by every node wrapper class.
    static const JSClassOps* wrapperClassOps();
    static bool isWrapperClass(const JSClass* jsClass);

private:
    struct Type {
        std::string name;
        const JSClass* jsClass;
        ScriptHeapObject prototype;
        std::type_index nativeType;
        Matcher matcher;
    };

    const Type* findType(Node* node, const char* fallbackType) const;
    const Type* findType(const std::string& name) const;
    static void sweep(JSTracer* trc, void* data);
    static void traceHeldNodes(JSTracer* trc, void* data);

    JSContext* _cx;
    std::vector<std::unique_ptr<Type>> _types;
    std::unordered_map<Node*, JS::Heap<JSObject*>> _wrappers;
};

// The binding layer's name for getOrCreateWrapper on the current host.
JSObject* jsb_ref_get_or_create_jsobject(JSContext* cx, Node* node, const char* fallbackType = nullptr);

}  // namespace engine
