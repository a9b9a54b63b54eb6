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

// Whether the object can meet another through object walls at all: both
// must name each other's group, and a group without a bit is named by none.
bool canMeet(const Object* object) { return data::hasGroupBit(groupOf(object)); }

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
    if (bits == 0 || !canMeet(object)) return;
    _collidedWith |= bits;
    const int own = groupOf(object);
    for (unsigned rest = static_cast<unsigned>(bits); rest != 0; rest &= rest - 1) {
        const int slot = std::countr_zero(rest);
        const int a = find(own);
        const int b = find(slot);
        // The lower root stays: every set is named by its lowest group.
        if (a != b) _parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
}

bool WallGroupLinks::takesPart(const Object* object) const {
    if (!canMeet(object)) return false;
    return objectBits(object) != 0 || (_collidedWith & groupBit(groupOf(object))) != 0;
}

int WallGroupLinks::setOf(const Object* object) const {
    return takesPart(object) ? find(groupOf(object)) : -1;
}

int WallGroupLinks::setOfGroup(int group) const {
    return (_collidedWith & groupBit(group)) != 0 ? find(group) : -1;
}

int WallGroupLinks::linkedGroupBits(int group) const {
    if (!data::hasGroupBit(group)) return 0;
    const int root = find(group);
    int bits = 0;
    for (int slot = 0; slot < GROUPS; ++slot) {
        if (find(slot) == root) bits |= groupBit(slot);
    }
    return bits;
}

}  // namespace zerv
