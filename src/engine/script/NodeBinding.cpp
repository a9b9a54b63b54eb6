/*
 * Lets scripts create and drive native nodes through wrapper objects. A wrapper keeps its node in
 * a reserved slot and owns one reference to it, and a table from node to wrapper makes the same
 * node come back as the same script object. A call unwraps its this value with getThis, converts
 * the arguments, calls the node and converts the result; nodes given back to script pass through
 * getOrCreateWrapper. The table is weak: in a collection traceHeldNodes keeps wrappers whose node
 * is held elsewhere, sweep drops dead entries, and finalizeWrapper gives the reference back. Types
 * must be registered before a node can be wrapped.
 */
#include "engine/script/NodeBinding.h"

#include <algorithm>
#include <cmath>

#include <js/Array.h>
#include <js/CallArgs.h>
#include <js/Conversions.h>
#include <js/Object.h>
#include <js/PropertySpec.h>

#include "engine/base/Log.h"
#include "engine/core/Layer.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

// attach() writes this slot; getNative() and the finalizer read it, so they must agree on the
// index.
constexpr uint32_t kNativeSlot = 0;

// Runs on the main thread (foreground finalisation), so releasing the node
// is safe; it must not touch the script engine.
void finalizeWrapper(JS::GCContext*, JSObject* object) {
    // Gives back the reference taken in attach(). The slot is still empty when an object was
    // created but attach() did not complete, and then there is nothing to release.
    if (Node* node = JS::GetMaybePtrFromReservedSlot<Node>(object, kNativeSlot)) node->release();
}

// The entries are positional and the seventh is the finalizer. The address of this table also
// serves as the mark of a wrapper class, so a class with a mere copy of it would not be recognised
// by isWrapperClass().
const JSClassOps kWrapperOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, finalizeWrapper, nullptr, nullptr, nullptr,
};

// Without the foreground flag the collector may finalize on a helper thread, and the last release
// would then run a node's destructor off the main thread.
constexpr uint32_t kWrapperFlags = JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE;
// Plain classes: no ClassSpec, ClassExtension or ObjectOps.
const JSClass kNodeClass = {"Node", kWrapperFlags, &kWrapperOps, nullptr, nullptr, nullptr};
const JSClass kLayerClass = {"Layer", kWrapperFlags, &kWrapperOps, nullptr, nullptr, nullptr};

NodeBinding* bindingOf(JSContext* cx) {
    ScriptingCore* core = ScriptingCore::fromContext(cx);
    return core ? core->getNodeBinding() : nullptr;
}

// Sets the return value to the wrapper of a node, or null.
bool returnNode(JSContext* cx, JS::CallArgs& args, Node* node) {
    // No node is an ordinary answer, such as the parent of a root or a tag without a match, so it
    // is not an error.
    if (!node) {
        args.rval().setNull();
        return true;
    }
    NodeBinding* binding = bindingOf(cx);
    JSObject* wrapper = binding ? binding->getOrCreateWrapper(cx, node) : nullptr;
    if (!wrapper) return false;
    args.rval().setObject(*wrapper);
    return true;
}

// A missing argument fails here instead of being read as undefined; the caller adds the message
// with its own method name.
bool argNumber(JSContext* cx, const JS::CallArgs& args, unsigned i, float& out) {
    return i < args.length() && fromScript(cx, args[i], out);
}

bool argInt(JSContext* cx, const JS::CallArgs& args, unsigned i, int32_t& out) {
    return i < args.length() && fromScript(cx, args[i], out);
}

// A point given as (x, y) numbers or as one {x, y} object.
bool argPoint(JSContext* cx, const JS::CallArgs& args, Vec2& out) {
    // With two or more arguments the first two must be numbers and the rest are ignored, so (3, 4)
    // and ({x: 3, y: 4}) give the same point. No argument at all fails.
    if (args.length() >= 2) {
        float x = 0, y = 0;
        if (!argNumber(cx, args, 0, x) || !argNumber(cx, args, 1, y)) return false;
        out = Vec2(x, y);
        return true;
    }
    return args.length() == 1 && fromScript(cx, args[0], out);
}

