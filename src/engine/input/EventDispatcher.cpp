/*
 * Keeps the listeners in one list, in order of addition, and for each event builds a sorted copy
 * of the matching ones, then calls that copy one by one. Callbacks may therefore change the list
 * in the middle of a dispatch. The removing methods share one pattern: the entries leave
 * _listeners first and are unregistered afterwards, because releasing a node may run code that
 * calls back here. The order of node-bound listeners is not stored but worked out from the node
 * trees at dispatch, so a moved node needs no notice.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

const Node* rootOf(const Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

// Numbers the nodes of a tree in drawing order: children below z 0, the
// node, then the other children; siblings by z, then order of arrival.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order) {
    // Sorts a copy of the child list, so the node's own list is left as it is and need not be
    // sorted already.
    std::vector<const Node*> children;
    children.reserve(node->getChildren().size());
    for (const auto& child : node->getChildren()) children.push_back(child.get());
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], order);
    // The index is the count of nodes numbered so far. For a root with one childless child at z -1
    // and one at z 0, the lower child gets 0, the root 1 and the other child 2.
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order);
}

}  // namespace

// Listeners may outlive the dispatcher through other owners. Clearing the flag lets them be
// registered elsewhere, and clearing the node ends their hold on it.
EventDispatcher::~EventDispatcher() {
    for (auto& listener : _listeners) {
        listener->_registered = false;
        listener->_node = nullptr;
    }
}

bool EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        Log::warning("EventDispatcher: a scene-graph listener needs a node");
        return false;
    }
    return addListener(listener, node, 0);
}

bool EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (fixedPriority == 0) {
        Log::warning("EventDispatcher: fixed priority 0 is the scene graph's; listener refused");
        return false;
    }
    return addListener(listener, nullptr, fixedPriority);
}

// Shared end of both add methods. All checks come before the first change, so a refused listener
// keeps its state. A node-bound listener is stored with priority 0, a fixed one with a null node;
// listenersInOrder tells them apart by the node.
bool EventDispatcher::addListener(EventListener* listener, Node* node, int fixedPriority) {
    if (!listener) {
        Log::warning("EventDispatcher: null listener refused");
        return false;
    }
    if (listener->_registered) {
        Log::warning("EventDispatcher: a listener can be registered only once");
        return false;
    }
    if (!listener->checkAvailable()) {
        Log::warning("EventDispatcher: a listener without callbacks refused");
        return false;
    }
    // Runs before the new listener enters the list, so this pass cannot drop the one being added.
    pruneListeners();
    listener->_registered = true;
    listener->_node = node;
    listener->_fixedPriority = fixedPriority;
    listener->_addOrder = _nextAddOrder++;
    _listeners.emplace_back(listener);
    return true;
}

void EventDispatcher::unregister(EventListener* listener) {
    listener->_registered = false;
    // The node may die here; its destructor may call back into us, so the
    // listener is already out of the list.
    RefPtr<Node> node = std::move(listener->_node);
    listener->_node = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == _listeners.end()) return;
    // The list may hold the last reference, and unregister still writes to the listener after the
    // erase.
    RefPtr<EventListener> keep = *it;
    _listeners.erase(it);
    unregister(keep.get());
}

void EventDispatcher::removeEventListenersForTarget(Node* target) {
    if (!target) return;
    std::vector<RefPtr<EventListener>> removed;
    // The stable partition keeps the remaining listeners in order of addition, which decides
    // between equal ranks. The removed ones move to a local vector, so a callback from a dying
    // node finds _listeners already consistent.
    auto it =
        std::stable_partition(_listeners.begin(), _listeners.end(),
                              [target](const RefPtr<EventListener>& l) { return l->_node.get() != target; });
    removed.assign(std::make_move_iterator(it), std::make_move_iterator(_listeners.end()));
    _listeners.erase(it, _listeners.end());
    for (auto& listener : removed) unregister(listener.get());
}

void EventDispatcher::removeEventListenersForType(Event::Type type) {
    std::vector<RefPtr<EventListener>> removed;
    auto it = std::stable_partition(_listeners.begin(), _listeners.end(),
                                    [type](const RefPtr<EventListener>& l) { return l->getType() != type; });
    removed.assign(std::make_move_iterator(it), std::make_move_iterator(_listeners.end()));
    _listeners.erase(it, _listeners.end());
    for (auto& listener : removed) unregister(listener.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> removed = std::move(_listeners);
    // A moved-from vector has no guaranteed content; clear makes it certainly empty before
    // unregister can cause calls back into the dispatcher.
    _listeners.clear();
    for (auto& listener : removed) unregister(listener.get());
}

void EventDispatcher::pruneListeners() {
    // How many of our listeners hold each node.
    std::unordered_map<const Node*, uint32_t> holds;
    for (const auto& listener : _listeners)
        if (listener->_node) ++holds[listener->_node.get()];
    if (holds.empty()) return;
    std::vector<RefPtr<EventListener>> removed;
    auto it =
        std::stable_partition(_listeners.begin(), _listeners.end(), [&holds](const RefPtr<EventListener>& l) {
            const Node* node = l->_node.get();
            // Keeps a node that has an owner besides these listeners. With two listeners on a
            // stopped node, a reference count of 2 means only they hold it and both are dropped; a
            // count of 3 means someone else does too, and both stay.
            return !node || node->isRunning() || node->getReferenceCount() > holds[node];
        });
    removed.assign(std::make_move_iterator(it), std::make_move_iterator(_listeners.end()));
    _listeners.erase(it, _listeners.end());
    for (auto& listener : removed) unregister(listener.get());
}

// Returns references rather than raw pointers, so a listener removed by a callback stays alive
// until the dispatch is over. Disabled listeners and those whose node does not run are left out
// here.
std::vector<RefPtr<EventListener>> EventDispatcher::listenersInOrder(Event::Type type) const {
    std::vector<RefPtr<EventListener>> below, graph, above;
    for (const auto& listener : _listeners) {
        if (listener->getType() != type || !listener->isEnabled()) continue;
        if (listener->_node) {
            if (listener->_node->isRunning()) graph.push_back(listener);
        } else if (listener->_fixedPriority < 0) {
            below.push_back(listener);
        } else {
            // Holds priorities above 0 only, since addEventListenerWithFixedPriority refuses 0.
            above.push_back(listener);
        }
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->_fixedPriority < b->_fixedPriority;
    };
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);

    // A single node-bound listener needs no ranking, which saves walking the trees.
    if (graph.size() > 1) {
        // Drawing order of every tree that holds a listener's node, the
        // running scene's tree first; within a tree the top-most node hears
        // first.
        std::vector<const Node*> roots;
        if (Scene* running = Director::getInstance()->getRunningScene()) roots.push_back(running);
        for (const auto& listener : graph) {
            const Node* root = rootOf(listener->_node.get());
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
        struct Rank {
            size_t tree;
            size_t drawIndex;
        };
        std::unordered_map<const Node*, Rank> ranks;
        for (size_t tree = 0; tree < roots.size(); ++tree) {
            std::unordered_map<const Node*, size_t> drawOrder;
            numberInDrawOrder(roots[tree], drawOrder);
            for (const auto& [node, index] : drawOrder) ranks.emplace(node, Rank{tree, index});
        }
        // Lower tree first, then higher draw index: in one tree a node with index 5 hears before
        // one with index 2. Listeners on the same node compare equal and keep their order of
        // addition. The at() calls rely on each node being reachable from its root through
        // getChildren.
        std::stable_sort(graph.begin(), graph.end(),
                         [&ranks](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                             const Rank& ra = ranks.at(a->_node.get());
                             const Rank& rb = ranks.at(b->_node.get());
                             if (ra.tree != rb.tree) return ra.tree < rb.tree;
                             return ra.drawIndex > rb.drawIndex;
                         });
    }

    std::vector<RefPtr<EventListener>> all;
    all.reserve(below.size() + graph.size() + above.size());
    all.insert(all.end(), below.begin(), below.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), above.begin(), above.end());
    return all;
}

// The enabled flag is read once, so disabling the dispatcher from a callback does not cut the
// current event short.
void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !_enabled) return;
    RefPtr<EventDispatcher> self(this);  // a callback may drop the last owner
    for (const auto& listener : listenersInOrder(event->getType())) {
        // Removed or disabled by an earlier callback of this event.
        if (!listener->isRegistered() || !listener->isEnabled()) continue;
        // An earlier callback may have taken the node out of the running scene after the copy was
        // made.
        if (listener->_node && !listener->_node->isRunning()) continue;
        listener->onEvent(event);
        if (event->isStopped()) break;
    }
}

}  // namespace engine
