#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/base/RefPtr.h"

namespace zerv {

// A list of pointers with a mutex of its own, shared between the collision
// workers. Writers fill and empty slots under the mutex; readers walk it
// without the mutex, through at() with the count taken afresh at every step
// or through forEachSlot with the count taken once, and pass over empty
// slots.
//
// Removing an element empties its slot; adding fills the lowest empty slot
// below the count before it appends, so the count is the most slots in use at
// once since the last clearing, and only remove() of the last slot or clear()
// lowers it.
//
// The slots live in blocks of 128 that never move and are freed only with
// the list, so a reader never meets freed storage, whatever the writers do
// meanwhile; growing adds blocks instead of copying. The capacity grows by
// 128 per add, or to room for an appended list plus 128; a block is only
// allocated when a slot in it is first used.
template <class T>
class MtVector {
    static_assert(std::is_pointer_v<T>, "MtVector holds pointers");

public:
    static constexpr int BLOCK_SIZE = 128;

    MtVector() { _blocks.store(newDirectory(4), std::memory_order_relaxed); }
    virtual ~MtVector() = default;
    MtVector(const MtVector&) = delete;
    MtVector& operator=(const MtVector&) = delete;

    std::mutex& getMutex() { return _mutex; }

    // The number of slots in use, empty ones included.
    int getCount() const { return _count.load(std::memory_order_acquire); }
    int getCapacity() const { return _capacity.load(std::memory_order_acquire); }

    // The slot's element; null for an empty slot, a negative index or one at
    // or beyond the count (a reader may race a remove that lowered it).
    T at(int index) const {
        if (index < 0 || index >= getCount()) return nullptr;
        return slot(index).load(std::memory_order_acquire);
    }
    // Hands visit(index, element) each element in a slot below the count
    // read once at the start, a block at a time: the walk of the collision
    // queries, which reads slots by the hundred thousand a frame. An element
    // a writer adds meanwhile may be missed and one it removes may still be
    // handed on, as with at(); the storage read stays valid either way.
    template <class Visit>
    void forEachSlot(Visit&& visit) const {
        const int count = getCount();
        for (int base = 0; base < count; base += BLOCK_SIZE) {
            const Slot* block = &slot(base);
            const int end = std::min(BLOCK_SIZE, count - base);
            for (int i = 0; i < end; ++i) {
                if (T item = block[i].load(std::memory_order_acquire)) visit(base + i, item);
            }
        }
    }
    bool contains(T item) const { return indexOf(item) >= 0; }
    // True when no slot holds an element.
    bool empty() const {
        const int count = getCount();
        for (int i = 0; i < count; ++i) {
            if (at(i)) return false;
        }
        return true;
    }

    // Into the lowest empty slot, else appended; answers the slot's index.
    int add(T item) {
        const Guard guard(_mutex);
        return addUnlocked(item);
    }
    // The same without the mutex, for callers that keep every other writer
    // out by a lock of their own (readers may still walk the list).
    int addUnlocked(T item) {
        const int count = getCount();
        for (int i = 0; i < count; ++i) {
            if (!slot(i).load(std::memory_order_relaxed)) {
                slot(i).store(item, std::memory_order_release);
                return i;
            }
        }
        return appendUnlocked(item);
    }
    // After the last slot, without looking for an empty one: for a writer
    // that knows the list has none (filling it afresh after a clear), under
    // the same rule as addUnlocked.
    int appendUnlocked(T item) {
        const int count = getCount();
        if (count >= getCapacity()) _capacity.store(getCapacity() + BLOCK_SIZE, std::memory_order_release);
        allocateSlots(count + 1);
        slot(count).store(item, std::memory_order_release);
        _count.store(count + 1, std::memory_order_release);
        return count;
    }
    // Empties every slot; the storage stays. A list with no slot in use is
    // left alone without the mutex (most of the objects' lists, emptied
    // every frame): a writer that fills it meanwhile simply comes after.
    void clear() {
        if (getCount() == 0) return;
        const Guard guard(_mutex);
        const int count = getCount();
        for (int i = 0; i < count; ++i) slot(i).store(nullptr, std::memory_order_release);
        _count.store(0, std::memory_order_release);
    }
    // Empties the lowest slot holding the item; the count falls only when
    // that was the last slot.
    void remove(T item) {
        const Guard guard(_mutex);
        const int index = indexOf(item);
        if (index < 0) return;
        slot(index).store(nullptr, std::memory_order_release);
        if (index == getCount() - 1) _count.store(index, std::memory_order_release);
    }
    // Empties the lowest slot holding the item, without the mutex; the count
    // stays. For callers that hold the mutex or own the list alone.
    bool removeUnlocked(T item) {
        const int index = indexOf(item);
        if (index < 0) return false;
        slot(index).store(nullptr, std::memory_order_release);
        return true;
    }
    // Empties the last slot and lowers the count by one (a stack's pop).
    void removeLast() {
        const Guard guard(_mutex);
        const int count = getCount();
        if (count == 0) return;
        slot(count - 1).store(nullptr, std::memory_order_release);
        _count.store(count - 1, std::memory_order_release);
    }

