#pragma once

#include <memory>
#include <vector>

#include <jsapi.h>

namespace engine {

// Lists the children of a script object as the engine traces them: its
// shape, its slots and elements, a Map's or Set's entries, a weak map's
// values (not its keys). What a container holds, read without running any
// script. The list is kept for the next call, so that listing makes no
// allocation once it has grown.
//
// Main thread; nothing may be collected while a list is used.
class ScriptChildLister {
public:
    explicit ScriptChildLister(JSContext* cx);
    ~ScriptChildLister();
    ScriptChildLister(const ScriptChildLister&) = delete;
    ScriptChildLister& operator=(const ScriptChildLister&) = delete;

    // The object's children in the order the engine traces them: valid
    // until the next call.
    const std::vector<JS::GCCellPtr>& list(JSObject* object);

private:
    class Tracer;
    std::unique_ptr<Tracer> _tracer;
};

}  // namespace engine
