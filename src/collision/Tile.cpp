/*
 * Builds the sprite of a map cell from its placed-tile record, gives it a static physics body and
 * plays its picture animation. init looks up the tileset and tile data in the project; when they
 * are missing the pointers stay null and later methods fall back to defaults. A cell is drawn
 * either by the tile itself or by four half-size child sprites, and updateAnimation follows the
 * same split. The collision bits of a body come from the scene and layer ids stored by setLayer,
 * so init has to run before a body is set up.
 */
#include "collision/Tile.h"

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "collision/Subtile.h"
#include "data/ProjectData.h"
#include "data/SceneData.h"
#include "data/Tile.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "scene/LayerPhysicsBitmask.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

constexpr int QUARTERS = 4;
// One bit per blocked side, added together: a cell closed at the top and left has 1 + 2 = 3, and
// all four sides give 15.
constexpr int WALL_UP = 1;
constexpr int WALL_LEFT = 2;
constexpr int WALL_RIGHT = 4;
constexpr int WALL_DOWN = 8;
constexpr int WALL_ALL = 15;
// Tile bodies never collide with each other.
constexpr int TILE_BODY_GROUP = -2;
constexpr int CONTACT_ALL = 0x7fffffff;

const data::ProjectData* projectData() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
}

// Zero without a project, which leaves a tile with an empty picture rect instead of failing init.
engine::Size projectTileSize() {
    const data::ProjectData* project = projectData();
    if (!project) return engine::Size::ZERO;
    return engine::Size(static_cast<float>(project->getTileWidth()), static_cast<float>(project->getTileHeight()));
}

}  // namespace

engine::RefPtr<Tile> Tile::create(const data::Tile* tile, engine::Texture2D* texture, SceneLayer* layer,
                                  const engine::Size& visible) {
    engine::RefPtr<Tile> made(new Tile());
    return made->init(tile, texture, layer, visible) ? made : nullptr;
}

// Only restitution and friction come from the record; the remaining material value stays as
// constructed here.
engine::PhysicsMaterial Tile::getPhysicsMaterial(const data::TileData* tileData) {
    engine::PhysicsMaterial material(0.1f, 1.0f, 0.5f);
    if (tileData) {
        material.restitution = static_cast<float>(tileData->getPhysicsRepulsion());
        material.friction = static_cast<float>(tileData->getPhysicsFriction());
    }
    return material;
}

// Null clears the pointer but keeps the last scene and layer ids, so collision bits can still be
// worked out from them.
void Tile::setLayer(SceneLayer* layer) {
    _sceneLayer = layer;
    if (!layer) return;
    const data::SceneData* sceneData = layer->getSceneData();
    _sceneId = sceneData ? sceneData->getId() : 0;
    _layerId = layer->getLayerId();
}

bool Tile::init(const data::Tile* tile, engine::Texture2D* texture, SceneLayer* layer,
                const engine::Size& visible) {
    if (!tile || !engine::Sprite::initWithTexture(texture)) return false;
    // Must come before initSubtiles, which hands _layerId on to the quarters.
    setLayer(layer);
    _tilesetId = tile->getTilesetId();
    _x = tile->getX();
    _y = tile->getY();
    _tileX = static_cast<int>(tile->getPosition().x);
    _tileY = static_cast<int>(tile->getPosition().y);
    // With a zero anchor the position is the cell's lower left corner, which
    // convertToWorldSpaceVertex4 relies on.
    setAnchorPoint(engine::Vec2::ZERO);

    const data::ProjectData* project = projectData();
    _tilesetData = project ? project->getTilesetData(_tilesetId) : nullptr;
    _tileData = _tilesetData ? _tilesetData->getTileData(_x, _y) : nullptr;
    _tileSize = projectTileSize();
    const float tw = _tileSize.width;
    const float th = _tileSize.height;
    const float s = engine::Director::getInstance()->getContentScaleFactor();

    if (!tile->hasSubtiles()) {
        // visible is the fraction of the cell to draw: at scale 1, a 32-pixel cell with _x = 3 and
        // visible.width 0.5 takes 16 pixels starting at 96.
        setTextureRect(engine::Rect(_x * tw * s, _y * th * s, tw * visible.width * s, th * visible.height * s));
        applyTileDataColour(this);
    } else {
        // The quarters draw the tile; the tile itself only keeps the cell.
        setOpacity(0);
        setContentSize(_tileSize);
        initSubtiles(*tile, texture, s);
    }
    if (_tilesetData) _tilesetType = _tilesetData->getTilesetType();
    _changeState = false;
    return true;
}

