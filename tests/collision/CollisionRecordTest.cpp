/*
 * Builds collision records from short JSON texts and checks what they hold and which shapes they
 * give. A text is parsed, the factory picks a record class from the type value, and the getters or
 * static shape functions then work on that record. The tests share no state, and they pin how
 * partial, mistyped or disabled records behave as much as complete ones.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "collision/Circle.h"
#include "collision/Collision.h"
#include "collision/CollisionCircle.h"
#include "collision/CollisionEllipse.h"
#include "collision/CollisionRect.h"
#include "collision/CollisionRectangle.h"
#include "collision/Ellipse.h"
#include "collision/Rectangle.h"

namespace {

rapidjson::Document parse(const char* text) {
    rapidjson::Document json;
    json.Parse(text);
    return json;
}

// The parsed document is a temporary that dies when this returns, so a record must have taken out
// its values by then.
engine::RefPtr<zerv::Collision> record(const char* text) { return zerv::Collision::create(parse(text)); }

TEST(CollisionRecordTest, ReadsTheKindItsTypeNames) {
    struct Case {
        const char* json;
        zerv::Shape::Type type;
        const char* kind;
    };
    // A missing or non-string type, or a root that is no object, falls back to RECTANGLE. A string
    // that names no shape, such as triangle, gives NONE instead, yet the record object is still a
    // rectangle one.
    const Case cases[] = {
        {"{}", zerv::Shape::RECTANGLE, "rectangle"},
        {R"({"type": "rect"})", zerv::Shape::RECTANGLE, "rectangle"},
        {R"({"type": "none"})", zerv::Shape::NONE, "rectangle"},
        {R"({"type": "triangle"})", zerv::Shape::NONE, "rectangle"},
        {R"({"type": 2})", zerv::Shape::RECTANGLE, "rectangle"},  // not a string: as if missing
        {R"({"type": "circle"})", zerv::Shape::CIRCLE, "circle"},
        {R"({"type": "ellipse"})", zerv::Shape::ELLIPSE, "ellipse"},
        {"[1, 2]", zerv::Shape::RECTANGLE, "rectangle"},
    };
    for (const Case& c : cases) {
        const auto collision = record(c.json);
        ASSERT_TRUE(collision) << c.json;
        EXPECT_EQ(collision->getType(), c.type) << c.json;
        // A std::string, so that the comparison below is by characters and not by pointer.
        const std::string kind = dynamic_cast<zerv::CollisionCircle*>(collision.get())    ? "circle"
                                 : dynamic_cast<zerv::CollisionEllipse*>(collision.get()) ? "ellipse"
                                 : dynamic_cast<zerv::CollisionRectangle*>(collision.get()) ? "rectangle"
                                                                                            : "?";
        EXPECT_EQ(kind, c.kind) << c.json;
    }
}

TEST(CollisionRecordTest, ReadsValuesOnlyWhenTheirKeysArePresent) {
    // The auto return type makes a copy of the circle before the temporary record is released. A
    // record of another kind makes the reference cast throw, which fails the test.
    const auto circle = [](const char* json) {
        return dynamic_cast<zerv::CollisionCircle&>(*record(json)).getCircle();
    };
    EXPECT_EQ(circle(R"({"type": "circle", "x": 10, "y": 20, "width": 5})").getCentre(), engine::Vec2(10, 20));
    // The circle's width is its radius, not its diameter.
    EXPECT_EQ(circle(R"({"type": "circle", "x": 10, "y": 20, "width": 5})").getRadius(), 5);
    // x and y count as a pair: with y missing or not a number, x is dropped too and the centre is
    // (0, 0), not (10, 0).
    EXPECT_EQ(circle(R"({"type": "circle", "x": 10, "width": 5})").getCentre(), engine::Vec2(0, 0));
    EXPECT_EQ(circle(R"({"type": "circle", "x": 10, "y": "20", "width": 5})").getCentre(), engine::Vec2(0, 0));

    // The pairs are independent: x and y are complete and give the centre, while width without
    // height leaves both radii at 0.
    const auto ellipse =
        dynamic_cast<zerv::CollisionEllipse&>(*record(R"({"type": "ellipse", "x": 1, "y": 2, "width": 3})")).getEllipse();
    EXPECT_EQ(ellipse.getCentre(), engine::Vec2(1, 2));
    EXPECT_EQ(ellipse.getRadii(), engine::Vec2(0, 0));

    // A rectangle record takes its keys one by one, so the missing height is 0 and the other three
    // stay.
    const auto rectangle =
        dynamic_cast<zerv::CollisionRectangle&>(*record(R"({"x": 1, "y": 2, "width": 3})")).getRectangle();
    EXPECT_EQ(rectangle.getRectangle(), engine::Rect(1, 2, 3, 0));
    EXPECT_EQ(dynamic_cast<zerv::CollisionRectangle&>(*record("{}")).getRectangle().getRectangle(), engine::Rect::ZERO);

    // CollisionRect is all or nothing: without height the other three values are dropped as well.
    EXPECT_EQ(zerv::CollisionRect::create(parse(R"({"x": 1, "y": 2, "width": 3})"))->getRect(), engine::Rect::ZERO);
    EXPECT_EQ(zerv::CollisionRect::create(parse(R"({"x": 1, "y": 2, "width": 3, "height": 4})"))->getRect(),
              engine::Rect(1, 2, 3, 4));

    EXPECT_FALSE(record(R"({"ignored": 1})")->getIgnored());
    EXPECT_TRUE(record(R"({"ignored": true})")->getIgnored());
    EXPECT_TRUE(record(R"({"samePrevFrame": true})")->getSamePrevFrame());
}

TEST(CollisionRecordTest, ShapesOfRecords) {
    // Ignored records, records marked samePrevFrame and records of type NONE give a null shape,
    // which callers must test for.
    EXPECT_FALSE(zerv::Collision::getShape(record(R"({"type": "circle", "ignored": true})").get()));
    EXPECT_FALSE(zerv::Collision::getShape(record(R"({"samePrevFrame": true})").get()));
    EXPECT_FALSE(zerv::Collision::getShape(record(R"({"type": "triangle"})").get()));
    const auto shape = zerv::Collision::getShape(record(R"({"type": "circle", "x": 10, "y": 20, "width": 5})").get());
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->getType(), zerv::Shape::CIRCLE);
    // The bounds run from centre minus radius, (10 - 5, 20 - 5), and are twice the radius wide and
    // high.
    EXPECT_EQ(shape->getRect(), engine::Rect(5, 15, 10, 10));
    const auto turned = zerv::Shape::createWithRectangle(0, 0, 10, 20, 90);
    const engine::Rect bounds = turned->getRect();
    EXPECT_NEAR(bounds.size.width, 20, 1e-3f);
    EXPECT_NEAR(bounds.size.height, 10, 1e-3f);
}

TEST(CollisionRecordTest, InterpolatesBetweenTwoRecords) {
    const auto from = record(R"({"type": "circle", "x": 0, "y": 0, "width": 10})");
    const auto to = record(R"({"type": "circle", "x": 10, "y": 20, "width": 30})");
    struct Case {
        const char* name;
        bool reverse;
        float duration, time;
        engine::Vec2 centre;
        float radius;
    };
    // The fraction is time / duration, here 1 / 4: the radius goes from 10 to 10 + 20 * 0.25 = 15,
    // or back from 30 to 25. A zero duration counts as arrived, with no division by it.
    const Case cases[] = {
        {"a quarter of the way", false, 4, 1, {2.5f, 5}, 15},
        {"back, a quarter of the way", true, 4, 1, {7.5f, 15}, 25},
        {"no duration: the end record", false, 0, 0, {10, 20}, 30},
        {"back, no duration: the first record", true, 0, 0, {0, 0}, 10},
    };
    for (const Case& c : cases) {
        // Both calls take the records in the same order; getReLinear itself runs from the second
        // to the first.
        const auto shape = c.reverse ? zerv::Collision::getReLinear(from.get(), to.get(), c.duration, c.time)
                                     : zerv::Collision::getLinear(from.get(), to.get(), c.duration, c.time);
        const auto* circle = dynamic_cast<zerv::Circle*>(shape.get());
        ASSERT_TRUE(circle) << c.name;
        EXPECT_EQ(circle->getCentre(), c.centre) << c.name;
        EXPECT_FLOAT_EQ(circle->getRadius(), c.radius) << c.name;
    }
    // A circle and a rectangle have nothing to interpolate between, so the result is null.
    EXPECT_FALSE(zerv::Collision::getLinear(from.get(), record("{}").get(), 1, 0));
}

TEST(CollisionRecordTest, PercentRectsCountTheirTopDownFromTheTop) {
    const auto rect = zerv::CollisionRect::create(parse(R"({"x": 10, "y": 20, "width": 50, "height": 25})"));
    // x and width are percentages of 200, y and height of 100. y is measured from the top down to
    // the rectangle's top, while Rect starts at the bottom: 100 - 20 - 25 = 55.
    EXPECT_EQ(rect->GetCollisionRect(engine::Size(200, 100)), engine::Rect(20, 55, 100, 25));
    const auto rectangle = zerv::CollisionRectangle::create(parse(R"({"x": 10, "y": 20, "width": 50, "height": 25})"));
    EXPECT_EQ(rectangle->getRect(engine::Size(200, 100)), engine::Rect(20, 55, 100, 25));
}

}  // namespace
