#pragma once

#include <js/TypeDecls.h>

#include "data/JsonReader.h"

namespace zerv::data {

// Where a command that opens a message, movie or image places it: priority
// false keeps it on the executing object; priority true places it by
// priorityType (0 the scene's top-most layer, 1 above layer 1, 2 the menu
// layer). Older files and scripts give only the flag "priorityMostFront",
// which the two command families read differently:
//   messages (text and scrolling text): the flag becomes priority, and
//   priorityType becomes 1;
//   media (movies and images): priority stays, and priorityType becomes 1
//   when the flag is true and 0 when it is false.
enum class OverlayPriorityFamily { Message, Media };

// The project file's form. For messages "priority" is optional (priority
// keeps its value when absent), for media it is read always; then
// "priorityType" when present, else the "priorityMostFront" rule (the flag
// read as false when absent).
void readOverlayPriority(const JsonReader& in, OverlayPriorityFamily family, bool& priority,
                         int& priorityType);

// The script object's form: "priority" when readable; "priorityType" when
// readable, else "priorityMostFront" when readable by the family's rule.
// The caller sets the defaults first.
void readOverlayPriority(JSContext* cx, JS::HandleObject object, OverlayPriorityFamily family, bool& priority,
                         int& priorityType);

}  // namespace zerv::data
