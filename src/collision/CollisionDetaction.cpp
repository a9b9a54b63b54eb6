#include "collision/CollisionDetaction.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "animation/Player.h"
#include "collision/CollisionCellList.h"
#include "collision/CollisionNode.h"
#include "data/Vertex4.h"
#include "engine/base/Log.h"
#include "object/Object.h"
#include "scene/Portal.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// The cell of a node not filed since the cells were emptied.
constexpr int UNFILED = -1;
// Cells holding at least this many areas get a grid for the queries with a
// reach; in smaller ones a full read of the areas costs less.
constexpr int GRID_MIN_SLOTS = 32;

// A node's box: centre and size in layer space (y up).
struct NodeBox {
    engine::Vec2 centre;
    engine::Size size;
    // The owner's area itself, for the kinds filed by one (1 to 3).
    std::optional<engine::Rect> area;
};

NodeBox boxOfRect(const engine::Rect& rect) {
    return {engine::Vec2(rect.getMidX(), rect.getMidY()), rect.size, std::nullopt};
}

NodeBox boxOfArea(const engine::Rect& rect) {
    NodeBox box = boxOfRect(rect);
    box.area = rect;
    return box;
}

// The wall areas, stretched back over the way the object came this frame
// so that a fast object meets what lies between its old and new place. An
// offset (layer space) stands for the object moved by it: the areas move
// with it and the way back starts from there.
NodeBox movingWallBox(const Object& object, const engine::Vec2& offset) {
    // Every filing and wall query of an object comes here: the quads go
    // into storage each thread keeps, not a list allocated per call.
    thread_local std::vector<Vertex4> quads;
    quads.clear();
    object.getTimelineList(0, quads);
    engine::Rect rect = Vertex4::getRectMerge(quads);
    rect.origin += offset;
    // Scene space, y down.
    const engine::Vec2 moved = object.getPosition() + engine::Vec2(offset.x, -offset.y) - object.getOldPosition();
    if (moved != engine::Vec2::ZERO)
        rect.merge(engine::Rect(rect.origin.x - moved.x, rect.origin.y + moved.y, rect.size.width, rect.size.height));
    return boxOfRect(rect);
}

// The player's cached areas of kind 1 (wall), 2 (hit) or 3 (attack).
std::optional<NodeBox> playerAreaBox(const Object* object, int kind) {
    const Player* player = object ? object->getPlayer() : nullptr;
    if (!player) return std::nullopt;
    switch (kind) {
    case 1:
        if (player->getWallVertListCache().empty()) return std::nullopt;
        return boxOfArea(player->getWallVertRectCache());
    case 2:
        if (player->getHitVertListCache().empty()) return std::nullopt;
        return boxOfArea(player->getHitVertRectCache());
    default:
        if (player->getAttackVertListCache().empty()) return std::nullopt;
        return boxOfArea(player->getAttackVertRectCache());
    }
}

// A portal reaches a cell around it: three times its size, centred on its
// middle.
std::optional<NodeBox> portalBox(const Portal* portal) {
    if (!portal) return std::nullopt;
    const engine::Size& size = portal->getContentSize();
    return NodeBox{portal->getPosition() + engine::Vec2(size.width * 0.5f, size.height * 0.5f),
                   engine::Size(size.width * 3.0f, size.height * 3.0f), std::nullopt};
}

std::optional<NodeBox> nodeBox(const CollisionNode& node, const engine::Vec2& offset = engine::Vec2::ZERO) {
    const Object* object = node.getObject();
    const int kind = node.getKind();
    switch (kind) {
    case 0:
        return object ? movingWallBox(*object, offset) : NodeBox{};
    case 1:
    case 2:
    case 3:
        return playerAreaBox(object, kind);
    case 4:
        return portalBox(node.getPortal());
    case 5: {
        if (!object) return std::nullopt;
        return NodeBox{Scene::getPositionCocos2dFromScene(object->getPosition(), object->getSceneData()),
                       engine::Size::ZERO, std::nullopt};
    }
    default:
        return std::nullopt;
    }
}

// Bit i of a byte to bit 2i.
constexpr std::array<uint16_t, 256> SPREAD_BYTE = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t value = 0; value < 256; ++value) {
        uint32_t spread = 0;
        for (int bit = 0; bit < 8; ++bit) spread |= (value >> bit & 1u) << (2 * bit);
        table[value] = static_cast<uint16_t>(spread);
    }
    return table;
}();

