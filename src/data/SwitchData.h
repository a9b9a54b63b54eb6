#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/FolderTree.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The definition of a boolean switch: common ones from the project's
// "switchList", an object's own ones, and the built-in ones the play state
// makes from values. An editor folder carries only id, name and children.
class SwitchData : public engine::Ref {
public:
    static engine::RefPtr<SwitchData> create(const rapidjson::Value& json);
    // Never a folder.
    static engine::RefPtr<SwitchData> create(uint32_t id, const std::string& name, bool initialValue,
                                             bool toBeSaved, const std::string& memo);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    bool getInitialValue() const { return _initialValue; }
    void setInitialValue(bool value) { _initialValue = value; }
    // A save slot keeps the run-time value only when true, else the initial one.
    bool getToBeSaved() const { return _toBeSaved; }
    void setToBeSaved(bool value) { _toBeSaved = value; }
    const std::string& getMemo() const { return _memo; }
    void setMemo(std::string memo) { _memo = std::move(memo); }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<SwitchData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<SwitchData>> children) { _children = std::move(children); }

private:
    SwitchData() = default;
    bool init(uint32_t id, const std::string& name, bool initialValue, bool toBeSaved,
              const std::string& memo);
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    bool _initialValue = false;
    bool _toBeSaved = false;
    std::string _memo;
    bool _folder = false;
    std::unique_ptr<IdTable<SwitchData>> _children;
};

}  // namespace zerv::data
