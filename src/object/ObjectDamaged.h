#pragma once

#include "data/ObjectDamagedSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The damaged state of one damage setting of an object: what a hit that
// the setting applies to does to it, and for how long.
//
// Not built yet: it keeps its object and setting; no damage is applied and
// the state never starts.
class ObjectDamaged : public engine::Ref {
public:
    // Null without an object or setting.
    static engine::RefPtr<ObjectDamaged> create(Object* object, data::ObjectDamagedSettingData* setting);

    virtual data::ObjectDamagedSettingData* getDamagedSettingData() const { return _setting.get(); }
    virtual void setDamagedSettingData(data::ObjectDamagedSettingData* setting) { _setting = setting; }
    // The state is running.
    virtual bool isActive() const { return false; }

protected:
    ObjectDamaged() = default;
    virtual bool init(Object* object, data::ObjectDamagedSettingData* setting);

    Object* getObject() const { return _object; }

private:
    Object* _object = nullptr;  // the owner, not retained
    engine::RefPtr<data::ObjectDamagedSettingData> _setting;
};

}  // namespace zerv
