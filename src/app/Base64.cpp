/*
 * Turns Base64 text into bytes and back, three bytes of 8 bits matching four characters of 6. Both
 * directions gather a group in one 32-bit word, the earliest part in the highest bits, and cut it
 * up by shifts. A shorter last group is handled after the main loop. No state is kept between
 * calls.
 */
#include "app/Base64.h"

namespace engine {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, -1 for any other.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<std::vector<uint8_t>> Base64::decode(std::string_view text) {
    std::vector<uint8_t> bytes;
    // An upper bound: 6 characters reserve 6 bytes and need at most 4, so the vector does not grow
    // in the loop.
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int count = 0;  // sextets in `bits`
    int padding = 0;
    for (char c : text) {
        if (isBlank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = sextet(c);
        if (value < 0 || padding > 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        // "TWFu" gives 19, 22, 5 and 46, gathered as 0x4D616E, whose three bytes spell "Man".
        if (++count == 4) {
            bytes.push_back(static_cast<uint8_t>(bits >> 16));
            bytes.push_back(static_cast<uint8_t>(bits >> 8));
            bytes.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // What a last group of 2 or 3 characters holds; padding completes it to 4.
    if (count == 1 || (padding > 0 && count + padding != 4)) return std::nullopt;
    // Two characters hold 12 bits, and the low 4 are dropped unchecked: "TQ" is 19 and 16,
    // together 1232, and 1232 >> 4 is 77, "M".
    if (count == 2) {
        bytes.push_back(static_cast<uint8_t>(bits >> 4));
    } else if (count == 3) {
        bytes.push_back(static_cast<uint8_t>(bits >> 10));
        bytes.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return bytes;
}

std::string Base64::encode(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t bits = (static_cast<uint32_t>(bytes[i]) << 16) |
                              (static_cast<uint32_t>(bytes[i + 1]) << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text += ALPHABET[(bits >> shift) & 0x3F];
    }
    const size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The lone byte sits at the top of a 24-bit group with zeros below: 77 gives the sextets
        // 19 and 16, so "TQ==".
        const uint32_t bits = static_cast<uint32_t>(bytes[i]) << 16;
        text += ALPHABET[(bits >> 18) & 0x3F];
        text += ALPHABET[(bits >> 12) & 0x3F];
        text += "==";
    } else if (rest == 2) {
        const uint32_t bits =
            (static_cast<uint32_t>(bytes[i]) << 16) | (static_cast<uint32_t>(bytes[i + 1]) << 8);
        text += ALPHABET[(bits >> 18) & 0x3F];
        text += ALPHABET[(bits >> 12) & 0x3F];
        text += ALPHABET[(bits >> 6) & 0x3F];
        text += '=';
    }
    return text;
}

}  // namespace engine
