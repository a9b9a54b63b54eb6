// Object movement: the look-ahead of template moves (walls and ledges in
// steps of about a pixel), the wall sides around a set of areas, and the
// lift test.

#include <algorithm>
#include <cmath>
#include <memory>

#include "collision/CollisionQuery.h"
#include "collision/ObjectCollision.h"
#include "collision/Slope.h"
#include "collision/Tile.h"
#include "collision/WallHitInfo.h"
#include "collision/WallHitInfoGroup.h"
#include "data/Helpers.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/ObjectTemplateMove.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

using MoveType = data::ObjectCommandTemplateMoveData::EnumMoveType;

// Wall bits.
constexpr int UP = 1;
// The bits are combined: a box touched on the left and below gives 2 + 8 = 10.
constexpr int LEFT = 2;
constexpr int RIGHT = 4;
constexpr int DOWN = 8;

constexpr int WALL_KIND = 0;
// How far tiles are shrunk before they are met, so that a tile beside the
// box is not taken for one in its way.
constexpr float SHRINK = 0.6f;
// How far under the leading side a floor is looked for.
constexpr float FLOOR_REACH = 1.6f;
// The tiles looked at reach this far beyond the box, so a floor right
// under it is among them wherever the box lies in its cell.
constexpr float TILE_MARGIN = 2.0f;

int layerKindOf(const Object& object) {
    // An object without a layer is treated as one in the scene.
    const SceneLayer* layer = object.getSceneLayer();
    return layer && layer->getType() == SceneLayer::EnumType::Menu ? LAYER_KIND_MENU : LAYER_KIND_SCENE;
}

engine::Rect boxOf(const engine::Vec2& min, const engine::Vec2& max) {
    return engine::Rect(min, engine::Size(max.x - min.x, max.y - min.y));
}

// The wall areas of the object with its player node moved by offset; the
// node is put back.
std::vector<Vertex4> areasMovedBy(const Object& object, Player& player, const engine::Vec2& origin,
                                  const engine::Vec2& offset) {
    std::vector<Vertex4> areas;
    // The areas are read while the node stands at the offset. The node has to be back at origin
    // before anything else uses its position, also when the list comes out empty.
    player.setPosition(origin + offset);
    object.getTimelineList(WALL_KIND, areas);
    player.setPosition(origin);
    return areas;
}

// The floor tests at the slope's ends for a box moving along x.
bool slopeEndHolds(const Slope& slope, const engine::Rect& box, float direction) {
    const bool up = slope.getType() == Slope::Type::UpSlope;
    // Going right, the slope's end point must lie beyond the box's left edge, above its bottom for
    // an up slope and below it otherwise. A box with its lower left corner at (10, 5) is held by
    // an up slope ending at (12, 8).
    if (direction > 0.0f) {
        const engine::Vec2 end = slope.getWorldEndPoint();
        return end.x > box.getMinX() && (up ? end.y > box.getMinY() : box.getMinY() > end.y);
    }
    // Mirrored for going left: the start point against the right edge, with the height test turned
    // round. Without movement along x neither end holds.
    if (direction < 0.0f) {
        const engine::Vec2 start = slope.getWorldStartPoint();
        return box.getMaxX() > start.x && (up ? box.getMinY() > start.y : start.y > box.getMinY());
    }
    return false;
}

}  // namespace

bool ObjectMovement::isMoveLift(const ObjectPointerList* list) const {
    // Without a list the question is whether anything is being lifted at all; with one, whether
    // any of its objects is. An empty list therefore gives false.
    if (!list) return !_objectMoveLiftList->empty();
    for (int i = 0; i < list->getCount(); ++i) {
        Object* object = list->at(i);
        if (object && _objectMoveLiftList->contains(object)) return true;
    }
    return false;
}

