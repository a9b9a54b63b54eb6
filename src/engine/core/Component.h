#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// A behaviour attached to a node under a name. The node owns its components;
// the owner pointer is a raw back-pointer, cleared when the component is
// removed or the node dies.
//
// Call order: onAdd when attached (the owner may already be running),
// onEnter / onExit when the owner enters / leaves the running tree, update
// from the owner's per-frame update while enabled, onRemove when detached.
class Component : public Ref {
public:
    static RefPtr<Component> create();
    virtual bool init() { return true; }

    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onAdd() {}
    virtual void onRemove() {}
    virtual void update(float /*delta*/) {}

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    virtual void setOwner(Node* owner) { _owner = owner; }
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

protected:
    Component() = default;

    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

}  // namespace engine
