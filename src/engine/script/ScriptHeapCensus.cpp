#include "engine/script/ScriptHeapCensus.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <js/ArrayBuffer.h>
#include <js/MapAndSet.h>
#include <js/TracingAPI.h>
#include <js/UbiNode.h>
#include <js/experimental/TypedData.h>
#include <jsfriendapi.h>

namespace engine {

size_t ScriptHeapCensus::mallocSizeOf(const void* block) {
    return block ? malloc_usable_size(const_cast<void*>(block)) : 0;
}

size_t ScriptHeapCensus::ownBytes(JSContext* cx, JSObject* object) {
    const size_t cell = JS::ubi::Node(object).size(mallocSizeOf);
    // Told by the class's name first: asking the engine roots the object.
    const char* name = JS::GetClass(object)->name;
    if (!name || (std::strcmp(name, "Map") != 0 && std::strcmp(name, "Set") != 0)) return cell;
    JS::RootedObject rooted(cx, object);
    bool is = false;
    if (JS::IsMapObject(cx, rooted, &is) && is)
        return cell + size_t{JS::MapSize(cx, rooted)} * MAP_ENTRY_BYTES;
    if (JS::IsSetObject(cx, rooted, &is) && is)
        return cell + size_t{JS::SetSize(cx, rooted)} * SET_ENTRY_BYTES;
    JS_ClearPendingException(cx);
    return cell;
}

namespace {

// A bit for every 8 bytes of the address range met, in blocks of a
// megabyte (cells are aligned to 8 bytes).
class VisitedCells {
public:
    // Marks the cell; false when it was marked already.
    bool mark(uintptr_t address) {
        uint64_t* words = block(address >> BLOCK_SHIFT);
        const size_t bit = (address & (BLOCK_BYTES - 1)) >> CELL_SHIFT;
        const uint64_t mask = uint64_t{1} << (bit & 63);
        if (words[bit >> 6] & mask) return false;
        words[bit >> 6] |= mask;
        return true;
    }

private:
    static constexpr unsigned BLOCK_SHIFT = 20;
    static constexpr uintptr_t BLOCK_BYTES = uintptr_t{1} << BLOCK_SHIFT;
    static constexpr unsigned CELL_SHIFT = 3;
    static constexpr size_t WORDS = (BLOCK_BYTES >> CELL_SHIFT) / 64;

    uint64_t* block(uintptr_t index) {
        if (index == _lastIndex && _last) return _last;
        std::unique_ptr<uint64_t[]>& words = _blocks[index];
        if (!words) words = std::make_unique<uint64_t[]>(WORDS);
        _lastIndex = index;
        _last = words.get();
        return _last;
    }

    std::unordered_map<uintptr_t, std::unique_ptr<uint64_t[]>> _blocks;
    uintptr_t _lastIndex = 0;
    uint64_t* _last = nullptr;
};

// The cells still to look at, in blocks: it grows by a block at a time
// without copying what it holds (a flat array of millions of objects puts
// all of them on it at once).
class CellStack {
public:
    bool empty() const { return _blocks.empty(); }
    void push(JS::GCCellPtr cell) {
        if (_blocks.empty() || _blocks.back().size() == BLOCK) {
            _blocks.emplace_back();
            _blocks.back().reserve(BLOCK);
        }
        _blocks.back().push_back(cell);
    }
    JS::GCCellPtr pop() {
        const JS::GCCellPtr cell = _blocks.back().back();
        _blocks.back().pop_back();
        if (_blocks.back().empty()) _blocks.pop_back();
        return cell;
    }

private:
    static constexpr size_t BLOCK = 65536;
    std::vector<std::vector<JS::GCCellPtr>> _blocks;
};

// Hands each child of a cell to a sink. Weak edges are not followed (they
// hold nothing). A weak map's values are its children, its keys are not:
// right after a full collection every entry left has a live key, so its
// value is held, by the map (a value that keeps its own key alone went with
// the collection).
template <class Sink>
class ChildTracer final : public JS::CallbackTracer {
public:
    ChildTracer(JSContext* cx, Sink sink)
        : JS::CallbackTracer(
              cx, JS::TracerKind::Callback,
              JS::TraceOptions(JS::WeakMapTraceAction::TraceValues, JS::WeakEdgeTraceAction::Skip)),
          _sink(std::move(sink)) {}

    void trace(JS::GCCellPtr cell) { JS::TraceChildren(this, cell); }

private:
    void onChild(JS::GCCellPtr thing) override { _sink(thing); }

