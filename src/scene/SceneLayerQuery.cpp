// The layer's tile, slope and loop-course queries for the wall and movement
// code. They only read the layer's lists and build fresh results, so the
// wall workers call them while the main thread does the same.

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "collision/LimitTile.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// Columns x0..x1 and rows y0..y1 (row 0 at the top), inclusive.
struct Window {
    // The defaults describe an empty window: the last column and row lie before the first, so the
    // loops in forCells do not run.
    int x0 = 0;
    int x1 = -1;
    int y0 = 0;
    int y1 = -1;

    Window shifted(int dx, int dy) const { return {x0 - dx, x1 - dx, y0 - dy, y1 - dy}; }
};

// Null stands for both a missing game manager and a missing project; the queries then see a tile
// size of zero and return empty lists.
const data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

float sceneHeight(const data::SceneData* sceneData) {
    const data::ProjectData* project = projectData();
    if (!sceneData || !project) return 0;
    return static_cast<float>(sceneData->getVertScreenCount() * project->getScreenHeight());
}

// The current scene's height; the fallback without a current scene.
float currentSceneHeight(float fallback) {
    // The fallback serves only when there is no current scene. A current scene without data gives
    // a height of 0 instead.
    const Scene* scene = GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
    return scene ? sceneHeight(scene->getSceneData()) : fallback;
}

// Cell numbers are kept within this on both sides: a window's margins and a
// map's shift never overflow, and no grid reaches it.
constexpr double CELL_LIMIT = 1 << 28;

// The cell of a coordinate, worked out in double and clamped before it
// becomes an int; NaN lands below every grid.
int floorDiv(float value, float unit) {
    // Rounding goes down, not towards zero, so coordinates left of the grid get negative cells:
    // with a unit of 32, -5 gives -1 and not 0. The unit must not be zero, which callers rule out
    // by checking the tile size first.
    const double cell = std::floor(static_cast<double>(value) / static_cast<double>(unit));
    // The test is negated on purpose: comparisons with NaN are false, so NaN takes this branch too
    // and never reaches the cast to int, which would be undefined for it.
    if (!(cell >= -CELL_LIMIT)) return static_cast<int>(-CELL_LIMIT);
    return static_cast<int>(std::min(cell, CELL_LIMIT));
}

// The cells of a rectangle, tile width across and tile height down (no
// margin): rows are as high as the tiles placed in them.
Window windowOf(const engine::Rect& r, float height, float tw, float th) {
    // Rows count down from the top while y grows upwards, so the top edge gives the first row.
    // With a height of 480 and tiles 32 high, y from 100 to 160 gives rows 10 (320 / 32) to 11
    // (380 / 32, rounded down). An edge exactly on a cell border takes in the next cell as well.
    return {floorDiv(r.getMinX(), tw), floorDiv(r.getMaxX(), tw), floorDiv(height - r.getMaxY(), th),
            floorDiv(height - r.getMinY(), th)};
}

// The project's tile size; zero without a project.
engine::Size tileSize() {
    const data::ProjectData* project = projectData();
    if (!project) return engine::Size::ZERO;
    return engine::Size(static_cast<float>(project->getTileWidth()), static_cast<float>(project->getTileHeight()));
}

// The cell shift of a map whose parent sits at p: whole cells, one more
// away from zero for a remainder.
int cellShift(float p, int unit) {
    if (p == 0 || unit == 0 || !std::isfinite(p)) return 0;
    // The remainder is taken from the whole part of p, so a mere fraction adds no cell: with a
    // unit of 32, 64.5 gives 2, while 70 leaves 6 over and gives 3.
    const double whole = std::trunc(static_cast<double>(p));
    double shift = std::trunc(static_cast<double>(p) / unit);
    if (std::fmod(whole, unit) != 0) shift += shift < 0 ? -1 : 1;
    return static_cast<int>(std::clamp(shift, -CELL_LIMIT, CELL_LIMIT));
}

// Calls visit(tile) for the cells of the window that lie in the map's grid.
template <class Get, class Visit>
void forCells(const TileMap& map, const Window& w, Get get, Visit visit) {
    // The window may reach far outside the map or be empty; clipping it here lets callers add
    // margins and shifts without checking them. Empty cells are skipped, and tiles come row by row
    // from the top.
    const int x0 = std::max(w.x0, 0);
    const int x1 = std::min(w.x1, map.getTileMapWidth() - 1);
    const int y0 = std::max(w.y0, 0);
    const int y1 = std::min(w.y1, map.getTileMapHeiht() - 1);
    for (int row = y0; row <= y1; ++row) {
        for (int column = x0; column <= x1; ++column) {
            if (Tile* tile = get(map, column, row)) visit(tile);
        }
    }
}

