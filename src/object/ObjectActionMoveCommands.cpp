// ObjectAction: object move and push-pull commands, and the direction moves.
//
// Not built yet: each executor does nothing and answers finished.

#include "object/ObjectAction.h"

namespace zerv {

void ObjectAction::execActionObjectMove(data::ObjectCommandData*) {}
bool ObjectAction::execActionObjectPushPull(data::ObjectCommandData*) { return false; }
void ObjectAction::execActionDirectionMove(data::ObjectCommandData*) {}
void ObjectAction::execActionForthBackMoveTurn(data::ObjectCommandData*) {}
void ObjectAction::execActionDisplayDirectionMove(data::ObjectCommandData*) {}

}  // namespace zerv