    Sink _sink;
};

class Walk {
public:
    Walk(JSContext* cx, const JS::HandleValueVector& anchors, const std::vector<int>& anchorOwners,
         const ScriptHeapCensus::OwnerOfFile& ownerOfFile, const ScriptHeapCensus::MakerOf& makerOf)
        : _cx(cx),
          _pusher(cx, [this](JS::GCCellPtr child) { push(child); }),
          _near(cx, [this](JS::GCCellPtr child) { visitNear(child); }),
          _lister(cx, [this](JS::GCCellPtr child) { _children.push_back(child); }),
          _textParts(cx, [this](JS::GCCellPtr child) { takeTextPart(child); }),
          _ownerOfFile(ownerOfFile),
          _makerOf(makerOf) {
        for (size_t i = 0; i < anchors.length() && i < anchorOwners.size(); ++i) {
            const JS::Value& value = anchors[i];
            if (!value.isGCThing()) continue;
            const JS::GCCellPtr cell(value);
            // An anchor another owner's code made is that owner's.
            const int maker = value.isObject() && makerOf ? makerOf(&value.toObject()) : -1;
            const int owner = maker >= 0 ? maker : anchorOwners[i];
            if (_anchors.emplace(cell.unsafeAsInteger(), owner).second) _pending[owner].seeds.push_back(cell);
        }
    }

    bool run(ScriptHoldings& out) {
        _containers = &out.containers;
        _callbacks = &out.callbacks;
        JS::ubi::RootList roots(_cx);
        auto [ok, noGC] = roots.init();
        if (!ok) return false;
        for (const JS::ubi::Edge& edge : roots.edges) pushRoot(edge.referent, 0);
        drain(-1, out.shared);
        walkOwners(out);
        // What the host's debugger reaches is no one's, walked once the
        // owners' walks found theirs.
        while (!_debuggers.empty()) {
            _debuggersLast = false;
            const std::vector<JS::GCCellPtr> debuggers = std::exchange(_debuggers, {});
            for (const JS::GCCellPtr cell : debuggers) {
                _owner = -1;
                _bytes = &out.shared;
                visit(cell, _pusher);
                drain(-1, out.shared);
            }
            walkOwners(out);
        }
        return true;
    }

private:
    // Each owner's in turn, the lowest number first, until no owner has any
    // left: walking one may find objects another owner made.
    void walkOwners(ScriptHoldings& out) {
        for (;;) {
            const auto next = std::find_if(_pending.begin(), _pending.end(),
                                           [](const auto& entry) { return !entry.second.empty(); });
            if (next == _pending.end()) break;
            const int owner = next->first;
            Pending pending = std::exchange(next->second, Pending());
            size_t& bytes = out.owners[owner];
            _owner = owner;
            _bytes = &bytes;
            for (const JS::GCCellPtr cell : pending.seeds) {
                if (_visited.mark(cell.unsafeAsInteger())) visit(cell, _pusher);
                drain(owner, bytes);
            }
            for (const JS::GCCellPtr cell : pending.found) {
                _throughCode = cell.is<JSObject>() && JS_ObjectIsFunction(&cell.as<JSObject>());
                visit(cell, _pusher);
                drain(owner, bytes);
                _throughCode = false;
            }
        }
        _debuggersLast = true;
    }

    static constexpr int MAX_ROOT_DEPTH = 4;
    // Typed array data up to this size lies in the array's own cell.
    static constexpr size_t INLINE_DATA_BYTES = 128;

    // What is left to walk of an owner's: its anchors (not marked yet), and
    // the cells found on the way that are its own (marked, not counted).
    struct Pending {
        std::vector<JS::GCCellPtr> seeds;
        std::vector<JS::GCCellPtr> found;
        bool empty() const { return seeds.empty() && found.empty(); }
    };

    // A root of a kind the walk cannot name as a cell (a shape, a scope):
    // its children are roots in its place.
    void pushRoot(const JS::ubi::Node& node, int depth) {
        if (node.is<JSObject>()) return push(JS::GCCellPtr(node.as<JSObject>()));
        if (node.is<JSString>()) return push(JS::GCCellPtr(node.as<JSString>()));
        if (depth >= MAX_ROOT_DEPTH) return;
        js::UniquePtr<JS::ubi::EdgeRange> range = node.edges(_cx, false);
        if (!range) return;
        for (; !range->empty(); range->popFront()) pushRoot(range->front().referent, depth + 1);
    }

