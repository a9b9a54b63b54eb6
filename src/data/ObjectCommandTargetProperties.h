#pragma once

#include <js/TypeDecls.h>

// Script properties that several command kinds read with a fallback to the
// older property names that scripts may still use.
namespace zerv::data {

// The property groupName when it is not undefined (integer reader);
// otherwise the integer property typeName, which counts groups from 1, minus
// 1. The destination keeps its value when neither is readable. True when it
// wrote the destination.
bool readObjectGroup(JSContext* cx, JS::HandleObject object, const char* groupName, const char* typeName,
                     int* out);

// "targetObjectGroup", or else "targetObjectType" counted from 1.
bool readTargetObjectGroup(JSContext* cx, JS::HandleObject object, int* out);

// A group mask from two flags that say whether a group takes part: bit 0 is
// set when the flag playerName is readable and false, bit 1 when enemyName
// is.
int groupMaskOfFalseFlags(JSContext* cx, JS::HandleObject object, const char* playerName,
                          const char* enemyName);

// "excludeObjectGroupBit" when it is not undefined (integer reader; the
// destination keeps its value when that is not readable); otherwise the
// groups whose "playerObject" or "enemyObject" flag is false.
void readExcludeObjectGroupBit(JSContext* cx, JS::HandleObject object, int* out);

// Whether the property is present with a value other than undefined.
bool hasJsProperty(JSContext* cx, JS::HandleObject object, const char* name);

}  // namespace zerv::data
