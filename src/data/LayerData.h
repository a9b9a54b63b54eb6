#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <vector>

#include "data/Tile.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One layer of a scene: its id, name and placed tiles. Scene layers are
// numbered from 1 in file order; the menu scene adds two layers of its own.
class LayerData : public engine::Ref {
public:
    // The menu scene's own layers, drawn over its other layers.
    static constexpr int HUD_LAYER_ID = 9999;
    static constexpr int TOPMOST_LAYER_ID = 99999;

    // Reads "tile" (an object whose members are the tiles, named by their
    // "column,row") and "name". Always succeeds; a tile whose name is not a
    // position is left out.
    static engine::RefPtr<LayerData> create(const rapidjson::Value& json, int layerId);

    // Sorted by position: by column, then by row.
    const std::vector<engine::RefPtr<Tile>>& getTileList() const { return _tileList; }
    void setTileList(std::vector<engine::RefPtr<Tile>> tiles) { _tileList = std::move(tiles); }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    int getLayerId() const { return _layerId; }
    void setLayerId(int id) { _layerId = id; }

private:
    LayerData() = default;
    bool init(const rapidjson::Value& json, int layerId);

    std::vector<engine::RefPtr<Tile>> _tileList;
    std::string _name;
    int _layerId = 0;
};

}  // namespace zerv::data
