#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One row of the input mapping: the inputs that feed one operation key, per
// kind of device. The input subsystem gives the numbers their meaning; a
// pcInput of 32 or more is a keyboard key, held here in the runtime coding
// and converted to and from the file coding when read and written (see
// KeyCodeTable).
class InputMapping : public engine::Ref {
public:
    // Reads the row (see deserialize).
    static engine::RefPtr<InputMapping> create(const rapidjson::Value& json);
    // A row of the settings file, which is outside input: null, with what is
    // wrong in *problem, unless it is an object holding all seven members
    // with their types ("id" an unsigned integer, "system" a boolean, the
    // others integers).
    static engine::RefPtr<InputMapping> createChecked(const rapidjson::Value& json, std::string* problem);
    // A copy; null when other is null.
    static engine::RefPtr<InputMapping> create(const InputMapping* other);

    void copy(const InputMapping& other);
    bool operator==(const InputMapping& other) const;

    // {"id", "system", "keyId", "custom1Input", "custom2Input", "diInput",
    // "pcInput"}, with pcInput in the file coding.
    rapidjson::Value serialize(rapidjson::Document::AllocatorType& allocator) const;
    // Reads the same members (absent ones as 0 / false), converting pcInput
    // to the runtime coding.
    bool deserialize(const rapidjson::Value& json);

    // The row's id, its key in the mapping table.
    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    bool getSystem() const { return _system; }
    void setSystem(bool system) { _system = system; }
    // The operation key this row feeds.
    int getKeyId() const { return _keyId; }
    void setKeyId(int id) { _keyId = id; }
    // Input on a pad whose name contains "Xbox 360 Controller".
    int getCustom1Input() const { return _custom1Input; }
    void setCustom1Input(int input) { _custom1Input = input; }
    // Input on a pad whose name contains "Wireless Controller".
    int getCustom2Input() const { return _custom2Input; }
    void setCustom2Input(int input) { _custom2Input = input; }
    // Input on any other pad.
    int getDiInput() const { return _diInput; }
    void setDiInput(int input) { _diInput = input; }
    // Keyboard or mouse input.
    int getPcInput() const { return _pcInput; }
    void setPcInput(int input) { _pcInput = input; }

private:
    InputMapping() = default;

    uint32_t _id = 0;
    bool _system = false;
    int _keyId = 0;
    int _custom1Input = 0;
    int _custom2Input = 0;
    int _diInput = 0;
    int _pcInput = 0;
};

}  // namespace zerv::data
