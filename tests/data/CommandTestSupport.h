#pragma once

// Shared checks of command records read from the project file and built from
// script objects: every field's default on both roads, and that each field
// reads its own key and property.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cctype>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <jsapi.h>

#include "DataTestSupport.h"
#include "data/ObjectCommandData.h"
#include "engine/script/ScriptTestFixture.h"

namespace zerv::data::test {

enum class FieldKind { Bool, Int, Double };

// One field of a command kind: its key (the same in files and scripts), how
// to read it, and its defaults when the file and the script object leave it
// out.
template <class T>
struct CommandField {
    std::string key;
    FieldKind kind;
    std::function<double(const T&)> get;
    double fileDefault;
    double scriptDefault;
};

// The key of a field from its accessor name: getMoveType reads "moveType".
inline std::string keyOf(const char* accessorName) {
    std::string key(accessorName);
    if (!key.empty()) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    return key;
}

// Shorthands for the tables: the field's getter as a number.
#define FIELD_BOOL(T, name, fileDefault, scriptDefault)                                      \
    ::zerv::data::test::CommandField<T> {                                                    \
        ::zerv::data::test::keyOf(#name), ::zerv::data::test::FieldKind::Bool,               \
            [](const T& c) { return c.get##name() ? 1.0 : 0.0; }, fileDefault, scriptDefault \
    }
#define FIELD_INT(T, name, fileDefault, scriptDefault)                                                    \
    ::zerv::data::test::CommandField<T> {                                                                 \
        ::zerv::data::test::keyOf(#name), ::zerv::data::test::FieldKind::Int,                             \
            [](const T& c) { return static_cast<double>(static_cast<int>(c.get##name())); }, fileDefault, \
            scriptDefault                                                                                 \
    }
#define FIELD_DOUBLE(T, name, fileDefault, scriptDefault)                        \
    ::zerv::data::test::CommandField<T> {                                        \
        ::zerv::data::test::keyOf(#name), ::zerv::data::test::FieldKind::Double, \
            [](const T& c) { return c.get##name(); }, fileDefault, scriptDefault \
    }

class CommandRecordTest : public script_test::ScriptTest {
protected:
    using Type = ObjectCommandData::EnumObjCommandType;

    JSObject* object(const std::string& expression) {
        JS::RootedValue value(cx());
        EXPECT_TRUE(core()->evalString("(" + expression + ")", &value)) << expression << lastError();
        return value.isObject() ? &value.toObject() : nullptr;
    }

    static engine::RefPtr<ObjectCommandData> fromJson(const std::string& text) {
        return ObjectCommandData::create(parseJson(text));
    }

    engine::RefPtr<ObjectCommandData> fromScript(int type, const std::string& expression) {
        JS::RootedObject o(cx(), object(expression));
        return ObjectCommandData::createFromScript(static_cast<Type>(type), cx(), o);
    }

    // A command of the kind whose member holds `parameters` (JSON text).
    static std::string commandJson(int type, const char* member, const std::string& parameters) {
        return R"({"id": 5, "commandType": )" + std::to_string(type) + R"(, ")" + member + R"(": )" +
               parameters + "}";
    }

    // The record as its kind. It lives as long as `command`: a temporary
    // would free it at once, so only named records are accepted.
    template <class T>
    static const T& as(engine::RefPtr<ObjectCommandData>&& command) = delete;
    template <class T>
    static const T& as(const engine::RefPtr<ObjectCommandData>& command) {
        const T* kind = dynamic_cast<const T*>(command.get());
        if (!kind) throw std::runtime_error("not the expected kind");
        return *kind;
    }

    // A value of the field's kind that differs from `notThis`, as script or
    // JSON text, and as the number the getter gives back.
    static std::pair<std::string, double> otherValue(FieldKind kind, double notThis) {
        switch (kind) {
            case FieldKind::Bool:
                return notThis != 0.0 ? std::pair{std::string("false"), 0.0}
                                      : std::pair{std::string("true"), 1.0};
            case FieldKind::Int:
                return notThis == 7.0 ? std::pair{std::string("8"), 8.0} : std::pair{std::string("7"), 7.0};
            case FieldKind::Double:
                return notThis == 2.5 ? std::pair{std::string("3.25"), 3.25}
                                      : std::pair{std::string("2.5"), 2.5};
        }
        return {};
    }

    // Checks, for kind `type` with its parameters in `member`:
    // - a file entry with an empty member and one without the member give
    //   every field its file default;
    // - a script object without properties gives every field its script
    //   default, the kind's own number and the shared presets;
    // - each field reads its own key from the file and its own property from
    //   a script object.
    template <class T>
    void checkFields(int type, const char* member, const std::vector<CommandField<T>>& fields) {
        for (const std::string& entry :
             {commandJson(type, member, "{}"), R"({"id": 5, "commandType": )" + std::to_string(type) + "}"}) {
            SCOPED_TRACE(entry);
            const auto command = fromJson(entry);
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->getCommandType(), static_cast<Type>(type));
            EXPECT_EQ(command->getId(), 5u);
            for (const auto& field : fields)
                EXPECT_EQ(field.get(as<T>(command)), field.fileDefault) << field.key;
        }
        {
            // What the object says of the shared fields does not count.
            const auto command = fromScript(type, R"({"id": 9, "commandType": 3, "ignored": true})");
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->getCommandType(), static_cast<Type>(type));
            EXPECT_EQ(command->getId(), 0u);
            EXPECT_FALSE(command->getIgnored());
            EXPECT_FALSE(command->getInstanceConfigurable());
            for (const auto& field : fields)
                EXPECT_EQ(field.get(as<T>(command)), field.scriptDefault)
                    << "script default of " << field.key;
        }
        for (const auto& field : fields) {
            SCOPED_TRACE(field.key);
            const auto [fileText, fileValue] = otherValue(field.kind, field.fileDefault);
            const auto fromFile =
                fromJson(commandJson(type, member, R"({")" + field.key + R"(": )" + fileText + "}"));
            ASSERT_NE(fromFile, nullptr);
            EXPECT_EQ(field.get(as<T>(fromFile)), fileValue) << "file key";
            const auto [scriptText, scriptValue] = otherValue(field.kind, field.scriptDefault);
            const auto fromObject = fromScript(type, "{" + field.key + ": " + scriptText + "}");
            ASSERT_NE(fromObject, nullptr);
            EXPECT_EQ(field.get(as<T>(fromObject)), scriptValue) << "script property";
        }
    }

    // The file road alone, for kinds that scripts cannot build.
    template <class T>
    void checkFileFields(int type, const char* member, const std::vector<CommandField<T>>& fields) {
        const auto command = fromJson(commandJson(type, member, "{}"));
        ASSERT_NE(command, nullptr);
        for (const auto& field : fields) EXPECT_EQ(field.get(as<T>(command)), field.fileDefault) << field.key;
        for (const auto& field : fields) {
            SCOPED_TRACE(field.key);
            const auto [text, value] = otherValue(field.kind, field.fileDefault);
            const auto given =
                fromJson(commandJson(type, member, R"({")" + field.key + R"(": )" + text + "}"));
            ASSERT_NE(given, nullptr);
            EXPECT_EQ(field.get(as<T>(given)), value);
        }
        EXPECT_EQ(fromScript(type, "{}"), nullptr) << "scripts cannot build this kind";
    }
};

}  // namespace zerv::data::test
