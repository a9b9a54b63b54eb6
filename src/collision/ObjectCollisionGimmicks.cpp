// What gimmick tiles and slopes do to an object standing on or touching
// them. This runs inside the object's wall pass, possibly on a worker
// thread: it writes only the object's own movement values and variables,
// the tiles' atomic touch fields, and asks the main thread for what reaches
// further (the object's removal, the HP adjustment that reads other
// objects).

#include <algorithm>

#include "collision/MtVector.h"
#include "collision/ObjectCollision.h"
#include "collision/Slope.h"
#include "collision/Tile.h"
#include "data/ObjectData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "data/OthersSlopeData.h"
#include "data/PlayObjectData.h"
#include "data/TileData.h"
#include "data/TilesetData.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"

namespace zerv {

namespace {

constexpr int CONDITION_WALL = 0;

int groupBitOf(const Object& object) {
    const data::ObjectData* definition = object.getObjectData();
    return definition ? definition->getGroupBit() : 1;
}

// The tileset's type, which the tile keeps from its making.
bool isGimmickTile(const Tile& tile) {
    return tile.getTilesetType() == data::TilesetData::EnumTilesetType::Gimmick;
}

void setValue(ObjectMovement::Value* value, double to) {
    if (value) value->setValue(static_cast<float>(to));
}

// The slip value leans from its base towards 100 by change percent. The
// lean is worked in single precision, the sum in double, as stored data
// expects to the last bit.
float slipOf(float base, double change) {
    const float lean = (100.0f - base) * 0.01f;
    return static_cast<float>(static_cast<double>(base) + static_cast<double>(lean) * change);
}

// The new HP: above 0 and at most the definition's maximum, else 0.
double hpAfter(double hp, double change, int maxHp) {
    const double sum = hp + change;
    if (sum <= 0) return 0.0;
    return sum > maxHp ? static_cast<double>(maxHp) : sum;
}

// The effects shared by tiles and slopes, in their fixed order. Returns
// false when the object is to be removed: nothing further applies then.
template <class Settings>
bool applyEffects(Object& object, const Settings& d, const Tile* tile, const Slope* slope) {
    if (ObjectMovement* movement = object.getObjectMovement()) {
        if (d.getMoveSpeedChanged()) setValue(movement->getWallMoveSpeed(), d.getMoveSpeedChange());
        if (d.getJumpChanged()) setValue(movement->getWallJump(), d.getJumpChange());
        if (d.getMoveXFlag()) movement->setWallMoveX(static_cast<float>(d.getMoveX()));
        if (d.getMoveYFlag()) movement->setWallMoveY(static_cast<float>(d.getMoveY()));
        if (d.getSlipChanged()) {
            if (ObjectMovement::Value* slip = movement->getWallSlip())
                slip->setValue(slipOf(slip->getInitialValue(), d.getSlipChange()));
        }
        if (d.getGravityEffectChanged())
            setValue(movement->getWallGravityEffect(), static_cast<double>(d.getGravityEffectChange()));
        // Every tile or slope that passed the filters gives its friction.
        const data::ObjectData* definition = object.getObjectData();
        const data::ObjectPhysicsSettingData* physics =
            definition ? definition->getPhysicsSetting() : nullptr;
        if (definition && definition->getPhysicsSettingFlag() && physics && physics->getPhysicsAffected())
            setValue(movement->getWallFriction(), d.getPhysicsFriction());
    }
    if (d.getGetDead()) {
        object.requestWallGimmickRemoval();
        return false;
    }
    data::PlayObjectData* play = object.getPlayObjectData();
    if (d.getHpChanged() && play) {
        // A tile's call names no slope, a slope's no tile.
        const bool due = object.isHpChangeTrigger(tile, tile ? tile->getTileData() : nullptr, slope,
                                                  slope ? slope->getSlopeData() : nullptr);
        if (due) {
            const data::ObjectData* definition = object.getObjectData();
            play->setHp(hpAfter(play->getHp(), d.getHpChange(), definition ? definition->getMaxHp() : 0));
            // The object's own clamp now; what reads other objects after
            // the wall phase.
            play->adjustVariableData(
                play->getVariableData(static_cast<int>(data::EnumObjectSystemVariable::HP)));
            object.requestWallGimmickAdjust();
        }
    }
    return true;
}

}  // namespace

void ObjectCollision::applyTileGimmicks(Object* object, const TileList& tiles, int conditionType,
                                        const engine::Vec2* cell) {
    if (!object || object->getWallGimmickRemovalRequested()) return;
    const int mask = groupBitOf(*object);
    for (Tile* tile : tiles) {
        const data::TileData* d = tile ? tile->getTileData() : nullptr;
        if (!d) continue;
        if (conditionType == CONDITION_WALL && isGimmickTile(*tile) &&
            (d->getGimmickTargetObjectGroupBit() & mask) != 0) {
            tile->setTouchTrigger(true);
            if (!object->getTileTouchCounted()) {
                tile->incrementTouchCount();
                object->setTileTouchCounted(true);
            }
        }
        if ((d->getTargetObjectGroupBit() & mask) == 0 ||
            conditionType != static_cast<int>(d->getConditionType()))
            continue;
        if (!applyEffects(*object, *d, tile, nullptr)) return;
        if (d->getAreaAttributeFlag() && (!cell || (cell->x == static_cast<float>(tile->getTileX()) &&
                                                    cell->y == static_cast<float>(tile->getTileY())))) {
            if (data::PlayObjectData* play = object->getPlayObjectData())
                play->setSystemVariableData(data::EnumObjectSystemVariable::AreaAttribute,
                                            d->getAreaAttribute());
        }
    }
}

void ObjectCollision::applySlopeGimmicks(Object* object, SlopeList* slopes) {
    if (!object || !slopes || object->getWallGimmickRemovalRequested()) return;
    const int mask = groupBitOf(*object);
    // The count is read again for each index, the list's lock is not taken:
    // nothing else changes the owner's list during its pass.
    for (int i = 0; i < slopes->getCount(); ++i) {
        const Slope* slope = slopes->at(i);
        const data::OthersSlopeData* d = slope ? slope->getSlopeData() : nullptr;
        if (!d || (d->getObjectGroupBit() & mask) == 0) continue;
        if (!applyEffects(*object, *d, nullptr, slope)) return;
    }
}

}  // namespace zerv
