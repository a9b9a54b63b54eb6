#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

// A dictionary that iterates in insertion order. Setting a key to a different
// value moves the entry to the end; setting it to an equal value keeps its
// place (game behaviour relies on this order).
template <class Key, class Value>
class OrderedMap {
public:
    using Entry = std::pair<Key, Value>;
    using List = std::list<Entry>;
    using iterator = typename List::iterator;
    using const_iterator = typename List::const_iterator;

    OrderedMap() = default;
    OrderedMap(const OrderedMap& o) : _entries(o._entries) { reindex(); }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& o) {
        if (this != &o) {
            _entries = o._entries;
            reindex();
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    void set(const Key& key, Value value) {
        auto it = _index.find(key);
        if (it != _index.end()) {
            if (it->second->second == value) return;
            _entries.erase(it->second);
            _index.erase(it);
        }
        _entries.emplace_back(key, std::move(value));
        _index.emplace(key, std::prev(_entries.end()));
    }

    // Null when absent (for pointer-like values), else a pointer to the value.
    const Value* find(const Key& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    Value* find(const Key& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &it->second->second;
    }
    // The value for key, or a default-constructed one.
    Value get(const Key& key) const {
        const Value* v = find(key);
        return v ? *v : Value{};
    }
    bool contains(const Key& key) const { return _index.count(key) != 0; }

    bool erase(const Key& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        _entries.erase(it->second);
        _index.erase(it);
        return true;
    }
    void clear() {
        _entries.clear();
        _index.clear();
    }

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

private:
    void reindex() {
        _index.clear();
        for (auto it = _entries.begin(); it != _entries.end(); ++it) _index.emplace(it->first, it);
    }

    List _entries;
    std::unordered_map<Key, iterator> _index;
};

}  // namespace engine