// Null for a missing argument, a value that is no object, or an object that is no wrapper. The
// pointer is borrowed: the wrapper, kept alive by the call's arguments, holds the node during the
// call.
Node* argNode(const JS::CallArgs& args, unsigned i) {
    if (i >= args.length() || !args[i].isObject()) return nullptr;
    return NodeBinding::getNative(&args[i].toObject());
}

// Shared body of the script constructors. The RefPtr holds the node while its wrapper is built and
// attach() takes a reference for the wrapper; after the return the wrapper's own reference
// remains, so dropping an unused object frees the node too.
template <class T>
bool construct(JSContext* cx, unsigned argc, JS::Value* vp, const JSClass* jsClass, const char* name) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.isConstructing()) {
        JS_ReportErrorUTF8(cx, "%s : must be called with new", name);
        return false;
    }
    NodeBinding* binding = bindingOf(cx);
    RefPtr<T> node = T::create();
    if (!binding || !node) {
        JS_ReportErrorUTF8(cx, "%s : cannot create the native object", name);
        return false;
    }
    // The prototype is taken from new.target, so a script class that extends this one gets its own
    // prototype on the object.
    JS::RootedObject object(cx, JS_NewObjectForConstructor(cx, jsClass, args));
    if (!object || !binding->attach(cx, object, node.get())) return false;
    args.rval().setObject(*object);
    return true;
}

// Unlike construct(), this leaves the choice of class and prototype to getOrCreateWrapper(). The
// local RefPtr keeps the new node alive until the wrapper has its own reference.
template <class T>
bool create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    RefPtr<T> node = T::create();
    return returnNode(cx, args, node.get());
}

bool constructNode(JSContext* cx, unsigned argc, JS::Value* vp) {
    return construct<Node>(cx, argc, vp, &kNodeClass, "cc.Node");
}

bool constructLayer(JSContext* cx, unsigned argc, JS::Value* vp) {
    return construct<Layer>(cx, argc, vp, &kLayerClass, "cc.Layer");
}

// --- position -----------------------------------------------------------

bool getPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getPosition");
    // When this is not a node, getThis() has already reported it, and the short circuit returns
    // false without touching the result.
    return node && toScript(cx, node->getPosition(), args.rval());
}

bool setPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setPosition");
    if (!node) return false;
    Vec2 position;
    // The arguments are converted completely before the node is touched, so a bad call leaves the
    // position as it was. The other setters here keep the same order.
    if (!argPoint(cx, args, position)) return reportBadArguments(cx, "cc.Node.setPosition");
    node->setPosition(position);
    args.rval().setUndefined();
    return true;
}

// Getter and setter of one number property, named for the messages.
template <float (Node::*Get)() const>
bool getFloat(JSContext* cx, unsigned argc, JS::Value* vp) {
    // Each accessor passed as template argument yields a separate native function, so the messages
    // can carry only a general name. Widening float to double shows its rounding: a stored 0.1 is
    // read back as 0.10000000149011612.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node getter");
    if (!node) return false;
    args.rval().setDouble(static_cast<double>((node->*Get)()));
    return true;
}

template <void (Node::*Set)(float)>
bool setFloat(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node setter");
    if (!node) return false;
    float value = 0;
    if (!argNumber(cx, args, 0, value)) return reportBadArguments(cx, "cc.Node setter");
    (node->*Set)(value);
    args.rval().setUndefined();
    return true;
}

// --- scale ------------------------------------------------------------------

