/*
 * Checks the base types at their edges: rectangles that merely touch, a matrix without an inverse,
 * and malformed UTF-8.
 */
#include <gtest/gtest.h>

#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/Utf8.h"

namespace {

TEST(Rect, EdgesCountForContainmentAndIntersection) {
    const engine::Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_TRUE(r.containsPoint({0, 5}));
    EXPECT_FALSE(r.containsPoint({10.01f, 5}));
    EXPECT_TRUE(r.intersectsRect({10, 10, 5, 5}));  // touching corner
    EXPECT_FALSE(r.intersectsRect({10.5f, 0, 5, 5}));
}

TEST(Mat4, InverseUndoesTransform) {
    engine::Mat4 m = engine::Mat4::createTranslation(5, -3, 0) * engine::Mat4::createRotationZ(0.7f) *
                     engine::Mat4::createScale(2, 3, 1);
    const engine::Vec2 p(1.5f, -2.0f);
    // Mapping the point forth and back must give the same point, within float rounding.
    const engine::Vec2 back = m.getInversed().transformPoint(m.transformPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-5);
    EXPECT_NEAR(back.y, p.y, 1e-5);
    // A zero scale flattens x, so the determinant is 0 and inverse() reports failure.
    engine::Mat4 singular = engine::Mat4::createScale(0, 1, 1);
    EXPECT_FALSE(singular.inverse());
}

TEST(Utf8, RoundTripsAndRejectsBrokenInput) {
    std::u32string u;
    // One character each of one, two, three and four bytes.
    ASSERT_TRUE(engine::Utf8::toUtf32("a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", u));
    EXPECT_EQ(u, (std::u32string{U'a', 0xE9, 0x3042, 0x1F600}));
    std::string back;
    ASSERT_TRUE(engine::Utf8::fromUtf32(u, back));
    EXPECT_EQ(back, "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
    // Cut sequences, an overlong form, a surrogate, an invalid byte and a stray continuation byte.
    for (const char* bad : {"\xC3", "\xE3\x81", "\xC0\x80", "\xED\xA0\x80", "\xFF", "ok\x80"}) {
        EXPECT_FALSE(engine::Utf8::toUtf32(bad, u)) << bad;
        // Failure leaves the output empty, even when valid characters came first.
        EXPECT_TRUE(u.empty());
    }
}

}  // namespace
