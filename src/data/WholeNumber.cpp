/*
 * Walks the members in the caller's order and stops at the first present number that getWhole
 * refuses for its kind.
 */
#include "data/WholeNumber.h"

namespace zerv::data {

const char* WholeNumber::firstOutOfRange(const JsonReader& record, std::span<const Member> members) {
    for (const Member& member : members) {
        const rapidjson::Value* v = record.find(member.name);
        if (v && v->IsNumber() && !record.getWhole(member.kind, member.name)) return member.name;
    }
    return nullptr;
}

}  // namespace zerv::data
