/*
 * Converts one input mapping row between JSON and memory. Reading has two entrances: create
 * accepts what it finds, while createChecked first runs rowProblem over the table of required
 * members and passes on only rows without a problem. The keyboard and mouse input changes coding
 * at this border, in deserialize and serialize, so the rest of the class handles the runtime
 * coding alone.
 */
#include "data/InputMapping.h"

#include "data/JsonReader.h"
#include "data/KeyCodeTable.h"

namespace zerv::data {
namespace {

// One required member: isType points to the rapidjson test its value must pass, and typeName
// completes the message when it does not.
struct RowMember {
    const char* key;
    bool (rapidjson::Value::*isType)() const;
    const char* typeName;
};

// Checked from the top, so the first bad member is the one reported. IsUint refuses a negative id,
// and IsInt refuses 1.5 or a number beyond 32 bits.
constexpr RowMember ROW_MEMBERS[] = {
    {"id", &rapidjson::Value::IsUint, "an unsigned integer"},
    {"system", &rapidjson::Value::IsBool, "a boolean"},
    {"keyId", &rapidjson::Value::IsInt, "an integer"},
    {"custom1Input", &rapidjson::Value::IsInt, "an integer"},
    {"custom2Input", &rapidjson::Value::IsInt, "an integer"},
    {"diInput", &rapidjson::Value::IsInt, "an integer"},
    {"pcInput", &rapidjson::Value::IsInt, "an integer"},
};

// What keeps a row of the settings file from being read; empty when nothing.
std::string rowProblem(const rapidjson::Value& json) {
    // Comes first because the member lookups below make sense only on an object.
    if (!json.IsObject()) return "it is not an object";
    JsonReader in(json, "input mapping");
    for (const RowMember& member : ROW_MEMBERS) {
        const rapidjson::Value* value = in.find(member.key);
        if (!value) return std::string("it has no \"") + member.key + "\"";
        // Calls the test from the table on this value: a "keyId" of "7" in quotes yields: its
        // "keyId" is not an integer.
        if (!(value->*member.isType)())
            return std::string("its \"") + member.key + "\" is not " + member.typeName;
    }
    return {};
}

}  // namespace

engine::RefPtr<InputMapping> InputMapping::create(const rapidjson::Value& json) {
    engine::RefPtr<InputMapping> row(new InputMapping());
    return row->deserialize(json) ? row : nullptr;
}

engine::RefPtr<InputMapping> InputMapping::createChecked(const rapidjson::Value& json, std::string* problem) {
    std::string wrong = rowProblem(json);
    if (wrong.empty()) return create(json);
    // The caller may pass null when it does not need the reason. On success *problem is left
    // untouched.
    if (problem) *problem = std::move(wrong);
    return nullptr;
}

engine::RefPtr<InputMapping> InputMapping::create(const InputMapping* other) {
    if (!other) return nullptr;
    engine::RefPtr<InputMapping> row(new InputMapping());
    row->copy(*other);
    return row;
}

// A new field has to be added here and also in operator==, serialize, deserialize and ROW_MEMBERS,
// or it gets lost on one of those paths.
void InputMapping::copy(const InputMapping& other) {
    setId(other.getId());
    setSystem(other.getSystem());
    setKeyId(other.getKeyId());
    setCustom1Input(other.getCustom1Input());
    setCustom2Input(other.getCustom2Input());
    setDiInput(other.getDiInput());
    setPcInput(other.getPcInput());
}

// The id takes part, so rows with the same inputs under different ids are unequal.
bool InputMapping::operator==(const InputMapping& other) const {
    return _id == other._id && _system == other._system && _keyId == other._keyId &&
           _custom1Input == other._custom1Input && _custom2Input == other._custom2Input &&
           _diInput == other._diInput && _pcInput == other._pcInput;
}

// The members live in the allocator's memory, so the allocator must outlive the returned value.
rapidjson::Value InputMapping::serialize(rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value json(rapidjson::kObjectType);
    json.AddMember("id", _id, allocator);
    json.AddMember("system", _system, allocator);
    json.AddMember("keyId", _keyId, allocator);
    json.AddMember("custom1Input", _custom1Input, allocator);
    json.AddMember("custom2Input", _custom2Input, allocator);
    json.AddMember("diInput", _diInput, allocator);
    // Mirrors the toRuntime call in deserialize; changing one without the other would make a saved
    // key come back as a different one.
    json.AddMember("pcInput", KeyCodeTable::toFile(_pcInput), allocator);
    return json;
}

bool InputMapping::deserialize(const rapidjson::Value& json) {
    JsonReader in(json, "input mapping");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _system = in.getBool("system");
    _keyId = in.getInt(NumberKind::Id, "keyId");
    _custom1Input = in.getInt(NumberKind::Bits, "custom1Input");
    _custom2Input = in.getInt(NumberKind::Bits, "custom2Input");
    _diInput = in.getInt(NumberKind::Bits, "diInput");
    _pcInput = KeyCodeTable::toRuntime(in.getInt(NumberKind::Bits, "pcInput"));
    return true;
}

}  // namespace zerv::data