// Walks this frame's move in small steps, has checkWallAndFloor test each one, and lets the kind
// of move decide whether a wall or ledge ends it. The first step that stops the move ends the
// walk, and the template move is told once, after the loop.
void ObjectMovement::updateObjectTemplateMove(const engine::Vec2& move, const engine::Vec2& gravity) {
    Object* object = _object;
    ObjectTemplateMove* templateMove = object->getObjectTemplateMove();
    Player* player = object->getPlayer();
    if (!templateMove || !templateMove->isMoving() || !player) return;
    const data::ObjectCommandTemplateMoveData* command = templateMove->getObjCommand();
    const int type = command ? static_cast<int>(command->getMoveType()) : ObjectTemplateMove::NO_MOVE_TYPE;

    // How far the wall box moved since the previous frame: the path along
    // a slope.
    const ObjectCollision* walls = object->getObjectWallCollision();
    const WallHitInfoGroup* current = walls ? walls->getWallHitInfoGroup() : nullptr;
    const WallHitInfoGroup* previous = walls ? walls->getPrevWallHitInfoGroup() : nullptr;
    // Without a current hit group the bounds are zero, and the slope query below then searches
    // around the plain offset.
    const engine::Vec2 boundMin = current ? current->getBoundMin() : engine::Vec2::ZERO;
    const engine::Vec2 boundMax = current ? current->getBoundMax() : engine::Vec2::ZERO;
    const engine::Vec2 slopePath =
        current && previous ? boundMin - previous->getBoundMin() : engine::Vec2::ZERO;

    // The length is cut to a whole number: 3.7 gives three steps of about 1.23, and 0.5 gives one.
    // A move of zero still gets one step, so an object at rest is checked as well.
    const int steps = std::max(1, static_cast<int>(move.length()));
    const int tileBits = object->getTileWallBit();
    // A wall counts unless the move leads away from it, so a move without x keeps both sides.
    // checkWallAndFloor may clear these flags, and a cleared flag stays so for the remaining
    // steps.
    bool leftWall = (tileBits & LEFT) != 0 && move.x <= 0.0f;
    bool rightWall = (tileBits & RIGHT) != 0 && move.x >= 0.0f;
    const bool fallFromStep = command && command->getFallFromStep();
    const bool onSlope = object->getOnSlopeFloor();
    const engine::Vec2 origin = player->getPosition();
    const int kind = layerKindOf(*object);

    bool stop = false;
    for (int i = 1; i <= steps && !stop; ++i) {
        const float part = static_cast<float>(i) / static_cast<float>(steps);
        // Measured from the start of the frame, not from the previous step, which is why
        // areasMovedBy puts the node back each time.
        const engine::Vec2 p = move * part;
        const std::vector<Vertex4> areas = areasMovedBy(*object, *player, origin, p);
        // Off a slope this is zero, and slopeAreas are then the areas at the unmoved position.
        const engine::Vec2 s = onSlope ? slopePath * part : engine::Vec2::ZERO;
        const std::vector<Vertex4> slopeAreas = areasMovedBy(*object, *player, origin, s);
        const std::unique_ptr<SlopeList> slopes =
            getLayerCollisionSlopeList(kind, object->getLayerId(), boundMin + p - engine::Vec2(1, 1),
                                       boundMax + p + engine::Vec2(1, 1), engine::Vec2::ZERO);
        const bool nearSlopes = slopes && !slopes->empty();
        // With neither areas nor slopes there is nothing to test, and the step must not be taken
        // for a ledge.
        if (!nearSlopes && areas.empty()) continue;

        bool hitWall = false;
        bool hitFloor = false;
        checkWallAndFloor(hitWall, hitFloor, areas, slopeAreas, slopes.get(), p, s, leftWall, rightWall);
        // A ledge counts only under gravity and when the command does not allow falling from a
        // step.
        const bool fall = gravity != engine::Vec2::ZERO && !fallFromStep && !hitFloor;
        // Compares positions in the enum, so the order of the move types from Bound to Stop
        // matters here.
        if (hitWall && type >= static_cast<int>(MoveType::Bound) && type <= static_cast<int>(MoveType::Stop))
            stop = true;
        switch (type) {
            case static_cast<int>(MoveType::HorizontalBackAndForth):
                // Uses the remembered wall bits, so it can stop beside a wall before the box runs
                // into it.
                if (leftWall || rightWall || fall) stop = true;
                break;
            case static_cast<int>(MoveType::Random):
            case static_cast<int>(MoveType::TowardsNearestPlayer):
            case static_cast<int>(MoveType::AwayFromNearestPlayer):
                // Stops dead at a ledge rather than walking off it.
                if (object->getOnFloor() && fall) {
                    _moveX = 0.0f;
                    _moveY = 0.0f;
                    _vertVelocity = engine::Vec2::ZERO;
                    stop = true;
                }
                break;
            case static_cast<int>(MoveType::Bound):
                if (object->getOnFloor() && fall) {
                    // Unlike the kinds above, the move itself is left as it is and the ledge is
                    // passed on as a flag.
                    templateMove->setFallFromStepFlag(true);
                    stop = true;
                }
                break;
            default:
                break;
        }
    }
    if (stop) templateMove->endFrameCount();

    // A locked move holds while it does not head along gravity.
    if (gravity != engine::Vec2::ZERO && templateMove->locked()) {
        const engine::Vec2 n = gravity.getNormalized();
        // Turns the move so that gravity points along +x; the sign of x then tells whether it
        // heads that way. With gravity (0, -1) a move of (0, -3) becomes (3, 0), while (2, 0)
        // becomes (0, 2) and does not count.
        const engine::Vec2 turned = rotateVectorRounded(move, -std::atan2(n.y, n.x));
        if (stop || turned.x > 0.0f) {
            _moveX = 0.0f;
            _vertVelocity = engine::Vec2::ZERO;
            templateMove->resetMoveInfo();
        }
    }
}

