/*
 * One scan feeds both readers: it collects the sign and digits in 64 bits, wide enough to notice
 * that a number has left the int range, and each reader then decides what an empty or oversized
 * result becomes.
 */
#include "data/LeadingNumber.h"

#include <cctype>
#include <climits>
#include <cstdint>

namespace zerv::data {
namespace {

struct Scan {
    bool hasDigits = false;
    bool overflow = false;
    int64_t value = 0;
};

Scan scan(std::string_view text) {
    Scan result;
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t magnitude = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        result.hasDigits = true;
        // Stop growing once past the int range; the digits still count.
        if (magnitude <= int64_t{INT_MAX} + 1) magnitude = magnitude * 10 + (text[i] - '0');
    }
    // The sign is applied last and the range checked after it, so -2147483648 passes while
    // 2147483648, the same magnitude, overflows.
    result.value = negative ? -magnitude : magnitude;
    result.overflow = result.value < INT_MIN || result.value > INT_MAX;
    return result;
}

}  // namespace

std::optional<int> LeadingNumber::parse(std::string_view text) {
    const Scan s = scan(text);
    if (!s.hasDigits || s.overflow) return std::nullopt;
    return static_cast<int>(s.value);
}

int LeadingNumber::toInt(std::string_view text) {
    // Text without digits needs no test here, since scan leaves value at 0.
    const Scan s = scan(text);
    if (s.value < INT_MIN) return INT_MIN;
    if (s.value > INT_MAX) return INT_MAX;
    return static_cast<int>(s.value);
}

}  // namespace zerv::data
