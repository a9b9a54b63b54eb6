/*
 * Turns the placed tiles of one layer into nodes, physics bodies and cell lookups. init does the
 * building in a fixed order: tiles under their tileset nodes, then the limit tiles, then merged
 * bodies for the full walls, then the lists of what needs updating. The nodes it makes go into
 * _childrenList, from which initTileMap later fills the two grids; until that call the grid size
 * is zero and lookups find nothing. After that, update drives the listed tilesets and tiles with a
 * scaled time step.
 */
#include "collision/TileMap.h"

#include <algorithm>
#include <set>
#include <string>

#include "app/GameManager.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/TilesetData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "scene/Scene.h"
#include "scene/SceneGameSpeed.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// A wall setting equal to this value counts as a full wall; only such tiles may share a merged
// box.
constexpr int FULL_WALL = 15;

// Null while there is no game manager. init checks this once, so the helpers it calls use the
// result unchecked.
const data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

int wallBitsOf(const data::TilesetData& tileset, int x, int y) {
    return tileset.getWallSetting(tileset.getTileIndex(x, y));
}

// Compares exactly, and only restitution and friction, because one merged box carries a single
// material for all its tiles.
bool sameMaterial(const Tile* a, const Tile* b) {
    const engine::PhysicsMaterial ma = Tile::getPhysicsMaterial(a->getTileData());
    const engine::PhysicsMaterial mb = Tile::getPhysicsMaterial(b->getTileData());
    return ma.restitution == mb.restitution && ma.friction == mb.friction;
}

}  // namespace

engine::RefPtr<TileMap> TileMap::create(const TileList& tiles, SceneLayer* layer) {
    engine::RefPtr<TileMap> map(new TileMap());
    return map->init(tiles, layer) ? map : nullptr;
}

TileMap::~TileMap() = default;

bool TileMap::init(const TileList& tiles, SceneLayer* layer) {
    if (!engine::Node::init()) return false;
    _sceneLayer = layer;
    const data::ProjectData* project = projectData();
    if (!project) return false;
    const engine::Size tileSize(static_cast<float>(project->getTileWidth()),
                                static_cast<float>(project->getTileHeight()));
    // Without scene data the scene size is zero, so a tile at column 0 or further right gets a
    // visible width of 0.
    const data::SceneData* sceneData = layer ? layer->getSceneData() : nullptr;
    const engine::Size sceneSize =
        sceneData ? engine::Size(static_cast<float>(sceneData->getHorzScreenCount() * project->getScreenWidth()),
                                 static_cast<float>(sceneData->getVertScreenCount() * project->getScreenHeight()))
                  : engine::Size::ZERO;

    std::vector<Tile*> mergeList;
    // A zero tile size would be a divisor in makeTiles. The map is still made in that case, with
    // its limit tiles but no others.
    if (tileSize.width > 0 && tileSize.height > 0) {
        makeTiles(tiles, tileSize, sceneSize, mergeList);
    } else if (!tiles.empty()) {
        engine::Log::warning("layer %d: the project's tile size is %g x %g; no tiles are made",
                             layer ? layer->getLayerId() : 0, tileSize.width, tileSize.height);
    }
    makeLimitTileSet(tileSize, sceneSize);
    // mergeList has entries only when makeTiles ran, so the tile height is above zero in this
    // division. The quotient is the scene's height in rows.
    if (!mergeList.empty()) mergePhysicsBodies(mergeList, sceneSize.height / tileSize.height);
    fillUpdateLists();
    return true;
}

Tileset* TileMap::tilesetNodeFor(data::TilesetData* tilesetData) {
    const std::string name = "tileset" + std::to_string(tilesetData->getId());
    // Counts the nodes made under this name, full ones included. The entry starts at 0 and is
    // raised only once a node has really been added.
    int& made = _tilesetNodeCounts[name];
    auto* node = getChildByName<Tileset>(name);
    // For tileset 3, the first full node is renamed "tileset3-0" and the second "tileset3-1". The
    // plain name "tileset3" thus stays free for the node that still has room, which is the one the
    // lookup above finds.
    if (node && node->getChildrenCount() >= MAX_TILES_PER_TILESET_NODE) {
        // The full node steps aside under a numbered name.
        node->setName(engine::Log::format("%s-%d", name.c_str(), made - 1));
        node = nullptr;
    }
    if (node) return node;
    engine::RefPtr<Tileset> tileset = Tileset::create(tilesetData, _sceneLayer);
    if (!tileset) return nullptr;
    if (engine::Texture2D* texture = tileset->getTexture()) texture->setAliasTexParameters();
    addChild(tileset.get(), 0, name);
    _childrenList.push_back(tileset);
    // update() calls the tileset itself with scaled time, so the engine must not schedule it as
    // well.
    tileset->unscheduleUpdate();
    ++made;
    return tileset.get();
}

