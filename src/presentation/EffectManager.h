#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {
class Object;
}

// The effect animations shown over the running scene: updated once a frame
// by the scene; its effect list and its list of layers whose effects are
// switched off are emptied when the scene ends. Made on the first getInstance, released by purge.
//
// Not built yet: no effect is ever made, so the effect list stays empty;
// update and removeEffectAll do nothing.
class EffectManager : public engine::Ref {
public:
    static EffectManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~EffectManager() override;

    // Advances every effect animation by dt.
    virtual void update(float dt);
    // Ends the effect animations shown at the object; with remove they go
    // at once.
    virtual void removeEffectAll(zerv::Object* object, bool remove);

    std::vector<engine::RefPtr<engine::Node>>& getEffectList() { return _effectList; }
    std::vector<int>& getDisabledLayerIdList() { return _disabledLayerIdList; }

protected:
    EffectManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<EffectManager> manager);

private:
    std::vector<engine::RefPtr<engine::Node>> _effectList;
    std::vector<int> _disabledLayerIdList;
};
