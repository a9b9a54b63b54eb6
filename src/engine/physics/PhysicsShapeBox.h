#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/physics/PhysicsShapePolygon.h"

namespace engine {

// An axis-aligned box (in the body's frame) centred on the offset. A box of
// zero width or height is allowed (anchor nodes use one) and takes part in
// nothing.
class PhysicsShapeBox : public PhysicsShapePolygon {
public:
    // Null (with a log line) for a negative or non-finite size or offset.
    static RefPtr<PhysicsShapeBox> create(const Size& size,
                                          const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                          const Vec2& offset = Vec2::ZERO);

    const Size& getSize() const { return _size; }
    Vec2 getOffset() const override { return _offset; }

protected:
    PhysicsShapeBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset);

private:
    Size _size;
    Vec2 _offset;
};

}  // namespace engine