void TileMap::makeTiles(const TileList& tiles, const engine::Size& tileSize, const engine::Size& sceneSize,
                        std::vector<Tile*>& mergeList) {
    const data::ProjectData* project = projectData();
    const float tw = tileSize.width;
    const float th = tileSize.height;
    // Remembers the ids already reported, so that a missing tileset is logged once and not for
    // each of its tiles.
    std::set<int> missingTilesets;
    int made = 0;
    for (const engine::RefPtr<data::Tile>& placed : tiles) {
        if (!placed) continue;
        data::TilesetData* tilesetData = project->getTilesetData(placed->getTilesetId());
        if (!tilesetData) {
            if (missingTilesets.insert(placed->getTilesetId()).second)
                engine::Log::warning("layer %d: tileset %d is not in the project; its tiles are skipped",
                                     _sceneLayer ? _sceneLayer->getLayerId() : 0, placed->getTilesetId());
            continue;
        }
        Tileset* tileset = tilesetNodeFor(tilesetData);
        if (!tileset) continue;

        const float column = placed->getPosition().x;
        const float row = placed->getPosition().y;
        const float x = column * tw;
        // Rows count down from the top while y grows upwards. In a scene 320 high with tiles 32
        // high, row 0 lies at y = 288 and row 9 at y = 0.
        float y = sceneSize.height - th - row * th;
        // The share of the cell inside the scene's right edge: in a scene 100 wide with tiles 32
        // wide, column 3 starts at x = 96 and shows 4 / 32 = 0.125 of its width.
        const float visibleWidth = std::clamp((sceneSize.width - x) / tw, 0.0f, 1.0f);
        float visibleHeight = 1.0f;
        // In a scene 300 high with tiles 32 high, row 9 comes to y = -20. It shows 12 / 32 = 0.375
        // of its height and is moved up to y = 0, so the visible part keeps its place.
        if (y < 0) {
            // Below the scene's bottom edge only the top of the cell shows.
            visibleHeight = std::clamp((th + y) / th, 0.0f, 1.0f);
            y = 0;
        }
        engine::RefPtr<Tile> tile = Tile::create(placed.get(), tileset->getTexture(), _sceneLayer,
                                                 engine::Size(visibleWidth, visibleHeight));
        if (!tile) continue;
        tile->setPosition(engine::Vec2(x, y));

        // getX and getY pick the tile within its tileset, whereas getPosition above is its cell on
        // the map.
        const int bits = wallBitsOf(*tilesetData, placed->getX(), placed->getY());
        if (bits != 0) {
            const data::TileData* tileData = tile->getTileData();
            // A merged box cannot follow a change to one of its tiles, so a tile set to anything
            // but Keep gets a body of its own. A tile without data counts as Keep.
            const bool mergeable =
                bits == FULL_WALL &&
                (!tileData || tileData->getChangeTileType() == data::TileData::EnumChangeTileType::Keep);
            if (mergeable)
                mergeList.push_back(tile.get());
            else
                tile->setupPhysicsBody(bits);
        }
        // The number runs on across all tilesets of the map, so no two of these tiles share one.
        tileset->addChild(tile.get(), 0, made++);
        _childrenList.push_back(tile);
        tile->unscheduleUpdate();
    }
}

void TileMap::makeLimitTileSet(const engine::Size& tileSize, const engine::Size& sceneSize) {
    const data::ProjectData* project = projectData();
    const data::SceneData* sceneData = _sceneLayer ? _sceneLayer->getSceneData() : nullptr;
    engine::Rect rect;
    // A menu scene, or a layer without scene data, is bounded by one screen's width and the full
    // scene height; other scenes use their own limit area.
    if (!sceneData || sceneData->isMenuScene()) {
        rect = engine::Rect(0, 0, static_cast<float>(project->getScreenWidth()), sceneSize.height);
    } else {
        rect = engine::Rect(sceneData->getLimitAreaX(), sceneData->getLimitAreaY(), sceneData->getLimitAreaWidth(),
                            sceneData->getLimitAreaHeight());
    }
    _limitTileSet =
        LimitTileSet::create(_sceneLayer ? _sceneLayer->getLayerId() : 0, rect, tileSize, sceneData);
    // Limit tiles become children of the map but are not entered in _childrenList, so the grids
    // and update lists built from it leave them out.
    for (const engine::RefPtr<LimitTile>& tile : _limitTileSet->getLimitTileList()) {
        addChild(tile.get());
        tile->unscheduleUpdate();
    }
}

