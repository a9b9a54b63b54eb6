#pragma once

#include <string>
#include <vector>

namespace zerv {

// The named inputs the Key settings popup offers for one kind of device:
// rows of a name and an input code, searched in row order. Kind 0 is the
// Xbox 360 layout, 1 the Wireless Controller layout, 2 any other gamepad
// (names fixed, one row per input code 0 to 31) and 3 the keyboard and
// mouse (pcInput codes of the reserved keys). The names of kinds 0, 1 and 3
// are translated when the table is made.
class DebugKeyNameTable {
public:
    static constexpr int KIND_XBOX360 = 0;
    static constexpr int KIND_WIRELESS = 1;
    static constexpr int KIND_GENERIC = 2;
    static constexpr int KIND_KEYBOARD = 3;

    struct Row {
        std::string name;
        int code;
    };

    explicit DebugKeyNameTable(int kind);

    int getKind() const { return _kind; }
    const std::vector<Row>& getRows() const { return _rows; }
    // The position of the first row with the code; -1 when none has it.
    int findCode(int code) const;
    // The name of the code; null when no row has it.
    const std::string* findName(int code) const;
    // The code of the row at a position; -1 outside the table.
    int codeAt(int position) const;

private:
    int _kind;
    std::vector<Row> _rows;
};

}  // namespace zerv