void ObjectMovement::checkWallAndFloor(bool& hitWall, bool& hitFloor, const std::vector<Vertex4>& areas,
                                       const std::vector<Vertex4>& slopeAreas, const SlopeList* slopes,
                                       const engine::Vec2& stepMove, const engine::Vec2& slopeShift,
                                       bool& leftWall, bool& rightWall) const {
    // Both results start as false on each call. leftWall and rightWall are in and out: they can be
    // cleared here but are not set.
    hitWall = false;
    hitFloor = false;
    Object* object = _object;
    const bool onSlope = object->getOnSlopeFloor();
    const bool gravityOn = _gravity != engine::Vec2::ZERO;
    const ObjectTemplateMove* templateMove = object->getObjectTemplateMove();
    const data::ObjectCommandTemplateMoveData* command =
        templateMove ? templateMove->getObjCommand() : nullptr;
    const bool nearSlopes = slopes && !slopes->empty();

    // Without areas there is no box to test tiles with.
    if (!areas.empty()) {
        engine::Vec2 centre;
        engine::Vec2 min;
        engine::Vec2 max;
        calcVertex4ListBoundsInt(areas, centre, min, max);
        // While the path leads down a slope the box follows it, or it would be tested too high
        // above the ground.
        if (onSlope && slopeShift.y < 0.0f) {
            min.y += slopeShift.y;
            max.y += slopeShift.y;
        }
        // Without gravity no floor is looked for, so the box can shrink on each side and slide
        // along tiles: a width of 16 becomes 14.8.
        if (!gravityOn) {
            min += engine::Vec2(SHRINK, SHRINK);
            max -= engine::Vec2(SHRINK, SHRINK);
        }
        // The search reaches further left, right and down but not up, as the extra room is for
        // finding floors.
        const TileList tiles = getLayerWallTileList(
            layerKindOf(*object), object->getLayerId(), object, min - engine::Vec2(TILE_MARGIN, TILE_MARGIN),
            max + engine::Vec2(TILE_MARGIN, 0.0f), engine::Vec2::ZERO);

        // Walls in the way.
        const engine::Rect box = boxOf(min, max);
        // Ignoring walls skips this part only; the floor is still looked for.
        if (!(command && command->getIgnoreWall())) {
            for (Tile* tile : tiles) {
                if (!tile || !isTileWallForObject(object, tile, false)) continue;
                engine::Rect rect = tile->convertToLayerSpaceRect();
                bool intoSlope = false;
                // One connecting slope is enough, so the search ends at the first.
                for (int k = 0; nearSlopes && k < slopes->getCount() && !intoSlope; ++k) {
                    const Slope* slope = slopes->at(k);
                    intoSlope = slope && slope->checkConnectTileUp(rect, box, stepMove, true);
                }
                // The tile is trimmed across the direction of the move. One reaching from 0 to 32
                // in height then ends at 31.4, so a box resting on it at 32 and moving sideways
                // does not hit its own floor. A diagonal move trims both axes.
                if (stepMove.x != 0.0f) {
                    rect.origin.y += SHRINK;
                    rect.size.height -= 2.0f * SHRINK;
                }
                if (stepMove.y != 0.0f) {
                    rect.origin.x += SHRINK;
                    rect.size.width -= 2.0f * SHRINK;
                }
                if (!rect.intersectsRect(box)) continue;
                // Applies to sideways moves alone; a purely vertical one still hits this tile as a
                // wall.
                if (intoSlope && stepMove.x != 0.0f) {
                    // The floor goes on up the slope: not a wall.
                    if (stepMove.x < 0.0f)
                        leftWall = false;
                    else
                        rightWall = false;
                    continue;
                }
                hitWall = true;
                break;
            }
        }

        // Floor under the leading side.
        engine::Rect strip = box;
        if (stepMove.x < 0.0f)
            strip = engine::Rect(min.x, min.y, 1.0f, max.y - min.y);
        else if (stepMove.x > 0.0f)
            strip = engine::Rect(max.x, min.y, 1.0f, max.y - min.y);
        if (gravityOn) {
            engine::Rect below = strip;
            // The tile's top is lowered by 0.6, so a reach of 1.6 finds a floor up to about one
            // pixel below the box.
            below.origin.y -= FLOOR_REACH;
            engine::Rect alongSlope = strip;
            // Takes the height of the slope path out again. On a path 2 down the box was lowered
            // by 2 above, and this strip is back at the former height.
            alongSlope.origin.y -= slopeShift.y;
            for (Tile* tile : tiles) {
                if (!tile || !isTileWallForObject(object, tile, false)) continue;
                engine::Rect rect = tile->convertToLayerSpaceRect();
                rect.origin += engine::Vec2(SHRINK, SHRINK);
                rect.size.width -= 2.0f * SHRINK;
                rect.size.height -= 2.0f * SHRINK;
                if (rect.intersectsRect(below) || (onSlope && rect.intersectsRect(alongSlope))) {
                    hitFloor = true;
                    break;
                }
            }
        }
    }

    // Slopes under or along the way.
    if (!nearSlopes || hitFloor) return;
    engine::Vec2 centre;
    engine::Vec2 min;
    engine::Vec2 max;
    const bool hasBox = !areas.empty();
    engine::Rect box;
    if (hasBox) {
        // Measured again because the box of the tile test may have been lowered or shrunk.
        calcVertex4ListBounds(areas, centre, min, max);
        box = boxOf(min, max);
    }
    const bool hasSlopeBox = onSlope && !slopeAreas.empty();
    engine::Rect slopeBox;
    if (hasSlopeBox) {
        calcVertex4ListBounds(slopeAreas, centre, min, max);
        slopeBox = boxOf(min, max);
    }
    for (int k = 0; k < slopes->getCount(); ++k) {
        const Slope* slope = slopes->at(k);
        if (!slope) continue;
        if (hasBox && (slope->checkHitRect(box, true) || slope->getWorldSpaceRect().intersectsRect(box))) {
            hitFloor = true;
            return;
        }
        // For an object not on a slope only a direct meeting with its box counts as floor; the
        // tests below follow a slope already under it.
        if (!onSlope) continue;
        if ((hasSlopeBox && slope->checkHitRect(slopeBox, true)) ||
            (hasBox && slopeEndHolds(*slope, box, stepMove.x)) ||
            (hasSlopeBox && slopeEndHolds(*slope, slopeBox, slopeShift.x))) {
            hitFloor = true;
            return;
        }
    }
}

