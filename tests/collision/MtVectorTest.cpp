#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "collision/CollisionNode.h"
#include "collision/MtVector.h"
#include "CollisionTestSupport.h"
#include "engine/core/Node.h"

namespace {

using IntList = zerv::MtVector<int*>;

std::vector<int*> slotsOf(const IntList& list) {
    std::vector<int*> slots;
    for (int i = 0; i < list.getCount(); ++i) slots.push_back(list.at(i));
    return slots;
}

TEST(MtVectorTest, GrowsBy128AndKeepsEverySlot) {
    std::array<int, 300> values{};
    IntList list;
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.getCapacity(), 128);
    for (int i = 0; i < 128; ++i) list.add(&values[static_cast<size_t>(i)]);
    EXPECT_EQ(list.getCapacity(), 128);
    list.add(&values[128]);
    EXPECT_EQ(list.getCapacity(), 256);
    EXPECT_EQ(list.getCount(), 129);
    for (int i = 0; i < 129; ++i) EXPECT_EQ(list.at(i), &values[static_cast<size_t>(i)]) << i;
    // Out of range reads give an empty slot instead of ending the process.
    EXPECT_EQ(list.at(129), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
}

TEST(MtVectorTest, ForEachSlotHandsEveryElementWithItsIndexAcrossBlocks) {
    std::array<int, 300> values{};
    IntList list;
    for (int& value : values) list.add(&value);
    for (size_t i : {0u, 127u, 128u, 200u}) list.removeUnlocked(&values[i]);
    std::vector<std::pair<int, int*>> seen;
    list.forEachSlot([&seen](int index, int* item) { seen.emplace_back(index, item); });
    std::vector<std::pair<int, int*>> expected;
    for (int i = 0; i < list.getCount(); ++i) {
        if (list.at(i)) expected.emplace_back(i, list.at(i));
    }
    EXPECT_EQ(seen.size(), 296u);
    EXPECT_EQ(seen, expected);
}

// Five slots in use, then one operation: the slots and the count after it.
TEST(MtVectorTest, RemovalEmptiesSlotsAndKeepsTheCountUnlessLast) {
    std::array<int, 6> v{};
    struct Case {
        const char* name;
        void (*operation)(IntList&, std::array<int, 6>&);
        std::vector<int> slots;  // index into v, -1 for empty
    };
    const std::vector<Case> cases = {
        {"removeUnlocked slot 3 then add",
         [](IntList& l, std::array<int, 6>& v) {
             EXPECT_TRUE(l.removeUnlocked(&v[3]));
             l.add(&v[5]);
         },
         {0, 1, 2, 5, 4}},
        {"remove the last slot", [](IntList& l, std::array<int, 6>& v) { l.remove(&v[4]); }, {0, 1, 2, 3}},
        {"remove slot 0", [](IntList& l, std::array<int, 6>& v) { l.remove(&v[0]); }, {-1, 1, 2, 3, 4}},
        {"removeUnlocked the last slot", [](IntList& l, std::array<int, 6>& v) { l.removeUnlocked(&v[4]); },
         {0, 1, 2, 3, -1}},
        {"remove a stranger", [](IntList& l, std::array<int, 6>& v) { l.remove(&v[5]); }, {0, 1, 2, 3, 4}},
        {"clear", [](IntList& l, std::array<int, 6>&) { l.clear(); }, {}},
        {"removeUnlocked slot 1 then appendUnlocked",
         [](IntList& l, std::array<int, 6>& v) {
             l.removeUnlocked(&v[1]);
             EXPECT_EQ(l.appendUnlocked(&v[5]), 5);
         },
         {0, -1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        IntList list;
        for (int i = 0; i < 5; ++i) list.add(&v[static_cast<size_t>(i)]);
        c.operation(list, v);
        std::vector<int*> expected;
        for (int index : c.slots) expected.push_back(index < 0 ? nullptr : &v[static_cast<size_t>(index)]);
        EXPECT_EQ(slotsOf(list), expected) << c.name;
        EXPECT_EQ(list.getCapacity(), 128) << c.name;
    }
}

TEST(MtVectorTest, AppendSkipsEmptySlotsAndGrowsForTheIncoming) {
    std::array<int, 200> v{};
    IntList other;
    for (int i = 0; i < 3; ++i) other.add(&v[static_cast<size_t>(i)]);
    other.removeUnlocked(&v[1]);
    IntList list;
    for (int i = 10; i < 137; ++i) list.add(&v[static_cast<size_t>(i)]);  // 127 slots
    list.append(other);
    EXPECT_EQ(list.getCount(), 129);
    EXPECT_EQ(list.at(127), &v[0]);
    EXPECT_EQ(list.at(128), &v[2]);
    EXPECT_EQ(list.getCapacity(), 127 + 2 + 128);
    // Appending a list to itself changes nothing.
    list.append(list);
    EXPECT_EQ(list.getCount(), 129);
}

TEST(MtVectorTest, AppendVectorCountsElementsOfAnotherClassAsEmptySlots) {
    using collisiontest::TestObject;
    const auto a = TestObject::create(false);
    const auto b = TestObject::create(false);
    const std::vector<engine::RefPtr<engine::Node>> items = {a, engine::Node::create(), b};
    zerv::MtVector<zerv::Object*> list;
    list.mtVectorAppendVector(items);
    ASSERT_EQ(list.getCount(), 3);
    EXPECT_EQ(list.at(0), a.get());
    EXPECT_EQ(list.at(1), nullptr);
    EXPECT_EQ(list.at(2), b.get());
}

TEST(MtVectorTest, FindsAndRemovesCollisionNodesByOwner) {
    const auto owner = engine::Node::create();
    const auto stranger = engine::Node::create();
    zerv::CollisionNode first, second;
    second.setNode(owner.get());
    zerv::MtVector<zerv::CollisionNode*> list;
    list.add(&first);
    list.add(&second);
    list.removeUnlocked(&first);
    EXPECT_EQ(list.findByNode(owner.get()), &second);
    EXPECT_EQ(list.findByNode(stranger.get()), nullptr);
    EXPECT_FALSE(list.removeByNode(stranger.get()));
    EXPECT_TRUE(list.removeByNode(owner.get()));
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_TRUE(list.empty());
}

// Readers walk without the mutex while a writer adds, removes, grows and
// clears: every slot they see is empty or one of the live elements.
TEST(MtVectorTest, ReadersSeeOnlyEmptyOrLiveSlotsWhileWritersChangeTheList) {
    std::vector<int> values(1000);
    IntList list;
    std::atomic<bool> done{false};
    std::atomic<int> strays{0};
    std::vector<std::thread> readers;
    const auto stray = [&values](const int* item) {
        return item < values.data() || item >= values.data() + values.size();
    };
    for (int r = 0; r < 3; ++r) {
        // Readers by index and readers walking the blocks.
        readers.emplace_back([&, r] {
            while (!done.load()) {
                if (r == 0) {
                    list.forEachSlot([&](int, int* item) { strays += stray(item) ? 1 : 0; });
                    continue;
                }
                for (int i = 0; i < list.getCount(); ++i) {
                    int* item = list.at(i);
                    if (item && stray(item)) ++strays;
                }
            }
        });
    }
    for (int round = 0; round < 20; ++round) {
        for (int& value : values) list.add(&value);
        for (size_t i = 0; i < values.size(); i += 3) list.remove(&values[i]);
        for (size_t i = 0; i < values.size(); i += 3) list.add(&values[i]);
        if (round % 2) list.clear();
    }
    done = true;
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(strays.load(), 0);
    EXPECT_GE(list.getCapacity(), list.getCount());
}

// Each thread starts its list afresh before appending the other's, so a
// list never holds more than one element per round past the other's (a
// list appended to itself in turn would double every round): the lengths
// stay bounded however the threads interleave, while both locks are taken
// in both orders every round.
TEST(MtVectorTest, TwoListsAppendedToEachOtherAtOnceBothFinish) {
    constexpr int ROUNDS = 2000;
    std::array<int, 2> v{};
    IntList a, b;
    const auto run = [](IntList& own, IntList& other, int* mark) {
        for (int i = 0; i < ROUNDS; ++i) {
            own.clear();
            own.add(mark);
            own.append(other);
        }
    };
    std::thread first(run, std::ref(a), std::ref(b), &v[0]);
    std::thread second(run, std::ref(b), std::ref(a), &v[1]);
    first.join();
    second.join();
    for (const IntList* list : {&a, &b}) {
        // One element of its own, then what the other held at the time.
        EXPECT_LE(list->getCount(), 2 * ROUNDS + 1);
        EXPECT_GE(list->getCount(), 1);
        EXPECT_EQ(list->at(0), list == &a ? &v[0] : &v[1]);
        for (int i = 0; i < list->getCount(); ++i) {
            const int* item = list->at(i);
            EXPECT_TRUE(item == &v[0] || item == &v[1]) << i;
        }
    }
    // Once the threads are done the rule is exact.
    a.clear();
    a.add(&v[0]);
    const int before = b.getCount();
    a.append(b);
    EXPECT_EQ(a.getCount(), before + 1);
}

}  // namespace
