#pragma once

#include <rapidjson/fwd.h>

#include <vector>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "data/SwitchVariableResetEntry.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Resets a list of switches and variables to their initial values.
class ObjectCommandSwitchVariableResetData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SwitchVariableReset;

    // One switch or variable of the list.
    using SwitchVariableData = SwitchVariableResetEntry;
    using SwitchVariableList = std::vector<engine::RefPtr<SwitchVariableData>>;

    static engine::RefPtr<ObjectCommandSwitchVariableResetData> create(const rapidjson::Value& json);
    // From a script array of entry objects; null when the object is not an
    // array.
    static engine::RefPtr<ObjectCommandSwitchVariableResetData> create(JSContext* cx,
                                                                       JS::HandleObject object);

    // Reads the array "switchVariableReset", one entry per element in order.
    // A missing array gives an empty list; a value that is not an array, and
    // elements that are not objects, are left out with a warning.
    bool init(const rapidjson::Value& json) override;

    // The switches and variables to reset, in file order; never holds null.
    const SwitchVariableList& getSwitchVariableResetList() const { return _switchVariableResetList; }
    void setSwitchVariableResetList(SwitchVariableList list) { _switchVariableResetList = std::move(list); }

private:
    ObjectCommandSwitchVariableResetData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    SwitchVariableList _switchVariableResetList;
};

}  // namespace zerv::data
