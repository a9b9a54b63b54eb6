#include "object/ObjectAfterImage.h"

namespace zerv {

engine::RefPtr<ObjectAfterImage> ObjectAfterImage::create(Object* object) {
    engine::RefPtr<ObjectAfterImage> afterImage(new ObjectAfterImage());
    return afterImage->init(object) ? afterImage : nullptr;
}

bool ObjectAfterImage::init(Object* object) {
    _object = object;
    return object != nullptr;
}

void ObjectAfterImage::update(float) {}

void ObjectAfterImage::stop() {}

}  // namespace zerv
