#pragma once

#include "animation/GifAnimation.h"
#include "data/TilesetData.h"
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteBatchNode.h"

namespace zerv {

class SceneLayer;

// The batch node of one tileset's picture on one layer: the layer's tiles
// of that tileset are its children and draw together. A GIF picture
// animates: each new GIF frame becomes the batch's texture, shared with the
// other tilesets that show that frame.
//
// A picture that cannot be read leaves the tileset hidden (logged by name),
// so its tiles are still made and keep their walls.
class Tileset : public engine::SpriteBatchNode {
public:
    // Null without tileset data.
    static engine::RefPtr<Tileset> create(data::TilesetData* tilesetData, SceneLayer* layer);

    virtual data::TilesetData* getTilesetData() const { return _tilesetData.get(); }
    virtual void setTilesetData(data::TilesetData* tilesetData) { _tilesetData = tilesetData; }
    // Null unless the picture is a GIF.
    virtual GifAnimation* getGifAnimation() const { return _gifAnimation.get(); }
    virtual void setGifAnimation(GifAnimation* animation) { _gifAnimation = animation; }
    SceneLayer* getSceneLayer() const { return _sceneLayer; }

    // Advances the GIF; the texture changes only when the GIF shows another
    // frame.
    void update(float dt) override;
    // Whether the tile map must update the tileset every frame.
    bool isNeedUpdate() const;

protected:
    Tileset() = default;
    virtual bool init(data::TilesetData* tilesetData, SceneLayer* layer);

private:
    bool initWithGif(const std::string& path);

    SceneLayer* _sceneLayer = nullptr;
    engine::RefPtr<data::TilesetData> _tilesetData;
    engine::RefPtr<GifAnimation> _gifAnimation;
};

}  // namespace zerv