// Bit i of the low 16 bits to bit 2i, a byte at a time from the table:
// every filing and wall query takes four of these.
uint32_t spreadBits(uint32_t value) {
    return SPREAD_BYTE[value & 0xffu] | static_cast<uint32_t>(SPREAD_BYTE[value >> 8 & 0xffu]) << 16;
}

// Inlined into every filing and query, which take two codes each.
inline uint32_t mortonCode(uint32_t a, uint32_t b) { return spreadBits(a) | (spreadBits(b) << 1); }

// The walk of a query with a reach in an area-tested detection: the cells
// and order of walkFromCell, passing over cells whose areas miss the reach
// and, in a cell, the nodes whose noted area misses it; a cell with a grid
// hands the slots its grid finds, in the slot order of the full read.
template <class Visit>
class ReachWalk {
public:
    using SlotArea = CollisionNodeMap::SlotArea;

    ReachWalk(const CollisionNodeMap& map, CollisionNode* node, const SlotArea& reach, Visit& visit)
        : _map(map), _node(node), _reach(reach), _visit(visit), _met(std::move(spareSlots())) {}
    ~ReachWalk() { spareSlots() = std::move(_met); }
    ReachWalk(const ReachWalk&) = delete;
    ReachWalk& operator=(const ReachWalk&) = delete;

    void fromCell(int cell) {
        subtree(cell);
        // Up through the ancestors: the parent of cell c is (c - 1) / 4.
        while (cell > 0) {
            cell = (cell - 1) / 4;
            inCell(cell);
        }
    }

private:
    void subtree(int cell) {
        if (!_map.getSubtreeBounds(cell).meets(_reach)) return;
        inCell(cell);
        const int cells = _map.getCellCount();
        for (int child = 4 * cell + 1; child <= 4 * cell + 4 && child < cells; ++child) subtree(child);
    }

    void inCell(int cell) {
        const CollisionNodeMap::NodeList* list = _map.getCell(cell);
        if (!list || !_map.getCellBounds(cell).meets(_reach)) return;
        const int count = list->getCount();
        const CollisionNodeMap::SlotAreaList& areas = _map.getSlotAreas(cell);
        const int noted = std::min(count, static_cast<int>(areas.size()));
        const SlotArea* table = areas.data();
        int first = 0;
        const CollisionCellList& cellList = CollisionCellList::of(*list);
        if (cellList.getGridSlots() > 0 && cellList.slotsMeeting(areas, _reach, _met)) {
            for (int i : _met) {
                if (i < count) hand(*list, i);
            }
            first = cellList.getGridSlots();
        }
        // Slots past the grid or the table are read as the full read does.
        for (int i = first; i < noted; ++i) {
            if (table[i].meets(_reach)) hand(*list, i);
        }
        for (int i = std::max(first, noted); i < count; ++i) hand(*list, i);
    }

    void hand(const CollisionNodeMap::NodeList& list, int i) {
        CollisionNode* other = list.at(i);
        if (other && other != _node) _visit(other);
    }

    // The slot list a walk takes over from the last on its thread, so that
    // queries do not allocate one each; a visit that queries again starts a
    // walk of its own, with a list of its own.
    static std::vector<int>& spareSlots() {
        thread_local std::vector<int> spare;
        return spare;
    }

    const CollisionNodeMap& _map;
    CollisionNode* _node;
    SlotArea _reach;
    Visit& _visit;
    std::vector<int> _met;
};

}  // namespace

engine::RefPtr<CollisionDetaction> CollisionDetaction::create() {
    return engine::RefPtr<CollisionDetaction>(new CollisionDetaction());
}

CollisionDetaction::CollisionDetaction() {
    int power = 1;
    for (int& entry : _powersOfFour) {
        entry = power;
        power *= 4;
    }
}

CollisionDetaction::~CollisionDetaction() {
    const std::lock_guard<std::mutex> lock(_mutex);
    resetUnlocked();
}

