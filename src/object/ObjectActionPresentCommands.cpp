// ObjectAction: sound, text, effect, movie, image and particle commands; menu show and hide.
//
// Not built yet: each executor does nothing and answers finished.

#include "object/ObjectAction.h"

namespace zerv {

void ObjectAction::execActionSoundPlay(data::ObjectCommandData*) {}
void ObjectAction::execActionMessageShow(data::ObjectCommandData*) {}
void ObjectAction::execActionScrollMessageShow(data::ObjectCommandData*) {}
void ObjectAction::execActionEffectShow(data::ObjectCommandData*) {}
void ObjectAction::execActionMovieShow(data::ObjectCommandData*) {}
void ObjectAction::execActionImageShow(data::ObjectCommandData*) {}
void ObjectAction::execActionParticleShow(data::ObjectCommandData*) {}
void ObjectAction::execActionEffectRemove(data::ObjectCommandData*) {}
void ObjectAction::execActionParticleRemove(data::ObjectCommandData*) {}
void ObjectAction::execActionSoundStop(data::ObjectCommandData*) {}
void ObjectAction::execActionMenuShow(data::ObjectCommandData*) {}
void ObjectAction::execActionMenuHide(data::ObjectCommandData*) {}
void ObjectAction::execActionSoundPositionRemember(data::ObjectCommandData*) {}

}  // namespace zerv
