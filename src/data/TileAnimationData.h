#pragma once

#include <rapidjson/fwd.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One frame of a tile's animation: the tile shows tileset cell (x, y) for
// frame300 / 300 s. Read from an array [x, y, frame300].
class TileAnimationData : public engine::Ref {
public:
    // Positions missing from a short array read as 0, with a warning.
    static engine::RefPtr<TileAnimationData> create(const rapidjson::Value& json);

    int getX() const { return _x; }
    void setX(int x) { _x = x; }
    int getY() const { return _y; }
    void setY(int y) { _y = y; }
    int getFrame300() const { return _frame300; }
    void setFrame300(int frame300) { _frame300 = frame300; }

private:
    TileAnimationData() = default;
    bool init(const rapidjson::Value& json);

    int _x = 0;
    int _y = 0;
    int _frame300 = 0;
};

}  // namespace zerv::data
