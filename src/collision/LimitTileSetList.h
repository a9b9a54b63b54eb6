#pragma once

#include <memory>
#include <vector>

#include "collision/LimitTileSet.h"

namespace zerv {

// The limit tile sets an object keeps inside, in order of adding; the
// enabling switches choose the one in force.
//
// Not built yet: the list keeps its sets; getEnableLimitTileSet answers
// null (no set is in force).
class LimitTileSetList {
public:
    using SetList = std::vector<std::unique_ptr<LimitTileSet>>;

    static std::unique_ptr<LimitTileSetList> create();
    virtual ~LimitTileSetList();

    void add(std::unique_ptr<LimitTileSet> set);
    const SetList& getLimitTileSetList() const { return _setList; }
    virtual LimitTileSet* getEnableLimitTileSet() const { return nullptr; }

protected:
    LimitTileSetList() = default;

private:
    SetList _setList;
};

}  // namespace zerv
