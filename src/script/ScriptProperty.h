#pragma once

#include <string>

#include <js/TypeDecls.h>

// Readers with which records built from a script object take their
// parameters. Each reader fetches one named property (a missing property, a
// null object or a property read that throws all read as undefined) and
// converts it; it returns true when it wrote the destination and false when
// it left it untouched, so the caller keeps its default:
//
//   int speed = 100;
//   getJsPropertyInt(cx, object, "speed", &speed);
//
//   reader               undefined   boolean  int32     double         null   other kinds
//   getJsPropertyBool    untouched   value    not 0     not 0          false  untouched
//   getJsPropertyInt     untouched   0 or 1   value     toward zero    0      untouched
//   getJsPropertyDouble  untouched   0 or 1   value     value          0      untouched
//
// The readers enter the object's realm themselves. Main thread only.
namespace zerv {

// The property `name` of object; undefined when object is null, the
// property is missing, or reading it throws (the exception is reported to
// the script host's error lines and cleared).
bool getJsProperty(JSContext* cx, JS::HandleObject object, const char* name, JS::MutableHandleValue out);

bool getJsPropertyBool(JSContext* cx, JS::HandleObject object, const char* name, bool* out);
bool getJsPropertyInt(JSContext* cx, JS::HandleObject object, const char* name, int* out);
bool getJsPropertyDouble(JSContext* cx, JS::HandleObject object, const char* name, double* out);

// Reads the property "assignScript" as script text: a string as its UTF-8
// text, a number in the script's own text form (2.5 gives "2.5"), a boolean
// as "true" or "false", null as the empty text. Undefined, objects and
// other kinds leave out untouched and give false: turning an object into
// text would run its own script code.
bool getJsAssignScript(JSContext* cx, JS::HandleObject object, std::string* out);

bool jsvalIsUndefined(JS::HandleValue value);
bool jsvalIsNull(JS::HandleValue value);
// A number as an integer: an int32 unchanged, a double truncated toward
// zero (NaN and doubles beyond the 32-bit range give INT32_MIN, which matches
// no id); any other value gives 0.
int jsValueToInt(JS::HandleValue value);

}  // namespace zerv