// Joins only tiles that follow one another in the list, so the list's order decides which
// rectangles form. Columns (2,5) to (2,7) and (3,5) to (3,7), listed in that order with one
// material, become a single box of 2 by 3 tiles. Each round moves next forward by at least one
// tile, which ends the loop.
void TileMap::mergePhysicsBodies(const std::vector<Tile*>& mergeList, float mapHeight) {
    using Column = std::vector<Tile*>;
    size_t next = 0;
    while (next < mergeList.size()) {
        // Grow a rectangle from the anchor, column by column.
        Tile* anchor = mergeList[next];
        const int ax = anchor->getTileX();
        const int ay = anchor->getTileY();
        std::vector<size_t> columnStarts{next};  // list index of each column's first tile
        std::vector<Column> columns{{anchor}};
        int col = 0;
        int n = 1;
        int limit = -1;  // last row index of the first column; -1 until known
        size_t i = next + 1;
        while (i < mergeList.size()) {
            Tile* tile = mergeList[i];
            // The first column ends wherever the tile's column changes, and its length sets limit.
            // A later column must first reach that length or the map's height. After a first
            // column of 3 tiles, limit is 2; a tile of another column met at n = 2 opens nothing,
            // fails the fit test and ends the rectangle.
            if (tile->getTileX() != ax + col &&
                (limit < 0 || static_cast<float>(n) >= mapHeight || n > limit)) {
                ++col;
                limit = n - 1;
                n = 0;
                columns.emplace_back();
                columnStarts.push_back(i);
            }
            const bool fits =
                tile->getTileX() == ax + col && tile->getTileY() == ay + n && sameMaterial(anchor, tile);
            if (!fits) break;
            columns.back().push_back(tile);
            ++n;
            ++i;
            // A later column that outgrows the first, say 4 tiles against 3, stops the search; the
            // length check further down then gives the whole column back.
            if (limit >= 0 && n - 1 > limit) break;
        }
        // A column opened for a tile that did not fit is still empty. Dropping it lets a lone tile
        // be recognised as one column of one tile.
        if (columns.back().empty()) {
            columns.pop_back();
            columnStarts.pop_back();
        }
        next = i;

        if (columns.size() == 1 && columns[0].size() == 1) {
            anchor->setupPhysicsBody(FULL_WALL);
            continue;
        }
        // Going back to the column's first tile lets its tiles be tried again from a new anchor.
        // The first column is always kept, so the anchor is not visited twice.
        if (columns.size() >= 2 && columns.back().size() != columns[columns.size() - 2].size()) {
            // A column of another length starts the next rectangle.
            next = columnStarts.back();
            columns.pop_back();
        }

        const int cols = static_cast<int>(columns.size());
        const int rows = static_cast<int>(columns.front().size());
        const float w = anchor->getContentSize().width;
        const float h = anchor->getContentSize().height;
        engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::create();
        // The offset leads from the anchor's middle to the rectangle's middle. For 2 columns and 3
        // rows of 32 pixel tiles the box is 64 by 96 and the offset is (16, -32), negative because
        // the rows run downwards.
        if (auto box = engine::PhysicsShapeBox::create(
                engine::Size(cols * w, rows * h), Tile::getPhysicsMaterial(anchor->getTileData()),
                engine::Vec2((cols - 1) * w / 2, -(rows - 1) * h / 2)))
            body->addShape(box.get());
        body->setName("MergeTile");
        anchor->setupMergedBody(body.get());
        // Each tile of the rectangle, the anchor too, records the anchor's cell, which leads from
        // any of them to the tile holding the shared body.
        for (const Column& column : columns) {
            for (Tile* tile : column) {
                tile->setPhysicsMargedTileX(ax);
                tile->setPhysicsMargedTileY(ay);
            }
        }
    }
}

