#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The menu's view of one gamepad slot (ids 0 to 15): the device's name while
// it is connected, the name the settings page shows for it, and a list the
// page keeps for the device. refresh follows connections and disconnections
// once a frame.
class DebugDeviceController : public engine::Ref {
public:
    static engine::RefPtr<DebugDeviceController> create(int id);
    ~DebugDeviceController() override;

    // Stores the id; sets up when the pad is connected.
    virtual bool init(int id);

    virtual int getId() const { return _id; }
    virtual void setId(int id) { _id = id; }
    // Unset while no pad is connected in the slot.
    virtual const std::optional<std::string>& getDeviceName() const { return _deviceName; }
    virtual void setDeviceName(std::optional<std::string> name) { _deviceName = std::move(name); }
    // "Controller 01" for an Xbox 360 pad, "Controller 02" for a Wireless
    // Controller, else the device name; kept after a disconnection.
    virtual const std::optional<std::string>& getDisplayName() const { return _displayName; }
    virtual void setDisplayName(std::optional<std::string> name) { _displayName = std::move(name); }
    virtual const std::optional<std::vector<int>>& getList() const { return _list; }
    virtual void setList(std::optional<std::vector<int>> list) { _list = std::move(list); }

    // Whether the raw input has a pad under the id and it is connected.
    bool isConnected() const;
    // Takes the pad's names, unless the device name is set already.
    void setup();
    // Connected: setup. Otherwise a device that was there is forgotten
    // (device name and list unset; the display name stays).
    void refresh();

protected:
    DebugDeviceController() = default;

private:
    int _id = -1;
    std::optional<std::string> _deviceName;
    std::optional<std::string> _displayName;
    std::optional<std::vector<int>> _list;
};

}  // namespace zerv
