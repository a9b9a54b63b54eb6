/*
 * Keeps a reference-counted object alive by matching each retain with a release. Copies and raw
 * pointers add a count, while moves hand over the existing one. makeRef creates an object and
 * becomes its first owner, and the hash at the end lets these pointers serve as keys in unordered
 * containers.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

namespace engine {

// Owning pointer to an engine::Ref. Copying retains, destruction releases.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a count of its own, so a new object goes from 0 to 1.
    RefPtr(T* p) : _ptr(p) { retainIf(); }
    RefPtr(const RefPtr& o) : _ptr(o._ptr) { retainIf(); }
    RefPtr(RefPtr&& o) noexcept : _ptr(std::exchange(o._ptr, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : _ptr(o.get()) { retainIf(); }
    template <class U>
    RefPtr(RefPtr<U>&& o) noexcept : _ptr(o.detach()) {}
    ~RefPtr() { releaseIf(); }

    RefPtr& operator=(const RefPtr& o) { return reset(o._ptr); }
    RefPtr& operator=(RefPtr&& o) noexcept {
        // Without this check, moving a pointer onto itself could release the last count and delete
        // the object.
        if (this != &o) {
            releaseIf();
            _ptr = std::exchange(o._ptr, nullptr);
        }
        return *this;
    }
    template <class U>
    RefPtr& operator=(const RefPtr<U>& o) {
        return reset(o.get());
    }
    template <class U>
    RefPtr& operator=(RefPtr<U>&& o) noexcept {
        T* p = o.detach();
        T* old = std::exchange(_ptr, p);
        if (old) old->release();
        return *this;
    }
    RefPtr& operator=(T* p) { return reset(p); }
    RefPtr& operator=(std::nullptr_t) { return reset(nullptr); }

    RefPtr& reset(T* p = nullptr) {
        // Retaining first matters when p is the object already held: releasing first could delete
        // it. The old object is released last, when _ptr already holds the new value.
        if (p) p->retain();
        T* old = std::exchange(_ptr, p);
        if (old) old->release();
        return *this;
    }
    // Gives up ownership without releasing (used by converting moves).
    T* detach() { return std::exchange(_ptr, nullptr); }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    // Lends the raw pointer without adding a count, so it is valid only while some owner remains.
    operator T*() const { return _ptr; }

private:
    void retainIf() {
        if (_ptr) _ptr->retain();
    }
    void releaseIf() {
        if (_ptr) _ptr->release();
    }
    T* _ptr = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace engine

template <class T>
struct std::hash<engine::RefPtr<T>> {
    // Hashes the address, not the contents.
    size_t operator()(const engine::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
