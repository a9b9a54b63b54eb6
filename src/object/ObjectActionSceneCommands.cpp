// ObjectAction: layer move, attack, disappear and disable commands; filter and screen effects, gravity, rotation, camera and shake.
//
// Not built yet: each executor does nothing and answers finished.

#include "object/ObjectAction.h"

namespace zerv {

void ObjectAction::execActionLayerMove(data::ObjectCommandData*) {}
void ObjectAction::execActionAttackSetting(data::ObjectCommandData*) {}
void ObjectAction::execActionDisappear(data::ObjectCommandData*) {}
void ObjectAction::execActionDisappearObjectRecover(data::ObjectCommandData*) {}
void ObjectAction::execActionDisable(data::ObjectCommandData*) {}
void ObjectAction::execActionDisableObjectEnable(data::ObjectCommandData*) {}
void ObjectAction::execActionObjectFilterEffect(data::ObjectCommandData*) {}
void ObjectAction::execActionObjectFilterEffectRemove(data::ObjectCommandData*) {}
void ObjectAction::execActionSceneEffect(data::ObjectCommandData*) {}
void ObjectAction::execActionSceneEffectRemove(data::ObjectCommandData*) {}
void ObjectAction::execActionSceneGravityChange(data::ObjectCommandData*) {}
void ObjectAction::execActionSceneRotateFlip(data::ObjectCommandData*) {}
void ObjectAction::execActionCameraAreaChange(data::ObjectCommandData*) {}
void ObjectAction::execActionSceneShake(data::ObjectCommandData*) {}

}  // namespace zerv