bool CollisionDetaction::init(engine::Node* layer, int level, bool clearOnLayerExit, PairCallback pairCallback) {
    const std::lock_guard<std::mutex> lock(_mutex);
    resetUnlocked();
    _pairCallback = std::move(pairCallback);
    _nodeList = std::make_unique<NodeList>();
    _cellMap = CollisionNodeMap::create();
    _layer = layer;
    _layerCallbackOwed = layer != nullptr;
    if (clearOnLayerExit && layer) {
        _savedExitCallback = layer->getonExitTransitionDidStartCallback();
        // The layer runs a copy of its callback, so replacing it from inside
        // (resetUnlocked gives the saved one back) is safe.
        layer->setonExitTransitionDidStartCallback([this] {
            if (_savedExitCallback) _savedExitCallback();
            resetUnlocked();
        });
    }
    if (level < 0 || level > MAX_LEVEL) {
        engine::Log::warning("Collision detection \"%s\": level %d is outside 0 to %d; using %d.", _name.c_str(),
                             level, MAX_LEVEL, std::clamp(level, 0, MAX_LEVEL));
        level = std::clamp(level, 0, MAX_LEVEL);
    }
    _level = level;
    _cellCount = (_powersOfFour[static_cast<size_t>(level + 1)] - 1) / 3;
    const engine::Size layerSize = layer ? layer->getContentSize() : engine::Size::ZERO;
    const float divisions = static_cast<float>(1 << level);
    _unitSize = engine::Size(layerSize.width / divisions, layerSize.height / divisions);
    for (int cell = 0; cell < _cellCount; ++cell) _cellMap->addCell();
    return true;
}

int64_t CollisionDetaction::bytesOfLevel(int level) {
    // Beside its cells: the detector, its node list and cell map, its name
    // and callbacks, with their heap headers.
    constexpr int64_t OWN_BYTES = int64_t{4} << 10;
    level = std::clamp(level, 0, MAX_LEVEL);
    const int64_t cells = ((int64_t{1} << (2 * (level + 1))) - 1) / 3;
    return OWN_BYTES + cells * CollisionNodeMap::bytesPerCell();
}

void CollisionDetaction::reset() {
    const std::lock_guard<std::mutex> lock(_mutex);
    resetUnlocked();
}

void CollisionDetaction::resetUnlocked() {
    // The layer gets its callback back once per init: a later reset (the
    // destructor's) must not reach a layer that may be gone by then.
    if (_layer && _layerCallbackOwed) _layer->setonExitTransitionDidStartCallback(_savedExitCallback);
    _layerCallbackOwed = false;
    _nodeList.reset();
    _cellMap = nullptr;
    _savedExitCallback = nullptr;
    _pairCallback = nullptr;
}

void CollisionDetaction::update() {
    const std::lock_guard<std::mutex> lock(_mutex);
    updateUnlocked();
}

void CollisionDetaction::updateUnlocked() {
    if (!_cellMap) return;
    registerNodes(2);
    if (!_nodeList || _nodeList->getCount() < 2) return;
    NodeList ancestors;
    checkCellUnlocked(0, &ancestors);
}

void CollisionDetaction::registerNode(CollisionNode* node) {
    const std::lock_guard<std::mutex> lock(_mutex);
    registerNodeUnlocked(node);
}

void CollisionDetaction::registerNodeUnlocked(CollisionNode* node) { fileNode(node, false); }

void CollisionDetaction::fileNode(CollisionNode* node, bool afresh) {
    if (!_cellMap || !node) return;
    const std::optional<NodeBox> box = nodeBox(*node);
    const int cell = box ? cellOfBox(&box->centre, box->size) : cellOfBox(nullptr, engine::Size::ZERO);
    node->setCell(cell);
    NodeList* list = _cellMap->getCell(cell);
    // Every writer of the cell lists holds this detection's lock, so the
    // lists' own locks are not taken; after the cells were cleared for a
    // filing of every node, a list has no empty slot to look for and does
    // not hold the node yet.
    if (list && (afresh || !list->contains(node)))
        _cellMap->setSlotArea(cell, afresh ? list->appendUnlocked(node) : list->addUnlocked(node),
                              box && box->area ? &*box->area : nullptr);
}

void CollisionDetaction::addNode(CollisionNode* node) {
    const std::lock_guard<std::mutex> lock(_mutex);
    addNodeUnlocked(node);
}

void CollisionDetaction::addNodeUnlocked(CollisionNode* node) {
    if (_nodeList && node) _nodeList->add(node);
}

void CollisionDetaction::removeNodeByOwner(engine::Node* owner) {
    const std::lock_guard<std::mutex> lock(_mutex);
    if (!_nodeList) return;
    CollisionNode* node = _nodeList->findByNode(owner);
    if (!node) return;
    _nodeList->removeUnlocked(node);
    forgetNodeInCells(node);
}

void CollisionDetaction::removeNode(CollisionNode* node) {
    const std::lock_guard<std::mutex> lock(_mutex);
    if (!_nodeList || !_nodeList->removeUnlocked(node)) return;
    forgetNodeInCells(node);
}