bool setScale(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setScale");
    if (!node) return false;
    float sx = 0, sy = 0;
    if (!argNumber(cx, args, 0, sx)) return reportBadArguments(cx, "cc.Node.setScale");
    // One number goes to the overload that takes a single scale; with two, both are converted
    // before either is applied, so setScale(2, "bad kind") cannot change one axis alone.
    if (args.length() >= 2) {
        if (!argNumber(cx, args, 1, sy)) return reportBadArguments(cx, "cc.Node.setScale");
        node->setScale(sx, sy);
    } else {
        node->setScale(sx);
    }
    args.rval().setUndefined();
    return true;
}

// --- visibility, opacity, colour ----------------------------------------------

bool isVisible(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.isVisible");
    if (!node) return false;
    args.rval().setBoolean(node->isVisible());
    return true;
}

bool setVisible(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setVisible");
    if (!node) return false;
    if (args.length() < 1) return reportArgumentCount(cx, "cc.Node.setVisible", args.length(), 1);
    // ToBoolean accepts any value and cannot fail: 0, null and "" hide the node, while the string
    // "false" shows it because it is not empty.
    node->setVisible(JS::ToBoolean(args[0]));
    args.rval().setUndefined();
    return true;
}

bool getOpacity(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getOpacity");
    if (!node) return false;
    args.rval().setInt32(node->getOpacity());
    return true;
}

bool setOpacity(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setOpacity");
    if (!node) return false;
    float opacity = 0;
    // NaN has to be refused before the clamp: its comparisons are all false, so it would pass
    // through, and converting it to uint8_t is undefined.
    if (!argNumber(cx, args, 0, opacity) || std::isnan(opacity))
        return reportBadArguments(cx, "cc.Node.setOpacity");
    // Clamped first, then cut to a whole number: 300 becomes 255, -5 becomes 0 and 127.9 becomes
    // 127.
    node->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
    args.rval().setUndefined();
    return true;
}

bool getColor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getColor");
    return node && toScript(cx, node->getColor(), args.rval());
}

bool setColor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setColor");
    if (!node) return false;
    Color3B color;
    if (args.length() < 1 || !fromScript(cx, args[0], color))
        return reportBadArguments(cx, "cc.Node.setColor");
    node->setColor(color);
    args.rval().setUndefined();
    return true;
}

// --- size and anchor -------------------------------------------------------------

bool getContentSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getContentSize");
    return node && toScript(cx, node->getContentSize(), args.rval());
}

bool setContentSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setContentSize");
    if (!node) return false;
    Size size;
    // Width and height come as two numbers or as one size object. A call without arguments lands
    // in the else branch and is refused there.
    if (args.length() >= 2) {
        float w = 0, h = 0;
        if (!argNumber(cx, args, 0, w) || !argNumber(cx, args, 1, h))
            return reportBadArguments(cx, "cc.Node.setContentSize");
        size = Size(w, h);
    } else if (args.length() != 1 || !fromScript(cx, args[0], size)) {
        return reportBadArguments(cx, "cc.Node.setContentSize");
    }
    node->setContentSize(size);
    args.rval().setUndefined();
    return true;
}

bool getAnchorPoint(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getAnchorPoint");
    return node && toScript(cx, node->getAnchorPoint(), args.rval());
}

bool setAnchorPoint(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setAnchorPoint");
    if (!node) return false;
    Vec2 anchor;
    if (!argPoint(cx, args, anchor)) return reportBadArguments(cx, "cc.Node.setAnchorPoint");
    node->setAnchorPoint(anchor);
    args.rval().setUndefined();
    return true;
}

// --- tag, name, order -------------------------------------------------------------

bool getTag(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getTag");
    if (!node) return false;
    args.rval().setInt32(node->getTag());
    return true;
}

bool setTag(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setTag");
    if (!node) return false;
    int32_t tag = 0;
    if (!argInt(cx, args, 0, tag)) return reportBadArguments(cx, "cc.Node.setTag");
    node->setTag(tag);
    args.rval().setUndefined();
    return true;
}

