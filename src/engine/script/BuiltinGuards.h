#pragma once

#include <cstddef>

#include <jsapi.h>

namespace engine {

// Guards on the engine's built-ins that neither look for the engine's
// interrupts nor meet the collected heap's limit in time on hostile input,
// so that a call running inside one is held to its budgets like any other.
//
// JSON.parse looks for no interrupt. It keeps a frame of its own outside
// the collected heap for every open array or object: a text nested millions
// deep would take gigabytes and minutes before the heap's limit failed it.
// And a text that makes tens of millions of objects keeps it at work for
// tens of seconds, which no look can stop.
//
// The guarded JSON.parse reads the text first, in one pass, and refuses it
// when it is nested deeper than MAX_JSON_DEPTH, five times deeper than the
// engine's JSON.stringify writes; when it makes more than MAX_JSON_CELLS
// arrays, objects and strings (each a cell of the collected heap), which
// the engine parses in a few seconds of processor time; and when their
// least size (a cell for each, a slot for each value) does not fit the room
// left under the heap's limits as they stand after a collection (what the
// owners turned off hold counted against them, not against the text).
// Nothing is made before the refusal, so the call is not stopped: one line
// names the caller's file and line, and a RangeError saying what was
// refused is thrown, which the script may catch and go on from. Any other
// text goes to the engine's own JSON.parse, converted to a string once. A
// parse that then fills the collected heap fails where it fills it with an
// out-of-memory error the script may catch: what it made is garbage, so it
// is not stopped for it. One that runs past the budget is stopped as any
// other call is.
constexpr size_t MAX_JSON_DEPTH = 10000;
constexpr size_t MAX_JSON_CELLS = size_t{4} << 20;

// The engine's JSON.parse also keeps the values of the arrays and objects it
// has open on a stack of its own, which every collection of the nursery (the
// young objects) traces whole: the parse of a long array costs the square of
// its length (a flat array of 40 million objects, filling the collected
// heap: ten minutes). A text of at least JSON_TENURED_LENGTH characters is
// parsed with the nursery off, its values made in the collected heap
// straight away, whose collections come only as it grows.
constexpr size_t JSON_TENURED_LENGTH = size_t{1} << 20;

// Installs the guards on the global's standard classes.
bool installBuiltinGuards(JSContext* cx, JS::HandleObject global);

}  // namespace engine