void CollisionDetaction::forgetNodeInCells(CollisionNode* node) {
    // A node entered twice is still entered.
    if (!_cellMap || _nodeList->contains(node)) return;
    for (int cell = 0; cell < _cellMap->getCellCount(); ++cell) _cellMap->getCell(cell)->removeUnlocked(node);
}

void CollisionDetaction::checkCell(int cell, NodeList* stack) {
    const std::lock_guard<std::mutex> lock(_mutex);
    checkCellUnlocked(cell, stack);
}

void CollisionDetaction::checkCellUnlocked(int cell, NodeList* stack) {
    if (!_cellMap || !_cellMap->hasCells() || !stack) return;
    NodeList* nodes = _cellMap->getCell(cell);
    if (!nodes) return;
    checkNodeListsUnlocked(nodes, nodes);
    checkNodeListsUnlocked(nodes, stack);
    int pushed = 0;
    bool stacked = false;
    for (int child = 4 * cell + 1; child <= 4 * cell + 4 && child < _cellCount; ++child) {
        if (!stacked) {
            stacked = true;
            for (int i = 0; i < nodes->getCount(); ++i) {
                if (CollisionNode* node = nodes->at(i)) {
                    stack->add(node);
                    ++pushed;
                }
            }
        }
        checkCellUnlocked(child, stack);
    }
    for (; pushed > 0; --pushed) stack->removeLast();
}

void CollisionDetaction::notifyPair(CollisionNode* a, CollisionNode* b) {
    const std::lock_guard<std::mutex> lock(_mutex);
    notifyPairUnlocked(a, b);
}

void CollisionDetaction::notifyPairUnlocked(CollisionNode* a, CollisionNode* b) {
    if (_pairCallback) _pairCallback(a, b);
}

void CollisionDetaction::checkNodeLists(NodeList* first, NodeList* second) {
    const std::lock_guard<std::mutex> lock(_mutex);
    checkNodeListsUnlocked(first, second);
}

void CollisionDetaction::checkNodeListsUnlocked(NodeList* first, NodeList* second) {
    if (!first || !second) return;
    // Empty slots are passed over: a pair callback is never handed null.
    if (first == second) {
        const int count = first->getCount();
        for (int i = 0; i < count; ++i) {
            CollisionNode* a = first->at(i);
            if (!a) continue;
            for (int j = i + 1; j < first->getCount(); ++j) {
                if (CollisionNode* b = first->at(j)) notifyPairUnlocked(a, b);
            }
        }
        return;
    }
    for (int i = 0; i < first->getCount(); ++i) {
        CollisionNode* a = first->at(i);
        if (!a) continue;
        for (int j = 0; j < second->getCount(); ++j) {
            CollisionNode* b = second->at(j);
            if (b && b != a) notifyPairUnlocked(a, b);
        }
    }
}

uint32_t CollisionDetaction::calcMortonCode(uint32_t a, uint32_t b) { return mortonCode(a, b); }

int CollisionDetaction::calcNodeCell(const CollisionNode* node) const {
    const std::optional<NodeBox> box = node ? nodeBox(*node) : std::nullopt;
    return box ? cellOfBox(&box->centre, box->size) : cellOfBox(nullptr, engine::Size::ZERO);
}

int CollisionDetaction::calcNodeCell(const CollisionNode* node, const engine::Vec2& offset) const {
    std::optional<NodeBox> box = node ? nodeBox(*node, offset) : std::nullopt;
    // Kinds filed by their own box move with the owner.
    if (box && node->getKind() != 0) box->centre += offset;
    return box ? cellOfBox(&box->centre, box->size) : cellOfBox(nullptr, engine::Size::ZERO);
}

int CollisionDetaction::cellOfBox(const engine::Vec2* centre, const engine::Size& size) const {
    if (!centre) return _cellCount - 1;
    // Twice the extent: the full size on each side of the centre.
    const float left = centre->x - size.width;
    const float right = centre->x + size.width;
    const float bottom = centre->y - size.height;
    const float top = centre->y + size.height;
    // Written so that a NaN anywhere fails them: a box that is not finite
    // files at the root and never reaches the conversions below.
    const engine::Size layerSize = _layer ? _layer->getContentSize() : engine::Size::ZERO;
    if (!(left >= 0.0f && bottom >= 0.0f && right < layerSize.width && top < layerSize.height)) return 0;
    if (!(_unitSize.width > 0.0f && _unitSize.height > 0.0f)) return 0;
    const auto cellOf = [this](float x, float y) {
        return mortonCode(static_cast<uint32_t>(x / _unitSize.width), static_cast<uint32_t>(y / _unitSize.height));
    };
    const uint32_t lowerRight = cellOf(right, bottom);
    const uint32_t upperLeft = cellOf(left, top);
    // The highest level at which both corners share a cell: one level up
    // per pair of bits up to the highest differing bit among the tree's
    // 2 x level bits.
    const uint32_t differing = (lowerRight ^ upperLeft) & ((1u << (2 * _level)) - 1u);
    const int shift = static_cast<int>(std::bit_width(differing) + 1) / 2;
    const int cell = static_cast<int>(lowerRight >> (2 * shift)) + levelStart(_level - shift);
    return cell < 0 || cell >= _cellCount ? 0 : cell;
}

