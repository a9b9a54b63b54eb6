#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// The movie overlays shown over the running scene, updated once a frame by
// the scene (also while it waits). Made on the first getInstance, released by purge.
//
// Not built yet: it holds no movies; update does nothing.
class MovieManager : public engine::Ref {
public:
    static MovieManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~MovieManager() override;

    // Advances every movie overlay by dt.
    virtual void update(float dt);

protected:
    MovieManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<MovieManager> manager);
};
