#include "object/ObjectTemplateMove.h"

namespace zerv {

engine::RefPtr<ObjectTemplateMove> ObjectTemplateMove::create(Object* object) {
    return engine::RefPtr<ObjectTemplateMove>(new ObjectTemplateMove(object));
}

ObjectTemplateMove::~ObjectTemplateMove() = default;

void ObjectTemplateMove::update(float) {}

void ObjectTemplateMove::start(data::ObjectCommandTemplateMoveData* command) {
    setObjCommand(command);
}

data::ObjectCommandTemplateMoveData* ObjectTemplateMove::getObjCommand() const {
    return _objCommand.get();
}

void ObjectTemplateMove::setObjCommand(data::ObjectCommandTemplateMoveData* command) {
    _objCommand = command;
}

}  // namespace zerv