void CollisionDetaction::registerAllNodes() { registerNodes(1); }

void CollisionDetaction::registerAllNodesIfPairs() { registerNodes(2); }

void CollisionDetaction::registerNodes(int minimumSlots) {
    if (!_cellMap) return;
    _cellMap->clearAllCells();
    if (!_nodeList || _nodeList->getCount() < minimumSlots) return;
    // The cells are empty: a node is in a list already only when the node
    // list holds it twice and its first slot filed it. The nodes are marked
    // unfiled first, so the cell a filing gives marks the node as filed.
    const int count = _nodeList->getCount();
    for (int i = 0; i < count; ++i) {
        if (CollisionNode* node = _nodeList->at(i)) node->setCell(UNFILED);
    }
    for (int i = 0; i < count; ++i) {
        CollisionNode* node = _nodeList->at(i);
        if (node && node->getCell() == UNFILED) fileNode(node, true);
    }
    // Only the queries with a reach read the grids.
    if (!_areaPreTest) return;
    for (int cell = 0; cell < _cellMap->getCellCount(); ++cell) {
        NodeList* list = _cellMap->getCell(cell);
        if (list->getCount() >= GRID_MIN_SLOTS)
            CollisionCellList::of(*list).indexAreas(_cellMap->getSlotAreas(cell));
    }
}

bool CollisionDetaction::hasFiledNodes() const {
    if (!_cellMap) return false;
    for (int cell = 0; cell < _cellMap->getCellCount(); ++cell) {
        if (!_cellMap->getCell(cell)->empty()) return true;
    }
    return false;
}

void CollisionDetaction::updateNodeCell(CollisionNode* node) {
    if (!node) return;
    const int oldCell = node->getCell();
    const int newCell = calcNodeCell(node);
    if (newCell == oldCell) return;
    const std::lock_guard<std::mutex> lock(_mutex);
    if (!_cellMap) return;
    if (NodeList* old = _cellMap->getCell(oldCell)) old->removeUnlocked(node);
    node->setCell(newCell);
    NodeList* list = _cellMap->getCell(newCell);
    if (!list || list->contains(node)) return;
    // Its area is no longer the one it was filed with: queries report it.
    // The table is read only by the queries with a reach of an area-tested
    // detection, which never run while its nodes move.
    _cellMap->setSlotArea(newCell, list->addUnlocked(node), nullptr);
}

void CollisionDetaction::checkNodeWithCells(CollisionNode* node) {
    if (node) checkNodeFromCell(node, node->getCell());
}

void CollisionDetaction::checkNodeWithCells(CollisionNode* node, const engine::Rect& reach) {
    if (!node) return;
    PairReport report{this, node};
    if (!_areaPreTest) {
        walkFromCell(node->getCell(), node, report);
        return;
    }
    if (!canWalkFrom(node->getCell())) return;
    const CollisionNodeMap::SlotArea sides{reach.getMinX(), reach.getMinY(), reach.getMaxX(), reach.getMaxY()};
    ReachWalk<PairReport>(*_cellMap, node, sides, report).fromCell(node->getCell());
}

void CollisionDetaction::checkNodeFromCell(CollisionNode* node, int cell) {
    PairReport report{this, node};
    walkFromCell(cell, node, report);
}

void CollisionDetaction::checkCellSubtree(int cell, CollisionNode* node, bool withDescendants) {
    PairReport report{this, node};
    walkCellSubtree(cell, node, withDescendants, report);
}

bool CollisionDetaction::canWalkFrom(int cell) const {
    if (!_cellMap || !_cellMap->hasCells()) return false;
    if (cell < 0 || cell >= _cellMap->getCellCount()) {
        engine::Log::warning("Collision detection \"%s\": a node queried before it was filed (cell %d).",
                             _name.c_str(), cell);
        return false;
    }
    return true;
}

}  // namespace zerv
