#pragma once

#include <memory>
#include <vector>

#include "collision/LimitTileSet.h"

namespace zerv {

// The limit tile sets an object keeps inside, in order of adding; the
// enabling switches choose the one in force.
class LimitTileSetList {
public:
    using SetList = std::vector<std::unique_ptr<LimitTileSet>>;

    static std::unique_ptr<LimitTileSetList> create();
    virtual ~LimitTileSetList();

    void add(std::unique_ptr<LimitTileSet> set);
    const SetList& getLimitTileSetList() const { return _setList; }
    // The first set whose existing switch is on; else the first set without
    // a switch; else null. Sets whose switch is off never count.
    virtual LimitTileSet* getEnableLimitTileSet() const;

protected:
    LimitTileSetList() = default;

private:
    SetList _setList;
};

}  // namespace zerv
