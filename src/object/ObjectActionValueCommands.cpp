// ObjectAction: switch, variable, game speed, scene end and timer commands.
//
// Not built yet: each executor does nothing and answers finished.

#include "object/ObjectAction.h"

namespace zerv {

void ObjectAction::execActionSwitchVariableChange(data::ObjectCommandData*) {}
void ObjectAction::execActionSwitchVariableReset(data::ObjectCommandData*) {}
void ObjectAction::execActionGameSpeedChange(data::ObjectCommandData*) {}
void ObjectAction::execActionSceneTerminate(data::ObjectCommandData*) {}
void ObjectAction::execActionTimer(data::ObjectCommandData*) {}

}  // namespace zerv
