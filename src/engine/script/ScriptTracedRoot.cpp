#include "engine/script/ScriptHeap.h"

namespace engine {

namespace {

// Head of the intrusive list of live roots. Roots are made and destroyed on
// the main thread only, like every other script object.
ScriptTracedRoot*& listHead() {
    static ScriptTracedRoot* head = nullptr;
    return head;
}

}  // namespace

ScriptTracedRoot::ScriptTracedRoot() {
    ScriptTracedRoot*& head = listHead();
    _next = head;
    if (head) head->_prev = this;
    head = this;
}

ScriptTracedRoot::~ScriptTracedRoot() {
    if (_prev)
        _prev->_next = _next;
    else
        listHead() = _next;
    if (_next) _next->_prev = _prev;
}

void ScriptTracedRoot::traceAll(JSTracer* trc) {
    for (ScriptTracedRoot* root = listHead(); root; root = root->_next) root->trace(trc);
}

void ScriptTracedRoot::clearAll() {
    for (ScriptTracedRoot* root = listHead(); root; root = root->_next) root->clear();
}

}  // namespace engine
