#pragma once

#include <string>

#include "collision/CollisionNode.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Component.h"

namespace zerv {

class CollisionDetaction;

// Carries one collision node of a game object or portal into a detector:
// the node is entered when the owner enters the running scene and leaves
// with it. An object carries up to three (kinds 0, 1 and 2), found by their
// names "CollisionComponent0" to "CollisionComponent4".
class CollisionComponent : public engine::Component {
public:
    // Null when init fails.
    static engine::RefPtr<CollisionComponent> create(CollisionDetaction* detector, int kind);
    // "CollisionComponent0" to "CollisionComponent4", else "CollisionComponent?".
    static const std::string& getComponentName(int kind);

    ~CollisionComponent() override;

    virtual bool init(CollisionDetaction* detector, int kind);
    void onEnter() override;
    void onExit() override;
    // A game object owner notes the component under its kind.
    void onAdd() override;
    void onRemove() override;

    CollisionNode* getCollisionNode() { return &_node; }
    CollisionDetaction* getDetector() const { return _detector.get(); }
    int getKind() const { return _kind; }

protected:
    CollisionComponent() = default;

private:
    using engine::Component::init;

    engine::RefPtr<CollisionDetaction> _detector;
    CollisionNode _node;
    int _kind = -1;
};

}  // namespace zerv
