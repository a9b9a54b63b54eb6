/*
 * Tells how many bytes scripts wrote into one container between two calls, by keeping a summary of
 * it and comparing the next reading against that. take sorts the object into a kind and has retake
 * record the baseline: a full child list for a small container, or a state, a listed count and
 * some tracked keys for a large one. look reads the state again, picks the comparison that fits
 * the baseline, and leaves a fresh baseline for the next look. The object itself is not stored, so
 * take must come first and look must be handed the same object. Engine errors met on the way are
 * cleared, and what could not be read weighs nothing.
 */
#include "engine/script/ScriptContainerProbe.h"

#include <algorithm>

#include <js/Array.h>
#include <js/GCAPI.h>
#include <js/HeapAPI.h>
#include <js/MapAndSet.h>
#include <js/PropertyDescriptor.h>
#include <js/Proxy.h>
#include <js/String.h>
#include <js/shadow/Object.h>
#include <jsfriendapi.h>

#include "engine/script/ScriptChildLister.h"
#include "engine/script/ScriptHeapCensus.h"

namespace engine {

namespace {

// Sizes are unsigned, so a plain subtraction would wrap on shrinking: from 100 to 40 gives 0 here,
// not a huge number.
size_t grownBy(size_t before, size_t after) {
    return after > before ? after - before : 0;
}

// A text's length is kept in its cell, a rope's too.
size_t textBytes(JSString* text) {
    // Bytes, not characters: 1000 characters weigh 1000 when kept as Latin-1 and 2000 when kept as
    // two-byte text.
    const size_t length = JS_GetStringLength(text);
    return JS::StringHasLatin1Chars(text) ? length : length * 2;
}

// A cell of another sort weighs 0, so an object put into the container counts only through the
// container's own memory.
size_t textBytes(JS::GCCellPtr cell) {
    return cell.is<JSString>() ? textBytes(&cell.as<JSString>()) : 0;
}

// An identity to compare, in the same form as the lister's cells. Numbers, booleans and undefined
// hold no cell and all give 0, so a change from 1 to 2 is not told apart.
uintptr_t cellOf(const JS::Value& value) {
    return value.isGCThing() ? JS::GCCellPtr(value).unsafeAsInteger() : 0;
}

bool byCell(const auto& a, const auto& b) {
    return a.cell < b.cell;
}

bool sameCell(const auto& a, const auto& b) {
    return a.cell == b.cell;
}

}  // namespace

ScriptContainerProbe::ScriptContainerProbe() = default;

ScriptContainerProbe::~ScriptContainerProbe() = default;

// Relies on _kind being set and on the caller having entered the object's realm. The result is
// compared as a whole with _state, so a field left at 0 on a failed read still gives a usable
// value.
ScriptContainerProbe::State ScriptContainerProbe::readState(JSContext* cx, JS::HandleObject object) const {
    State state;
    state.shape =
        reinterpret_cast<uintptr_t>(reinterpret_cast<const JS::shadow::Object*>(object.get())->shape);
    state.ownBytes = ScriptHeapCensus::ownBytes(cx, object);
    uint32_t length = 0;
    switch (_kind) {
        case Kind::Array:
            if (JS::GetArrayLength(cx, object, &length)) state.count = length;
            break;
        case Kind::Map:
            state.count = JS::MapSize(cx, object);
            break;
        case Kind::Set:
            state.count = JS::SetSize(cx, object);
            break;
        case Kind::Plain:
        // Neither has a length or size to read: count stays 0, and only the shape and own memory
        // tell of a change.
        case Kind::Opaque:
            break;
    }
    JS_ClearPendingException(cx);
    return state;
}

// Settles _kind and _resolves once. retake runs again on later growth but leaves both as they are,
// so they must be set before it is called.
void ScriptContainerProbe::take(JSContext* cx, ScriptChildLister& lister, JSObject* raw) {
    JS::RootedObject object(cx, raw);
    JSAutoRealm realm(cx, object);
    _kind = Kind::Opaque;
    bool is = false;
    const JSClass* clasp = JS::GetClass(object);
    // Asked before the other tests, so that a proxy stays Opaque whatever object it stands for.
    if (js::IsProxy(object)) {
        // Its traps would run script.
    } else if (JS::IsArrayObject(cx, object, &is) && is) {
        _kind = Kind::Array;
    } else if (JS::IsMapObject(cx, object, &is) && is) {
        _kind = Kind::Map;
    } else if (JS::IsSetObject(cx, object, &is) && is) {
        _kind = Kind::Set;
    } else if (!clasp->getEnumerate() &&
               (!clasp->getNewEnumerate() || clasp->getNewEnumerate() == JS_NewEnumerateStandardClasses)) {
        // The global's own listing adds the standard classes' names, and
        // resolves none of them.
        _kind = Kind::Plain;
    }
    _resolves = clasp->getResolve() != nullptr;
    JS_ClearPendingException(cx);
    retake(cx, lister, object);
}

// Starts a new baseline from nothing: what the former one listed or tracked is dropped, so a
// caller must work out the growth against _state before calling it.
void ScriptContainerProbe::retake(JSContext* cx, ScriptChildLister& lister, JS::HandleObject object) {
    _state = readState(cx, object);
    _large = _state.ownBytes > ScriptHeapTuning::SNAPSHOT_BYTES;
    _children.clear();
    _tracked.clear();
    _listed = UNLISTED;
    // A small container needs no tracked keys, since its whole child list is compared at each
    // look.
    if (!_large) {
        for (const JS::GCCellPtr child : lister.list(object))
            _children.push_back({child.unsafeAsInteger(), textBytes(child)});
        return;
    }
    // Between the two limits the child count is remembered, so that compareLarge can weigh only
    // what is listed after it.
    if (_state.ownBytes <= ScriptHeapTuning::LISTED_BYTES) _listed = lister.list(object).size();
    chooseKeys(cx, lister, object);
}

// The comparisons need the old _state beside the new one, so _state is replaced only once they are
// done. An empty result leaves the baseline alone, as it still holds.
std::optional<size_t> ScriptContainerProbe::look(JSContext* cx, ScriptChildLister& lister, JSObject* raw) {
    JS::RootedObject object(cx, raw);
    JSAutoRealm realm(cx, object);
    const State state = readState(cx, object);
    // Checked before compareChildren, which would list the container however large it has become.
    if (!_large && state.ownBytes > ScriptHeapTuning::LISTED_BYTES) {
        // Grown far past a snapshot's size in one part: weighed as a large
        // one that grew.
        size_t written = grownBy(_state.ownBytes, state.ownBytes);
        // New elements can be read by index without listing. For other kinds only the growth of
        // own memory is counted on this path.
        if (_kind == Kind::Array && state.count > _state.count)
            written += appendedTexts(cx, object, _state.count, state.count);
        retake(cx, lister, object);
        return written;
    }
    const std::optional<size_t> written =
        _large ? compareLarge(cx, lister, object, state) : compareChildren(lister, object, state);
    if (!written) return std::nullopt;
    // Grown past a snapshot's size, or back under it: taken as it is now.
    if ((state.ownBytes > ScriptHeapTuning::SNAPSHOT_BYTES) != _large) {
        // The baseline has the wrong form for the new size, so it is rebuilt: a child list gives
        // way to tracked keys, or the other way round.
        retake(cx, lister, object);
    } else {
        _state = state;
    }
    return written;
}

// Children are compared in listed order first, so merely moving them counts as a change, though
// one of 0 bytes. For example, own memory going from 400 to 480 bytes while a text of 600 gives
// way to one of 1000 yields 80 + 400 = 480.
std::optional<size_t> ScriptContainerProbe::compareChildren(ScriptChildLister& lister, JSObject* object,
                                                            const State& state) {
    const std::vector<JS::GCCellPtr>& now = lister.list(object);
    bool same = state == _state && now.size() == _children.size();
    for (size_t i = 0; same && i < now.size(); ++i) same = now[i].unsafeAsInteger() == _children[i].cell;
    if (same) return std::nullopt;
    _now.clear();
    for (const JS::GCCellPtr child : now) _now.push_back({child.unsafeAsInteger(), textBytes(child)});
    const size_t texts = textGrowth(_children, _now);
    // textGrowth has sorted the old list and dropped its duplicates, which does no harm as it is
    // replaced here. _now still has the listed order that the next comparison needs.
    _children.swap(_now);
    return grownBy(_state.ownBytes, state.ownBytes) + texts;
}

// Walks both lists side by side by cell, and nets what came against what went. With A of 100 and B
// of 50 before, and B and twice C of 130 after, C is added once (130), A is removed (100), and the
// result is 30.
size_t ScriptContainerProbe::textGrowth(std::vector<Child>& before, const std::vector<Child>& after) {
    // Sorted as a copy, because `after` becomes the next baseline and must keep its order.
    _sorted.assign(after.begin(), after.end());
    for (std::vector<Child>* list : {&before, &_sorted}) {
        // Both std::unique and the walk below need equal cells side by side and in rising order.
        std::sort(list->begin(), list->end(), byCell<Child, Child>);
        list->erase(std::unique(list->begin(), list->end(), sameCell<Child, Child>), list->end());
    }
    size_t added = 0, removed = 0;
    auto old = before.begin();
    for (const Child& child : _sorted) {
        // Old cells below the current one have no match in the new list, so they were removed.
        for (; old != before.end() && old->cell < child.cell; ++old) removed += old->textBytes;
        if (old != before.end() && old->cell == child.cell) {
            ++old;
        } else {
            added += child.textBytes;
        }
    }
    // Old cells above the last new one were removed too. When the new list is empty, that is all
    // of them.
    for (; old != before.end(); ++old) removed += old->textBytes;
    return grownBy(removed, added);
}

// Adds up three things: growth of own memory, growth under the tracked keys, and texts added at
// the end. Unlike textGrowth, it does not net one key against another: a key going from 1000 to
// 1500 bytes adds 500, even if another shrank by 500.
std::optional<size_t> ScriptContainerProbe::compareLarge(JSContext* cx, ScriptChildLister& lister,
                                                         JS::HandleObject object, const State& state) {
    const bool reshaped = !(state == _state);
    bool changed = reshaped;
    size_t written = grownBy(_state.ownBytes, state.ownBytes);
    for (TrackedKey& key : _tracked) {
        const Child now = readKey(cx, object, key);
        if (now.cell == key.value.cell) continue;
        changed = true;
        written += grownBy(key.value.textBytes, now.textBytes);
        // Kept even when the text shrank, so that the next look measures from what is there now.
        key.value = now;
    }
    if (!changed) return std::nullopt;
    // With the same shape, own size and count, nothing is taken to have been added, and the
    // tracked keys alone account for the change.
    if (!reshaped) return written;
    if (_kind == Kind::Array) {
        if (state.count > _state.count) written += appendedTexts(cx, object, _state.count, state.count);
        return written;
    }
    // What was added at its end: a Map's and Set's entries are listed in
    // the order they were added, an object's slots mostly so.
    if (state.ownBytes > ScriptHeapTuning::LISTED_BYTES) {
        // The old count is forgotten: were the container to shrink enough to be listed again, it
        // would be a stale place to start from.
        _listed = UNLISTED;
        return written;
    }
    const std::vector<JS::GCCellPtr>& now = lister.list(object);
    // With 500 children listed before and 503 now, those at 500 to 502 are weighed. Without an
    // earlier count this listing only sets one, and a list that got shorter adds nothing.
    if (_listed != UNLISTED)
        for (size_t i = _listed; i < now.size(); ++i) written += textBytes(now[i]);
    _listed = now.size();
    return written;
}

// An estimate when much was appended: the first elements are read and their average stands for the
// rest. If 100 of 1000 new elements were read and held 5050 bytes, the result is 50 * 1000 =
// 50000, the division rounding down. `to` must not be below `from`, which both callers check.
size_t ScriptContainerProbe::appendedTexts(JSContext* cx, JS::HandleObject array, uint64_t from,
                                           uint64_t to) const {
    const uint64_t appended = to - from;
    const uint64_t reads = std::min(appended, ScriptHeapTuning::APPENDED_READS);
    size_t bytes = 0;
    JS::RootedId id(cx);
    JS::RootedValue value(cx);
    // An integer property key holds no index above INT32_MAX, so the reading ends there.
    for (uint64_t index = from; index < from + reads && index <= INT32_MAX; ++index) {
        id = JS::PropertyKey::Int(static_cast<int32_t>(index));
        readOwn(cx, array, id, &value);
        if (value.isString()) bytes += textBytes(value.toString());
    }
    return reads == 0 ? 0 : bytes / reads * appended;
}

// chooseKeys sets exactly one of mapKey and id. A key that is gone, or fails to read, comes back
// as cell 0 with 0 bytes, so deleting a tracked text is seen as a change that wrote nothing.
ScriptContainerProbe::Child ScriptContainerProbe::readKey(JSContext* cx, JS::HandleObject object,
                                                          const TrackedKey& key) const {
    JS::RootedValue value(cx);
    if (key.mapKey) {
        if (!JS::MapGet(cx, object, key.mapKey->handle(), &value)) JS_ClearPendingException(cx);
    } else {
        JS::RootedId id(cx, key.id->get());
        readOwn(cx, object, id, &value);
    }
    return {cellOf(value), value.isString() ? textBytes(value.toString()) : 0};
}

void ScriptContainerProbe::readOwn(JSContext* cx, JS::HandleObject object, JS::HandleId id,
                                   JS::MutableHandleValue value) const {
    value.setUndefined();
    // A class that resolves properties as they are looked up is asked only
    // for those it has already.
    bool has = true;
    // Asking such a class for a missing property would make it define one, and the probe would
    // change the object it measures.
    if (_resolves && (!JS_AlreadyHasOwnPropertyById(cx, object, id, &has) || !has)) {
        JS_ClearPendingException(cx);
        return;
    }
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    if (!JS_GetOwnPropertyDescriptorById(cx, object, id, &descriptor)) {
        JS_ClearPendingException(cx);
        return;
    }
    // An accessor is left as undefined: its value could only be had by calling the getter, which
    // is script.
    if (descriptor.isSome() && descriptor->isDataDescriptor()) value.set(descriptor->value());
}

// Fills _tracked, which retake has just emptied. Sets and Opaque objects match no branch and get
// no tracked keys.
void ScriptContainerProbe::chooseKeys(JSContext* cx, ScriptChildLister& lister, JS::HandleObject object) {
    // The keys read, and the texts found under them.
    JS::RootedIdVector ids(cx);
    // Candidates refer to keys by index into these vectors, which keep the keys alive while
    // further reads may collect garbage.
    JS::RootedValueVector mapKeys(cx);
    std::vector<Candidate> found;
    if (_kind == Kind::Array) {
        const uint64_t length = std::min<uint64_t>(_state.count, uint64_t{INT32_MAX} + 1);
        for (uint64_t index = 0; index < length; ++index) {
            // Jumps from the first half of the allowance to the last. With a KEY_SCAN of 100 and a
            // length of 1000, indices 0 to 49 and 950 to 999 are read.
            if (index == ScriptHeapTuning::KEY_SCAN / 2 && length > ScriptHeapTuning::KEY_SCAN)
                index = length - ScriptHeapTuning::KEY_SCAN / 2;
            if (!ids.append(JS::PropertyKey::Int(static_cast<int32_t>(index)))) break;
        }
        scanKeys(cx, object, ids, found);
    } else if (_kind == Kind::Plain && _state.ownBytes <= ScriptHeapTuning::LISTED_BYTES) {
        JS::RootedIdVector all(cx);
        // Takes in non-enumerable and symbol keys, since a large text may sit under either.
        if (js::GetPropertyKeys(cx, object, JSITER_OWNONLY | JSITER_HIDDEN | JSITER_SYMBOLS, &all)) {
            for (size_t i = 0; i < all.length(); ++i) {
                if (i == ScriptHeapTuning::KEY_SCAN / 2 && all.length() > ScriptHeapTuning::KEY_SCAN)
                    i = all.length() - ScriptHeapTuning::KEY_SCAN / 2;
                if (!ids.append(all[i])) break;
            }
        }
        JS_ClearPendingException(cx);
        scanKeys(cx, object, ids, found);
    } else if (_kind == Kind::Map && _state.ownBytes <= ScriptHeapTuning::LISTED_BYTES) {
        scanMap(cx, lister, object, &mapKeys, found);
    }
    // Largest first, so that the limit below drops the smallest. Each candidate carries its key's
    // index, which sorting does not disturb.
    std::sort(found.begin(), found.end(),
              [](const Candidate& a, const Candidate& b) { return a.value.textBytes > b.value.textBytes; });
    for (size_t i = 0; i < found.size() && i < ScriptHeapTuning::TRACKED_KEYS; ++i) {
        TrackedKey key;
        if (_kind == Kind::Map) {
            // The rooted vectors end with this call, while the tracked key must last until later
            // looks.
            key.mapKey = std::make_unique<ScriptHeapValue>(mapKeys[found[i].index]);
        } else {
            key.id = std::make_unique<ScriptHeap<JS::PropertyKey>>(ids[found[i].index]);
        }
        key.value = found[i].value;
        _tracked.push_back(std::move(key));
    }
}

// The index stored with a candidate is its place in `ids`, so the caller must look it up in that
// same vector.
void ScriptContainerProbe::scanKeys(JSContext* cx, JS::HandleObject object, JS::HandleIdVector ids,
                                    std::vector<Candidate>& found) const {
    JS::RootedValue value(cx);
    for (size_t i = 0; i < ids.length(); ++i) {
        readOwn(cx, object, ids[i], &value);
        if (!value.isString()) continue;
        const size_t bytes = textBytes(value.toString());
        if (bytes >= ScriptHeapTuning::MIN_TRACKED_BYTES) found.push_back({{cellOf(value), bytes}, i});
    }
}

void ScriptContainerProbe::scanMap(JSContext* cx, ScriptChildLister& lister, JS::HandleObject map,
                                   JS::MutableHandleValueVector keys, std::vector<Candidate>& found) const {
    // An entry is listed as its key, then its value, each where it is a
    // cell: a large text's key is the cell before it, if that is its key.
    // A Map keeps its texts' keys as atoms: asked for another text, it
    // would make one.
    struct Pair {
        Child value;
        JS::GCCellPtr key;
    };
    std::vector<Pair> pairs;
    const std::vector<JS::GCCellPtr>& children = lister.list(map);
    // Starts at 1, because a value needs a cell before it to be its key.
    for (size_t i = 1; i < children.size(); ++i) {
        const size_t bytes = textBytes(children[i]);
        const JS::GCCellPtr key = children[i - 1];
        if (bytes < ScriptHeapTuning::MIN_TRACKED_BYTES || !(key.is<JSString>() || key.is<JS::Symbol>()) ||
            !JS::IsAtomsZone(JS::GetGCThingZone(key)))
            continue;
        pairs.push_back({{children[i].unsafeAsInteger(), bytes}, key});
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& a, const Pair& b) { return a.value.textBytes > b.value.textBytes; });
    // The map holds every key listed, and reading it runs no script.
    JS::RootedValue key(cx), value(cx);
    // The largest texts are tried first, and reading stops once enough keys have proved right.
    for (size_t i = 0; i < pairs.size() && found.size() < ScriptHeapTuning::TRACKED_KEYS; ++i) {
        key = pairs[i].key.is<JSString>() ? JS::StringValue(&pairs[i].key.as<JSString>())
                                          : JS::SymbolValue(&pairs[i].key.as<JS::Symbol>());
        if (!JS::MapGet(cx, map, key, &value)) {
            JS_ClearPendingException(cx);
            continue;
        }
        // The pairing above is a guess, because a number key is no cell and is not listed. For "a"
        // holding T1 and 5 holding T2, the list is "a", T1, T2, so T1 passes for T2's key. Asking
        // the map for T1 does not give T2, and the pair is dropped.
        if (cellOf(value) != pairs[i].value.cell || !keys.append(key)) continue;
        found.push_back({pairs[i].value, keys.length() - 1});
    }
}

}  // namespace engine
