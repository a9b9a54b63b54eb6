#pragma once

namespace ss {

// Links a node to its parent, its first child and its next sibling. The
// links do not own: whoever made the nodes keeps them alive.
class SimpleTree {
public:
    virtual ~SimpleTree() = default;

    SimpleTree* getParent() const { return _parent; }
    SimpleTree* getChild() const { return _child; }
    SimpleTree* getSibling() const { return _sibling; }

    // Appends child as the last child of this node.
    void addChildEnd(SimpleTree* child) {
        if (!child) return;
        child->_parent = this;
        if (!_child) {
            _child = child;
            return;
        }
        SimpleTree* last = _child;
        while (last->_sibling) last = last->_sibling;
        last->_sibling = child;
    }

    int getChildCount() const {
        int count = 0;
        for (const SimpleTree* c = _child; c; c = c->_sibling) ++count;
        return count;
    }

private:
    SimpleTree* _parent = nullptr;
    SimpleTree* _child = nullptr;
    SimpleTree* _sibling = nullptr;
};

}  // namespace ss
