/*
 * Checks a map that remembers insertion order, together with the reference-counted pointer it can
 * hold. The map tests compare the key sequence after a change, using one helper that walks the map
 * by iteration. Object lifetime is observed through a counter kept outside the objects, and
 * sharing through the reference count itself, so a replaced or moved pointer shows whether it gave
 * up its reference.
 */
#include "engine/base/OrderedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace {

template <class Map>
std::vector<int> keys(const Map& map) {
    std::vector<int> out;
    for (const auto& [k, v] : map) out.push_back(k);
    return out;
}

TEST(OrderedMap, IteratesInInsertionOrderAndMovesReplacedEntriesToTheEnd) {
    engine::OrderedMap<int, std::string> map;
    map.set(3, "c");
    map.set(1, "a");
    map.set(2, "b");
    EXPECT_EQ(keys(map), (std::vector<int>{3, 1, 2}));

    map.set(3, "c");  // same value: keeps its place
    EXPECT_EQ(keys(map), (std::vector<int>{3, 1, 2}));

    map.set(3, "z");  // different value: moves to the end
    EXPECT_EQ(keys(map), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(map.get(3), "z");

    EXPECT_TRUE(map.erase(1));
    EXPECT_FALSE(map.erase(1));
    EXPECT_EQ(keys(map), (std::vector<int>{2, 3}));
    EXPECT_EQ(map.find(1), nullptr);
    EXPECT_EQ(map.get(1), "");
}

TEST(OrderedMap, CopiesKeepOrderAndAreIndependent) {
    engine::OrderedMap<int, int> a;
    a.set(5, 50);
    a.set(4, 40);
    engine::OrderedMap<int, int> b = a;
    // The new value moves 5 to the end of b, while a must still read 5, 4 and hold 50.
    b.set(5, 51);
    EXPECT_EQ(keys(a), (std::vector<int>{5, 4}));
    EXPECT_EQ(keys(b), (std::vector<int>{4, 5}));
    EXPECT_EQ(*a.find(5), 50);
}

struct Counted : engine::Ref {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    ~Counted() override { --*alive; }
    int* alive;
};

TEST(OrderedMap, SameObjectKeepsPlaceAndReplacedObjectIsReleased) {
    int alive = 0;
    {
        engine::OrderedMap<int, engine::RefPtr<Counted>> map;
        engine::RefPtr<Counted> first(new Counted(&alive));
        map.set(1, first);
        map.set(2, engine::RefPtr<Counted>(new Counted(&alive)));
        map.set(1, first);
        EXPECT_EQ(keys(map), (std::vector<int>{1, 2}));
        map.set(1, engine::RefPtr<Counted>(new Counted(&alive)));
        EXPECT_EQ(keys(map), (std::vector<int>{2, 1}));
        // Three objects exist at this point: the map let go of the first on replacement, but this
        // pointer kept it alive. Clearing it brings the count from 3 to 2.
        first = nullptr;
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace

namespace {

struct Base : engine::Ref {};
struct Derived : Base {};

TEST(RefPtr, AssignsFromDerivedPointersAndKeepsCounts) {
    engine::RefPtr<Derived> d(new Derived);
    engine::RefPtr<Base> b;
    b = d;
    EXPECT_EQ(d->getReferenceCount(), 2u);
    engine::RefPtr<Base> c(new Base);
    // Drops the Base that c held and takes over d's reference, so the count stays at 2, now for b
    // and c.
    c = std::move(d);
    EXPECT_EQ(d.get(), nullptr);
    EXPECT_EQ(b.get(), c.get());
    EXPECT_EQ(c->getReferenceCount(), 2u);
    b = nullptr;
    EXPECT_EQ(c->getReferenceCount(), 1u);
}

}  // namespace
