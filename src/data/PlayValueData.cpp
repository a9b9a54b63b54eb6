/*
 * Implements the value record behind run-time switches and variables: writes, engine pushes,
 * delayed requests and the save form. Ordinary writes and due requests both end in write(), which
 * remembers the previous value and, for External records, leaves the new one pending until
 * setExternalValue consumes it. A request counter shared with the owner follows the request flag,
 * so code that changes the flag must adjust the counter too.
 */
#include "data/PlayValueData.h"

#include <limits>
#include <type_traits>

#include "data/JsonReader.h"
#include "data/SwitchData.h"
#include "data/VariableData.h"
#include "engine/base/Log.h"

namespace zerv::data {
namespace {

// A variable's value in a save: any number, infinities too (the player
// writes what its variables hold); only NaN is refused.
constexpr NumberKind SAVED_VALUE{"saved value", -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::infinity()};

}  // namespace

// A record destroyed with a request still waiting takes it off the shared count, which outlives
// the record through the shared pointer.
template <class T, class Definition>
PlayValueData<T, Definition>::~PlayValueData() {
    if (_requestFlag && _requestCounter) --*_requestCounter;
}

// A waiting request moves with the record: it leaves the old counter before the pointer is
// replaced and joins the new one. Passing the same counter again leaves its total unchanged.
template <class T, class Definition>
void PlayValueData<T, Definition>::setRequestCounter(RequestCounter counter) {
    if (_requestFlag && _requestCounter) --*_requestCounter;
    _requestCounter = std::move(counter);
    if (_requestFlag && _requestCounter) ++*_requestCounter;
}

template <class T, class Definition>
void PlayValueData<T, Definition>::dropRequest() {
    if (_requestFlag && _requestCounter) --*_requestCounter;
    _requestFlag = false;
}

template <class T, class Definition>
T PlayValueData<T, Definition>::setValue(T value) {
    if (_readOnly) return _value;
    write(value);
    return _oldValue;
}

// Suppose a script writes 250 over 100 and the engine then pushes 101: the record stays at 250 and
// the pending flag clears, so the following push is taken as given.
template <class T, class Definition>
T PlayValueData<T, Definition>::setExternalValue(T value) {
    _oldValue = _value;
    if (_type == EnumType::External && _externalFlag) {
        _value = _externalValue;
        clearPending();
    } else {
        _value = value;
    }
    return _oldValue;
}

template <class T, class Definition>
void PlayValueData<T, Definition>::reset() {
    const T initial = _definition ? static_cast<T>(_definition->getInitialValue()) : T{};
    _value = initial;
    _oldValue = initial;
    // Without this, the next push to an External record would bring back the value written before
    // the reset.
    clearPending();
    dropRequest();
    _requestedValue = T{};
    _requestDelay = 0.0f;
    _requestElapsed = 0.0f;
}

template <class T, class Definition>
void PlayValueData<T, Definition>::initValue(T value) {
    _value = value;
    _oldValue = value;
    clearPending();
}

template <class T, class Definition>
void PlayValueData<T, Definition>::requestValue(T value, float delaySeconds) {
    // Counted only when none was waiting, since a replacement is still one request.
    if (!_requestFlag && _requestCounter) ++*_requestCounter;
    _requestFlag = true;
    _requestedValue = value;
    _requestDelay = delaySeconds;
    _requestElapsed = 0.0f;
}

// With delay 0.5 and dt 0.25, two updates bring the elapsed time to 0.5 and the third applies the
// value.
template <class T, class Definition>
void PlayValueData<T, Definition>::update(float dt) {
    if (!_requestFlag) return;
    // The test comes before the addition: a request of delay 0 applies on
    // the first update, one of delay d once earlier updates have reached d.
    if (_requestElapsed < _requestDelay) {
        _requestElapsed += dt;
        return;
    }
    // Read-only is tested when the request falls due, not when it is made; a blocked request is
    // still dropped below, so it is not retried.
    if (!_readOnly) write(_requestedValue);
    dropRequest();
    _requestDelay = 0.0f;
    _requestElapsed = 0.0f;
}

template <class T, class Definition>
rapidjson::Value PlayValueData<T, Definition>::json(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value out(rapidjson::kObjectType);
    out.AddMember("id", rapidjson::Value(_id), allocator);
    T saved = _value;
    // Only the saved copy is replaced; the running value stays as it is.
    if (_definition && !_definition->getToBeSaved()) saved = static_cast<T>(_definition->getInitialValue());
    if constexpr (std::is_same_v<T, bool>) {
        out.AddMember("value", rapidjson::Value(saved), allocator);
    } else {
        rapidjson::Value number;
        number.SetDouble(saved);
        out.AddMember("value", number, allocator);
    }
    if (_definition && _type == EnumType::External) {
        out.AddMember("type", rapidjson::Value(static_cast<int>(_type)), allocator);
    }
    if (_definition && _readOnly) out.AddMember("readOnly", rapidjson::Value(true), allocator);
    return out;
}

template <class T, class Definition>
void PlayValueData<T, Definition>::initFromDefinition(Definition* definition) {
    _definition = definition;
    _id = definition ? definition->getId() : 0;
    _value = definition ? static_cast<T>(definition->getInitialValue()) : T{};
    _oldValue = _value;
    _type = EnumType::Normal;
    _readOnly = false;
    clearPending();
}

template <class T, class Definition>
void PlayValueData<T, Definition>::initFromJson(const rapidjson::Value& json, const char* kind) {
    const JsonReader in(json, kind, "save data");
    const rapidjson::Value* id = in.find("id");
    if (!id || !(id->IsUint() || id->IsInt())) {
        engine::Log::warning("save data: a %s without an integer \"id\"; read as id 0", kind);
    }
    // Read before the other members because their warnings print it.
    _id = in.toUint(NumberKind::Id, id, "id");

    const rapidjson::Value* value = in.find("value");
    constexpr bool isSwitch = std::is_same_v<T, bool>;
    const bool valueFits = value && (isSwitch ? value->IsBool() : value->IsNumber());
    if (!valueFits) {
        engine::Log::warning("save data: %s %u has no %s \"value\"; read as %s", kind, _id,
                             isSwitch ? "boolean" : "numeric", isSwitch ? "false" : "0");
    }
    if constexpr (isSwitch) {
        _value = JsonReader::toBool(value);
    } else {
        _value = in.toDouble(SAVED_VALUE, value, "value");
    }
    // Equal values make a freshly loaded record show no change.
    _oldValue = _value;

    const rapidjson::Value* type = in.find("type");
    if (type && !type->IsInt()) {
        engine::Log::warning("save data: %s %u: \"type\" is not an integer; left plain", kind, _id);
    }
    _type = static_cast<EnumType>(in.toInt(NumberKind::Selector, type, "type"));

    const rapidjson::Value* readOnly = in.find("readOnly");
    if (readOnly && !readOnly->IsBool()) {
        engine::Log::warning("save data: %s %u: \"readOnly\" is not a boolean; left writable", kind, _id);
    }
    _readOnly = JsonReader::toBool(readOnly);
}

// Flag and value are cleared together, so getExternalValue gives zero or false when nothing is
// pending.
template <class T, class Definition>
void PlayValueData<T, Definition>::clearPending() {
    _externalValue = T{};
    _externalFlag = false;
}

// Does not test the read-only flag; callers must. Several writes between two pushes leave the last
// one pending.
template <class T, class Definition>
void PlayValueData<T, Definition>::write(T value) {
    _oldValue = _value;
    _value = value;
    if (_type == EnumType::External) {
        _externalValue = value;
        _externalFlag = true;
    }
}

// The member bodies are in this source file and the header declares these instantiations extern,
// so another value and definition pair needs its own line here and there.
template class PlayValueData<bool, SwitchData>;
template class PlayValueData<double, VariableData>;

}  // namespace zerv::data
