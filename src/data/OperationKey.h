#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A logical button of the game (A, B, the directions, OK, CANCEL and the
// project's own keys) that link conditions and scripts ask about.
class OperationKey : public engine::Ref {
public:
    static engine::RefPtr<OperationKey> create(uint32_t id, std::string name);
    // A copy; null when other is null.
    static engine::RefPtr<OperationKey> create(const OperationKey* other);
    // {"id", "name"}.
    static engine::RefPtr<OperationKey> create(const rapidjson::Value& json);

    void copy(const OperationKey& other);

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The name shown in the settings menu.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

private:
    OperationKey() = default;

    uint32_t _id = 0xFFFFFFFFu;
    std::string _name;
};

}  // namespace zerv::data
