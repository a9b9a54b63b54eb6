#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {
class Object;
}

// The image overlays shown over the running scene, updated once a frame by
// the scene (also while it waits). Made on the first getInstance, released by purge.
//
// Not built yet: it holds no images; update and removeImage do nothing.
class ImageManager : public engine::Ref {
public:
    static ImageManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~ImageManager() override;

    // Advances every image overlay by dt.
    virtual void update(float dt);
    // Removes the image overlays the object showed.
    virtual void removeImage(zerv::Object* object);

protected:
    ImageManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<ImageManager> manager);
};
