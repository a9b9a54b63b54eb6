#include "data/WholeNumber.h"

#include <cmath>

namespace zerv::data {

std::optional<int64_t> WholeNumber::in(const rapidjson::Value* v, int64_t lo, int64_t hi) {
    if (!v || !v->IsNumber()) return std::nullopt;
    int64_t whole = 0;
    if (v->IsInt64()) {
        whole = v->GetInt64();
    } else if (v->IsUint64()) {
        return std::nullopt;  // above INT64_MAX
    } else {
        const double d = std::trunc(v->GetDouble());
        // Also false for NaN; the last bound keeps the cast defined for any
        // range.
        if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi) && std::fabs(d) < 9.0e18))
            return std::nullopt;
        whole = static_cast<int64_t>(d);
    }
    if (whole < lo || whole > hi) return std::nullopt;
    return whole;
}

const char* WholeNumber::firstOutOfRange(const JsonReader& record, std::span<const Member> members) {
    for (const Member& member : members) {
        const rapidjson::Value* v = record.find(member.name);
        if (v && v->IsNumber() && !in(v, member.lo, member.hi)) return member.name;
    }
    return nullptr;
}

}  // namespace zerv::data
