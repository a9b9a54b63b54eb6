#pragma once

#include <cstddef>

#include <jsapi.h>

namespace engine {

// Guards on the engine's built-ins that neither look for the engine's
// interrupts nor meet the collected heap's limit in time on hostile input,
// so that a call running inside one is held to its budgets like any other.
//
// JSON.parse keeps a frame of its own outside the collected heap for every
// open array or object, and looks for no interrupt: a text nested millions
// deep would take gigabytes and minutes before the heap's limit failed it.
// The guarded JSON.parse reads the text's nesting first (a pass over at most
// MAX_JSON_DEPTH + 1 open brackets more than the text has closed) and stops
// the call when it is deeper than MAX_JSON_DEPTH, five times deeper than the
// engine's JSON.stringify writes; any other text goes to the engine's own
// JSON.parse, converted to a string once.
constexpr size_t MAX_JSON_DEPTH = 10000;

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
