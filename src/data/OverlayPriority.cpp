/*
 * Reads overlay placement from a project file or a script object into the caller's two variables;
 * both forms fall back to one shared rule for the older flag.
 */
#include "data/OverlayPriority.h"

#include <jsapi.h>

#include "script/ScriptProperty.h"

namespace zerv::data {
namespace {

// Media leave priority untouched: a true flag gives type 1 with priority as read.
void applyMostFront(OverlayPriorityFamily family, bool mostFront, bool& priority, int& priorityType) {
    if (family == OverlayPriorityFamily::Message) {
        priority = mostFront;
        priorityType = 1;
    } else {
        priorityType = mostFront ? 1 : 0;
    }
}

}  // namespace

void readOverlayPriority(const JsonReader& in, OverlayPriorityFamily family, bool& priority,
                         int& priorityType) {
    priority =
        family == OverlayPriorityFamily::Message ? in.getBool("priority", priority) : in.getBool("priority");
    if (in.has("priorityType")) {
        priorityType = in.getInt(NumberKind::Selector, "priorityType");
        return;
    }
    // For messages this overwrites the priority read above: with neither key present, priority
    // ends false and the type 1.
    applyMostFront(family, in.getBool("priorityMostFront"), priority, priorityType);
}

void readOverlayPriority(JSContext* cx, JS::HandleObject object, OverlayPriorityFamily family, bool& priority,
                         int& priorityType) {
    getJsPropertyBool(cx, object, "priority", &priority);
    if (getJsPropertyInt(cx, object, "priorityType", &priorityType)) return;
    // Unlike the file form, an unreadable flag changes nothing here, so the caller's defaults
    // survive.
    bool mostFront = false;
    if (getJsPropertyBool(cx, object, "priorityMostFront", &mostFront))
        applyMostFront(family, mostFront, priority, priorityType);
}

}  // namespace zerv::data