// Both getCollisionTileList overloads read cells through getTile, while the overlap queries and
// getCollisionTile2List go through getTile2. The choice of getter is the only difference between
// the two helpers.
Tile* wallTile(const TileMap& map, int column, int row) {
    return map.getTile(column, row);
}

Tile* anyTile(const TileMap& map, int column, int row) {
    return map.getTile2(column, row);
}

// The box around the rectangle at its present place and at the place it had before the move. From
// (10, 0) to (20, 10) with a move of (5, 0), it spans x 5 to 20. After a diagonal move it also
// covers corners the rectangle never crossed.
engine::Rect sweptRect(const engine::Vec2& from, const engine::Vec2& to, const engine::Vec2& move) {
    engine::Rect swept(from.x, from.y, to.x - from.x, to.y - from.y);
    swept.merge(engine::Rect(from.x - move.x, from.y - move.y, to.x - from.x, to.y - from.y));
    return swept;
}

engine::Vec2 parentOffset(const TileMap& map) {
    const engine::Node* parent = map.getParent();
    return parent ? parent->getPosition() : engine::Vec2::ZERO;
}

Vertex4 movedQuad(const Tile& tile, const engine::Vec2& offset) {
    Vertex4 quad;
    tile.convertToWorldSpaceVertex4(quad);
    quad += offset;
    return quad;
}

}  // namespace

float SceneLayer::ownSceneHeight() const {
    return sceneHeight(_sceneData.get());
}

SceneLayer::TileList SceneLayer::getCollisionTileList(const engine::Vec2& from, const engine::Vec2& to,
                                                      const engine::Vec2& move) const {
    TileList tiles;
    const engine::Size cell = tileSize();
    if (cell.width <= 0 || cell.height <= 0) return tiles;
    const engine::Rect swept = sweptRect(from, to, move);
    // The swept box picks the cells, and a tile found in one of them is listed without a test of
    // its own shape. Rows are counted from this layer's own scene height, not from the current
    // scene's.
    const Window window = windowOf(swept, ownSceneHeight(), cell.width, cell.height);
    // Limit areas count unless the scene data switches them off; a layer without scene data keeps
    // them on.
    const bool limits = !_sceneData || !_sceneData->getDisableLimitArea();
    for (const engine::RefPtr<TileMap>& map : _tileMapList) {
        forCells(*map, window, wallTile, [&](Tile* tile) { tiles.push_back(tile); });
        if (!limits) continue;
        for (const engine::RefPtr<LimitTile>& limit : map->getLimitTileList()) {
            if (limit && limit->convertToLayerSpaceRect().intersectsRect(swept)) tiles.push_back(limit.get());
        }
    }
    return tiles;
}

SceneLayer::TileList SceneLayer::getCollisionTileOverlapList(const engine::Vec2& from,
                                                             const engine::Vec2& to) const {
    // Only the corners change: from is the lower left and to the upper right, while the mask query
    // wants the upper left first and the lower right second.
    return getCollisionTileOverlapMaskList(engine::Vec2(from.x, to.y), engine::Vec2(to.x, from.y));
}

SceneLayer::TileList SceneLayer::getCollisionTileOverlapMaskList(const engine::Vec2& a,
                                                                 const engine::Vec2& b) const {
    TileList tiles;
    const data::ProjectData* project = projectData();
    const int tw = project ? project->getTileWidth() : 0;
    const int th = project ? project->getTileHeight() : 0;
    if (tw <= 0 || th <= 0) return tiles;
    const float height = currentSceneHeight(ownSceneHeight());
    const engine::Rect rect(a.x, b.y, b.x - a.x, a.y - b.y);
    // One cell is added on every side. That only widens the choice of candidates, since the
    // rectangle test on the moved quad decides. With tiles 32 wide, x from 40 to 70 covers columns
    // 1 to 2 and is searched as 0 to 3.
    const Window window{floorDiv(a.x, static_cast<float>(tw)) - 1, floorDiv(b.x, static_cast<float>(tw)) + 1,
                        floorDiv(height - a.y, static_cast<float>(th)) - 1,
                        floorDiv(height - b.y, static_cast<float>(th)) + 1};
    for (const engine::RefPtr<TileMap>& map : _tileMapList) {
        const engine::Vec2 offset = parentOffset(*map);
        // The window is in the layer's cells and each map's parent may be offset, so it is shifted
        // anew for each map. With a parent at x = 64 and tiles 32 wide, columns 3 to 5 become 1 to
        // 3.
        forCells(*map, window.shifted(cellShift(offset.x, tw), cellShift(offset.y, th)), anyTile,
                 [&](Tile* tile) {
                     if (movedQuad(*tile, offset).getRect().intersectsRect(rect)) tiles.push_back(tile);
                 });
    }
    return tiles;
}

