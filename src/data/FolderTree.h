#pragma once

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "data/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Records keyed by id, iterated in insertion order. Entering a record under an
// id that is already present drops the earlier record and puts the new one
// last. Keys are 64-bit so that signed and unsigned 32-bit ids both fit.
template <class T>
using IdTable = engine::OrderedMap<int64_t, engine::RefPtr<T>>;

// Folder trees of definition records. The editor groups records in folders
// that nest under "children"; a folder record carries only id, name and its
// children table, any other record has no children table (null).
//
// A record type T used here provides getId(), getName() (a std::string),
// getFolder() and getChildren() (const IdTable<T>*, null for non-folders),
// and a static create(json, extra...) returning a null RefPtr on failure.
class FolderTree {
public:
    template <class T>
    using IdOf = decltype(std::declval<const T&>().getId());

    // Reads an array of records into a new table, in array order. An element
    // that is not an object, or whose record fails to build, is left out with
    // a warning naming it; a null record never enters the table.
    template <class T, class... Extra>
    static IdTable<T> readTable(std::span<const rapidjson::Value> elements, const char* kind,
                                const Extra&... extra) {
        IdTable<T> table;
        for (size_t i = 0; i < elements.size(); ++i) {
            const rapidjson::Value& element = elements[i];
            if (!element.IsObject()) {
                engine::Log::warning("%s list: element %zu is not an object; left out", kind, i);
                continue;
            }
            engine::RefPtr<T> record = T::create(element, extra...);
            if (!record) {
                engine::Log::warning("%s %.17g (element %zu) failed to load; left out", kind,
                                     recordId(element), i);
                continue;
            }
            const auto id = static_cast<int64_t>(record->getId());
            table.set(id, std::move(record));
        }
        return table;
    }

    // The children table of a folder: always made, empty when "children" is
    // absent; each child is built with the folder's own create arguments.
    template <class T, class... Extra>
    static std::unique_ptr<IdTable<T>> readChildren(const JsonReader& folder, const char* kind,
                                                    const Extra&... extra) {
        return std::make_unique<IdTable<T>>(readTable<T>(folder.getArray("children"), kind, extra...));
    }

    // The record's "id" as the file gives it, for naming a record that was
    // not read; NaN when it has none.
    static double recordId(const rapidjson::Value& element) {
        return JsonReader(element).getDouble(NumberKind::Real, "id", std::nan(""));
    }

    // Depth-first, pre-order: a record is compared before its children and a
    // folder's whole subtree comes before its next sibling. Folders match too.
    template <class T>
    static T* findById(const IdTable<T>* table, IdOf<T> id) {
        if (!table) return nullptr;
        for (const auto& entry : *table) {
            T* record = entry.second.get();
            if (record->getId() == id) return record;
            if (T* found = findById<T>(record->getChildren(), id)) return found;
        }
        return nullptr;
    }

    // The same walk comparing names byte for byte.
    template <class T>
    static T* findByName(const IdTable<T>* table, std::string_view name) {
        if (!table) return nullptr;
        for (const auto& entry : *table) {
            T* record = entry.second.get();
            if (record->getName() == name) return record;
            if (T* found = findByName<T>(record->getChildren(), name)) return found;
        }
        return nullptr;
    }

    // Every non-folder record once, a folder's contents at the folder's place.
    template <class T>
    static std::vector<engine::RefPtr<T>> flatten(const IdTable<T>* table) {
        std::vector<engine::RefPtr<T>> out;
        flattenInto(table, out);
        return out;
    }

    // Ids of every record, folders included, each record before its children.
    template <class T>
    static std::vector<IdOf<T>> collectIds(const IdTable<T>* table) {
        std::vector<IdOf<T>> out;
        collectIdsInto(table, out);
        return out;
    }

private:
    template <class T>
    static void flattenInto(const IdTable<T>* table, std::vector<engine::RefPtr<T>>& out) {
        if (!table) return;
        for (const auto& entry : *table) {
            flattenInto<T>(entry.second->getChildren(), out);
            if (!entry.second->getFolder()) out.push_back(entry.second);
        }
    }

    template <class T>
    static void collectIdsInto(const IdTable<T>* table, std::vector<IdOf<T>>& out) {
        if (!table) return;
        for (const auto& entry : *table) {
            out.push_back(entry.second->getId());
            collectIdsInto<T>(entry.second->getChildren(), out);
        }
    }
};

}  // namespace zerv::data
