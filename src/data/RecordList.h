#pragma once

#include <rapidjson/document.h>

#include <span>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Reads an array of records in order. An element whose record fails to build
// has said why; it is left out with a line naming its owner, so a list never
// holds a null record.
template <class T, class... Extra>
std::vector<engine::RefPtr<T>> readRecordList(std::span<const rapidjson::Value> elements, const char* owner,
                                              int ownerId, const char* kind, const Extra&... extra) {
    std::vector<engine::RefPtr<T>> list;
    list.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        if (engine::RefPtr<T> record = T::create(elements[i], extra...)) {
            list.push_back(std::move(record));
        } else {
            engine::Log::warning("%s %d: %s %zu left out", owner, ownerId, kind, i);
        }
    }
    return list;
}

}  // namespace zerv::data