SceneLayer::TileList SceneLayer::getCollisionTileList(const Vertex4& quad) const {
    TileList tiles;
    const engine::Size cell = tileSize();
    if (cell.width <= 0 || cell.height <= 0) return tiles;
    const engine::Rect bounds = quad.getRect();
    const Window window = windowOf(bounds, ownSceneHeight(), cell.width, cell.height);
    const bool limits = !_sceneData || !_sceneData->getDisableLimitArea();
    for (const engine::RefPtr<TileMap>& map : _tileMapList) {
        forCells(*map, window, wallTile, [&](Tile* tile) {
            // The cells come from the quad's bounding box, which for a tilted quad is larger than
            // the quad itself; this test drops the tiles that only the box touches. Limit tiles
            // further down are compared with the box alone.
            if (Vertex4::intersectsRect(quad, engine::Rect(tile->getPosition(), tile->getContentSize())))
                tiles.push_back(tile);
        });
        if (!limits) continue;
        for (const engine::RefPtr<LimitTile>& limit : map->getLimitTileList()) {
            if (limit && limit->convertToLayerSpaceRect().intersectsRect(bounds))
                tiles.push_back(limit.get());
        }
    }
    return tiles;
}

SceneLayer::TileList SceneLayer::getCollisionTile2List(const Vertex4& quad) const {
    TileList tiles;
    const data::ProjectData* project = projectData();
    const int tw = project ? project->getTileWidth() : 0;
    const int th = project ? project->getTileHeight() : 0;
    if (tw <= 0 || th <= 0) return tiles;
    const engine::Rect bounds = quad.getRect();
    Window window = windowOf(bounds, currentSceneHeight(ownSceneHeight()), static_cast<float>(tw),
                             static_cast<float>(th));
    window = {window.x0 - 1, window.x1 + 1, window.y0 - 1, window.y1 + 1};
    for (const engine::RefPtr<TileMap>& map : _tileMapList) {
        const engine::Vec2 offset = parentOffset(*map);
        forCells(*map, window.shifted(cellShift(offset.x, tw), cellShift(offset.y, th)), anyTile,
                 [&](Tile* tile) {
                     // Quad against quad, because a tile may be turned as well; the widened window
                     // above only supplies candidates.
                     if (Vertex4::intersectsVertex4(movedQuad(*tile, offset), quad)) tiles.push_back(tile);
                 });
    }
    return tiles;
}

// The caller owns the returned container, but the slopes in it are plain pointers to those in the
// layer's list and are valid only while the layer keeps them.
std::unique_ptr<MtVector<Slope*>> SceneLayer::getCollisionSlopeList(const engine::Vec2& from,
                                                                    const engine::Vec2& to,
                                                                    const engine::Vec2& move) const {
    auto slopes = std::make_unique<MtVector<Slope*>>();
    const engine::Rect swept = sweptRect(from, to, move);
    for (const engine::RefPtr<Slope>& slope : _slopeList) {
        if (!slope) continue;
        // Read only: the world fields were refreshed before the objects moved.
        const engine::Rect r = slope->getWorldSpaceRect();
        // Half a unit is added on each side, so a flat slope still has some thickness: one lying
        // at y = 100 is tested as 99.5 to 100.5.
        const engine::Rect near(r.origin.x - 0.5f, r.origin.y - 0.5f, r.size.width + 1.0f,
                                r.size.height + 1.0f);
        if (near.intersectsRect(swept)) slopes->add(slope.get());
    }
    return slopes;
}

std::vector<OthersLoopCourse*> SceneLayer::getCollisionLoopCourseList(const engine::Vec2& from,
                                                                      const engine::Vec2& to) const {
    std::vector<OthersLoopCourse*> courses;
    // Here from and to are scene coordinates and are converted once before the loop; the tile
    // queries above take y growing upwards already. The result holds plain pointers to courses the
    // layer owns.
    const engine::Rect rect =
        Scene::getRectCocos2dFromScene(engine::Rect(from.x, from.y, to.x - from.x, to.y - from.y));
    for (const engine::RefPtr<OthersLoopCourse>& course : _loopCourseList) {
        if (course && course->getRect().intersectsRect(rect)) courses.push_back(course.get());
    }
    return courses;
}

}  // namespace zerv
