#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

namespace zerv {

// A list of pointers with a mutex of its own. Removing an element empties
// its slot; adding fills the lowest empty slot before it appends, so the
// count is the most slots in use at once since the last clearing. Readers
// walk the slots below the count and pass over empty ones.
//
// Not built yet: the slots live in a std::vector, so a writer that grows the
// list must not run while another thread reads it; the lock-free readers
// and the 128-slot growth come with the collision broad phase.
template <class T>
class MtVector {
public:
    MtVector() = default;
    virtual ~MtVector() = default;
    MtVector(const MtVector&) = delete;
    MtVector& operator=(const MtVector&) = delete;

    std::mutex& getMutex() { return _mutex; }

    // The number of slots in use, empty ones included.
    int getCount() const { return static_cast<int>(_items.size()); }
    // The slot's element; null for an empty slot or an index out of range.
    T at(int index) const {
        return index >= 0 && index < getCount() ? _items[static_cast<size_t>(index)] : nullptr;
    }
    bool contains(T item) const { return std::find(_items.begin(), _items.end(), item) != _items.end(); }
    // True when no slot holds an element.
    bool empty() const {
        return std::all_of(_items.begin(), _items.end(), [](T item) { return item == nullptr; });
    }

    void add(T item) {
        const std::lock_guard<std::mutex> lock(_mutex);
        const auto hole = std::find(_items.begin(), _items.end(), nullptr);
        if (hole != _items.end())
            *hole = item;
        else
            _items.push_back(item);
    }
    // Empties the lowest slot holding the item; the count falls only when
    // that was the last slot.
    void remove(T item) {
        const std::lock_guard<std::mutex> lock(_mutex);
        const auto found = std::find(_items.begin(), _items.end(), item);
        if (found == _items.end()) return;
        if (found + 1 == _items.end())
            _items.pop_back();
        else
            *found = nullptr;
    }
    void clear() {
        const std::lock_guard<std::mutex> lock(_mutex);
        _items.clear();
    }
    // Appends the elements of the other list, without its empty slots. The
    // two mutexes are taken together so that two lists appended to each
    // other cannot block; appending a list to itself does nothing.
    void append(MtVector& other) {
        if (&other == this) return;
        std::scoped_lock lock(_mutex, other._mutex);
        for (T item : other._items) {
            if (item) _items.push_back(item);
        }
    }

private:
    std::mutex _mutex;
    std::vector<T> _items;
};

}  // namespace zerv