void Tile::initSubtiles(const data::Tile& tile, engine::Texture2D* texture, float scale) {
    const float halfWidth = _tileSize.width * scale / 2;
    const float halfHeight = _tileSize.height * scale / 2;
    for (int k = 0; k < QUARTERS; ++k) {
        // 0 upper left, 1 lower left, 2 upper right, 3 lower right.
        const int column = k / 2;
        const int halfRow = k % 2;
        engine::RefPtr<Subtile> subtile = Subtile::create(&tile, texture, _layerId);
        // A quarter that cannot be made is left out; the others are still placed.
        if (!subtile) continue;
        subtile->setTilesetId(_tilesetId);
        subtile->setX(tile.getSubtileX(column, halfRow));
        subtile->setY(tile.getSubtileY(column, halfRow));
        subtile->setTileData(_tileData.get());
        subtile->setTileSize(_tileSize);
        subtile->setAnchorPoint(engine::Vec2::ZERO);
        // Row 0 is the upper half of the picture while engine y grows upwards, hence 1 - halfRow:
        // row 0 sits at halfHeight, row 1 at 0.
        subtile->setPosition(engine::Vec2(column * halfWidth, (1 - halfRow) * halfHeight));
        subtile->setTextureRect(
            engine::Rect(subtile->getX() * halfWidth, subtile->getY() * halfHeight, halfWidth, halfHeight));
        applyTileDataColour(subtile.get());
        addChild(subtile.get());
    }
}

void Tile::applyTileDataColour(engine::Node* node) const {
    if (!_tileData) return;
    // Clamping comes before the narrowing cast, since 300 would otherwise wrap round to 44 instead
    // of stopping at 255.
    const auto channel = [](int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); };
    node->setOpacity(channel(_tileData->getA()));
    node->setColor(engine::Color3B(channel(_tileData->getR()), channel(_tileData->getG()),
                                   channel(_tileData->getB())));
}

// A limit tile blocks on all four sides whatever its tileset says; any other tile without a
// tileset blocks nowhere.
int Tile::getWallBit() const {
    if (_type == EnumType::Limit) return WALL_ALL;
    if (!_tilesetData) return 0;
    return _tilesetData->getWallSetting(_tilesetData->getTileIndex(_x, _y));
}

int Tile::getGroup() const {
    return _tileData ? _tileData->getGroup() : 0;
}

int Tile::getGroupBit() const {
    return _tileData ? _tileData->getGroupBit() : 1;
}

// The centre of the tile for any anchor: with anchor 0 and width 32 it adds 16 to x, with anchor
// 0.5 it adds nothing.
engine::Vec2 Tile::getAnchoredPosition() const {
    const engine::Vec2& anchor = getAnchorPoint();
    const engine::Size& size = getContentSize();
    return getPosition() + engine::Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height);
}

// Corners run top-left, top-right, bottom-right, bottom-left. No parent transform is applied, so
// they are in the same space as getPosition.
void Tile::convertToWorldSpaceVertex4(Vertex4& out) const {
    const engine::Vec2 p = getPosition();
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    out = Vertex4(p + engine::Vec2(0, h), p + engine::Vec2(w, h), p + engine::Vec2(w, 0), p);
}

engine::Rect Tile::convertToWorldSpaceRect() const {
    Vertex4 corners;
    convertToWorldSpaceVertex4(corners);
    return corners.getRect();
}

// Shared by single and merged bodies. It reads the content size and the layer and scene ids, so
// those must be final by now.
void Tile::setupStaticBody(engine::PhysicsBody* body) const {
    body->setDynamic(false);
    body->setGravityEnable(false);
    body->setRotationEnable(false);
    body->setGroup(TILE_BODY_GROUP);
    body->setContactTestBitmask(CONTACT_ALL);
    const int bits = getLayerPhysicsBitmask(_layerId, _sceneId);
    body->setCategoryBitmask(bits);
    body->setCollisionBitmask(bits);
    // The body's origin is the centre of the cell.
    body->setPositionOffset(engine::Vec2(getContentSize().width / 2, getContentSize().height / 2));
}

// Builds one edge for each side set in wallBits, relative to the cell's centre. With no bits set
// the tile still gets a body, just without shapes.
void Tile::setupPhysicsBody(int wallBits) {
    const engine::PhysicsMaterial material = getPhysicsMaterial(_tileData.get());
    const engine::Size& size = getContentSize();
    // For a 32-pixel cell the half size is 16 and the edges end up at 15 either side of the
    // centre.
    float hw = size.width * 0.5f;
    float hh = size.height * 0.5f;
    // Edges sit a pixel inside the cell, except on cells too thin for it.
    if (hw > 1) hw -= 1;
    if (hh > 1) hh -= 1;

    engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::create();
    const auto addEdge = [&](const engine::Vec2& a, const engine::Vec2& b) {
        if (auto edge = engine::PhysicsShapeEdgeSegment::create(a, b, material, 1.0f)) body->addShape(edge.get());
    };
    if (wallBits & WALL_UP) addEdge(engine::Vec2(-hw, hh), engine::Vec2(hw, hh));
    if (wallBits & WALL_LEFT) addEdge(engine::Vec2(-hw, -hh), engine::Vec2(-hw, hh));
    if (wallBits & WALL_RIGHT) addEdge(engine::Vec2(hw, -hh), engine::Vec2(hw, hh));
    if (wallBits & WALL_DOWN) addEdge(engine::Vec2(-hw, -hh), engine::Vec2(hw, -hh));
    // Edges have no inside, so a fully closed cell also gets a solid box. Its size of 32 - 2 = 30
    // lines up with edges at 15, and max keeps tiny cells from going negative.
    if (wallBits == WALL_ALL) {
        const engine::Size box(std::max(0.0f, size.width - 2), std::max(0.0f, size.height - 2));
        if (auto shape = engine::PhysicsShapeBox::create(box, material)) body->addShape(shape.get());
    }
    setupStaticBody(body.get());
    setPhysicsBody(body.get());
    // Setting a body also stops per-frame updates, so a tile for which isNeedUpdate holds has to
    // be scheduled after this call.
    unscheduleUpdate();
}

