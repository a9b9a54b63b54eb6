// ObjectAction: object lock, action execution, layer switches, script, file load and plugin commands.
//
// Not built yet: each executor does nothing and answers finished.

#include "object/ObjectAction.h"

namespace zerv {

bool ObjectAction::execActionObjectLock(data::ObjectCommandData*) { return false; }
bool ObjectAction::execActionActionExec(data::ObjectCommandData*) { return false; }
void ObjectAction::execActionLayerHide(data::ObjectCommandData*) {}
void ObjectAction::execActionLayerShow(data::ObjectCommandData*) {}
void ObjectAction::execActionLayerDisable(data::ObjectCommandData*) {}
void ObjectAction::execActionLayerEnable(data::ObjectCommandData*) {}
int ObjectAction::execActionScriptEvaluate(data::ObjectCommandData*) { return Finished; }
void ObjectAction::execActionFileLoad(data::ObjectCommandData*) {}
int ObjectAction::execActionCustom(data::ObjectCommandData*) { return Finished; }

}  // namespace zerv
