#include "object/ObjectAfterImage.h"

namespace zerv {

engine::RefPtr<ObjectAfterImage> ObjectAfterImage::create() {
    return engine::RefPtr<ObjectAfterImage>(new ObjectAfterImage());
}

void ObjectAfterImage::stop() {}

}  // namespace zerv
