#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

// The image overlays shown over the running scene, updated once a frame by
// the scene (also while it waits). Made on the first getInstance, released by purge.
//
// Not built yet: it holds no images; update does nothing.
class ImageManager : public engine::Ref {
public:
    static ImageManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~ImageManager() override;

    // Advances every image overlay by dt.
    virtual void update(float dt);

protected:
    ImageManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<ImageManager> manager);
};
