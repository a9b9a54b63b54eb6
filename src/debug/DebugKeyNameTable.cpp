/*
 * Builds the rows of names and input codes for one kind of device and searches them. The
 * constructor copies one of three fixed lists or generates the generic one, and the rows do not
 * change after that. Codes and row positions are different numbers, and the lookups translate
 * between them.
 */
#include "debug/DebugKeyNameTable.h"

#include <array>
#include <utility>

#include "app/GameManager.h"

namespace zerv {

namespace {

using NamedCode = std::pair<const char*, int>;

// The codes have gaps, so a position is not a code: Up stands at position 6 with code 10.
const std::array<NamedCode, 14> KEYBOARD_ROWS{{
    {"W", 0}, {"A", 1}, {"S", 2}, {"D", 3}, {"Left click", 4}, {"Right click", 5}, {"Up", 10},
    {"Right", 11}, {"Down", 12}, {"Left", 13}, {"Middle click", 22}, {"Wheel(Up)", 24},
    {"Wheel(Down)", 26}, {"Mouse", 28},
}};

// Codes 14 to 17 have no row, so findCode answers -1 for them.
const std::array<NamedCode, 28> XBOX360_ROWS{{
    {"A", 0}, {"B", 1}, {"X", 2}, {"Y", 3}, {"LB", 4}, {"RB", 5}, {"SELECT", 6}, {"START", 7},
    {"Left stick(Press)", 8}, {"Right stick(Press)", 9}, {"Up", 10}, {"Right", 11}, {"Down", 12},
    {"Left", 13}, {"Left stick(X)", 18}, {"Left stick(Y)", 19}, {"Right stick(X)", 20},
    {"Right stick(Y)", 21}, {"LT", 22}, {"RT", 23}, {"Left stick(Up)", 24}, {"Left stick(Right)", 25},
    {"Left stick(Down)", 26}, {"Left stick(Left)", 27}, {"Right stick(Up)", 28},
    {"Right stick(Right)", 29}, {"Right stick(Down)", 30}, {"Right stick(Left)", 31},
}};

// Codes 12, 21 and 22 have no row. The same control can have another code than in the list above:
// Up is 14 here and 10 there.
const std::array<NamedCode, 29> WIRELESS_ROWS{{
    {"Square", 0}, {"Cross", 1}, {"Circle", 2}, {"Triangle", 3}, {"L1", 4}, {"R1", 5}, {"L2", 6},
    {"R2", 7}, {"SHARE", 8}, {"OPTIONS", 9}, {"Left stick(Press)", 10}, {"Right stick(Press)", 11},
    {"Touch pad(Press)", 13}, {"Up", 14}, {"Right", 15}, {"Down", 16}, {"Left", 17},
    {"Left stick(X)", 18}, {"Left stick(Y)", 19}, {"Right stick(X)", 20}, {"Right stick(Y)", 23},
    {"Left stick(Up)", 24}, {"Left stick(Right)", 25}, {"Left stick(Down)", 26},
    {"Left stick(Left)", 27}, {"Right stick(Up)", 28}, {"Right stick(Right)", 29},
    {"Right stick(Down)", 30}, {"Right stick(Left)", 31},
}};

// With two rows for each axis this makes 18 + 7 * 2 = 32 rows.
constexpr int GENERIC_BUTTON_COUNT = 18;
constexpr int GENERIC_AXIS_COUNT = 7;

template <size_t N>
std::vector<DebugKeyNameTable::Row> translated(const std::array<NamedCode, N>& rows) {
    std::vector<DebugKeyNameTable::Row> table;
    table.reserve(N);
    // The row holds its own string, so a table keeps the wording it was made with.
    for (const auto& [name, code] : rows) table.push_back({GameManager::tr(name, ""), code});
    return table;
}

std::vector<DebugKeyNameTable::Row> genericRows() {
    std::vector<DebugKeyNameTable::Row> table;
    // Names count from 1 and codes from 0: Button18 has code 17.
    for (int button = 1; button <= GENERIC_BUTTON_COUNT; ++button)
        table.push_back({"Button" + std::to_string(button), button - 1});
    for (int axis = 1; axis <= GENERIC_AXIS_COUNT; ++axis) {
        // The axes follow the buttons in pairs: Axis1 gets 18 and 19, Axis7 gets 30 and 31.
        const int code = GENERIC_BUTTON_COUNT + (axis - 1) * 2;
        table.push_back({"Axis" + std::to_string(axis) + "(-)", code});
        table.push_back({"Axis" + std::to_string(axis) + "(+)", code + 1});
    }
    return table;
}

}  // namespace

DebugKeyNameTable::DebugKeyNameTable(int kind) : _kind(kind) {
    switch (kind) {
        case KIND_XBOX360: _rows = translated(XBOX360_ROWS); break;
        case KIND_WIRELESS: _rows = translated(WIRELESS_ROWS); break;
        case KIND_KEYBOARD: _rows = translated(KEYBOARD_ROWS); break;
        // A number outside the named kinds also gets the generic rows, while getKind still answers
        // the number passed in.
        default: _rows = genericRows(); break;
    }
}

int DebugKeyNameTable::findCode(int code) const {
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i].code == code) return static_cast<int>(i);
    return -1;
}

const std::string* DebugKeyNameTable::findName(int code) const {
    const int position = findCode(code);
    // Points into this table's rows, so the pointer must not outlive the table.
    return position < 0 ? nullptr : &_rows[position].name;
}

int DebugKeyNameTable::codeAt(int position) const {
    // A -1 from findCode may be passed straight in and comes back as -1.
    if (position < 0 || position >= static_cast<int>(_rows.size())) return -1;
    return _rows[position].code;
}

}  // namespace zerv
