#pragma once

#include <cstdint>
#include <string>

#include "data/JsonReader.h"

namespace zerv::data {

// The script text of a command read from the project file: the string member
// key of in. A member that is absent or not a string reads as empty text,
// with a warning naming the command kind `what` and the command id.
std::string readScriptText(const JsonReader& in, const char* key, const char* what, uint32_t commandId);

}  // namespace zerv::data