    // Appends the elements of the other list, without its empty slots. Both
    // mutexes are taken, the one at the lower address first, so two lists
    // appended to each other cannot block each other; appending a list to
    // itself does nothing.
    void append(MtVector& other) {
        if (&other == this) return;
        MtVector* lower = this < &other ? this : &other;
        MtVector* upper = lower == this ? &other : this;
        const Guard first(lower->_mutex);
        const Guard second(upper->_mutex);
        const int otherCount = other.getCount();
        int incoming = 0;
        for (int i = 0; i < otherCount; ++i) incoming += other.at(i) ? 1 : 0;
        int count = getCount();
        if (getCapacity() < count + incoming)
            _capacity.store(count + incoming + BLOCK_SIZE, std::memory_order_release);
        allocateSlots(count + incoming);
        for (int i = 0; i < otherCount; ++i) {
            if (T item = other.at(i)) slot(count++).store(item, std::memory_order_release);
        }
        _count.store(count, std::memory_order_release);
    }

    // Appends each element cast to T, null for one of another class; every
    // element takes a slot.
    template <class R>
    void mtVectorAppendVector(const std::vector<engine::RefPtr<R>>& items) {
        const Guard guard(_mutex);
        int count = getCount();
        const int size = static_cast<int>(items.size());
        if (getCapacity() < count + size) _capacity.store(count + size + BLOCK_SIZE, std::memory_order_release);
        allocateSlots(count + size);
        for (const engine::RefPtr<R>& item : items)
            slot(count++).store(dynamic_cast<T>(item.get()), std::memory_order_release);
        _count.store(count, std::memory_order_release);
    }

    // Lists of collision nodes: the first element whose owner is the node.
    template <class Owner>
    T findByNode(const Owner* owner) const {
        const int count = getCount();
        for (int i = 0; i < count; ++i) {
            T item = at(i);
            if (item && item->getNode() == owner) return item;
        }
        return nullptr;
    }
    template <class Owner>
    bool removeByNode(const Owner* owner) {
        T item = findByNode(owner);
        return item && removeUnlocked(item);
    }

private:
    using Slot = std::atomic<T>;
    using BlockPointer = std::atomic<Slot*>;

    // Tries first and waits only when the mutex is busy.
    class Guard {
    public:
        explicit Guard(std::mutex& mutex) : _mutex(mutex) {
            if (!_mutex.try_lock()) _mutex.lock();
        }
        ~Guard() { _mutex.unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        std::mutex& _mutex;
    };

    BlockPointer* newDirectory(size_t size) {
        _directories.push_back(std::make_unique<BlockPointer[]>(size));
        _directorySize = size;
        return _directories.back().get();
    }

    // Only for an index below a count read with acquire (or by a writer
    // that made the slot): the block is published before the count.
    Slot& slot(int index) const {
        if (index < BLOCK_SIZE) return _first.load(std::memory_order_acquire)[index];
        Slot* block = _blocks.load(std::memory_order_acquire)[index / BLOCK_SIZE].load(std::memory_order_acquire);
        return block[index % BLOCK_SIZE];
    }

    int indexOf(T item) const {
        const int count = getCount();
        for (int i = 0; i < count; ++i) {
            if (slot(i).load(std::memory_order_acquire) == item) return i;
        }
        return -1;
    }

    // Makes the blocks of the first slots slots. Blocks and the directories
    // listing them are kept until the list dies: a reader may hold any.
    void allocateSlots(int slots) {
        const size_t needed = (static_cast<size_t>(slots) + BLOCK_SIZE - 1) / BLOCK_SIZE;
        if (needed <= _blockStore.size()) return;
        BlockPointer* directory = _blocks.load(std::memory_order_relaxed);
        if (needed > _directorySize) {
            const size_t oldSize = _directorySize;
            BlockPointer* grown = newDirectory(std::max(needed, oldSize * 2));
            for (size_t i = 0; i < oldSize; ++i)
                grown[i].store(directory[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
            directory = grown;
        }
        while (_blockStore.size() < needed) {
            _blockStore.push_back(std::make_unique<Slot[]>(BLOCK_SIZE));
            directory[_blockStore.size() - 1].store(_blockStore.back().get(), std::memory_order_release);
        }
        _blocks.store(directory, std::memory_order_release);
        _first.store(_blockStore.front().get(), std::memory_order_release);
    }

    std::mutex _mutex;
    std::atomic<Slot*> _first{nullptr};
    std::atomic<BlockPointer*> _blocks{nullptr};
    std::atomic<int> _count{0};
    std::atomic<int> _capacity{BLOCK_SIZE};
    // Owned storage, touched by writers only.
    std::vector<std::unique_ptr<Slot[]>> _blockStore;
    std::vector<std::unique_ptr<BlockPointer[]>> _directories;
    size_t _directorySize = 0;
};

}  // namespace zerv