bool getName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getName");
    return node && toScript(cx, node->getName(), args.rval());
}

bool setName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setName");
    if (!node) return false;
    std::string name;
    if (args.length() < 1 || !fromScript(cx, args[0], name)) return reportBadArguments(cx, "cc.Node.setName");
    node->setName(name);
    args.rval().setUndefined();
    return true;
}

bool getLocalZOrder(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getLocalZOrder");
    if (!node) return false;
    args.rval().setInt32(node->getLocalZOrder());
    return true;
}

bool setLocalZOrder(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.setLocalZOrder");
    if (!node) return false;
    int32_t z = 0;
    if (!argInt(cx, args, 0, z)) return reportBadArguments(cx, "cc.Node.setLocalZOrder");
    node->setLocalZOrder(z);
    args.rval().setUndefined();
    return true;
}

// --- hierarchy ------------------------------------------------------------------------

bool getParent(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getParent");
    return node && returnNode(cx, args, node->getParent());
}

// Builds a new array on each call, so a script that changes the array does not change the node's
// children. The elements are the nodes' usual wrappers, with whatever the script stored on them.
bool getChildren(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getChildren");
    NodeBinding* binding = bindingOf(cx);
    if (!node || !binding) return false;
    // A copy: wrapping cannot change the children, but keep the loop honest.
    const std::vector<RefPtr<Node>> children = node->getChildren();
    // Rooted for the whole loop, because making wrappers allocates and any allocation may start a
    // collection.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, children.size()));
    if (!array) return false;
    // One root serves every round: each wrapper is stored in it at once, so it cannot be collected
    // or left at an old address while the array element is set.
    JS::RootedObject wrapper(cx);
    for (size_t i = 0; i < children.size(); ++i) {
        wrapper = binding->getOrCreateWrapper(cx, children[i].get());
        if (!wrapper || !JS_SetElement(cx, array, static_cast<uint32_t>(i), wrapper)) return false;
    }
    args.rval().setObject(*array);
    return true;
}

bool getChildrenCount(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getChildrenCount");
    if (!node) return false;
    // Passed as an unsigned number, which the engine stores as a double if it exceeds the int32
    // range.
    args.rval().setNumber(static_cast<uint32_t>(node->getChildrenCount()));
    return true;
}

bool getChildByTag(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getChildByTag");
    if (!node) return false;
    int32_t tag = 0;
    if (!argInt(cx, args, 0, tag)) return reportBadArguments(cx, "cc.Node.getChildByTag");
    // A tag without a match gives null to the script; only a tag that does not convert is an
    // error.
    return returnNode(cx, args, node->getChildByTag(tag));
}

bool getChildByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.getChildByName");
    if (!node) return false;
    std::string name;
    if (args.length() < 1 || !fromScript(cx, args[0], name))
        return reportBadArguments(cx, "cc.Node.getChildByName");
    return returnNode(cx, args, node->getChildByName(name));
}

// Walks from node up through its parents and counts node itself as a match. If A holds B and B
// holds C, asking whether A is above C visits C, B and A and answers true.
bool isAncestorOrSelf(const Node* candidate, const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == candidate) return true;
    return false;
}