void TileMap::fillUpdateLists() {
    for (const engine::RefPtr<engine::Node>& node : _childrenList) {
        if (auto* tileset = dynamic_cast<Tileset*>(node.get())) {
            if (tileset->isNeedUpdate()) _updatedTilesetList.push_back(tileset);
        } else if (auto* tile = dynamic_cast<Tile*>(node.get())) {
            if (tile->isNeedUpdate()) _updatedTileList.push_back(tile);
        }
    }
}

// Discards the former grid contents and files the tiles again. If two tiles lie in one cell, the
// later one in _childrenList takes it.
void TileMap::initTileMap(int width, int height) {
    _tileMapWidth = std::max(0, width);
    _tileMapHeiht = std::max(0, height);
    const size_t cells = static_cast<size_t>(_tileMapWidth) * static_cast<size_t>(_tileMapHeiht);
    _wallGrid.assign(cells, nullptr);
    _tileGrid.assign(cells, nullptr);
    for (const engine::RefPtr<engine::Node>& node : _childrenList) {
        auto* tile = dynamic_cast<Tile*>(node.get());
        if (!tile) continue;
        const int index = cellIndex(tile->getTileX(), tile->getTileY());
        if (index < 0) continue;
        if (tile->getType() != Tile::EnumType::Limit && tile->getWallBit() != 0) _wallGrid[index] = tile;
        _tileGrid[index] = tile;
    }
}

int TileMap::cellIndex(int column, int row) const {
    if (column < 0 || column >= _tileMapWidth || row < 0 || row >= _tileMapHeiht) return -1;
    // Cells are stored row by row: with a width of 20, column 3 of row 2 has index 43.
    return column + row * _tileMapWidth;
}

Tile* TileMap::getTile(int column, int row) const {
    const int index = cellIndex(column, row);
    return index < 0 ? nullptr : _wallGrid[index];
}

Tile* TileMap::getTile2(int column, int row) const {
    const int index = cellIndex(column, row);
    return index < 0 ? nullptr : _tileGrid[index];
}

// The tile grid is left alone, so getTile2 can still find the tile at this cell.
void TileMap::removeTileReference(int column, int row, const engine::Size* /*size*/) {
    if (const int index = cellIndex(column, row); index >= 0) _wallGrid[index] = nullptr;
}

void TileMap::removeTile2Reference(int column, int row, const engine::Size* /*size*/) {
    if (const int index = cellIndex(column, row); index >= 0) _tileGrid[index] = nullptr;
}

// Erasing the entry gives up the list's hold on the node. A node that is not listed changes
// nothing.
void TileMap::removeFromChildrenList(const engine::Node* node) {
    const auto found =
        std::find_if(_childrenList.begin(), _childrenList.end(),
                     [node](const engine::RefPtr<engine::Node>& entry) { return entry.get() == node; });
    if (found != _childrenList.end()) _childrenList.erase(found);
}

void TileMap::addTileReference(Tile* tile) {
    if (!tile) return;
    const int index = cellIndex(tile->getTileX(), tile->getTileY());
    if (index < 0) return;
    if (tile->getWallBit() != 0) _wallGrid[index] = tile;
    _tileGrid[index] = tile;
}

const LimitTileSet::LimitTileList& TileMap::getLimitTileList() const {
    // Gives callers a valid reference to an empty list while no limit tile set exists.
    static const LimitTileSet::LimitTileList none;
    return _limitTileSet ? _limitTileSet->getLimitTileList() : none;
}

void TileMap::update(float dt) {
    const bool menu = _sceneLayer && _sceneLayer->getType() == SceneLayer::EnumType::Menu;
    const Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    const SceneGameSpeed* speed = scene ? scene->getGameSpeed() : nullptr;
    // At a time scale of 0.5, a step of 0.016 reaches the tiles as 0.008. Without a current scene
    // the step is passed on unscaled.
    if (speed)
        dt *= speed->getTimeScale(menu ? SceneGameSpeed::Type::Menu : SceneGameSpeed::Type::Tile, nullptr);

    for (const engine::RefPtr<Tileset>& tileset : _updatedTilesetList) tileset->update(dt);
    for (size_t i = 0; i < _updatedTileList.size();) {
        // The copied pointer keeps the tile alive through its own update and the flag check, even
        // if the map lets go of it meanwhile.
        const engine::RefPtr<Tile> tile = _updatedTileList[i];
        tile->update(dt);
        // Erasing moves the next tile into slot i, so the index advances only when the tile stays.
        if (tile->getRemoveFlag())
            _updatedTileList.erase(_updatedTileList.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

}  // namespace zerv