    void push(JS::GCCellPtr cell) {
        // An owner's anchor is walked from that owner.
        if (_anchors.count(cell.unsafeAsInteger()) > 0) return;
        if (_container && cell.is<JSString>()) return takeText(cell);
        if (_visited.mark(cell.unsafeAsInteger())) _stack.push(cell);
    }

    // A text an object holds, with the parts it is made of (a text built
    // by appending holds the one before it), counted for the walk's owner
    // and the object as its container.
    void takeText(JS::GCCellPtr text) {
        if (!_visited.mark(text.unsafeAsInteger())) return;
        _texts.push_back(text);
        size_t bytes = 0;
        while (!_texts.empty()) {
            const JS::GCCellPtr part = _texts.back();
            _texts.pop_back();
            bytes += JS::ubi::Node(&part.as<JSString>()).size(ScriptHeapCensus::mallocSizeOf);
            _textParts.trace(part);
        }
        *_bytes += bytes;
        *_container += bytes;
    }

    void takeTextPart(JS::GCCellPtr part) {
        if (_anchors.count(part.unsafeAsInteger()) > 0 || !_visited.mark(part.unsafeAsInteger())) return;
        if (part.is<JSString>()) {
            _texts.push_back(part);
        } else {
            _stack.push(part);
        }
    }

    // Sets the container whose texts are met while it lives, and records
    // the container as it ends when it holds enough to be watched.
    class ContainerScope {
    public:
        ContainerScope(Walk& walk, JSObject* object, size_t bytes)
            : _walk(walk), _object(object), _bytes(bytes), _before(walk._container) {
            _walk._container = object ? &_bytes : nullptr;
        }
        ~ContainerScope() {
            _walk._container = _before;
            if (_object && _bytes >= ScriptHeapTuning::MIN_CONTAINER_BYTES)
                _walk._containers->push_back(
                    {reinterpret_cast<uintptr_t>(_object), _walk._owner, _bytes, _walk._throughCode});
        }
        ContainerScope(const ContainerScope&) = delete;
        ContainerScope& operator=(const ContainerScope&) = delete;

    private:
        Walk& _walk;
        JSObject* _object;
        size_t _bytes;
        size_t* _before;
    };

    // Walks the stack, counting each cell into bytes.
    void drain(int owner, size_t& bytes) {
        _owner = owner;
        _bytes = &bytes;
        while (!_stack.empty()) visit(_stack.pop(), _near);
    }

    // Counts a marked cell and goes on to its children: `children` either
    // visits each at once (those of a cell taken from the stack: a flat
    // array of small objects then never puts them on the stack, their own
    // children, a shared shape, being met already) or stacks it. An object
    // another owner made, or (met where no owner's walk runs) a function of
    // an owner's file, is put aside for that owner.
    template <class Tracer>
    void visit(JS::GCCellPtr cell, Tracer& children) {
        if (!cell.is<JSObject>()) {
            if (cell.is<JSString>())
                *_bytes += JS::ubi::Node(&cell.as<JSString>()).size(ScriptHeapCensus::mallocSizeOf);
            const ContainerScope none(*this, nullptr, 0);
            children.trace(cell);
            return;
        }
        JSObject* object = &cell.as<JSObject>();
        // The debugger's objects reach the functions and values it looks
        // at (a wrapper of each, weakly kept): they hold none of them.
        if (_debuggersLast && isDebuggerObject(object)) {
            _debuggers.push_back(cell);
            return;
        }
        const int maker = _makerOf ? _makerOf(object) : -1;
        if (maker >= 0 && maker != _owner) {
            if (JS_ObjectIsFunction(object)) {
                _children.clear();
                _lister.trace(cell);
                noteCallback(object, ownerOfChildren());
            }
            _pending[maker].found.push_back(cell);
            return;
        }
        size_t size = ScriptHeapCensus::ownBytes(_cx, object);
        const bool function = JS_ObjectIsFunction(object);
        if (!function && !JS_IsTypedArrayObject(object)) {
            *_bytes += size;
            const ContainerScope container(*this, object, size);
            children.trace(cell);
            return;
        }
        _children.clear();
        _lister.trace(cell);
        if (function) {
            // A function its code made before the makers were noted (a
            // callback handed to another owner, say) is its file's owner's,
            // and so is what its closure keeps.
            const int functionOwner = maker < 0 ? ownerOfChildren() : -1;
            if (functionOwner >= 0 && functionOwner != _owner) {
                noteCallback(object, functionOwner);
                _pending[functionOwner].found.push_back(cell);
                return;
            }
        } else if (!hasArrayBuffer()) {
            // A typed array whose data no buffer object holds: its own.
            const size_t data = JS_GetTypedArrayByteLength(object);
            if (data > INLINE_DATA_BYTES) size += data;
        }
        *_bytes += size;
        const ContainerScope container(*this, object, size);
        for (const JS::GCCellPtr child : _children) push(child);
    }

