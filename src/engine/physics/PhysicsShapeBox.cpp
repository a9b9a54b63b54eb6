/*
 * Builds a box as a four-corner polygon; create checks size, offset and material before the
 * constructor turns them into corners.
 */
#include "engine/physics/PhysicsShapeBox.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

namespace {

// The corners go round from the lowest x and y: size (40, 20) at offset (5, 0) gives (-15, -10),
// (25, -10), (25, 10), (-15, 10).
std::vector<Vec2> corners(const Size& size, const Vec2& offset) {
    const float hw = size.width * 0.5f, hh = size.height * 0.5f;
    return {offset + Vec2(-hw, -hh), offset + Vec2(hw, -hh), offset + Vec2(hw, hh), offset + Vec2(-hw, hh)};
}

}  // namespace

RefPtr<PhysicsShapeBox> PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                                const Vec2& offset) {
    // Only negative sizes are refused; a zero width or height passes without a log line.
    if (!isFinite(size) || size.width < 0.0f || size.height < 0.0f || !isFinite(offset)) {
        Log::warning("PhysicsShapeBox: refused size (%g, %g) at offset (%g, %g)", size.width, size.height,
                     offset.x, offset.y);
        return nullptr;
    }
    if (!checkMaterial(material, "PhysicsShapeBox")) return nullptr;
    return RefPtr<PhysicsShapeBox>(new PhysicsShapeBox(size, material, offset));
}

PhysicsShapeBox::PhysicsShapeBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset)
    : PhysicsShapePolygon(Type::BOX, corners(size, offset), material), _size(size), _offset(offset) {}

}  // namespace engine
