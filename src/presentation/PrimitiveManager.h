#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// The primitive shapes (plates, polygons, markers) drawn in the running
// scene, updated once a frame by the scene. Made on the first getInstance, released by purge.
//
// Not built yet: it holds no primitives; update does nothing.
class PrimitiveManager : public engine::Ref {
public:
    static PrimitiveManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~PrimitiveManager() override;

    // Advances every primitive by dt.
    virtual void update(float dt);

protected:
    PrimitiveManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<PrimitiveManager> manager);
};
