#pragma once

#include <string>
#include <string_view>

namespace engine {

// UTF-8 / UTF-32 conversion. Invalid input makes the conversion fail (false),
// leaving the output empty.
class Utf8 {
public:
    static bool toUtf32(std::string_view utf8, std::u32string& out);
    static bool fromUtf32(std::u32string_view utf32, std::string& out);
    static bool isValid(std::string_view utf8);
    // Number of code points, or 0 when the text is not valid UTF-8.
    static size_t length(std::string_view utf8);
};

}  // namespace engine
