#include "collision/WallGroupLinks.h"

#include <algorithm>
#include <bit>

#include "collision/CollisionQuery.h"
#include "collision/ObjectWallRules.h"
#include "data/ObjectData.h"
#include "object/Object.h"

namespace zerv {

namespace {

using wallrules::groupOf;
using wallrules::objectBits;

// The group's slot, the same low five bits that choose its bit.
int slotOf(int group) { return static_cast<int>(static_cast<unsigned>(group) & 31u); }

}  // namespace

WallGroupLinks::WallGroupLinks() {
    for (int i = 0; i < GROUPS; ++i) _parent[static_cast<size_t>(i)] = i;
}

int WallGroupLinks::find(int slot) const {
    while (_parent[static_cast<size_t>(slot)] != slot) slot = _parent[static_cast<size_t>(slot)];
    return slot;
}

void WallGroupLinks::link(const Object* object) {
    const int bits = objectBits(object);
    if (bits == 0 || !object->getObjectData()) return;
    _collidedWith |= bits;
    const int own = slotOf(groupOf(object));
    for (unsigned rest = static_cast<unsigned>(bits); rest != 0; rest &= rest - 1) {
        const int slot = std::countr_zero(rest);
        const int a = find(own);
        const int b = find(slot);
        // The lower root stays: every set is named by its lowest group.
        if (a != b) _parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
}

bool WallGroupLinks::takesPart(const Object* object) const {
    if (!object || !object->getObjectData()) return false;
    return objectBits(object) != 0 || (_collidedWith & groupBit(groupOf(object))) != 0;
}

int WallGroupLinks::setOf(const Object* object) const {
    return takesPart(object) ? find(slotOf(groupOf(object))) : -1;
}

int WallGroupLinks::setOfGroup(int group) const {
    return (_collidedWith & groupBit(group)) != 0 ? find(slotOf(group)) : -1;
}

int WallGroupLinks::linkedGroupBits(int group) const {
    const int root = find(slotOf(group));
    int bits = 0;
    for (int slot = 0; slot < GROUPS; ++slot) {
        if (find(slot) == root) bits |= groupBit(slot);
    }
    return bits;
}

}  // namespace zerv