    static bool isDebuggerObject(JSObject* object) {
        static constexpr std::string_view DEBUGGER = "Debugger";
        const char* name = JS::GetClass(object)->name;
        return name && name[0] == 'D' && std::string_view(name).starts_with(DEBUGGER);
    }

    // A child of a cell taken from the stack.
    void visitNear(JS::GCCellPtr cell) {
        if (_anchors.count(cell.unsafeAsInteger()) > 0) return;
        if (_container && cell.is<JSString>()) return takeText(cell);
        if (!_visited.mark(cell.unsafeAsInteger())) return;
        visit(cell, _pusher);
    }

    bool hasArrayBuffer() const {
        return std::any_of(_children.begin(), _children.end(), [](JS::GCCellPtr child) {
            return child.is<JSObject>() && JS::IsArrayBufferObject(&child.as<JSObject>());
        });
    }

    // A function of `owner`'s file met in the walk of another (its holder,
    // or no one's): the holder's code may call it in script.
    void noteCallback(JSObject* function, int owner) {
        if (owner < 0 || owner == _owner || _callbacks->size() >= ScriptHeapTuning::MAX_CALLBACKS) return;
        size_t& held = _callbacksHeld[_owner];
        if (held >= ScriptHeapTuning::MAX_CALLBACKS_HELD) return;
        ++held;
        _callbacks->push_back({reinterpret_cast<uintptr_t>(function), _owner, owner});
    }

    // The owner of the script among a function's children, or -1.
    int ownerOfChildren() {
        for (const JS::GCCellPtr child : _children) {
            if (child.kind() != JS::TraceKind::Script) continue;
            const void* script = child.asCell();
            const auto known = _scriptOwners.find(script);
            if (known != _scriptOwners.end()) return known->second;
            // A lazy script is one too: the file is its source's.
            const char* file = JS_GetScriptFilename(reinterpret_cast<JSScript*>(const_cast<void*>(script)));
            const int found = file && _ownerOfFile ? _ownerOfFile(file) : -1;
            _scriptOwners.emplace(script, found);
            return found;
        }
        return -1;
    }

    JSContext* _cx;
    ChildTracer<std::function<void(JS::GCCellPtr)>> _pusher;
    ChildTracer<std::function<void(JS::GCCellPtr)>> _near;
    ChildTracer<std::function<void(JS::GCCellPtr)>> _lister;
    ChildTracer<std::function<void(JS::GCCellPtr)>> _textParts;
    // The owner and the count of the walk under way.
    int _owner = -1;
    size_t* _bytes = nullptr;
    std::vector<JS::GCCellPtr> _children;
    // The texts of a container still to count, and what the container
    // under way holds (null where no object's children are met).
    std::vector<JS::GCCellPtr> _texts;
    size_t* _container = nullptr;
    // What is walked now was reached first through a function of the
    // walk's owner.
    bool _throughCode = false;
    std::vector<ScriptHoldings::Container>* _containers = nullptr;
    std::vector<ScriptHoldings::Callback>* _callbacks = nullptr;
    // The callbacks listed of each holder.
    std::unordered_map<int, size_t> _callbacksHeld;
    // The debugger's objects met, walked after the owners' (until then
    // they are put aside).
    std::vector<JS::GCCellPtr> _debuggers;
    bool _debuggersLast = true;
    const ScriptHeapCensus::OwnerOfFile& _ownerOfFile;
    const ScriptHeapCensus::MakerOf& _makerOf;
    VisitedCells _visited;
    CellStack _stack;
    std::unordered_map<uintptr_t, int> _anchors;
    std::map<int, Pending> _pending;
    std::unordered_map<const void*, int> _scriptOwners;
};

}  // namespace

bool ScriptHeapCensus::take(JSContext* cx, const JS::HandleValueVector& anchors,
                            const std::vector<int>& anchorOwners, const OwnerOfFile& ownerOfFile,
                            const MakerOf& makerOf, ScriptHoldings& out) {
    out = ScriptHoldings();
    Walk walk(cx, anchors, anchorOwners, ownerOfFile, makerOf);
    if (walk.run(out)) return true;
    out = ScriptHoldings();
    return false;
}

}  // namespace engine