// addChild(child [, localZOrder [, tag or name]])
bool addChild(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.addChild");
    if (!node) return false;
    if (args.length() < 1 || args.length() > 3)
        return reportArgumentCount(cx, "cc.Node.addChild", args.length(), 1);
    Node* child = argNode(args, 0);
    if (!child) return reportBadArguments(cx, "cc.Node.addChild");
    // A node has one parent at a time, so a child has to be removed from its old parent before it
    // can be added again.
    if (child->getParent()) {
        JS_ReportErrorUTF8(cx, "cc.Node.addChild : the child already has a parent");
        return false;
    }
    // Covers adding a node to itself and adding a root below one of its own descendants. Either
    // would close the parent chain into a loop, and a walk such as isAncestorOrSelf() would not
    // end.
    if (isAncestorOrSelf(child, node)) {
        JS_ReportErrorUTF8(cx, "cc.Node.addChild : a node cannot be added below itself");
        return false;
    }
    int32_t z = 0;
    if (args.length() >= 2 && !argInt(cx, args, 1, z)) return reportBadArguments(cx, "cc.Node.addChild");
    if (args.length() == 3) {
        // The kind of the third argument decides its meaning: addChild(c, 1, "7") gives the name
        // "7", addChild(c, 1, 7) the tag 7. Either is converted before the child is added, so a
        // bad value leaves the tree unchanged.
        if (args[2].isString()) {
            std::string name;
            if (!fromScript(cx, args[2], name)) return reportBadArguments(cx, "cc.Node.addChild");
            node->addChild(child, z, name);
        } else {
            int32_t tag = 0;
            if (!argInt(cx, args, 2, tag)) return reportBadArguments(cx, "cc.Node.addChild");
            node->addChild(child, z, tag);
        }
    } else if (args.length() == 2) {
        node->addChild(child, z);
    } else {
        // With no order given, the choice is left to the node's own overload instead of forcing
        // the 0 held in z.
        node->addChild(child);
    }
    args.rval().setUndefined();
    return true;
}

// Cleanup is on by default: a missing or undefined argument gives true, while null, 0 and false
// switch it off.
bool cleanupArgument(const JS::CallArgs& args, unsigned i) {
    return i < args.length() && !args[i].isUndefined() ? JS::ToBoolean(args[i]) : true;
}

bool removeChild(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.removeChild");
    if (!node) return false;
    Node* child = argNode(args, 0);
    if (!child) return reportBadArguments(cx, "cc.Node.removeChild");
    // A node that is not a direct child here is left alone without an error. The removed child
    // outlives the call even if the parent held the last other reference, because the wrapper in
    // the arguments still has one.
    if (child->getParent() == node) node->removeChild(child, cleanupArgument(args, 1));
    args.rval().setUndefined();
    return true;
}

bool removeFromParent(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.removeFromParent");
    if (!node) return false;
    // The parent's reference may go here, but the wrapper passed as this still holds the node.
    node->removeFromParentAndCleanup(cleanupArgument(args, 0));
    args.rval().setUndefined();
    return true;
}

bool removeAllChildren(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeBinding::getThis(cx, args, "cc.Node.removeAllChildren");
    if (!node) return false;
    node->removeAllChildrenWithCleanup(cleanupArgument(args, 0));
    args.rval().setUndefined();
    return true;
}

