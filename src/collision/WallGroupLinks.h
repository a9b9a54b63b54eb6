#pragma once

#include <array>

#include "data/GroupBit.h"

namespace zerv {

class Object;

// Which object groups can meet through object walls: an object links its
// own group with every group it collides with, and links chain (a pushed
// object pushes the objects in front of it in turn). The wall pass of an
// object reads, pushes and carries only objects of groups linked with its
// own, so passes of objects in unlinked groups never touch one another's
// state, while passes within one linked set may.
class WallGroupLinks {
public:
    // The groups that have a bit. An object of another group meets no
    // object through walls and takes no part in any set.
    static constexpr int GROUPS = data::GROUP_BIT_COUNT;

    WallGroupLinks();

    // Adds the links of one object (none when it collides with no group).
    void link(const Object* object);
    // Whether any wall pass can read or move the object: it collides with
    // objects itself, or some object collides with its group.
    bool takesPart(const Object* object) const;
    // The set of linked groups the object belongs to, named by its lowest
    // group (0 to GROUPS - 1, the same for every object of those groups),
    // or -1 when it takes no part.
    int setOf(const Object* object) const;
    // The set whose wall passes query the group's wall detection (named as
    // setOf names it), or -1 when no object collides with the group and so
    // no pass queries it.
    int setOfGroup(int group) const;
    // The bits of every group linked with the group (its own included); 0
    // for a group without a bit.
    int linkedGroupBits(int group) const;

private:
    int find(int slot) const;

    std::array<int, GROUPS> _parent{};
    // Groups some object collides with.
    int _collidedWith = 0;
};

}  // namespace zerv
