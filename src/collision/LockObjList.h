#pragma once

#include <vector>

namespace zerv {

class Object;

// The game objects one wall pass reads or moves, each held under its own
// mutex while it is in the list.
//
// Order: objects whose wall-collision update order flag is false come before
// those for which it is true; among equals, the earlier added comes first.
// An object added twice is held once and stays held until both entries are
// gone.
//
// Locking never lets two passes wait on each other: a new member's mutex is
// only tried; when it is busy, the list lets go of all it holds and takes
// them all again, blocking, in one global order (by address). A pass that
// waits therefore holds only mutexes that come earlier in that order, so no
// cycle of waits can form. Callers must not rely on a member's mutex staying
// held across a lockObjListAdd of another object. While a list waits, its
// members are marked (Object::isHeldByWaitingPass): another pass may take
// and read them then, but must not move them, since this pass goes on from
// where they are.
class LockObjList {
public:
    LockObjList() = default;
    ~LockObjList();
    LockObjList(const LockObjList&) = delete;
    LockObjList& operator=(const LockObjList&) = delete;

    const std::vector<Object*>& getObjects() const { return _objects; }
    bool empty() const { return _objects.empty(); }
    Object* front() const { return _objects.empty() ? nullptr : _objects.front(); }
    // Whether the list holds the object's mutex.
    bool holds(const Object* object) const;

private:
    friend void lockObjListAdd(LockObjList& list, Object* object);
    friend void lockObjListRemove(LockObjList& list, Object* object);
    friend void lockObjListRelease(LockObjList& list);

    void lockAllInOrder();
    void unlockAll();

    std::vector<Object*> _objects;
    // Each member once: the mutexes the list holds.
    std::vector<Object*> _held;
};

// Adds the object in its place by the order rule and takes its mutex.
void lockObjListAdd(LockObjList& list, Object* object);
// Takes out the object's first entry; its mutex is let go once no entry of
// it is left. An object not in the list changes nothing.
void lockObjListRemove(LockObjList& list, Object* object);
// Lets go of every mutex and empties the list (the destructor does this).
void lockObjListRelease(LockObjList& list);

// Names the lock list of the wall phase of one object on this thread for
// the time of a scope: the wall correction called inside goes on with that
// list, which already holds the object, instead of taking its mutex anew
// (and leaving it unheld in between, when another pass could push it).
class WallPassScope {
public:
    explicit WallPassScope(LockObjList& list);
    ~WallPassScope();
    WallPassScope(const WallPassScope&) = delete;
    WallPassScope& operator=(const WallPassScope&) = delete;
    // The list of the innermost scope on this thread; null outside one.
    static LockObjList* current();

private:
    LockObjList* _outer;
};

// Removes the object from the list when the scope is left, however it is
// left.
class [[nodiscard]] UnlockObjectOnExit {
public:
    UnlockObjectOnExit(LockObjList& list, Object* object) : _list(list), _object(object) {}
    ~UnlockObjectOnExit() { lockObjListRemove(_list, _object); }
    UnlockObjectOnExit(const UnlockObjectOnExit&) = delete;
    UnlockObjectOnExit& operator=(const UnlockObjectOnExit&) = delete;

private:
    LockObjList& _list;
    Object* _object;
};

inline UnlockObjectOnExit unlockObjectOnExit(LockObjList& list, Object* object) { return {list, object}; }

// Objects held in a list for the time of a scope. Take every one before
// reading any: a busy mutex makes the list let go of all it holds while it
// waits, and what was read before may change meanwhile.
class [[nodiscard]] HeldObjects {
public:
    explicit HeldObjects(LockObjList& list) : _list(list) {}
    ~HeldObjects() {
        for (Object* object : _held) lockObjListRemove(_list, object);
    }
    HeldObjects(const HeldObjects&) = delete;
    HeldObjects& operator=(const HeldObjects&) = delete;

    void hold(Object* object) {
        if (!object) return;
        lockObjListAdd(_list, object);
        _held.push_back(object);
    }

private:
    LockObjList& _list;
    std::vector<Object*> _held;
};

}  // namespace zerv
