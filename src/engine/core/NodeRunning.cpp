#include "engine/core/NodeRunning.h"

namespace engine {

namespace {

// Reaches the node's protected flag through a member pointer taken in a
// derived class, which is valid for any node.
struct RunningFlag : Node {
    static constexpr bool Node::*flag = &RunningFlag::_running;
};

}  // namespace

void setNodeRunning(Node& node, bool running) {
    node.*RunningFlag::flag = running;
}

}  // namespace engine
