#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "data/TileData.h"
#include "data/TilesetData.h"
#include "data/Vertex4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/render/Sprite.h"

namespace zerv {

namespace data {
class Tile;
}

class SceneLayer;

// One placed tile of a layer: a sprite of its tileset's picture, child of
// the layer's tileset batch node. It knows its tileset cell (x, y), its map
// cell (tileX, tileY, row 0 at the top of the scene), the tileset's settings
// for that cell (null for most cells), its wall bits and its group, and it
// may carry a static physics body. A quartered tile shows four subtiles
// instead of its own picture. Its anchor is (0, 0): the position is the
// lower-left corner of its cell, in the layer's engine coordinates.
//
// The touch fields are written by the wall passes of several worker threads
// at once, so they are atomic. The tile map updates a gimmick tile on the
// main thread after the wall passes: from the touches, the attack areas,
// its time and its switch and variable conditions it decides whether its
// gimmick fires, and then plays its sound, makes its object, shows its
// effect and particles, changes switches and variables, and changes cell
// or leaves the map.
class Tile : public engine::Sprite {
public:
    enum class EnumType : int32_t {
        Normal = 0,
        Limit = 1,
    };

    // A tile of the placed tile drawn from the texture; visible is the
    // fraction (each 0 to 1) of the cell's width and height that shows, the
    // rest lying outside the scene. Null when it cannot be made.
    static engine::RefPtr<Tile> create(const data::Tile* tile, engine::Texture2D* texture, SceneLayer* layer,
                                       const engine::Size& visible);

    // The material of a tile's body: the tile data's restitution and
    // friction, or 1.0 and 0.5 without tile data.
    static engine::PhysicsMaterial getPhysicsMaterial(const data::TileData* tileData);

    SceneLayer* getSceneLayer() const { return _sceneLayer; }
    virtual int getsceneId() const { return _sceneId; }
    virtual void setsceneId(int sceneId) { _sceneId = sceneId; }
    virtual int getLayerId() const { return _layerId; }
    virtual void setLayerId(int layerId) { _layerId = layerId; }
    virtual int getTilesetId() const { return _tilesetId; }
    virtual void setTilesetId(int tilesetId) { _tilesetId = tilesetId; }
    // The tileset cell, in whole tiles.
    virtual int getX() const { return _x; }
    virtual void setX(int x) { _x = x; }
    virtual int getY() const { return _y; }
    virtual void setY(int y) { _y = y; }
    // The map cell: column, and row from the top.
    virtual int getTileX() const { return _tileX; }
    virtual void setTileX(int tileX) { _tileX = tileX; }
    virtual int getTileY() const { return _tileY; }
    virtual void setTileY(int tileY) { _tileY = tileY; }
    virtual data::TileData* getTileData() const { return _tileData.get(); }
    virtual void setTileData(data::TileData* tileData) { _tileData = tileData; }
    // The tileset the tile belongs to (null for a limit tile).
    data::TilesetData* getTilesetData() const { return _tilesetData.get(); }
    virtual const engine::Size& getTileSize() const { return _tileSize; }
    virtual void setTileSize(const engine::Size& size) { _tileSize = size; }
    virtual bool getChangeState() const { return _changeState; }
    virtual void setChangeState(bool changeState) { _changeState = changeState; }
    // Seconds since the tile was made or last changed cell.
    virtual float getDelta() const { return _delta; }
    virtual void setDelta(float delta) { _delta = delta; }
    virtual bool getTouch() const { return _touch; }
    virtual int getTouchCount() const { return _touchCount.load(std::memory_order_relaxed); }
    virtual void setTouchCount(int count) { _touchCount.store(count, std::memory_order_relaxed); }
    // One more object touches the tile this frame; safe from several wall
    // passes at once (a get-then-set pair would lose counts).
    void incrementTouchCount() { _touchCount.fetch_add(1, std::memory_order_relaxed); }
    virtual int getTouchCountMax() const { return _touchCountMax; }
    virtual void setTouchCountMax(int count) { _touchCountMax = count; }
    virtual bool getTouchTrigger() const { return _touchTrigger.load(std::memory_order_relaxed); }
    virtual void setTouchTrigger(bool trigger) { _touchTrigger.store(trigger, std::memory_order_relaxed); }
    virtual bool getTouchRelease() const { return _touchRelease; }
    virtual bool getTouchAttackBox() const { return _touchAttackBox.load(std::memory_order_relaxed); }
    virtual void setTouchAttackBox(bool touched) { _touchAttackBox.store(touched, std::memory_order_relaxed); }
    virtual EnumType getType() const { return _type; }
    virtual void setType(EnumType type) { _type = type; }
    virtual bool getObjectOverlapped() const { return _objectOverlapped.load(std::memory_order_relaxed); }
    virtual void setObjectOverlapped(bool overlapped) {
        _objectOverlapped.store(overlapped, std::memory_order_relaxed);
    }
    // The map cell of the tile whose merged body covers this tile; -1 for
    // none.
    virtual int getPhysicsMargedTileX() const { return _physicsMargedTileX; }
    virtual void setPhysicsMargedTileX(int x) { _physicsMargedTileX = x; }
    virtual int getPhysicsMargedTileY() const { return _physicsMargedTileY; }
    virtual void setPhysicsMargedTileY(int y) { _physicsMargedTileY = y; }
    virtual engine::Node* getDebugNode() const { return _debugNode.get(); }
    virtual void setDebugNode(engine::Node* node) { _debugNode = node; }
    virtual bool getRemoveFlag() const { return _removeFlag; }
    virtual void setRemoveFlag(bool removed) { _removeFlag = removed; }
    virtual data::TilesetData::EnumTilesetType getTilesetType() const { return _tilesetType; }
    virtual void setTilesetType(data::TilesetData::EnumTilesetType type) { _tilesetType = type; }

