/*
 * Keeps an ordered list of objects and a separate list of the mutexes held for them. Adding tries
 * the new mutex first and, if it is busy, gives up all held ones and takes them again in address
 * order. A thread-local pointer lets code inside a WallPassScope find the list already in use.
 */
#include "collision/LockObjList.h"

#include <algorithm>
#include <functional>

#include "object/Object.h"

namespace zerv {

namespace {

// The innermost wall-phase list of this thread (see WallPassScope).
thread_local LockObjList* t_passList = nullptr;

}  // namespace

LockObjList::~LockObjList() { lockObjListRelease(*this); }

// The previous list is kept so that nested scopes restore it; scopes must end in reverse order on
// the same thread.
WallPassScope::WallPassScope(LockObjList& list) : _outer(t_passList) { t_passList = &list; }

WallPassScope::~WallPassScope() { t_passList = _outer; }

LockObjList* WallPassScope::current() { return t_passList; }

bool LockObjList::holds(const Object* object) const {
    return std::find(_held.begin(), _held.end(), object) != _held.end();
}

void LockObjList::lockAllInOrder() {
    // One shared order for all lists is what prevents a cycle of waits; std::less orders unrelated
    // pointers too.
    std::sort(_held.begin(), _held.end(), std::less<Object*>());
    for (Object* object : _held) object->getMutex().lock();
}

void LockObjList::unlockAll() {
    for (Object* object : _held) object->getMutex().unlock();
}

void lockObjListAdd(LockObjList& list, Object* object) {
    if (!object) return;
    const bool late = object->getWallCollisionUpdateOrder();
    // Stops at the first entry with a greater flag: a false object goes before the true ones, a
    // true object goes last.
    const auto place = std::find_if(list._objects.begin(), list._objects.end(),
                                    [late](const Object* entry) { return entry->getWallCollisionUpdateOrder() > late; });
    list._objects.insert(place, object);
    if (list.holds(object)) return;
    if (object->getMutex().try_lock()) {
        list._held.push_back(object);
        return;
    }
    // Busy: wait only in the global order, holding nothing that comes later.
    // What the list held is marked meanwhile, so that other passes leave it
    // where this pass has it.
    for (Object* held : list._held) held->addWaitingPass(1);
    // The marks are set before this unlock, so no pass can take a member and find it unmarked.
    list.unlockAll();
    // Joins only after the marking, so the new object carries no mark and is skipped when the
    // marks are taken back.
    list._held.push_back(object);
    list.lockAllInOrder();
    for (Object* held : list._held)
        if (held != object) held->addWaitingPass(-1);
}

void lockObjListRemove(LockObjList& list, Object* object) {
    const auto entry = std::find(list._objects.begin(), list._objects.end(), object);
    if (entry == list._objects.end()) return;
    list._objects.erase(entry);
    // Another entry of the same object still needs the mutex.
    if (std::find(list._objects.begin(), list._objects.end(), object) != list._objects.end()) return;
    const auto held = std::find(list._held.begin(), list._held.end(), object);
    if (held == list._held.end()) return;
    object->getMutex().unlock();
    list._held.erase(held);
}

void lockObjListRelease(LockObjList& list) {
    list.unlockAll();
    // Emptied after unlocking, so a second release, such as the destructor's, unlocks nothing
    // twice.
    list._held.clear();
    list._objects.clear();
}

}  // namespace zerv
