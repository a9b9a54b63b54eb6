/*
 * Checks a list that holds the mutex of each object in it and keeps the objects sorted by their
 * wall collision update order. Adding an object takes its mutex, and the mutex is given up when
 * the object's last entry is removed or the list is destroyed. A guard can do the removal at the
 * end of a scope, also when an exception leaves it. The last test runs two threads that add the
 * same two objects in opposite order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "collision/LockObjList.h"
#include "CollisionTestSupport.h"

namespace {

using collisiontest::heldElsewhere;
using collisiontest::TestObject;

engine::RefPtr<TestObject> objectWithOrder(int order) {
    auto object = TestObject::create(false);
    object->setWallCollisionUpdateOrder(order);
    return object;
}

TEST(LockObjListTest, ObjectsFirstInTheUpdateOrderComeFirstThenByArrival) {
    const auto late1 = objectWithOrder(2), early1 = objectWithOrder(0), late2 = objectWithOrder(5),
               early2 = objectWithOrder(0);
    zerv::LockObjList list;
    for (zerv::Object* object : {late1.get(), early1.get(), late2.get(), early2.get()}) zerv::lockObjListAdd(list, object);
    // Added as orders 2, 0, 5, 0, the objects come out as 0, 0, 2, 5, and early1 stays before
    // early2 because it was added first.
    const std::vector<zerv::Object*> expected = {early1.get(), early2.get(), late1.get(), late2.get()};
    EXPECT_EQ(list.getObjects(), expected);
}

TEST(LockObjListTest, HoldsEveryMemberAndNothingAfterRelease) {
    const auto a = objectWithOrder(1), b = objectWithOrder(0), c = objectWithOrder(1);
    {
        zerv::LockObjList list;
        zerv::lockObjListAdd(list, a.get());
        zerv::lockObjListAdd(list, b.get());
        zerv::lockObjListAdd(list, c.get());
        zerv::lockObjListAdd(list, a.get());  // twice: held once
        for (auto* object : {a.get(), b.get(), c.get()}) EXPECT_TRUE(heldElsewhere(object->getMutex()));

        zerv::lockObjListRemove(list, b.get());  // the first: its mutex goes
        EXPECT_FALSE(heldElsewhere(b->getMutex()));
        EXPECT_TRUE(heldElsewhere(c->getMutex()));
        zerv::lockObjListRemove(list, a.get());  // one entry of two is left
        EXPECT_TRUE(heldElsewhere(a->getMutex()));
        zerv::lockObjListRemove(list, b.get());  // not in the list
        // Four adds made four entries. Removing b and one entry of a leaves two, a and c, and the
        // second removal of b changes nothing.
        EXPECT_EQ(list.getObjects().size(), 2u);
    }
    // The inner block has ended, so the list's destructor has released a and c, which were still
    // in it.
    for (auto* object : {a.get(), b.get(), c.get()}) EXPECT_FALSE(heldElsewhere(object->getMutex()));
}

TEST(LockObjListTest, UnlockObjectOnExitRemovesTheObjectHoweverTheScopeEnds) {
    const auto self = objectWithOrder(0), other = objectWithOrder(0);
    zerv::LockObjList list;
    zerv::lockObjListAdd(list, self.get());
    try {
        zerv::lockObjListAdd(list, other.get());
        // The guard needs a name, since an unnamed temporary would remove the object at the end of
        // this statement. Unwinding destroys it before the handler runs, while self, added outside
        // the try, stays locked.
        const auto guard = zerv::unlockObjectOnExit(list, other.get());
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(list.getObjects(), std::vector<zerv::Object*>{self.get()});
    EXPECT_FALSE(heldElsewhere(other->getMutex()));
    EXPECT_TRUE(heldElsewhere(self->getMutex()));
}

// Two passes, each holding its own object, reach for the other's: with the
// old hand-over this could block both for ever.
TEST(LockObjListTest, TwoPassesAddingTwoObjectsInOppositeOrderBothFinish) {
    const auto a = objectWithOrder(0), b = objectWithOrder(0);
    // Both objects have order 0, so the update order does not favour either. In each round the
    // guard is destroyed before the list, being declared after it.
    const auto pass = [](zerv::Object* own, zerv::Object* other) {
        for (int i = 0; i < 2000; ++i) {
            zerv::LockObjList list;
            zerv::lockObjListAdd(list, own);
            zerv::lockObjListAdd(list, other);
            const auto guard = zerv::unlockObjectOnExit(list, other);
        }
    };
    // The async policy forces real threads; a deferred task would never report ready to wait_for.
    auto first = std::async(std::launch::async, pass, a.get(), b.get());
    auto second = std::async(std::launch::async, pass, b.get(), a.get());
    ASSERT_EQ(first.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_FALSE(heldElsewhere(a->getMutex()));
    EXPECT_FALSE(heldElsewhere(b->getMutex()));
}

}  // namespace
