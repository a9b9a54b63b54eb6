// Object: the areas of the current animation frame (wall, hit, attack and
// connect timelines) as quads, nodes and rectangles.

#include <cmath>

#include "animation/AnimationDirection.h"
#include "animation/AnimationMotion.h"
#include "animation/AnimationTimeline.h"
#include "animation/BasePlayer.h"
#include "data/TimelineInfoData.h"
#include "object/Object.h"

namespace zerv {

namespace {

// The values are compared with the timeline type cast to int and are passed to the player as cache
// kinds, so they must stay in step with both.
constexpr int KIND_WALL = 0;
constexpr int KIND_HIT = 1;
constexpr int KIND_ATTACK = 2;
constexpr int KIND_CONNECT = 3;
// getAreaNode: every kind but connect.
constexpr int KIND_ALL_BUT_CONNECT = 4;

// A timeline without info gives -1, which equals none of the kinds above, so a request for one of
// those kinds passes it over.
int kindOf(const AnimationTimeline& timeline) {
    const data::TimelineInfoData* info = timeline.getTimelineInfoData();
    return info ? static_cast<int>(info->getTimelineType()) : -1;
}

int idOf(const AnimationTimeline& timeline) {
    const data::TimelineInfoData* info = timeline.getTimelineInfoData();
    return info ? static_cast<int>(info->getId()) : -1;
}

// The timelines of the direction being shown, in the direction's order;
// null without one.
const AnimationDirection::AnimationTimelineList* currentTimelines(const BasePlayer* basePlayer) {
    // Each step may be missing, and a null at one carries through to the result. The list returned
    // belongs to the direction, so it is for use at once and not for keeping.
    const AnimationMotion* motion = basePlayer ? basePlayer->getCurrentAnimationMotion() : nullptr;
    const AnimationDirection* direction = motion ? motion->getCurrentDirection() : nullptr;
    return direction ? &direction->getAnimationTimelineList() : nullptr;
}

// The first timeline with the id wins. One without info counts as id -1, so callers should ask for
// real ids only.
const AnimationTimeline* findTimeline(const BasePlayer* basePlayer, int timelineId) {
    const auto* timelines = currentTimelines(basePlayer);
    if (!timelines) return nullptr;
    for (const auto& [key, timeline] : *timelines) {
        if (timeline && idOf(*timeline) == timelineId) return timeline.get();
    }
    return nullptr;
}

// Timelines of the kind, and under wall-area attack the hit timelines too
// for the attack kind.
bool takesKind(int timelineKind, int kind, bool wallAreaAttack) {
    // The widening goes one way: with wallAreaAttack set, a request for attack (2) takes timelines
    // of kinds 2 and 1, while a request for hit (1) still takes kind 1 alone.
    return timelineKind == kind || (kind == KIND_ATTACK && wallAreaAttack && timelineKind == KIND_HIT);
}

}  // namespace

// The precondition of the methods that need both the player, for its transform or caches, and the
// base player, for the current timelines. A disabled object has no areas.
bool Object::hasAreaSource() const {
    return _player && _basePlayer && !getDisabled();
}

bool Object::isWallAreaAttack() const {
    return _objectVisible && _objectVisible->isWallAreaAttackWhenInvincible();
}

// Fills list from the player's cached quads, while getTimelineAreaList computes them afresh from
// the timelines. A kind outside 0 to 3, KIND_ALL_BUT_CONNECT included, leaves the list untouched.
void Object::getTimelineList(int kind, std::vector<Vertex4>& list) const {
    if (kind < KIND_WALL || kind > KIND_CONNECT || !_player || getDisabled()) return;
    // Another thread may ask for the same quads: the cache is rebuilt and
    // read under the player's lock only. Without a base player there is
    // nothing to rebuild from: the caches are read as they stand.
    const bool rebuild = _basePlayer != nullptr;
    _player->lock();
    if (rebuild && _player->isUpdateTimelineVertListCache(kind)) {
        _player->VertListCacheClear(kind);
        _player->updateTimelineVertListCache(kind);
    }
    _player->getTimelineVertListCache(kind, list);
    _player->unlock();

    // Under wall-area attack the hit quads count as attack quads too, so the same steps run for
    // the hit cache. The lock was released above and is taken anew.
    if (kind != KIND_ATTACK || !isWallAreaAttack()) return;
    _player->lock();
    if (rebuild && _player->isUpdateTimelineVertListCache(KIND_HIT)) {
        _player->VertListCacheClear(KIND_HIT);
        _player->updateTimelineVertListCache(KIND_HIT);
    }
    _player->getTimelineVertListCache(KIND_HIT, list);
    _player->unlock();
}

// The kind is ignored: the id alone selects the timeline. The quad is meaningful only when the
// result is true.
bool Object::getTimeline(int, int timelineId, Vertex4& quad) const {
    if (!hasAreaSource()) return false;
    _player->lock();
    const bool found = _player->convertToLayerSpaceTimelineVertex4(timelineId, quad, 0, 0);
    _player->unlock();
    return found;
}

// Appends one quad for each matching timeline, worked out without the caches or the player's lock.
// Corners are scaled first, then turned about the player's position, then moved there; another
// order would shear or displace them.
bool Object::getTimelineAreaList(int kind, std::vector<Vertex4>& list) const {
    if (!hasAreaSource()) return false;
    const auto* timelines = currentTimelines(_basePlayer);
    if (!timelines) return false;
    const bool wallAreaAttack = isWallAreaAttack();
    const engine::Vec2 offset = _basePlayer->getOffset();
    const engine::Vec2 origin = _basePlayer->getOrigin();
    const engine::Vec2 innerScale = _basePlayer->getInnerScale();
    // Inner and player scale multiply. A negative factor mirrors the quad, so the corner computed
    // from left then lies on the right.
    const float sx = innerScale.x * _player->getScaleX();
    const float sy = innerScale.y * _player->getScaleY();
    // The inner rotation turns clockwise; the corners turn by its negative.
    const float angle = -(_basePlayer->getInnerRotation() * 0.017453292f);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const engine::Vec2 at = _player->getPosition();
    const std::size_t before = list.size();
    for (const auto& [key, timeline] : *timelines) {
        if (!timeline || !takesKind(kindOf(*timeline), kind, wallAreaAttack)) continue;
        const engine::Rect& r = timeline->getRect();
        const float left = offset.x + r.origin.x + origin.x;
        // Timeline rectangles grow downwards, while the layer's y grows upwards, so the far edge
        // becomes the bottom. With offset and origin 0, a rectangle at y 20 of height 40 gives
        // bottom -60 and top -20.
        const float bottom = offset.y - (r.origin.y + r.size.height) + origin.y;
        const engine::Vec2 corners[4] = {
            {left * sx, bottom * sy},
            {left * sx, (bottom + r.size.height) * sy},
            {(left + r.size.width) * sx, (bottom + r.size.height) * sy},
            {(left + r.size.width) * sx, bottom * sy},
        };
        Vertex4 quad;
        for (int i = 0; i < 4; ++i) {
            // A turn by the negated angle: at an inner rotation of 90, c is 0 and s is -1, so the
            // corner (10, 0) goes to (0, -10), which is clockwise.
            quad[i] = engine::Vec2(corners[i].x * c - corners[i].y * s, corners[i].x * s + corners[i].y * c) + at;
        }
        list.push_back(quad);
    }
    // The list may already hold quads of the caller, so only growth during this call counts as
    // success.
    return list.size() > before;
}

// Adds to the caches without clearing them, so the caller clears first, as updateTimelineListCache
// does.
void Object::updateTimelineListCacheSingle(int kind) {
    if (!hasAreaSource()) return;
    _player->lock();
    _player->updateTimelineVertListCache(kind);
    if (kind == KIND_ATTACK && isWallAreaAttack()) {
        // The hit quads join the attack cache, which merges its rectangle.
        _player->updateTimelineVertListCache(KIND_HIT, true);
    }
    _player->unlock();
}

void Object::updateTimelineListCache() {
    if (!_player) return;
    // The transforms are taken here, on the main thread, so that the wall
    // workers only read them.
    _player->refreshTransformCaches();
    _player->lock();
    // All three are cleared before any rebuild, because the attack pass may also handle hit
    // timelines. The clearing happens even for a disabled object, whose rebuild is then skipped,
    // so no old quads remain.
    for (const int kind : {KIND_WALL, KIND_HIT, KIND_ATTACK}) _player->VertListCacheClear(kind);
    _player->unlock();
    for (const int kind : {KIND_WALL, KIND_HIT, KIND_ATTACK}) updateTimelineListCacheSingle(kind);
}

void Object::updateTimelineListCache(const ObjectList& objects) {
    for (const engine::RefPtr<Object>& object : objects) {
        if (object) object->updateTimelineListCache();
    }
}

// Returns one node spanning the union of the matching areas, or a node of zero size at the
// player's position when none match. Connect timelines never count, even when asked for by kind.
engine::RefPtr<engine::Node> Object::getAreaNode(int kind) const {
    if (!hasAreaSource()) return nullptr;
    const bool wallAreaAttack = isWallAreaAttack();
    const engine::Vec2 origin = _basePlayer->getOrigin();
    engine::Rect merged;
    if (const auto* timelines = currentTimelines(_basePlayer)) {
        for (const auto& [key, timeline] : *timelines) {
            if (!timeline) continue;
            const int timelineKind = kindOf(*timeline);
            if (timelineKind == KIND_CONNECT) continue;
            if (kind != KIND_ALL_BUT_CONNECT && !takesKind(timelineKind, kind, wallAreaAttack)) continue;
            const engine::Rect& r = timeline->getRect();
            const engine::Rect area(r.origin.x + origin.x, origin.y - r.origin.y - r.size.height, r.size.width,
                                    r.size.height);
            // The first area replaces the empty rectangle instead of merging with it, since a
            // merge would stretch the union to 0: an area from x 50 to 60 would become 0 to 60.
            if (merged.size.equals(engine::Size::ZERO))
                merged = area;
            else
                merged.merge(area);
        }
    }
    engine::RefPtr<engine::Node> node = engine::Node::create();
    if (!node) return nullptr;
    node->setPosition(_player->getPosition() + merged.origin);
    node->setContentSize(merged.size);
    node->setRotation(getRotation());
    return node;
}

std::vector<engine::RefPtr<engine::Node>> Object::getAreaArray(int kind) const {
    return getAreaArray(engine::Vec2::ZERO, kind);
}

// Makes a separate node for each matching timeline, in the direction's order, with sizes left
// unscaled. The offset shifts them all alike.
std::vector<engine::RefPtr<engine::Node>> Object::getAreaArray(const engine::Vec2& offset, int kind) const {
    std::vector<engine::RefPtr<engine::Node>> nodes;
    if (!hasAreaSource()) return nodes;
    const auto* timelines = currentTimelines(_basePlayer);
    if (!timelines) return nodes;
    const bool wallAreaAttack = isWallAreaAttack();
    const engine::Vec2 base = _player->getPosition() + offset + _basePlayer->getOrigin();
    const engine::Vec2 playerOffset = _basePlayer->getOffset();
    for (const auto& [key, timeline] : *timelines) {
        if (!timeline || !takesKind(kindOf(*timeline), kind, wallAreaAttack)) continue;
        const engine::Rect& r = timeline->getRect();
        engine::RefPtr<engine::Node> node = engine::Node::create();
        if (!node) continue;
        node->setPosition(base + engine::Vec2(playerOffset.x + r.origin.x,
                                              playerOffset.y - (r.size.height + r.origin.y)));
        node->setContentSize(r.size);
        node->setRotation(getRotation());
        // The tag carries the timeline id, so a caller can tell which area a node stands for.
        node->setTag(idOf(*timeline));
        nodes.push_back(node);
    }
    return nodes;
}

// Works from the object's own position and keeps the timeline's downward y, hence the subtracted
// origin.y; the node methods flip y instead. Without an area source the result is an empty
// rectangle at the object, and for an unknown id it is the zero rectangle.
engine::Rect Object::getAreaRect(int timelineId) const {
    const engine::Vec2 p = getPosition();
    if (!hasAreaSource()) return engine::Rect(p.x, p.y, 0, 0);
    const AnimationTimeline* timeline = findTimeline(_basePlayer, timelineId);
    if (!timeline) return engine::Rect::ZERO;
    const engine::Rect& r = timeline->getRect();
    const engine::Vec2 origin = _basePlayer->getOrigin();
    return engine::Rect(r.origin.x + p.x + origin.x, r.origin.y + p.y - origin.y, r.size.width, r.size.height);
}

bool Object::getAreaBackSide(int timelineId) const {
    if (!hasAreaSource()) return false;
    const AnimationTimeline* timeline = findTimeline(_basePlayer, timelineId);
    return timeline && timeline->getBackSide();
}

// Does not use hasAreaSource, because a player is optional here: without one, the timeline's area
// list alone decides.
bool Object::existsArea(int timelineId) const {
    if (!_basePlayer || getDisabled()) return false;
    const AnimationTimeline* timeline = findTimeline(_basePlayer, timelineId);
    const data::TimelineInfoData* info = timeline ? timeline->getTimelineInfoData() : nullptr;
    if (!info || info->getAreaList().empty()) return false;
    return !_player || _player->getTimelineValid(timelineId);
}

}  // namespace zerv
