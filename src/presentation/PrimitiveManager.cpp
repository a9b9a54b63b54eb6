/*
 * Builds shapes, holds them in one list and drives their redraw and expiry. The create methods
 * share a path: make a node of the kind, store its geometry and colour, give it a size and anchor
 * where the kind needs them, and pass it to add. Nothing is drawn at that point; update does it
 * later, after dropping the expired shapes and moving each timer on. The list and the scene graph
 * hold a shape independently, so leaving one does not mean leaving the other; expiry and
 * removeFromParent take care of both.
 */
#include "presentation/PrimitiveManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/base/Size.h"

namespace {

using Type = PrimitiveNode::Type;

// A static inside the function is made on first use, so the slot is ready whatever the order in
// which the statics of other files are set up.
engine::RefPtr<PrimitiveManager>& instanceSlot() {
    static engine::RefPtr<PrimitiveManager> instance;
    return instance;
}

}  // namespace

PrimitiveManager* PrimitiveManager::getInstance() {
    engine::RefPtr<PrimitiveManager>& instance = instanceSlot();
    if (!instance) {
        instance = engine::RefPtr<PrimitiveManager>(new PrimitiveManager());
        instance->init();
    }
    return instance.get();
}

bool PrimitiveManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void PrimitiveManager::purge() {
    instanceSlot() = nullptr;
}

void PrimitiveManager::setInstance(engine::RefPtr<PrimitiveManager> manager) {
    // The given manager is taken as it is: init is not called on it here, unlike on the one
    // getInstance makes.
    instanceSlot() = std::move(manager);
}

PrimitiveManager::~PrimitiveManager() = default;

bool PrimitiveManager::init() {
    _primList.clear();
    return true;
}

void PrimitiveManager::update(float dt) {
    setTimer(getTimer() + dt);
    // Expiry looks at the time reached in the previous update. With a duration of 0.1 and steps of
    // 0.06, the second update still finds 0.06 and keeps the shape, then moves it to 0.12; the
    // third removes it.
    removeExpired();
    for (const engine::RefPtr<PrimitiveNode>& node : _primList) {
        if (PrimitiveTimer* timer = node->getPrimTimer()) timer->update(dt);
        // A hidden shape keeps its dirty mark and is redrawn in the first update after it is
        // shown, while its timer runs on regardless.
        if (node->isDirty() && node->isVisible()) node->redraw();
    }
}

void PrimitiveManager::removeExpired() {
    PrimList expired;
    // Shapes without a timer never expire. The partition is stable, so the survivors keep the
    // order in which they were added, and the expired ones gather from gone onwards.
    const auto gone = std::stable_partition(_primList.begin(), _primList.end(), [](const auto& node) {
        const PrimitiveTimer* timer = node->getPrimTimer();
        return !timer || timer->isDuration();
    });
    // The expired shapes leave _primList before any of them is taken off its parent, so whatever a
    // node's removal sets off cannot disturb a walk over that list. The local list keeps them
    // alive until the loop is done.
    std::move(gone, _primList.end(), std::back_inserter(expired));
    _primList.erase(gone, _primList.end());
    for (const engine::RefPtr<PrimitiveNode>& node : expired) {
        if (node->getParent()) node->removeFromParent();
    }
}

PrimitiveNode* PrimitiveManager::add(engine::RefPtr<PrimitiveNode> node) {
    if (!node) return nullptr;
    // Copied, not moved, because node is read again below. The raw pointer returned stays valid
    // for as long as the list or another holder keeps the shape.
    _primList.push_back(node);
    return node.get();
}

PrimitiveNode* PrimitiveManager::createDisk(float x, float y, float radius, const engine::Color4F& color) {
    engine::RefPtr<PrimitiveNode> node = PrimitiveNode::createWithType(Type::Disk);
    if (!node) return nullptr;
    node->setDisk(x, y, radius);
    node->setRGBA(color.r, color.g, color.b, color.a);
    node->setContentSize(engine::Size(radius, radius));
    // Replaces the middle anchor set by initWithType. The disk is drawn around the node's own
    // origin, so with a zero anchor its centre lies exactly at (x, y).
    node->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    return add(std::move(node));
}

PrimitiveNode* PrimitiveManager::createLine(float x1, float y1, float x2, float y2,
                                            const engine::Color4F& color) {
    engine::RefPtr<PrimitiveNode> node = PrimitiveNode::createWithType(Type::Line);
    if (!node) return nullptr;
    // A line gets no content size; while that is zero the middle anchor shifts nothing and the
    // line starts at (x1, y1).
    node->setLine(x1, y1, x2, y2);
    node->setRGBA(color.r, color.g, color.b, color.a);
    return add(std::move(node));
}