bool ObjectMovement::checkWallCollision(const std::vector<Vertex4>& areas, const engine::Vec2& move,
                                        std::vector<Tile*>* tiles, int* wallBits, WallHitInfo& hit) const {
    // Tells on which sides walls touch the areas once moved. Both pointers may be null. Without
    // areas the results are no bits and an empty list, and hit stays untouched.
    int bits = 0;
    TileList found;
    if (!areas.empty()) {
        engine::Vec2 centre;
        engine::Vec2 min;
        engine::Vec2 max;
        calcVertex4ListBoundsInclusive(areas, centre, min, max);
        hit.boundMin = min - engine::Vec2(1, 1);
        hit.boundMax = max + engine::Vec2(1, 1);
        hit.initHit(nullptr);
        hit.centre = centre;
        // Looked up once around the unmoved bounds and shared by the four probes.
        found = getLayerWallTileList(layerKindOf(*_object), _object->getLayerId(), _object, hit.boundMin,
                                     hit.boundMax, engine::Vec2::ZERO);
        // One probe per side: the box one more pixel that way, moved by
        // move, against the tiles.
        struct Probe {
            engine::Vec2 step;
            int bit;
        };
        const Probe probes[] = {{{-1, 0}, LEFT}, {{0, -1}, DOWN}, {{1, 0}, RIGHT}, {{0, 1}, UP}};
        for (const Probe& probe : probes) {
            const engine::Vec2 shift = probe.step + move;
            // The bounds are shifted only for the update and put back before the comparison, so
            // each probe starts from the same box.
            hit.boundMin += shift;
            hit.boundMax += shift;
            ObjectCollision::updateWallHitInfoByWalls(_object, hit, move, nullptr, found, true,
                                                      engine::Rect());
            hit.boundMin -= shift;
            hit.boundMax -= shift;
            bool touched = false;
            switch (probe.bit) {
                case LEFT:
                    // The bounds are already one pixel wider than the areas. With the areas' left
                    // edge at 10, boundMin.x is 9, so a wallLeft of 9 or more sets the bit.
                    touched = hit.boundMin.x <= hit.wallLeft;
                    break;
                case DOWN:
                    touched = hit.boundMin.y <= hit.wallDown;
                    break;
                case RIGHT:
                    touched = hit.boundMax.x >= hit.wallRight;
                    break;
                default:
                    touched = hit.boundMax.y >= hit.wallUp;
                    break;
            }
            if (touched) bits |= probe.bit;
        }
    }
    if (wallBits) *wallBits = bits;
    // Handed over last, since the list is moved from and must not be read afterwards.
    if (tiles) *tiles = std::move(found);
    return bits != 0;
}

}  // namespace zerv
