/*
 * Owns limit tile sets and picks one by asking each for its switch, in order of adding.
 */
#include "collision/LimitTileSetList.h"

namespace zerv {

std::unique_ptr<LimitTileSetList> LimitTileSetList::create() {
    return std::unique_ptr<LimitTileSetList>(new LimitTileSetList());
}

LimitTileSetList::~LimitTileSetList() = default;

void LimitTileSetList::add(std::unique_ptr<LimitTileSet> set) {
    // Null sets are dropped here, which lets the search use each entry unchecked.
    if (set) _setList.push_back(std::move(set));
}

LimitTileSet* LimitTileSetList::getEnableLimitTileSet() const {
    LimitTileSet* withoutSwitch = nullptr;
    for (const std::unique_ptr<LimitTileSet>& set : _setList) {
        bool hasSwitch = false;
        if (!set->isSwitchEnable(&hasSwitch)) continue;
        if (hasSwitch) return set.get();
        // Only remembered, since a later set with a switch that is on takes precedence.
        if (!withoutSwitch) withoutSwitch = set.get();
    }
    return withoutSwitch;
}

}  // namespace zerv
