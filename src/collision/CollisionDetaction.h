#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "collision/CollisionNode.h"
#include "collision/CollisionNodeMap.h"
#include "collision/MtVector.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"

namespace zerv {

// The broad phase of one scene layer for one purpose: a linear quadtree over
// the layer's area into which collision nodes are filed, each into the
// smallest cell that holds its box at twice its extent. Candidate pairs (two
// nodes of one cell, or a node and one in an ancestor cell) go to the pair
// callback of the owner, which decides what a pair means.
//
// Cells are numbered level by level from the root (cell 0); within a level
// by the Morton code of column and row. Every operation from init to
// checkNodeLists holds the detector mutex for its run; the *Unlocked forms
// and registerAllNodes* do not (the caller holds it). calcNodeCell needs no
// lock: it reads only the node and the tree's sizes, fixed between init and
// reset.
// updateNodeCell locks only when the node changes cell, and
// checkNodeWithCells reads the cell lists without the mutex, so the wall
// workers can file and query their own nodes at once. The mutex is not
// recursive: a callback running under it must not call a locking operation.
class CollisionDetaction : public engine::Ref {
public:
    using NodeList = MtVector<CollisionNode*>;
    using PairCallback = std::function<void(CollisionNode*, CollisionNode*)>;
    static constexpr int MAX_LEVEL = 8;

    // A detector before init: no lists, so it files and reports nothing.
    static engine::RefPtr<CollisionDetaction> create();
    ~CollisionDetaction() override;

    // Makes the lists of a tree of the given level (0 to 8, clamped) over the
    // layer's content size. With clearOnLayerExit the detector resets itself
    // when the layer's exit transition starts, after the layer's own callback.
    virtual bool init(engine::Node* layer, int level, bool clearOnLayerExit, PairCallback pairCallback);
    // Gives the layer back its exit callback and drops the lists and the
    // pair callback; usable again only after another init.
    virtual void reset();
    // Refiles every node and reports every candidate pair of the tree.
    virtual void update();
    virtual void registerNode(CollisionNode* node);
    virtual void addNode(CollisionNode* node);
    virtual void removeNodeByOwner(engine::Node* owner);
    virtual void removeNode(CollisionNode* node);
    virtual void checkCell(int cell, NodeList* stack);
    virtual void notifyPair(CollisionNode* a, CollisionNode* b);
    virtual void checkNodeLists(NodeList* first, NodeList* second);

    virtual void resetUnlocked();
    virtual void addNodeUnlocked(CollisionNode* node);
    virtual void updateUnlocked();
    virtual void registerNodeUnlocked(CollisionNode* node);
    virtual void checkCellUnlocked(int cell, NodeList* stack);
    virtual void notifyPairUnlocked(CollisionNode* a, CollisionNode* b);
    virtual void checkNodeListsUnlocked(NodeList* first, NodeList* second);

    // The cell the node's box files into: the last cell without a box, the
    // root for a box reaching outside the layer.
    int calcNodeCell(const CollisionNode* node) const;
    // The cell the node's box would file into with its owner moved by
    // offset (layer space); nothing is moved or refiled.
    int calcNodeCell(const CollisionNode* node, const engine::Vec2& offset) const;
    // Empties the cells, then files every node.
    void registerAllNodes();
    // The same, filing only when there are at least two node slots (virtual
    // so that the scene's tests can watch the layer call it).
    virtual void registerAllNodesIfPairs();
    // Whether any cell holds a node: without one, no query reports a pair.
    bool hasFiledNodes() const;
    // Moves one node to the cell its box files into now.
    void updateNodeCell(CollisionNode* node);
    // Reports (other, node) for every node of the node's cell, of its
    // descendants and of its ancestors. The node must have been filed in a
    // detector of the same level and layer.
    void checkNodeWithCells(CollisionNode* node);
    // The same, passing over the other nodes whose filed area does not meet
    // reach when this detector has the area pre-test; nodes filed without an
    // area are always reported.
    void checkNodeWithCells(CollisionNode* node, const engine::Rect& reach);
    void checkCellSubtree(int cell, CollisionNode* node, bool withDescendants);
    // The walk of checkNodeWithCells(node) handing each other node met to
    // visit(other) instead of (other, node) to the pair callback: for an
    // owner that knows what its pair callback does. visit is inlined into
    // the walk, which spares the indirections on every pair.
    template <class Visit>
    void visitNodeWithCells(CollisionNode* node, Visit&& visit) const;
    // The walks of checkNodeWithCells and visitNodeWithCells as if the node
    // were filed in cell (from calcNodeCell with an offset), which leaves
    // the node where it is.
    void checkNodeFromCell(CollisionNode* node, int cell);
    template <class Visit>
    void visitNodeFromCell(CollisionNode* node, int cell, Visit&& visit) const;

