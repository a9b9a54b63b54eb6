#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <jsapi.h>

#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptHeapTuning.h"

namespace engine {

class ScriptChildLister;

// What one container of the scripts holds (an object's slots, an array's
// elements, a Map's or Set's entries, a weak map's values, and the texts
// among them), taken at the edge of a part of the scripts without running
// any script: the next look tells whether the part that ran since changed
// it, and how much that part wrote into it.
//
// What a part wrote is the growth of the texts it put where a slot, an
// element or an entry changed (a text's length is read at once, also that
// of a text built by appending and not yet flat), plus the growth of the
// container's own memory (its slots, elements or table). What the part made
// and let go weighs nothing, however much; so does a text put in place of
// one as long, or one the container held already.
//
// A small container (own memory up to SNAPSHOT_BYTES: a few hundred slots
// or entries) is compared child by child with what it held. A larger one is
// compared by its shape, its own size, its length or size, and the texts
// under the few keys that held its largest texts when it was taken (an
// object's or array's own data properties, a Map's entries); what was
// appended to an array is read at its new indices, what was added at the
// end of another container by listing it. Nothing larger than LISTED_BYTES
// of its own is listed, nor are its keys (an array's first and last
// indices are read). The figures are ScriptHeapTuning's. A text grown in place under another key of a large
// container goes unseen until it is taken again (at each count of the
// holdings: see ScriptWriters).
//
// Main thread. The object is read in its own realm.
class ScriptContainerProbe {
public:
    ScriptContainerProbe();
    ~ScriptContainerProbe();
    ScriptContainerProbe(const ScriptContainerProbe&) = delete;
    ScriptContainerProbe& operator=(const ScriptContainerProbe&) = delete;

    // Takes what the container holds now; for a large one, chooses the keys
    // to track.
    void take(JSContext* cx, ScriptChildLister& lister, JSObject* object);
    // Compares what it holds with what was taken or last seen, and keeps
    // what it holds now: nothing when it is unchanged, else the bytes the
    // part that ran since wrote into it (0 or more).
    std::optional<size_t> look(JSContext* cx, ScriptChildLister& lister, JSObject* object);

private:
    enum class Kind {
        Plain,
        Array,
        Map,
        Set,
        // A proxy, or an object whose class may run code of its own as its
        // properties are listed: its keys are not read.
        Opaque
    };
    struct State {
        uintptr_t shape = 0;
        size_t ownBytes = 0;
        // An array's length, a Map's or Set's size.
        uint64_t count = 0;
        bool operator==(const State&) const = default;
    };
    struct Child {
        uintptr_t cell = 0;
        size_t textBytes = 0;
    };
    struct TrackedKey {
        // An object's or array's property, or a Map's key.
        std::unique_ptr<ScriptHeap<JS::PropertyKey>> id;
        std::unique_ptr<ScriptHeapValue> mapKey;
        Child value;
    };
    // A text found under the key at `index` of the keys read.
    struct Candidate {
        Child value;
        size_t index = 0;
    };
    static constexpr size_t UNLISTED = SIZE_MAX;

    State readState(JSContext* cx, JS::HandleObject object) const;
    void retake(JSContext* cx, ScriptChildLister& lister, JS::HandleObject object);
    std::optional<size_t> compareChildren(ScriptChildLister& lister, JSObject* object, const State& state);
    std::optional<size_t> compareLarge(JSContext* cx, ScriptChildLister& lister, JS::HandleObject object,
                                       const State& state);
    // What the texts among `after` and not `before` hold beyond those among
    // `before` and not `after` (each text once); sorts `before`.
    size_t textGrowth(std::vector<Child>& before, const std::vector<Child>& after);
    size_t appendedTexts(JSContext* cx, JS::HandleObject array, uint64_t from, uint64_t to) const;
    void chooseKeys(JSContext* cx, ScriptChildLister& lister, JS::HandleObject object);
    void scanKeys(JSContext* cx, JS::HandleObject object, JS::HandleIdVector ids,
                  std::vector<Candidate>& found) const;
    void scanMap(JSContext* cx, ScriptChildLister& lister, JS::HandleObject map,
                 JS::MutableHandleValueVector keys, std::vector<Candidate>& found) const;
    Child readKey(JSContext* cx, JS::HandleObject object, const TrackedKey& key) const;
    // An own data property's value (undefined for none).
    void readOwn(JSContext* cx, JS::HandleObject object, JS::HandleId id, JS::MutableHandleValue value) const;

    Kind _kind = Kind::Opaque;
    // Its class resolves properties as they are looked up (the global).
    bool _resolves = false;
    State _state;
    bool _large = false;
    // A small container's children in the order listed, and lists to
    // compare with.
    std::vector<Child> _children;
    std::vector<Child> _now;
    std::vector<Child> _sorted;
    // A large one's: the children it had when last listed (UNLISTED: too
    // large to list), and the keys tracked.
    size_t _listed = UNLISTED;
    std::vector<TrackedKey> _tracked;
};

}  // namespace engine
