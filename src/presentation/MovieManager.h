#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {
class Object;
}

// The movie overlays shown over the running scene, updated once a frame by
// the scene (also while it waits). Made on the first getInstance, released by purge.
//
// Not built yet: it holds no movies; update and removeMovie do nothing.
class MovieManager : public engine::Ref {
public:
    static MovieManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~MovieManager() override;

    // Advances every movie overlay by dt.
    virtual void update(float dt);
    // Removes the movie overlays the object showed.
    virtual void removeMovie(zerv::Object* object);

protected:
    MovieManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<MovieManager> manager);
};