    // Set by an owner whose pair callback reports nothing for a pair unless
    // the querier's reach meets the other node's area as filed: queries with
    // a reach then skip those pairs before the callback.
    void setAreaPreTest(bool on) { _areaPreTest = on; }
    bool getAreaPreTest() const { return _areaPreTest; }

    // What a detector of that level (clamped as init clamps it) takes once
    // initialised and empty: itself, its node list and its tree's cells.
    static int64_t bytesOfLevel(int level);

    // Bit i of a to bit 2i, bit i of b to bit 2i + 1 (16 bits each).
    static uint32_t calcMortonCode(uint32_t a, uint32_t b);

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    std::mutex& getMutex() { return _mutex; }
    int getLevel() const { return _level; }
    int getCellCount() const { return _cellCount; }
    const engine::Size& getUnitSize() const { return _unitSize; }
    engine::Node* getLayer() const { return _layer; }
    NodeList* getNodeList() const { return _nodeList.get(); }
    CollisionNodeMap* getCellMap() const { return _cellMap.get(); }

protected:
    CollisionDetaction();

private:
    // The first cell of a level: (4^level - 1) / 3.
    int levelStart(int level) const { return (_powersOfFour[static_cast<size_t>(level)] - 1) / 3; }
    void registerNodes(int minimumSlots);
    // registerNodeUnlocked; afresh when the cells were cleared for a filing
    // of every node.
    void fileNode(CollisionNode* node, bool afresh);
    // The cell of a box given by centre and size; the last cell without one.
    int cellOfBox(const engine::Vec2* centre, const engine::Size& size) const;
    // Takes the node out of every cell list, so no list keeps a node that
    // has left the detector.
    void forgetNodeInCells(CollisionNode* node);
    // Whether a walk can start from cell: the tree is made and the cell is
    // in it (warned otherwise).
    bool canWalkFrom(int cell) const;
    // One walk serves every query without a reach: visit(other) for each
    // other node of the cell and its descendants (depth first), then of its
    // ancestors upwards. Queries with a reach go through ReachWalk.
    template <class Visit>
    void walkFromCell(int cell, CollisionNode* node, Visit& visit) const;
    template <class Visit>
    void walkCellSubtree(int cell, CollisionNode* node, bool withDescendants, Visit& visit) const;
    template <class Visit>
    void walkCell(int cell, CollisionNode* node, Visit& visit) const;
    // The check walks' visitor: each node met goes with the querier to the
    // pair callback.
    struct PairReport {
        CollisionDetaction* detection;
        CollisionNode* node;
        void operator()(CollisionNode* other) const { detection->notifyPairUnlocked(other, node); }
    };

    std::string _name;
    PairCallback _pairCallback;
    std::function<void()> _savedExitCallback;
    // Set by init, cleared by the reset that hands the layer its callback.
    bool _layerCallbackOwed = false;
    engine::Node* _layer = nullptr;
    engine::RefPtr<CollisionNodeMap> _cellMap;
    std::unique_ptr<NodeList> _nodeList;
    engine::Size _unitSize;
    int _cellCount = 0;
    int _level = 0;
    bool _areaPreTest = false;
    std::array<int, 10> _powersOfFour{};
    std::mutex _mutex;
};

template <class Visit>
void CollisionDetaction::visitNodeWithCells(CollisionNode* node, Visit&& visit) const {
    if (node) walkFromCell(node->getCell(), node, visit);
}

template <class Visit>
void CollisionDetaction::visitNodeFromCell(CollisionNode* node, int cell, Visit&& visit) const {
    walkFromCell(cell, node, visit);
}

template <class Visit>
void CollisionDetaction::walkFromCell(int cell, CollisionNode* node, Visit& visit) const {
    if (!node || !canWalkFrom(cell)) return;
    walkCellSubtree(cell, node, true, visit);
    // Up through the ancestors: the parent of cell c is (c - 1) / 4.
    while (cell > 0) {
        cell = (cell - 1) / 4;
        walkCell(cell, node, visit);
    }
}

template <class Visit>
void CollisionDetaction::walkCellSubtree(int cell, CollisionNode* node, bool withDescendants, Visit& visit) const {
    if (!_cellMap || !_cellMap->hasCells()) return;
    walkCell(cell, node, visit);
    if (!withDescendants) return;
    const int cells = _cellMap->getCellCount();
    for (int child = 4 * cell + 1; child <= 4 * cell + 4 && child < cells; ++child)
        walkCellSubtree(child, node, true, visit);
}

template <class Visit>
void CollisionDetaction::walkCell(int cell, CollisionNode* node, Visit& visit) const {
    const NodeList* list = _cellMap->getCell(cell);
    if (!list) return;
    // Every pair of the wall queries comes through here: the loop is kept
    // to the slot read and the hand-over.
    list->forEachSlot([node, &visit](int, CollisionNode* other) {
        if (other != node) visit(other);
    });
}

}  // namespace zerv