// These go on the prototype of Node, and Layer objects find them through the prototype chain, so
// Layer needs no table of its own. JS_FS_END must remain the last entry.
const JSFunctionSpec kNodeMethods[] = {
    ENGINE_FN("getPosition", getPosition, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setPosition", setPosition, 2, JSPROP_ENUMERATE),
    ENGINE_FN("getPositionX", (getFloat<&Node::getPositionX>), 0, JSPROP_ENUMERATE),
    ENGINE_FN("setPositionX", (setFloat<&Node::setPositionX>), 1, JSPROP_ENUMERATE),
    ENGINE_FN("getPositionY", (getFloat<&Node::getPositionY>), 0, JSPROP_ENUMERATE),
    ENGINE_FN("setPositionY", (setFloat<&Node::setPositionY>), 1, JSPROP_ENUMERATE),
    ENGINE_FN("isVisible", isVisible, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setVisible", setVisible, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getOpacity", getOpacity, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setOpacity", setOpacity, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getColor", getColor, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setColor", setColor, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getScale", (getFloat<&Node::getScale>), 0, JSPROP_ENUMERATE),
    ENGINE_FN("setScale", setScale, 2, JSPROP_ENUMERATE),
    ENGINE_FN("getScaleX", (getFloat<&Node::getScaleX>), 0, JSPROP_ENUMERATE),
    ENGINE_FN("setScaleX", (setFloat<&Node::setScaleX>), 1, JSPROP_ENUMERATE),
    ENGINE_FN("getScaleY", (getFloat<&Node::getScaleY>), 0, JSPROP_ENUMERATE),
    ENGINE_FN("setScaleY", (setFloat<&Node::setScaleY>), 1, JSPROP_ENUMERATE),
    ENGINE_FN("getRotation", (getFloat<&Node::getRotation>), 0, JSPROP_ENUMERATE),
    ENGINE_FN("setRotation", (setFloat<&Node::setRotation>), 1, JSPROP_ENUMERATE),
    ENGINE_FN("getContentSize", getContentSize, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setContentSize", setContentSize, 2, JSPROP_ENUMERATE),
    ENGINE_FN("getAnchorPoint", getAnchorPoint, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setAnchorPoint", setAnchorPoint, 2, JSPROP_ENUMERATE),
    ENGINE_FN("getTag", getTag, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setTag", setTag, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getName", getName, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setName", setName, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getLocalZOrder", getLocalZOrder, 0, JSPROP_ENUMERATE),
    ENGINE_FN("setLocalZOrder", setLocalZOrder, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getParent", getParent, 0, JSPROP_ENUMERATE),
    ENGINE_FN("getChildren", getChildren, 0, JSPROP_ENUMERATE),
    ENGINE_FN("getChildrenCount", getChildrenCount, 0, JSPROP_ENUMERATE),
    ENGINE_FN("getChildByTag", getChildByTag, 1, JSPROP_ENUMERATE),
    ENGINE_FN("getChildByName", getChildByName, 1, JSPROP_ENUMERATE),
    ENGINE_FN("addChild", addChild, 3, JSPROP_ENUMERATE),
    ENGINE_FN("removeChild", removeChild, 2, JSPROP_ENUMERATE),
    ENGINE_FN("removeFromParent", removeFromParent, 1, JSPROP_ENUMERATE),
    ENGINE_FN("removeAllChildren", removeAllChildren, 1, JSPROP_ENUMERATE),
    JS_FS_END,
};

// Statics sit on the constructor, so scripts call cc.Node.create() without new.
const JSFunctionSpec kNodeStatics[] = {
    ENGINE_FN("create", create<Node>, 0, JSPROP_ENUMERATE),
    JS_FS_END,
};

const JSFunctionSpec kLayerStatics[] = {
    ENGINE_FN("create", create<Layer>, 0, JSPROP_ENUMERATE),
    JS_FS_END,
};

// Accepts every node and so is the last resort of the matcher search in findType(): a native class
// without a registration still gets the Node class.
bool matchesAnyNode(Node*) {
    return true;
}
// The dynamic cast also accepts classes derived from Layer, which the exact type comparison in
// findType() does not match.
bool matchesLayer(Node* node) {
    return dynamic_cast<Layer*>(node) != nullptr;
}

}  // namespace

// Both hooks keep this pointer, so the binding must stay at its address until the destructor
// removes them, and the context must outlive the binding.
NodeBinding::NodeBinding(JSContext* cx) : _cx(cx) {
    JS_AddWeakPointerZonesCallback(cx, sweep, this);
    JS_AddExtraGCRootsTracer(cx, traceHeldNodes, this);
}

NodeBinding::~NodeBinding() {
    // The hooks are removed before the table is cleared, so no collection can call back into a
    // binding that is being taken apart. Wrappers still held by scripts can be finalized later,
    // since finalizeWrapper() uses nothing but their slot.
    JS_RemoveExtraGCRootsTracer(_cx, traceHeldNodes, this);
    JS_RemoveWeakPointerZonesCallback(_cx, sweep);
    _wrappers.clear();
    _types.clear();
}

// A further node class has to use this same table, and reserve the native slot, for its objects to
// count as wrappers.
const JSClassOps* NodeBinding::wrapperClassOps() {
    return &kWrapperOps;
}

// Compares the address of the class operations and not the class name, so any number of node
// classes pass, while an unrelated class that happens to be called "Node" does not.
bool NodeBinding::isWrapperClass(const JSClass* jsClass) {
    return jsClass && jsClass->cOps == &kWrapperOps;
}

// The class is checked before the slot is read, since an object of another class may have no such
// slot or keep something else in it. The result is also null for a wrapper that has no node yet.
Node* NodeBinding::getNative(JSObject* object) {
    if (!object || !isWrapperClass(JS::GetClass(object))) return nullptr;
    return JS::GetMaybePtrFromReservedSlot<Node>(object, kNativeSlot);
}

// On failure the error is reported here and the caller only has to return false, as when a script
// runs setPosition.call({}). The returned pointer is borrowed from the wrapper in this.
Node* NodeBinding::getThis(JSContext* cx, const JS::CallArgs& args, const char* function) {
    if (args.thisv().isObject())
        if (Node* node = getNative(&args.thisv().toObject())) return node;
    reportInvalidNative(cx, function);
    return nullptr;
}

// Node has to come first: its prototype becomes the parent of Layer's, and findType() tries the
// matchers from the last type back, so a base type must be added before the types derived from it.
bool NodeBinding::registerClasses(JSContext* cx, JS::HandleObject cc) {
    JS::RootedObject nodeProto(cx, JS_InitClass(cx, cc, nullptr, &kNodeClass, constructNode, 0, nullptr,
                                                kNodeMethods, nullptr, kNodeStatics));
    if (!nodeProto) return false;
    addType("Node", &kNodeClass, nodeProto, typeid(Node), matchesAnyNode);
    JS::RootedObject layerProto(cx, JS_InitClass(cx, cc, nodeProto, &kLayerClass, constructLayer, 0, nullptr,
                                                 nullptr, nullptr, kLayerStatics));
    if (!layerProto) return false;
    addType("Layer", &kLayerClass, layerProto, typeid(Layer), matchesLayer);
    return true;
}

void NodeBinding::addType(const std::string& name, const JSClass* jsClass, JS::HandleObject prototype,
                          std::type_index nativeType, Matcher matcher) {
    // Each record is allocated on its own, so the pointers that findType() returns stay valid when
    // the vector grows.
    auto type = std::unique_ptr<Type>(new Type{name, jsClass, {}, nativeType, matcher});
    type->prototype = prototype.get();
    _types.push_back(std::move(type));
}

// Searches in order of registration, so if a name were added twice the first entry would be found.
const NodeBinding::Type* NodeBinding::findType(const std::string& name) const {
    for (const auto& type : _types)
        if (type->name == name) return type.get();
    return nullptr;
}

// Null for an unknown name. The result is a bare pointer, so a caller must root it before doing
// anything that may allocate.
JSObject* NodeBinding::getPrototype(const std::string& name) const {
    const Type* type = findType(name);
    return type ? type->prototype.get() : nullptr;
}

const JSClass* NodeBinding::getClass(const std::string& name) const {
    const Type* type = findType(name);
    return type ? type->jsClass : nullptr;
}

// Tries the exact native type, then the caller's fallback name, then the matchers. The node must
// not be null, because typeid reads its dynamic type.
const NodeBinding::Type* NodeBinding::findType(Node* node, const char* fallbackType) const {
    const std::type_index exact(typeid(*node));
    for (const auto& type : _types)
        if (type->nativeType == exact) return type.get();
    // A fallback name that is not registered does not fail the search; it goes on to the matchers.
    if (fallbackType)
        if (const Type* type = findType(fallbackType)) return type;
    // Backwards, so that derived types are asked before their bases: an unregistered subclass of
    // Layer meets matchesLayer first and becomes a Layer. Going forwards, matchesAnyNode would
    // claim it as a Node.
    for (auto it = _types.rbegin(); it != _types.rend(); ++it)
        if ((*it)->matcher(node)) return it->get();
    return nullptr;
}

// Returns the node's living wrapper or makes one, so a script comparing two results for the same
// node sees the same object. A null node gives null with no error raised.
JSObject* NodeBinding::getOrCreateWrapper(JSContext* cx, Node* node, const char* fallbackType) {
    if (!node) return nullptr;
    if (auto it = _wrappers.find(node); it != _wrappers.end())
        if (JSObject* wrapper = it->second.get()) return wrapper;
    const Type* type = findType(node, fallbackType);
    if (!type) {
        JS_ReportErrorUTF8(cx, "no script class is registered for native nodes");
        return nullptr;
    }
    // Both objects are rooted because creating the wrapper may collect, which can move or free
    // anything held by a bare pointer.
    JS::RootedObject prototype(cx, type->prototype.get());
    JS::RootedObject wrapper(cx, JS_NewObjectWithGivenProto(cx, type->jsClass, prototype));
    if (!wrapper || !attach(cx, wrapper, node)) return nullptr;
    return wrapper;
}

// Ties an object to a node for the object's lifetime. The object must not carry a node already, as
// the slot is overwritten without releasing what was in it.
bool NodeBinding::attach(JSContext* cx, JS::HandleObject object, Node* node) {
    if (!object || !node || !isWrapperClass(JS::GetClass(object))) {
        JS_ReportErrorUTF8(cx, "cannot bind a native node to this object");
        return false;
    }
    // The reference and the slot belong together: the finalizer releases whatever the slot holds,
    // so a slot filled without a retain would release a reference owned by someone else.
    node->retain();
    JS::SetReservedSlot(object, kNativeSlot, JS::PrivateValue(node));
    // From here on getOrCreateWrapper() finds this object. The entry does not keep it alive by
    // itself; that depends on traceHeldNodes() and on references from script.
    _wrappers[node] = object.get();
    return true;
}

// A wrapper whose node has other holders than the wrapper itself is a root:
// script may meet that node again (as a child, through native code) and
// must find the same object with what it stored on it.
void NodeBinding::traceHeldNodes(JSTracer* trc, void* data) {
    auto* self = static_cast<NodeBinding*>(data);
    // A count of 1 means that the wrapper is the sole holder, so it may die with its node. Once
    // the node is added to a parent the count is at least 2, and the wrapper stays along with the
    // properties a script put on it. The entries are taken by reference because tracing may update
    // a pointer to a moved object.
    for (auto& [node, wrapper] : self->_wrappers)
        if (node->getReferenceCount() > 1 && wrapper.unbarrieredGet())
            JS::TraceEdge(trc, &wrapper, "node wrapper");
}

// Drops the entries of wrappers that did not survive the collection and updates those that moved.
// Entries are keyed by address, and a freed node's address can be used again, so one left behind
// could tie a new node to a dead wrapper. The node's reference is released by the finalizer, not
// here.
void NodeBinding::sweep(JSTracer* trc, void* data) {
    auto* self = static_cast<NodeBinding*>(data);
    for (auto it = self->_wrappers.begin(); it != self->_wrappers.end();) {
        if (JS_UpdateWeakPointerAfterGC(trc, &it->second))
            ++it;
        else
            it = self->_wrappers.erase(it);
    }
}

// Entry for native code that has a context but no binding at hand. It gives null, raising no error
// of its own, when the context has no host or the host has no binding.
JSObject* jsb_ref_get_or_create_jsobject(JSContext* cx, Node* node, const char* fallbackType) {
    ScriptingCore* core = ScriptingCore::fromContext(cx);
    NodeBinding* binding = core ? core->getNodeBinding() : nullptr;
    return binding ? binding->getOrCreateWrapper(cx, node, fallbackType) : nullptr;
}

}  // namespace engine
