#include "collision/LimitTileSetList.h"

namespace zerv {

std::unique_ptr<LimitTileSetList> LimitTileSetList::create() {
    return std::unique_ptr<LimitTileSetList>(new LimitTileSetList());
}

LimitTileSetList::~LimitTileSetList() = default;

void LimitTileSetList::add(std::unique_ptr<LimitTileSet> set) {
    if (set) _setList.push_back(std::move(set));
}

}  // namespace zerv
