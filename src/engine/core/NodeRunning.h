#pragma once

#include "engine/core/Node.h"

namespace engine {

// Sets a node's running flag alone, with no enter or exit events. A parent
// whose flag is cleared around a remove and an add lets a child change
// parents without those events, so the child's particles, actions and
// schedules carry on as they were; restore the flag afterwards.
void setNodeRunning(Node& node, bool running);

}  // namespace engine