// The caller supplies the body with its shapes, which must be laid out around this tile's centre
// because of the position offset. Null changes nothing, not even the update schedule.
void Tile::setupMergedBody(engine::PhysicsBody* body) {
    if (!body) return;
    setupStaticBody(body);
    setPhysicsBody(body);
    unscheduleUpdate();
}

// True as soon as one setting in the record needs per-frame work, such as an animation or a
// reaction to touch. update does not ask this itself; the answer is for whoever schedules the
// tile.
bool Tile::isNeedUpdate() const {
    const data::TileData* data = _tileData.get();
    if (!data) return false;
    return data->getPlayerMoveType() != data::TileData::EnumPlayerMoveType::NoContact ||
           data->getTileAttackAreaTouched() || data->getTimePassed() || data->getSwitchVariableCondition() ||
           data->getPlaySe() || data->getAppearObject() || data->getShowEffect() || data->getShowParticle() ||
           data->getSwitchVariableAssign() != 0 ||
           data->getChangeTileType() != data::TileData::EnumChangeTileType::Keep ||
           !data->getTileAnimationData().empty();
}

void Tile::update(float dt) {
    if (_removeFlag || !_tileData) return;
    // Holds a reference for the whole call, so the tile outlives its own removal if a step below
    // drops the last other one.
    const engine::RefPtr<Tile> self(this);
    _delta += dt;
    updateAnimation();
    updateGimmick();
}

// Picks the frame from the total time elapsed, in units of 1/300 second, rather than stepping a
// counter, so a long dt skips frames without drifting.
void Tile::updateAnimation() {
    const auto& frames = _tileData->getTileAnimationData();
    if (frames.empty()) return;
    // Durations that add up to nothing leave no frame to choose: the tile
    // stays on its cell.
    const int length = _tileData->getTileAnimationMaxFrame300();
    if (length <= 0 || !std::isfinite(_delta)) return;
    // The remainder makes the animation loop: 1.25 s is 375 units, and with a length of 300 that
    // gives t = 75. With frames lasting 60 and 240, the second, covering 60 to 299, is chosen.
    const auto t = static_cast<int64_t>(std::fmod(std::floor(static_cast<double>(_delta) * 300.0), length));

    const data::TileAnimationData* chosen = nullptr;
    int64_t start = 0;
    for (const auto& frame : frames) {
        const int64_t end = start + frame->getFrame300();
        // The end is exclusive, so neighbouring frames never both match and a frame of zero
        // duration is never chosen.
        if (start <= t && t < end) {
            chosen = frame.get();
            break;
        }
        start = end;
    }
    // Reached without a frame when the durations add up to less than the length; the current
    // picture then stays.
    if (!chosen) return;

    const float tw = _tileSize.width;
    const float th = _tileSize.height;
    if (getChildrenCount() > 1) {
        // Quarters move by whole tiles: two half-tile steps per tile.
        const int dx = 2 * (chosen->getX() - frames.front()->getX());
        // Offsets count from the first frame because each quarter has its own piece: from cell 3
        // to cell 4 is dx = 2, taking a quarter at x = 6 to 8.
        const int dy = 2 * (chosen->getY() - frames.front()->getY());
        int quarter = 0;
        for (const engine::RefPtr<engine::Node>& child : getChildren()) {
            // Only the first four children are looked at, so nodes added after the quarters keep
            // their picture.
            if (quarter++ >= QUARTERS) break;
            auto* subtile = dynamic_cast<Subtile*>(child.get());
            if (!subtile) continue;
            // The stored piece is read but not changed, so offsets do not pile up from one update
            // to the next.
            subtile->setTextureRect(engine::Rect((subtile->getX() + dx) * tw / 2, (subtile->getY() + dy) * th / 2,
                                                 tw / 2, th / 2));
        }
    } else {
        setTextureRect(engine::Rect(chosen->getX() * tw, chosen->getY() * th, tw, th));
    }
}

}  // namespace zerv
