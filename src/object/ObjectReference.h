#pragma once

// How switch and variable commands and conditions name the objects whose
// values they read or write.
namespace zerv::objectref {

// The object setting: the project's common values, the owner, the objects
// the owner locked, the owner's parent (ids above 0 name a definition).
constexpr int REF_COMMON = 0;
constexpr int REF_SELF = -2;
constexpr int REF_LOCKED = -5;
constexpr int REF_PARENT = -7;
// The qualifier of a definition id: its single instance or every instance
// (0 and above: that instance id).
constexpr int QUALIFIER_SINGLE = -1;
constexpr int QUALIFIER_EVERY = -2;
// Owners are looked up on scene and menu layers alike.
constexpr int BOTH_LAYER_KINDS = 2;

}  // namespace zerv::objectref