    // Up 1, left 2, right 4, down 8: 15 for a limit tile, else the
    // tileset's wall setting of the cell (0 past the setting list).
    int getWallBit() const;
    // The tile data's group (0 without tile data) and 1 << group.
    int getGroup() const;
    int getGroupBit() const;
    // The centre of the cell.
    engine::Vec2 getAnchoredPosition() const;
    // The cell's corners from the node's own position and size (no parent
    // transform): upper left, upper right, lower right, lower left.
    void convertToWorldSpaceVertex4(Vertex4& out) const;
    void convertToLayerSpaceVertex4(Vertex4& out) const { convertToWorldSpaceVertex4(out); }
    engine::Rect convertToWorldSpaceRect() const;
    engine::Rect convertToLayerSpaceRect() const { return convertToWorldSpaceRect(); }
    // A static body with an edge for each wall bit (and a box for 15) on
    // the layer's physics bits.
    void setupPhysicsBody(int wallBits);
    // Sets a merged body (a box over this tile and its neighbours) as the
    // tile's own static body.
    void setupMergedBody(engine::PhysicsBody* body);
    // Whether the tile map must update the tile every frame: it animates or
    // has a gimmick.
    bool isNeedUpdate() const;
    void update(float dt) override;

    using ConditionList = std::vector<engine::RefPtr<data::TileSwitchVariableConditionData>>;
    using AssignList = std::vector<engine::RefPtr<data::TileSwitchVariableAssignData>>;
    // Whether every entry holds (true for an empty list); a missing object,
    // switch or variable fails its entry.
    bool checkSwitchVariableCondition(const ConditionList& list) const;
    // Applies the entries in order; a missing target is skipped.
    void changeSwitchVariableAssign(const AssignList& list) const;

protected:
    Tile() = default;
    virtual bool init(const data::Tile* tile, engine::Texture2D* texture, SceneLayer* layer,
                      const engine::Size& visible);
    // The shared part of a tile and a limit tile: layer, scene and layer ids.
    void setLayer(SceneLayer* layer);
    // Static, unturned, group -2, every contact reported, on the layer's
    // physics bits.
    void setupStaticBody(engine::PhysicsBody* body) const;

private:
    void initSubtiles(const data::Tile& tile, engine::Texture2D* texture, float scale);
    void applyTileDataColour(engine::Node* node) const;
    void updateAnimation();
    // The gimmick's part of the frame: the touch state, the condition, the
    // actions when it holds, and the marks cleared for the next frame.
    void updateGimmick();
    // Whether a touch started (newTouch) this frame.
    bool updateTouchState();
    bool checkCondition(const data::TileData& settings, bool newTouch);
    void runActions(const data::TileData& settings);
    void appearObject(int objectId) const;
    void changeCell(int x, int y);
    void removeFromMap();

    SceneLayer* _sceneLayer = nullptr;
    int _sceneId = 0;
    int _layerId = 0;
    int _tilesetId = -1;
    int _x = 0;
    int _y = 0;
    int _tileX = 0;
    int _tileY = 0;
    engine::RefPtr<data::TileData> _tileData;
    engine::RefPtr<data::TilesetData> _tilesetData;
    engine::Size _tileSize;
    bool _changeState = false;
    float _delta = 0.0f;
    bool _touch = false;
    std::atomic<int> _touchCount{0};
    int _touchCountMax = 0;
    std::atomic<bool> _touchTrigger{false};
    bool _touchRelease = false;
    std::atomic<bool> _touchAttackBox{false};
    EnumType _type = EnumType::Normal;
    std::atomic<bool> _objectOverlapped{false};
    int _physicsMargedTileX = -1;
    int _physicsMargedTileY = -1;
    engine::RefPtr<engine::Node> _debugNode;
    bool _removeFlag = false;
    data::TilesetData::EnumTilesetType _tilesetType = static_cast<data::TilesetData::EnumTilesetType>(3);
};

}  // namespace zerv
