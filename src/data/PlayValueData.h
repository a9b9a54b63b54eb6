#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The state that a run-time switch (T = bool) and a run-time variable
// (T = double) share: the value and the value before the last write, a
// read-only flag, the pending value of records that mirror an engine value,
// one delayed request, and the definition the record was made from (its
// initial value and save flag), if any.
//
// Engine-mirrored records (type External: an object's position, scale and
// display direction) are pushed the engine's value every frame through
// setExternalValue. Any other write also leaves its value pending, and the
// next push keeps the pending value instead of the engine's, so a script or
// command that moves an object is not undone by the object's own update.
template <class T, class Definition>
class PlayValueData : public engine::Ref {
public:
    enum class EnumType : int32_t {
        Normal = 0,
        External = 1,
    };

    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    EnumType getType() const { return _type; }
    void setType(EnumType type) { _type = type; }
    // Ordinary writes (setValue, requests) do nothing while set.
    bool getReadOnly() const { return _readOnly; }
    void setReadOnly(bool readOnly) { _readOnly = readOnly; }

    T getValue() const { return _value; }
    // The value before the last write.
    T getOldValue() const { return _oldValue; }
    // A pending value waits for the next engine push.
    bool isExternalValue() const { return _externalFlag; }
    T getExternalValue() const { return _externalValue; }

    // An ordinary write; returns the value before it. A read-only record
    // keeps its state and returns its current value.
    T setValue(T value);
    // The engine's push of its own value; ignores the read-only flag. An
    // engine-mirrored record with a pending value takes that instead.
    // Returns the value before the push.
    T setExternalValue(T value);
    // Back to the definition's initial value (zero without a definition);
    // drops the pending value and the request.
    void reset();
    // Sets value and previous value to v and drops the pending value; a
    // request stays.
    void initValue(T value);

    // Sets value after delaySeconds of updates; replaces an earlier request.
    void requestValue(T value, float delaySeconds);
    bool hasRequest() const { return _requestFlag; }
    // The count of requests waiting among the records of one owner, which
    // the record keeps up to date (none by default).
    using RequestCounter = std::shared_ptr<int>;
    void setRequestCounter(RequestCounter counter);
    // Advances the request by dt seconds; the owner calls it once a frame.
    void update(float dt);

    // The save form: "id", "value", and "type" and "readOnly" when they
    // matter. A record whose definition is not to be saved carries the
    // definition's initial value.
    rapidjson::Value json(rapidjson::Document::AllocatorType& allocator) const;

protected:
    PlayValueData() = default;
    ~PlayValueData() override;

    Definition* definition() const { return _definition.get(); }
    void setDefinition(Definition* definition) { _definition = definition; }

    // Bound to the definition, starting at its initial value; a null
    // definition gives a record with id 0.
    void initFromDefinition(Definition* definition);
    // Read from the save form. Save files are outside input: a member that
    // is missing or of the wrong type is left at its default with a warning
    // naming `kind`.
    void initFromJson(const rapidjson::Value& json, const char* kind);

    void clearPending();
    void dropRequest();

    uint32_t _id = 0;
    EnumType _type = EnumType::Normal;
    bool _readOnly = false;
    T _value{};
    T _oldValue{};
    T _externalValue{};
    bool _externalFlag = false;
    engine::RefPtr<Definition> _definition;
    bool _requestFlag = false;
    T _requestedValue{};
    float _requestDelay = 0.0f;
    float _requestElapsed = 0.0f;
    RequestCounter _requestCounter;

private:
    // Stores v and, for an engine-mirrored record, leaves it pending.
    void write(T value);
};

class SwitchData;
class VariableData;
extern template class PlayValueData<bool, SwitchData>;
extern template class PlayValueData<double, VariableData>;

}  // namespace zerv::data
