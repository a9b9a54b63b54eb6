// Angles, keypad directions and vectors; the non-retaining list; log text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/Helpers.h"
#include "data/NrArray.h"
#include "engine/base/Clonable.h"

namespace zerv {
namespace {

using engine::Vec2;

TEST(DirectionHelpers, DirectionFromDegreeAtTheSectorBoundaries) {
    struct Case {
        double degrees;
        int direction;
    };
    // Angles run clockwise from up: 0 is keypad 8, 90 is 6, 180 is 2 and 270 is 4. Each sector is
    // 45 degrees wide and includes its lower bound, so 22.4 is still 8 and 22.5 is already 9.
    // Other angles wrap first: 1.0e6 leaves 280 after whole turns, which lies between 247.5 and
    // 292.5 and gives 4, while -1.0e6 leaves 80 and gives 6.
    const Case cases[] = {
        {0.0, 8},   {22.4, 8},   {22.5, 9},  {67.4, 9},  {67.5, 6},  {112.5, 3}, {157.5, 2},
        {202.4, 2}, {202.5, 1},  {247.5, 4}, {292.5, 7}, {337.4, 7}, {337.5, 8}, {360.0, 8},
        {-45.0, 7}, {-360.0, 8}, {720.0, 8}, {405.0, 9}, {-0.0, 8},  {1.0e6, 4}, {-1.0e6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(getDirectionFromDegree(c.degrees), c.direction);
    }
    // Not a number has no direction, and neither has an endless angle (which
    // would never come into range).
    EXPECT_EQ(getDirectionFromDegree(std::numeric_limits<double>::quiet_NaN()), -1);
    EXPECT_EQ(getDirectionFromDegree(std::numeric_limits<double>::infinity()), -1);
    // Angles too large for single steps of 360 still come into range.
    for (double huge : {1.0e30, -1.0e30, 3.0e38}) {
        const int direction = getDirectionFromDegree(huge);
        // At this size neighbouring floating-point values lie far more than 360 apart, so no
        // particular sector is expected, just a keypad direction other than the centre.
        EXPECT_TRUE(direction >= 1 && direction <= 9 && direction != 5) << huge;
    }
}

// For results with irrational parts such as 0.7071, where exact comparison would fail on rounding.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(DirectionHelpers, VectorsAndAngles) {
    // The residues of the rotation are cut, so the axes come out exact.
    EXPECT_EQ(getVectorFromDegree(0.0), Vec2(0, 1));
    EXPECT_EQ(getVectorFromDegree(90.0), Vec2(1, 0));
    EXPECT_EQ(getVectorFromDegree(180.0), Vec2(0, -1));
    EXPECT_EQ(getVectorFromDegree(270.0), Vec2(-1, 0));
    expectNear(getVectorFromDegree(45.0), {0.7071f, 0.7071f});

    EXPECT_FLOAT_EQ(getDegreeFromVector({0, 1}), 0.0f);
    EXPECT_FLOAT_EQ(getDegreeFromVector({1, 0}), 90.0f);
    EXPECT_FLOAT_EQ(getDegreeFromVector({0, -1}), 180.0f);
    // The way back yields angles in the same clockwise sense and without negative values: left is
    // 270, not -90.
    EXPECT_FLOAT_EQ(getDegreeFromVector({-1, 0}), 270.0f);
    EXPECT_NEAR(getDegreeFromVector({-1, -1}), 225.0f, 1e-3f);

    // This rotation takes radians and turns counterclockwise for positive angles, the opposite
    // sense to the degree helpers. Turning (0, 2) by -90 degrees points along (2, 0), and the
    // expected (1, 0) shows that the length is brought to 1.
    EXPECT_EQ(rotateVectorRounded({0, 2}, -M_PI / 2), Vec2(1, 0));
    expectNear(rotateVectorRounded({1, 0}, M_PI / 4), {0.7071f, 0.7071f});
}

TEST(DirectionHelpers, KeypadSteps) {
    struct Case {
        int direction;
        Vec2 step;
    };
    // Steps follow the numeric keypad with y pointing up. Diagonals step by 1 on both axes and are
    // not scaled to unit length. The centre 5 and numbers outside 1 to 9 give no step.
    const Case cases[] = {{1, {-1, -1}}, {2, {0, -1}}, {3, {1, -1}}, {4, {-1, 0}},
                          {5, {0, 0}},   {6, {1, 0}},  {7, {-1, 1}}, {8, {0, 1}},
                          {9, {1, 1}},   {0, {0, 0}},  {10, {0, 0}}, {-1, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(getDirectionVector(c.direction), c.step);
    }
    // Bit n stands for direction n. With 4 and 6 both set the answer is 4, the lower one. Bits 0
    // and 10 lie outside the keypad and count as nothing pressed.
    EXPECT_EQ(getDirectionFromBits((1 << 4) | (1 << 6)), 4);
    EXPECT_EQ(getDirectionFromBits(1 << 9), 9);
    EXPECT_EQ(getDirectionFromBits(1 << 0), 0);
    EXPECT_EQ(getDirectionFromBits(1 << 10), 0);
    EXPECT_EQ(getDirectionFromBits(0), 0);
}

TEST(TextHelpers, LogTextStaysValidUtf8) {
    EXPECT_EQ(utf8ToAnsi("plain"), "plain");
    EXPECT_EQ(utf8ToAnsi("日本語のテキスト"), "日本語のテキスト");
    // One question mark replaces each bad byte. 0xff cannot occur in UTF-8 and gives one, while
    // 0xe6 0x97 begins a three-byte character that "c" cuts short and gives two. The literal is
    // split because a hex escape would otherwise swallow the following "b" or "c" as another
    // digit.
    EXPECT_EQ(utf8ToAnsi(std::string("a\xff"
                                     "b\xe6\x97") +
                         "c"),
              "a?b??c");
}

// Not Clonable, so it stands for the elements that a copied list leaves out.
class Item : public engine::Ref {};

class CopyableItem : public engine::Ref, public engine::Clonable {
public:
    explicit CopyableItem(int v) : value(v) {}
    engine::RefPtr<engine::Ref> cloneRef() const override { return engine::makeRef<CopyableItem>(value); }
    int value;
};

TEST(NrArray, HoldsWithoutRetainingAndCopiesOnlyClonableElements) {
    auto item = engine::makeRef<Item>();
    auto copyable = engine::makeRef<CopyableItem>(7);
    auto array = createNrArray();
    EXPECT_GE(array->elements.capacity(), 7u);
    array->elements.push_back(item.get());
    array->elements.push_back(copyable.get());
    // Both counts stay at 1 because the list stores plain pointers. Whoever fills it must keep the
    // elements alive, as the two local references do here.
    EXPECT_EQ(item->getReferenceCount(), 1u);
    EXPECT_EQ(copyable->getReferenceCount(), 1u);

    auto copy = array->clone();
    // The plain Item is dropped without leaving a gap, so indexes shift: the copyable element was
    // at index 1 and is at index 0 in the copy.
    ASSERT_EQ(copy->elements.size(), 1u);
    auto* element = dynamic_cast<CopyableItem*>(copy->elements[0]);
    ASSERT_NE(element, nullptr);
    // A different object with the same value proves a deep copy and not a shared pointer.
    EXPECT_NE(element, copyable.get());
    EXPECT_EQ(element->value, 7);
    // The copy keeps its own elements alive: nothing else owns them.
    EXPECT_EQ(element->getReferenceCount(), 1u);
    EXPECT_EQ(copyable->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace zerv
