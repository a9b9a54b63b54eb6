/*
 * Holds four switches and a memo in a reference-counted record that starts out all false and empty
 * until init reads the JSON. The setters change only this object in memory; nothing here writes
 * back to JSON.
 */
#pragma once

#include <rapidjson/fwd.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The editor's display settings of the project's action programs, kept as
// read. ObjectActionProgramSettingsData has the same layout and reading.
class ActionProgramSettingData : public engine::Ref {
public:
    static engine::RefPtr<ActionProgramSettingData> create(const rapidjson::Value& json);

    bool getAutoApart() const { return _autoApart; }
    bool getGridShow() const { return _gridShow; }
    bool getGridMagnet() const { return _gridMagnet; }
    bool getActionIconHide() const { return _actionIconHide; }
    // The reference is tied to this record and shows the new text after setMemo.
    const std::string& getMemo() const { return _memo; }
    void setAutoApart(bool value) { _autoApart = value; }
    void setGridShow(bool value) { _gridShow = value; }
    void setGridMagnet(bool value) { _gridMagnet = value; }
    void setActionIconHide(bool value) { _actionIconHide = value; }
    void setMemo(std::string memo) { _memo = std::move(memo); }

protected:
    // Protected, so outside code has to go through create, while a subclass can still reach init.
    ActionProgramSettingData() = default;
    bool init(const rapidjson::Value& json);

private:
    bool _autoApart = false;
    bool _gridShow = false;
    bool _gridMagnet = false;
    bool _actionIconHide = false;
    std::string _memo;
};

}  // namespace zerv::data
