#pragma once

#include <vector>

#include "data/FolderTree.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Conditions in groups: a link holds when every condition of at least one
// group holds (a disjunction of conjunctions).
template <class T>
using ConditionGroupList = std::vector<std::vector<engine::RefPtr<T>>>;

// Groups the conditions of a list in its order. A condition whose condAnd is
// true joins the next one; one whose condAnd is false closes its group; a
// trailing run of joined conditions still forms a group. No conditions give
// no groups. T provides getCondAnd().
template <class T>
ConditionGroupList<T> makeConditionGroups(const IdTable<T>& conditions) {
    ConditionGroupList<T> groups;
    std::vector<engine::RefPtr<T>> open;
    for (const auto& entry : conditions) {
        open.push_back(entry.second);
        if (!entry.second->getCondAnd()) {
            groups.push_back(std::move(open));
            open.clear();
        }
    }
    if (!open.empty()) groups.push_back(std::move(open));
    return groups;
}

}  // namespace zerv::data
