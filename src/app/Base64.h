#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Base64 of the standard alphabet ("A-Z a-z 0-9 + /", '=' padding).
class Base64 {
public:
    // The bytes of a Base64 text. Blanks and line breaks are skipped and the
    // padding may be left out; any other character outside the alphabet,
    // text after the padding or a lone trailing character give nullopt.
    static std::optional<std::vector<uint8_t>> decode(std::string_view text);
    // The padded Base64 text of the bytes.
    static std::string encode(std::span<const uint8_t> bytes);
};

}  // namespace engine
