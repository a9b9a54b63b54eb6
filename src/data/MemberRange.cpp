/*
 * Puts a range check in front of numbers read through JsonReader. The three public functions share
 * one test, outside. The two reading functions either log through refuse and return the fallback,
 * or leave the ordinary read to JsonReader; requiredWithin hands back no value and only tells the
 * caller whether the record can go on.
 */
#include "data/MemberRange.h"

#include <rapidjson/document.h>

#include "engine/base/Log.h"

namespace zerv::data {

namespace {

// The member's value when it is a number outside [lo, hi] (NaN counts as
// outside), else nothing.
const rapidjson::Value* outside(const JsonReader& in, std::string_view key, double lo, double hi) {
    const rapidjson::Value* member = in.find(key);
    if (!member || !member->IsNumber()) return nullptr;
    const double value = member->GetDouble();
    // Written as a test for being inside because every ordered comparison with NaN is false, which
    // sends NaN to the member branch. Both limits belong to the range: with 0 to 255, 255 passes
    // and 256 is returned.
    return value >= lo && value <= hi ? nullptr : member;
}

void refuse(std::string_view record, std::string_view key, double value, double lo, double hi,
            double fallback) {
    // A string_view need not end in a null character, so each text is passed with its length, as
    // the int that %.*s expects.
    engine::Log::warning("project.json: %.*s: \"%.*s\" %.17g is outside %.17g to %.17g; read as %.17g",
                         static_cast<int>(record.size()), record.data(), static_cast<int>(key.size()),
                         key.data(), value, lo, hi, fallback);
}

}  // namespace

int readIntWithin(const JsonReader& in, std::string_view record, std::string_view key, int lo, int hi,
                  int fallback) {
    if (const rapidjson::Value* member = outside(in, key, lo, hi)) {
        refuse(record, key, member->GetDouble(), lo, hi, fallback);
        return fallback;
    }
    return in.getInt(key, fallback);
}

bool requiredWithin(const JsonReader& in, std::string_view record, std::string_view key, double lo,
                    double hi) {
    const rapidjson::Value* member = outside(in, key, lo, hi);
    if (!member) return true;
    engine::Log::warning("project.json: %.*s: \"%.*s\" %.17g is outside %.17g to %.17g; record not read",
                         static_cast<int>(record.size()), record.data(), static_cast<int>(key.size()),
                         key.data(), member->GetDouble(), lo, hi);
    return false;
}

double readDoubleWithin(const JsonReader& in, std::string_view record, std::string_view key, double lo,
                        double hi, double fallback) {
    if (const rapidjson::Value* member = outside(in, key, lo, hi)) {
        refuse(record, key, member->GetDouble(), lo, hi, fallback);
        return fallback;
    }
    return in.getDouble(key, fallback);
}

}  // namespace zerv::data
