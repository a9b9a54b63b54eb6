#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace zerv {

class Object;

// The fixed anchors a scene layer built for an object's ropes, springs and
// axes. They are children of the layer, where they stay put while the object
// moves, so the object keeps them here, attached under NAME, and they leave
// the layer with its physics parts.
class ObjectPhysicsAnchors : public engine::Component {
public:
    using AnchorList = std::vector<engine::RefPtr<engine::Node>>;
    static constexpr const char* NAME = "physicsAnchors";

    // The object's holder, attached on first use.
    static ObjectPhysicsAnchors* attach(Object& object);
    // Null while the object has none.
    static ObjectPhysicsAnchors* find(const engine::Node& object);

    void add(engine::Node* anchor);
    const AnchorList& getAnchorList() const { return _anchorList; }
    // Moves every anchor by offset, as when the object is placed elsewhere.
    void moveBy(const engine::Vec2& offset);
    // Takes every anchor off the layer (its body takes its joints out of the
    // world as it leaves) and forgets it.
    void removeAll();

private:
    ObjectPhysicsAnchors() = default;

    AnchorList _anchorList;
};

}  // namespace zerv
