#include "object/ObjectSilhouetteImage.h"

namespace zerv {

engine::RefPtr<ObjectSilhouetteImage> ObjectSilhouetteImage::create(Object* object) {
    engine::RefPtr<ObjectSilhouetteImage> image(new ObjectSilhouetteImage());
    return image->init(object) ? image : nullptr;
}

bool ObjectSilhouetteImage::init(Object* object) {
    _object = object;
    return object != nullptr;
}

void ObjectSilhouetteImage::update(float) {}

}  // namespace zerv