PrimitiveNode* PrimitiveManager::createRectangle(float x, float y, float width, float height,
                                                 const engine::Color4F& color) {
    engine::RefPtr<PrimitiveNode> node = PrimitiveNode::createWithType(Type::Rectangle);
    if (!node) return nullptr;
    node->setRectangle(x, y, width, height);
    node->setRGBA(color.r, color.g, color.b, color.a);
    // The size has to match what redraw draws, since the middle anchor is worked out from it: with
    // x 100 and width 40 the outline runs from 80 to 120 in the parent.
    node->setContentSize(engine::Size(width, height));
    return add(std::move(node));
}

PrimitiveNode* PrimitiveManager::createCircle(float x, float y, float radius, const engine::Color4F& color) {
    engine::RefPtr<PrimitiveNode> node = PrimitiveNode::createWithType(Type::Circle);
    if (!node) return nullptr;
    node->setCircle(x, y, radius);
    node->setRGBA(color.r, color.g, color.b, color.a);
    node->setContentSize(engine::Size(radius, radius));
    node->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    return add(std::move(node));
}

PrimitiveNode* PrimitiveManager::createPlate(float x, float y, float width, float height,
                                             const engine::Color4F& color) {
    engine::RefPtr<PrimitiveNode> node = PrimitiveNode::createWithType(Type::Plate);
    if (!node) return nullptr;
    node->setPlate(x, y, width, height);
    node->setRGBA(color.r, color.g, color.b, color.a);
    node->setContentSize(engine::Size(width, height));
    return add(std::move(node));
}

PrimitiveNode* PrimitiveManager::createEllipse(float x, float y, float radiusX, float radiusY, float angle,
                                               const engine::Color4F& color) {
    engine::RefPtr<PrimitiveNode> node = PrimitiveNode::createWithType(Type::Ellipse);
    if (!node) return nullptr;
    node->setEllipse(x, y, radiusX, radiusY, angle);
    node->setRGBA(color.r, color.g, color.b, color.a);
    // The full extents: radii 30 and 10 give 60 by 20.
    node->setContentSize(engine::Size(2.0f * radiusX, 2.0f * radiusY));
    node->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    return add(std::move(node));
}

PrimitiveNode* PrimitiveManager::createPolygon(float x, float y, const engine::Vec2* points, int count,
                                               const engine::Color4F& color,
                                               const engine::Color4F& fillColor) {
    engine::RefPtr<PrimitiveNode> node = PrimitiveNode::createWithType(Type::Polygon);
    if (!node) return nullptr;
    // With null points the shape stays empty and not dirty, so update does not draw it, yet it is
    // still listed and returned.
    node->setPolygon(x, y, points, count);
    node->setRGBA(color.r, color.g, color.b, color.a);
    node->setFillRGBA(fillColor.r, fillColor.g, fillColor.b, fillColor.a);
    const std::vector<engine::Vec2>& stored = node->getPolygon();
    // On an empty list minmax_element returns the end iterator, which must not be read. Otherwise
    // the size is that of the bounding box: x values from -10 to 30 give a width of 40.
    if (!stored.empty()) {
        const auto [minX, maxX] = std::minmax_element(stored.begin(), stored.end(),
                                                      [](const auto& p, const auto& q) { return p.x < q.x; });
        const auto [minY, maxY] = std::minmax_element(stored.begin(), stored.end(),
                                                      [](const auto& p, const auto& q) { return p.y < q.y; });
        node->setContentSize(engine::Size(maxX->x - minX->x, maxY->y - minY->y));
    }
    node->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    return add(std::move(node));
}

void PrimitiveManager::setTimer(PrimitiveNode* node, double seconds) {
    if (node) node->setTimer(seconds);
}

void PrimitiveManager::remove(PrimitiveNode* node) {
    const auto it = std::find_if(_primList.begin(), _primList.end(),
                                 [node](const auto& entry) { return entry.get() == node; });
    // Releases the list's reference, so a shape without another holder ends here and the caller's
    // pointer is dead. A pointer that is not listed changes nothing.
    if (it != _primList.end()) _primList.erase(it);
}

void PrimitiveManager::removeFromParent(PrimitiveNode* node) {
    if (!node) return;
    // Held while it leaves both, so the list's release cannot end it early.
    const engine::RefPtr<PrimitiveNode> keep(node);
    remove(node);
    if (node->getParent()) node->removeFromParent();
}

void PrimitiveManager::removeAll() {
    _primList.clear();
}
