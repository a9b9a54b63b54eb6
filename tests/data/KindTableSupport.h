#pragma once

// Helpers for the tables that check command, condition and setting kinds
// field by field: every field of a record flattened into numbers, so one
// table row can state what a record must hold.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include <jsapi.h>

#include "engine/script/ScriptTestFixture.h"

namespace zerv::data::test {

using Values = std::vector<double>;

// A field as a number: enumerations by their value, flags as 0 and 1.
template <class T>
double number(T value) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<double>(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return static_cast<double>(value);
    }
}

template <class... T>
Values values(T... fields) {
    return Values{number(fields)...};
}

// Script objects from object literals, on a started script host.
class ScriptObjects : public script_test::ScriptTest {
protected:
    // The object an expression evaluates to; null (and a failure) otherwise.
    JSObject* object(const std::string& expression) {
        JS::RootedValue value(cx());
        EXPECT_TRUE(core()->evalString("(" + expression + ")", &value)) << expression << lastError();
        return value.isObject() ? &value.toObject() : nullptr;
    }
};

}  // namespace zerv::data::test
