/*
 * Runs the engine's own child tracing with a callback that records each reported cell without
 * tracing into it, so a listing goes one level deep.
 */
#include "engine/script/ScriptChildLister.h"

#include <js/TracingAPI.h>

namespace engine {

class ScriptChildLister::Tracer final : public JS::CallbackTracer {
public:
    explicit Tracer(JSContext* cx)
        : JS::CallbackTracer(
              cx, JS::TracerKind::Callback,
              JS::TraceOptions(JS::WeakMapTraceAction::TraceValues, JS::WeakEdgeTraceAction::Skip)) {}

    std::vector<JS::GCCellPtr> children;

private:
    // A cell held through two edges is pushed twice.
    void onChild(JS::GCCellPtr thing) override { children.push_back(thing); }
};

ScriptChildLister::ScriptChildLister(JSContext* cx) : _tracer(std::make_unique<Tracer>(cx)) {}

// Defined here because unique_ptr needs the complete Tracer to delete it.
ScriptChildLister::~ScriptChildLister() = default;

const std::vector<JS::GCCellPtr>& ScriptChildLister::list(JSObject* object) {
    // Without this the previous object's children would stay in the list.
    _tracer->children.clear();
    JS::TraceChildren(_tracer.get(), JS::GCCellPtr(object));
    return _tracer->children;
}

}  // namespace engine
