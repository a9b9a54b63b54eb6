#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One switch or variable that the reset command sets back to its initial
// value; the reset command names it as its nested SwitchVariableData.
class SwitchVariableResetEntry : public engine::Ref {
public:
    // Reads "swtch", "objectId" and "itemId" (absent read as false and 0).
    static engine::RefPtr<SwitchVariableResetEntry> create(const rapidjson::Value& json);
    // Reads the same properties over the defaults switch, object -1, item -1.
    static engine::RefPtr<SwitchVariableResetEntry> create(JSContext* cx, JS::HandleObject object);

    // True for a switch, false for a variable.
    bool getSwtch() const { return _swtch; }
    void setSwtch(bool swtch) { _swtch = swtch; }
    // 0 the project-wide switches and variables, else the object whose own
    // switch or variable is meant.
    int getObjectId() const { return _objectId; }
    void setObjectId(int id) { _objectId = id; }
    // The switch or variable id.
    int getItemId() const { return _itemId; }
    void setItemId(int id) { _itemId = id; }

private:
    SwitchVariableResetEntry() = default;
    bool init(const rapidjson::Value& json);
    bool init(JSContext* cx, JS::HandleObject object);

    bool _swtch = false;
    int _objectId = 0;
    int _itemId = 0;
};

}  // namespace zerv::data
