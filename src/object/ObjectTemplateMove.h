#pragma once

#include "data/ObjectCommandTemplateMoveData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The template move an object runs (a move pattern given by a command).
//
// Not built yet: it moves nothing (update does nothing); it only keeps the
// running command, which the physics contact rules read.
class ObjectTemplateMove : public engine::Ref {
public:
    static engine::RefPtr<ObjectTemplateMove> create(Object* object);
    ~ObjectTemplateMove() override;

    // Advances the running move by dt.
    virtual void update(float dt);
    // Starts the move a template-move command describes (for now: keeps
    // the command as the running one).
    virtual void start(data::ObjectCommandTemplateMoveData* command);

    // The running template-move command; null when none runs.
    virtual data::ObjectCommandTemplateMoveData* getObjCommand() const;
    virtual void setObjCommand(data::ObjectCommandTemplateMoveData* command);

protected:
    explicit ObjectTemplateMove(Object* object) : _object(object) {}

private:
    Object* _object;  // the owner, not retained
    engine::RefPtr<data::ObjectCommandTemplateMoveData> _objCommand;
};

}  // namespace zerv
